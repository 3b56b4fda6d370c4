#include "recorder/OnlineMode.h"

#include "platform/TcpTable.h"

#include <vector>

namespace zvr {

bool ScanTcpTable(std::uint16_t low, std::uint16_t high) {
    std::vector<platform::TcpRow> rows;
    if (!platform::GetTcpTableToRemotePorts(rows, low, high)) {
        return false;
    }
    bool found = false;
    // Every row counts whatever its state: a connection in time-wait still
    // tells of a game that has just been played.
    for (const auto& row : rows) {
        const std::uint32_t field = row.RemoteAddr == 0 ? 0 : row.RemotePort;
        const auto port = platform::PortOfField(field);
        if (port >= low && port <= high) {
            found = true;
        }
    }
    return found;
}

bool IsMultiplayerActive() {
    return ScanTcpTable(MultiplayerPortLow, MultiplayerPortHigh);
}

} // namespace zvr

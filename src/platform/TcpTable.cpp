/*
 * Orders and filters TcpRow lists. Rows sort on a tuple of local address, local port, remote
 * address and remote port, each turned into the number a person reads. KeepRemotePorts drops the
 * rows whose remote port falls outside a range.
 */
#include "platform/TcpTable.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace zvr::platform {

namespace {

// The number an address field (four bytes in network order) stands for.
std::uint32_t AddressNumber(std::uint32_t field) {
    unsigned char bytes[4];
    std::memcpy(bytes, &field, sizeof bytes);
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

auto SortKey(const TcpRow& row) {
    return std::make_tuple(AddressNumber(row.LocalAddr), PortOfField(row.LocalPort),
                           AddressNumber(row.RemoteAddr), PortOfField(row.RemotePort));
}

} // namespace

void SortTcpRows(std::vector<TcpRow>& rows) {
    // The sort is stable, so rows that differ only in State keep their input order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TcpRow& a, const TcpRow& b) { return SortKey(a) < SortKey(b); });
}

// Both bounds are inclusive, and a low above high removes every row.
void KeepRemotePorts(std::vector<TcpRow>& rows, std::uint16_t low, std::uint16_t high) {
    std::erase_if(rows, [&](const TcpRow& row) {
        const std::uint16_t port = PortOfField(row.RemotePort);
        return port < low || port > high;
    });
}

} // namespace zvr::platform

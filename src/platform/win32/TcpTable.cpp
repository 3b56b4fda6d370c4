#include "platform/TcpTable.h"

#include "platform/win32/WinText.h"

#include <cstring>
#include <iphlpapi.h>

namespace zvr::platform {

namespace {

// The table of one address family, in the buffer GetExtendedTcpTable fills; empty when it fails.
std::vector<unsigned char> Table(ULONG family, TCP_TABLE_CLASS kind) {
    std::vector<unsigned char> buffer(16384);
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD size = static_cast<DWORD>(buffer.size());
        DWORD result = GetExtendedTcpTable(buffer.data(), &size, FALSE, family, kind, 0);
        if (result == NO_ERROR) {
            return buffer;
        }
        if (result != ERROR_INSUFFICIENT_BUFFER) {
            return {};
        }
        // Connections come and go between the two calls: some room to spare.
        buffer.resize(size + 4096);
    }
    return {};
}

// An IPv6 address that stands for an IPv4 one (::ffff:a.b.c.d) or for none (::), as the four bytes.
bool AsIpv4(const UCHAR (&address)[16], std::uint32_t& out) {
    static constexpr UCHAR kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    static constexpr UCHAR kZero[16] = {};
    if (std::memcmp(address, kZero, 16) == 0) {
        out = 0;
        return true;
    }
    if (std::memcmp(address, kMapped, 12) != 0) {
        return false;
    }
    std::memcpy(&out, address + 12, 4);
    return true;
}

} // namespace

bool GetTcpTable(std::vector<TcpRow>& rows, bool sorted) {
    rows.clear();
    const std::vector<unsigned char> v4 = Table(AF_INET, TCP_TABLE_BASIC_ALL);
    if (v4.empty()) {
        return false;
    }
    const auto* table4 = reinterpret_cast<const MIB_TCPTABLE*>(v4.data());
    for (DWORD i = 0; i < table4->dwNumEntries; ++i) {
        const MIB_TCPROW& r = table4->table[i];
        rows.push_back(
            {r.dwState, r.dwLocalAddr, r.dwLocalPort & 0xFFFF, r.dwRemoteAddr, r.dwRemotePort & 0xFFFF});
    }
    // Dual-stack sockets of the IPv6 table; a host without IPv6 has no second table.
    const std::vector<unsigned char> v6 = Table(AF_INET6, TCP_TABLE_OWNER_PID_ALL);
    if (!v6.empty()) {
        const auto* table6 = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(v6.data());
        for (DWORD i = 0; i < table6->dwNumEntries; ++i) {
            const MIB_TCP6ROW_OWNER_PID& r = table6->table[i];
            TcpRow row{r.dwState, 0, r.dwLocalPort & 0xFFFF, 0, r.dwRemotePort & 0xFFFF};
            if (AsIpv4(r.ucLocalAddr, row.LocalAddr) && AsIpv4(r.ucRemoteAddr, row.RemoteAddr)) {
                rows.push_back(row);
            }
        }
    }
    if (sorted) {
        SortTcpRows(rows);
    }
    return true;
}

bool GetTcpTableToRemotePorts(std::vector<TcpRow>& rows, std::uint16_t low, std::uint16_t high) {
    if (!GetTcpTable(rows, false)) {
        return false;
    }
    KeepRemotePorts(rows, low, high);
    return true;
}

} // namespace zvr::platform

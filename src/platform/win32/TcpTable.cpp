#include "platform/TcpTable.h"

#include "platform/win32/WinText.h"

#include <cstring>
// The IP helper declares its IPv6 calls only after the IPv6 types are known.
#include <winsock2.h>
#include <ws2ipdef.h>

#include <iphlpapi.h>

namespace zvr::platform {

namespace {

// A table the IP helper fills in a buffer the caller gives, as the named call does (GetExtendedTcpTable,
// GetTcp6Table); empty when it fails.
template <typename Fill> std::vector<unsigned char> Table(Fill fill) {
    std::vector<unsigned char> buffer(16384);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG size = static_cast<ULONG>(buffer.size());
        const ULONG result = fill(buffer.data(), &size);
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
    const std::vector<unsigned char> v4 = Table([](void* buffer, ULONG* size) {
        DWORD room = *size;
        const DWORD result = GetExtendedTcpTable(buffer, &room, FALSE, AF_INET, TCP_TABLE_BASIC_ALL, 0);
        *size = room;
        return static_cast<ULONG>(result);
    });
    if (v4.empty()) {
        return false;
    }
    const auto* table4 = reinterpret_cast<const MIB_TCPTABLE*>(v4.data());
    for (DWORD i = 0; i < table4->dwNumEntries; ++i) {
        const MIB_TCPROW& r = table4->table[i];
        rows.push_back(
            {r.dwState, r.dwLocalAddr, r.dwLocalPort & 0xFFFF, r.dwRemoteAddr, r.dwRemotePort & 0xFFFF});
    }
    // Dual-stack sockets of the IPv6 table; a host without IPv6 has no second table. The table without
    // owners: under Wine, naming each socket's process walks every process's open files, and the online
    // mode asks every 3 seconds while recording.
    const std::vector<unsigned char> v6 = Table([](void* buffer, ULONG* size) {
        return GetTcp6Table(static_cast<PMIB_TCP6TABLE>(buffer), size, FALSE);
    });
    if (!v6.empty()) {
        const auto* table6 = reinterpret_cast<const MIB_TCP6TABLE*>(v6.data());
        for (DWORD i = 0; i < table6->dwNumEntries; ++i) {
            const MIB_TCP6ROW& r = table6->table[i];
            TcpRow row{static_cast<std::uint32_t>(r.State), 0, r.dwLocalPort & 0xFFFF, 0,
                       r.dwRemotePort & 0xFFFF};
            if (AsIpv4(r.LocalAddr.s6_addr, row.LocalAddr) && AsIpv4(r.RemoteAddr.s6_addr, row.RemoteAddr)) {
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

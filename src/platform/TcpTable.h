#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zvr::platform {

// One connection of the machine's IPv4 TCP table, in the shape Windows' IP
// helper gives it: addresses as the four bytes in network order read as one
// native number, ports in network byte order in the low 16 bits.
struct TcpRow {
    std::uint32_t State;
    std::uint32_t LocalAddr;
    std::uint32_t LocalPort;
    std::uint32_t RemoteAddr;
    std::uint32_t RemotePort;
};

// Windows' connection states.
enum TcpState : std::uint32_t {
    TcpClosed = 1,
    TcpListen = 2,
    TcpSynSent = 3,
    TcpSynReceived = 4,
    TcpEstablished = 5,
    TcpFinWait1 = 6,
    TcpFinWait2 = 7,
    TcpCloseWait = 8,
    TcpClosing = 9,
    TcpLastAck = 10,
    TcpTimeWait = 11,
};

// Reads the table from the kernel's socket diagnostics (netlink), or where those cannot be asked
// from /proc/net/tcp and /proc/net/tcp6. Sockets of the IPv6 table take part when both their
// addresses are IPv4-mapped or unspecified (a dual-stack socket); connections between two true IPv6
// addresses have no place in an IPv4 table and are left out. Sorted means by local address, local
// port, remote address, remote port. False when the table is unreadable.
bool GetTcpTable(std::vector<TcpRow>& rows, bool sorted);

// The rows whose remote port lies in low..high (host order), unsorted, as GetTcpTable gives them. Where the
// kernel can filter (Linux's socket diagnostics) it does, so the cost does not grow with the host's other
// connections; elsewhere the whole table is read and filtered here.
bool GetTcpTableToRemotePorts(std::vector<TcpRow>& rows, std::uint16_t low, std::uint16_t high);

// The host-order number of a row's port field (network order in the low 16 bits).
inline std::uint16_t PortOfField(std::uint32_t field) {
    return static_cast<std::uint16_t>((field & 0xFF) << 8 | (field >> 8 & 0xFF));
}

// What both systems' tables do with the rows they read: order them by local address, local port, remote
// address, remote port (as numbers, as a person reads them), and keep those whose remote port lies in
// low..high (host order).
void SortTcpRows(std::vector<TcpRow>& rows);
void KeepRemotePorts(std::vector<TcpRow>& rows, std::uint16_t low, std::uint16_t high);

// Appends the rows of one /proc/net/tcp or tcp6 listing; lines that are not
// rows are passed over.
void ParseProcNetTcp(std::string_view listing, std::vector<TcpRow>& rows);

} // namespace zvr::platform

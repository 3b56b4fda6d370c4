#include "platform/TcpTable.h"

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zvr::platform {

namespace {

// Linux numbers its states from 1 = established; Windows from 1 = closed.
std::uint32_t WindowsState(unsigned linuxState) {
    switch (linuxState) {
    case 0x01:
        return TcpEstablished;
    case 0x02:
        return TcpSynSent;
    case 0x03:
        return TcpSynReceived;
    case 0x04:
        return TcpFinWait1;
    case 0x05:
        return TcpFinWait2;
    case 0x06:
        return TcpTimeWait;
    case 0x08:
        return TcpCloseWait;
    case 0x09:
        return TcpLastAck;
    case 0x0A:
        return TcpListen;
    case 0x0B:
        return TcpClosing;
    default: // 0x07 closed, and anything newer
        return TcpClosed;
    }
}

std::uint16_t SwapIfLittle(std::uint16_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::uint16_t>((value >> 8) | (value << 8));
    }
    return value;
}

std::uint32_t SwapIfLittle(std::uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
    }
    return value;
}

std::optional<std::uint32_t> Hex(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The IPv4 address an IPv6 one stands for, from its four 32-bit words in network byte order: bytes 0..9
// zero, then FF FF for a mapped address, or 00 00 for "::".
bool MappedAddress(const std::uint32_t* words, std::uint32_t& addr) {
    const std::uint32_t mapped = SwapIfLittle(std::uint32_t{0x0000FFFF});
    if (words[0] != 0 || words[1] != 0) {
        return false;
    }
    if (words[2] == mapped) {
        addr = words[3];
        return true;
    }
    if (words[2] == 0 && words[3] == 0) {
        addr = 0;
        return true;
    }
    return false;
}

// "0100007F:1F90" (IPv4) or 32 hex digits, ":" and the port (IPv6). The
// kernel prints each 32-bit word of the address as the native number of its
// network-order bytes, as the Windows table holds it, and the port in host order.
bool ParseEndpoint(std::string_view text, std::uint32_t& addr, std::uint32_t& port) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view address = text.substr(0, colon);
    const auto portValue = Hex(text.substr(colon + 1));
    if (!portValue || *portValue > 0xFFFF) {
        return false;
    }
    port = SwapIfLittle(static_cast<std::uint16_t>(*portValue));
    if (address.size() == 8) {
        const auto value = Hex(address);
        if (!value) {
            return false;
        }
        addr = *value;
        return true;
    }
    if (address.size() != 32) {
        return false;
    }
    std::array<std::uint32_t, 4> words{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto word = Hex(address.substr(i * 8, 8));
        if (!word) {
            return false;
        }
        words[i] = *word;
    }
    return MappedAddress(words.data(), addr);
}

std::optional<TcpRow> ParseLine(const std::string& line) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    if (!(fields >> slot >> local >> remote >> state) || slot.empty() || slot.back() != ':') {
        return std::nullopt;
    }
    TcpRow row{};
    const auto stateValue = Hex(state);
    if (!stateValue || !ParseEndpoint(local, row.LocalAddr, row.LocalPort) ||
        !ParseEndpoint(remote, row.RemoteAddr, row.RemotePort)) {
        return std::nullopt;
    }
    row.State = WindowsState(*stateValue);
    return row;
}

// The listing is read in large pieces, straight into one string: a stream would copy it twice more.
bool ReadListing(const char* path, std::vector<TcpRow>& rows) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    constexpr std::size_t kPiece = 1 << 20;
    std::string text;
    std::size_t used = 0;
    for (;;) {
        text.resize(used + kPiece);
        const ssize_t got = ::read(fd, text.data() + used, kPiece);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(used);
    ParseProcNetTcp(text, rows);
    return true;
}

// Asks the kernel's socket diagnostics for every TCP socket of a family, in any state: the same table
// as the /proc listing without the kernel printing and the program parsing it (on a busy host, with
// thousands of connections waiting out their close, that costs milliseconds per look). AF_UNSPEC asks
// for both families in one request (the older form of it), which walks the kernel's connection table
// once instead of twice. False when the kernel cannot be asked, rows then as they were.
//
// With a remote port range the request carries a filter program the kernel runs on each socket: "remote
// port >= low, then remote port <= high", each comparison two 4-byte ops (the second holds the port), a
// failed test jumping past the end (reject), the last success landing exactly on it (accept).
struct RemotePorts {
    std::uint16_t low;
    std::uint16_t high;
};

bool DumpSockets(int family, std::vector<TcpRow>& rows, const RemotePorts* ports = nullptr) {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) {
        return false;
    }
    const bool both = family == AF_UNSPEC;
    std::array<char, 256> sent{};
    auto* header = reinterpret_cast<nlmsghdr*>(sent.data());
    std::size_t length = NLMSG_LENGTH(both ? sizeof(inet_diag_req) : sizeof(inet_diag_req_v2));
    header->nlmsg_type = both ? TCPDIAG_GETSOCK : SOCK_DIAG_BY_FAMILY;
    header->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    if (both) {
        static_cast<inet_diag_req*>(NLMSG_DATA(header))->idiag_states = ~0U;
    } else {
        auto* request = static_cast<inet_diag_req_v2*>(NLMSG_DATA(header));
        request->sdiag_family = static_cast<std::uint8_t>(family);
        request->sdiag_protocol = IPPROTO_TCP;
        request->idiag_states = ~0U;
    }
    if (ports) {
        const std::array<inet_diag_bc_op, 4> program{{
            {INET_DIAG_BC_D_GE, 8, 20},
            {0, 0, ports->low},
            {INET_DIAG_BC_D_LE, 8, 12},
            {0, 0, ports->high},
        }};
        auto* attribute = reinterpret_cast<rtattr*>(sent.data() + NLMSG_ALIGN(length));
        attribute->rta_type = INET_DIAG_REQ_BYTECODE;
        attribute->rta_len = static_cast<unsigned short>(RTA_LENGTH(sizeof program));
        std::memcpy(RTA_DATA(attribute), program.data(), sizeof program);
        length = NLMSG_ALIGN(length) + RTA_ALIGN(attribute->rta_len);
    }
    header->nlmsg_len = static_cast<std::uint32_t>(length);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, sent.data(), length, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) < 0) {
        ::close(fd);
        return false;
    }
    std::vector<TcpRow> found;
    std::vector<nlmsghdr> space((1 << 16) / sizeof(nlmsghdr));
    char* const buffer = reinterpret_cast<char*>(space.data());
    const std::size_t bufferSize = space.size() * sizeof(nlmsghdr);
    bool done = false;
    bool failed = false;
    while (!done && !failed) {
        const ssize_t got = ::recv(fd, buffer, bufferSize, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            failed = true;
            break;
        }
        int left = static_cast<int>(got);
        // NLMSG_OK's own test compares the unsigned length with a signed one; the same test, said plainly.
        const auto whole = [&left](const nlmsghdr* message) {
            return left >= static_cast<int>(sizeof(nlmsghdr)) && message->nlmsg_len >= sizeof(nlmsghdr) &&
                   message->nlmsg_len <= static_cast<std::uint32_t>(left);
        };
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); whole(message);
             message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_type == NLMSG_DONE) {
                done = true;
                break;
            }
            if (message->nlmsg_type == NLMSG_ERROR ||
                message->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                failed = true;
                break;
            }
            const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
            TcpRow row{};
            row.State = WindowsState(socket->idiag_state);
            // The kernel gives addresses and ports in network byte order, as the Windows table holds them.
            row.LocalPort = socket->id.idiag_sport;
            row.RemotePort = socket->id.idiag_dport;
            if (socket->idiag_family == AF_INET) {
                row.LocalAddr = socket->id.idiag_src[0];
                row.RemoteAddr = socket->id.idiag_dst[0];
            } else if (!MappedAddress(socket->id.idiag_src, row.LocalAddr) ||
                       !MappedAddress(socket->id.idiag_dst, row.RemoteAddr)) {
                continue;
            }
            found.push_back(row);
        }
    }
    ::close(fd);
    if (failed) {
        return false;
    }
    rows.insert(rows.end(), found.begin(), found.end());
    return true;
}

} // namespace

void ParseProcNetTcp(std::string_view listing, std::vector<TcpRow>& rows) {
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        const std::string_view line = listing.substr(0, end);
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        if (const auto row = ParseLine(std::string(line))) {
            rows.push_back(*row);
        }
    }
}

bool GetTcpTable(std::vector<TcpRow>& rows, bool sorted) {
    rows.clear();
    if (!DumpSockets(AF_UNSPEC, rows)) {
        if (!DumpSockets(AF_INET, rows)) {
            if (!ReadListing("/proc/net/tcp", rows)) {
                return false;
            }
            // A host without IPv6 has no second table.
            ReadListing("/proc/net/tcp6", rows);
        } else if (!DumpSockets(AF_INET6, rows)) {
            ReadListing("/proc/net/tcp6", rows);
        }
    }
    if (sorted) {
        SortTcpRows(rows);
    }
    return true;
}

bool GetTcpTableToRemotePorts(std::vector<TcpRow>& rows, std::uint16_t low, std::uint16_t high) {
    rows.clear();
    const RemotePorts ports{low, high};
    if (!DumpSockets(AF_UNSPEC, rows, &ports) && !GetTcpTable(rows, false)) {
        return false;
    }
    // Also where the kernel filtered: the rows are the same either way.
    KeepRemotePorts(rows, low, high);
    return true;
}

} // namespace zvr::platform

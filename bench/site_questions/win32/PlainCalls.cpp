/*
 * Provides the Windows side of the same plain-call benchmarks, using Winsock and the Win32 file
 * calls. SOCKET values pass through the int-based interface by way of Handle and IntOf, with
 * INVALID_SOCKET seen as -1. StartPlainSockets must run before any socket call here, and it calls
 * WSAStartup only once. The file loop also times a second route: a system-made temporary file
 * opened to delete itself when closed. SystemName reports whether the process runs under Wine.
 */
#include "../PlainCalls.h"

#include "../CallTally.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h.
#include <windows.h>

#include <chrono>
#include <cstdio>

namespace zvr::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Turns an int from IntOf back into a SOCKET through intptr_t.
SOCKET Handle(int socket) {
    return static_cast<SOCKET>(static_cast<std::intptr_t>(socket));
}

// Maps INVALID_SOCKET to -1 so callers test failure the same way on both systems.
int IntOf(SOCKET socket) {
    return socket == INVALID_SOCKET ? -1 : static_cast<int>(static_cast<std::intptr_t>(socket));
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Widens each char on its own, so only ASCII text keeps its meaning.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// A request body of the size a track question has.
const std::string kBody(120, 'x');

} // namespace

void MarkTrace(const char* name) {
    // Creates and closes a named event right away; nothing is kept.
    CloseHandle(CreateEventW(nullptr, FALSE, FALSE, Wide(name).c_str()));
}

std::string SystemName() {
    using WineVersion = const char*(__cdecl*)();
    // Looks for the wine_get_version export in ntdll. When found, the version text it returns
    // follows "Windows under Wine ".
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto wine = ntdll ? reinterpret_cast<WineVersion>(
                                  reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")))
                            : nullptr;
    return wine ? std::string("Windows under Wine ") + wine() : std::string("Windows");
}

void PointTempFolderAt(const std::string& folder) {
    // GetTempPathW takes TMP first, then TEMP.
    SetEnvironmentVariableW(L"TMP", Wide(folder).c_str());
    // Sets TEMP as well, so either variable lookup finds the folder.
    SetEnvironmentVariableW(L"TEMP", Wide(folder).c_str());
}

void StartPlainSockets() {
    // A function-local static runs its initializer once, even with concurrent callers; the result
    // is discarded.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

// Works like the POSIX listener: it binds port 0 and reports the chosen port. It returns -1 after
// closing the socket on any failure.
int ListenOnLoopback(std::uint16_t& port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return -1;
    }
    sockaddr_in address = Loopback(0);
    int length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, SOMAXCONN) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(s);
        return -1;
    }
    port = ntohs(address.sin_port);
    return IntOf(s);
}

int AcceptPlain(int listening) {
    // Has no retry loop; a failed accept returns -1.
    return IntOf(accept(Handle(listening), nullptr, nullptr));
}

bool SendAllPlain(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        // size is cast to int, and no flag is passed. On failure or a zero return the loop stops
        // with false.
        const int n = send(Handle(socket), data, static_cast<int>(size), 0);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

long ReceivePlain(int socket, char* buffer, std::size_t size) {
    // Returns the byte count, 0 when the peer has closed, or SOCKET_ERROR (-1).
    return recv(Handle(socket), buffer, static_cast<int>(size), 0);
}

void ClosePlain(int socket) {
    closesocket(Handle(socket));
}

void StopListening(int listening) {
    // Only closes the socket; a blocked accept on it then returns an error.
    closesocket(Handle(listening));
}

// Times each phase into spent like the POSIX version. It reads directly from the SOCKET, and it
// returns true only after the full send and a read to end of stream.
bool AskPlain(std::uint16_t port, const std::string& request, std::string& reply, PlainSteps& spent) {
    const auto start = Clock::now();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const auto made = Clock::now();
    spent.Socket += Seconds(start, made);
    if (s == INVALID_SOCKET) {
        return false;
    }
    const sockaddr_in address = Loopback(port);
    const bool connected = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const auto joined = Clock::now();
    spent.Connect += Seconds(made, joined);
    const bool sent = connected && SendAllPlain(IntOf(s), request.data(), request.size());
    const auto written = Clock::now();
    spent.Send += Seconds(joined, written);
    bool read = sent;
    reply.clear();
    char buffer[65536];
    while (read) {
        const int n = recv(s, buffer, sizeof buffer, 0);
        if (n < 0) {
            read = false;
        } else if (n == 0) {
            break;
        } else {
            reply.append(buffer, static_cast<std::size_t>(n));
        }
    }
    const auto received = Clock::now();
    spent.Receive += Seconds(written, received);
    closesocket(s);
    spent.Close += Seconds(received, Clock::now());
    return read;
}

// Each run times GetTempPathW and makes a file with GetTempFileNameW. It writes 120 bytes, sets
// the end, reads the file back, reads it through stdio, gets its attributes and deletes it. Then
// it times the delete-on-close route and the rewrite of the header file.
std::vector<CallCost> TimeFileCalls(const std::string& folder, int runs) {
    CallTally tally;
    const std::wstring dir = Wide(folder);
    const std::wstring header = dir + L"ZVRBENCH-Head.txt";
    for (int run = 0; run < runs; ++run) {
        wchar_t path[MAX_PATH + 1] = {};
        // Fills path, but the next call overwrites it with the new file's name.
        tally("GetTempPathW", [&] { return GetTempPathW(MAX_PATH, path); });
        tally("GetTempFileNameW (makes the file)",
              [&] { return GetTempFileNameW(dir.c_str(), L"ZVR", 0, path); });
        HANDLE out = tally("CreateFileW for writing", [&] {
            // OPEN_ALWAYS opens the file GetTempFileNameW just created.
            return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        });
        DWORD moved = 0;
        tally("WriteFile", [&] {
            return WriteFile(out, kBody.data(), static_cast<DWORD>(kBody.size()), &moved, nullptr);
        });
        tally("SetFilePointerEx + SetEndOfFile", [&] {
            LARGE_INTEGER end{};
            end.QuadPart = static_cast<LONGLONG>(kBody.size());
            // && calls SetEndOfFile only after the pointer has moved to byte 120.
            return SetFilePointerEx(out, end, nullptr, FILE_BEGIN) && SetEndOfFile(out);
        });
        tally("CloseHandle", [&] { return CloseHandle(out); });
        HANDLE in = tally("CreateFileW for reading", [&] {
            return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        });
        char buffer[4096];
        // moved is reused to receive the byte count.
        tally("ReadFile", [&] { return ReadFile(in, buffer, sizeof buffer, &moved, nullptr); });
        tally("GetFileSizeEx", [&] {
            LARGE_INTEGER size{};
            return GetFileSizeEx(in, &size);
        });
        tally("CloseHandle", [&] { return CloseHandle(in); });
        tally("fopen + fread + fclose (a C++ stream's read)", [&] {
            FILE* file = _wfopen(path, L"rb");
            const std::size_t got = file ? std::fread(buffer, 1, sizeof buffer, file) : 0;
            if (file) {
                std::fclose(file);
            }
            return got;
        });
        tally("GetFileAttributesW", [&] { return GetFileAttributesW(path); });
        tally("DeleteFileW", [&] { return DeleteFileW(path); });

        // What can stand in: the same file made by the system, opened once to delete itself at its close.
        tally("GetTempFileNameW (makes the file)",
              [&] { return GetTempFileNameW(dir.c_str(), L"ZVR", 0, path); });
        // Requests DELETE access alongside write, with FILE_FLAG_DELETE_ON_CLOSE on the file made
        // just above.
        HANDLE temporary = tally("CreateFileW temporary, delete on close", [&] {
            return CreateFileW(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        });
        tally("WriteFile", [&] {
            return WriteFile(temporary, kBody.data(), static_cast<DWORD>(kBody.size()), &moved, nullptr);
        });
        // Closing this only handle removes the file, so this half needs no DeleteFileW.
        tally("CloseHandle that deletes", [&] { return CloseHandle(temporary); });

        tally("reply header file: CreateFileW + WriteFile + SetEndOfFile + CloseHandle", [&] {
            // OPEN_ALWAYS reuses the header file across runs; the loop deletes it once at the end.
            HANDLE file = CreateFileW(header.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            WriteFile(file, kBody.data(), 90, &moved, nullptr);
            // Ends the file at byte 90, the position after the write, cutting any longer old
            // content.
            SetEndOfFile(file);
            return CloseHandle(file);
        });
    }
    DeleteFileW(header.c_str());
    return tally.PerRun(runs);
}

// Each run makes a non-blocking client and connects to port. It waits to be writable, checks
// SO_ERROR and the peer, and sends a 3-byte form body. It waits to be readable, peeks, drains
// until close, polls with zero wait and closes.
std::vector<CallCost> TimeSocketCalls(std::uint16_t port, int runs) {
    CallTally tally;
    const std::string request = "POST /track-info HTTP/1.0\r\nContent-Length: 3\r\n\r\nN=x";
    for (int run = 0; run < runs; ++run) {
        SOCKET s = tally("socket", [] { return socket(AF_INET, SOCK_STREAM, IPPROTO_TCP); });
        u_long on = 1;
        // A nonzero on value turns non-blocking mode on, so connect below returns before the
        // handshake ends.
        tally("ioctlsocket FIONBIO", [&] { return ioctlsocket(s, FIONBIO, &on); });
        const sockaddr_in address = Loopback(port);
        tally("connect (non-blocking)",
              [&] { return connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address); });
        WSAPOLLFD poll{};
        poll.fd = s;
        poll.events = POLLWRNORM;
        // Waits up to 1000 ms for the connect to become writable.
        tally("WSAPoll until connected", [&] { return WSAPoll(&poll, 1, 1000); });
        int error = 0;
        int length = sizeof error;
        tally("getsockopt SO_ERROR",
              [&] { return getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length); });
        sockaddr_in peer{};
        length = sizeof peer;
        tally("getpeername", [&] { return getpeername(s, reinterpret_cast<sockaddr*>(&peer), &length); });
        tally("send", [&] { return send(s, request.data(), static_cast<int>(request.size()), 0); });
        poll.events = POLLRDNORM;
        tally("WSAPoll until readable", [&] { return WSAPoll(&poll, 1, 1000); });
        char buffer[4096];
        tally("recv MSG_PEEK", [&] { return recv(s, buffer, 1, MSG_PEEK); });
        // got starts at 1 to enter the loop. WSAEWOULDBLOCK waits up to 1 s and goes on. The loop
        // ends on 0 or any other error.
        for (int got = 1; got > 0;) {
            got = tally("recv", [&] { return recv(s, buffer, sizeof buffer, 0); });
            if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
                WSAPoll(&poll, 1, 1000);
                got = 1;
            }
        }
        // A zero timeout makes WSAPoll return at once.
        tally("WSAPoll, nothing waiting (0 ms)", [&] { return WSAPoll(&poll, 1, 0); });
        tally("closesocket", [&] { return closesocket(s); });
    }
    return tally.PerRun(runs);
}

} // namespace zvr::bench

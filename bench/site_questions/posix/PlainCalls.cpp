/*
 * Provides the POSIX side of the plain-call benchmarks. It has a loopback TCP listener, accept,
 * send and receive wrappers that retry when a signal interrupts them, and a blocking client round
 * trip that adds each step's seconds into a PlainSteps. Two loops run a fixed series of file calls
 * or non-blocking socket calls, each under a CallTally label, and return the tally's per-run
 * figures. The socket functions take a port such as the one ListenOnLoopback writes back.
 * MakeTempFile keeps a static counter that all its calls share.
 */
#include "../PlainCalls.h"

#include "../CallTally.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvr::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Gives elapsed seconds as a double; for example, 1500 microseconds gives 0.0015.
double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A request body of the size a track question has.
const std::string kBody(120, 'x');

// A fresh name the way the system's temporary-file call makes one: an exclusive create.
std::string MakeTempFile(const std::string& folder) {
    // Persists across calls, so each search starts after the last name tried.
    static unsigned number = 0;
    for (;;) {
        // Cycles through 1..0xFFFF and never reaches 0: 0xFFFF % 0xFFFF + 1 gives 1. Number 26
        // becomes ZVR1A.tmp.
        number = number % 0xFFFF + 1;
        char name[16];
        std::snprintf(name, sizeof name, "ZVR%X.tmp", number);
        const std::string path = folder + name;
        // With O_EXCL, open fails with EEXIST when the name is taken, so an existing file is never
        // reused.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Any other failure, such as a missing folder, ends with an empty string instead of
        // another try.
        if (errno != EEXIST) {
            return {};
        }
    }
}

} // namespace

void MarkTrace(const char*) {}

std::string SystemName() {
    return "Linux";
}

// The third argument 1 overwrites any TMPDIR already set.
void PointTempFolderAt(const std::string& folder) {
    ::setenv("TMPDIR", folder.c_str(), 1);
}

void StartPlainSockets() {}

// Binds port 0, then reads the chosen port back with getsockname into port. It returns the
// listening descriptor, or -1 after closing the socket on any failure.
int ListenOnLoopback(std::uint16_t& port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return -1;
    }
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s, SOMAXCONN) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(s);
        return -1;
    }
    port = ntohs(address.sin_port);
    return s;
}

int AcceptPlain(int listening) {
    for (;;) {
        const int s = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        // Retries only after a signal interrupts the call; any other failure returns -1 with errno
        // set.
        if (s >= 0 || errno != EINTR) {
            return s;
        }
    }
}

bool SendAllPlain(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer give an error return instead of raising SIGPIPE.
        const ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte send counts as failure, so the loop cannot spin without progress.
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

long ReceivePlain(int socket, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::recv(socket, buffer, size, 0);
        // Returns the byte count, 0 when the peer has closed, or -1 for a failure other than
        // EINTR.
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

void ClosePlain(int socket) {
    ::close(socket);
}

void StopListening(int listening) {
    // A thread blocked in accept returns only after a shutdown; closing alone leaves it waiting.
    ::shutdown(listening, SHUT_RDWR);
    ::close(listening);
}

// Each phase's time is added with +=, so spent sums over many calls. It returns true only when
// connect, the full send and reading to end of stream all succeed. After a failed connect, send
// and receive are skipped but their near-zero times are still added.
bool AskPlain(std::uint16_t port, const std::string& request, std::string& reply, PlainSteps& spent) {
    const auto start = Clock::now();
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto made = Clock::now();
    spent.Socket += Seconds(start, made);
    if (s < 0) {
        return false;
    }
    const sockaddr_in address = Loopback(port);
    const bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const auto joined = Clock::now();
    spent.Connect += Seconds(made, joined);
    const bool sent = connected && SendAllPlain(s, request.data(), request.size());
    const auto written = Clock::now();
    spent.Send += Seconds(joined, written);
    bool read = sent;
    reply.clear();
    char buffer[65536];
    // Appends until recv returns 0, meaning the server closed; the reply's length is not parsed.
    while (read) {
        const long n = ReceivePlain(s, buffer, sizeof buffer);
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
    ::close(s);
    spent.Close += Seconds(received, Clock::now());
    return read;
}

// Each run makes a file with an exclusive create and writes 120 bytes. It then truncates, reopens
// and reads the file, reads it again through stdio, stats it and unlinks it. Last, it rewrites a
// fixed header file with 90 bytes.
std::vector<CallCost> TimeFileCalls(const std::string& folder, int runs) {
    CallTally tally;
    const std::string header = folder + "ZVRBENCH-Head.txt";
    for (int run = 0; run < runs; ++run) {
        const std::string path =
            tally("open O_CREAT|O_EXCL + close (makes the file)", [&] { return MakeTempFile(folder); });
        const int out = tally("open for writing", [&] { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC); });
        tally("write", [&] { return ::write(out, kBody.data(), kBody.size()); });
        tally("ftruncate", [&] { return ::ftruncate(out, static_cast<off_t>(kBody.size())); });
        tally("close", [&] { return ::close(out); });
        const int in = tally("open for reading", [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
        char buffer[4096];
        tally("read", [&] { return ::read(in, buffer, sizeof buffer); });
        tally("close", [&] { return ::close(in); });
        tally("fopen + fread + fclose (a C++ stream's read)", [&] {
            FILE* file = std::fopen(path.c_str(), "rb");
            // On a failed fopen, the result is 0 bytes instead of touching a null FILE.
            const std::size_t got = file ? std::fread(buffer, 1, sizeof buffer, file) : 0;
            if (file) {
                std::fclose(file);
            }
            return got;
        });
        struct stat seen {};
        tally("stat", [&] { return ::stat(path.c_str(), &seen); });
        tally("unlink", [&] { return ::unlink(path.c_str()); });

        tally("reply header file: open + write + ftruncate + close", [&] {
            // Without O_EXCL, the same header file is reopened on every run.
            const int file = ::open(header.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
            const ssize_t n = ::write(file, kBody.data(), 90);
            const int cut = ::ftruncate(file, 90);
            // Folds three results into one int; on success this is 0 + 0 + 90 = 90.
            return ::close(file) + cut + static_cast<int>(n);
        });
    }
    ::unlink(header.c_str());
    // The header file is removed once, after all runs.
    return tally.PerRun(runs);
}

std::vector<CallCost> TimeSocketCalls(std::uint16_t port, int runs) {
    CallTally tally;
    const std::string request = "POST /track-info HTTP/1.0\r\nContent-Length: 3\r\n\r\nN=x";
    for (int run = 0; run < runs; ++run) {
        const int s = tally("socket", [] { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); });
        // F_SETFL replaces all flags, so the current ones from F_GETFL are ORed with O_NONBLOCK.
        tally("fcntl O_NONBLOCK", [&] { return ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK); });
        const sockaddr_in address = Loopback(port);
        tally("connect (non-blocking)",
              [&] { return ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address); });
        pollfd wait{s, POLLOUT, 0};
        // Waits at most 1000 ms for the non-blocking connect to become writable.
        tally("poll until connected", [&] { return ::poll(&wait, 1, 1000); });
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR gives the connect's outcome once poll reports the socket writable.
        tally("getsockopt SO_ERROR", [&] { return ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length); });
        sockaddr_in peer{};
        length = sizeof peer;
        tally("getpeername", [&] { return ::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &length); });
        tally("send", [&] { return ::send(s, request.data(), request.size(), MSG_NOSIGNAL); });
        wait.events = POLLIN;
        tally("poll until readable", [&] { return ::poll(&wait, 1, 1000); });
        char buffer[4096];
        // Takes one byte without removing it, so the loop below still reads it.
        tally("recv MSG_PEEK", [&] { return ::recv(s, buffer, 1, MSG_PEEK); });
        // got starts at 1 to enter the loop. EAGAIN waits up to 1 s in poll and goes on. The loop
        // ends on 0, when the peer closes, or on any other error.
        for (long got = 1; got > 0;) {
            got = tally("recv", [&] { return ::recv(s, buffer, sizeof buffer, 0); });
            if (got < 0 && errno == EAGAIN) {
                ::poll(&wait, 1, 1000);
                got = 1;
            }
        }
        // A zero timeout returns at once, timing only the call itself.
        tally("poll, nothing waiting (0 ms)", [&] { return ::poll(&wait, 1, 0); });
        tally("close", [&] { return ::close(s); });
    }
    return tally.PerRun(runs);
}

} // namespace zvr::bench

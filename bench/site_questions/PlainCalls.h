#pragma once

// The site-questions benchmark's own calls to the system, each system its own way (posix/ and win32/ beside
// this header, chosen by the build like src/platform's halves): the lower bound's plain blocking sockets, the
// stand-in site's, and the probes that time one file or socket call at a time. They live here rather than in
// src/platform because the program never makes them: they are what the program's path is measured against.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zvr::bench {

// Leaves a mark a trace of the system's calls shows (on Windows a named event made and closed, which a
// Wine server trace, WINEDEBUG=+server, lists by name), so that the calls between two marks can be
// counted; nothing where there is no such trace.
void MarkTrace(const char* name);
// Readies the socket library (once per process).
void StartPlainSockets();
// The system the run is on, as the figures are printed ("Linux", "Windows", "Windows under Wine 8.0").
std::string SystemName();
// Makes the folder the user's temporary folder for this process (where the system's temporary-file
// call makes its files).
void PointTempFolderAt(const std::string& folder);

// A listening socket on 127.0.0.1 at a free port (written to port); -1 when none can be made.
int ListenOnLoopback(std::uint16_t& port);
// The next connection on a listening socket, blocking; -1 once the listening socket was closed.
int AcceptPlain(int listening);
// Blocking sends and receives: false / -1 on a failure, 0 from a receive at the peer's end.
bool SendAllPlain(int socket, const char* data, std::size_t size);
long ReceivePlain(int socket, char* buffer, std::size_t size);
void ClosePlain(int socket);
// Stops a listening socket so that a thread blocked in AcceptPlain returns.
void StopListening(int listening);

// Seconds spent in each step of one plain question.
struct PlainSteps {
    double Socket = 0;
    double Connect = 0;
    double Send = 0;
    double Receive = 0; // to the peer's close
    double Close = 0;
    double Total() const { return Socket + Connect + Send + Receive + Close; }
};

// The lower bound's question: a blocking socket, connect to 127.0.0.1:port, the request in one send, the
// reply read to the close, close. False when any step failed.
bool AskPlain(std::uint16_t port, const std::string& request, std::string& reply, PlainSteps& spent);

// One system call of the breakdown and its mean cost.
struct CallCost {
    std::string Name;
    double Microseconds = 0;
};

// Times, call by call, what one site question costs in files on this system when it is made the way the
// program has made it (a temporary file made by the system, written, read back, its attributes looked at,
// deleted; the reply header file rewritten) and the calls that can stand in for those, each over `runs`
// runs in folder (the temporary folder, with a trailing separator).
std::vector<CallCost> TimeFileCalls(const std::string& folder, int runs);
// Times the socket calls a non-blocking client makes beside the blocking ones, against a site at port.
std::vector<CallCost> TimeSocketCalls(std::uint16_t port, int runs);

} // namespace zvr::bench

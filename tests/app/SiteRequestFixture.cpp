/*
 * Sets up the site-request tests. Each test gets its own temporary and working folders under root,
 * with TMPDIR pointed at the temporary one and restored in teardown. The test also gets a started
 * form with a request bound of 1000 and a status-history mark, so NewStatusLines returns only what
 * the test added. ChildProcess runs an outside program with its standard streams sent to /dev/null
 * and stops it on destruction. DeadPort and WaitListening probe loopback ports.
 */
#include "SiteRequestFixture.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zvr::test {

namespace fs = std::filesystem;

// The args pointers point into argv's strings and end in nullptr, as execvp requires; the child's
// copy of memory after fork keeps them valid.
ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // In the child, all three standard streams go to /dev/null. If execvp returns, the child
        // exits with status 127.
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    // SIGTERM is followed by a blocking waitpid, so the child is reaped. A child that Running
    // already reaped has pid_ -1 and is skipped.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool ChildProcess::Running() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    // waitpid with WNOHANG returns the pid only once the child has exited. pid_ then becomes -1,
    // so the destructor does not signal a pid that has already been reaped.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

SiteRequestTest::SiteRequestTest() {
    tempDir = root / "tmp";
    workDir = root / "cwd";
    fs::create_directories(tempDir);
    fs::create_directories(workDir);
    // Any earlier TMPDIR is saved before it is overwritten, so the destructor can put it back.
    if (const char* old = std::getenv("TMPDIR")) {
        savedTmpDir_ = old;
    }
    ::setenv("TMPDIR", tempDir.c_str(), 1);
    workDir_.emplace(workDir);

    Start();
    form->SiteRequestTimeOut = 1000;
    statusAtStart = form->StatusHistory.size();
}

SiteRequestTest::~SiteRequestTest() {
    // The form is stopped first. The working-folder holder is then released, and TMPDIR is
    // restored, or unset if there was none before.
    Stop();
    workDir_.reset();
    if (savedTmpDir_) {
        ::setenv("TMPDIR", savedTmpDir_->c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

std::vector<std::string> SiteRequestTest::ZvrFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tempDir)) {
        const std::string name = entry.path().filename().string();
        // Only entries whose names start with "ZVR" are listed, in directory order.
        if (name.rfind("ZVR", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> SiteRequestTest::NewStatusLines() const {
    // statusAtStart must not exceed the history's size.
    return {form->StatusHistory.begin() + static_cast<std::ptrdiff_t>(statusAtStart),
            form->StatusHistory.end()};
}

std::uint16_t SiteRequestTest::DeadPort() {
    // Binding to port 0 lets the system pick a free loopback port. Closing the socket leaves
    // nothing listening on that port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

bool SiteRequestTest::WaitListening(std::uint16_t port, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Each attempt uses a fresh socket and is retried every 50 ms until a connect succeeds or
        // the deadline passes.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(port);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        ::close(fd);
        if (connected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace zvr::test

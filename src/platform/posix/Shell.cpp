/*
 * Starts host programs for the shell operations. FindProgram looks a name up in the
 * colon-separated search path. Open, OpenAppWindow and Launch start what it finds through
 * SpawnDetached, which runs the program in a new session with stdin and stdout on /dev/null and
 * reports only whether exec succeeded. Launch maps the Windows path to the host and runs .EXE
 * files through wine with WINEPREFIX set. Other files, or any file when wine is not found, run
 * directly if they are executable.
 */
#include "platform/Shell.h"

#include "platform/Charset.h"
#include "platform/Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

// Follows links; the target must be a regular file this process may execute.
bool IsExecutableFile(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// Starts argv[0] (a full path) in a session of its own. A pipe closed on
// exec tells whether the exec worked; a detached thread then waits for the
// child, so it never lingers as a zombie however long it runs (we cannot
// count on init to reap orphans). Everything the child needs is built
// before fork; after it the child only makes async-signal-safe calls.
bool SpawnDetached(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const fs::path& workDir) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    // Inherited entries whose name (the text up to and including '=') matches an extra's are
    // dropped, then the extras are appended, so an extra overrides the inherited value.
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e) {
        bool replaced = false;
        for (const std::string& extra : extraEnv) {
            std::size_t eq = extra.find('=');
            if (std::strncmp(*e, extra.c_str(), eq + 1) == 0) {
                replaced = true;
            }
        }
        if (!replaced) {
            envp.push_back(*e);
        }
    }
    for (const std::string& extra : extraEnv) {
        envp.push_back(const_cast<char*>(extra.c_str()));
    }
    envp.push_back(nullptr);
    const char* dir = workDir.empty() ? nullptr : workDir.c_str();

    int status[2];
    // Both ends close on exec, so a successful exec closes the child's write end and the parent's
    // read sees end-of-file.
    if (::pipe2(status, O_CLOEXEC) != 0) {
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (child == 0) {
        ::close(status[0]);
        ::setsid();
        // stderr is left as inherited.
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, STDIN_FILENO);
            ::dup2(devnull, STDOUT_FILENO);
            // devnull is kept when it landed on a standard descriptor (e.g. 0 when stdin was
            // closed), since it is then in use.
            if (devnull > STDERR_FILENO) {
                ::close(devnull);
            }
        }
        if (dir == nullptr || ::chdir(dir) == 0) {
            ::execve(argv[0], argv.data(), envp.data());
        }
        // Reached only when chdir or execve failed: errno goes to the parent and the child exits
        // with 127.
        int error = errno;
        [[maybe_unused]] auto n = ::write(status[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(status[1]);
    int error = 0;
    ssize_t n = 0;
    do {
        n = ::read(status[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(status[0]);
    // A read of 0 bytes is end-of-file, meaning the exec worked. Any bytes, or a failed read,
    // count as failure, and the child is reaped before returning.
    if (n != 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return false;
    }
    // The thread only reaps the child; its exit status is discarded.
    std::thread([child] {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

HostShell::HostShell(const FileSystem& files, std::string searchPath)
    : files_(files), searchPath_(std::move(searchPath)) {}

// A fixed list stands in when PATH is unset.
std::string HostShell::DefaultSearchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

std::string HostShell::FindProgram(const std::string& name) const {
    std::size_t start = 0;
    // The loop runs while start <= size, so a path ending in ':' yields one last empty entry.
    // Empty entries are skipped rather than meaning the working directory, e.g. "/bin::/usr/bin"
    // checks only the two folders.
    while (start <= searchPath_.size()) {
        std::size_t end = searchPath_.find(':', start);
        if (end == std::string::npos) {
            end = searchPath_.size();
        }
        std::string dir = searchPath_.substr(start, end - start);
        if (!dir.empty()) {
            fs::path candidate = fs::path(dir) / name;
            if (IsExecutableFile(candidate)) {
                return candidate.string();
            }
        }
        start = end + 1;
    }
    return {};
}

bool HostShell::Open(const std::string& address) {
    std::string opener = FindProgram("xdg-open");
    if (opener.empty()) {
        return false;
    }
    // The address is converted to UTF-8 for the host program's argument.
    return SpawnDetached({opener, AnsiToUtf8(address)}, {}, {});
}

bool HostShell::OpenAppWindow(const std::string& address, int width, int height) {
    // Only the first browser found is tried; if it fails to start, the next one is not.
    for (const char* name : {"microsoft-edge", "microsoft-edge-stable", "google-chrome",
                             "google-chrome-stable", "chromium", "chromium-browser"}) {
        const std::string browser = FindProgram(name);
        if (!browser.empty()) {
            return SpawnDetached({browser, "--app=" + AnsiToUtf8(address),
                                  "--window-size=" + std::to_string(width) + "," + std::to_string(height)},
                                 {}, {});
        }
    }
    return false;
}

bool HostShell::Launch(const std::string& programPath, bool /*showWindow*/) {
    fs::path program = files_.HostPath(programPath);
    struct stat st {};
    if (::stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    fs::path folder = program.parent_path();
    const std::string upper = UpperCaseAscii(programPath);
    // The extension is tested case-blind on the Windows path, so "SETUP.exe" goes through wine.
    bool isExe = upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".EXE") == 0;
    if (isExe) {
        std::string wine = FindProgram("wine");
        if (!wine.empty()) {
            // The prefix and program are made absolute because the child first changes to the
            // program's folder, where a relative path would no longer resolve.
            std::string prefix = "WINEPREFIX=" + fs::absolute(files_.Paths().Prefix()).string();
            return SpawnDetached({wine, fs::absolute(program).string()}, {prefix}, folder);
        }
    }
    // Reached for files other than .EXE, or for .EXE when wine is not on the search path.
    if (!IsExecutableFile(program)) {
        return false;
    }
    return SpawnDetached({fs::absolute(program).string()}, {}, folder);
}

} // namespace zvr::platform

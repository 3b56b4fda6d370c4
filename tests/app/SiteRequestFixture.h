#pragma once

#include "MainFormFixture.h"
#include "support/ScopedWorkDir.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zvr::test {

// A program started as a child process, ended (and reaped) when this goes.
class ChildProcess {
  public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // Still running (not yet ended on its own).
    bool Running();

  private:
    int pid_ = -1;
};

// The main window started over the world of MainFormTest, with a private temporary folder (TMPDIR) and a
// private current folder (where "Head.txt" lands), both put back afterwards. Site requests are bounded by
// a short time-out so that a test of a silent server ends quickly.
class SiteRequestTest : public MainFormTest {
  protected:
    SiteRequestTest();
    ~SiteRequestTest() override;

    // Names of the files with the prefix "ZVR" in the temporary folder.
    std::vector<std::string> ZvrFiles() const;
    // The status lines added since the form was started.
    std::vector<std::string> NewStatusLines() const;
    std::string HeadTxt() const { return ReadText(workDir / "Head.txt"); }

    // A loopback port that nothing listens on.
    static std::uint16_t DeadPort();
    // Waits until something accepts connections on the loopback port.
    static bool WaitListening(std::uint16_t port, int timeoutMs);

    std::filesystem::path tempDir;
    std::filesystem::path workDir;
    std::size_t statusAtStart = 0;

  private:
    std::optional<std::string> savedTmpDir_;
    std::optional<ScopedWorkDir> workDir_;
};

} // namespace zvr::test

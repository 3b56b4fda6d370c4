/*
 * Tests NamedMutex, which holds a lock file named after its name inside a given folder, so that
 * each name has one holder at a time. The lock is the one flock(1) takes on that file, so separate
 * processes see it. AlreadyExists reports whether another holder had it.
 */
#include "platform/NamedMutex.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace fs = std::filesystem;
using zvr::platform::NamedMutex;
using zvr::test::TempDir;
using zvr::test::WaitFor;

namespace {

// Exit status of flock(1) trying the lock without waiting: 0 = it was free.
int TryFromAnotherProcess(const fs::path& lockFile) {
    return std::system(("flock -n '" + lockFile.string() + "' true").c_str());
}

} // namespace

TEST(NamedMutex, OneHolderPerNameWithinAndAcrossProcesses) {
    TempDir locks;
    auto first = std::make_unique<NamedMutex>("zvrmcm2r", locks.Path());
    EXPECT_FALSE(first->AlreadyExists());
    // A second object with the same name sees it taken while the first lives; another name is
    // unaffected.
    EXPECT_TRUE(NamedMutex("zvrmcm2r", locks.Path()).AlreadyExists());
    EXPECT_FALSE(NamedMutex("other", locks.Path()).AlreadyExists());
    EXPECT_NE(TryFromAnotherProcess(first->LockFile()), 0);

    // A program started meanwhile must not keep the lock after we let go.
    std::system("sleep 5 </dev/null >/dev/null 2>&1 &");
    first.reset();
    EXPECT_EQ(TryFromAnotherProcess(locks.Path() / "zvrmcm2r.lock"), 0);
    EXPECT_FALSE(NamedMutex("zvrmcm2r", locks.Path()).AlreadyExists());
}

TEST(NamedMutex, AnotherProcessHoldsItUntilItEnds) {
    TempDir locks;
    const fs::path lockFile = locks.Path() / "zvrmcm2r.lock";
    const fs::path ready = locks.Path() / "ready";
    const fs::path stop = locks.Path() / "stop";
    // The shell holds the lock under flock and touches ready once inside. It loops until the stop
    // file appears or the temporary folder is gone, so it also ends if the test stops early.
    std::string holder = "flock '" + lockFile.string() + "' sh -c 'touch \"" + ready.string() +
                         "\"; while [ ! -e \"" + stop.string() + "\" ] && [ -d \"" + locks.Path().string() +
                         "\" ]; do sleep 0.05; done' </dev/null >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(holder.c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(ready); }));

    EXPECT_TRUE(NamedMutex("zvrmcm2r", locks.Path()).AlreadyExists());

    zvr::test::WriteText(stop, "");
    EXPECT_TRUE(WaitFor([&] { return !NamedMutex("zvrmcm2r", locks.Path()).AlreadyExists(); }));
}

// A missing folder leaves no usable lock, and AlreadyExists then answers false.
TEST(NamedMutex, UnusableFolderLetsTheProgramRun) {
    TempDir locks;
    NamedMutex mutex("zvrmcm2r", locks.Path() / "missing");
    EXPECT_FALSE(mutex.AlreadyExists());
}

// The running copy's window address on Windows: kept beside the named mutex's anchor in the user's
// temporary folder, for a second start to find.
#include "platform/InstanceAddress.h"
#include "platform/NamedMutex.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace zvr::platform;
using zvr::test::TempDir;

TEST(InstanceAddressWin32, WrittenBesideTheMutexAnchorAndReadBack) {
    TempDir folder;
    NamedMutex mutex("zvr-address-test", folder.Path());
    ASSERT_FALSE(mutex.AlreadyExists());
    const fs::path lock = mutex.LockFile();
    ASSERT_EQ(lock, folder.Path() / "zvr-address-test.lock");
    EXPECT_EQ(ReadInstanceAddress(lock), "");

    ASSERT_TRUE(WriteInstanceAddress(lock, "http://127.0.0.1:4242/?token=abc"));
    EXPECT_EQ(InstanceAddressFile(lock), folder.Path() / "zvr-address-test.address");
    EXPECT_EQ(ReadInstanceAddress(lock), "http://127.0.0.1:4242/?token=abc");
    // A later copy writes its own address over the old one, and no staging file stays behind.
    ASSERT_TRUE(WriteInstanceAddress(lock, "http://127.0.0.1:5000/?token=new"));
    EXPECT_EQ(ReadInstanceAddress(lock), "http://127.0.0.1:5000/?token=new");
    EXPECT_FALSE(fs::exists(InstanceAddressFile(lock).string() + ".new"));
}

TEST(InstanceAddressWin32, NoAnchorOrAFolderInTheWayGivesNothing) {
    EXPECT_FALSE(WriteInstanceAddress({}, "http://127.0.0.1:1/"));
    EXPECT_EQ(ReadInstanceAddress({}), "");

    TempDir folder;
    const fs::path lock = folder.Path() / "zvrmcm2r.lock";
    fs::create_directory(InstanceAddressFile(lock));
    EXPECT_EQ(ReadInstanceAddress(lock), "");
    // An oversized file is no address of ours.
    const fs::path other = folder.Path() / "big.lock";
    std::ofstream(InstanceAddressFile(other)) << std::string(5000, 'x');
    EXPECT_EQ(ReadInstanceAddress(other), "");
}

TEST(InstanceAddressWin32, TheDefaultAnchorIsInTheUsersTemporaryFolder) {
    NamedMutex mutex("zvr-address-default-test");
    ASSERT_FALSE(mutex.LockFile().empty());
    EXPECT_TRUE(fs::is_directory(mutex.LockFile().parent_path()));
}

/*
 * Checks that the running copy's address is kept in a file beside the lock, named after it with
 * the ".address" ending and readable only by its owner. A file that others can read, or a symbolic
 * link, is refused on read and replaced on write. Each test gets a fresh folder under /tmp from
 * the fixture.
 */
#include "platform/InstanceAddress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace zvr::platform;

namespace {

class InstanceAddressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the six X's in the array itself, so the pattern must be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/zvr-address-XXXXXX";
        folder = mkdtemp(pattern);
        lock = folder / "zvrmcm2r.lock";
    }
    // Removes the folder together with the lock, the address file and anything else a test left in
    // it.
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
    fs::path lock;
};

} // namespace

TEST_F(InstanceAddressTest, TheAddressIsKeptBesideTheLockForItsOwnerAlone) {
    EXPECT_EQ(ReadInstanceAddress(lock), "");
    ASSERT_TRUE(WriteInstanceAddress(lock, "http://127.0.0.1:4242/?token=abc"));
    EXPECT_EQ(InstanceAddressFile(lock), folder / "zvrmcm2r.address");
    EXPECT_EQ(ReadInstanceAddress(lock), "http://127.0.0.1:4242/?token=abc");
    struct stat st {};
    ASSERT_EQ(::stat(InstanceAddressFile(lock).c_str(), &st), 0);
    // Masks out the type bits so that only the permissions are compared, and 0600 is read and
    // write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A later copy writes its own address over the old one.
    ASSERT_TRUE(WriteInstanceAddress(lock, "http://127.0.0.1:5000/?token=new"));
    EXPECT_EQ(ReadInstanceAddress(lock), "http://127.0.0.1:5000/?token=new");
}

TEST_F(InstanceAddressTest, AFileOthersCanReadOrALinkIsNotTrusted) {
    const fs::path file = InstanceAddressFile(lock);
    std::ofstream(file) << "http://127.0.0.1:1/?token=x\n";
    ::chmod(file.c_str(), 0644);
    // With mode 0644 the group and others can read the file, so its contents are not returned.
    EXPECT_EQ(ReadInstanceAddress(lock), "");

    fs::remove(file);
    const fs::path elsewhere = folder / "elsewhere";
    std::ofstream(elsewhere) << "kept\n";
    ::chmod(elsewhere.c_str(), 0600);
    // The target is 0600, so the refusal on the next line can only come from the file being a
    // link.
    fs::create_symlink(elsewhere, file);
    EXPECT_EQ(ReadInstanceAddress(lock), "");
    // Writing replaces the link and leaves what it pointed at alone.
    ASSERT_TRUE(WriteInstanceAddress(lock, "http://127.0.0.1:2/?token=y"));
    EXPECT_FALSE(fs::is_symlink(file));
    std::ifstream in(elsewhere);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "kept");
    // An empty lock path maps to an empty address path, and writing to it fails.
    EXPECT_EQ(InstanceAddressFile(fs::path()), fs::path());
    EXPECT_FALSE(WriteInstanceAddress(fs::path(), "x"));
}

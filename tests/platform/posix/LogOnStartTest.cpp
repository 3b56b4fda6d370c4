#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/LogOnStart.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace zvr::platform {
namespace {

namespace fs = std::filesystem;

// The XDG autostart entry: written whole, naming the program (quoted as the Exec key wants it) and the
// hidden start, found again, and removed; removing what is not there is no failure.
TEST(LogOnStart, AutostartEntryIsWrittenFoundAndRemoved) {
    struct Case {
        std::string program;
        std::string exec; // the Exec line as a session reads it from the file
    } cases[] = {
        {"/usr/bin/zvrmcm2r", R"(Exec="/usr/bin/zvrmcm2r" --hidden)"},
        {"/home/bob/my games/zvr/zvrmcm2r", R"(Exec="/home/bob/my games/zvr/zvrmcm2r" --hidden)"},
        {R"(/opt/a"b$c`d\e%f/zvrmcm2r)", R"(Exec="/opt/a\"b\$c\`d\\\\e%%f/zvrmcm2r" --hidden)"},
    };
    for (const Case& c : cases) {
        test::TempDir temp;
        const fs::path folder = temp.Path() / "config" / "autostart"; // not there yet
        LogOnStart entry(c.program, "zvrmcm2r", folder);
        EXPECT_FALSE(entry.Enabled()) << c.program;

        entry.Enable();
        ASSERT_TRUE(entry.Enabled()) << c.program;
        const std::string text = test::ReadText(folder / "zvrmcm2r.desktop");
        EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
        EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n" + c.exec + "\n"), std::string::npos) << text;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "no part left";

        entry.Enable(); // again: still one entry, the same
        EXPECT_EQ(test::ReadText(folder / "zvrmcm2r.desktop"), text);

        entry.Disable();
        EXPECT_FALSE(entry.Enabled());
        EXPECT_FALSE(fs::exists(folder / "zvrmcm2r.desktop"));
        EXPECT_NO_THROW(entry.Disable());
    }
}

TEST(LogOnStart, FolderThatCannotHoldTheEntryIsAFailure) {
    test::TempDir temp;
    test::WriteText(temp.Path() / "autostart", "a file where the folder should be");
    LogOnStart entry("/usr/bin/zvrmcm2r", "zvrmcm2r", temp.Path() / "autostart");
    EXPECT_THROW(entry.Enable(), std::runtime_error);
    EXPECT_FALSE(entry.Enabled());
}

} // namespace
} // namespace zvr::platform

// A member whose user name or program folder has letters beyond ASCII: the user's temporary folder at
// C:\users\José\Temp (on Linux a temporary folder and the Wine prefix under "José"), the program in a
// folder named Zoë. A race is posted through a request body made in that temporary folder, and its record
// page is kept in the program's folder and shown.
#include "RecorderFixture.h"

#include "platform/Charset.h"
#include "platform/TempFiles.h"
#include "ui/web/LocalFiles.h"
#include "ui/web/Snapshot.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;

// The user's temporary folder moved under an accented name for the object's life; made before the test
// world (a base class ahead of RecorderTest), so that on Linux the world's prefix lands below it too.
class AccentedTempFolder {
  protected:
    AccentedTempFolder() {
#ifdef _WIN32
        MakeFixedTestFolder(Folder());
        fs::create_directories(Folder() / "Temp");
        // The C runtime passes the change on to the system's environment, where GetTempPathW reads it.
        for (const wchar_t* name : {L"TMP", L"TEMP"}) {
            const wchar_t* old = _wgetenv(name);
            saved_.emplace_back(name, old != nullptr ? std::optional<std::wstring>(old) : std::nullopt);
            _wputenv_s(name, (Folder() / "Temp").c_str());
        }
#else
        fs::create_directories(Folder() / "Temp");
        const char* old = std::getenv("TMPDIR");
        saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        setenv("TMPDIR", (Folder() / "Temp").c_str(), 1);
#endif
    }
    ~AccentedTempFolder() {
#ifdef _WIN32
        for (const auto& [name, value] : saved_) {
            _wputenv_s(name, value ? value->c_str() : L"");
        }
        RemoveFixedTestFolder(Folder());
#else
        if (saved_) {
            setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
#endif
    }

    // The host folder that stands for the user's: C:\users\José on Windows, a folder of the test's own on
    // Linux.
    fs::path Folder() const {
#ifdef _WIN32
        return fs::path(u8"C:/users/Jos\u00e9");
#else
        return outer_.Path() / fs::path(u8"Jos\u00e9");
#endif
    }

  private:
#ifdef _WIN32
    std::vector<std::pair<const wchar_t*, std::optional<std::wstring>>> saved_;
#else
    TempDir outer_;
    std::optional<std::string> saved_;
#endif
};

class AccentedFoldersTest : public AccentedTempFolder, public RecorderTest {
  protected:
    AccentedFoldersTest() {
        appDir = world.Path() / fs::path(u8"Zo\u00eb");
        fs::create_directories(appDir);
    }

    fs::path TempFolder() const { return Folder() / "Temp"; }
};

TEST_F(AccentedFoldersTest, ARaceIsPostedAndItsRecordPageShown) {
#ifndef _WIN32
    // The game's prefix lies below the accented folder too.
    ASSERT_NE(fs::relative(prefix, Folder()).native().rfind("..", 0), 0u) << prefix;
#endif
    // The program names its folders in ANSI: "Zoë" is "Zo\xEB" to it.
    EXPECT_NE(platform::GetTempPath().find("Jos\xE9"), std::string::npos) << platform::GetTempPath();

    server.SetReply("<html><body>65.43 on TRACK</body></html>");
    StartRecording();
    ASSERT_NE(form->AppDir.find("Zo\xEB"), std::string::npos) << form->AppDir;
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.43f}});
    RunPass();

    ASSERT_EQ(Posts().size(), 1u);
    EXPECT_TRUE(StatusShown("Race results posted"));
    EXPECT_EQ(RecordPage(), "<html><body>65.43 on TRACK</body></html>");
    // The request's body went through a file in the accented temporary folder, removed after the post (on
    // Linux the test's world lies there too).
    for (const auto& entry : fs::directory_iterator(TempFolder())) {
        EXPECT_NE(entry.path().filename().string().rfind("ZVR", 0), 0u) << entry.path();
    }

    // Shown: the Recorder panel's browser is at the page, which the window's file server finds and serves.
    EXPECT_EQ(form->wbMain->LocationURL(), form->AppDir + "\\zvrrecords.htm");
    desktop.LocalRoot = appDir.string();
    desktop.LocalBase = "http://127.0.0.1:4711/local/";
    EXPECT_EQ(BrowserSource(desktop, form->wbMain->LocationURL()),
              "http://127.0.0.1:4711/local/zvrrecords.htm");
    const LocalFiles::Lookup served = LocalFiles(appDir).Resolve("/zvrrecords.htm");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(ReadText(served.file), "<html><body>65.43 on TRACK</body></html>");

    // The status log and the times journal are kept beside the program as well.
    EXPECT_NE(ReadText(appDir / "ZVRMCM2R.LOG").find("Race results posted"), std::string::npos);
    EXPECT_NE(ReadText(appDir / "ZVRTIMES.TXT").find("TRACK"), std::string::npos);
}

} // namespace
} // namespace zvr::test

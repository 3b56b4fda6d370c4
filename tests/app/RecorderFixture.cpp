/*
 * Builds the fake game world each recorder test runs in, along with the helpers the tests share.
 * The constructor lays out the game folder with two profiles, a track file, the game's executable,
 * the recorder's own file and a sparse BIKE.RES. WriteSettings writes the INI file that Start
 * reads when it creates the main form against the fixture's clock, shell, desktop and league
 * server. Tests then drive the form through RunPass and AnswerBoxes, which post work onto the
 * shared event loop, and read results back through Posts, DecodeReport and StatusShown. The
 * destructor drops the form before closing the server.
 */
#include "RecorderFixture.h"

#include "net/Base64.h"

#include <zlib.h>

#include <cstdio>

namespace zvr::test {

namespace fs = std::filesystem;

RecorderTest::RecorderTest()
    : root(world.Path()), prefix(world.Prefix()), game(world.Game()), appDir(world.AppDir()) {
    world.MakeTrackFolders();
    fs::create_directories(game / "UI" / "PROFILE" / "Speedy");
    fs::create_directories(game / "UI" / "PROFILE" / "Bob");
    WriteText(game / "mcm2.exe", "MZ the game");
    WriteText(TypeFolder("NATIONAL") / "TRACK.ENV", "track terrain bytes");
    selfFile = root / "zvrmcm2r";
    WriteText(selfFile, "the recorder's own executable");
    // Speedy gets a default profile; Bob gets his own bike text, so the two profiles differ.
    WriteProfile("Speedy", ProfileSpec{});
    ProfileSpec bob;
    bob.Bmcf = "bob's bike";
    WriteProfile("Bob", bob);

    // Sparse: only the end marker is written, 100 bytes into the checksummed range.
    world.WriteSparse("RES/BIKE.RES", BikeResSize,
                      {{BikeResMarker, {0xC6, 0x7E, 0x54, 0x63, 0xA1, 0x87, 0x91, 0xF2}}});
}

RecorderTest::~RecorderTest() {
    form.reset();
    server.Close();
}

void RecorderTest::WriteSettings(const std::string& profile, const std::string& password,
                                 const std::vector<std::pair<std::string, std::string>>& more) {
    // The password is stored base64-encoded, and an empty password leaves the value empty. Lines
    // end in CRLF under an [OPTIONS] section.
    std::string text = "[OPTIONS]\r\nProfile=" + profile +
                       "\r\nPassword=" + (password.empty() ? std::string() : EncodeBase64(password)) + "\r\n";
    // Extra keys follow Password in the order given.
    for (const auto& [key, value] : more) {
        text += key + "=" + value + "\r\n";
    }
    WriteText(appDir / "ZVRMCM2R.INI", text);
}

TfrmMain& RecorderTest::Start() {
    // The form's folders are given as ProgramPath views of the test folders; the site is the
    // fixture's league server, and reports have a fallback folder in DataOutbox.
    form = std::make_unique<TfrmMain>(TMainFormOptions{
        .AppDir = ProgramPath(appDir),
        .WinePrefix = prefix,
        .SiteBase = server.Base(),
        .FingerprintFile = ProgramPath(selfFile),
        .Clock = clock,
        .Shell = shell,
        .Desktop = desktop,
        .Locale = platform::LocaleInfo(),
        .ReportFallbackFolder = DataOutbox().string(),
    });
    // The multi-player flag stays as the test sets it.
    form->tmOnline->SetEnabled(false);
    return *form;
}

TfrmMain& RecorderTest::StartRecording(const std::vector<std::pair<std::string, std::string>>& more) {
    // An INI a test wrote first is kept, so its own settings win over the defaults.
    if (!fs::exists(appDir / "ZVRMCM2R.INI")) {
        WriteSettings("Speedy", Password, more);
    }
    Start();
    form->btnStartRec->UserClick();
    EXPECT_TRUE(Recording());
    return *form;
}

// Runs the recorder timer's handler from the event loop, as a real tick would, and pumps messages
// until it has run. Boxes it opens can then be answered by work posted beforehand.
void RecorderTest::RunPass() {
    bool ran = false;
    loop.Post([this, &ran] {
        ran = true;
        form->tmRecorderTimer(form->tmRecorder);
    });
    while (!ran) {
        loop.ProcessMessages();
    }
}

// Recording means all three: the recorder timer on, Stop enabled and Start disabled.
bool RecorderTest::Recording() const {
    return form->tmRecorder->Enabled() && form->btnStopRec->Enabled && !form->btnStartRec->Enabled;
}

void RecorderTest::WriteProfile(const std::string& name, const ProfileSpec& profile) {
    world.WriteProfile(name, profile);
}

// The file's age is set to clock.now minus age, on the fake clock the form reads. The track-type
// folder is made first if missing.
void RecorderTest::WriteHighScore(const std::string& fileName, const std::vector<TRecEntry>& rows, double age,
                                  const std::string& type) {
    const std::vector<std::uint8_t> bytes = HighScoreBytes(rows);
    fs::create_directories(TypeFolder(type));
    const fs::path file = TypeFolder(type) / fileName;
    WriteText(file, std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(world.Files().SetFileAge(ProgramPath(file), clock.now - age));
}

fs::path RecorderTest::TypeFolder(const std::string& type) const {
    return game / "TERAFORM" / type;
}

std::vector<std::string> RecorderTest::HighScoreFilesLeft() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(game / "TERAFORM")) {
        if (entry.path().extension().string().starts_with(".hs")) {
            left.push_back(entry.path().filename().string());
        }
    }
    return left;
}

// Splits the body on '&' and base64-decodes each value after the first '='. An empty body or a
// trailing '&' yields a field with an empty name. A field without '=' takes the whole text as its
// name, and because npos + 1 wraps to 0 its value is the whole field decoded.
std::vector<std::pair<std::string, std::string>> RecorderTest::DecodeReport(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string field = body.substr(start, end - start);
        const std::size_t equals = field.find('=');
        fields.emplace_back(field.substr(0, equals), DecodeBase64(field.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

// Only POST requests, in the order the server received them.
std::vector<LeagueServer::Request> RecorderTest::Posts() const {
    std::vector<LeagueServer::Request> posts;
    for (const auto& request : server.Requests()) {
        if (request.Method == "POST") {
            posts.push_back(request);
        }
    }
    return posts;
}

// Matches a status line that ends with the text, whatever comes before it.
bool RecorderTest::StatusShown(const std::string& text) const {
    for (const std::string& line : form->StatusHistory) {
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) {
            return true;
        }
    }
    return false;
}

// Each posted Answer checks for a modal box. If there is one, it records the box's text, answers
// it and counts it down. While answers remain, it posts a copy of itself with the updated count,
// so a box that is not open yet is caught on a later turn of the loop.
void RecorderTest::AnswerBoxes(int count, int button) {
    // Runs inside the box's own loop: answers the box on top, then waits for the next one.
    struct Answer {
        RecorderTest* test;
        int button;
        int left;
        void operator()() {
            if (const TMessageBoxState* box = test->desktop.ModalBox()) {
                test->boxTexts.push_back(box->Text);
                test->desktop.Answer(box->Id, button);
                --left;
            }
            if (left > 0) {
                test->loop.Post(*this);
            }
        }
    };
    loop.Post(Answer{this, button, count});
}

// zlib's CRC-32 of the bytes, starting from 0, printed as 8 uppercase hex digits with leading
// zeros. The 9-byte buffer holds those digits and the terminating NUL, and an empty input gives
// "00000000".
std::string RecorderTest::Crc32Hex(const std::string& bytes) {
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    char text[9];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(crc));
    return text;
}

} // namespace zvr::test

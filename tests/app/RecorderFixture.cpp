#include "RecorderFixture.h"

#include "net/Base64.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"

#include <httplib.h>
#include <zlib.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace zvr::rectest {

namespace fs = std::filesystem;

LeagueServer::LeagueServer() : server_(std::make_unique<httplib::Server>()) {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        std::function<void()> hook;
        std::string reply;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({request.method, request.path, request.body});
            hook = beforeReply_;
            reply = reply_;
        }
        if (hook) {
            hook();
        }
        response.set_content(reply, "text/html");
    };
    server_->Post(".*", handler);
    server_->Get(".*", handler);
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Bound and listening already: connections wait in the backlog until the thread accepts them.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

LeagueServer::~LeagueServer() {
    Close();
}

void LeagueServer::Close() {
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string LeagueServer::Base() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::vector<LeagueServer::Request> LeagueServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LeagueServer::SetReply(std::string body) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(body);
}

void LeagueServer::SetBeforeReply(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    beforeReply_ = std::move(hook);
}

namespace {

void PutInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<char>(u >> (8 * i));
    }
}

void PutText(std::string& bytes, std::size_t offset, const std::string& text) {
    bytes.replace(offset, text.size(), text);
}

} // namespace

RecorderTest::RecorderTest()
    : clock(platform::EncodeDateTime(platform::DateParts{2024, 3, 15, 14, 30, 5, 0})) {
    std::random_device random;
    root = fs::temp_directory_path() / ("zvr-rec-" + std::to_string(random()) + std::to_string(random()));
    prefix = root / "prefix";
    game = prefix / "drive_c" / "Games" / "MCM2";
    appDir = root / "app";
    fs::create_directories(game / "UI" / "PROFILE" / "Speedy");
    fs::create_directories(game / "UI" / "PROFILE" / "Bob");
    fs::create_directories(TypeFolder("NATIONAL"));
    fs::create_directories(TypeFolder("SX"));
    fs::create_directories(game / "RES");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::create_directories(appDir);
    WriteText(prefix / "system.reg",
              "WINE REGISTRY Version 2\n\n"
              "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000\n"
              "\"HardDriveRootPath\"=\"C:\\\\Games\\\\MCM2\"\n\n");
    WriteText(game / "mcm2.exe", "MZ the game");
    WriteText(TypeFolder("NATIONAL") / "TRACK.ENV", "track terrain bytes");
    selfFile = root / "zvrmcm2r";
    WriteText(selfFile, "the recorder's own executable");
    WriteProfile("Speedy", ProfileSpec{});
    ProfileSpec bob;
    bob.Bmcf = "bob's bike";
    WriteProfile("Bob", bob);

    // Sparse: only the end marker is written, 100 bytes into the checksummed range.
    const fs::path bikeRes = game / "RES" / "BIKE.RES";
    { std::ofstream create(bikeRes, std::ios::binary); }
    fs::resize_file(bikeRes, BikeResSize);
    std::fstream out(bikeRes, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(BikeResMarker));
    out.write("\xC6\x7E\x54\x63\xA1\x87\x91\xF2", 8);
}

RecorderTest::~RecorderTest() {
    form.reset();
    server.Close();
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void RecorderTest::WriteSettings(const std::string& profile, const std::string& password,
                                 const std::vector<std::pair<std::string, std::string>>& more) {
    std::string text = "[OPTIONS]\r\nProfile=" + profile +
                       "\r\nPassword=" + (password.empty() ? std::string() : EncodeBase64(password)) + "\r\n";
    for (const auto& [key, value] : more) {
        text += key + "=" + value + "\r\n";
    }
    WriteText(appDir / "ZVRMCM2R.INI", text);
}

TfrmMain& RecorderTest::Start() {
    form = std::make_unique<TfrmMain>(MainFormOptions{
        .AppDir = appDir.string(),
        .WinePrefix = prefix,
        .SiteBase = server.Base(),
        .FingerprintFile = selfFile.string(),
        .Clock = clock,
        .Shell = shell,
        .Desktop = desktop,
        .Locale = platform::LocaleInfo(),
    });
    // The multi-player flag stays as the test sets it.
    form->tmOnline->SetEnabled(false);
    return *form;
}

TfrmMain& RecorderTest::StartRecording(const std::vector<std::pair<std::string, std::string>>& more) {
    if (!fs::exists(appDir / "ZVRMCM2R.INI")) {
        WriteSettings("Speedy", Password, more);
    }
    Start();
    form->btnStartRec->UserClick();
    EXPECT_TRUE(Recording());
    return *form;
}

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

bool RecorderTest::Recording() const {
    return form->tmRecorder->Enabled() && form->btnStopRec->Enabled && !form->btnStartRec->Enabled;
}

void RecorderTest::WriteProfile(const std::string& name, const ProfileSpec& profile) {
    std::string bytes(4756, '\0');
    PutText(bytes, 92 + 128 * 2, profile.NationalText);
    PutText(bytes, 92, "stunt text");
    PutInt32(bytes, 888, profile.Selector);
    for (std::size_t k = 0; k < profile.SetValues.size(); ++k) {
        PutInt32(bytes, 4228 + 44 + 4 * k, profile.SetValues[k]);
    }
    for (std::size_t k = 0; k < profile.CT.size(); ++k) {
        PutInt32(bytes, 976 + 4 * k, profile.CT[k]);
    }
    PutInt32(bytes, 2328, profile.BikeSingle);
    for (std::size_t k = 0; k < profile.SS.size(); ++k) {
        PutInt32(bytes, 2340 + 4 * k, std::bit_cast<std::int32_t>(profile.SS[k]));
    }
    PutInt32(bytes, 2420, profile.BikeMulti);
    PutText(bytes, 2512, profile.Bmcf);
    PutText(bytes, 2712, profile.BmcfMulti.value_or(profile.Bmcf));
    fs::create_directories(game / "UI" / "PROFILE" / name);
    WriteText(game / "UI" / "PROFILE" / name / (name + ".prf"), bytes);
}

void RecorderTest::WriteHighScore(const std::string& fileName, const std::vector<TRecEntry>& rows, double age,
                                  const std::string& type) {
    std::string bytes(208, '\0');
    PutText(bytes, 0, "HSHEADER");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        PutText(bytes, 8 + 20 * r, rows[r].Name.substr(0, 16));
        PutInt32(bytes, 8 + 20 * r + 16, std::bit_cast<std::int32_t>(rows[r].Time));
    }
    fs::create_directories(TypeFolder(type));
    const fs::path file = TypeFolder(type) / fileName;
    WriteText(file, bytes);
    platform::FileSystem files{platform::PathMap(prefix)};
    ASSERT_TRUE(files.SetFileAge(file.string(), clock.now - age));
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

std::vector<LeagueServer::Request> RecorderTest::Posts() const {
    std::vector<LeagueServer::Request> posts;
    for (const auto& request : server.Requests()) {
        if (request.Method == "POST") {
            posts.push_back(request);
        }
    }
    return posts;
}

bool RecorderTest::StatusShown(const std::string& text) const {
    for (const std::string& line : form->StatusHistory) {
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) {
            return true;
        }
    }
    return false;
}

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

std::string RecorderTest::ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void RecorderTest::WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string RecorderTest::Crc32Hex(const std::string& bytes) {
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    char text[9];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(crc));
    return text;
}

} // namespace zvr::rectest

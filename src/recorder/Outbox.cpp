/*
 * Keeps race reports as numbered files across one or more folders, each with a key=value state
 * file and an optional reply page beside it. Add numbers a report one past the highest found in
 * any folder, then tries the folders in order, writing the state before the body and making the
 * folder and files owner-only. Lookups go through FolderOf, which returns the first folder holding
 * the file, or else the first folder, and PathOf builds the sibling paths from the twelve-digit
 * number. Report reads the state fields back, falls back to an older refused page, and decodes
 * track, time and tour code from the body.
 */
#include "recorder/Outbox.h"

#include "net/Base64.h"
#include "platform/FileError.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

namespace zvr {

namespace {

constexpr const char* kReportExtension = ".rpt";
constexpr const char* kStateSuffix = ".state";
constexpr const char* kReplySuffix = ".reply.htm";
// The refusing page an older copy kept.
constexpr const char* kRefusedSuffix = ".refused.htm";
// Names are twelve digits plus ".rpt", sixteen characters, such as "000000000042.rpt".
constexpr std::size_t kNumberLength = 12;

bool IsReportName(const std::string& name) {
    // The exact length and all-digit prefix make plain string order equal numeric order, which
    // both Names and Add rely on.
    return name.size() == kNumberLength + 4 && name.ends_with(kReportExtension) &&
           std::all_of(name.begin(), name.begin() + kNumberLength,
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The same words are written and parsed. A word not in this table reads back as the default,
// Uncertain.
const std::pair<TReportState, const char*> kStateWords[] = {
    {TReportState::NotSent, "NotSent"},
    {TReportState::Sending, "Sending"},
    {TReportState::Uncertain, "Uncertain"},
    {TReportState::Refused, "Refused"},
};

std::string NumberText(double value) {
    char buffer[64];
    // to_chars without a precision writes the shortest form that reads back exactly, so Raced
    // survives a round trip; on failure it writes "0".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

template <typename T> T NumberOf(const std::string& text) {
    T value{};
    // The from_chars result is ignored: empty or unparsable text gives the value-initialised 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::map<std::string, std::string> StateFields(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        // Lines are split on '\n' and a line without '=' is skipped. A later duplicate key wins,
        // and a value keeps everything after its first '='.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
        start = end + 1;
    }
    return fields;
}

} // namespace

std::string ReportField(const std::string& body, const std::string& key) {
    std::size_t start = 0;
    // The <= lets an empty last segment be checked too. The loop ends once start passes the end of
    // the body.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        // The '=' counts only inside the current pair and with the key matching exactly. For
        // "TN=xyz&TM1=abc" and key "TM1", the second pair is found and "abc" is decoded.
        const std::size_t equals = body.find('=', start);
        if (equals != std::string::npos && equals < end && body.compare(start, equals - start, key) == 0 &&
            equals - start == key.size()) {
            return DecodeBase64(body.substr(equals + 1, end - equals - 1));
        }
        start = end + 1;
    }
    return {};
}

TOutbox::TOutbox(const platform::FileSystem& files, std::function<std::vector<std::string>()> folders)
    : files_(files), folders_(std::move(folders)) {}

std::vector<std::string> TOutbox::Folders() const {
    std::vector<std::string> folders;
    for (const std::string& folder : folders_()) {
        // Drops empty folders and later duplicates, keeping the first position of each folder.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

std::string TOutbox::FolderOf(const std::string& name) const {
    for (const std::string& folder : Folders()) {
        // The first folder that holds the file wins.
        if (files_.FileExists(folder + "\\" + name)) {
            return folder;
        }
    }
    const std::vector<std::string> folders = Folders();
    // For a name present nowhere, sibling paths point at the first folder.
    return folders.empty() ? std::string() : folders.front();
}

std::string TOutbox::PathOf(const std::string& name, const char* suffix) const {
    // "000000000007.rpt" with ".state" gives folder\000000000007.state.
    return FolderOf(name) + "\\" + name.substr(0, kNumberLength) + suffix;
}

void TOutbox::MakePrivate(const std::string& path) const {
    std::error_code ignored;
    // A failure to set the bits is ignored, leaving the file as written.
    std::filesystem::permissions(files_.HostPath(path),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ignored);
}

// A folder without write bits is refused for everyone, the way the file system refuses new files in one
// (a program running as root could write there anyway).
void TOutbox::MakePrivateFolder(const std::string& folder) const {
    namespace fs = std::filesystem;
    const fs::path host = files_.HostPath(folder);
    std::error_code error;
    // Only a missing folder is created. Its parent is made first, and then must carry the owner
    // write bit, or EFileError is thrown.
    if (!fs::is_directory(host, error)) {
        fs::create_directories(host.parent_path(), error);
        const fs::perms parent = fs::status(host.parent_path(), error).permissions();
        if ((parent & fs::perms::owner_write) == fs::perms::none || !fs::create_directory(host, error)) {
            throw platform::EFileError("Cannot create folder \"" + folder + "\"");
        }
    }
    // Sets 0700 on the folder, clearing group and other bits; an error here is ignored.
    fs::permissions(host, fs::perms::owner_all, error);
}

void TOutbox::WriteState(const std::string& folder, const std::string& name, TReportState state, double raced,
                         int status, const std::string& source) const {
    std::string word = "Uncertain";
    for (const auto& [value, text] : kStateWords) {
        if (value == state) {
            word = text;
        }
    }
    const std::string path = folder + "\\" + name.substr(0, kNumberLength) + kStateSuffix;
    // Writes four lines: State, Raced, Status and Source.
    files_.WriteFileAtomic(path, "State=" + word + "\nRaced=" + NumberText(raced) +
                                     "\nStatus=" + std::to_string(status) + "\nSource=" + source + "\n");
    MakePrivate(path);
}

// The state goes first: a report found without one counts as uncertain, so a kill between the two writes
// could only hold back a race, never send one twice.
std::string TOutbox::Add(const std::string& body, double raced, TReportState state,
                         const std::string& source) const {
    unsigned long long next = 1;
    // The next number is one past the highest across all folders: after 5 and 9 comes 10, and with
    // none at all it is 1.
    const std::vector<std::string> names = Names();
    if (!names.empty()) {
        next = std::stoull(names.back().substr(0, kNumberLength)) + 1;
    }
    char name[32];
    // Zero-padded to twelve digits: 10 becomes "000000000010.rpt".
    std::snprintf(name, sizeof name, "%012llu%s", next, kReportExtension);
    std::string failure = "No folder to keep the race report in";
    for (const std::string& folder : Folders()) {
        try {
            MakePrivateFolder(folder);
            WriteState(folder, name, state, raced, 0, source);
            const std::string path = folder + "\\" + name;
            files_.WriteFileAtomic(path, body);
            MakePrivate(path);
            return name;
        } catch (const std::exception& error) {
            failure = error.what();
            // Removes the state file this folder was given, so a folder that failed keeps no state
            // without a body.
            files_.DeleteFile(folder + "\\" + std::string(name).substr(0, kNumberLength) + kStateSuffix);
        }
    }
    // Reports the error from the last folder tried.
    throw platform::EFileError(failure);
}

std::vector<std::string> TOutbox::Names() const {
    std::vector<std::string> names;
    for (const std::string& folder : Folders()) {
        // A folder that does not exist is skipped rather than listed.
        if (!files_.DirectoryExists(folder)) {
            continue;
        }
        for (const std::string& name : files_.ListFiles(folder + "\\*.rpt")) {
            // The same name found in two folders is counted once.
            if (IsReportName(name) && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
    }
    // Because the names are fixed-width, this gives number order, oldest first.
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t TOutbox::Count() const {
    // Relists every folder on each call.
    return Names().size();
}

std::string TOutbox::Body(const std::string& name) const {
    return files_.ReadFile(FolderOf(name) + "\\" + name);
}

TWaitingReport TOutbox::Report(const std::string& name) const {
    TWaitingReport report;
    report.Name = name;
    const std::string statePath = PathOf(name, kStateSuffix);
    if (files_.FileExists(statePath)) {
        std::map<std::string, std::string> fields = StateFields(files_.ReadFile(statePath));
        for (const auto& [value, text] : kStateWords) {
            // operator[] yields an empty value for a missing key, so a missing State leaves the
            // default Uncertain.
            if (fields["State"] == text) {
                report.State = value;
            }
        }
        report.Raced = NumberOf<double>(fields["Raced"]);
        report.Status = NumberOf<int>(fields["Status"]);
        report.Source = fields["Source"];
    } else if (files_.FileExists(PathOf(name, kRefusedSuffix))) {
        report.State = TReportState::Refused;
    }
    const std::string body = Body(name);
    report.Track = ReportField(body, "TN");
    report.Time = ReportField(body, "TM1");
    report.TourCode = ReportField(body, "TC");
    // True when either a reply page or an older refused page exists.
    report.HasReply = !ReplyPath(name).empty();
    return report;
}

void TOutbox::SetState(const std::string& name, TReportState state, int status,
                       const std::string& reply) const {
    const std::string folder = FolderOf(name);
    // Reads the current Raced and Source so the rewritten state keeps them; only the state and
    // status change.
    const TWaitingReport before = Report(name);
    // An empty reply leaves any earlier reply page in place.
    if (!reply.empty()) {
        const std::string path = PathOf(name, kReplySuffix);
        files_.WriteFileAtomic(path, reply);
        MakePrivate(path);
    }
    WriteState(folder, name, state, before.Raced, status, before.Source);
}

void TOutbox::Remove(const std::string& name) const {
    const std::string folder = FolderOf(name);
    files_.DeleteFile(folder + "\\" + name);
    // The body goes first, then each sibling file that exists.
    for (const char* suffix : {kStateSuffix, kReplySuffix, kRefusedSuffix}) {
        const std::string path = folder + "\\" + name.substr(0, kNumberLength) + suffix;
        if (files_.FileExists(path)) {
            files_.DeleteFile(path);
        }
    }
}

bool TOutbox::WriteSideFile(const std::string& fileName, const std::string& text) const {
    // Same folder order and privacy as Add.
    for (const std::string& folder : Folders()) {
        try {
            MakePrivateFolder(folder);
            files_.WriteFileAtomic(folder + "\\" + fileName, text);
            MakePrivate(folder + "\\" + fileName);
            return true;
        } catch (const std::exception&) {
            // The next folder, as for a report.
        }
    }
    return false;
}

std::string TOutbox::SideFile(const std::string& fileName) const {
    for (const std::string& folder : Folders()) {
        if (files_.FileExists(folder + "\\" + fileName)) {
            return folder + "\\" + fileName;
        }
    }
    return {};
}

std::string TOutbox::ReplyPath(const std::string& name) const {
    // The current reply page is preferred over an older refused page.
    for (const char* suffix : {kReplySuffix, kRefusedSuffix}) {
        const std::string path = PathOf(name, suffix);
        if (files_.FileExists(path)) {
            return path;
        }
    }
    return {};
}

} // namespace zvr

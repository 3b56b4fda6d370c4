/*
 * Sets one machine string value by editing a Wine system.reg as text lines. SetMachineString reads
 * or creates the file and moves Software keys below Wow6432Node when the file is 64-bit. It then
 * finds the key's section by comparing escaped key text without regard to case. There it rewrites
 * the value line, inserts a new one after the section's comment lines, or appends a new stamped
 * section. The result goes to a staging file that is renamed over system.reg.
 */
#include "sample-game/WineRegistryFile.h"

#include "platform/Text.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace zvr {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSignature = "WINE REGISTRY Version 2";

void RequirePrintable(const std::string& text, const char* what) {
    for (const char c : text) {
        // Either test catches bytes from 0x80 up, whether char is signed or not.
        if (c < 0x20 || c > 0x7E) {
            throw std::runtime_error(std::string("The registry ") + what +
                                     " must be printable ASCII: " + text);
        }
    }
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A trailing carriage return is dropped so that a file with CRLF endings still matches the
        // signature and headers. Lines are written back with plain \n.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The key a section line names ("[Software\\Wine] 1700000000" gives Software\\Wine, still escaped).
std::string SectionKey(const std::string& line) {
    if (line.empty() || line[0] != '[') {
        return {};
    }
    const std::size_t close = line.find(']');
    return close == std::string::npos ? std::string() : line.substr(1, close - 1);
}

std::string StampLines() {
    const auto now = std::chrono::system_clock::now();
    const auto unixSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // Wine stamps a key with its change time as a Windows FILETIME: 100 ns units since 1601.
    const auto fileTime =
        static_cast<unsigned long long>(
            std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count()) *
            10ULL +
        116444736000000000ULL;
    char time[32];
    std::snprintf(time, sizeof time, "%llx", fileTime);
    // This text follows the key on its header line and adds a #time line under it, as one string
    // with an embedded newline.
    return " " + std::to_string(unixSeconds) + "\n#time=" + time;
}

} // namespace

void SetMachineString(const fs::path& prefix, const std::string& key, const std::string& name,
                      const std::string& value) {
    RequirePrintable(key, "key");
    RequirePrintable(name, "value name");
    RequirePrintable(value, "value");

    const fs::path file = prefix / "system.reg";
    std::vector<std::string> lines;
    if (fs::exists(file)) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        lines = SplitLines(text.str());
        // A file that exists but does not begin with the signature is refused before anything is
        // written.
        if (lines.empty() || lines[0] != kSignature) {
            throw std::runtime_error("Not a Wine registry file: " + file.string());
        }
    } else {
        lines = {kSignature, ";; All keys relative to \\\\Machine", "", "#arch=win64"};
    }

    bool win64 = false;
    for (const auto& line : lines) {
        win64 = win64 || line == "#arch=win64";
    }
    std::string fullKey = key;
    const std::string software = "SOFTWARE\\";
    // The prefix match ignores case, so software\Foo also becomes Software\Wow6432Node\Foo.
    if (win64 && platform::UpperCaseAscii(key.substr(0, software.size())) == software) {
        fullKey = "Software\\Wow6432Node\\" + key.substr(software.size());
    }
    const std::string escapedKey = Escaped(fullKey);
    const std::string valueLine = "\"" + Escaped(name) + "\"=\"" + Escaped(value) + "\"";
    const std::string namePrefix = platform::UpperCaseAscii("\"" + Escaped(name) + "\"=");

    std::size_t section = lines.size();
    // The scan does not stop at a match, so if several sections name the key, the last one is
    // used.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (platform::UpperCaseAscii(SectionKey(lines[i])) == platform::UpperCaseAscii(escapedKey) &&
            !SectionKey(lines[i]).empty()) {
            section = i;
        }
    }
    if (section == lines.size()) {
        if (!lines.empty() && !lines.back().empty()) {
            lines.emplace_back();
        }
        lines.push_back("[" + escapedKey + "]" + StampLines());
        lines.push_back(valueLine);
    } else {
        std::size_t end = section + 1;
        while (end < lines.size() && SectionKey(lines[end]).empty()) {
            ++end;
        }
        bool replaced = false;
        for (std::size_t i = section + 1; i < end && !replaced; ++i) {
            // Matches the quoted name followed by =, ignoring case; only the first such line in
            // the section is replaced.
            if (platform::UpperCaseAscii(lines[i].substr(0, namePrefix.size())) == namePrefix) {
                lines[i] = valueLine;
                replaced = true;
            }
        }
        if (!replaced) {
            std::size_t at = section + 1;
            // Skips the #time line and any other leading comment lines so the value comes after
            // them.
            while (at < end && lines[at].rfind("#", 0) == 0) {
                ++at;
            }
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), valueLine);
        }
    }

    fs::create_directories(prefix);
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    // Writing a staging file and renaming it over system.reg means a failed write leaves the old
    // file in place.
    const fs::path staging = prefix / "system.reg.zvr-new";
    {
        std::ofstream out(staging, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            throw std::runtime_error("Cannot write " + staging.string());
        }
    }
    fs::rename(staging, file);
}

} // namespace zvr

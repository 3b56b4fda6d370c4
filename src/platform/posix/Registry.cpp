#include "platform/Registry.h"

#include "platform/Charset.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zvr::platform {

namespace {

constexpr char kWow64Node[] = "Wow6432Node";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes the file's escapes from pos up to the closing quote (or end, or
// the given stop character); the file's text is UTF-8. Returns the ANSI text
// and leaves pos after the closing character.
std::string Unescape(const std::string& line, std::size_t& pos, char stop) {
    std::string utf8;
    while (pos < line.size() && line[pos] != stop) {
        char c = line[pos++];
        if (c != '\\' || pos >= line.size()) {
            utf8 += c;
            continue;
        }
        char e = line[pos++];
        switch (e) {
        case 'n':
            utf8 += '\n';
            break;
        case 'r':
            utf8 += '\r';
            break;
        case 't':
            utf8 += '\t';
            break;
        case 'a':
            utf8 += '\a';
            break;
        case 'b':
            utf8 += '\b';
            break;
        case 'e':
            utf8 += '\x1B';
            break;
        case 'f':
            utf8 += '\f';
            break;
        case 'v':
            utf8 += '\v';
            break;
        case 'x': {
            unsigned long cp = 0;
            int digits = 0;
            while (digits < 4 && pos < line.size() && HexDigit(line[pos]) >= 0) {
                cp = cp * 16 + static_cast<unsigned long>(HexDigit(line[pos++]));
                ++digits;
            }
            AppendUtf8(utf8, static_cast<char32_t>(cp));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned long cp = static_cast<unsigned long>(e - '0');
                for (int digits = 1; digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                     ++digits) {
                    cp = cp * 8 + static_cast<unsigned long>(line[pos++] - '0');
                }
                AppendUtf8(utf8, static_cast<char32_t>(cp));
            } else {
                utf8 += e; // \\ \" and anything else stand for themselves
            }
        }
    }
    if (pos < line.size()) {
        ++pos;
    }
    return Utf8ToAnsi(utf8);
}

// The value's text when it is a string value ("..." or str(n):"...").
std::optional<std::string> StringData(const std::string& line, std::size_t pos) {
    if (line.compare(pos, 4, "str(") == 0) {
        std::size_t colon = line.find("):", pos);
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        pos = colon + 2;
    }
    if (pos >= line.size() || line[pos] != '"') {
        return std::nullopt;
    }
    ++pos;
    return Unescape(line, pos, '"');
}

std::string Normalized(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '/') {
            c = '\\';
        }
        if (c == '\\' && (out.empty() || out.back() == '\\')) {
            continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == '\\') {
        out.pop_back();
    }
    return UpperCaseAnsi(out);
}

// A big registry is looked up by halving: Wine writes its keys in order (each key's sub-keys sorted by
// name without regard to case, every key before its sub-keys), so the wanted section is found by looking
// at a few section lines. Smaller files are scanned whole, which also serves files written by others.
constexpr std::size_t kOrderedLookUpSize = 1 << 20;
// Tools that add a key to system.reg themselves append its section at the end, out of order: the file's
// last bytes are scanned as well.
constexpr std::size_t kAppendedTail = 64 << 10;

// The file's bytes, mapped read-only: a scan touches only the pages it passes and copies nothing. Wine
// writes system.reg beside itself and renames it over, so the mapped bytes never change under us.
class MappedFile {
  public:
    explicit MappedFile(const std::filesystem::path& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* mapped =
                ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                data_ = static_cast<const char*>(mapped);
                size_ = static_cast<std::size_t>(info.st_size);
                // A big file is looked up by halving, where read-ahead would only read what is never looked
                // at.
                ::madvise(mapped, size_, size_ > kOrderedLookUpSize ? MADV_RANDOM : MADV_SEQUENTIAL);
            }
        }
        ::close(fd);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (data_ != nullptr) {
            ::munmap(const_cast<char*>(data_), size_);
        }
    }

    std::string_view Bytes() const { return {data_ == nullptr ? "" : data_, size_}; }

  private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A key as its section line writes it when the key is plain ASCII: the components joined by a doubled
// backslash, here in lower case to be compared without regard to case. Nothing when a character would be
// escaped in the file; such keys are compared after undoing every section line's escapes.
std::optional<std::string> PlainSectionText(const std::string& normalizedKey) {
    std::string text;
    for (char c : normalizedKey) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == ']' || c == '[') {
            return std::nullopt;
        }
        text += c == '\\' ? std::string("\\\\") : std::string(1, LowerAscii(c));
    }
    return text;
}

// One key looked for: its section's key as the file writes it, and the value once its section was read.
struct WantedKey {
    std::string normalized;
    std::optional<std::string> plainText;
    std::optional<std::string> value;

    bool Matches(std::string_view header) const {
        // header: "[Key\\Path] stamp"
        const std::size_t close = header.rfind(']');
        if (close == std::string_view::npos) {
            return normalized.empty();
        }
        const std::string_view key = header.substr(1, close - 1);
        if (plainText) {
            if (key.size() != plainText->size()) {
                return false;
            }
            for (std::size_t i = 0; i < key.size(); ++i) {
                if (LowerAscii(key[i]) != (*plainText)[i]) {
                    return false;
                }
            }
            return true;
        }
        const std::string keyText(key);
        std::size_t pos = 0;
        return Normalized(Unescape(keyText, pos, '\0')) == normalized;
    }
};

// The value named wantedName of the section whose lines start at pos (up to the next section line).
std::optional<std::string> SectionValue(std::string_view bytes, std::size_t pos,
                                        const std::string& wantedName) {
    while (pos < bytes.size() && bytes[pos] != '[') {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string line(bytes.substr(pos, end - pos));
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || (line[0] != '"' && line[0] != '@')) {
            continue;
        }
        std::string valueName;
        std::size_t at = 1;
        if (line[0] == '"') {
            valueName = Unescape(line, at, '"');
        }
        if (at >= line.size() || line[at] != '=' || UpperCaseAnsi(valueName) != wantedName) {
            continue;
        }
        // A value of another type still answers the look-up: it holds no text.
        return StringData(line, at + 1).value_or(std::string());
    }
    return std::nullopt;
}

// Where the next line that starts with '[' (a section line) begins, from a line start at pos; npos when
// there is none. Value data never starts a line with '[' (line breaks inside values are escaped, and a
// continued hex value goes on indented), so only the bytes before each '[' need a look.
std::size_t NextSection(std::string_view bytes, std::size_t pos) {
    while (pos < bytes.size()) {
        if (bytes[pos] == '[' && (pos == 0 || bytes[pos - 1] == '\n')) {
            return pos;
        }
        const void* found = std::memchr(bytes.data() + pos + 1, '[', bytes.size() - pos - 1);
        if (found == nullptr) {
            return std::string_view::npos;
        }
        pos = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    }
    return std::string_view::npos;
}

// The components of a section line's key in lower case, when all are plain ASCII; nothing when the line
// holds an escape or another byte, whose order against ours cannot be told without Wine's tables.
std::optional<std::vector<std::string>> SectionComponents(std::string_view header) {
    const std::size_t close = header.rfind(']');
    if (close == std::string_view::npos || header.empty() || header[0] != '[') {
        return std::nullopt;
    }
    std::vector<std::string> components(1);
    for (std::size_t i = 1; i < close; ++i) {
        const char c = header[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            if (i + 1 >= close || header[i + 1] != '\\') {
                return std::nullopt;
            }
            ++i;
            components.emplace_back();
        } else if (byte < 0x20 || byte > 0x7E) {
            return std::nullopt;
        } else {
            components.back() += LowerAscii(c);
        }
    }
    return components;
}

std::vector<std::string> Components(const std::string& plainText) {
    std::vector<std::string> components(1);
    for (std::size_t i = 0; i < plainText.size(); ++i) {
        if (plainText[i] == '\\') {
            ++i;
            components.emplace_back();
        } else {
            components.back() += plainText[i];
        }
    }
    return components;
}

// Where the first section whose key is not below the wanted key in Wine's order starts (npos: none);
// nothing when a section line on the way cannot be ordered, or the lines seen are out of order.
std::optional<std::size_t> FirstSectionNotBelow(std::string_view bytes, std::size_t first,
                                                const std::vector<std::string>& wanted) {
    std::size_t lo = first;
    std::size_t hi = bytes.size();
    std::size_t found = std::string_view::npos;
    std::optional<std::vector<std::string>> lowest;  // the greatest key seen below the wanted one
    std::optional<std::vector<std::string>> highest; // the least key seen not below it
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::size_t section = NextSection(bytes, mid);
        if (section == std::string_view::npos || section >= hi) {
            hi = mid;
            continue;
        }
        std::size_t end = bytes.find('\n', section);
        const std::string_view header =
            bytes.substr(section, (end == std::string_view::npos ? bytes.size() : end) - section);
        std::optional<std::vector<std::string>> key = SectionComponents(header);
        if (!key) {
            return std::nullopt;
        }
        if (*key < wanted) {
            if (lowest && *key < *lowest) {
                return std::nullopt;
            }
            lowest = std::move(key);
            lo = section + 1;
        } else {
            if (highest && *highest < *key) {
                return std::nullopt;
            }
            highest = std::move(key);
            found = section;
            hi = mid;
        }
    }
    return found;
}

// The wanted key's value through Wine's order, and else from the sections appended at the end; nothing
// when the file's order could not be relied on.
std::optional<std::optional<std::string>> OrderedValue(std::string_view bytes, std::size_t first,
                                                       const WantedKey& wanted,
                                                       const std::string& wantedName) {
    const std::vector<std::string> components = Components(*wanted.plainText);
    const std::optional<std::size_t> section = FirstSectionNotBelow(bytes, first, components);
    if (!section) {
        return std::nullopt;
    }
    if (*section != std::string_view::npos) {
        const std::size_t end = bytes.find('\n', *section);
        const std::string_view header =
            bytes.substr(*section, (end == std::string_view::npos ? bytes.size() : end) - *section);
        if (wanted.Matches(header) && end != std::string_view::npos) {
            if (std::optional<std::string> value = SectionValue(bytes, end + 1, wantedName)) {
                return value;
            }
        }
    }
    const std::size_t tail = bytes.size() > kAppendedTail ? bytes.size() - kAppendedTail : first;
    for (std::size_t pos = NextSection(bytes, std::max(tail, first)); pos != std::string_view::npos;
         pos = NextSection(bytes, pos)) {
        const std::size_t end = bytes.find('\n', pos);
        const std::string_view header =
            bytes.substr(pos, (end == std::string_view::npos ? bytes.size() : end) - pos);
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        if (wanted.Matches(header)) {
            if (std::optional<std::string> value = SectionValue(bytes, pos, wantedName)) {
                return value;
            }
        }
    }
    return std::optional<std::string>();
}

} // namespace

Registry::Registry(std::filesystem::path prefix, bool program32Bit)
    : prefix_(std::move(prefix)), program32Bit_(program32Bit) {}

// One key of a registry of several megabytes: the scan goes from section line to section line without
// reading what lies between, reads only the wanted sections' lines, and ends once what it needs was read.
std::string Registry::ReadString(const std::string& key, const std::string& name) const {
    const MappedFile file(prefix_ / "system.reg");
    const std::string_view bytes = file.Bytes();
    constexpr std::string_view kSignature = "WINE REGISTRY Version 2";
    if (bytes.substr(0, kSignature.size()) != kSignature) {
        return {};
    }

    WantedKey plain{Normalized(key), std::nullopt, std::nullopt};
    plain.plainText = PlainSectionText(plain.normalized);
    std::optional<WantedKey> redirected;
    const std::string software = "SOFTWARE\\";
    if (program32Bit_ && plain.normalized.rfind(software, 0) == 0 &&
        plain.normalized.compare(software.size(), sizeof kWow64Node - 1, UpperCaseAnsi(kWow64Node)) != 0) {
        redirected =
            WantedKey{software + UpperCaseAnsi(kWow64Node) + "\\" + plain.normalized.substr(software.size()),
                      std::nullopt, std::nullopt};
        redirected->plainText = PlainSectionText(redirected->normalized);
    }
    const std::string wantedName = UpperCaseAnsi(name == "@" ? std::string() : name);

    // The file's head, before its first section, says which Windows the prefix is.
    std::size_t pos = bytes.find('\n');
    bool win64 = false;
    while (pos != std::string_view::npos && ++pos < bytes.size() && bytes[pos] != '[') {
        std::size_t end = bytes.find('\n', pos);
        std::string_view line = bytes.substr(pos, end == std::string_view::npos ? end : end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.substr(0, 6) == "#arch=") {
            win64 = line == "#arch=win64";
        }
        pos = end;
    }
    if (!win64) {
        redirected.reset();
    }

    const std::size_t first = pos == std::string_view::npos ? pos : NextSection(bytes, pos);
    if (first != std::string_view::npos && bytes.size() > kOrderedLookUpSize && plain.plainText &&
        (!redirected || redirected->plainText)) {
        // The redirected key answers when it holds text; either look-up that cannot rely on the order
        // leaves the answer to the scan below.
        const std::optional<std::optional<std::string>> redirectedValue =
            redirected ? OrderedValue(bytes, first, *redirected, wantedName)
                       : std::optional<std::optional<std::string>>(std::optional<std::string>());
        if (redirectedValue && *redirectedValue && !(*redirectedValue)->empty()) {
            return **redirectedValue;
        }
        if (redirectedValue) {
            if (const auto plainValue = OrderedValue(bytes, first, plain, wantedName)) {
                return plainValue->value_or(std::string());
            }
        }
    }

    // The first section of a key that holds the value answers for it.
    for (pos = pos == std::string_view::npos ? pos : NextSection(bytes, pos); pos != std::string_view::npos;
         pos = NextSection(bytes, pos)) {
        std::size_t end = bytes.find('\n', pos);
        const std::size_t lineEnd = end == std::string_view::npos ? bytes.size() : end;
        std::string_view header = bytes.substr(pos, lineEnd - pos);
        if (!header.empty() && header.back() == '\r') {
            header.remove_suffix(1);
        }
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        for (WantedKey* wanted : {&plain, redirected ? &*redirected : nullptr}) {
            if (wanted != nullptr && !wanted->value && wanted->Matches(header)) {
                wanted->value = SectionValue(bytes, pos, wantedName);
            }
        }
        const bool redirectedDone = !redirected || redirected->value;
        if ((redirected && redirected->value && !redirected->value->empty()) ||
            (plain.value && redirectedDone)) {
            break;
        }
    }

    if (redirected && redirected->value && !redirected->value->empty()) {
        return *redirected->value;
    }
    return plain.value.value_or(std::string());
}

} // namespace zvr::platform

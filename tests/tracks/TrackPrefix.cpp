#include "TrackPrefix.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace zvr::test {

namespace fs = std::filesystem;

namespace {

fs::path MakeRoot() {
    std::random_device random;
    const fs::path root =
        fs::temp_directory_path() / ("zvr-tracks-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(root / "prefix" / "drive_c" / "Games" / "MCM2" / "TERAFORM" / "NATIONAL");
    fs::create_directories(root / "prefix" / "drive_c" / "Games" / "MCM2" / "TERAFORM" / "SX");
    fs::create_directories(root / "prefix" / "dosdevices");
    fs::create_directory_symlink("../drive_c", root / "prefix" / "dosdevices" / "c:");
    fs::create_directories(root / "app");
    return root;
}

} // namespace

TrackPrefix::TrackPrefix()
    : root_(MakeRoot()), appDir_(root_ / "app"), files_(platform::PathMap(root_ / "prefix")) {}

TrackPrefix::~TrackPrefix() {
    std::error_code ignored;
    // Tests take write permission away; give it back so everything can go.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

fs::path TrackPrefix::Game(const std::string& relative) const {
    return root_ / "prefix" / "drive_c" / "Games" / "MCM2" / relative;
}

void TrackPrefix::WriteGameFile(const std::string& relative, const std::string& content, double date) const {
    const fs::path path = Game(relative);
    fs::create_directories(path.parent_path());
    WriteHostFile(path, content);
    if (date != 0 && !files_.SetFileAge(path.string(), date))
        throw std::runtime_error("cannot date " + path.string());
}

std::string ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

TTrackRec MakeTrack(const std::string& trackFile, std::uint32_t crc, std::int32_t code,
                    const std::string& name, double date, std::int32_t status) {
    TTrackRec rec{};
    SetTrackFile(rec, trackFile);
    rec.TrackCrc = crc;
    rec.TrackCode = code;
    SetTrackName(rec, name);
    rec.TrackDate = date;
    rec.TrackStatus = status;
    return rec;
}

std::string DatabaseBytes(const std::vector<TTrackRec>& recs) {
    std::string bytes;
    for (const TTrackRec& rec : recs) {
        const TTrackRec::Bytes block = rec.ToBytes();
        bytes.append(block.begin(), block.end());
    }
    return bytes;
}

} // namespace zvr::test

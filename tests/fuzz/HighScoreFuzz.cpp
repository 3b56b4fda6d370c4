// The game's high-score files, as the recorder takes a snapshot and finds the new row.
#include "FuzzPrefix.h"
#include "platform/FileError.h"
#include "recorder/HighScoreFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& prefix = zvr::fuzz::FuzzPrefix::Get();
    zvr::fuzz::FuzzPrefix::Write(prefix.Game() / "TERAFORM" / "NATIONAL" / "FUZZ.hs1", data, size);
    zvr::THighScoreFiles files(prefix.Files(), "C:\\Games\\MCM2");
    files.LoadRecSnapshot();
    try {
        files.GetNewRecord("NATIONAL", "C:\\Games\\MCM2\\TERAFORM\\NATIONAL\\FUZZ.hs1", "Rider");
    } catch (const zvr::platform::EFileError&) {
        // A new time no race can have is reported as a damaged file; only a crash is a finding.
    }
    for (std::size_t at = 0; at + zvr::TRecEntry::Size <= size; at += zvr::TRecEntry::Size) {
        zvr::ParseRecEntry(std::string_view(reinterpret_cast<const char*>(data) + at, zvr::TRecEntry::Size));
    }
    return 0;
}

// The selected profile's .prf and the bike resource, as a race report reads them. The first byte chooses
// which of the two files the rest of the input becomes.
#include "FuzzPrefix.h"
#include "recorder/ProfileData.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    auto& prefix = zvr::fuzz::FuzzPrefix::Get();
    const bool bikeRes = (data[0] & 1) != 0;
    const auto file = bikeRes ? prefix.Game() / "RES" / "BIKE.RES"
                              : prefix.Game() / "UI" / "PROFILE" / "Rider" / "Rider.prf";
    zvr::fuzz::FuzzPrefix::Write(file, data + 1, size - 1);
    zvr::TProfileSources sources{[] { return std::optional<std::string>("Rider"); }, [] { return false; },
                                 [] { return false; }};
    zvr::TProfileData profile(prefix.Files(), "C:\\Games\\MCM2", sources, zvr::platform::LocaleInfo{},
                              [](const std::string&, zvr::TSeverity) {});
    if (bikeRes) {
        profile.GetBikeResChecksum();
        return 0;
    }
    try {
        profile.GetBikeClass();
        std::vector<std::string> setup;
        profile.ReadProfileGS(setup);
        for (const char* type : {"NATIONAL", "SX", "TAG", "ENDURO", "QUARRIES", "BAJA"}) {
            profile.ReadProfileFT(type);
        }
        profile.ReadProfileSS();
        profile.ReadProfileCT();
        profile.ReadProfileBMCF();
    } catch (const std::exception&) {
        // A profile the recorder refuses ends its pass with a message; only a crash is a finding.
    }
    return 0;
}

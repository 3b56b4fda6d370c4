// The registry file of a Wine prefix, as the start-up reads the game's folder from it.
#include "FuzzPrefix.h"
#include "platform/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& prefix = zvr::fuzz::FuzzPrefix::Get();
    zvr::fuzz::FuzzPrefix::Write(prefix.Root() / "system.reg", data, size);
    for (bool program32Bit : {true, false}) {
        zvr::platform::Registry registry(prefix.Root(), program32Bit);
        registry.ReadString("SOFTWARE\\Microsoft\\Microsoft Games\\Motocross Madness 2", "HardDriveRootPath");
        registry.ReadString("Software\\Wine", "");
        registry.ReadString("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "@");
    }
    return 0;
}

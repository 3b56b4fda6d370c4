#include <cstdint>
#include <fstream>

#include <gtest/gtest.h>

namespace zvr {
namespace {

// Read from the file's own header, as Explorer reads it: a GUI-subsystem program (2) gets no console
// window when started from the Start menu; a console one (3) would.
TEST(ProgramFile, IsAGuiSubsystemProgram) {
    std::ifstream file(ZVR_PROGRAM_PATH, std::ios::binary);
    ASSERT_TRUE(file) << ZVR_PROGRAM_PATH;
    auto read = [&](std::streamoff at, std::size_t size) {
        std::uint32_t value = 0;
        file.seekg(at);
        file.read(reinterpret_cast<char*>(&value), static_cast<std::streamsize>(size));
        return value;
    };
    ASSERT_EQ(read(0, 2), 0x5A4Du); // "MZ"
    const std::uint32_t pe = read(0x3C, 4);
    ASSERT_EQ(read(pe, 4), 0x4550u); // "PE\0\0"
    // The optional header follows the 4-byte signature and the 20-byte file header; its subsystem field
    // sits at 68 in both the 32- and 64-bit forms.
    EXPECT_EQ(read(pe + 4 + 20 + 68, 2), 2u);
}

} // namespace
} // namespace zvr

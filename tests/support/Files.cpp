/*
 * Small file and timing helpers for tests. They cover byte-exact reads and writes that throw on
 * failure, host paths turned into the program's ANSI text, and polling with a deadline.
 */
#include "support/Files.h"

#include "platform/Charset.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zvr::test {

namespace fs = std::filesystem;

std::string ProgramPath(const fs::path& file) {
    return platform::Utf8ToAnsi(file.string());
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& bytes) {
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path());
    }
    // Binary and truncating, so bytes pass unchanged and a longer old file is cut to the new
    // content.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

bool WaitFor(const std::function<bool()>& done, int maxMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    // done() is tried before the deadline, so a condition that already holds succeeds even with
    // maxMs 0. After that, polling happens every 20 ms.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace zvr::test

#pragma once

#include "platform/Shell.h"

#include <string>
#include <vector>

namespace zvr::test {

// Remembers what the program asked the shell to open or start, and opens nothing on the test machine.
class FakeShell : public platform::Shell {
  public:
    // As a host that can (opens) or cannot open an address; either way the address is remembered.
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return opens;
    }
    bool Launch(const std::string& programPath, bool) override {
        launched.push_back(programPath);
        return true;
    }
    // As a machine with (offersAppWindow) or without a browser that offers app windows.
    bool OpenAppWindow(const std::string& address, int width, int height) override {
        if (!offersAppWindow) {
            return false;
        }
        appWindows.push_back(address + " " + std::to_string(width) + "x" + std::to_string(height));
        return true;
    }

    bool opens = true;
    std::vector<std::string> opened;
    std::vector<std::string> launched;
    bool offersAppWindow = false;
    std::vector<std::string> appWindows;
};

} // namespace zvr::test

#pragma once

#include <filesystem>
#include <string>

namespace zvr::platform {

// HKEY_LOCAL_MACHINE as Wine keeps it: the prefix's system.reg ("WINE
// REGISTRY Version 2"), read afresh on every call. Key paths are relative to
// HKLM ("SOFTWARE\Microsoft\..."); keys and value names are matched without
// regard to case.
//
// We are a 32-bit program: in a 64-bit prefix ("#arch=win64") a key under
// Software is looked up under Software\Wow6432Node first, and the plain key
// is consulted when the redirected one lacks the value.
class Registry {
  public:
    explicit Registry(std::filesystem::path prefix, bool program32Bit = true);

    // The text of a string value (REG_SZ, or REG_EXPAND_SZ returned
    // unexpanded), ANSI. Empty when the prefix, file, key or value is
    // missing, or when the value is not text (dword:, hex:). Name "" or "@"
    // is the key's default value.
    std::string ReadString(const std::string& key, const std::string& name) const;

  private:
    std::filesystem::path prefix_;
    bool program32Bit_;
};

} // namespace zvr::platform

#pragma once

#include <filesystem>
#include <string>

namespace zvr::platform {

// HKEY_LOCAL_MACHINE as Wine keeps it: the prefix's system.reg ("WINE
// REGISTRY Version 2"), read afresh on every call. Key paths are relative to
// HKLM ("SOFTWARE\Microsoft\..."); keys and value names are matched without
// regard to case.
//
// On Linux a look-up reads only what it needs of a system.reg of several megabytes: a big file is searched
// by halving through Wine's order of keys (each key's sub-keys sorted by name without regard to case), and
// its last 64 KiB are scanned for keys that tools appended out of order; a small file, or one whose order
// cannot be relied on, is scanned from section line to section line, reading only the wanted sections.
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

#pragma once

// The tests change their own environment (TZ, LANG, ...) with the POSIX calls; the Windows C runtime
// has the same thing under other names. Included ahead of every test source of the Windows build.
#include <cstdlib>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name) != nullptr) {
        return 0;
    }
    return _putenv_s(name, value);
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "");
}

# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the "posix" thread model, which
# std::thread and std::mutex need):
#   cmake -S . -B build-win64 --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The programs link libgcc, libstdc++ and winpthreads statically, so an .exe runs alone.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZVR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZVR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZVR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZVR_MINGW_TRIPLE}-windres)

# Look for libraries and headers only in the cross root, never in the build machine's /usr/include.
set(CMAKE_FIND_ROOT_PATH /usr/${ZVR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run through Wine on the build machine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

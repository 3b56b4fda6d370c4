# The libraries the Windows build takes as headers: nlohmann/json from the build machine's copy (it is
# header-only and the same for every system) and cpp-httplib's single header, which Debian ships only in
# its source package (scripts/install-deps.sh unpacks it into ZVR_HTTPLIB_DIR). Only these folders are
# added to the include path: the rest of the build machine's /usr/include is for Linux.
set(ZVR_NLOHMANN_DIR /usr/include CACHE PATH "Folder holding nlohmann/json.hpp")
set(ZVR_HTTPLIB_DIR "${CMAKE_SOURCE_DIR}/build-deps/cpp-httplib" CACHE PATH "Folder holding cpp-httplib's httplib.h")
if(NOT EXISTS ${ZVR_NLOHMANN_DIR}/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann/json.hpp not found under ${ZVR_NLOHMANN_DIR}")
endif()
if(NOT EXISTS ${ZVR_HTTPLIB_DIR}/httplib.h)
  message(FATAL_ERROR "httplib.h not found in ${ZVR_HTTPLIB_DIR}: run scripts/install-deps.sh --windows")
endif()

# Staged alone, so that <nlohmann/...> is all the Windows build sees of /usr/include.
set(zvr_json_stage ${CMAKE_BINARY_DIR}/deps/json)
file(MAKE_DIRECTORY ${zvr_json_stage})
file(CREATE_LINK ${ZVR_NLOHMANN_DIR}/nlohmann ${zvr_json_stage}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${zvr_json_stage})

# httplib.h brings in windows.h, whose macros would take the names of the program's own constants and
# methods (MB_OK, IDYES, RGB, DeleteFile, ...). The build sees it through a wrapper that leaves out the
# window and drawing parts of windows.h, which the library does not use, and undoes the file-function
# macros.
set(zvr_httplib_stage ${CMAKE_BINARY_DIR}/deps/httplib)
file(WRITE ${zvr_httplib_stage}/httplib.h
  "#pragma once\n"
  "#ifndef NOUSER\n#define NOUSER\n#endif\n"
  "#ifndef NOGDI\n#define NOGDI\n#endif\n"
  "#include \"${ZVR_HTTPLIB_DIR}/httplib.h\"\n"
  "#undef CreateDirectory\n#undef DeleteFile\n#undef GetPrivateProfileString\n#undef GetTempFileName\n"
  "#undef GetTempPath\n#undef MoveFile\n#undef WritePrivateProfileString\n")
set(HTTPLIB_INCLUDE_DIR ${zvr_httplib_stage})
# Static zlib for the tests that check checksums against it, like everything else in the .exe files.
set(ZLIB_USE_STATIC_LIBS ON)
# Windows 10's API; winsock2 before windows.h everywhere the header goes.
# GCC 12 warns falsely about overlapping copies inside std::string's assignment at -O2 (its bug
# 105329, seen in ui/ShortCut.cpp).
add_compile_options(-Wno-restrict)
add_compile_definitions(_WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX
                        # localtime_r for the portable date code
                        _POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# GoogleTest from Debian's sources, built with this compiler.
if(ZVR_BUILD_TESTS)
  set(ZVR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ZVR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # What find_package(GTest) gives on Linux.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
  endif()
  if(NOT TARGET GTest::gmock)
    add_library(GTest::gmock ALIAS gmock)
  endif()
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  set(GTest_FOUND TRUE)
endif()

/*
 * Does nothing for session end on this platform: the callback is dropped and the window class name
 * is empty.
 */
#include "platform/SessionEnd.h"

namespace zvr::platform {

struct SessionEndWatch::Impl {};

SessionEndWatch::SessionEndWatch(std::function<void()>) {}

SessionEndWatch::~SessionEndWatch() = default;

const wchar_t* SessionEndWatch::WindowClass() {
    return L"";
}

} // namespace zvr::platform

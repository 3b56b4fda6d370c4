#include "platform/StopSignals.h"

#include <csignal>
#include <stdexcept>
#include <windows.h>

namespace zvr::platform {

namespace {

// Set by the handlers, which the C runtime calls on the console's own thread for Ctrl+C and the like.
HANDLE signalled = nullptr; // auto-reset: one wake per signal
HANDLE closed = nullptr;    // manual reset: stays set

extern "C" void OnStopSignal(int) {
    SetEvent(signalled);
}

} // namespace

StopSignals::StopSignals() {
    signalled = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (signalled == nullptr || closed == nullptr) {
        throw std::runtime_error("Cannot make the stop signals' events");
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

StopSignals::~StopSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    CloseHandle(signalled);
    CloseHandle(closed);
    signalled = closed = nullptr;
}

void StopSignals::Raise() noexcept {
    SetEvent(signalled);
}

bool StopSignals::Wait() {
    // The closed event first: a close wins over a signal that came with it.
    const HANDLE events[] = {closed, signalled};
    return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

void StopSignals::Close() noexcept {
    SetEvent(closed);
}

} // namespace zvr::platform

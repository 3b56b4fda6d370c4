#include "platform/SpareSocket.h"

#include "platform/win32/WinText.h"

#include <system_error>
#include <thread>

namespace zvr::platform {

// The worker waits on a slim lock's condition variable, not on a kernel object: under Wine these wait and
// wake inside the process (futexes), without a round trip to the Wine server, which would cost about what
// making the socket on the caller's thread does.
struct SpareSocket::Maker {
    enum class Step { Idle, Making, Made, Quit };

    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
    Step step = Step::Idle;
    std::unique_ptr<TcpSocket> socket;
    int error = 0;
    std::thread worker;

    void Run() {
        AcquireSRWLockExclusive(&lock);
        for (;;) {
            while (step == Step::Idle || step == Step::Made) {
                SleepConditionVariableSRW(&changed, &lock, INFINITE, 0);
            }
            if (step == Step::Quit) {
                break;
            }
            ReleaseSRWLockExclusive(&lock);
            int madeError = 0;
            std::unique_ptr<TcpSocket> made = TcpSocket::Create(false, madeError);
            AcquireSRWLockExclusive(&lock);
            socket = std::move(made);
            error = madeError;
            if (step == Step::Making) {
                step = Step::Made;
            }
            WakeAllConditionVariable(&changed);
        }
        ReleaseSRWLockExclusive(&lock);
    }

    // The step under the lock, once it is no longer Making.
    Step Settled() {
        while (step == Step::Making) {
            SleepConditionVariableSRW(&changed, &lock, INFINITE, 0);
        }
        return step;
    }
};

SpareSocket::SpareSocket() : maker_(std::make_unique<Maker>()) {}

SpareSocket::~SpareSocket() {
    Maker& maker = *maker_;
    if (!maker.worker.joinable()) {
        return;
    }
    AcquireSRWLockExclusive(&maker.lock);
    maker.Settled();
    maker.step = Maker::Step::Quit;
    WakeAllConditionVariable(&maker.changed);
    ReleaseSRWLockExclusive(&maker.lock);
    maker.worker.join();
}

void SpareSocket::Prepare() {
    if (prepared_) {
        return;
    }
    Maker& maker = *maker_;
    if (!maker.worker.joinable()) {
        try {
            maker.worker = std::thread([&maker] { maker.Run(); });
        } catch (const std::system_error&) {
            // No thread to spare: the socket is made now, on this thread.
            maker.socket = TcpSocket::Create(false, maker.error);
            maker.step = Maker::Step::Made;
            prepared_ = true;
            return;
        }
    }
    AcquireSRWLockExclusive(&maker.lock);
    maker.step = Maker::Step::Making;
    WakeAllConditionVariable(&maker.changed);
    ReleaseSRWLockExclusive(&maker.lock);
    prepared_ = true;
}

std::unique_ptr<TcpSocket> SpareSocket::Take(int& error) {
    if (!prepared_) {
        return TcpSocket::Create(false, error);
    }
    prepared_ = false;
    Maker& maker = *maker_;
    AcquireSRWLockExclusive(&maker.lock);
    maker.Settled();
    maker.step = Maker::Step::Idle;
    std::unique_ptr<TcpSocket> socket = std::move(maker.socket);
    error = maker.error;
    ReleaseSRWLockExclusive(&maker.lock);
    return socket;
}

} // namespace zvr::platform

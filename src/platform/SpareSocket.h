#pragma once

#include "platform/Sockets.h"

#include <memory>

namespace zvr::platform {

// The socket a client's next connect will use, made ahead of it: a client that has just closed its
// connection asks for the next socket at once (Prepare) and takes it when it connects again (Take).
//
// On Windows the socket is made on a worker thread of this object, so that its making (under Wine a
// handful of round trips to the Wine server: the socket, its set-up and its non-blocking mode) runs while
// the program does the rest of its work between two requests (the next request's file, the reply header's
// file) instead of before them. Where making a socket costs next to nothing (POSIX) Prepare makes it at
// once.
//
// Used from one thread (the GUI thread); the worker never touches anything but the socket it makes.
class SpareSocket {
  public:
    SpareSocket();
    // Waits for a socket being made and closes a spare that was never taken.
    ~SpareSocket();
    SpareSocket(const SpareSocket&) = delete;
    SpareSocket& operator=(const SpareSocket&) = delete;

    // Starts making the next socket (as TcpSocket::Create without the reset on close), unless one is made
    // or being made already.
    void Prepare();
    // True between a Prepare and the Take that hands its socket over.
    bool Prepared() const { return prepared_; }
    // The prepared socket, waiting for it if it is still being made; without a Prepare, one made now.
    // nullptr, with the Winsock error in error, when no socket could be made.
    std::unique_ptr<TcpSocket> Take(int& error);

  private:
    // Each half keeps its own way of making the socket here.
    struct Maker;
    std::unique_ptr<Maker> maker_;
    bool prepared_ = false;
};

} // namespace zvr::platform

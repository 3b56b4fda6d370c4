#include "platform/SpareSocket.h"

namespace zvr::platform {

// A socket costs one system call here: it is made when asked for, on the caller's thread.
struct SpareSocket::Maker {
    std::unique_ptr<TcpSocket> socket;
    int error = 0;
};

SpareSocket::SpareSocket() : maker_(std::make_unique<Maker>()) {}

SpareSocket::~SpareSocket() = default;

void SpareSocket::Prepare() {
    if (prepared_) {
        return;
    }
    maker_->socket = TcpSocket::Create(false, maker_->error);
    prepared_ = true;
}

std::unique_ptr<TcpSocket> SpareSocket::Take(int& error) {
    if (!prepared_) {
        return TcpSocket::Create(false, error);
    }
    prepared_ = false;
    error = maker_->error;
    return std::move(maker_->socket);
}

} // namespace zvr::platform

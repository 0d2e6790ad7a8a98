// A socket the worker has made but not yet stored in the connection state. When
// the worker is stopped before the socket is handed on, unwinding closes it:
// nothing else knows of it, so the Abort sequence could never close it.
#pragma once

#include "platform/net/sockets.h"

class PendingSocket {
 public:
  explicit PendingSocket(int skt) : skt_(skt) {}
  ~PendingSocket() {
    if (skt_ != net::kInvalidSocket) net::Close(skt_);
  }
  PendingSocket(const PendingSocket&) = delete;
  PendingSocket& operator=(const PendingSocket&) = delete;

  int get() const { return skt_; }
  // Hands the socket on (to a state variable, a caller, or a close of its own).
  int Release() {
    int skt = skt_;
    skt_ = net::kInvalidSocket;
    return skt;
  }

 private:
  int skt_;
};

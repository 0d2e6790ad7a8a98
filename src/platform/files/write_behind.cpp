// WriteBehind: the writer thread, its bounded queue of full buffers with their
// reuse, and the first write error, returned by the next Submit or Drain.
#include "platform/files/write_behind.h"

#include <unistd.h>

#include <cerrno>

namespace files::detail {

// write may take only part: of 10 bytes with 4 accepted, the loop goes on with the remaining 6.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// thread_ is the last member declared, so everything Run uses is built before it starts. The
// descriptor is not closed by this class and must stay open until the destructor returns.
WriteBehind::WriteBehind(int fd, std::size_t buffer_size)
    : fd_(fd), buffer_size_(buffer_size), thread_([this] { Run(); }) {}

// An error met during these last writes reaches nobody; call Drain first to learn of it.
WriteBehind::~WriteBehind() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int WriteBehind::Submit(std::unique_ptr<char[]>& buffer, std::size_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The piece being written has left the queue but still counts: three queued and one in progress
  // make Submit wait.
  changed_.wait(lock, [this] { return queue_.size() + (writing_ ? 1 : 0) < kInFlight; });
  // On an error the caller keeps its buffer.
  if (error_ != 0) return error_;
  if (size == 0) return 0;
  queue_.push_back(Piece{std::move(buffer), size});
  changed_.notify_all();
  if (spare_.empty()) {
    buffer = std::make_unique_for_overwrite<char[]>(buffer_size_);
  } else {
    buffer = std::move(spare_.back());
    spare_.pop_back();
  }
  return 0;
}

int WriteBehind::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
  return error_;
}

void WriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    Piece piece = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    // After an error, pieces are still taken off the queue, unwritten, so that waiting callers
    // wake.
    const bool skip = error_ != 0;
    // Unlocked while writing, so Submit can queue meanwhile.
    lock.unlock();
    const int err = skip || WriteAll(fd_, piece.data.get(), piece.size) ? 0 : errno;
    lock.lock();
    writing_ = false;
    if (err != 0 && error_ == 0) error_ = err;
    spare_.push_back(std::move(piece.data));
    changed_.notify_all();
  }
}

}  // namespace files::detail

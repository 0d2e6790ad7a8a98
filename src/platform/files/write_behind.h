// Background writing of one open file: full buffers are handed to a thread of
// their own and written in order while the caller fills the next one, as a
// file system cache writes back behind its writers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace files::detail {

class WriteBehind {
 public:
  // At most this many buffers wait or are being written; Submit waits beyond it.
  static constexpr std::size_t kInFlight = 4;

  WriteBehind(int fd, std::size_t buffer_size);
  ~WriteBehind();  // writes what is queued, then ends the thread
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Queues the first size bytes of buffer and puts an empty buffer of
  // buffer_size bytes in its place. 0, or the errno of the first write that
  // failed: from then on nothing more is written.
  int Submit(std::unique_ptr<char[]>& buffer, std::size_t size);
  // Waits until every queued buffer is written; 0, or the errno of the first
  // write that failed.
  int Drain();

 private:
  struct Piece {
    std::unique_ptr<char[]> data;
    std::size_t size;
  };
  void Run();

  const int fd_;
  const std::size_t buffer_size_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> queue_;
  std::vector<std::unique_ptr<char[]>> spare_;
  bool writing_ = false;
  bool stop_ = false;
  int error_ = 0;
  std::thread thread_;
};

// Writes all of data to fd, retrying after signals; false with errno set.
bool WriteAll(int fd, const char* data, std::size_t size);

}  // namespace files::detail

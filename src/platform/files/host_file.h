// Reading a file of this machine (outside the device root) by its host path:
// script files named on the command line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

namespace files {

class HostFileReader {
 public:
  // Opens a regular file read-only; nullptr when it is missing, unreadable or
  // not a regular file (a FIFO or device would block or never end).
  static std::unique_ptr<HostFileReader> Open(const std::filesystem::path& path);
  ~HostFileReader();
  HostFileReader(const HostFileReader&) = delete;
  HostFileReader& operator=(const HostFileReader&) = delete;

  // Bytes read, 0 at the end, -1 on an error.
  long Read(char* buffer, std::size_t size);

 private:
  explicit HostFileReader(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace files

// HostFileReader: opening a regular file by its host path and reading it.
#include "platform/files/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace files {

std::unique_ptr<HostFileReader> HostFileReader::Open(const std::filesystem::path& path) {
  if (path.empty()) return nullptr;
  // Non-blocking only for the open itself: a FIFO must not hold it up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Checked on the open descriptor, so the answer concerns the very file that will be read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::unique_ptr<HostFileReader>(new HostFileReader(fd));
}

HostFileReader::~HostFileReader() { ::close(fd_); }

long HostFileReader::Read(char* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(fd_, buffer, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

}  // namespace files

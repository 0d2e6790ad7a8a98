// Open files: a table of handles, each with its own buffer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/files/device_fs.h"
#include "platform/files/internal.h"
#include "platform/files/write_behind.h"

namespace files {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

struct OpenFile {
  std::mutex mutex;
  int fd = -1;
  std::filesystem::path host;
  std::unique_ptr<char[]> buffer;  // kBufferSize bytes once used
  // Buffered bytes: written but not yet on disk (writing), or read ahead and not
  // yet handed out (reading, from begin to end).
  enum class Mode { Idle, Writing, Reading } mode = Mode::Idle;
  std::size_t begin = 0, end = 0;
  // Started when a file outgrows one buffer: later full buffers are written in
  // the background. Its first failure is reported by every later call.
  std::unique_ptr<detail::WriteBehind> behind;
  int behind_error = 0;
};

char* BufferOf(OpenFile& f) {
  if (!f.buffer) f.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  return f.buffer.get();
}

std::mutex g_table_mutex;
std::map<Handle, std::shared_ptr<OpenFile>> g_table;
Handle g_next_handle = 1;

std::shared_ptr<OpenFile> Find(Handle h) {
  std::lock_guard<std::mutex> lock(g_table_mutex);
  auto it = g_table.find(h);
  return it == g_table.end() ? nullptr : it->second;
}

using detail::WriteAll;

// Waits for the background writes; false with LastError set when one failed.
bool DrainBehind(OpenFile& f) {
  if (f.behind && f.behind_error == 0) f.behind_error = f.behind->Drain();
  return f.behind_error == 0 || detail::Fail(f.behind_error, f.host);
}

// A full write buffer goes to the background writer, started for it the first
// time; the caller goes on filling an empty buffer.
bool HandOver(OpenFile& f) {
  if (f.behind_error != 0) return detail::Fail(f.behind_error, f.host);
  if (!f.behind) {
    try {
      f.behind = std::make_unique<detail::WriteBehind>(f.fd, kBufferSize);
    } catch (const std::system_error&) {
      // No thread to spare: this buffer is written here and now.
      const bool ok = WriteAll(f.fd, f.buffer.get(), f.end);
      f.end = 0;
      return ok || detail::Fail(errno, f.host);
    }
  }
  f.behind_error = f.behind->Submit(f.buffer, f.end);
  if (f.behind_error != 0) return detail::Fail(f.behind_error, f.host);
  f.end = 0;
  return true;
}

// Puts the buffer back in step with the file position: written bytes go to
// disk, read-ahead bytes are given back by seeking.
bool Settle(OpenFile& f) {
  if (f.mode == OpenFile::Mode::Writing) {
    if (!DrainBehind(f)) return false;
    const bool ok = WriteAll(f.fd, f.buffer.get(), f.end);
    const int err = errno;
    f.mode = OpenFile::Mode::Idle;
    f.begin = f.end = 0;
    if (!ok) return detail::Fail(err, f.host);
  } else if (f.mode == OpenFile::Mode::Reading) {
    const off_t unread = static_cast<off_t>(f.end - f.begin);
    f.mode = OpenFile::Mode::Idle;
    f.begin = f.end = 0;
    if (unread > 0 && lseek(f.fd, -unread, SEEK_CUR) < 0) return detail::Fail(errno, f.host);
  }
  return true;
}

}  // namespace

namespace detail {
bool IsOpen(const std::filesystem::path& host) {
  std::lock_guard<std::mutex> lock(g_table_mutex);
  for (const auto& [h, f] : g_table) {
    if (f->host == host) return true;
  }
  return false;
}
}  // namespace detail

Handle Open(std::wstring_view path, Access access, Disposition disposition) {
  const auto host = detail::Resolve(path);
  if (!host) return kInvalidHandle;
  // Non-blocking, so that a FIFO or a device is refused at once instead of
  // waiting for a peer; the file is only truncated once it is known to be a
  // writable regular file.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (access) {
    case Access::Read: flags |= O_RDONLY; break;
    case Access::Write: flags |= O_WRONLY; break;
    case Access::ReadWrite: flags |= O_RDWR; break;
  }
  switch (disposition) {
    case Disposition::OpenExisting: break;
    case Disposition::CreateAlways: flags |= O_CREAT; break;
    case Disposition::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case Disposition::OpenAlways: flags |= O_CREAT; break;
  }
  const int fd = detail::OpenBeneath(*host, flags, 0666);
  if (fd < 0) {
    const int err = errno;
    if (err == EEXIST) {
      detail::Fail(ERROR_FILE_EXISTS);
    } else if (err == ENXIO || err == EISDIR) {
      detail::Fail(ERROR_ACCESS_DENIED);  // a FIFO without a reader, a directory
    } else {
      detail::Fail(err, *host);
    }
    return kInvalidHandle;
  }
  struct stat st {};
  // Directories, FIFOs, devices and sockets are not files on the handheld, and a
  // read-only file is not opened for writing even when the host would allow it.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (access != Access::Read && (st.st_mode & S_IWUSR) == 0)) {
    close(fd);
    detail::Fail(ERROR_ACCESS_DENIED);
    return kInvalidHandle;
  }
  const int status = fcntl(fd, F_GETFL);
  if ((disposition == Disposition::CreateAlways && ftruncate(fd, 0) != 0) || status < 0 ||
      fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int err = errno;
    close(fd);
    detail::Fail(err, *host);
    return kInvalidHandle;
  }
  if ((flags & O_CREAT) != 0) detail::NoteCreated(*host);
  auto file = std::make_shared<OpenFile>();
  file->fd = fd;
  file->host = *host;
  std::lock_guard<std::mutex> lock(g_table_mutex);
  Handle h = g_next_handle;
  while (g_table.count(h) || h == kInvalidHandle || h <= 0) h = h <= 0 ? 1 : h + 1;
  g_next_handle = h + 1 > 0 ? h + 1 : 1;
  g_table.emplace(h, std::move(file));
  SetLastError(ERROR_SUCCESS);
  return h;
}

namespace {

// The open file, locked, for reading: written bytes still buffered go to disk
// first. False with LastError set when the handle is unknown or the flush
// failed. The caller's lock must be released before its f.
bool ForReading(Handle h, std::shared_ptr<OpenFile>& f, std::unique_lock<std::mutex>& lock) {
  f = Find(h);
  if (!f) return detail::Fail(ERROR_INVALID_HANDLE);
  lock = std::unique_lock<std::mutex>(f->mutex);
  return f->mode != OpenFile::Mode::Writing || Settle(*f);
}

// One read from the file's position; -1 with LastError set on failure.
long ReadSome(OpenFile& f, char* target, std::size_t want) {
  ssize_t n;
  do {
    n = read(f.fd, target, want);
  } while (n < 0 && errno == EINTR);
  if (n < 0) detail::Fail(errno, f.host);
  return static_cast<long>(n);
}

// Fills the buffer anew; the bytes now buffered, 0 at the end, -1 on failure.
long Refill(OpenFile& f) {
  const long n = ReadSome(f, BufferOf(f), kBufferSize);
  if (n < 0) return -1;
  f.mode = OpenFile::Mode::Reading;
  f.begin = 0;
  f.end = static_cast<std::size_t>(n);
  return n;
}

}  // namespace

// Fills the whole request unless the end of the file comes first, as the
// handheld's reads of disk files do.
long Read(Handle h, void* buffer, std::size_t size) {
  std::shared_ptr<OpenFile> f;
  std::unique_lock<std::mutex> lock;
  if (!ForReading(h, f, lock)) return -1;
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    if (f->mode == OpenFile::Mode::Reading && f->begin < f->end) {
      const std::size_t n = std::min(size - done, f->end - f->begin);
      std::memcpy(out + done, f->buffer.get() + f->begin, n);
      f->begin += n;
      done += n;
      continue;
    }
    // Large requests bypass the buffer.
    const bool direct = size - done >= kBufferSize;
    const long n = direct ? ReadSome(*f, out + done, size - done) : Refill(*f);
    if (n < 0) return done > 0 ? static_cast<long>(done) : -1;
    if (n == 0) break;
    if (direct) {
      f->mode = OpenFile::Mode::Idle;
      done += static_cast<std::size_t>(n);
    }
  }
  return static_cast<long>(done);
}

long ReadInPlace(Handle h, std::size_t size, const char** data) {
  std::shared_ptr<OpenFile> f;
  std::unique_lock<std::mutex> lock;
  if (!ForReading(h, f, lock)) return -1;
  if ((f->mode != OpenFile::Mode::Reading || f->begin == f->end) && Refill(*f) < 0) return -1;
  const std::size_t n = std::min(size, f->end - f->begin);
  *data = f->buffer.get() + f->begin;
  f->begin += n;
  return static_cast<long>(n);
}

long Write(Handle h, const void* buffer, std::size_t size) {
  auto f = Find(h);
  if (!f) {
    detail::Fail(ERROR_INVALID_HANDLE);
    return -1;
  }
  std::lock_guard<std::mutex> lock(f->mutex);
  if (f->mode == OpenFile::Mode::Reading && !Settle(*f)) return -1;
  const char* in = static_cast<const char*>(buffer);
  if (f->behind_error != 0) {
    detail::Fail(f->behind_error, f->host);
    return -1;
  }
  if (size >= kBufferSize) {
    if (!Settle(*f)) return -1;
    if (!WriteAll(f->fd, in, size)) {
      detail::Fail(errno, f->host);
      return -1;
    }
    return static_cast<long>(size);
  }
  if (f->end + size > kBufferSize && !HandOver(*f)) return -1;
  std::memcpy(BufferOf(*f) + f->end, in, size);
  f->end += size;
  f->mode = OpenFile::Mode::Writing;
  return static_cast<long>(size);
}

bool Close(Handle h) {
  std::shared_ptr<OpenFile> f;
  {
    std::lock_guard<std::mutex> lock(g_table_mutex);
    auto it = g_table.find(h);
    if (it == g_table.end()) return detail::Fail(ERROR_INVALID_HANDLE);
    f = std::move(it->second);
    g_table.erase(it);
  }
  std::lock_guard<std::mutex> lock(f->mutex);
  // A failed flush (a full disk) is reported, and the handle is gone either way.
  bool ok = Settle(*f) && DrainBehind(*f);
  f->behind.reset();
  if (close(f->fd) != 0 && errno != EINTR && ok) ok = detail::Fail(errno, f->host);
  if (ok) SetLastError(ERROR_SUCCESS);
  return ok;
}

struct BufferWriter::File {
  std::shared_ptr<OpenFile> open;
  std::unique_lock<std::mutex> lock;
};

BufferWriter::BufferWriter(Handle h) {
  auto f = Find(h);
  if (!f) {
    detail::Fail(ERROR_INVALID_HANDLE);
    return;
  }
  file_ = new File{f, std::unique_lock<std::mutex>(f->mutex)};
}

BufferWriter::~BufferWriter() { delete file_; }

char* BufferWriter::Room(std::size_t size) {
  if (file_ == nullptr || size > kBufferSize / 4) {
    detail::Fail(file_ == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  OpenFile& f = *file_->open;
  if (f.mode == OpenFile::Mode::Reading && !Settle(f)) return nullptr;
  if (f.behind_error != 0) {
    detail::Fail(f.behind_error, f.host);
    return nullptr;
  }
  if (f.end + size > kBufferSize && !HandOver(f)) return nullptr;
  return BufferOf(f) + f.end;
}

void BufferWriter::Commit(std::size_t n) {
  if (file_ == nullptr || n == 0) return;
  OpenFile& f = *file_->open;
  f.end += std::min(n, kBufferSize - f.end);
  f.mode = OpenFile::Mode::Writing;
}

std::int64_t Size(Handle h) {
  auto f = Find(h);
  if (!f) {
    detail::Fail(ERROR_INVALID_HANDLE);
    return -1;
  }
  std::lock_guard<std::mutex> lock(f->mutex);
  if (f->mode == OpenFile::Mode::Writing && !Settle(*f)) return -1;
  struct stat st {};
  if (fstat(f->fd, &st) != 0) {
    detail::Fail(errno, f->host);
    return -1;
  }
  return static_cast<std::int64_t>(st.st_size);
}

bool Seek(Handle h, std::int64_t offset) {
  auto f = Find(h);
  if (!f) return detail::Fail(ERROR_INVALID_HANDLE);
  if (offset < 0) return detail::Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(f->mutex);
  if (!Settle(*f) || !DrainBehind(*f)) return false;
  if (lseek(f->fd, static_cast<off_t>(offset), SEEK_SET) < 0) return detail::Fail(errno, f->host);
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool Truncate(Handle h, std::int64_t size) {
  auto f = Find(h);
  if (!f) return detail::Fail(ERROR_INVALID_HANDLE);
  if (size < 0) return detail::Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(f->mutex);
  if (!Settle(*f) || !DrainBehind(*f)) return false;
  if (ftruncate(f->fd, static_cast<off_t>(size)) != 0) return detail::Fail(errno, f->host);
  SetLastError(ERROR_SUCCESS);
  return true;
}

}  // namespace files

#include "platform/registry/registry_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/registry/reg_format.h"

namespace registry::detail {
namespace {

// Creates the missing directories of dir, each with mode 0700.
bool MakeParents(const std::filesystem::path& dir) {
  if (dir.empty()) return true;
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!MakeParents(dir.parent_path())) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool ReadAll(const std::filesystem::path& file, std::string* bytes, bool* missing) {
  *missing = false;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *missing = errno == ENOENT;
    return false;
  }
  bytes->clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

std::filesystem::path MoveAside(const std::filesystem::path& file) {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &local);
  std::filesystem::path target = file.string() + ".corrupt-" + stamp;
  // A name the file system refuses (too long) is not an exception: the rename
  // below then fails and the file stays where it is, untouched.
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec) && n < 1000; ++n) {
    target = file.string() + ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  if (std::rename(file.c_str(), target.c_str()) != 0) return {};
  return target;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Replace(const std::filesystem::path& file, const std::string& bytes) {
  std::string tmpl = file.string() + ".tmp-XXXXXX";
  const int fd = mkostemp(tmpl.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = std::rename(tmpl.c_str(), file.c_str()) == 0;
  if (!ok) {
    unlink(tmpl.c_str());
    return false;
  }
  // The rename itself reaches the disk with the directory.
  const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

// Holds an exclusive advisory lock on a sidecar file for one change.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file) {
    const std::string path = file.string() + ".lock";
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

LoadResult LoadFile(const std::filesystem::path& file, Store* store, std::filesystem::path* moved_to) {
  std::string bytes;
  bool missing = false;
  if (!ReadAll(file, &bytes, &missing)) {
    *store = Store{};
    return missing ? LoadResult::Missing : LoadResult::Unreadable;
  }
  std::string why;
  Store parsed;
  if (Parse(bytes, &parsed, &why)) {
    *store = std::move(parsed);
    return LoadResult::Loaded;
  }
  *store = Store{};
  std::filesystem::path moved = MoveAside(file);
  if (moved_to && !moved.empty()) *moved_to = moved;
  return moved.empty() ? LoadResult::Unreadable : LoadResult::Corrupt;
}

long ChangeFile(const std::filesystem::path& file, Store* store, std::filesystem::path* moved_to,
                const std::function<bool(Store&)>& change) {
  if (!MakeParents(file.parent_path())) return ERROR_ACCESS_DENIED;
  FileLock lock(file);
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  Store fresh;
  // A file that exists but cannot be read or moved aside is never replaced.
  if (LoadFile(file, &fresh, moved_to) == LoadResult::Unreadable) return ERROR_ACCESS_DENIED;
  *store = fresh;
  if (!change(fresh)) return ERROR_SUCCESS;
  // A file kept elsewhere through a symbolic link is replaced where it lives, so
  // the link survives.
  std::error_code ec;
  std::filesystem::path target = file;
  if (std::filesystem::is_symlink(file, ec)) {
    target = std::filesystem::canonical(file, ec);
    if (ec) target = file;
  }
  if (!Replace(target, Serialize(fresh))) return ERROR_ACCESS_DENIED;
  *store = std::move(fresh);
  return ERROR_SUCCESS;
}

}  // namespace registry::detail

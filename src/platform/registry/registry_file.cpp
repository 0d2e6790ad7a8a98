// The registry file on disk: read only when regular and small enough, replaced
// through a temporary file and a rename under an advisory lock, and a spoiled
// file moved aside.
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

// The kind of a file that is not regular, for the refusal text; nullptr for
// any other kind.
const wchar_t* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return L"a FIFO";
  if (S_ISCHR(mode)) return L"a character device";
  if (S_ISBLK(mode)) return L"a block device";
  if (S_ISSOCK(mode)) return L"a socket";
  if (S_ISDIR(mode)) return L"a directory";
  return nullptr;
}

enum class Read { Ok, Missing, Failed, Refused };

// Reads a regular file of at most kMaxFileBytes. Opening never blocks (a FIFO
// is opened without waiting for a writer and then refused).
Read ReadAll(const std::filesystem::path& file, std::string* bytes, std::wstring* refusal) {
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Failed;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return Read::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    const wchar_t* kind = KindOf(st.st_mode);
    *refusal = kind ? std::wstring(L"is ") + kind + L", not a regular file" : std::wstring(L"is not a regular file");
    return Read::Refused;
  }
  const std::wstring too_large = L"is larger than 16 MiB";
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
    close(fd);
    *refusal = too_large;
    return Read::Refused;
  }
  bytes->clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return Read::Failed;
    }
    if (n == 0) break;
    bytes->append(buf, static_cast<std::size_t>(n));
    // A file that grows while it is read is held to the same limit.
    if (bytes->size() > kMaxFileBytes) {
      close(fd);
      *refusal = too_large;
      return Read::Refused;
    }
  }
  close(fd);
  return Read::Ok;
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

LoadResult LoadFile(const std::filesystem::path& file, Store* store, LoadNotes* notes) {
  *store = Store{};
  std::string bytes;
  std::wstring refusal;
  switch (ReadAll(file, &bytes, &refusal)) {
    case Read::Missing:
      return LoadResult::Missing;
    case Read::Failed:
      return LoadResult::Unreadable;
    case Read::Refused:
      if (notes) notes->refusal = refusal;
      return LoadResult::Refused;
    case Read::Ok:
      break;
  }
  if (bytes.empty()) return LoadResult::Empty;
  std::string why;
  Store parsed;
  if (Parse(bytes, &parsed, &why)) {
    *store = std::move(parsed);
    return LoadResult::Loaded;
  }
  std::filesystem::path moved = MoveAside(file);
  if (notes && !moved.empty()) notes->moved_to = moved;
  return moved.empty() ? LoadResult::Unreadable : LoadResult::Corrupt;
}

bool KeepsLastGood(LoadResult result, const Store& last_good) {
  if (last_good.Empty()) return false;
  return result == LoadResult::Corrupt || result == LoadResult::Empty || result == LoadResult::Unreadable ||
         result == LoadResult::Refused;
}

long ChangeFile(const std::filesystem::path& file, Store* store, LoadNotes* notes, bool spoiled,
                const std::function<bool(Store&)>& change) {
  if (!MakeParents(file.parent_path())) return ERROR_ACCESS_DENIED;
  FileLock lock(file);
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  Store fresh;
  const LoadResult loaded = LoadFile(file, &fresh, notes);
  // A file that exists but cannot be read or moved aside, or is not a regular
  // file, is never replaced.
  if (loaded == LoadResult::Unreadable || loaded == LoadResult::Refused) return ERROR_ACCESS_DENIED;
  // Spoiled since it was last read: the change goes onto the last good contents.
  if (KeepsLastGood(loaded, *store) || (spoiled && loaded == LoadResult::Missing && !store->Empty())) {
    fresh = *store;
  }
  *store = fresh;
  // The file as read is what stays on disk when the change leaves it as it was:
  // no rewrite, no fsync (a reconnect stores the same session again).
  const std::string as_read = loaded == LoadResult::Loaded ? Serialize(fresh) : std::string();
  if (!change(fresh)) return ERROR_SUCCESS;
  std::string bytes = Serialize(fresh);
  if (loaded == LoadResult::Loaded && bytes == as_read) {
    *store = std::move(fresh);
    return ERROR_SUCCESS;
  }
  // A file kept elsewhere through a symbolic link is replaced where it lives, so
  // the link survives.
  std::error_code ec;
  std::filesystem::path target = file;
  if (std::filesystem::is_symlink(file, ec)) {
    target = std::filesystem::canonical(file, ec);
    if (ec) target = file;
  }
  if (!Replace(target, bytes)) return ERROR_ACCESS_DENIED;
  *store = std::move(fresh);
  return ERROR_SUCCESS;
}

}  // namespace registry::detail

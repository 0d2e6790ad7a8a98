// Opening host paths with the kernel keeping the resolution beneath the root.
//
// Nothing is checked first and opened afterwards: the kernel resolves the path
// from a descriptor of the root and refuses every step that would leave it, so a
// link swapped in between cannot lead outside.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/device_fs.h"
#include "platform/files/internal.h"

namespace files::detail {
namespace {

// Set once openat2 has answered ENOSYS: the per-component walk is used from then on.
std::atomic<bool> g_no_openat2{false};

// The components of host below the root; empty for the root itself.
std::vector<std::string> RelativeParts(const std::filesystem::path& host) {
  std::vector<std::string> parts;
  const std::filesystem::path rel = host.lexically_relative(Root());
  for (const auto& part : rel) {
    const std::string s = part.string();
    if (s.empty() || s == ".") continue;
    parts.push_back(s);
  }
  return parts;
}

int OpenRoot() {
  int fd;
  do {
    fd = open(Root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int WithOpenat2(int root, const std::string& rel, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd;
  do {
    fd = syscall(SYS_openat2, root, rel.c_str(), &how, sizeof how);
  } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
  return static_cast<int>(fd);
}

// True when name in dir is a symbolic link.
bool IsLink(int dir, const std::string& name) {
  struct stat st {};
  return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Without openat2: one component at a time, never following a link (a link
// met on the way fails with ELOOP).
int PerComponent(int root, const std::vector<std::string>& parts, int flags, mode_t mode) {
  if (parts.empty()) {
    int fd;
    do {
      fd = openat(root, ".", flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
  }
  int dir = root;
  int fd = -1;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const int step_flags = last ? (flags | O_NOFOLLOW | O_CLOEXEC) : (O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    do {
      fd = openat(dir, parts[i].c_str(), step_flags, mode);
    } while (fd < 0 && errno == EINTR);
    int err = errno;
    if (fd < 0 && err == ENOTDIR && IsLink(dir, parts[i])) err = ELOOP;
    if (fd >= 0 && last && (flags & O_PATH) != 0) {
      // O_PATH with O_NOFOLLOW opens a link itself instead of failing.
      struct stat st {};
      if (fstat(fd, &st) != 0 || S_ISLNK(st.st_mode)) {
        close(fd);
        fd = -1;
        err = ELOOP;
      }
    }
    if (dir != root) close(dir);
    if (fd < 0) {
      errno = err;
      return -1;
    }
    dir = fd;
  }
  return fd;
}

}  // namespace

int OpenBeneath(const std::filesystem::path& host, int flags, mode_t mode) {
  const std::vector<std::string> parts = RelativeParts(host);
  for (const auto& part : parts) {
    if (part == "..") {
      errno = EXDEV;
      return -1;
    }
  }
  const int root = OpenRoot();
  if (root < 0) return -1;
  int fd = -1;
  if (!g_no_openat2.load(std::memory_order_relaxed)) {
    std::string rel;
    for (const auto& part : parts) {
      if (!rel.empty()) rel += '/';
      rel += part;
    }
    fd = WithOpenat2(root, rel.empty() ? std::string(".") : rel, flags, mode);
    if (fd < 0 && errno == ENOSYS) g_no_openat2.store(true, std::memory_order_relaxed);
  }
  if (g_no_openat2.load(std::memory_order_relaxed)) fd = PerComponent(root, parts, flags, mode);
  const int err = errno;
  close(root);
  // A path leading out of the root, or a link where none may be followed.
  errno = (fd < 0 && (err == EXDEV || err == ELOOP)) ? EACCES : err;
  return fd;
}

int OpenParentBeneath(const std::filesystem::path& host, std::string* name) {
  if (host == Root() || !host.has_parent_path()) {
    errno = EACCES;
    return -1;
  }
  *name = host.filename().string();
  return OpenBeneath(host.parent_path(), O_PATH | O_DIRECTORY);
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

void ForceComponentWalk(bool on) { g_no_openat2.store(on); }

}  // namespace files::detail

// A device file's modification time set from a UTC time (a received file takes
// the time the server gives for it).
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/files/device_fs.h"
#include "platform/files/internal.h"

namespace files {

bool SetWriteTimeUtc(std::wstring_view path, std::int64_t utc_seconds) {
  const auto host = detail::Resolve(path);
  if (!host) return false;
  std::string name;
  detail::Descriptor parent(detail::OpenParentBeneath(*host, &name));
  if (!parent.valid()) return detail::Fail(errno, *host);
  struct stat st {};
  if (fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return detail::Fail(errno, *host);
  // Only a regular file itself, never what a link points to.
  if (!S_ISREG(st.st_mode)) return detail::Fail(ERROR_ACCESS_DENIED);
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(utc_seconds), 0}};
  if (utimensat(parent.get(), name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return detail::Fail(errno, *host);
  return true;
}

}  // namespace files

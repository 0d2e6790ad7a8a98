// Attribute queries, directories, deleting and renaming.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/device_fs.h"
#include "platform/files/internal.h"
#include "platform/text/encoding.h"

namespace files {

namespace {

bool IsRoot(const std::filesystem::path& host) { return host == Root(); }

std::wstring LastName(std::wstring_view device_path) {
  const std::wstring normal = Normalize(device_path);
  return normal.substr(normal.find_last_of(L'\\') + 1);
}

}  // namespace

std::uint32_t GetAttributes(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host || !detail::InsideRoot(*host, true)) return INVALID_FILE_ATTRIBUTES;
  struct stat st {};
  if (stat(host->c_str(), &st) != 0) {
    detail::Fail(errno, *host);
    return INVALID_FILE_ATTRIBUTES;
  }
  return detail::AttributesOf(st, LastName(path));
}

bool CreateDirectory(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host || !detail::InsideRoot(*host, false)) return false;
  if (IsRoot(*host)) return detail::Fail(ERROR_ALREADY_EXISTS);
  if (mkdir(host->c_str(), 0777) != 0) return detail::Fail(errno, *host);
  return true;
}

bool RemoveDirectory(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host || !detail::InsideRoot(*host, false)) return false;
  if (IsRoot(*host)) return detail::Fail(ERROR_ACCESS_DENIED);
  struct stat st {};
  if (lstat(host->c_str(), &st) != 0) return detail::Fail(errno, *host);
  if (!S_ISDIR(st.st_mode)) return detail::Fail(ERROR_DIRECTORY);
  if (rmdir(host->c_str()) != 0) {
    // Linux reports a non-empty directory as EEXIST on some file systems.
    return detail::Fail(errno == EEXIST ? ENOTEMPTY : errno, *host);
  }
  return true;
}

bool DeleteFile(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host || !detail::InsideRoot(*host, false)) return false;
  struct stat st {};
  if (lstat(host->c_str(), &st) != 0) return detail::Fail(errno, *host);
  // The handheld refuses to delete a directory, a read-only file or a file
  // that is open.
  if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return detail::Fail(ERROR_ACCESS_DENIED);
  if (detail::IsOpen(*host)) return detail::Fail(ERROR_SHARING_VIOLATION);
  if (unlink(host->c_str()) != 0) return detail::Fail(errno, *host);
  return true;
}

bool MoveFile(std::wstring_view from, std::wstring_view to) {
  const auto source = detail::Resolve(from);
  if (!source || !detail::InsideRoot(*source, false)) return false;
  auto target = detail::Resolve(to);
  if (!target || !detail::InsideRoot(*target, false)) return false;
  if (IsRoot(*source) || IsRoot(*target)) return detail::Fail(ERROR_ACCESS_DENIED);
  struct stat st {};
  if (lstat(source->c_str(), &st) != 0) return detail::Fail(errno, *source);
  if (detail::IsOpen(*source)) return detail::Fail(ERROR_SHARING_VIOLATION);
  if (*target == *source) {
    // A change of letter case only: the target resolved to the source itself.
    target = source->parent_path() / text::ToUtf8(LastName(to));
    if (*target == *source) return true;
  }
  // The handheld never replaces an existing target.
  if (renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    return detail::Fail(errno, errno == ENOENT ? *target : *source);
  }
  // File systems without no-replace renames.
  struct stat existing {};
  if (lstat(target->c_str(), &existing) == 0) return detail::Fail(ERROR_ALREADY_EXISTS);
  if (rename(source->c_str(), target->c_str()) != 0) return detail::Fail(errno, *source);
  return true;
}

}  // namespace files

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

// Resolve starts at Root() and appends what is left of the path, so "\" and "\a\.." both compare
// equal here.
bool IsRoot(const std::filesystem::path& host) { return host == Root(); }

// Normalize always yields a leading backslash and no trailing one, so the search cannot miss:
// "\a\b\" gives "b", and the root gives an empty name.
std::wstring LastName(std::wstring_view device_path) {
  const std::wstring normal = Normalize(device_path);
  return normal.substr(normal.find_last_of(L'\\') + 1);
}

}  // namespace

std::uint32_t GetAttributes(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host) return INVALID_FILE_ATTRIBUTES;
  // O_PATH asks for no read permission on the file itself, so an unreadable file still shows its
  // attributes.
  detail::Descriptor fd(detail::OpenBeneath(*host, O_PATH));
  struct stat st {};
  // errno comes from whichever of the two calls failed; fstat is not run on an invalid descriptor.
  if (!fd.valid() || fstat(fd.get(), &st) != 0) {
    detail::Fail(errno, *host);
    return INVALID_FILE_ATTRIBUTES;
  }
  // The name passed is the caller's spelling, which may differ in letter case from the host entry.
  return detail::AttributesOf(st, LastName(path));
}

// Looks the name up in its parent without following a link, so a dangling link counts as existing.
// The root is answered first because OpenParentBeneath fails for it.
bool EntryExists(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host) return false;
  if (IsRoot(*host)) return true;
  std::string name;
  detail::Descriptor parent(detail::OpenParentBeneath(*host, &name));
  struct stat st {};
  if (!parent.valid() || fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return detail::Fail(errno, *host);
  }
  return true;
}

// Device and inode together identify the file, so two spellings of a path, or two hard links, give
// equal identities. A link inside the root yields its target's identity.
std::optional<EntryIdentity> Identity(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host) return std::nullopt;
  detail::Descriptor fd(detail::OpenBeneath(*host, O_PATH));
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0) {
    detail::Fail(errno, *host);
    return std::nullopt;
  }
  return EntryIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Resolve maps the name to an existing entry that differs only in case, so creating "\TEMP" beside
// "Temp" fails in mkdirat instead of making a second directory.
bool CreateDirectory(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host) return false;
  if (IsRoot(*host)) return detail::Fail(ERROR_ALREADY_EXISTS);
  std::string name;
  detail::Descriptor parent(detail::OpenParentBeneath(*host, &name));
  if (!parent.valid()) return detail::Fail(errno, *host);
  if (mkdirat(parent.get(), name.c_str(), 0777) != 0) return detail::Fail(errno, *host);
  // Only after mkdirat succeeded, so that the kept names never gain an entry that was not made.
  detail::NoteCreated(*host);
  return true;
}

bool RemoveDirectory(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host) return false;
  if (IsRoot(*host)) return detail::Fail(ERROR_ACCESS_DENIED);
  std::string name;
  detail::Descriptor parent(detail::OpenParentBeneath(*host, &name));
  if (!parent.valid()) return detail::Fail(errno, *host);
  struct stat st {};
  // The link itself is examined: a link to a directory is not a directory here and ends in
  // ERROR_DIRECTORY.
  if (fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return detail::Fail(errno, *host);
  if (!S_ISDIR(st.st_mode)) return detail::Fail(ERROR_DIRECTORY);
  if (unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) != 0) {
    // Linux reports a non-empty directory as EEXIST on some file systems.
    return detail::Fail(errno == EEXIST ? ENOTEMPTY : errno, *host);
  }
  return true;
}

// Needs no root test of its own: OpenParentBeneath fails with EACCES for the root.
bool DeleteFile(std::wstring_view path) {
  const auto host = detail::Resolve(path);
  if (!host) return false;
  std::string name;
  detail::Descriptor parent(detail::OpenParentBeneath(*host, &name));
  if (!parent.valid()) return detail::Fail(errno, *host);
  struct stat st {};
  // The mode is needed before unlinkat, since Linux checks write permission on the directory and
  // not on the file being removed.
  if (fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return detail::Fail(errno, *host);
  // The handheld refuses to delete a directory, a read-only file or a file
  // that is open.
  if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return detail::Fail(ERROR_ACCESS_DENIED);
  // Linux would unlink an open file without complaint, so the sharing rule has to be applied here.
  if (detail::IsOpen(*host)) return detail::Fail(ERROR_SHARING_VIOLATION);
  if (unlinkat(parent.get(), name.c_str(), 0) != 0) return detail::Fail(errno, *host);
  return true;
}

namespace {

// Renames from to to inside the root; replace says whether an existing target
// gives way.
bool Rename(std::wstring_view from, std::wstring_view to, bool replace) {
  const auto source = detail::Resolve(from);
  if (!source) return false;
  // Not const: a change of case only rebuilds it below.
  auto target = detail::Resolve(to);
  if (!target) return false;
  if (IsRoot(*source) || IsRoot(*target)) return detail::Fail(ERROR_ACCESS_DENIED);
  std::string source_name, target_name;
  detail::Descriptor source_dir(detail::OpenParentBeneath(*source, &source_name));
  if (!source_dir.valid()) return detail::Fail(errno, *source);
  struct stat st {};
  // Only the success of this call matters. Without it, renaming a missing file to its own name
  // would reach the early success below.
  if (fstatat(source_dir.get(), source_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return detail::Fail(errno, *source);
  }
  if (detail::IsOpen(*source)) return detail::Fail(ERROR_SHARING_VIOLATION);
  if (*target == *source) {
    // A change of letter case only: the target resolved to the source itself.
    target = source->parent_path() / text::ToUtf8KeepingBytes(LastName(to));
    // With "readme.txt" on disk, a target of "README.txt" first resolves to "readme.txt" and is
    // rebuilt with the new spelling. If the two are still equal, there is nothing to rename.
    if (*target == *source) return true;
  }
  // Opened only now because target_name must come from the rebuilt target.
  detail::Descriptor target_dir(detail::OpenParentBeneath(*target, &target_name));
  if (!target_dir.valid()) return detail::Fail(errno, *target);
  if (replace) {
    struct stat existing {};
    // Only a regular file (or a link, which is replaced itself, never what it
    // points to) gives way; a directory, FIFO or device stays.
    if (fstatat(target_dir.get(), target_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
      return detail::Fail(ERROR_ACCESS_DENIED);
    }
    // renameat swaps the target in one step, so the name never goes missing in between.
    if (renameat(source_dir.get(), source_name.c_str(), target_dir.get(), target_name.c_str()) != 0) {
      return detail::Fail(errno, *source);
    }
    return true;
  }
  // The handheld never replaces an existing target.
  if (renameat2(source_dir.get(), source_name.c_str(), target_dir.get(), target_name.c_str(),
                RENAME_NOREPLACE) == 0) {
    return true;
  }
  // These two can mean that the flag is not supported. EINVAL also comes from moving a directory
  // into itself; the plain rename below then fails the same way and reports it.
  if (errno != EINVAL && errno != ENOSYS) {
    // The source was found above, so ENOENT is put down to the target.
    return detail::Fail(errno, errno == ENOENT ? *target : *source);
  }
  // File systems without no-replace renames.
  struct stat existing {};
  // A dangling link at the target counts as existing too.
  if (fstatat(target_dir.get(), target_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    return detail::Fail(ERROR_ALREADY_EXISTS);
  }
  if (renameat(source_dir.get(), source_name.c_str(), target_dir.get(), target_name.c_str()) != 0) {
    return detail::Fail(errno, *source);
  }
  return true;
}

}  // namespace

bool MoveFile(std::wstring_view from, std::wstring_view to) { return Rename(from, to, false); }

bool ReplaceFile(std::wstring_view from, std::wstring_view to) { return Rename(from, to, true); }

}  // namespace files

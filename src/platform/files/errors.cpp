// The calling thread's last error and the errno translation.
#include <sys/stat.h>

#include <cerrno>

#include "platform/files/device_fs.h"
#include "platform/files/internal.h"

namespace files {
namespace {
// Each thread has its own copy, so a failure on one thread cannot overwrite the code another is
// about to read.
thread_local std::uint32_t t_last_error = ERROR_SUCCESS;
}

std::uint32_t LastError() { return t_last_error; }
void SetLastError(std::uint32_t code) { t_last_error = code; }

namespace detail {

std::uint32_t FromErrno(int err, const std::filesystem::path& host) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: {
      struct stat st {};
      const auto parent = host.parent_path();
      const bool dir_there = !parent.empty() && stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      return dir_there ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EILSEQ: return ERROR_INVALID_NAME;
    case EINVAL:
    case ELOOP: return ERROR_INVALID_PARAMETER;
    default: return ERROR_GEN_FAILURE;
  }
}

// The constant false lets a caller record the error and leave in one return statement.
bool Fail(int err, const std::filesystem::path& host) {
  SetLastError(FromErrno(err, host));
  return false;
}

// Takes a code already in the handheld's numbering and stores it untranslated.
bool Fail(std::uint32_t code) {
  SetLastError(code);
  return false;
}

}  // namespace detail
}  // namespace files

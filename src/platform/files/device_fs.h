// The device file system. Device paths are absolute from "\" ("\" and "/" both
// separate; a path without a leading separator is taken from the root) and live
// under the device root directory on the host. "." and ".." resolve lexically and
// never climb above the root; a symbolic link is followed only while it stays
// inside the root (the kernel resolves each path beneath it), so no open, create,
// rename or delete reaches outside. Only regular files are opened. Failures set
// the handheld's system error numbers. Host names are UTF-8; a host name's bytes
// that are not valid UTF-8 are kept as the characters U+DC80..U+DCFF
// (text::FromUtf8KeepingBytes), so every name can be listed, opened, renamed
// and deleted, and a name taken from a listing leads back to the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace files {

enum : std::uint32_t {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_TOO_MANY_OPEN_FILES = 4,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NO_MORE_FILES = 18,
  ERROR_NOT_SAME_DEVICE = 17,
  ERROR_GEN_FAILURE = 31,
  ERROR_SHARING_VIOLATION = 32,
  ERROR_HANDLE_DISK_FULL = 39,
  ERROR_FILE_EXISTS = 80,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_DISK_FULL = 112,
  ERROR_INVALID_NAME = 123,
  ERROR_DIR_NOT_EMPTY = 145,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_FILENAME_EXCED_RANGE = 206,
  ERROR_DIRECTORY = 267,
};

enum : std::uint32_t {
  FILE_ATTRIBUTE_READONLY = 0x01,
  FILE_ATTRIBUTE_HIDDEN = 0x02,
  FILE_ATTRIBUTE_DIRECTORY = 0x10,
  // Neither a regular file nor a directory: a FIFO, device or socket of the
  // host, which is listed but never opened.
  FILE_ATTRIBUTE_DEVICE = 0x40,
  FILE_ATTRIBUTE_NORMAL = 0x80,
  INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu,
};

void SetRoot(const std::filesystem::path& root);
const std::filesystem::path& Root();
// The host path of a device path, never outside the root; nullopt (with
// LastError set) for an invalid path. The empty path names the root. Names
// compare without regard to letter case, as on the handheld: an existing entry
// whose name differs only in case is the one meant.
std::optional<std::filesystem::path> ToHost(std::wstring_view device_path);
// The canonical device form ("\a\b") of a device path.
std::wstring Normalize(std::wstring_view device_path);

std::uint32_t LastError();  // of the calling thread
void SetLastError(std::uint32_t code);

using Handle = int;
constexpr Handle kInvalidHandle = -1;
enum class Access { Read, Write, ReadWrite };
enum class Disposition {
  OpenExisting,  // fails when missing
  CreateAlways,  // creates or truncates
  CreateNew,     // fails when it exists (ERROR_FILE_EXISTS)
  OpenAlways,    // opens or creates
};
// Reads and writes may be buffered; Close flushes.
Handle Open(std::wstring_view path, Access access, Disposition disposition);
long Read(Handle h, void* buffer, std::size_t size);         // bytes, 0 at end, -1 error
// Reads up to size bytes without copying them: *data points into the handle's
// own buffer and stays valid until the next call on the handle. Returns fewer
// bytes than asked when the buffer runs out (then the next call refills it).
long ReadInPlace(Handle h, std::size_t size, const char** data);
long Write(Handle h, const void* buffer, std::size_t size);  // bytes, -1 error
bool Close(Handle h);
std::int64_t Size(Handle h);
// Moves the position to offset bytes from the start (buffered bytes settled
// first). False with LastError set for an unknown handle or a failed move.
bool Seek(Handle h, std::int64_t offset);
// Cuts the file to size bytes (the position stays where it was).
bool Truncate(Handle h, std::int64_t size);

// Writing without a copy: data received straight into an open file's write
// buffer. Room gives space for up to size bytes (at most 64 KiB) after the
// bytes buffered so far; Commit counts the first n of them as written. The
// writer keeps the file to itself while it lives, so a piece costs no lock:
// other calls on the handle (Write, Close) wait until it is gone.
class BufferWriter {
 public:
  explicit BufferWriter(Handle h);  // ok() false (LastError set) for an unknown handle
  ~BufferWriter();
  BufferWriter(const BufferWriter&) = delete;
  BufferWriter& operator=(const BufferWriter&) = delete;
  bool ok() const { return file_ != nullptr; }
  // nullptr with LastError set when the buffered bytes cannot be written out
  // to make room (a full device), or after such a failure.
  char* Room(std::size_t size);
  void Commit(std::size_t n);

 private:
  struct File;
  File* file_ = nullptr;
};

struct SystemTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
struct FindData {
  std::wstring name;
  std::uint32_t attributes = 0;
  SystemTime write_time;  // local time
  std::uint64_t size = 0;
};
using FindHandle = int;
constexpr FindHandle kInvalidFind = -1;
// Patterns of the handheld: "*.*" matches every name (also names without a dot),
// "*" and "?" as usual, case-insensitive. The pattern's directory is a device path.
FindHandle FindFirst(std::wstring_view path_pattern, FindData* data);
bool FindNext(FindHandle h, FindData* data);
bool FindClose(FindHandle h);
bool MatchPattern(std::wstring_view pattern, std::wstring_view name);

std::uint32_t GetAttributes(std::wstring_view path);  // INVALID_FILE_ATTRIBUTES when missing
// True when an entry of that name is there, whatever it is: a symbolic link
// counts as there also when it leads nowhere or outside the root.
bool EntryExists(std::wstring_view path);
// Which host file or directory a path leads to (links followed inside the
// root), so that a walk can tell when a link has brought it back to a
// directory it is already in. nullopt when the path leads nowhere.
struct EntryIdentity {
  std::uint64_t device = 0, inode = 0;
  bool operator==(const EntryIdentity&) const = default;
};
std::optional<EntryIdentity> Identity(std::wstring_view path);
bool CreateDirectory(std::wstring_view path);
bool RemoveDirectory(std::wstring_view path);
bool DeleteFile(std::wstring_view path);
bool MoveFile(std::wstring_view from, std::wstring_view to);  // never replaces
// Renames from to to in one step, replacing a regular file of that name (never
// a directory or anything else); for putting a finished file in place.
bool ReplaceFile(std::wstring_view from, std::wstring_view to);
// Sets a regular file's modification time to utc_seconds (since 1970, UTC).
bool SetWriteTimeUtc(std::wstring_view path, std::int64_t utc_seconds);

}  // namespace files

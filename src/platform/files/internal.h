// Internal to the files folder: host path resolution and error translation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <string_view>

struct stat;

namespace files::detail {

// The canonical device components of a path, or nullopt with LastError set
// (ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE) when a name is not valid.
std::optional<std::filesystem::path> Resolve(std::wstring_view device_path);

// The entry of dir whose name equals exact without regard to case (ASCII
// letters), from the names kept of the last directories searched while they
// are unchanged. False when there is none or dir cannot be read.
bool FindNoCase(const std::filesystem::path& dir, std::string_view exact, std::string* match);
// The layer created host: its name joins the kept names of its directory.
void NoteCreated(const std::filesystem::path& host);

// True when host (or, with follow_last false, its parent) lies inside the root
// also after following symbolic links. Sets ERROR_ACCESS_DENIED otherwise.
bool InsideRoot(const std::filesystem::path& host, bool follow_last);

// Opens host (a path under the root as Resolve gives it) with the kernel keeping
// every step of the resolution beneath the root: a link is followed only while
// it stays inside, and a path that leads outside (an absolute link, a dangling
// one included, or ".." past the root) fails with EACCES. Where the kernel lacks
// openat2, every component is opened in turn without following links. -1 with
// errno set on failure.
int OpenBeneath(const std::filesystem::path& host, int flags, mode_t mode = 0);
// The directory holding host, opened beneath the root as an O_PATH descriptor,
// and host's last name in *name; -1 with errno set (EACCES for the root itself).
int OpenParentBeneath(const std::filesystem::path& host, std::string* name);
// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Tests: use the per-component walk even where openat2 exists.
void ForceComponentWalk(bool on);

// The handheld's error number for an errno of an operation on host: a missing
// file is 2 when its directory exists and 3 when it does not.
std::uint32_t FromErrno(int err, const std::filesystem::path& host);
// Sets LastError from errno for host and returns false.
bool Fail(int err, const std::filesystem::path& host);
bool Fail(std::uint32_t code);

// Attributes of a host entry as the handheld shows them; name is the entry's
// device name.
std::uint32_t AttributesOf(const struct ::stat& st, std::wstring_view name);

// True when a handle of this layer has the host file open.
bool IsOpen(const std::filesystem::path& host);

}  // namespace files::detail

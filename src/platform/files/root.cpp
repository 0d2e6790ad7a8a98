// The device root directory on the host.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/files/device_fs.h"
#include "platform/files/internal.h"

namespace files {
namespace {

// Guards both paths below. Install sets them together, so a reader holding the lock sees a
// matching pair.
std::mutex g_root_mutex;
std::filesystem::path g_root;
// g_root with symbolic links resolved. InsideRoot resolves the path it tests, so it must compare
// against this form.
std::filesystem::path g_canonical_root;

// A relative XDG_DATA_HOME or HOME counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
// result is /home/u/.local/share/corvane/device.
std::filesystem::path DefaultRoot() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (data && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / "corvane" / "device";
}

// Makes root current, creating it when missing. Called with the mutex held.
void Install(const std::filesystem::path& root) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(root, ec);
  if (ec) absolute = root;
  std::filesystem::create_directories(absolute, ec);
  g_root = absolute.lexically_normal();
  // A trailing slash leaves an empty last component: "/data/device/" becomes "/data/device", while
  // "/" stays as it is.
  if (g_root.has_filename() == false && g_root != g_root.root_path()) g_root = g_root.parent_path();
  g_canonical_root = std::filesystem::weakly_canonical(g_root, ec);
  if (ec) g_canonical_root = g_root;
}

}  // namespace

void SetRoot(const std::filesystem::path& root) {
  std::lock_guard<std::mutex> lock(g_root_mutex);
  Install(root);
}

const std::filesystem::path& Root() {
  std::lock_guard<std::mutex> lock(g_root_mutex);
  // The default is installed on first use, so an earlier SetRoot keeps it from being created at
  // all.
  if (g_root.empty()) Install(DefaultRoot());
  return g_root;
}

namespace detail {

bool InsideRoot(const std::filesystem::path& host, bool follow_last) {
  // Makes sure the canonical root is set before it is copied. Root locks the mutex itself, so this
  // call must stay outside the lock below.
  Root();
  std::filesystem::path canonical_root;
  {
    std::lock_guard<std::mutex> lock(g_root_mutex);
    canonical_root = g_canonical_root;
  }
  std::error_code ec;
  std::filesystem::path real;
  // Without follow_last only the parent is resolved, so a link is judged by where it sits, not by
  // its target.
  if (follow_last || !host.has_parent_path() || host == Root()) {
    real = std::filesystem::weakly_canonical(host, ec);
  } else {
    real = std::filesystem::weakly_canonical(host.parent_path(), ec) / host.filename();
  }
  if (ec) return Fail(ERROR_ACCESS_DENIED);
  // Compare whole components, so "/data/device2" is not inside "/data/device".
  auto r = canonical_root.begin();
  auto p = real.begin();
  for (; r != canonical_root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == real.end() || *p != *r) return Fail(ERROR_ACCESS_DENIED);
  }
  return true;
}

}  // namespace detail
}  // namespace files

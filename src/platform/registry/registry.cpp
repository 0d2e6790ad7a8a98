// The registry: one store per process, kept in step with its file.
#include "platform/registry/registry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/registry/registry_file.h"
#include "platform/registry/store.h"

namespace registry {
namespace {

// What the cached store was read from, to notice changes by other instances.
struct Stamp {
  // The defaults describe a missing file, so two looks at a file that is not there compare equal
  // and cause no reload.
  bool present = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const Stamp& o) const {
    return present == o.present && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

// Guards the variables below. It is not recursive: a function that holds it must not call another
// that locks it, which is why SetString and SetDword leave the locking to SetValues.
std::mutex g_mutex;
// Empty until SetFile or the first use settles on a path.
std::filesystem::path g_file;
detail::Store g_store;
bool g_loaded = false;
Stamp g_stamp;
// What loading and changing left to tell the user, kept until TakeMovedAside or TakeRefusal
// collects it.
detail::LoadNotes g_notes;
// The file was found spoiled and the last good contents kept in memory.
bool g_spoiled = false;

std::filesystem::path DefaultFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // Only an absolute path counts. Otherwise HOME is used, then the home directory from the user
  // database, then /tmp.
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    base = std::filesystem::path(home) / ".config";
  }
  return base / "corvane" / "registry.reg";
}

Stamp StampOf(const std::filesystem::path& file) {
  Stamp s;
  struct stat st {};
  // Any failure of stat, not just a missing file, gives the stamp of an absent file.
  if (stat(file.c_str(), &st) != 0) return s;
  s.present = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

// Called with g_mutex held. A file spoiled from outside since the last good
// reading leaves that reading in force (registry.h).
void Refresh() {
  if (g_file.empty()) g_file = DefaultFile();
  const Stamp now = StampOf(g_file);
  // The usual case: an unchanged file costs one stat and no reading.
  if (g_loaded && now == g_stamp) return;
  detail::Store fresh;
  const detail::LoadResult result = detail::LoadFile(g_file, &fresh, &g_notes);
  if (g_loaded && detail::KeepsLastGood(result, g_store)) {
    // g_store is left as it is and fresh is dropped.
    g_spoiled = true;
  } else if (!(g_spoiled && result == detail::LoadResult::Missing)) {
    // Skipped when a file found spoiled has since gone missing: the contents in memory are then
    // the last good ones, and an empty store must not replace them.
    g_store = std::move(fresh);
    g_spoiled = false;
  }
  g_loaded = true;
  // Taken again after the load, because loading may have moved the file aside and the stamp from
  // before would no longer fit.
  g_stamp = StampOf(g_file);
}

// The one way in for all writes. The callback alters the store it is given and returns whether
// there was anything to change. It runs with g_mutex held, so it must not call the public
// functions here.
long Change(const std::function<bool(detail::Store&)>& change) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file.empty()) g_file = DefaultFile();
  if (!g_loaded) Refresh();
  const long rc = detail::ChangeFile(g_file, &g_store, &g_notes, g_spoiled, change);
  // Success alone does not clear the flag. If there is still no file on disk, memory holds the
  // only good contents and Refresh has to go on keeping them.
  if (rc == ERROR_SUCCESS && StampOf(g_file).present) g_spoiled = false;
  g_loaded = true;
  // Records the state after our own write, so the next Refresh does not take it for a change by
  // another instance.
  g_stamp = StampOf(g_file);
  return rc;
}

// Without a NUL, find gives npos and the whole text is taken.
std::wstring UpToNul(std::wstring_view text) {
  return std::wstring(text.substr(0, text.find(L'\0')));
}

}  // namespace

void SetFile(const std::filesystem::path& file) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_file = file.empty() ? DefaultFile() : file;
  // Makes Refresh read the new file whatever the old stamp says. The store and notes are emptied
  // too, so nothing from the previous file can be kept as "last good".
  g_loaded = false;
  g_store = detail::Store{};
  g_notes = detail::LoadNotes{};
  g_spoiled = false;
  Refresh();
}

const std::filesystem::path& File() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file.empty()) g_file = DefaultFile();
  return g_file;
}

std::filesystem::path TakeMovedAside() {
  std::lock_guard<std::mutex> lock(g_mutex);
  Refresh();
  std::filesystem::path moved = std::move(g_notes.moved_to);
  // Cleared explicitly because a moved-from path has no specified content; a second call then
  // returns an empty path.
  g_notes.moved_to.clear();
  return moved;
}

std::wstring TakeRefusal() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Looks at the file first, so a refusal caused by a recent outside change is already included.
  Refresh();
  std::wstring why = std::move(g_notes.refusal);
  g_notes.refusal.clear();
  return why;
}

long CreateKey(std::wstring_view key) {
  const auto path = detail::CanonicalKey(key);
  if (!path) return ERROR_INVALID_PARAMETER;
  // The root exists without being stored.
  if (path->empty()) return ERROR_SUCCESS;
  return Change([&](detail::Store& s) {
    // False tells Change that an existing key leaves nothing to do.
    if (s.Find(*path)) return false;
    s.Create(*path);
    return true;
  });
}

bool KeyExists(std::wstring_view key) {
  const auto path = detail::CanonicalKey(key);
  if (!path) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  Refresh();
  return path->empty() || g_store.Find(*path) != nullptr;
}

// Sets all values in one change or none: every type is checked before the store is touched. The
// key is created when missing, even for an empty list.
long SetValues(std::wstring_view key, const std::vector<Value>& values) {
  const auto path = detail::CanonicalKey(key);
  if (!path || path->empty()) return ERROR_INVALID_PARAMETER;
  std::vector<Value> clean = values;
  for (const auto& v : clean) {
    // Other marks lines kept as raw text, which a caller cannot supply.
    if (v.type == Type::Other) return ERROR_INVALID_PARAMETER;
  }
  for (auto& v : clean) {
    // Names and texts end at the first NUL. One written to the file would make ReadValueLine keep
    // the line unread, and the value would not come back as it was set.
    v.name = UpToNul(v.name);
    v.text = UpToNul(v.text);
  }
  return Change([&](detail::Store& s) {
    detail::Key& k = s.Create(*path);
    for (const auto& v : clean) detail::SetValue(k, v);
    return true;
  });
}

long SetString(std::wstring_view key, std::wstring_view name, std::wstring_view value) {
  return SetValues(key, {Value{std::wstring(name), Type::String, std::wstring(value), 0}});
}

long SetDword(std::wstring_view key, std::wstring_view name, std::uint32_t value) {
  return SetValues(key, {Value{std::wstring(name), Type::Dword, L"", value}});
}

long QueryValue(std::wstring_view key, std::wstring_view name, Value* out) {
  const auto path = detail::CanonicalKey(key);
  if (!path) return ERROR_FILE_NOT_FOUND;
  std::lock_guard<std::mutex> lock(g_mutex);
  Refresh();
  const detail::Key* k = g_store.Find(*path);
  if (!k) return ERROR_FILE_NOT_FOUND;
  const detail::Entry* e = k->FindEntry(name);
  if (!e) return ERROR_FILE_NOT_FOUND;
  // A null out turns the call into a test for existence.
  if (out) *out = e->value;
  return ERROR_SUCCESS;
}

// A missing key and a key without values look the same here; KeyValues tells them apart. The
// result is copied while the lock is still held.
std::vector<Value> Values(std::wstring_view key) {
  const auto path = detail::CanonicalKey(key);
  if (!path) return {};
  std::lock_guard<std::mutex> lock(g_mutex);
  Refresh();
  const detail::Key* k = g_store.Find(*path);
  return k ? k->Values() : std::vector<Value>{};
}

long KeyValues(std::wstring_view key, std::vector<Value>* out) {
  // Cleared first, so each failure leaves an empty list; out must not be null.
  out->clear();
  const auto path = detail::CanonicalKey(key);
  if (!path || path->empty()) return ERROR_FILE_NOT_FOUND;
  std::lock_guard<std::mutex> lock(g_mutex);
  Refresh();
  const detail::Key* k = g_store.Find(*path);
  if (!k) return ERROR_FILE_NOT_FOUND;
  *out = k->Values();
  return ERROR_SUCCESS;
}

long EnumKey(std::wstring_view key, std::uint32_t index, std::wstring* name) {
  const auto path = detail::CanonicalKey(key);
  if (!path) return ERROR_FILE_NOT_FOUND;
  std::lock_guard<std::mutex> lock(g_mutex);
  Refresh();
  if (!path->empty() && !g_store.Find(*path)) return ERROR_FILE_NOT_FOUND;
  // The list is built anew on each call, so an index holds only while the subkeys stay the same;
  // deleting during a count upwards can skip keys. With three subkeys, 0 to 2 give names and 3
  // gives ERROR_NO_MORE_ITEMS.
  const auto names = g_store.Subkeys(*path);
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  if (name) *name = names[index];
  return ERROR_SUCCESS;
}

long DeleteKey(std::wstring_view key) {
  const auto path = detail::CanonicalKey(key);
  if (!path) return ERROR_FILE_NOT_FOUND;
  if (path->empty()) return ERROR_ACCESS_DENIED;
  bool found = false;
  // The result of Erase serves twice: it tells Change whether there is anything to save, and found
  // carries it out of the callback, as rc alone does not show that the key was missing.
  const long rc = Change([&](detail::Store& s) { return found = s.Erase(*path); });
  if (rc != ERROR_SUCCESS) return rc;
  return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

}  // namespace registry

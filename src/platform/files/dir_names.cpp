// The names of the last directories searched without regard to case, so that
// creating many new files in one directory (a tree received) costs one pass
// over it instead of one pass per file. An entry holds while the directory's
// identity and change times are those it was read at; the layer's own
// creations are added to it, so they don't make the next search read the
// directory again.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/files/internal.h"

namespace files::detail {
namespace {

constexpr std::size_t kDirectoriesKept = 4;

struct DirState {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
};

struct DirNames {
  std::string dir;
  DirState state;
  std::unordered_map<std::string, std::string> by_folded;  // folded name -> first entry so spelled
};

std::mutex g_mutex;
std::vector<DirNames> g_kept;  // most recently used first

std::string Fold(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool ReadState(const std::string& dir, DirState* state) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  state->dev = st.st_dev;
  state->ino = st.st_ino;
  state->mtime = st.st_mtim;
  state->ctime = st.st_ctim;
  return true;
}

bool Unchanged(const DirState& a, const DirState& b) {
  return a.dev == b.dev && a.ino == b.ino && SameTime(a.mtime, b.mtime) && SameTime(a.ctime, b.ctime);
}

// Reads dir's names; false when it cannot be read.
bool ReadNames(const std::string& dir, DirNames* out) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  while (const dirent* e = readdir(d)) {
    const std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    out->by_folded.try_emplace(Fold(name), name);
  }
  closedir(d);
  return true;
}

}  // namespace

bool FindNoCase(const std::filesystem::path& dir, std::string_view exact, std::string* match) {
  const std::string key = dir.string();
  DirState now;
  if (!ReadState(key, &now)) return false;
  const std::string folded = Fold(exact);
  std::lock_guard lock(g_mutex);
  auto it = std::find_if(g_kept.begin(), g_kept.end(), [&](const DirNames& d) { return d.dir == key; });
  if (it == g_kept.end() || !Unchanged(it->state, now)) {
    if (it != g_kept.end()) g_kept.erase(it);
    DirNames fresh;
    fresh.dir = key;
    fresh.state = now;
    if (!ReadNames(key, &fresh)) return false;
    g_kept.insert(g_kept.begin(), std::move(fresh));
    if (g_kept.size() > kDirectoriesKept) g_kept.pop_back();
    it = g_kept.begin();
  } else if (it != g_kept.begin()) {
    std::rotate(g_kept.begin(), it, it + 1);
    it = g_kept.begin();
  }
  const auto found = it->by_folded.find(folded);
  if (found == it->by_folded.end()) return false;
  *match = found->second;
  return true;
}

void NoteCreated(const std::filesystem::path& host) {
  const std::string key = host.parent_path().string();
  std::lock_guard lock(g_mutex);
  auto it = std::find_if(g_kept.begin(), g_kept.end(), [&](const DirNames& d) { return d.dir == key; });
  if (it == g_kept.end()) return;
  DirState now;
  // Another program's change between the last search and this creation is
  // missed until the directory changes again; that costs at most a second
  // spelling of a name, never a file.
  if (!ReadState(key, &now) || now.dev != it->state.dev || now.ino != it->state.ino) {
    g_kept.erase(it);
    return;
  }
  const std::string name = host.filename().string();
  it->by_folded.try_emplace(Fold(name), name);
  it->state = now;
}

}  // namespace files::detail

// Directory search with the handheld's name patterns.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/files/device_fs.h"
#include "platform/files/internal.h"
#include "platform/text/encoding.h"

namespace files {
namespace {

// Lists a device directory by reading it whole at the first call and handing the matches out one
// at a time. FindFirst resolves the directory, filters each name through MatchPattern, sorts the
// matches and stores them under a new handle. FindNext then only steps through that stored list,
// so later changes in the directory don't show in a running search. The table of searches is
// shared by all threads under one mutex, and an entry stays there, even after its last match,
// until FindClose removes it.
struct Search {
  std::vector<FindData> entries;
  std::size_t next = 0;
};

std::mutex g_find_mutex;
std::map<FindHandle, Search> g_finds;
FindHandle g_next_find = 1;

wchar_t Fold(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// "*" any run, "?" any one character; letters without regard to case.
bool Glob(std::wstring_view p, std::wstring_view n) {
  // star is the last "*" met and mark the place in the name where its run currently ends. On a
  // mismatch that run grows by one character and matching resumes after the star. With "*ab" on
  // "aab", "b" fails against the second "a", so mark moves to 1 and "ab" then fits.
  std::size_t pi = 0, ni = 0, star = std::wstring_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == L'?' || (p[pi] != L'*' && Fold(p[pi]) == Fold(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == L'*') {
      star = pi++;
      mark = ni;
    } else if (star != std::wstring_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == L'*') ++pi;
  return pi == p.size();
}

SystemTime LocalCalendar(time_t t) {
  // tm counts years from 1900 and months from 0: 124 and 1 become 2024 and 2.
  tm fields{};
  localtime_r(&t, &fields);
  SystemTime st;
  st.year = fields.tm_year + 1900;
  st.month = fields.tm_mon + 1;
  st.day = fields.tm_mday;
  st.hour = fields.tm_hour;
  st.minute = fields.tm_min;
  st.second = fields.tm_sec;
  return st;
}

}  // namespace

bool MatchPattern(std::wstring_view pattern, std::wstring_view name) {
  // A trailing ".*" also matches a name without any dot, so "*.*" matches all;
  // a trailing "." matches the end of a name without an extension ("*." lists
  // the names that have no dot).
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" &&
      Glob(pattern.substr(0, pattern.size() - 2), name))
    return true;
  // "*." is tried as "*", but only on a name without a dot, so "readme" matches and "a.txt"
  // doesn't.
  if (pattern.size() >= 2 && pattern.back() == L'.' && name.find(L'.') == std::wstring_view::npos &&
      Glob(pattern.substr(0, pattern.size() - 1), name))
    return true;
  return Glob(pattern, name);
}

namespace detail {
std::uint32_t AttributesOf(const struct stat& st, std::wstring_view name) {
  std::uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) a |= FILE_ATTRIBUTE_DEVICE;
  if ((st.st_mode & S_IWUSR) == 0) a |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name[0] == L'.') a |= FILE_ATTRIBUTE_HIDDEN;
  // NORMAL stands alone, only when no other bit is set; a read-only directory gives 0x11.
  return a == 0 ? FILE_ATTRIBUTE_NORMAL : a;
}
}  // namespace detail

FindHandle FindFirst(std::wstring_view path_pattern, FindData* data) {
  // "\a\*.txt" splits into "\a" and "*.txt". Without a separator the directory is empty, which
  // names the root.
  std::size_t cut = path_pattern.find_last_of(L"\\/");
  const std::wstring_view dir = cut == std::wstring_view::npos ? std::wstring_view() : path_pattern.substr(0, cut);
  const std::wstring_view pattern = cut == std::wstring_view::npos ? path_pattern : path_pattern.substr(cut + 1);
  if (pattern.empty()) {
    detail::Fail(ERROR_FILE_NOT_FOUND);
    return kInvalidFind;
  }
  const auto host = detail::Resolve(dir);
  if (!host) return kInvalidFind;
  const int dir_fd = detail::OpenBeneath(*host, O_RDONLY | O_DIRECTORY);
  DIR* d = dir_fd < 0 ? nullptr : fdopendir(dir_fd);
  if (d == nullptr) {
    const int err = errno;
    // Once fdopendir succeeds the stream owns the descriptor and closedir releases it; only after
    // its failure is it closed here. errno is saved first because close may change it.
    if (dir_fd >= 0) close(dir_fd);
    SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : detail::FromErrno(err, *host));
    return kInvalidFind;
  }
  Search search;
  while (dirent* e = readdir(d)) {
    const std::string raw = e->d_name;
    if (raw == "." || raw == "..") continue;
    const std::wstring name = text::FromUtf8KeepingBytes(raw);
    if (!MatchPattern(pattern, name)) continue;
    struct stat st {};
    // Not following here lets a link be recognised and resolved beneath the root instead. The raw
    // bytes are used, as the converted name may differ from them.
    if (fstatat(dirfd(d), raw.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      // A link is listed as what it points to, and only when that is inside the
      // root.
      detail::Descriptor target(detail::OpenBeneath(*host / raw, O_PATH));
      // st now describes the target, so attributes, time and size are the target's while the name
      // stays the link's.
      if (!target.valid() || fstat(target.get(), &st) != 0) continue;
    }
    FindData fd;
    fd.name = name;
    fd.attributes = detail::AttributesOf(st, name);
    fd.write_time = LocalCalendar(st.st_mtime);
    fd.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    search.entries.push_back(std::move(fd));
  }
  closedir(d);
  if (search.entries.empty()) {
    detail::Fail(ERROR_FILE_NOT_FOUND);
    return kInvalidFind;
  }
  // The host gives no useful order; a stable one keeps listings repeatable.
  std::sort(search.entries.begin(), search.entries.end(),
            [](const FindData& a, const FindData& b) { return a.name < b.name; });
  if (data) *data = search.entries[0];
  // Entry 0 has just been handed out.
  search.next = 1;
  std::lock_guard<std::mutex> lock(g_find_mutex);
  FindHandle h = g_next_find;
  while (h <= 0 || g_finds.count(h)) h = h <= 0 ? 1 : h + 1;
  g_next_find = h + 1;
  g_finds.emplace(h, std::move(search));
  SetLastError(ERROR_SUCCESS);
  return h;
}

bool FindNext(FindHandle h, FindData* data) {
  std::lock_guard<std::mutex> lock(g_find_mutex);
  auto it = g_finds.find(h);
  if (it == g_finds.end()) return detail::Fail(ERROR_INVALID_HANDLE);
  Search& s = it->second;
  if (s.next >= s.entries.size()) return detail::Fail(ERROR_NO_MORE_FILES);
  if (data) *data = s.entries[s.next];
  ++s.next;
  return true;
}

bool FindClose(FindHandle h) {
  std::lock_guard<std::mutex> lock(g_find_mutex);
  if (g_finds.erase(h) == 0) return detail::Fail(ERROR_INVALID_HANDLE);
  return true;
}

}  // namespace files

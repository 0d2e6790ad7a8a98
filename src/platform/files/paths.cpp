// Device paths: lexical normalisation and the mapping to host paths.
#include <dirent.h>
#include <sys/stat.h>

#include <system_error>
#include <vector>

#include "platform/files/device_fs.h"
#include "platform/files/internal.h"
#include "platform/text/encoding.h"

namespace files {
namespace {

constexpr std::size_t kMaxName = 255;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The components left after "." and ".." are applied; ".." at the root stays
// at the root.
std::vector<std::wstring_view> Components(std::wstring_view path) {
  std::vector<std::wstring_view> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    std::size_t j = i;
    while (j < path.size() && !IsSeparator(path[j])) ++j;
    const std::wstring_view part = path.substr(i, j - i);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    i = j;
  }
  return parts;
}

// Characters the handheld does not allow in a name.
bool ValidName(std::wstring_view name) {
  for (wchar_t c : name) {
    if (c < 32 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'?' || c == L'*')
      return false;
  }
  return true;
}

// The entry of dir whose name equals name without regard to case: the exact
// name when it exists, else the first that matches, else name itself. Letters
// fold as ASCII only, so the UTF-8 bytes can be compared as they are.
std::string HostName(const std::filesystem::path& dir, std::wstring_view name, bool* found) {
  std::string exact = text::ToUtf8KeepingBytes(name);
  struct stat st {};
  if (lstat((dir / exact).c_str(), &st) == 0) {
    *found = true;
    return exact;
  }
  std::string match;
  *found = detail::FindNoCase(dir, exact, &match);
  return *found ? match : exact;
}

}  // namespace

std::wstring Normalize(std::wstring_view device_path) {
  std::wstring out;
  for (auto part : Components(device_path)) {
    out += L'\\';
    out += part;
  }
  return out.empty() ? std::wstring(L"\\") : out;
}

namespace detail {

std::optional<std::filesystem::path> Resolve(std::wstring_view device_path) {
  std::filesystem::path host = Root();
  bool found = true;
  for (auto part : Components(device_path)) {
    if (!ValidName(part)) {
      SetLastError(ERROR_INVALID_NAME);
      return std::nullopt;
    }
    if (part.size() > kMaxName) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return std::nullopt;
    }
    if (found) {
      host /= HostName(host, part, &found);
    } else {
      host /= text::ToUtf8KeepingBytes(part);
    }
  }
  return host;
}

}  // namespace detail

std::optional<std::filesystem::path> ToHost(std::wstring_view device_path) {
  auto host = detail::Resolve(device_path);
  if (!host || !detail::InsideRoot(*host, true)) return std::nullopt;
  return host;
}

}  // namespace files

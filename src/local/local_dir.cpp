// The current device directory and the path steps of the navigation commands.
#include "local/local_dir.h"

#include "platform/files/device_fs.h"

// SetLocalDirectory replaces this value only after its checks pass; ParentPath and
// SubdirectoryPath just build a new string from it and move nowhere themselves.
std::wstring local_cwd = L"\\";

namespace {

bool EndsWithBackslash(std::wstring_view s) { return !s.empty() && s.back() == L'\\'; }

}  // namespace

int SetLocalDirectory(std::wstring_view path) {
  std::uint32_t attributes = files::GetAttributes(path.empty() ? std::wstring_view(L"\\") : path);
  if (attributes == files::INVALID_FILE_ATTRIBUTES || (attributes & files::FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return 0;
  }
  std::wstring cwd;
  // Keeps the leading and trailing backslash rule: "docs" is stored as "\docs\" with both added.
  if (!path.starts_with(L'\\')) cwd = L"\\";
  cwd += path;
  if (!EndsWithBackslash(cwd)) cwd += L'\\';
  // local_cwd holds at most 1023 characters; a longer path is refused.
  if (cwd.size() > kLocalCwdLimit) return 0;
  local_cwd = std::move(cwd);
  return 1;
}

std::wstring ParentPath() {
  std::wstring parent = local_cwd;
  // The first cut drops the trailing backslash, the second the last name: "\a\b\" becomes "\a\b",
  // then "\a". The root is empty after one cut, and the second finds nothing.
  for (int cut = 0; cut < 2; ++cut) {
    std::size_t last = parent.rfind(L'\\');
    if (last != std::wstring::npos) parent.resize(last);
  }
  return parent;
}

std::optional<std::wstring> SubdirectoryPath(std::wstring_view name) {
  std::wstring path = local_cwd;
  path += name;
  if (!EndsWithBackslash(path)) path += L'\\';
  if (path.size() > kSubdirectoryPathLimit) return std::nullopt;
  return path;
}

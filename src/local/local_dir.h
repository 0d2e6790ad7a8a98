// The current device directory, the path steps of the navigation commands, and
// the listing of a device directory into the left pane.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Begins and ends with "\" (the root is "\" alone); at most 2047 characters,
// room for a tree twelve levels deep with names of 100 characters and more.
extern std::wstring local_cwd;
constexpr std::size_t kLocalCwdLimit = 2047;
constexpr std::size_t kSubdirectoryPathLimit = kLocalCwdLimit;

// 1 when path names an existing directory and local_cwd was set to it, else 0
// (local_cwd unchanged). The empty path names the root.
int SetLocalDirectory(std::wstring_view path);
// The parent of local_cwd without trailing "\"; empty for a first-level
// directory and for the root.
std::wstring ParentPath();
// local_cwd, the name and a trailing "\" (not doubled). Nothing when the result
// would exceed kSubdirectoryPathLimit characters.
std::optional<std::wstring> SubdirectoryPath(std::wstring_view name);
// Fills the local path line, directory list box and file list view. Always 0.
int ListLocalDirectory(std::wstring_view path);

// Names read from the four lists of the main dialog, as the operations use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A name is read with room for 255 characters, the longest name a server or the
// device file system gives.
constexpr std::size_t kListNameLimit = 255;

// The Name text of a file list view row, at most 255 characters.
std::wstring FileRowName(int list_id, int row);
// The size of the file a file list view lists under name (its Size text, all
// digits), or -1 when it lists none or no plain size.
std::int64_t ListedFileSize(int list_id, const std::wstring& name);
// The text of a directory list box entry, at most 255 characters.
std::wstring DirectoryEntryName(int list_id, int index);
// The selected entries of a directory list box in increasing order, at most
// kMaxTreeSelection of them.
std::vector<int> SelectedDirectoryEntries(int list_id);

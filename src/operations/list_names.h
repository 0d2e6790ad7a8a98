// Names read from the four lists of the main dialog, as the operations use them.
#pragma once

#include <string>
#include <vector>

// A name is read with room for 255 characters, the longest name a server or the
// device file system gives.
constexpr std::size_t kListNameLimit = 255;

// The Name text of a file list view row, at most 255 characters.
std::wstring FileRowName(int list_id, int row);
// The text of a directory list box entry, at most 255 characters.
std::wstring DirectoryEntryName(int list_id, int index);
// The selected entries of a directory list box in increasing order, at most
// kMaxTreeSelection of them.
std::vector<int> SelectedDirectoryEntries(int list_id);

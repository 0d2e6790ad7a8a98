// Local file management, run on the user-interface thread by the local buttons.
#pragma once

#include <string_view>

void LocalChDir();
// The parent of the local directory (Backspace in the local lists).
void LocalChDirUp();
void LocalMkDir();
void LocalRmDir();
void LocalView();
void LocalRename();
void LocalDelete();
// Starts the Viewer program with path as its whole command line; the result is
// not looked at.
void RunViewer(std::wstring_view path);

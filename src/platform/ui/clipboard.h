// The clipboard: one text, set by the program (a copy) and shown by the
// automation state. A display driver hands it on to the desktop's clipboard.
#pragma once

#include <string>
#include <string_view>

namespace ui {

void SetClipboardText(std::wstring_view text);
std::wstring GetClipboardText();

}  // namespace ui

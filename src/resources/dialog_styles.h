// Style combinations shared by the templates.
#pragma once

#include "platform/ui/dialog_template.h"

namespace resources::styles {

using namespace ui;

// No kTabStop, so the Tab key passes labels by.
constexpr std::uint32_t kLabel = kVisible | kNoWrap;
constexpr std::uint32_t kButton = kVisible | kTabStop;
constexpr std::uint32_t kField = kVisible | kTabStop | kBorder | kAutoHScroll;
// The flags of kField plus kPassword; a change to kField has to be repeated here.
constexpr std::uint32_t kPasswordField = kVisible | kTabStop | kBorder | kAutoHScroll | kPassword;
constexpr std::uint32_t kCheck = kVisible | kTabStop;
constexpr std::uint32_t kGroupFrame = kVisible;
// Picks from a fixed list; the host dialog's session box uses kDropDown instead, so that text can
// be typed.
constexpr std::uint32_t kDropList = kVisible | kTabStop | kDropDownList | kVScroll;
// Modal dialogs with a close box.
constexpr std::uint32_t kModalDialog = kVisible | kCaption | kSysMenu | kCenter | kModalFrame;

constexpr std::wstring_view kFont = L"MS Sans Serif";
constexpr int kFontSize = 8;

}  // namespace resources::styles

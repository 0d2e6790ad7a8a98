// Dialog templates: the resource data from which the kernel builds dialogs.
// Positions and sizes are in dialog units.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ui {

enum class ControlKind {
  Static,
  PushButton,
  DefPushButton,
  CheckBox,        // two-state, toggled by the user
  ThreeState,      // three-state, toggled by the user (unchecked, checked, grey)
  RadioButton,     // checked by the program only
  AutoRadioButton, // checked by a click, clearing its group
  GroupBox,
  Edit,
  ListBox,
  ListView,
  ComboBox,
  ScrollBar,
  ProgressBar,     // a bar filled to its position in its range, with its text
};

// Style flags; which apply depends on the kind.
enum Style : std::uint32_t {
  kVisible = 1u << 0,
  kDisabled = 1u << 1,
  kTabStop = 1u << 2,
  kGroup = 1u << 3,
  kBorder = 1u << 4,
  kVScroll = 1u << 5,
  kHScroll = 1u << 6,
  // static text
  kAlignRight = 1u << 8,
  kAlignCenter = 1u << 9,
  kNoWrap = 1u << 10,
  // edit
  kPassword = 1u << 12,
  kAutoHScroll = 1u << 13,
  kReadOnly = 1u << 14,
  // list box
  kSorted = 1u << 16,        // list box and combo box
  kExtendedSel = 1u << 17,
  kNotify = 1u << 18,
  // list view
  kReport = 1u << 20,
  kSingleSel = 1u << 21,
  kShowSelAlways = 1u << 22,
  // combo box
  kDropDown = 1u << 24,      // edit with drop-down list
  kDropDownList = 1u << 25,  // drop-down list only
  // scroll bar
  kVertical = 1u << 26,
  // dialog
  kCaption = 1u << 27,
  kSysMenu = 1u << 28,
  kCenter = 1u << 29,
  kModalFrame = 1u << 30,
};

struct ControlTemplate {
  ControlKind kind;
  int id;
  std::wstring_view text;
  int x, y, cx, cy;
  std::uint32_t style;
};

struct DialogTemplate {
  std::string_view name;  // "102", "202", "DLG_HOST", ...
  std::wstring_view caption;
  int x, y, cx, cy;
  std::uint32_t style;
  std::wstring_view font;
  int font_size;
  std::span<const ControlTemplate> controls;
};

}  // namespace ui

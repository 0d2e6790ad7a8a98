// Every window message and notification the kernel knows, declared once. The
// automation channel and the dispatch tables are built from these lists.
#pragma once

namespace ui {

// X(name, value)
#define UI_WINDOW_MESSAGES(X) \
  X(WM_CREATE, 0x0001)        \
  X(WM_DESTROY, 0x0002)       \
  X(WM_MOVE, 0x0003)          \
  X(WM_SIZE, 0x0005)          \
  X(WM_SETFOCUS, 0x0007)      \
  X(WM_KILLFOCUS, 0x0008)     \
  X(WM_PAINT, 0x000F)         \
  X(WM_CLOSE, 0x0010)         \
  X(WM_QUIT, 0x0012)          \
  X(WM_NOTIFY, 0x004E)        \
  X(WM_HELP, 0x0053)          \
  X(WM_KEYDOWN, 0x0100)       \
  X(WM_KEYUP, 0x0101)         \
  X(WM_CHAR, 0x0102)          \
  X(WM_INITDIALOG, 0x0110)    \
  X(WM_COMMAND, 0x0111)       \
  X(WM_TIMER, 0x0113)         \
  X(WM_HSCROLL, 0x0114)       \
  X(WM_VSCROLL, 0x0115)       \
  X(WM_INITMENUPOPUP, 0x0117) \
  X(WM_GETDLGCODE, 0x0087)    \
  X(WM_QUERYDROP, 0x0238)     \
  X(WM_DROP, 0x0239)          \
  X(WM_USER, 0x0400)

enum : unsigned {
#define UI_ENUM_ITEM(name, value) name = value,
  UI_WINDOW_MESSAGES(UI_ENUM_ITEM)
#undef UI_ENUM_ITEM
};

// A drag from a list to another control of its dialog (or to none): both are
// sent to the dialog with wparam MakeWParam(source id, target id; 0: no
// control) and lparam the source control. WM_QUERYDROP asks whether the dialog
// would take the drop there (nonzero: yes; drivers show it while dragging),
// WM_DROP is the drop it took.

// Name of a message for logs and the automation channel ("WM_USER+100" style for
// program-defined ones); nullptr-free.
const char* MessageName(unsigned msg);

// Command notification codes (high word of a WM_COMMAND's first parameter).
enum : unsigned {
  BN_CLICKED = 0,
  LBN_SELCHANGE = 1,
  LBN_DBLCLK = 2,
  LBN_SELCANCEL = 3,
  CBN_SELCHANGE = 1,
  CBN_EDITCHANGE = 5,
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
};

// WM_NOTIFY codes of list views (signed as the platform has them).
enum : int {
  NM_CLICK = -2,
  NM_DBLCLK = -3,
  LVN_ITEMCHANGED = -101,
  LVN_COLUMNCLICK = -108,
  LVN_GETDISPINFO = -177,
};

// WM_VSCROLL / WM_HSCROLL request codes (low word of the first parameter).
enum : unsigned {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};

// Standard dialog command ids.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Virtual keys used by the program.
enum : unsigned { VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_DELETE = 0x2E, VK_F2 = 0x71, VK_F5 = 0x74 };

}  // namespace ui

// Basic types of the window kernel: window handles, message parameters, procedures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

// Window handles are small integers handed out by the kernel; 0 is "no window".
// Controls are windows too; a control is usually addressed by (dialog, id).
using Hwnd = std::uint32_t;
constexpr Hwnd kNoWindow = 0;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

constexpr unsigned LoWord(WParam v) { return static_cast<unsigned>(v & 0xFFFF); }
constexpr unsigned HiWord(WParam v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
constexpr WParam MakeWParam(unsigned lo, unsigned hi) { return static_cast<WParam>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)); }

// A window procedure returns the message result. A dialog procedure returns
// nonzero when it handled the message (for WM_NOTIFY the value is the result).
using WndProc = std::function<LResult(Hwnd, unsigned msg, WParam, LParam)>;
using DlgProc = std::function<LResult(Hwnd, unsigned msg, WParam, LParam)>;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

struct Message {
  Hwnd window = kNoWindow;
  unsigned msg = 0;
  WParam wparam = 0;
  LParam lparam = 0;
};

}  // namespace ui

// Vertical scrolling of the main dialog on small screens (template 202).
#pragma once

#include "platform/ui/types.h"

constexpr int kScrollMax = 22;        // positions 0..22
constexpr int kScrollUnitPixels = 10; // pixels per position

// 0..kScrollMax, initially 0.
extern int scroll_pos;

// The last step of SetupMainDialog: clamps scroll_pos and, with template 202,
// sets the dialog's scroll bar range and position.
void PrepareMainDialogScrolling(ui::Hwnd dialog);
// A WM_VSCROLL from the dialog's own scroll bar.
void ScrollMainDialog(unsigned request, int thumb_pos);
// Moves every child of the main dialog by dy pixels in one batch.
void MoveDialogChildren(int dy);

// The large-screen main dialog in a main window larger than the template's
// screen: the panes share the extra width, the lists take the extra height,
// each pane's buttons stay beside its lists and the bottom rows spread.
#pragma once

#include "platform/ui/types.h"

// Lets the large-screen main window be resized down to the smaller of its first
// size and the template's screen (640 x 480). The small-screen window stays fixed.
void AllowMainWindowResize(ui::Hwnd window);
// Lays the main dialog out again for the main window's present size; at the
// template's screen size (or smaller) every control is where the template puts
// it. Nothing in the small-screen layout.
void LayoutMainDialog();

// Where each control goes for a window wider by dx and higher by dy pixels than
// the template's screen (both at least 0): rect is its template rectangle in
// pixels, changed in place.
void StretchMainControl(int id, int dx, int dy, ui::Rect& rect);
// The three column widths of a file list view wider by extra pixels than in the
// template: Date and Size first grow to their widest texts (date_width,
// size_width), the Name column takes the rest.
struct FileColumnWidths {
  int name, date, size;
};
FileColumnWidths StretchFileColumns(int extra, int date_width, int size_width);

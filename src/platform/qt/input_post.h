// Input from Qt widgets into the kernel. The input runs on the kernel's loop as
// a task, exactly as the automation channel's input does; afterwards the
// window it was given to is shown again from the kernel, so a widget that
// changed itself (a toggled check box, a moved scroll thumb) shows the
// kernel's state even when the input was refused.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/types.h"

class QWidget;

namespace qt {

void PostInput(ui::Hwnd shown_again, std::function<std::string()> input);

// Re-reads one window (and, for a dialog, its controls) into its widgets.
// User-interface thread; does nothing when the Qt driver is not installed.
void RefreshWindow(ui::Hwnd window);

// The control (dialog and id) a widget is part of; false for a widget of no
// control (a dialog's background, another program's window).
bool ControlOfWidget(const QWidget* widget, ui::Hwnd& dialog, int& id);

}  // namespace qt

// The Qt6 Widgets display driver: the kernel's windows on a real screen.
#pragma once

#include <memory>

#include "platform/ui/driver.h"
#include "platform/ui/types.h"

class QWidget;

namespace qt {

// Opens the display (reusing a QApplication that already exists) and returns
// the driver; nullptr when there is no display to open. argc and argv must
// outlive the driver, as QApplication requires.
std::unique_ptr<ui::Driver> CreateDriver(int& argc, char** argv);

// The widget that shows a kernel window under the installed Qt driver; nullptr
// when that window has none (or another driver is installed). User-interface
// thread; for tests and screenshots.
QWidget* WidgetOf(ui::Hwnd window);

}  // namespace qt

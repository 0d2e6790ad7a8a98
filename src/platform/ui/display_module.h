// The display module: the Qt display driver is a shared library loaded only when
// a display is used, so that a headless run maps no Qt library (and starts on a
// machine without them).
//
// The module is looked for next to the program (a build folder) and then in
// ../lib/corvane/ beside the program's folder (an installed program:
// PREFIX/bin/corvane finds PREFIX/lib/corvane/corvane-qt.so). It resolves the
// window kernel's functions from the program itself, which exports them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/driver.h"

namespace ui {

inline constexpr const char* kDisplayModuleName = "corvane-qt.so";

// The places the module is looked for, in order.
std::vector<std::string> DisplayModulePaths();

// Loads the module (once; it stays loaded) and asks it for a driver. nullptr
// with a reason in error when no module is found, it cannot be loaded, it
// belongs to another version, or it cannot open the display. argc and argv
// must outlive the driver.
std::unique_ptr<Driver> LoadDisplayModule(int& argc, char** argv, std::string& error);

}  // namespace ui

// The module's entry points (C names, looked up with dlsym).
extern "C" {
// The version the module was built as; it must equal the program's.
const char* corvane_display_module_version();
// A new driver for the display, or nullptr when there is none to open.
ui::Driver* corvane_display_module_create(int* argc, char** argv);
}

// The program: platform options, the display (this is where its driver is
// chosen), then the program's own start-up, message loop and shutdown.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/headless/headless_driver.h"
#include "platform/text/encoding.h"
#include "platform/ui/close_signals.h"
#include "platform/ui/display_module.h"
#include "platform/ui/driver.h"
#include "platform/ui/platform_options.h"
#include "resources/images.h"
#include "shell/entry.h"
#include "state/app.h"

namespace {

constexpr const char* kUsage =
    "Usage: corvane [platform options] [--] [script file] [-d]\n"
    "\n"
    "Corvane is a two-pane FTP client: the device's own files on the left, a\n"
    "directory of a remote FTP server on the right.\n"
    "\n"
    "Platform options (they come first):\n"
    "  --root=DIR         device root directory (default: $CORVANE_ROOT, else\n"
    "                     $XDG_DATA_HOME/corvane/device, ~/.local/share/corvane/device)\n"
    "  --registry=FILE    registry file (default: $CORVANE_REGISTRY, else\n"
    "                     $XDG_CONFIG_HOME/corvane/registry.reg)\n"
    "  --headless         run without a display; log lines go to standard output\n"
    "  --automation=PATH  drive the program over a UNIX socket at PATH, or over\n"
    "                     standard input and output with \"-\" (docs/automation.md)\n"
    "  --screen=WxH       first size of the main window (default: its size when\n"
    "                     last closed, else 640x480); a height below 300 pixels\n"
    "                     gives the small-screen layout\n"
    "  --log-file=FILE    append every line of the message log to FILE (created\n"
    "                     with mode 0600), each behind an ISO 8601 UTC time stamp;\n"
    "                     Verbose decides about \"[\" lines, passwords are masked;\n"
    "                     a file that cannot be opened is reported and skipped\n"
    "  --dialup-simulation=FILE\n"
    "                     meant for tests: a simulated dial-up service that plays\n"
    "                     the entries of FILE (docs/dialup.md)\n"
    "  --help, -h         print this text and exit (-h only as the whole command line)\n"
    "  --version          print the version and exit\n"
    "  --                 ends the platform options\n"
    "\n"
    "The remaining arguments, joined by single spaces, are the program's command\n"
    "line. A whole-word \"-d\" anywhere in it shows the debug window (the last\n"
    "90 log lines, also under File > Message Log) and is taken out; the rest\n"
    "names a script file to run. A name beginning with \"\\\"\n"
    "is a device path (under the device root); any other name is a file on this\n"
    "machine, absolute or relative to the current directory, opened read-only.\n"
    "A command line longer than 259 characters is ignored.\n"
    "\n"
    "With --headless, a script and no --automation, the program closes when the\n"
    "script ends; the last line printed counts the lines run and failed, and the\n"
    "exit status is 0 when every line ran and succeeded, 1 when a line failed or\n"
    "was skipped, 2 when the script could not be opened (docs/scripts.md).\n";

#ifdef CORVANE_DISPLAY_MODULE
// Qt keeps them for the life of its application object.
int qt_argc = 0;
char** qt_argv = nullptr;

// A variable that is set but empty counts as not set, so running with DISPLAY= is the same as
// running without DISPLAY.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// The Qt driver, from the display module; the module is not even loaded when no
// display is named (headless then maps no Qt library either).
std::unique_ptr<ui::Driver> OpenDisplay(std::string& error) {
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
    error = "cannot open the display";
    return nullptr;
  }
  return ui::LoadDisplayModule(qt_argc, qt_argv, error);
}
#endif

// The Qt driver unless --headless is given or no display can be opened (said
// on standard error), else the headless driver.
std::unique_ptr<ui::Driver> ChooseDriver([[maybe_unused]] int argc, [[maybe_unused]] char** argv,
                                         const ui::PlatformOptions& options) {
#ifdef CORVANE_DISPLAY_MODULE
  if (!options.headless) {
    qt_argc = argc;
    qt_argv = argv;
    std::string error;
    if (std::unique_ptr<ui::Driver> driver = OpenDisplay(error)) return driver;
    // No display to be had: carry on without one.
    std::cerr << "corvane: " << error << "; running headless\n";
  }
#endif
  return headless::CreateDriver(options);
}

}  // namespace

int main(int argc, char** argv) {
  ui::PlatformOptions options;
  std::string error;
  if (!ui::ParsePlatformOptions(argc, argv, options, error)) {
    std::cerr << "corvane: " << error << "\n" << kUsage;
    return 64;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "Corvane version " << text::ToUtf8(kVersionText) << "\n";
    return 0;
  }
  if (!ui::ApplyPlatformOptions(options, error)) {
    std::cerr << "corvane: " << error << "\n";
    return 1;
  }

  // The images reach the drivers through the kernel's table; the Qt driver
  // takes the program's icon as it opens.
  resources::InstallImages();
  if (!ui::StartDisplay(ChooseDriver(argc, argv, options), options, error)) {
    std::cerr << "corvane: " << error << "\n";
    return 1;
  }

  ui::CloseOnSignals();
  int exit_code = ProgramMain(0, 0, options.command_line, true);
  ui::StopDisplay();
  return exit_code;
}

// Leak checking (sanitized builds): allocations that the desktop libraries
// under the display module keep until the process ends are not the program's.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by its exact name, which is why it has C linkage; in
  // other builds nothing calls it. Each "leak:" line is a pattern compared with the stack of a
  // leaked allocation, so a leak whose stack touches none of the three libraries is still
  // reported.
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libQt6DBus.so\n";
}

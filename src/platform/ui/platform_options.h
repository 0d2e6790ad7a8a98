// The platform's command-line options. They come first on the command line and
// are consumed here; the remaining arguments, joined by single spaces, are the
// program's own command line (a script file name, "-d").
//
//   --root=DIR        device root (else CORVANE_ROOT, else
//                     $XDG_DATA_HOME/corvane/device, ~/.local/share/corvane/device)
//   --registry=FILE   registry file (else CORVANE_REGISTRY, else
//                     $XDG_CONFIG_HOME/corvane/registry.reg)
//   --headless        no display; the headless driver
//   --automation=PATH the automation channel: a UNIX socket path, or "-" for
//                     standard input and output
//   --screen=WxH      the screen size (the main window's first size), default
//                     640x480 or the size the main window had when last closed
//   --dialup-simulation=FILE  a simulated dial-up service, meant for tests
//   --log-file=FILE   append every log line with a time stamp to FILE (0600)
//   --help, --version
//
// Platform options are recognised only before the first other argument, and "--"
// ends them, so a script named "--root=x" can still be given after "--".
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace ui {

struct PlatformOptions {
  std::filesystem::path root;      // empty: not given
  std::filesystem::path registry;  // empty: not given
  bool headless = false;
  bool automation = false;
  std::string automation_path;     // "-" for standard input and output
  int screen_cx = 640, screen_cy = 480;
  bool screen_given = false;       // --screen was on the command line
  std::filesystem::path log_file;  // empty: none
  bool help = false;
  bool version = false;
  std::filesystem::path dialup_simulation;  // --dialup-simulation=FILE (tests)
  std::wstring command_line;       // the rest, joined by single spaces
};

// Parses argv (argv[0] skipped). False with a message for a malformed or
// unknown platform option (any other argument beginning with "--" before the
// first plain argument counts as unknown).
bool ParsePlatformOptions(int argc, const char* const* argv, PlatformOptions& out, std::string& error);

// Applies --root/CORVANE_ROOT through files::SetRoot (creating the root) and
// --registry/CORVANE_REGISTRY through registry::SetFile, with the defaults above.
// Opens --log-file; a file that cannot be opened is reported on standard error
// and the program goes on without it. False with a message when the root cannot
// be created.
bool ApplyPlatformOptions(const PlatformOptions& options, std::string& error);

// The options in force (after ParsePlatformOptions).
const PlatformOptions& CurrentPlatformOptions();

// Starts the display: installs the driver the program chose, then opens the
// automation channel when asked for. False with a message when the channel
// cannot be opened (the driver is gone again then).
class Driver;
bool StartDisplay(std::unique_ptr<Driver> driver, const PlatformOptions& options, std::string& error);
// Closes the automation channel and the driver (end of shutdown).
void StopDisplay();

}  // namespace ui

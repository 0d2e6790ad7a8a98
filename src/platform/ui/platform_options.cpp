// The platform's command-line options and applying them.
#include "platform/ui/platform_options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/files/device_fs.h"
#include "platform/ras/dialup.h"
#include "platform/registry/registry.h"
#include "platform/text/encoding.h"
#include "platform/ui/log_file.h"

namespace ui {
namespace {

// Turns argv into a PlatformOptions value, then applies it to the file, registry, dial-up and log
// modules. Parsing touches nothing outside its arguments until it succeeds; only then is the
// result copied into the shared current object, so a failed parse leaves the earlier options in
// force. Applying works from the options passed to it, not from current. For the device root and
// the registry file the option wins over the environment variable, which wins over a folder under
// the XDG or home directory. CurrentPlatformOptions returns a reference to current itself, so a
// later successful parse changes what its holders see.
PlatformOptions current;

// Splits at the first 'x', so "640x480" gives 640 and 480, while "640x480x2" fails because "480x2"
// is not all digits. cx and cy are written only after both numbers pass, so a failure leaves the
// caller's values alone.
bool ParseScreen(std::string_view v, int& cx, int& cy) {
  const auto x = v.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view s, int& out) {
    // At most five digits keep n at 99999 or below, so the int cannot overflow. A sign or a space
    // fails the digit test below.
    if (s.empty() || s.size() > 5) return false;
    int n = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    out = n;
    return true;
  };
  int w, h;
  if (!number(v.substr(0, x), w) || !number(v.substr(x + 1), h)) return false;
  // A screen smaller than the small layout or larger than any display is a typo.
  if (w < 160 || h < 160 || w > 8192 || h > 8192) return false;
  cx = w;
  cy = h;
  return true;
}

// An unset variable and one set to nothing both give an empty path, so callers need only one
// empty() test before falling back.
std::filesystem::path EnvPath(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::filesystem::path(v) : std::filesystem::path();
}

// $XDG_<kind>_HOME, else ~/<fallback>.
std::filesystem::path XdgHome(const char* var, const char* fallback) {
  // A relative value is ignored as if unset: XDG_DATA_HOME=data still leads to the fallback under
  // HOME.
  if (auto p = EnvPath(var); !p.empty() && p.is_absolute()) return p;
  std::filesystem::path home = EnvPath("HOME");
  if (home.empty()) home = "/tmp";
  return home / fallback;
}

}  // namespace

bool ParsePlatformOptions(int argc, const char* const* argv, PlatformOptions& out, std::string& error) {
  out = PlatformOptions();
  std::string rest;
  bool options_done = false;
  bool options_done_by_dashes = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i] != nullptr ? argv[i] : "";
    if (!options_done && a == "--") {
      options_done = true;
      options_done_by_dashes = true;
      continue;
    }
    if (!options_done && a.substr(0, 2) == "--") {
      auto value = [&](std::string_view name, std::string_view& v) {
        // The name includes its '=', so a bare "--root" matches no branch and ends as an unknown
        // option. A repeated option overwrites the earlier value.
        if (a.substr(0, name.size()) != name) return false;
        v = a.substr(name.size());
        return true;
      };
      std::string_view v;
      if (value("--root=", v)) {
        if (v.empty()) { error = "--root needs a directory"; return false; }
        out.root = std::filesystem::path(std::string(v));
      } else if (value("--registry=", v)) {
        if (v.empty()) { error = "--registry needs a file"; return false; }
        out.registry = std::filesystem::path(std::string(v));
      } else if (a == "--headless") {
        out.headless = true;
      } else if (value("--automation=", v)) {
        if (v.empty()) { error = "--automation needs a socket path or -"; return false; }
        out.automation = true;
        out.automation_path = std::string(v);
      } else if (value("--screen=", v)) {
        if (!ParseScreen(v, out.screen_cx, out.screen_cy)) {
          error = "--screen takes WIDTHxHEIGHT, each 160 to 8192, e.g. --screen=640x480";
          return false;
        }
        out.screen_given = true;
      } else if (value("--dialup-simulation=", v)) {
        if (v.empty()) { error = "--dialup-simulation needs a file"; return false; }
        out.dialup_simulation = std::filesystem::path(std::string(v));
      } else if (value("--log-file=", v)) {
        if (v.empty()) { error = "--log-file needs a file"; return false; }
        out.log_file = std::filesystem::path(std::string(v));
      } else if (a == "--help") {
        out.help = true;
      } else if (a == "--version") {
        out.version = true;
      } else {
        error = "unknown option " + std::string(a) + " (use -- before a script name that begins with --)";
        return false;
      }
      continue;
    }
    // The first plain argument ends option parsing: "a.txt --headless" puts both words in the
    // command line and leaves headless false.
    options_done = true;
    if (!rest.empty()) rest += ' ';
    rest += a;
  }
  // "-h" alone is the usual short form of --help, not a script named "-h"
  // (one can still be given as "-- -h" or "./-h").
  if (rest == "-h" && !options_done_by_dashes) {
    out.help = true;
    rest.clear();
  }
  out.command_line = text::FromUtf8(rest);
  current = out;
  return true;
}

bool ApplyPlatformOptions(const PlatformOptions& options, std::string& error) {
  std::filesystem::path root = options.root;
  if (root.empty()) root = EnvPath("CORVANE_ROOT");
  if (root.empty()) root = XdgHome("XDG_DATA_HOME", ".local/share") / "corvane" / "device";
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  // The directory test decides, not the result of create_directories, so a root that already
  // exists passes.
  if (!std::filesystem::is_directory(root, ec)) {
    error = "cannot create the device root " + root.string();
    return false;
  }
  // Made absolute now, so a later change of working directory does not move the device root.
  files::SetRoot(std::filesystem::absolute(root, ec));

  std::filesystem::path reg = options.registry;
  if (reg.empty()) reg = EnvPath("CORVANE_REGISTRY");
  if (reg.empty()) reg = XdgHome("XDG_CONFIG_HOME", ".config") / "corvane" / "registry.reg";
  // The registry creates a missing folder itself, private (0700), on its first write.
  registry::SetFile(reg);
  ras::SetSimulationFile(options.dialup_simulation.empty() ? std::filesystem::path()
                                                           : std::filesystem::absolute(options.dialup_simulation, ec));

  if (!options.log_file.empty()) {
    std::string why;
    if (!OpenLogFile(options.log_file, why)) std::fprintf(stderr, "corvane: %s; going on without a log file\n", why.c_str());
  }
  return true;
}

const PlatformOptions& CurrentPlatformOptions() { return current; }

}  // namespace ui

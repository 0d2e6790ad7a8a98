// The platform's command-line options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/files/device_fs.h"
#include "platform/registry/registry.h"

#include "platform/ui/platform_options.h"

namespace {

// Checks how platform options are split from the program's own command line, and how the chosen
// root and registry take effect. The parsing tests pass argument lists through Parse into a
// PlatformOptions and compare its fields, or expect an error text on refusal. The last test skips
// parsing: it fills PlatformOptions by hand, sets the environment through ScopedEnv, applies both
// and reads the result back from files::Root and registry::File.
struct Case {
  std::vector<const char*> args;
  bool ok;
  std::wstring command_line;
};

// Puts a program name in front, as argv[0] would be, so the cases list only real arguments. No
// null follows the last entry; the count passed is the only bound.
bool Parse(const std::vector<const char*>& args, ui::PlatformOptions& out, std::string& error) {
  std::vector<const char*> argv = {"corvane"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ui::ParsePlatformOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(PlatformOptions, PlatformOptionsComeFirstAndTheRestIsTheCommandLine) {
  // Remaining arguments are joined with single spaces, so "my", "script", "file.txt" gives "my
  // script file.txt". The refused screen sizes cover a missing height, one too small, one too
  // large and a negative width.
  const Case cases[] = {
      {{}, true, L""},
      {{"--headless", "script.txt"}, true, L"script.txt"},
      {{"--root=/tmp/r", "a", "-d"}, true, L"a -d"},
      {{"-d"}, true, L"-d"},
      {{"a", "--headless"}, true, L"a --headless"},  // options end at the first other argument
      {{"--", "--root=x"}, true, L"--root=x"},
      {{"my", "script", "file.txt"}, true, L"my script file.txt"},
      {{"--bogus"}, false, L""},
      {{"--root="}, false, L""},
      {{"--screen=640"}, false, L""},
      {{"--screen=10x10"}, false, L""},
      {{"--screen=99999x480"}, false, L""},
      {{"--screen=-640x480"}, false, L""},
      {{"--automation="}, false, L""},
      {{"--log-file="}, false, L""},
  };
  for (const Case& c : cases) {
    ui::PlatformOptions o;
    std::string error;
    const bool ok = Parse(c.args, o, error);
    std::string joined;
    for (auto* a : c.args) joined += std::string(a) + " ";
    EXPECT_EQ(ok, c.ok) << joined << error;
    if (ok) {
      // Compared only after success; the empty text in the refused cases is just a filler.
      EXPECT_EQ(o.command_line, c.command_line) << joined;
    } else {
      EXPECT_FALSE(error.empty()) << joined;
    }
  }
}

TEST(PlatformOptions, ValuesAreTaken) {
  ui::PlatformOptions o;
  std::string error;
  // Width and height differ, so swapping them would show. --help after --version must still be
  // seen, so --version may not end the parsing.
  ASSERT_TRUE(Parse({"--root=/r", "--registry=/x/reg.reg", "--headless", "--automation=-", "--screen=240x320", "--log-file=/l/c.log", "--version", "--help"}, o, error));
  EXPECT_EQ(o.log_file, "/l/c.log");
  EXPECT_EQ(o.root, "/r");
  EXPECT_EQ(o.registry, "/x/reg.reg");
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.automation);
  EXPECT_EQ(o.automation_path, "-");
  EXPECT_EQ(o.screen_cx, 240);
  EXPECT_EQ(o.screen_cy, 320);
  EXPECT_TRUE(o.version && o.help);
  // "-h" alone asks for help; after "--", or with more, it is part of a script name.
  struct HelpCase {
    std::vector<const char*> args;
    bool help;
    std::wstring command_line;
  } help_cases[] = {{{"-h"}, true, L""},
                    {{"--headless", "-h"}, true, L""},
                    {{"--", "-h"}, false, L"-h"},
                    {{"-h", "x.txt"}, false, L"-h x.txt"}};
  for (const auto& c : help_cases) {
    ui::PlatformOptions h;
    ASSERT_TRUE(Parse(c.args, h, error));
    EXPECT_EQ(h.help, c.help) << c.args.size();
    EXPECT_EQ(h.command_line, c.command_line);
  }
  // With no arguments the screen falls back to 640 by 480.
  ui::PlatformOptions d;
  ASSERT_TRUE(Parse({}, d, error));
  EXPECT_EQ(d.screen_cx, 640);
  EXPECT_EQ(d.screen_cy, 480);
  EXPECT_FALSE(d.automation);
}

}  // namespace

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied before the change, because setenv or unsetenv may invalidate the
  // pointer getenv returned. A null value removes the variable for the scope.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty means the variable was not set, which differs from set to an empty string, so the
  // destructor knows whether to restore or unset.
  std::optional<std::string> old_;
};

TEST(PlatformOptions, RootAndRegistryComeFromTheOptionThenTheEnvironmentThenTheXdgDefaults) {
  const auto base = std::filesystem::temp_directory_path() / ("corvane-options-" + std::to_string(::getpid()));
  ui::PlatformOptions o;
  std::string error;
  {
    ScopedEnv root("CORVANE_ROOT", (base / "env-root").c_str());
    ScopedEnv reg("CORVANE_REGISTRY", (base / "env.reg").c_str());
    ASSERT_TRUE(ui::ApplyPlatformOptions(o, error)) << error;
    EXPECT_EQ(files::Root(), base / "env-root");
    EXPECT_TRUE(std::filesystem::is_directory(base / "env-root"));  // created on first start
    EXPECT_EQ(registry::File(), base / "env.reg");

    // The environment variables are still set here, so this shows that the option wins over them.
    o.root = base / "opt-root";
    o.registry = base / "opt.reg";
    ASSERT_TRUE(ui::ApplyPlatformOptions(o, error)) << error;
    EXPECT_EQ(files::Root(), base / "opt-root");
    EXPECT_EQ(registry::File(), base / "opt.reg");
  }
  {
    // Both variables must be absent, or the XDG defaults would not be reached.
    ScopedEnv root("CORVANE_ROOT", nullptr);
    ScopedEnv reg("CORVANE_REGISTRY", nullptr);
    ScopedEnv data("XDG_DATA_HOME", (base / "data").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (base / "config").c_str());
    // A fresh object is needed, as o still holds the paths set above.
    ASSERT_TRUE(ui::ApplyPlatformOptions(ui::PlatformOptions(), error)) << error;
    EXPECT_EQ(files::Root(), base / "data" / "corvane" / "device");
    EXPECT_EQ(registry::File(), base / "config" / "corvane" / "registry.reg");
  }
  // A root that cannot be a directory is refused with a message.
  std::filesystem::create_directories(base);
  { std::ofstream(base / "plain-file") << "x"; }
  ui::PlatformOptions bad;
  // The path exists as a regular file, so no directory can be made there, and the message must
  // name it.
  bad.root = base / "plain-file";
  EXPECT_FALSE(ui::ApplyPlatformOptions(bad, error));
  EXPECT_NE(error.find("plain-file"), std::string::npos);
  std::filesystem::remove_all(base);
}

}  // namespace

// The program started as a process without an automation channel: --help,
// --version, an unknown option, and a headless run with no terminal, which
// prints the identity and version lines on standard output and makes "\Temp"
// under the device root.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>

#include "resources/ids.h"
#include "startup_child.h"

namespace {

using startuptest::Child;
using startuptest::Sandbox;

TEST(StartupProcess, HelpAndVersionPrintAndExit) {
  Child help({"--help"}, false);
  std::string text = help.ReadUntil({}, 10000);
  EXPECT_EQ(help.Wait(10000), 0);
  for (const char* option : {"--root=DIR", "--registry=FILE", "--headless", "--automation=PATH",
                             "--screen=WxH", "--log-file=FILE", "--help", "--version", "-d", "259"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }

  Child version({"--version"}, false);
  text = version.ReadUntil({}, 10000);
  EXPECT_EQ(version.Wait(10000), 0);
  EXPECT_EQ(text, "Corvane version 1.0.8 (CE)\n");
}

TEST(StartupProcess, UnknownPlatformOptionIsRefusedWithTheUsage) {
  Child run({"--colour=blue"}, false);
  std::string text = run.ReadUntil({}, 10000);
  EXPECT_NE(run.Wait(10000), 0);
  EXPECT_NE(text.find("Usage:"), std::string::npos) << text;
}

TEST(StartupProcess, HeadlessWithoutTerminalPrintsIdentityLinesAndMakesTemp) {
  Sandbox box;
  Child run(box.Args({}), false);
  ASSERT_TRUE(run.started());
  std::string text = run.ReadUntil({"Local Hostname: ", "Corvane version 1.0.8 (CE)"}, 30000);
  // "\Temp" is made right after the version line.
  for (int i = 0; i < 200 && !std::filesystem::is_directory(box.root / "Temp"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  run.Kill();  // nothing would end it: no channel, no terminal
  EXPECT_NE(text.find("Local Hostname: "), std::string::npos) << text;
  // The address line, or the lookup's error line in its place.
  EXPECT_TRUE(text.find("Local Address: ") != std::string::npos ||
              text.find("gethostbyname: ") != std::string::npos)
      << text;
  EXPECT_LT(text.find("Local Hostname: "), text.find("Corvane version 1.0.8 (CE)"));
  EXPECT_TRUE(std::filesystem::is_directory(box.root / "Temp"));
}

// With the channel on standard input, the end of input while a message box or
// prompt is open cancels it and the program ends normally: the box about a
// corrupt registry at start-up, and the connection dialog later.
TEST(StartupProcess, EndOfAutomationInputCancelsOpenBoxesAndTheProgramEnds) {
  for (const bool startup_box : {true, false}) {
    SCOPED_TRACE(startup_box ? "start-up box" : "connection dialog");
    Sandbox box;
    if (startup_box) std::ofstream(box.registry) << "not a registry file\n";
    Child run(box.Args({"--automation=-"}), true);
    ASSERT_TRUE(run.started());
    run.Send(R"({"op":"wait_idle","timeout_ms":20000})");
    ASSERT_TRUE(run.Answer(30000).has_value());
    if (!startup_box) {
      run.Send(R"({"op":"command","window":"main_dialog","id":)" + std::to_string(IDC_CONNECT) + R"(})");
      ASSERT_TRUE(run.Answer(30000).has_value());
      run.Send(R"({"op":"wait_idle","timeout_ms":20000})");
      ASSERT_TRUE(run.Answer(30000).has_value());
    }
    // A box or dialog is open now.
    run.Send(R"({"op":"state"})");
    auto state = run.Answer(30000);
    ASSERT_TRUE(state.has_value());
    const ui::json::Value* active = state->Get("active");
    ASSERT_TRUE(active != nullptr && active->number != 0);
    run.CloseInput();
    EXPECT_EQ(run.Wait(30000), 0);
  }
}

}  // namespace

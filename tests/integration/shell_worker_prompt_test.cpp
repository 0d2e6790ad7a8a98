// Options opened from the command bar over a worker's prompt (the local name
// asked for by a receive with Prompt for File Name): an Abort closes only the
// worker's prompt, and the prompt answered under the open Options returns at
// once. Options keeps what was ticked in it either way.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "operations_app.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/listing_dialogue.h"
#include "support/scripted_ftp_server.h"

namespace {

using ftptest::Dialogue;
using opsint::App;

constexpr int kVerbose = IDC_VERBOSE;
// Mask for the Verbose option within the stored UserFlags number.
constexpr unsigned kVerboseBit = 16;

// The name becomes the end of the test's name, so it has to be unique and made of letters, digits
// or underscores.
struct PromptCase {
  const char* name;
  bool abort;  // else the prompt is answered
};

class ShellWorkerPromptTest : public ::testing::TestWithParam<PromptCase> {
 protected:
  // Finds the active window's handle in the window list and gives its template. It is empty when
  // the state can't be read or no window matches, so it can be polled while windows come and go.
  std::string ActiveTemplate() {
    auto state = app.client.RequestValue(R"({"op":"state"})");
    const ui::json::Value* active = state ? state->Get("active") : nullptr;
    const ui::json::Value* windows = state ? state->Get("windows") : nullptr;
    if (active == nullptr || windows == nullptr) return "";
    for (const auto& w : windows->array) {
      const auto* handle = w.Get("handle");
      const auto* tpl = w.Get("template");
      if (handle != nullptr && tpl != nullptr && handle->number == active->number) return tpl->text;
    }
    return "";
  }
  bool WaitForActive(const std::string& tpl) {
    // Up to 1000 tries with 10 ms between them, so about ten seconds plus the time of the
    // requests.
    for (int i = 0; i < 1000; ++i) {
      if (ActiveTemplate() == tpl) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  App app;
};

TEST_P(ShellWorkerPromptTest, OptionsOverTheWorkersPromptStaysOpenWithItsInput) {
  const PromptCase& c = GetParam();
  Dialogue d;
  ftptest::AddLogon(d);
  ftptest::AddFirstListing(d, "/srv", " LIST PASV PWD RETR", {ftptest::UnixFile("a.txt", 5)});
  // An aborted receive stops at the name prompt and never reaches the transfer, so only the
  // answered case scripts TYPE and RETR.
  if (!c.abort) {
    d.Expect("TYPE I").Reply("200 Binary.");
    ftptest::AddRetr(d, "a.txt", "hello");
  }
  ftptest::ScriptedFtpServer server;
  server.AddSession(d);
  server.Start();
  ASSERT_TRUE(app.Start());
  // Prompt for File Name is what makes the receive stop and ask; passive mode matches the PASV in
  // the scripted listing.
  ASSERT_TRUE(app.SetOptions({opsint::kPassiveMode, opsint::kPromptForName}));
  ASSERT_TRUE(app.Connect(server.port(), "u", "p")) << app.LogTail();
  ASSERT_TRUE(app.SelectNames(IDC_REMOTE_FILES, {"a.txt"}));
  ASSERT_TRUE(app.Command(IDC_RECEIVE));
  ASSERT_TRUE(WaitForActive("DLG_INPUT")) << app.LogTail();
  // The prompt's handle is kept now, while it is the active window. Once Options opens, "active"
  // means Options, and the prompt can be reached only by its own handle.
  const std::string prompt = std::to_string(static_cast<unsigned>(app.client.RequestValue(R"({"op":"state"})")->Get("active")->number));

  auto& client = app.client;
  ASSERT_TRUE(client.Ok(client.Request(R"({"op":"bar_button","window":"main_window","command":)" + std::to_string(IDC_OPTIONS) + R"(})")));
  ASSERT_TRUE(WaitForActive("DLG_OPTIONS")) << app.LogTail();
  // This tick is the input that has to survive the end of the prompt; it is checked in the
  // registry at the end.
  ASSERT_TRUE(client.Ok(client.Command("active", kVerbose, 0)));
  if (c.abort) {
    ASSERT_TRUE(client.Ok(client.Request(R"({"op":"bar_button","window":"main_window","command":)" + std::to_string(IDC_ABORT) + R"(})")));
    ASSERT_TRUE(client.WaitForLog("Remote Operation Aborted\n")) << app.LogTail();
  } else {
    ASSERT_TRUE(client.Ok(client.Type(prompt, IDC_PROMPT_ANSWER, "b.txt")));
    ASSERT_TRUE(client.Ok(client.Command(prompt, ui::IDOK)));
    // The receive runs to its end while Options is still open.
    ASSERT_TRUE(client.WaitForLog("226 Transfer complete.")) << app.LogTail();
  }
  // Checked after the abort or the transfer has shown in the log, so Options has outlived the
  // worker's prompt by then.
  EXPECT_EQ(ActiveTemplate(), "DLG_OPTIONS") << app.LogTail();
  ASSERT_TRUE(client.Ok(client.Command("active", ui::IDOK)));
  // Starts as true so that the check below passes only if WaitIdle has set it to false.
  bool modal = true;
  ASSERT_TRUE(app.WaitIdle(10000, &modal));
  EXPECT_FALSE(modal);
  if (!c.abort) {
    // The content arrives under the typed name b.txt, not the remote name a.txt.
    EXPECT_EQ(opsint::ReadBytes(app.Device() / "b.txt"), "hello");
  }
  // The program is closed first, so the registry file read next is the one it left behind.
  ASSERT_EQ(client.Close(), 0);
  registry::SetFile(client.RegistryFile());
  registry::Value flags;
  ASSERT_EQ(registry::QueryValue(L"Software\\Brenlow\\Corvane", L"UserFlags", &flags), registry::ERROR_SUCCESS);
  // Only the Verbose bit is compared; other options share the same number and may be set.
  EXPECT_EQ(flags.dword & kVerboseBit, kVerboseBit) << "Verbose ticked in Options was lost";
}

INSTANTIATE_TEST_SUITE_P(Endings, ShellWorkerPromptTest,
                         ::testing::Values(PromptCase{"Aborted", true}, PromptCase{"Answered", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The panes of the running program against pyftpdlib, driven through the
// automation channel as a user would: Connect fills the remote pane, Enter in
// the remote pattern box lists again with the pattern, a Size column click
// sorts the rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/json.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/automation_client.h"
#include "support/loopback_address.h"
#include "support/real_servers.h"

namespace {

namespace fs = std::filesystem;

// A control of the main dialog in a "state" answer, or nullptr.
const ui::json::Value* Control(const ui::json::Value& state, int id) {
  const ui::json::Value* main = state.Get("main_dialog");
  const ui::json::Value* windows = state.Get("windows");
  if (main == nullptr || windows == nullptr) return nullptr;
  for (const ui::json::Value& w : windows->array) {
    const ui::json::Value* handle = w.Get("handle");
    if (handle == nullptr || handle->number != main->number) continue;
    const ui::json::Value* controls = w.Get("controls");
    if (controls == nullptr) return nullptr;
    for (const ui::json::Value& c : controls->array) {
      const ui::json::Value* cid = c.Get("id");
      if (cid != nullptr && cid->number == id) return &c;
    }
  }
  return nullptr;
}

std::vector<std::string> Items(const ui::json::Value& state, int id) {
  std::vector<std::string> out;
  if (const ui::json::Value* c = Control(state, id); c != nullptr && c->Get("items") != nullptr) {
    for (const ui::json::Value& v : c->Get("items")->array) out.push_back(v.text);
  }
  return out;
}

// Every row's texts joined by "|".
std::vector<std::string> Rows(const ui::json::Value& state, int id) {
  std::vector<std::string> out;
  if (const ui::json::Value* c = Control(state, id); c != nullptr && c->Get("rows") != nullptr) {
    for (const ui::json::Value& row : c->Get("rows")->array) {
      std::string joined;
      for (const ui::json::Value& cell : row.array) joined += (joined.empty() ? "" : "|") + cell.text;
      out.push_back(joined);
    }
  }
  return out;
}

class ListingApp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    server_ = ftptest::StartPyftpdlib(&why, nullptr, ftptest::OwnLoopbackAddress());
    if (!server_) GTEST_SKIP() << why;
    fs::create_directories(server_->upload_host_dir / "docs");
    std::ofstream(server_->upload_host_dir / "notes.txt") << "hello";
    std::ofstream(server_->upload_host_dir / "big.bin") << std::string(1234, 'x');
    std::ofstream(server_->upload_host_dir / "a.txt") << std::string(10, 'x');
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.WaitIdle());
  }
  ui::json::Value State() {
    auto state = app_.RequestValue(R"({"op":"state"})");
    EXPECT_TRUE(state.has_value());
    return state.value_or(ui::json::Value{});
  }
  std::string Log() {
    std::string out;
    for (const std::string& l : app_.LogLines()) out += "  " + l + "\n";
    return out;
  }

  std::unique_ptr<ftptest::RealServer> server_;
  corvane_test::AutomationClient app_;
};

TEST_F(ListingApp, ConnectFillsTheRemotePaneThenPatternAndSort) {
  ASSERT_TRUE(app_.Ok(app_.Command("main_dialog", IDC_CONNECT)));
  // The Connect worker shows the connection dialog.
  ASSERT_TRUE(app_.WaitForEvent("\"template\":\"DLG_HOST\""));
  ASSERT_TRUE(app_.WaitIdle());
  ASSERT_TRUE(app_.Ok(app_.Type("active", IDC_HOST_HOST, server_->address)));
  ASSERT_TRUE(app_.Ok(app_.Type("active", IDC_HOST_UID, server_->user)));
  ASSERT_TRUE(app_.Ok(app_.Type("active", IDC_HOST_PWD, server_->password)));
  ASSERT_TRUE(app_.Ok(app_.Type("active", IDC_HOST_PORT, std::to_string(server_->port))));
  ASSERT_TRUE(app_.Ok(app_.Command("active", ui::IDOK)));
  ASSERT_TRUE(app_.WaitIdle(20000));

  ui::json::Value state = State();
  const ui::json::Value* path = Control(state, IDC_REMOTE_PATH);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->Get("text")->text, "/") << Log();
  EXPECT_EQ(Items(state, IDC_REMOTE_DIRS), (std::vector<std::string>{"..", "docs"})) << Log();
  std::vector<std::string> rows = Rows(state, IDC_REMOTE_FILES);
  ASSERT_EQ(rows.size(), 3u) << Log();
  // Sort by Name is on by default; each row has a date text between its name and size.
  EXPECT_EQ(rows[0].substr(0, 6), "a.txt|");
  EXPECT_EQ(rows[1].substr(0, 8), "big.bin|");
  EXPECT_EQ(rows[2].substr(0, 10), "notes.txt|");
  EXPECT_EQ(rows[1].substr(rows[1].rfind('|')), "|1234");
  EXPECT_GT(rows[1].size(), std::string("big.bin||1234").size());

  // A column click on Size sorts numerically.
  ASSERT_TRUE(app_.Ok(app_.Request(R"({"op":"column_click","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_FILES) + R"(,"column":2})")));
  ASSERT_TRUE(app_.WaitIdle());
  rows = Rows(State(), IDC_REMOTE_FILES);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, 10), "notes.txt|");
  EXPECT_EQ(rows[2].substr(0, 8), "big.bin|");

  // Enter in the remote pattern box lists again with "LIST notes.txt".
  ASSERT_TRUE(app_.Ok(app_.Type("main_dialog", IDC_REMOTE_PATTERN, "notes.txt")));
  ASSERT_TRUE(app_.Ok(app_.Request(R"({"op":"key","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_PATTERN) + R"(,"vk":13})")));
  ASSERT_TRUE(app_.WaitIdle(20000));
  rows = Rows(State(), IDC_REMOTE_FILES);
  ASSERT_EQ(rows.size(), 1u) << Log();
  EXPECT_EQ(rows[0].substr(0, 10), "notes.txt|");
  bool sent = false;
  for (const std::string& l : app_.LogLines()) sent = sent || l == "LIST notes.txt";
  EXPECT_TRUE(sent) << Log();

  EXPECT_EQ(app_.Close(), 0);
}

}  // namespace

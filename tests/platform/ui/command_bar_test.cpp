// The command bar (buttons with enabled and empty states, greyed menu items,
// adornments) and the file-open dialog.
#include <filesystem>
#include <fstream>

#include "platform/files/device_fs.h"
#include "platform/threads/threads.h"
#include "resources/ids.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ui::Hwnd;

class CommandBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::RegisterClass({L"BARTEST", [this](Hwnd h, unsigned msg, ui::WParam wp, ui::LParam lp) -> ui::LResult {
                         recorder.Record(msg, wp, lp);
                         if (msg == ui::WM_INITMENUPOPUP) ui::MenuEnableItem(ui::CommandBarOf(h), IDC_DISCONNECT, false);
                         // Recorded as program messages (the recorder keeps only some).
                         if (msg == ui::WM_CLOSE || msg == ui::WM_HELP || msg == ui::WM_INITMENUPOPUP) {
                           recorder.Record(ui::WM_USER + msg, wp, 0);
                         }
                         return msg == ui::WM_CLOSE ? 0 : ui::DefWindowProc(h, msg, wp, lp);
                       }});
    window = ui::CreateWindow(L"BARTEST", L"Corvane");
    bar = ui::CommandBarCreate(window, 1);
    ui::Menu menu{101, {{L"&File", {{L"Connec&t...", IDC_CONNECT}, {L"&Disconnect", IDC_DISCONNECT}, {L"", 0}, {L"Close", CMD_MENU_CLOSE}}}}};
    ASSERT_TRUE(ui::CommandBarInsertMenu(bar, menu));
    ASSERT_TRUE(ui::CommandBarAddBitmap(bar, 101, 4));
    ASSERT_TRUE(ui::CommandBarAddButtons(bar, {{-1, 0, true, L""}, {0, IDC_CONNECT, true, L"Connect"}, {1, IDC_DISCONNECT, false, L"Disconnect"}}));
    ASSERT_TRUE(ui::CommandBarAddAdornments(bar, true, true));
  }
  Hwnd window = ui::kNoWindow, bar = ui::kNoWindow;
};

TEST_F(CommandBarTest, ButtonsMenuAndAdornmentsActAsTheUsersPressesDo) {
  EXPECT_EQ(ui::CommandBarOf(window), bar);
  EXPECT_EQ(ui::GetClientRect(window).Height(), 480 - ui::CommandBarHeight(bar));
  // An image the strip does not hold is refused.
  EXPECT_FALSE(ui::CommandBarAddButtons(bar, {{4, 2699, true, L"none"}}));

  EXPECT_EQ(ui::input::BarButton(window, IDC_DISCONNECT), "button is empty");
  ui::CommandBarSetButton(bar, IDC_DISCONNECT, true);
  EXPECT_TRUE(ui::CommandBarButtonEnabled(bar, IDC_DISCONNECT));
  EXPECT_EQ(ui::input::BarButton(window, IDC_DISCONNECT), "");
  EXPECT_EQ(ui::input::BarButton(window, 9999), "no such button");

  EXPECT_TRUE(ui::MenuItemEnabled(bar, IDC_DISCONNECT));
  EXPECT_EQ(ui::input::Menu(window, 0), "");  // the owner greys Disconnect
  EXPECT_FALSE(ui::MenuItemEnabled(bar, IDC_DISCONNECT));
  EXPECT_EQ(ui::input::MenuItem(window, IDC_DISCONNECT), "menu item is greyed");
  EXPECT_EQ(ui::input::MenuItem(window, CMD_MENU_CLOSE), "");
  EXPECT_EQ(ui::input::Menu(window, 3), "no such menu");

  EXPECT_EQ(ui::input::Adornment(window, "ok"), "");
  EXPECT_EQ(ui::input::Adornment(window, "help"), "");
  EXPECT_EQ(ui::input::Adornment(window, "close"), "");
  EXPECT_EQ(ui::input::Adornment(window, "minimise"), "no such adornment");

  const std::vector<Seen> expected = {
      {ui::WM_COMMAND, IDC_DISCONNECT, static_cast<int>(ui::BN_CLICKED)},
      {ui::WM_USER + ui::WM_INITMENUPOPUP, 0, 0},
      {ui::WM_COMMAND, CMD_MENU_CLOSE, 0},
      {ui::WM_COMMAND, ui::IDOK, static_cast<int>(ui::BN_CLICKED)},
      {ui::WM_USER + ui::WM_HELP, 0, 0},
      {ui::WM_CLOSE, 0, 0},
      {ui::WM_USER + ui::WM_CLOSE, 0, 0},
  };
  std::vector<Seen> got;
  for (const auto& s : recorder.Seen_()) {
    if (s.msg == ui::WM_COMMAND || s.msg == ui::WM_CLOSE || s.msg > ui::WM_USER) got.push_back(s);
  }
  EXPECT_EQ(got, expected);

  // While a modal window covers the owner, the bar takes no input.
  ui::EnableWindow(window, false);
  EXPECT_EQ(ui::input::BarButton(window, IDC_CONNECT), "window is disabled");
}

class FileOpenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root = std::filesystem::temp_directory_path() / ("corvane-fileopen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scripts");
    std::ofstream(root / "scripts" / "get.txt") << "GET a\n";
    std::ofstream(root / "scripts" / "notes.doc") << "x";
    files::SetRoot(root);
  }
  void TearDown() override {
    threads::StopWorker();
    UiTest::TearDown();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

TEST_F(FileOpenTest, ListsMatchingFilesAndReturnsTheChosenDevicePath) {
  std::atomic<int> done{0};
  bool ok = false;
  ui::OpenFileRequest request;
  request.title = L"Script";
  request.filter = L"Scripts|*.txt|All files|*.*";
  request.initial_dir = L"\\scripts";
  ASSERT_TRUE(threads::StartWorker([&] {
    ok = ui::GetOpenFileName(request);
    done = 1;
  }));
  std::vector<std::wstring> listed;
  std::wstring after_missing;
  std::thread user([&] {
    Hwnd dlg = AwaitModal();
    for (int i = 0; i < ui::ListBoxCount(dlg, 1120); ++i) listed.push_back(ui::ListBoxText(dlg, 1120, i));
    ui::RunOnUiThread([dlg] {
      ui::input::Type(dlg, 1152, L"missing.txt");
      ui::input::Command(dlg, ui::IDOK, ui::BN_CLICKED);
    });
    Eventually([&] { return !ui::GetDlgItemText(dlg, 1153).empty(); });
    after_missing = ui::GetDlgItemText(dlg, 1153);
    ui::RunOnUiThread([dlg] { ui::input::DoubleClick(dlg, 1120, 0); });
  });
  EXPECT_TRUE(PumpUntil([&] { return done == 1; }));
  user.join();
  EXPECT_EQ(listed, std::vector<std::wstring>{L"get.txt"});
  EXPECT_EQ(after_missing, L"File not found.");
  EXPECT_TRUE(ok);
  EXPECT_EQ(request.result, L"\\scripts\\get.txt");
}

TEST_F(FileOpenTest, CancelReturnsFalseAndLeavesTheResult) {
  std::atomic<int> done{0};
  bool ok = true;
  ui::OpenFileRequest request;
  request.result = L"unchanged";
  ASSERT_TRUE(threads::StartWorker([&] {
    ok = ui::GetOpenFileName(request);
    done = 1;
  }));
  std::thread user([] {
    Hwnd dlg = AwaitModal();
    ui::RunOnUiThread([dlg] { ui::input::Command(dlg, ui::IDCANCEL, ui::BN_CLICKED); });
  });
  EXPECT_TRUE(PumpUntil([&] { return done == 1; }));
  user.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(request.result, L"unchanged");
}

}  // namespace
}  // namespace uitest

// The Options dialog and the Options command, driven in-process through the
// kernel as a user's input would arrive.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "local/file_lists.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "settings/options_command.h"

namespace {

struct Shown {
  std::wstring viewer, mail, size;
  std::vector<int> checks;  // in kBoxes order
  int ascii = -1, binary = -1, l8 = -1;
  bool has_cancel = false;
};

// The nine flag boxes and Auto Connect.
constexpr int kBoxes[] = {IDC_RECEIVE_UNIQUE, IDC_STORE_UNIQUE, IDC_BELL, IDC_PROMPT_FOR_NAME, IDC_VERBOSE, IDC_CONFIRM_DELETE, IDC_DOUBLE_CLICK_TRANSFERS, IDC_SORT_BY_NAME, IDC_PASSIVE_MODE, IDC_AUTO_CONNECT};

class OptionsDialogTest : public DialogTest {
 protected:
  // Runs the Options command; when the dialog opens, act is called once with it
  // (and must end it). Returns what the dialog showed when it opened.
  Shown RunOptions(const std::function<void(ui::Hwnd)>& act, const char* template_name = "DLG_OPTIONS") {
    Shown shown;
    bool acted = false;
    on_tick = [&] {
      ui::Hwnd dlg = OpenModal(template_name);
      if (dlg == ui::kNoWindow || acted) return;
      acted = true;
      shown.viewer = ui::GetDlgItemText(dlg, IDC_VIEWER);
      shown.mail = ui::GetDlgItemText(dlg, IDC_MAIL_ADDR);
      shown.size = ui::GetDlgItemText(dlg, IDC_TRANS_SIZE);
      for (int id : kBoxes) shown.checks.push_back(ui::IsDlgButtonChecked(dlg, id));
      shown.ascii = ui::IsDlgButtonChecked(dlg, IDC_TYPE_ASCII);
      shown.binary = ui::IsDlgButtonChecked(dlg, IDC_TYPE_BINARY);
      shown.l8 = ui::IsDlgButtonChecked(dlg, IDC_TYPE_L8);
      shown.has_cancel = ui::GetDlgItem(dlg, ui::IDCANCEL) != ui::kNoWindow;
      act(dlg);
    };
    RunOptionsCommand(main_dialog);
    on_tick = nullptr;
    EXPECT_TRUE(acted) << "the Options dialog did not open";
    return shown;
  }
  static void Click(ui::Hwnd dlg, int id) { EXPECT_EQ(ui::input::Command(dlg, id, ui::BN_CLICKED), ""); }
};

TEST_F(OptionsDialogTest, FirstRunShowsTheDefaults) {
  LoadOptions();
  Shown s = RunOptions([](ui::Hwnd dlg) { Click(dlg, ui::IDCANCEL); });
  EXPECT_EQ(s.viewer, L"pword.exe");
  EXPECT_EQ(s.mail, L"");
  EXPECT_EQ(s.size, L"4096");
  // In the order of kBoxes: only Confirm Delete and Double-Click Transfers are on.
  EXPECT_EQ(s.checks, (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(s.ascii, 0);
  EXPECT_EQ(s.binary, 1);
  EXPECT_EQ(s.l8, 0);
  EXPECT_TRUE(s.has_cancel);
  // The main dialog's radio buttons are set again after Cancel as well.
  EXPECT_EQ(ui::IsDlgButtonChecked(main_dialog, IDC_TYPE_BINARY), 1);
}

TEST_F(OptionsDialogTest, OkTakesEveryFieldAndTheMainDialogFollows) {
  LoadOptions();
  RunOptions([](ui::Hwnd dlg) {
    ui::input::Type(dlg, IDC_VIEWER, std::wstring(300, L'v'));
    ui::input::Type(dlg, IDC_MAIL_ADDR, std::wstring(200, L'm'));
    ui::input::Type(dlg, IDC_TRANS_SIZE, L"1024");
    for (int id : {IDC_RECEIVE_UNIQUE, IDC_STORE_UNIQUE, IDC_BELL, IDC_PROMPT_FOR_NAME, IDC_VERBOSE, IDC_DOUBLE_CLICK_TRANSFERS, IDC_PASSIVE_MODE, IDC_AUTO_CONNECT}) Click(dlg, id);
    Click(dlg, IDC_SORT_BY_NAME);  // Sort by Name off
    Click(dlg, IDC_CONFIRM_DELETE);  // Confirm Delete from ticked to grey
    Click(dlg, IDC_TYPE_ASCII);  // ASCII
    Click(dlg, ui::IDOK);
  });
  const ProgramOptions& o = program_options;
  EXPECT_EQ(o.Viewer, std::wstring(254, L'v'));
  EXPECT_EQ(o.MailAddr, std::wstring(126, L'm'));
  EXPECT_EQ(o.TransSize, 1024u);
  EXPECT_EQ(o.TxType, L'A');
  EXPECT_EQ(o.AutoStart, 1u);
  EXPECT_EQ(o.confirm_delete, 2);
  EXPECT_EQ(o.sort_by_name, 0);
  for (int flag : {o.receive_unique, o.store_unique, o.bell, o.prompt_for_name, o.verbose,
                   o.double_click_transfers, o.passive_mode})
    EXPECT_EQ(flag, 1);
  EXPECT_EQ(ui::IsDlgButtonChecked(main_dialog, IDC_TYPE_ASCII), 1);
  EXPECT_EQ(ui::IsDlgButtonChecked(main_dialog, IDC_TYPE_BINARY), 0);

  // Grey shows grey again, and is stored as off.
  Shown again = RunOptions([](ui::Hwnd dlg) { Click(dlg, ui::IDCANCEL); });
  EXPECT_EQ(again.checks[5], 2);
  SaveOptions();
  registry::Value flags;
  ASSERT_EQ(registry::QueryValue(L"Software\\Brenlow\\Corvane", L"UserFlags", &flags), registry::ERROR_SUCCESS);
  EXPECT_EQ(flags.dword, 511u - 32u - 128u);
}

TEST_F(OptionsDialogTest, TransmissionSizeAsTyped) {
  struct Case {
    const wchar_t* typed;
    std::uint32_t stored;
  } cases[] = {{L"5000", 4096}, {L"4096", 4096}, {L"4097", 4096}, {L"1", 1},    {L" 300 ", 300},
               {L"0", 4096},    {L"", 4096},     {L"abc", 4096},  {L"-5", 4096}, {L"99999999999", 4096}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + wcslen(c.typed)));
    program_options.TransSize = 77;
    RunOptions([&](ui::Hwnd dlg) {
      ui::input::Type(dlg, IDC_TRANS_SIZE, c.typed);
      Click(dlg, ui::IDOK);
    });
    EXPECT_EQ(program_options.TransSize, c.stored);
  }
}

TEST_F(OptionsDialogTest, CancelCloseBoxAndEscapeChangeNothing) {
  const std::function<void(ui::Hwnd)> endings[] = {
      [](ui::Hwnd dlg) { Click(dlg, ui::IDCANCEL); },
      [](ui::Hwnd dlg) { EXPECT_EQ(ui::input::Close(dlg), ""); },
      [](ui::Hwnd dlg) {
        // Escape arrives as a key in a control and goes through the loop.
        EXPECT_EQ(ui::input::Key(dlg, IDC_VIEWER, ui::VK_ESCAPE), "");
      },
  };
  for (const auto& end : endings) {
    LoadOptions();
    const ProgramOptions before = program_options;
    RunOptions([&](ui::Hwnd dlg) {
      ui::input::Type(dlg, IDC_VIEWER, L"changed.exe");
      Click(dlg, IDC_BELL);
      Click(dlg, IDC_TYPE_L8);
      end(dlg);
    });
    EXPECT_EQ(program_options.Viewer, before.Viewer);
    EXPECT_EQ(program_options.bell, before.bell);
    EXPECT_EQ(program_options.TxType, before.TxType);
  }
}

TEST_F(OptionsDialogTest, SmallScreenHasNoCancelButTheCloseBoxCancels) {
  large_screen = false;
  LoadOptions();
  Shown s = RunOptions(
      [](ui::Hwnd dlg) {
        Click(dlg, IDC_VERBOSE);
        EXPECT_EQ(ui::input::Close(dlg), "");
      },
      "DLG_OPTIONS_SM");
  EXPECT_FALSE(s.has_cancel);
  EXPECT_EQ(program_options.verbose, 0);
  RunOptions(
      [](ui::Hwnd dlg) {
        Click(dlg, IDC_VERBOSE);
        Click(dlg, ui::IDOK);
      },
      "DLG_OPTIONS_SM");
  EXPECT_EQ(program_options.verbose, 1);
}

std::vector<std::wstring> Names(int id) {
  std::vector<std::wstring> names;
  for (int i = 0; i < ui::ListViewCount(main_dialog, id); ++i) names.push_back(ui::ListViewItemText(main_dialog, id, i, 0));
  return names;
}

TEST_F(OptionsDialogTest, SwitchingSortByNameOnSortsBothFileLists) {
  for (int id : {IDC_LOCAL_FILES, IDC_REMOTE_FILES}) {
    SetupFileColumns(main_dialog, id);
    for (const wchar_t* n : {L"pear", L"apple", L"fig"}) AddFileRow(main_dialog, id, n, L"", L"1");
  }
  const std::vector<std::wstring> unsorted{L"pear", L"apple", L"fig"};
  const std::vector<std::wstring> sorted{L"apple", L"fig", L"pear"};

  program_options.sort_by_name = 1;  // already on: ticking nothing sorts nothing
  RunOptions([](ui::Hwnd dlg) { Click(dlg, ui::IDOK); });
  EXPECT_EQ(Names(IDC_LOCAL_FILES), unsorted);

  RunOptions([](ui::Hwnd dlg) { Click(dlg, IDC_SORT_BY_NAME); Click(dlg, ui::IDOK); });  // off
  EXPECT_EQ(Names(IDC_REMOTE_FILES), unsorted);

  RunOptions([](ui::Hwnd dlg) { Click(dlg, IDC_SORT_BY_NAME); Click(dlg, ui::IDOK); });  // on again
  EXPECT_EQ(Names(IDC_LOCAL_FILES), sorted);
  EXPECT_EQ(Names(IDC_REMOTE_FILES), sorted);
  ClearFileList(main_dialog, IDC_LOCAL_FILES);
  ClearFileList(main_dialog, IDC_REMOTE_FILES);
}

}  // namespace

namespace {

// The help request starts the help program with "Corvane_pp.htp": the desktop
// opener that stands for it is replaced on PATH by a script that records what
// it was asked to open.
TEST_F(OptionsDialogTest, HelpRequestOpensTheOptionsHelpPage) {
  const std::filesystem::path bin = dir_ / "bin";
  const std::filesystem::path help = dir_ / "help";
  const std::filesystem::path record = dir_ / "opened.txt";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(help);
  std::ofstream(help / "Corvane_pp.htp.html") << "<html></html>\n";
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\necho \"$1\" > '" << record.string() << "'\n";
  }
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
  setenv("CORVANE_HELP_DIR", help.c_str(), 1);

  RunOptions([](ui::Hwnd dlg) {
    ui::SendMessage(dlg, ui::WM_HELP, 0, 0);
    Click(dlg, ui::IDCANCEL);
  });
  // The opener runs as its own process; give it a moment to write. Its shell
  // creates the file before the line is in it, so wait for the line itself.
  std::error_code ec;
  for (int i = 0; i < 1000 && !(std::filesystem::file_size(record, ec) > 0 && !ec); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", old_path.c_str(), 1);
  unsetenv("CORVANE_HELP_DIR");
  std::ifstream in(record);
  std::string opened;
  std::getline(in, opened);
  EXPECT_EQ(std::filesystem::path(opened).filename(), "Corvane_pp.htp.html");
}

}  // namespace

// The main dialog's command table: the transfer-type buttons, the
// connected-only rule, the busy refusal, the directory questions and the menu
// state.
#include <gtest/gtest.h>

#include "ftp/connection.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "services/busy.h"
#include "shell/menu_state.h"
#include "shell_fixture.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

using shelltest::MainDialogTest;

// The whole log line, newline included, since the tests compare complete lines.
constexpr wchar_t kBusy[] = L"Currently busy with another remote operation ...\n";

struct Checks {
  int ascii, binary, l8;
};
// Reads all three buttons together, so a test can see that the other two were cleared as well as
// that the right one was set.
Checks RadioChecks(ui::Hwnd dialog) {
  return {ui::IsDlgButtonChecked(dialog, IDC_TYPE_ASCII), ui::IsDlgButtonChecked(dialog, IDC_TYPE_BINARY),
          ui::IsDlgButtonChecked(dialog, IDC_TYPE_L8)};
}

// The connection state is shown twice, by the dialog's own buttons and by the command bar, and the
// two must agree. Options stays usable without a connection.
TEST_F(MainDialogTest, SetupShowsTheStartTypeAndTheNotConnectedState) {
  Checks c = RadioChecks(dialog_);
  EXPECT_EQ(c.ascii, 0);
  EXPECT_EQ(c.binary, 1);  // TxType starts as "I"
  EXPECT_EQ(c.l8, 0);
  EXPECT_TRUE(ui::IsDlgItemEnabled(dialog_, IDC_CONNECT));
  EXPECT_FALSE(ui::IsDlgItemEnabled(dialog_, IDC_DISCONNECT));
  EXPECT_FALSE(ui::IsDlgItemEnabled(dialog_, IDC_ABORT));
  EXPECT_TRUE(ui::CommandBarButtonEnabled(command_bar, IDC_CONNECT));
  EXPECT_FALSE(ui::CommandBarButtonEnabled(command_bar, IDC_DISCONNECT));
  EXPECT_FALSE(ui::CommandBarButtonEnabled(command_bar, IDC_ABORT));
  EXPECT_TRUE(ui::CommandBarButtonEnabled(command_bar, IDC_OPTIONS));
  EXPECT_EQ(ui::GetDlgItemText(dialog_, IDC_LOCAL_PATH), L"\\");
}

TEST_F(MainDialogTest, TransferTypeButtonsSetTheOptionAndCheckOneButton) {
  struct Case {
    int id;
    wchar_t type;
    Checks checks;
  };
  // Binary comes last on purpose of the check: it is the start type, so as the first case it would
  // pass even if its button did nothing.
  const Case cases[] = {{IDC_TYPE_ASCII, L'A', {1, 0, 0}},
                        {IDC_TYPE_L8, L'L', {0, 0, 1}},
                        {IDC_TYPE_BINARY, L'I', {0, 1, 0}}};
  for (const Case& c : cases) {
    Command(c.id);
    EXPECT_EQ(program_options.TxType, c.type) << c.id;
    Checks got = RadioChecks(dialog_);
    EXPECT_EQ(got.ascii, c.checks.ascii) << c.id;
    EXPECT_EQ(got.binary, c.checks.binary) << c.id;
    EXPECT_EQ(got.l8, c.checks.l8) << c.id;
  }
}

// Here the option is changed directly and the buttons are brought into line by the command, the
// reverse of pressing a button. A type with no button of its own leaves none checked, so the three
// states add up to 0.
TEST_F(MainDialogTest, ShowTxTypeFollowsTheOptionAndClearsAllForAnUnknownType) {
  program_options.TxType = L'L';
  Command(CMD_SHOW_TXTYPE);
  Checks c = RadioChecks(dialog_);
  EXPECT_EQ(c.l8, 1);
  EXPECT_EQ(c.binary, 0);
  program_options.TxType = L'X';
  Command(CMD_SHOW_TXTYPE);
  c = RadioChecks(dialog_);
  EXPECT_EQ(c.ascii + c.binary + c.l8, 0);
}

// Remote commands while not connected: nothing at all, not even the busy
// message, and no worker.
TEST_F(MainDialogTest, RemoteCommandsDoNothingWhileNotConnected) {
  struct Case {
    int id;
    unsigned code;
  };
  // For a button the code is 0. The remote directory list is tried with its double-click and
  // selection-cancel codes, to show that the connected rule covers them as well.
  const Case cases[] = {{IDC_REMOTE_CHDIR, 0}, {IDC_REMOTE_MKDIR, 0}, {IDC_REMOTE_RMDIR, 0},
                        {IDC_REMOTE_VIEW, 0},  {IDC_REMOTE_RENAME, 0}, {IDC_REMOTE_DELETE, 0},
                        {IDC_SEND, 0},         {IDC_RECEIVE, 0},      {IDC_REMOTE_DIRS, ui::LBN_DBLCLK},
                        {IDC_REMOTE_DIRS, ui::LBN_SELCANCEL}};
  // The pattern field acts on losing the focus, not on a click. It is marked as modified first,
  // the state it has when a user edits the pattern and leaves it, and even then nothing may start.
  ui::EditSetModified(dialog_, IDC_REMOTE_PATTERN, true);
  Command(IDC_REMOTE_PATTERN, ui::EN_KILLFOCUS);
  for (const Case& c : cases) Command(c.id, c.code);
  SetBusy(true);  // not even the busy message
  for (const Case& c : cases) Command(c.id, c.code);
  SetBusy(false);
  EXPECT_TRUE(shelltest::LogLines().empty()) << DumpLog();
  EXPECT_FALSE(threads::WorkerRunning());
  // A command of 0 means that none of the calls above left a request for a worker.
  EXPECT_EQ(worker_context.command, 0u);
}

// While busy, every remote command (and Connect, which has no connected rule)
// writes the busy message once and changes nothing else.
TEST_F(MainDialogTest, RemoteCommandsWhileBusyWriteTheBusyMessageOnly) {
  // With the connected rule satisfied, the busy check alone is left to refuse the commands.
  connected = true;
  SetBusy(true);
  // Stands for the operation already under way. A refused command that stored its own id here
  // would spoil that operation's record, so the number is checked again at the end.
  worker_context = {dialog_, 4242};
  // Gives Send a selected directory, the case in which it asks a question when idle. While busy it
  // must write the message like the others.
  ui::ListBoxAdd(dialog_, IDC_LOCAL_DIRS, L"somedir");
  ui::ListBoxSetSelected(dialog_, IDC_LOCAL_DIRS, 0, true);
  const int ids[] = {IDC_REMOTE_CHDIR, IDC_REMOTE_MKDIR,  IDC_REMOTE_RMDIR, IDC_REMOTE_VIEW,
                     IDC_REMOTE_RENAME, IDC_REMOTE_DELETE, IDC_SEND,         IDC_RECEIVE,
                     IDC_CONNECT};
  for (int id : ids) {
    // The log is emptied for each command, so the comparison with a one-line list proves one
    // message per command.
    shelltest::ResetLog();
    Command(id);
    EXPECT_EQ(shelltest::LogLines(), std::vector<std::wstring>{kBusy}) << id;
  }
  // A refusal must not clear the busy flag, which belongs to the operation still running.
  EXPECT_TRUE(IsBusy());
  EXPECT_EQ(worker_context.command, 4242u);
  EXPECT_FALSE(threads::WorkerRunning());
}

// Only directories selected: the question comes first; No (here: nobody can
// answer, which a Yes/No box takes as No) leaves the program idle, silently.
TEST_F(MainDialogTest, NoToTheDirectoryQuestionLeavesTheProgramIdle) {
  // Needed for Send to get past the connected rule; without it the test would pass with no
  // question asked.
  connected = true;
  ui::ListBoxAdd(dialog_, IDC_LOCAL_DIRS, L"somedir");
  ui::ListBoxSetSelected(dialog_, IDC_LOCAL_DIRS, 0, true);
  Command(IDC_SEND);
  // The program must be idle again after No, or every later remote command would be refused as
  // busy.
  EXPECT_FALSE(IsBusy());
  EXPECT_FALSE(threads::WorkerRunning());
  EXPECT_TRUE(shelltest::LogLines().empty()) << DumpLog();
}

// The flag is set by hand and UpdateMenuState is called after each change to carry it to the menu.
// Connect and Disconnect are enabled in turn, and the script item is available without a
// connection.
TEST_F(MainDialogTest, MenuItemsFollowTheConnectedFlag) {
  connected = false;
  UpdateMenuState(command_bar);
  EXPECT_TRUE(ui::MenuItemEnabled(command_bar, IDC_CONNECT));
  EXPECT_FALSE(ui::MenuItemEnabled(command_bar, IDC_DISCONNECT));
  EXPECT_TRUE(ui::MenuItemEnabled(command_bar, CMD_MENU_SCRIPT));
  connected = true;
  UpdateMenuState(command_bar);
  EXPECT_FALSE(ui::MenuItemEnabled(command_bar, IDC_CONNECT));
  EXPECT_TRUE(ui::MenuItemEnabled(command_bar, IDC_DISCONNECT));
}

TEST_F(MainDialogTest, UnknownCommandsAreNotHandledListNotificationsOnlyOnTheirCodes) {
  // The return value tells whether the command was handled: 0 for no, 1 for yes. A mere change of
  // selection in a directory list is not a command.
  EXPECT_EQ(ui::SendMessage(dialog_, ui::WM_COMMAND, ui::MakeWParam(IDC_LOCAL_DIRS, ui::LBN_SELCHANGE), 0), 0);
  // Connected first, so the 0 for the remote list is due to its notification code and not to the
  // connected rule.
  connected = true;
  EXPECT_EQ(ui::SendMessage(dialog_, ui::WM_COMMAND, ui::MakeWParam(IDC_REMOTE_DIRS, ui::LBN_SELCHANGE), 0), 0);
  EXPECT_FALSE(IsBusy());
  // The counterpart: a known command returns 1, which shows that the zeros above are not what the
  // dialog returns for everything.
  EXPECT_EQ(ui::SendMessage(dialog_, ui::WM_COMMAND, ui::MakeWParam(IDC_TYPE_ASCII, 0), 0), 1);
}

}  // namespace

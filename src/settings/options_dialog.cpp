// The Options dialog (DLG_OPTIONS, or DLG_OPTIONS_SM without Cancel): the program
// options in memory; they reach the registry when the main dialog closes.
#include <string>

#include "log/log.h"
#include "platform/process/process.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "services/dialog_ends.h"
#include "settings/dialog_numbers.h"
#include "settings/options.h"
#include "state/program_options.h"
#include "state/trans_size.h"

namespace {

// Room for the terminator included, as the fields are read.
constexpr std::size_t kViewerMax = 254;
constexpr std::size_t kMailAddrMax = 126;

struct FlagBox {
  int id;
  int ProgramOptions::*flag;
};
constexpr FlagBox kFlagBoxes[] = {
    {IDC_RECEIVE_UNIQUE, &ProgramOptions::receive_unique},
    {IDC_STORE_UNIQUE, &ProgramOptions::store_unique},
    {IDC_BELL, &ProgramOptions::bell},
    {IDC_PROMPT_FOR_NAME, &ProgramOptions::prompt_for_name},
    {IDC_VERBOSE, &ProgramOptions::verbose},
    {IDC_CONFIRM_DELETE, &ProgramOptions::confirm_delete},
    {IDC_DOUBLE_CLICK_TRANSFERS, &ProgramOptions::double_click_transfers},
    {IDC_SORT_BY_NAME, &ProgramOptions::sort_by_name},
    {IDC_PASSIVE_MODE, &ProgramOptions::passive_mode},
    {IDC_ASK_WHEN_EXISTS, &ProgramOptions::ask_when_exists},
};

void ShowOptions(ui::Hwnd dlg) {
  const ProgramOptions& o = program_options;
  ui::SetDlgItemText(dlg, IDC_VIEWER, o.Viewer);
  ui::SetDlgItemText(dlg, IDC_MAIL_ADDR, o.MailAddr);
  ui::SetDlgItemText(dlg, IDC_TRANS_SIZE, ShowUnsigned(o.TransSize));
  int radio = o.TxType == L'A' ? IDC_TYPE_ASCII : o.TxType == L'I' ? IDC_TYPE_BINARY : IDC_TYPE_L8;
  for (int id : {IDC_TYPE_ASCII, IDC_TYPE_BINARY, IDC_TYPE_L8}) ui::CheckDlgButton(dlg, id, id == radio ? 1 : 0);
  for (const FlagBox& box : kFlagBoxes) ui::CheckDlgButton(dlg, box.id, o.*box.flag);
  ui::CheckDlgButton(dlg, IDC_AUTO_CONNECT, o.AutoStart ? 1 : 0);
}

// The typed transmission size: above 4096 becomes 4096; 0 or a text that is not
// a number cannot be sent in pieces and becomes the default.
std::uint32_t ReadTransSize(ui::Hwnd dlg) {
  std::wstring typed = ui::GetDlgItemText(dlg, IDC_TRANS_SIZE, 78);
  std::uint32_t size = ReadUnsigned(typed);
  std::uint32_t usable = UsableTransSize(size);
  if (size == 0) LogPrint(L"Transmission Size \"%s\" is not usable; using %u", typed, usable);
  return usable;
}

void TakeOptions(ui::Hwnd dlg) {
  ProgramOptions& o = program_options;
  o.TxType = ui::IsDlgButtonChecked(dlg, IDC_TYPE_ASCII) == 1    ? L'A'
             : ui::IsDlgButtonChecked(dlg, IDC_TYPE_BINARY) == 1 ? L'I'
                                                            : L'L';
  for (const FlagBox& box : kFlagBoxes) {
    int state = ui::IsDlgButtonChecked(dlg, box.id);
    // Only Confirm Delete has the grey state; a two-state box reads 0 or 1.
    o.*box.flag = (state == 2 && box.id != IDC_CONFIRM_DELETE) ? 1 : state;
  }
  o.AutoStart = ui::IsDlgButtonChecked(dlg, IDC_AUTO_CONNECT) ? 1 : 0;
  o.Viewer = ui::GetDlgItemText(dlg, IDC_VIEWER, kViewerMax);
  o.MailAddr = ui::GetDlgItemText(dlg, IDC_MAIL_ADDR, kMailAddrMax);
  o.TransSize = ReadTransSize(dlg);
}

ui::LResult OptionsDlgProc(ui::Hwnd dlg, unsigned msg, ui::WParam wparam, ui::LParam) {
  if (EndOnCancelOrClose(dlg, msg, wparam)) return 1;
  switch (msg) {
    case ui::WM_INITDIALOG:
      ShowOptions(dlg);
      return 1;
    case ui::WM_COMMAND:
      if (ui::LoWord(wparam) != ui::IDOK) return 0;
      TakeOptions(dlg);
      ui::EndDialog(dlg, 1);
      return 1;
    case ui::WM_HELP:
      process::StartProgram(L"PegHelp.exe", L"Corvane_pp.htp");
      return 1;
  }
  return 0;
}

}  // namespace

void ShowOptionsDialog(ui::Hwnd owner) {
  ui::DialogBox(OptionsDialogTemplate(), owner, OptionsDlgProc);
}

// The firewall dialog (DLG_GATEWAY): no Cancel button; the close box and Escape
// cancel it.
#include <string_view>

#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "services/dialog_ends.h"
#include "settings/connect_dialog.h"
#include "settings/session_dialog.h"
#include "state/session_profile.h"

namespace {

// Edits the firewall part of the shared session_profile. WM_INITDIALOG copies the record into the
// controls; Ok copies all five fields back and ends with 1, while cancelling leaves the record
// untouched. TakeSession in the connection dialog opens this one before the session is saved or
// copied, so what is taken here goes with it.
constexpr std::wstring_view kGatewayTypeNames[] = {L"SITE", L"Proxy OPEN", L"USER with no logon"};

void ShowGateway(ui::Hwnd dlg) {
  const SessionProfile& s = session_profile;
  ui::SetDlgItemText(dlg, IDC_HOST_HOST, s.GateHost);
  ui::SetDlgItemText(dlg, IDC_HOST_UID, s.GateUserID);
  ui::SetDlgItemText(dlg, IDC_HOST_PWD, s.GatePassword);
  ui::CheckDlgButton(dlg, IDC_HOST_SAVE_PW, s.GateSavePW == 1 ? 1 : 0);
  ui::ComboReset(dlg, IDC_GATE_TYPE);
  for (std::wstring_view name : kGatewayTypeNames) ui::ComboAdd(dlg, IDC_GATE_TYPE, name);
  int count = static_cast<int>(std::size(kGatewayTypeNames));
  // GateType is an index into kGatewayTypeNames, so reordering the names would change what a
  // stored number selects. A number outside 0 to 2, such as 3, selects nothing.
  ui::ComboSetCurrent(dlg, IDC_GATE_TYPE, (s.GateType >= 0 && s.GateType < count) ? s.GateType : -1);
}

void TakeGateway(ui::Hwnd dlg) {
  SessionProfile& s = session_profile;
  s.GateHost = ui::GetDlgItemText(dlg, IDC_HOST_HOST, kFieldMax);
  s.GateUserID = ui::GetDlgItemText(dlg, IDC_HOST_UID, kFieldMax);
  s.GatePassword = ui::GetDlgItemText(dlg, IDC_HOST_PWD, kFieldMax);
  s.GateSavePW = ui::IsDlgButtonChecked(dlg, IDC_HOST_SAVE_PW) == 1 ? 1 : 0;
  s.GateType = ui::ComboCurrent(dlg, IDC_GATE_TYPE);
}

ui::LResult GatewayDlgProc(ui::Hwnd dlg, unsigned msg, ui::WParam wparam, ui::LParam) {
  // Runs before the switch, so a cancelled dialog ends without reaching TakeGateway.
  if (EndOnCancelOrClose(dlg, msg, wparam)) return 1;
  switch (msg) {
    case ui::WM_INITDIALOG:
      ShowGateway(dlg);
      return 1;
    case ui::WM_COMMAND:
      if (ui::LoWord(wparam) != ui::IDOK) return 0;
      TakeGateway(dlg);
      ui::EndDialog(dlg, 1);
      return 1;
  }
  return 0;
}

}  // namespace

ui::LResult RunGatewayDialog(ui::Hwnd owner) {
  return ui::DialogBox(resources::kDlgGateway, owner, GatewayDlgProc);
}

// Showing a saved session (or the reset values) in the connection dialog.
#include <string>

#include "listing/host_types.h"
#include "platform/ui/ui.h"
#include "services/prompts.h"
#include "settings/connect_dialog.h"
#include "settings/dialog_numbers.h"
#include "settings/session_dialog.h"
#include "settings/sessions.h"
#include "state/program_options.h"
#include "state/session_profile.h"

void ShowSessionInDialog(ui::Hwnd dialog, const std::wstring& name) {
  SessionProfile& s = session_profile;
  ResetSession(s);
  std::wstring stored_pwd;
  LoadSession(name, &stored_pwd);
  ui::SetDlgItemText(dialog, IDC_HOST_HOST, s.Host);
  ui::SetDlgItemText(dialog, IDC_HOST_UID, s.Uid);
  if (!s.Uid.empty() && !stored_pwd.empty()) {
    s.Pwd = DecodePassword(s.Uid, stored_pwd);
    s.SavePW = 1;
    ui::CheckDlgButton(dialog, IDC_HOST_SAVE_PW, 1);
  } else {
    ui::CheckDlgButton(dialog, IDC_HOST_SAVE_PW, s.SavePW == 1 ? 1 : 0);
  }
  if (IsAnonymousUser(s.Uid)) {
    ui::CheckDlgButton(dialog, IDC_HOST_ANONYMOUS, 1);
    if (s.Pwd.empty()) {
      if (program_options.MailAddr.empty()) PromptInput(&program_options.MailAddr, L"Enter your email address:");
      s.Pwd = program_options.MailAddr;
    }
  } else {
    ui::CheckDlgButton(dialog, IDC_HOST_ANONYMOUS, 0);
  }
  ui::SetDlgItemText(dialog, IDC_HOST_PWD, s.Pwd);
  ui::SetDlgItemText(dialog, IDC_HOST_DIR, s.Dir);
  ui::CheckDlgButton(dialog, IDC_HOST_USE_GATEWAY, s.UseGateway == 1 ? 1 : 0);
  // A stored type outside the table (a hand-edited registry) selects nothing and
  // is saved again as "Auto Detect". Compared before subtracting, so a stored
  // value near the smallest number cannot overflow.
  bool known = s.Type >= kTypeBase && s.Type < kTypeBase + kHostTypeCount;
  ui::ComboSetCurrent(dialog, IDC_HOST_TYPE, known ? s.Type - kTypeBase : -1);
  ui::SetDlgItemText(dialog, IDC_HOST_TIMEOUT, ShowUnsigned(s.Timeout));
  ui::SetDlgItemText(dialog, IDC_HOST_RETRIES, ShowUnsigned(s.Retries));
  ui::SetDlgItemText(dialog, IDC_HOST_PORT, ShowUnsigned(s.FtpPort));
  ui::ComboSetCurrent(dialog, IDC_HOST_SECURITY, static_cast<int>(s.Security));
}

// The connection dialog (DLG_HOST): pick or type a session, edit it, save or
// delete it, and Connect.
#include <optional>
#include <string>
#include <utility>

#include "ftp/connection.h"
#include "listing/host_types.h"
#include "log/log.h"
#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "services/busy.h"
#include "services/prompts.h"
#include "settings/connect_dialog.h"
#include "settings/dialog_numbers.h"
#include "settings/session_dialog.h"
#include "settings/sessions.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace {

// The session name and record Connect took, until RunHostDialog stores them.
std::optional<std::pair<std::wstring, SessionProfile>> taken_session;

// Set while the dialog fills its own controls, so the session box's change
// notifications of those fills do not reload the session.
bool filling = false;

// The combo box's focus-lost notification (the kernel may also send the edit
// part's EN_KILLFOCUS).
constexpr unsigned kComboKillFocus = 4;

std::wstring Field(ui::Hwnd dlg, int id) { return ui::GetDlgItemText(dlg, id, kFieldMax); }

// The "Security" choices, in the order of their stored values.
constexpr std::wstring_view kSecurityNames[] = {L"None (plain FTP)", L"Explicit TLS (AUTH TLS)",
                                                 L"Implicit TLS"};

// Choosing implicit TLS offers its port in place of the FTP port, and leaving
// it gives the FTP port back; a port the user typed otherwise stays.
void OnSecurityBox(ui::Hwnd dlg, unsigned code) {
  if (filling || code != ui::CBN_SELCHANGE) return;
  const int chosen = ui::ComboCurrent(dlg, IDC_HOST_SECURITY);
  const std::uint32_t port = ReadUnsigned(Field(dlg, IDC_HOST_PORT));
  if (chosen == static_cast<int>(kSecurityImplicit) && port == 21)
    ui::SetDlgItemText(dlg, IDC_HOST_PORT, ShowUnsigned(kImplicitTlsPort));
  else if (chosen != static_cast<int>(kSecurityImplicit) && port == kImplicitTlsPort)
    ui::SetDlgItemText(dlg, IDC_HOST_PORT, ShowUnsigned(21));
}

void ShowSession(ui::Hwnd dlg, const std::wstring& name) {
  if (filling) return;
  filling = true;
  ShowSessionInDialog(dlg, name);
  filling = false;
}

void OpenDialog(ui::Hwnd dlg) {
  filling = true;
  ui::ComboReset(dlg, IDC_HOST_SESSION);
  ListSessions([dlg](const std::wstring& name) { ui::ComboAdd(dlg, IDC_HOST_SESSION, name); });
  ui::ComboReset(dlg, IDC_HOST_TYPE);
  for (std::wstring_view name : host_type_names) ui::ComboAdd(dlg, IDC_HOST_TYPE, name);
  ui::ComboReset(dlg, IDC_HOST_SECURITY);
  for (std::wstring_view name : kSecurityNames) ui::ComboAdd(dlg, IDC_HOST_SECURITY, name);
  ui::SetDlgItemText(dlg, IDC_HOST_SESSION, program_options.Session);
  filling = false;
  if (program_options.Session.empty()) program_options.Session = session_profile.Host;
  ShowSession(dlg, program_options.Session);
}

// Connect and Save with neither a session name nor a host would store the
// session into the program key itself, a "\" would name a nested key and a
// control character cannot stand in the registry file; a port of 0 or above
// 65535 names no port. All are refused with a message and the dialog stays open.
bool SessionFieldsUsable(ui::Hwnd dlg) {
  std::wstring name = Field(dlg, IDC_HOST_SESSION);
  if (name.empty()) name = Field(dlg, IDC_HOST_HOST);
  int refused_field = IDC_HOST_SESSION;
  if (name.empty()) {
    LogText(L"Enter a session name or a host first");
  } else if (name.find(L'\\') != std::wstring::npos) {
    LogText(L"A session name cannot contain \"\\\"");
  } else if (!IsValidSessionName(name)) {
    LogText(L"A session name cannot contain a control character");
  } else if (const std::uint32_t port = ReadUnsigned(Field(dlg, IDC_HOST_PORT)); port == 0 || port > 65535) {
    LogText(L"The FTP port must be a number from 1 to 65535");
    refused_field = IDC_HOST_PORT;
  } else {
    return true;
  }
  ui::SetFocus(ui::GetDlgItem(dlg, refused_field));
  return false;
}

// Connect and Save: the fields into the record and the firewall dialog when
// asked for.
void TakeSession(ui::Hwnd dlg) {
  SessionProfile& s = session_profile;
  s.Host = Field(dlg, IDC_HOST_HOST);
  program_options.Session = Field(dlg, IDC_HOST_SESSION);
  if (program_options.Session.empty()) program_options.Session = s.Host;
  s.Uid = Field(dlg, IDC_HOST_UID);
  s.Pwd = Field(dlg, IDC_HOST_PWD);
  s.Dir = Field(dlg, IDC_HOST_DIR);
  s.Retries = ReadUnsigned(Field(dlg, IDC_HOST_RETRIES));
  if (s.Retries > kMaxRetries) {
    LogPrint(L"Retries %u is more than %u; %u is used", s.Retries, kMaxRetries, kMaxRetries);
    s.Retries = kMaxRetries;
    ui::SetDlgItemText(dlg, IDC_HOST_RETRIES, ShowUnsigned(kMaxRetries));
  }
  s.FtpPort = ReadUnsigned(Field(dlg, IDC_HOST_PORT));
  std::uint32_t timeout = ReadUnsigned(Field(dlg, IDC_HOST_TIMEOUT));
  s.Timeout = (timeout == 0 || timeout > kDefaultTimeout) ? kDefaultTimeout : timeout;
  s.SavePW = ui::IsDlgButtonChecked(dlg, IDC_HOST_SAVE_PW) == 1 ? 1 : 0;
  int type_index = ui::ComboCurrent(dlg, IDC_HOST_TYPE);
  s.Type = kTypeBase + (type_index < 0 ? 0 : type_index);
  int security = ui::ComboCurrent(dlg, IDC_HOST_SECURITY);
  s.Security = security < 0 ? kSecurityNone : static_cast<std::uint32_t>(security);
  if (ui::IsDlgButtonChecked(dlg, IDC_HOST_USE_GATEWAY) == 1) {
    s.UseGateway = 1;
    RunGatewayDialog(dlg);
    ui::SetFocus(dlg);
  } else {
    s.UseGateway = 0;
  }
}

// The record into the registry.
void TakeAndSaveSession(ui::Hwnd dlg) {
  TakeSession(dlg);
  SaveSession(program_options.Session);
}

void OnSave(ui::Hwnd dlg) {
  if (!SessionFieldsUsable(dlg)) return;
  TakeAndSaveSession(dlg);
  if (ui::ComboFindExact(dlg, IDC_HOST_SESSION, program_options.Session) < 0) {
    filling = true;
    ui::ComboAdd(dlg, IDC_HOST_SESSION, program_options.Session);
    filling = false;
    ui::SetFocus(ui::GetDlgItem(dlg, IDC_HOST_SESSION));
  }
}

void OnDelete(ui::Hwnd dlg) {
  std::wstring name = Field(dlg, IDC_HOST_SESSION);
  if (!name.empty()) {
    DeleteSession(name);
    filling = true;
    int index = ui::ComboFindExact(dlg, IDC_HOST_SESSION, name);
    if (index >= 0) {
      ui::ComboDelete(dlg, IDC_HOST_SESSION, index);
      if (index >= ui::ComboCount(dlg, IDC_HOST_SESSION)) index = 0;
    } else {
      index = 0;
    }
    if (ui::ComboCount(dlg, IDC_HOST_SESSION) > 0)
      ui::ComboSetCurrent(dlg, IDC_HOST_SESSION, index);
    else
      ui::SetDlgItemText(dlg, IDC_HOST_SESSION, L"");
    filling = false;
  }
  program_options.Session = Field(dlg, IDC_HOST_SESSION);
  ShowSession(dlg, program_options.Session);
  ui::SetFocus(ui::GetDlgItem(dlg, IDC_HOST_SESSION));
}

void OnAnonymous(ui::Hwnd dlg) {
  if (ui::IsDlgButtonChecked(dlg, IDC_HOST_ANONYMOUS) != 1) return;
  ui::SetDlgItemText(dlg, IDC_HOST_UID, L"anonymous");
  if (program_options.MailAddr.empty()) PromptInput(&program_options.MailAddr, L"Enter your email address:");
  ui::SetDlgItemText(dlg, IDC_HOST_PWD, program_options.MailAddr);
  ui::SetFocus(ui::GetDlgItem(dlg, IDC_HOST_ANONYMOUS));
}

void OnCancel(ui::Hwnd dlg) {
  ui::EndDialog(dlg, 0);
  if (!connected) ShowConnectedState(false);
}

void OnSessionBox(ui::Hwnd dlg, unsigned code) {
  if (filling) return;
  if (code == ui::CBN_SELCHANGE) {
    int index = ui::ComboCurrent(dlg, IDC_HOST_SESSION);
    if (index < 0) return;
    program_options.Session = ui::ComboText(dlg, IDC_HOST_SESSION, index).substr(0, kFieldMax);
    ShowSession(dlg, program_options.Session);
  } else if (code == ui::CBN_EDITCHANGE || code == kComboKillFocus || code == ui::EN_KILLFOCUS) {
    program_options.Session = Field(dlg, IDC_HOST_SESSION);
    ShowSession(dlg, program_options.Session);
  }
}

ui::LResult HostDlgProc(ui::Hwnd dlg, unsigned msg, ui::WParam wparam, ui::LParam) {
  switch (msg) {
    case ui::WM_INITDIALOG:
      OpenDialog(dlg);
      return 1;
    case ui::WM_CLOSE:
      OnCancel(dlg);
      return 1;
    case ui::WM_COMMAND:
      break;
    default:
      return 0;
  }
  switch (static_cast<int>(ui::LoWord(wparam))) {
    case ui::IDOK:
      if (SessionFieldsUsable(dlg)) {
        TakeSession(dlg);
        taken_session.emplace(program_options.Session, session_profile);
        ui::EndDialog(dlg, 1);
      }
      return 1;
    case IDC_HOST_SAVE:
      OnSave(dlg);
      return 1;
    case IDC_HOST_DELETE:
      OnDelete(dlg);
      return 1;
    case ui::IDCANCEL:
      OnCancel(dlg);
      return 1;
    case IDC_HOST_ANONYMOUS:
      OnAnonymous(dlg);
      return 1;
    case IDC_HOST_SESSION:
      OnSessionBox(dlg, ui::HiWord(wparam));
      return 1;
    case IDC_HOST_SECURITY:
      OnSecurityBox(dlg, ui::HiWord(wparam));
      return 1;
  }
  return 0;
}

}  // namespace

ui::LResult RunHostDialog(ui::Hwnd owner) {
  // The session Connect took is stored (with its fsync) from a copy on the
  // user-interface thread once the dialog is gone, while the caller already
  // connects; nothing on the way to the server reads it. Posted only now, so
  // that the closing of the dialog, which the caller waits for, goes first.
  struct StoreTaken {
    ~StoreTaken() {
      if (!taken_session) return;
      ui::RunOnUiThread([taken = std::move(*taken_session)] { SaveSession(taken.first, taken.second); });
      taken_session.reset();
    }
  } store;
  return ui::DialogBox(resources::kDlgHost, owner, HostDlgProc);
}

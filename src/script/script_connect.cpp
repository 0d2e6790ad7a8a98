// CONNECT's session set-up.
#include "log/log.h"
#include "script/script_workers.h"
#include "settings/sessions.h"
#include "state/program_options.h"
#include "state/session_profile.h"

void SetUpScriptConnect(const std::wstring& name, const std::wstring& user, const std::wstring& password) {
  // Nothing of the session used before carries over: type, port, time-out,
  // retries, directory and firewall all start afresh.
  session_profile = SessionProfile();
  std::wstring stored_pwd;
  if (LoadSession(name, &stored_pwd)) {
    session_profile.Pwd = DecodePassword(session_profile.Uid, stored_pwd);
    if (!user.empty() && user != session_profile.Uid) {
      // The stored password belongs to the stored user only.
      session_profile.Uid = user;
      session_profile.Pwd.clear();
    }
    if (!password.empty()) session_profile.Pwd = password;
    return;
  }
  session_profile.Host = name;
  session_profile.Uid = user.empty() ? std::wstring(L"anonymous") : user;
  session_profile.Pwd = password.empty() ? program_options.MailAddr : password;
  session_profile.UseGateway = 0;
}

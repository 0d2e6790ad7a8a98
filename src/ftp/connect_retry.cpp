// DoConnect: 1 + Retries attempts of DoLogin, without pause between them.
#include "ftp/certificate_check.h"
#include "ftp/engine_ui.h"
#include "ftp/login.h"
#include "log/log.h"
#include "state/session_profile.h"

int DoConnect(std::wstring_view host) {
  std::uint32_t attempt = 0;
  certificate_cancelled = false;
  for (;;) {
    int skt = DoLogin(host);
    if (skt != -1) {
      PlaySuccessSound();
      return skt;
    }
    std::uint32_t retries = session_profile.Retries;
    // The user refused the server's certificate: another attempt would
    // only ask the same question again.
    if (attempt >= retries || certificate_cancelled) break;
    ++attempt;
    LogPrint(L"Connection failed...Retrying (%d of %d)", attempt, retries);
  }
  if (session_profile.Retries != 0) {
    LogPrint(L"All %d Retries failed...Connection to %s Failed.", session_profile.Retries, host);
    PlayFailureSound();
  }
  return -1;
}

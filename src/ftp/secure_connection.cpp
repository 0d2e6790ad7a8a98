// TLS on the control connection (implicit, or after AUTH TLS), PBSZ 0 and PROT P
// for the data connections, and each data connection's TLS checked against the
// control connection's certificate.
#include "ftp/secure_connection.h"

#include <string>

#include "ftp/certificate_check.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/reply_timeout.h"
#include "ftp/trans_size.h"
#include "log/log.h"
#include "platform/net/tls.h"
#include "platform/text/encoding.h"
#include "state/connection_state.h"
#include "state/session_profile.h"

namespace {

// The control connection's certificate, which every data connection must
// present again.
std::string control_fingerprint;
// The name the control connection's TLS was started for; data connections
// send it as their server name too.
std::string control_host;

std::wstring TlsDetail() { return text::Widen(net::TlsErrorText()); }

}  // namespace

bool SessionUsesTls() { return session_profile.Security != kSecurityNone; }

bool SessionUsesImplicitTls() { return session_profile.Security == kSecurityImplicit; }

bool StartControlTls(int skt, std::wstring_view host) {
  // Cleared first, so a failed attempt cannot leave the previous connection's fingerprint behind;
  // it is set again only after the certificate is accepted.
  control_fingerprint.clear();
  control_host = text::Narrow(host);
  if (net::StartTls(skt, control_host, -1, ReplyTimeoutMs()) != 0) {
    LogPrint(L"TLS handshake failed: %s", TlsDetail());
    return false;
  }
  LogPrint(L"TLS connection: %s", text::Widen(net::TlsDescription(skt)));
  net::CertificateInfo cert;
  if (!net::PeerCertificate(skt, &cert)) {
    LogText(L"certificate missing: the server presented none");
    return false;
  }
  if (!AcceptServerCertificate(cert, host, session_profile.FtpPort)) return false;
  control_fingerprint = cert.sha256;
  return true;
}

bool NegotiateExplicitTls(int skt, std::wstring_view host) {
  int result = SendCommandF(skt, L"AUTH TLS");
  // The result carries only the first digit of the code: a 200 reply also gives 2, so the full
  // code is compared with 234.
  if (result != 2 || last_reply_code != 234) {
    LogText(L"The server refused AUTH TLS; no logon is sent in the clear, I'm quitting");
    return false;
  }
  return StartControlTls(skt, host);
}

bool ProtectDataConnections(int skt) {
  if (SendCommandF(skt, L"PBSZ 0") != 2 || SendCommandF(skt, L"PROT P") != 2) {
    LogText(L"The server refused PROT P; files would go in the clear, I'm quitting");
    return false;
  }
  return true;
}

bool SecureDataConnection(int data, int ctrl, bool upload) {
  // True also covers a missing socket, so it does not tell the caller that a data connection
  // exists.
  if (data == -1 || !net::IsTls(ctrl)) return true;
  if (net::StartTls(data, control_host, ctrl, ReplyTimeoutMs()) != 0) {
    LogPrint(L"TLS handshake failed: %s (data connection)", TlsDetail());
    return false;
  }
  net::CertificateInfo cert;
  if (!net::PeerCertificate(data, &cert) || cert.sha256 != control_fingerprint) {
    LogText(L"certificate of the data connection differs from the control connection's; refused");
    return false;
  }
  LogPrint(L"[%u] TLS data connection%s", data, net::TlsResumed(data) ? L", session resumed" : L"");
  // Paced sends (small pieces, dial-up) must leave as they are handed over.
  const bool paced = EffectiveTransSize() < 512 || ras_connection.load(std::memory_order_relaxed) != 0;
  // Uses the same two conditions as PacingReason in send.cpp, so they must change together: size
  // 511 is paced, 512 without dial-up is not.
  if (upload && !paced) net::SetTlsCoalescing(data, true);
  return true;
}

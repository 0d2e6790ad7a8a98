// The certificate decision for a TLS connection: a verified certificate passes,
// one remembered as trusted always passes, any other is described (problem,
// subject, issuer, validity, SHA-256) for the user's question.
#include "ftp/certificate_check.h"

#include "ftp/trusted_certificates.h"
#include "log/log.h"
#include "platform/text/encoding.h"
#include "platform/text/format.h"
#include "platform/ui/platform.h"
#include "services/certificate_question.h"

namespace {

// A fingerprint of 32 bytes is shown as two lines of 16: the colon after the
// 16th byte becomes the line break.
constexpr std::size_t kFingerprintBreak = 16 * 3 - 1;

// The certificate's fields are byte strings, while the log and the question take wide text.
std::wstring W(const std::string& bytes) { return text::Widen(bytes); }

}  // namespace

bool certificate_cancelled = false;

std::wstring CertificateDescription(const net::CertificateInfo& cert, std::wstring_view host,
                                    unsigned port, bool differs_from_remembered) {
  std::wstring fingerprint = W(cert.sha256);
  // Sixteen hex pairs and fifteen colons fill indices 0 to 46, so index 47 is the colon to
  // replace. A shorter fingerprint is left on one line, and the size test keeps the index in
  // range.
  if (fingerprint.size() > kFingerprintBreak) fingerprint[kFingerprintBreak] = L'\n';
  std::wstring out = text::Format(L"The certificate of %s:%u could not be verified: %s.\n", host, port,
                                  W(cert.problem));
  if (differs_from_remembered)
    out += L"WARNING: it differs from the certificate you chose to trust always for this host and port.\n";
  out += text::Format(L"\nSubject: %s\nIssuer: %s\nValid from %s to %s\nSHA-256:\n%s", W(cert.subject),
                      W(cert.issuer), W(cert.not_before), W(cert.not_after), fingerprint);
  return out;
}

// The order decides: a remembered fingerprint is accepted even if the certificate does not verify,
// then a verified one passes, and only what remains reaches the user.
bool AcceptServerCertificate(const net::CertificateInfo& cert, std::wstring_view host, unsigned port) {
  const std::wstring fingerprint = W(cert.sha256);
  const std::wstring remembered = RememberedCertificate(host, port);
  // An empty string means nothing is remembered for this host and port. Without the first test, a
  // certificate with an empty fingerprint would match it and be accepted.
  if (!remembered.empty() && remembered == fingerprint) {
    LogPrint(L"certificate of %s:%u is the one trusted always", host, port);
    return true;
  }
  const bool differs = !remembered.empty();
  // Verification outweighs a mismatch with the remembered certificate, which is only logged; the
  // remembered entry stays as it was.
  if (cert.verified) {
    if (differs)
      LogPrint(L"certificate of %s:%u differs from the one trusted always; it verifies and is accepted",
               host, port);
    else
      LogPrint(L"certificate verified: %s", W(cert.subject));
    return true;
  }
  LogPrint(L"certificate not verified: %s", W(cert.problem));
  if (differs) LogPrint(L"WARNING: certificate of %s:%u differs from the one trusted always", host, port);
  // Logged ahead of the prompt test, so a refusal with nobody to ask still leaves the details in
  // the log.
  LogPrint(L"certificate subject: %s", W(cert.subject));
  LogPrint(L"certificate issuer: %s", W(cert.issuer));
  LogPrint(L"certificate SHA-256: %s", fingerprint);
  if (!ui::CanPrompt()) {
    LogText(L"certificate refused: not verified, not trusted before, and nobody can be asked");
    return false;
  }
  switch (AskAboutCertificate(CertificateDescription(cert, host, port, differs))) {
    case CertificateAnswer::TrustAlways:
      // Stores the fingerprint without the line break, which went into the description's own copy;
      // the comparison above relies on that form.
      RememberCertificate(host, port, fingerprint);
      LogPrint(L"certificate trusted always for %s:%u", host, port);
      return true;
    case CertificateAnswer::TrustOnce:
      LogText(L"certificate trusted for this connection");
      return true;
    case CertificateAnswer::Cancel:
      // Only Cancel raises the flag; an answer that matches no case is refused just the same but
      // leaves it alone.
      certificate_cancelled = true;
      break;
  }
  LogText(L"certificate refused");
  return false;
}

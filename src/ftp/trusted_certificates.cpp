// The always-trusted certificates in the registry: one SHA-256 fingerprint per
// host and port; a value that is not a fingerprint is ignored.
#include "ftp/trusted_certificates.h"

#include <cwctype>

#include "log/log.h"
#include "platform/registry/registry.h"
#include "platform/text/format.h"
#include "services/registry_keys.h"

namespace {

// "AB:CD:..." of 32 bytes: nothing else is a fingerprint, whatever a hand
// edit left there.
constexpr std::size_t kFingerprintChars = 32 * 3 - 1;

}  // namespace

std::wstring CertificateValueName(std::wstring_view host, unsigned port) {
  std::wstring name;
  for (wchar_t c : host) name.push_back(static_cast<wchar_t>(std::towlower(c)));
  return text::Format(L"%s:%u", name, port);
}

std::wstring RememberedCertificate(std::wstring_view host, unsigned port) {
  std::wstring fingerprint;
  if (!ReadStringValue(kCertificatesKey, CertificateValueName(host, port), kFingerprintChars + 1, &fingerprint))
    return L"";
  if (fingerprint.size() != kFingerprintChars) {
    LogPrint(L"The remembered certificate of %s is damaged; ignored", CertificateValueName(host, port));
    return L"";
  }
  return fingerprint;
}

void RememberCertificate(std::wstring_view host, unsigned port, std::wstring_view sha256) {
  if (registry::SetString(kCertificatesKey, CertificateValueName(host, port), sha256) != registry::ERROR_SUCCESS)
    LogPrint(L"The certificate of %s could not be remembered", CertificateValueName(host, port));
}

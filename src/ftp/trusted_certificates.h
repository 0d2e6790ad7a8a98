// Server certificates the user chose to trust always, remembered per host and
// port by their SHA-256 fingerprints.
#pragma once

#include <string>
#include <string_view>

// "Software\Brenlow\Corvane Certificates": a sibling of the program key, so
// that no remembered certificate is ever listed as a session.
inline constexpr std::wstring_view kCertificatesKey = L"Software\\Brenlow\\Corvane Certificates";

// The value name of a host and port: "host:port", the host in lower case.
std::wstring CertificateValueName(std::wstring_view host, unsigned port);
// The fingerprint remembered for host and port, or "" when none is.
std::wstring RememberedCertificate(std::wstring_view host, unsigned port);
void RememberCertificate(std::wstring_view host, unsigned port, std::wstring_view sha256);

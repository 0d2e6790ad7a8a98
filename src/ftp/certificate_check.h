// Whether a server certificate is accepted: one that verifies, one the user
// chose to trust always for this host and port, or one the user accepts when
// asked. Headless, with nobody to ask, an unverified certificate is refused.
#pragma once

#include <string>
#include <string_view>

#include "platform/net/tls.h"

bool AcceptServerCertificate(const net::CertificateInfo& cert, std::wstring_view host, unsigned port);
// True once the user answered Cancel to the certificate question: the retries
// of the same Connect would only ask again. Cleared when a Connect begins.
extern bool certificate_cancelled;
// The question's text: the problem, a warning when the certificate differs
// from the one remembered, subject, issuer, validity and fingerprint.
std::wstring CertificateDescription(const net::CertificateInfo& cert, std::wstring_view host,
                                    unsigned port, bool differs_from_remembered);

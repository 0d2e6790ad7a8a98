// The question about a server certificate that did not verify: Trust always,
// Trust once or Cancel. Callable from the worker and the user-interface thread.
#pragma once

#include <string_view>

enum class CertificateAnswer { TrustAlways, TrustOnce, Cancel };

// Shows DLG_CERTIFICATE with the description; Cancel when it cannot be shown.
CertificateAnswer AskAboutCertificate(std::wstring_view description);

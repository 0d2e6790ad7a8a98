// Certificates for TLS tests, made with the openssl command line in a work
// directory: a test authority, and server certificates signed by it or by
// themselves. PEM files hold the certificate followed by its key.
#pragma once

#include <filesystem>
#include <string>

namespace ftptest {

struct TestAuthority {
  std::filesystem::path cert;
  std::filesystem::path key;
};

// False with the reason in *why when openssl is missing or fails.
bool MakeAuthority(const std::filesystem::path& dir, TestAuthority* ca, std::string* why);
// A server certificate for the subjectAltName entries san ("DNS:localhost,IP:127.0.0.1"),
// signed by ca, or self-signed when ca is nullptr. *pem gets certificate and key.
bool MakeServerCertificate(const std::filesystem::path& dir, const std::string& name,
                           const std::string& san, const TestAuthority* ca,
                           std::filesystem::path* pem, std::string* why);
// The SHA-256 fingerprint of a PEM certificate as "AB:CD:...".
std::string Fingerprint(const std::filesystem::path& pem);

}  // namespace ftptest

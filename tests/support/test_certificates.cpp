// Making test certificates with the openssl command: the authority, server
// certificates signed by it or self-signed (PEM with key), and a certificate's
// SHA-256 fingerprint.
#include "support/test_certificates.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace ftptest {
namespace {

namespace fs = std::filesystem;

bool Run(const std::string& command, std::string* why) {
  // A shell that cannot find openssl also returns non-zero, so a missing tool and a failed command
  // both end up below. The output is discarded, leaving *why with just the command text.
  if (std::system((command + " >/dev/null 2>&1").c_str()) == 0) return true;
  *why = "openssl failed: " + command;
  return false;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

}  // namespace

bool MakeAuthority(const fs::path& dir, TestAuthority* ca, std::string* why) {
  ca->cert = dir / "ca.crt";
  ca->key = dir / "ca.key";
  return Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Corvane Test CA' -keyout " +
                 Quote(ca->key) + " -out " + Quote(ca->cert),
             why);
}

// File names derive from name, so a second call with the same name in dir overwrites the first
// one's files.
bool MakeServerCertificate(const fs::path& dir, const std::string& name, const std::string& san,
                           const TestAuthority* ca, fs::path* pem, std::string* why) {
  const fs::path key = dir / (name + ".key");
  const fs::path cert = dir / (name + ".crt");
  const std::string subject = "-subj '/CN=" + name + "' -addext 'subjectAltName=" + san + "'";
  if (!ca) {
    if (!Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 " + subject + " -keyout " + Quote(key) +
                 " -out " + Quote(cert),
             why))
      return false;
  } else {
    const fs::path csr = dir / (name + ".csr");
    const fs::path ext = dir / (name + ".ext");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it. Signing with x509 -req does not copy the request's extensions by default,
    // hence this second copy of san.
    std::ofstream(ext) << "subjectAltName=" << san << "\n";
    if (!Run("openssl req -new -newkey rsa:2048 -nodes " + subject + " -keyout " + Quote(key) + " -out " +
                 Quote(csr),
             why) ||
        !Run("openssl x509 -req -days 2 -in " + Quote(csr) + " -CA " + Quote(ca->cert) + " -CAkey " +
                 Quote(ca->key) + " -CAcreateserial -extfile " + Quote(ext) + " -out " + Quote(cert),
             why))
      return false;
  }
  *pem = dir / (name + ".pem");
  std::ofstream out(*pem);
  // Inserting an empty or unopened file's buffer sets failbit on out, so a missing certificate or
  // key yields false.
  out << std::ifstream(cert).rdbuf() << std::ifstream(key).rdbuf();
  return out.good();
}

std::string Fingerprint(const fs::path& pem) {
  std::string command = "openssl x509 -noout -fingerprint -sha256 -in " + Quote(pem);
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // A SHA-256 value prints as 32 hex pairs and 31 colons, 95 characters, so label and value fit in
  // one read.
  char line[256] = {};
  if (!pipe || !std::fgets(line, sizeof line, pipe.get())) return "";
  std::string text(line);
  // From "sha256 Fingerprint=AB:CD" this keeps "AB:CD"; output without '=' gives an empty string.
  const auto eq = text.find('=');
  if (eq == std::string::npos) return "";
  text = text.substr(eq + 1);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace ftptest

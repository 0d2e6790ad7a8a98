// The question about a certificate that does not verify (a self-signed one,
// served by pyftpdlib's TLS handler): what it shows, and what each answer
// leaves behind for the next connection.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/trusted_certificates.h"
#include "platform/net/tls.h"
#include "platform/registry/registry.h"
#include "platform/text/encoding.h"
#include "platform/text/format.h"
#include "resources/ids.h"
#include "state/session_profile.h"
#include "support/real_servers.h"
#include "support/test_certificates.h"

using enginetest::EngineTest;

namespace {

// Logs in to a local TLS server with a self-signed certificate and checks the question shown, the
// log and the remembered fingerprint for each answer. SetUp makes the certificate and server and
// fills session_profile; Connect queues the button answers, runs one login on the worker and
// closes it again. The tests then read the captured prompts and log, which add up until
// ResetCapture is called.
constexpr int kTrustAlways = IDC_CERT_TRUST_ALWAYS;
constexpr int kTrustOnce = IDC_CERT_TRUST_ONCE;
constexpr int kCancel = 2;

class CertificateQuestionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Remembered certificates are kept in a file under the test's own root_, which a test can also
    // load again to prove that they were written.
    registry::SetFile(root_ / "registry.reg");
    std::string why;
    // Without a certificate or a server there is nothing to connect to, so the test is skipped
    // with the reason and does not fail.
    if (!ftptest::MakeServerCertificate(root_, "selfsigned", "DNS:localhost,IP:127.0.0.1", nullptr, &pem_,
                                        &why))
      GTEST_SKIP() << why;
    ftptest::ServerTls tls{pem_, false};
    server_ = ftptest::StartPyftpdlib(&why, &tls);
    if (!server_) GTEST_SKIP() << why;
    fingerprint_ = text::Widen(ftptest::Fingerprint(pem_));
    // A SHA-256 fingerprint is 32 bytes: 64 hex digits and 31 colons make 95 characters.
    ASSERT_EQ(fingerprint_.size(), 95u);
    session_profile.FtpPort = server_->port;
    session_profile.Uid = text::Widen(server_->user);
    session_profile.Pwd = text::Widen(server_->password);
    session_profile.Security = kSecurityExplicit;
    session_profile.Timeout = 20;
  }

  // One login answered with the buttons given; true when it logged in.
  bool Connect(std::vector<int> answers) {
    // Queued before the login starts, because the question comes up inside DoConnect.
    enginetest::QueueButtonAnswers(std::move(answers));
    int skt = -1;
    enginetest::RunOnWorker([&skt] { skt = DoConnect(L"127.0.0.1"); });
    if (skt == -1) return false;
    // CloseControl takes no socket, so the new one is put in ctrl_skt first.
    ctrl_skt = skt;
    CloseControl();
    return true;
  }

  std::unique_ptr<ftptest::RealServer> server_;
  std::filesystem::path pem_;
  std::wstring fingerprint_;
};

TEST_F(CertificateQuestionTest, TrustAlwaysIsRememberedAndNotAskedAgain) {
  ASSERT_TRUE(Connect({kTrustAlways})) << DumpLog();
  ASSERT_EQ(enginetest::QuestionTexts().size(), 1u) << DumpLog();
  // Sixteen bytes take 32 digits and 15 colons, 47 characters. The colon at index 47 gives way to
  // the line break, so the second half starts at 48.
  const std::wstring question = enginetest::QuestionTexts()[0];
  // The fingerprint in two lines of 16 bytes, and the certificate's fields.
  EXPECT_NE(question.find(fingerprint_.substr(0, 47) + L"\n" + fingerprint_.substr(48)), std::wstring::npos)
      << text::ToUtf8(question) << "\n" << text::ToUtf8(fingerprint_);
  EXPECT_NE(question.find(L"Subject: CN=selfsigned"), std::wstring::npos) << text::ToUtf8(question);
  EXPECT_NE(question.find(L"Issuer: CN=selfsigned"), std::wstring::npos);
  EXPECT_NE(question.find(L"Valid from "), std::wstring::npos);
  EXPECT_NE(question.find(L"self-signed certificate"), std::wstring::npos) << text::ToUtf8(question);
  // Nothing was remembered for this host and port, so there is no earlier certificate to differ
  // from.
  EXPECT_EQ(question.find(L"WARNING"), std::wstring::npos);
  EXPECT_EQ(RememberedCertificate(L"127.0.0.1", server_->port), fingerprint_);
  EXPECT_TRUE(LogHas(L"certificate SHA-256: " + fingerprint_)) << DumpLog();

  // Read back from the file: the next connection asks nothing.
  registry::SetFile(root_ / "registry.reg");
  // Drops the first login's question, so the count of 0 below covers the second login alone.
  enginetest::ResetCapture();
  ASSERT_TRUE(Connect({})) << DumpLog();
  EXPECT_EQ(enginetest::PromptsShown(), 0);
  EXPECT_TRUE(LogHas(text::Format(L"certificate of 127.0.0.1:%u is the one trusted always", server_->port)))
      << DumpLog();
}

TEST_F(CertificateQuestionTest, TrustOnceRemembersNothingAndCancelRefuses) {
  ASSERT_TRUE(Connect({kTrustOnce})) << DumpLog();
  EXPECT_EQ(enginetest::PromptsShown(), 1);
  EXPECT_EQ(RememberedCertificate(L"127.0.0.1", server_->port), L"");

  // Cancel ends the Connect: its retries do not ask again.
  session_profile.Retries = 2;
  enginetest::ResetCapture();
  // Two retries allow three attempts. One Cancel is queued for each, so a repeated question would
  // show up as a count above 1 and not as a missing answer.
  EXPECT_FALSE(Connect({kCancel, kCancel, kCancel}));
  EXPECT_EQ(enginetest::PromptsShown(), 1);
  EXPECT_FALSE(LogHasPrefix(L"Connection failed...Retrying")) << DumpLog();
  EXPECT_TRUE(LogHas(L"certificate refused")) << DumpLog();
  // No USER line means the refusal came before the logon, so neither name nor password was sent.
  EXPECT_FALSE(LogHas(L"USER corvane"));
  EXPECT_FALSE(connected);
}

TEST_F(CertificateQuestionTest, ChangedCertificateIsWarnedAndKeepsTheOldOneUntilTrusted) {
  // A made-up fingerprint in the stored form, 32 bytes long, standing for the certificate trusted
  // earlier.
  const std::wstring old = L"00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF";
  RememberCertificate(L"127.0.0.1", server_->port, old);
  EXPECT_FALSE(Connect({kCancel}));
  ASSERT_EQ(enginetest::QuestionTexts().size(), 1u) << DumpLog();
  EXPECT_NE(enginetest::QuestionTexts()[0].find(L"WARNING: it differs from the certificate you chose to trust always"),
            std::wstring::npos)
      << text::ToUtf8(enginetest::QuestionTexts()[0]);
  EXPECT_TRUE(LogHasPrefix(L"WARNING: certificate of 127.0.0.1:")) << DumpLog();
  // Cancel must not touch the stored fingerprint, otherwise the next connection would lose its
  // warning.
  EXPECT_EQ(RememberedCertificate(L"127.0.0.1", server_->port), old);

  // Only the answer to trust always replaces the stored fingerprint with the new one.
  ASSERT_TRUE(Connect({kTrustAlways})) << DumpLog();
  EXPECT_EQ(RememberedCertificate(L"127.0.0.1", server_->port), fingerprint_);
}

TEST_F(CertificateQuestionTest, HeadlessRefusesWithALogLine) {
  enginetest::QueueButtonAnswers({});
  ctrl_skt = DoConnect(L"127.0.0.1");  // nobody answers: ui::CanPrompt() is false
  EXPECT_EQ(ctrl_skt, -1);
  EXPECT_EQ(enginetest::PromptsShown(), 0);
  EXPECT_TRUE(LogHas(L"certificate refused: not verified, not trusted before, and nobody can be asked"))
      << DumpLog();
  EXPECT_FALSE(LogHas(L"USER corvane"));
  // A refusal without a question must leave nothing behind that a later connection would accept.
  EXPECT_EQ(RememberedCertificate(L"127.0.0.1", server_->port), L"");
}

}  // namespace

// The program with TLS, driven through the automation channel: the security
// choice in the connection dialog, the question about the servers' self-signed
// certificate (Trust always, then no question on the next connection), and
// directory trees sent and received whole through TLS.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations_app.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/loopback_address.h"
#include "support/real_servers.h"
#include "support/test_certificates.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;
using corvane_test::AutomationClient;

struct Case {
  std::string server;
  bool implicit;
  bool passive;
};

// Names and sizes, for a readable failure message.
std::string Sizes(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string out;
  for (const auto& [name, bytes] : files) out += name + " " + std::to_string(bytes.size()) + "\n";
  return out;
}

class FtpsAppTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::string why;
    // An address of its own (named in the certificate): a late data connection
    // of another test's server is turned away.
    const std::string address = ftptest::OwnLoopbackAddress();
    if (!ftptest::MakeServerCertificate(app_.client.Dir(), "selfsigned", "DNS:localhost,IP:" + address, nullptr,
                                        &pem_, &why))
      GTEST_SKIP() << why;
    fs::permissions(app_.client.Dir(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    ftptest::ServerTls tls{pem_, GetParam().implicit};
    server_ = GetParam().server == "vsftpd" ? ftptest::StartVsftpd(&why, &tls, address)
                                            : ftptest::StartPyftpdlib(&why, &tls, address);
    if (!server_) GTEST_SKIP() << why;
  }

  // Opens the connection dialog, fills it in with the security choice and
  // presses Connect. The answer of the first wait: modal when a question came.
  bool OpenConnection(bool* modal) {
    if (!app_.Command(IDC_CONNECT) || !app_.WaitIdle(10000, modal) || !*modal) return false;
    const std::string choose = R"({"op":"select","window":"active","id":)" + std::to_string(IDC_HOST_SECURITY) + R"(,"items":[)" +
                               std::string(GetParam().implicit ? "2" : "1") + "]}";
    if (!AutomationClient::Ok(app_.client.Request(choose))) return false;
    const AutomationClient::Logon logon{server_->address, server_->port, server_->user, server_->password,
                                        server_->upload_dir};
    if (!app_.client.SubmitLogon("active", logon)) return false;
    return app_.WaitIdle(30000, modal);
  }

  // The upload directory as a local path, so the tests can compare the server's files directly.
  fs::path Host() const { return server_->upload_host_dir; }

  App app_;
  fs::path pem_;
  std::unique_ptr<ftptest::RealServer> server_;
};

TEST_P(FtpsAppTest, TrustAlwaysThenTreesBothWays) {
  const char* dirs[] = {"tree", "tree/a", "tree/a/b"};
  std::vector<std::size_t> sizes = {0, 1, 4095, 4096, 4097, 100000, 3u << 20};
  while (sizes.size() < 12) sizes.push_back(1000 * sizes.size() + 7);
  for (std::size_t n = 0; n < sizes.size(); ++n)
    WriteBytes(app_.Device() / dirs[n % 3] / ("file" + std::to_string(n) + ".bin"),
               RandomBytes(sizes[n], static_cast<unsigned>(n)));
  fs::create_directories(app_.Device() / "back");
  const auto files = TreeFiles(app_.Device() / "tree");

  ASSERT_TRUE(app_.Start());
  ASSERT_TRUE(app_.SetOptions(GetParam().passive ? std::vector<int>{kPassiveMode} : std::vector<int>{}));
  bool modal = false;
  ASSERT_TRUE(OpenConnection(&modal)) << app_.LogTail();
  ASSERT_TRUE(modal) << app_.LogTail();
  const std::string question = app_.ActiveText();
  std::string fingerprint = ftptest::Fingerprint(pem_);
  ASSERT_EQ(fingerprint.size(), 95u);
  fingerprint[47] = '\n';
  EXPECT_NE(question.find(fingerprint), std::string::npos) << question;
  EXPECT_NE(question.find("Subject: CN=selfsigned"), std::string::npos) << question;
  ASSERT_TRUE(AutomationClient::Ok(app_.client.Command("active", IDC_CERT_TRUST_ALWAYS)));  // Trust always
  ASSERT_TRUE(app_.WaitIdle(30000, &modal)) << app_.LogTail();
  ASSERT_FALSE(modal);
  ASSERT_TRUE(app_.Enabled(IDC_DISCONNECT)) << app_.LogTail();
  EXPECT_GE(app_.FindLogHolding("TLS connection: TLSv1."), 0) << app_.LogTail();

  // Send the tree.
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_DIRS, {"tree"}));
  ASSERT_TRUE(app_.Command(IDC_SEND));
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle(120000)) << app_.LogTail();
  EXPECT_TRUE(TreeFiles(Host() / "tree") == files) << Sizes(TreeFiles(Host() / "tree")) << [&] {
    std::string out;
    const auto log = app_.Log();
    const int at = app_.FindLogHolding("STOR file6.bin");
    for (int i = std::max(0, at - 3); at >= 0 && i < at + 25 && i < static_cast<int>(log.size()); ++i) out += log[i] + "\n";
    return out;
  }();

  // Receive it back into \back.
  ASSERT_TRUE(app_.DoubleClick(IDC_LOCAL_DIRS, app_.Positions(IDC_LOCAL_DIRS, {"back"}).at(0)));
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_DIRS, {"tree"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle(120000)) << app_.LogTail();
  EXPECT_TRUE(TreeFiles(app_.Device() / "back" / "tree") == files)
      << Sizes(TreeFiles(app_.Device() / "back" / "tree")) << app_.LogTail(60);

  // Disconnect and connect again: the remembered certificate asks nothing.
  ASSERT_TRUE(app_.Command(IDC_DISCONNECT));
  ASSERT_TRUE(app_.WaitIdle(10000));
  ASSERT_TRUE(app_.Command(IDC_CONNECT));
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  // The password was not saved with the session: typed again (an anonymous
  // login asks for the e-mail address instead).
  if (app_.ActiveText() == "Enter your email address:") {
    ASSERT_TRUE(app_.AnswerPrompt(server_->password));
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  } else {
    ASSERT_TRUE(AutomationClient::Ok(app_.client.Type("active", IDC_HOST_PWD, server_->password)));
  }
  ASSERT_TRUE(AutomationClient::Ok(app_.client.Command("active", ui::IDOK)));
  ASSERT_TRUE(app_.WaitIdle(30000, &modal)) << app_.LogTail();
  EXPECT_FALSE(modal) << app_.ActiveText() << app_.LogTail();
  EXPECT_TRUE(app_.Enabled(IDC_DISCONNECT)) << app_.LogTail();
  EXPECT_GE(app_.FindLogHolding("is the one trusted always"), 0) << app_.LogTail();
}

// Four of the eight combinations: each server meets both security modes and both data modes, and
// each pairing of the two flags occurs once.
INSTANTIATE_TEST_SUITE_P(Servers, FtpsAppTest,
                         ::testing::Values(Case{"pyftpdlib", false, true}, Case{"pyftpdlib", true, false},
                                           Case{"vsftpd", false, false}, Case{"vsftpd", true, true}),
                         [](const auto& info) {
                           return info.param.server + (info.param.implicit ? "Implicit" : "Explicit") +
                                  (info.param.passive ? "Passive" : "Active");
                         });

}  // namespace
}  // namespace opsint

// The FEAT exchange after login: what is kept, what a server that does not know
// FEAT sees, and that one connection's features do not outlive it.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "ftp/features.h"
#include "ftp/login.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

Dialogue LoggedIn() {
  return Dialogue()
      .Reply("220 ready")
      .Expect("USER joe").Reply("331 password")
      .Expect("PASS secret").Reply("230 in");
}

class FeaturesTest : public EngineTest {
 protected:
  void ConnectAndClose() {
    int skt = DoConnect(L"127.0.0.1");
    ASSERT_NE(skt, -1) << DumpLog();
    ctrl_skt = skt;
    CloseControl();
  }
};

TEST(FeatureLinesTest, KnownFeaturesAreReadAndOthersIgnored) {
  ServerFeatures f = ParseFeatureLines({L"211-Features:", L" MDTM", L" mlst type*;size*;modify*;",
                                        L" REST STREAM", L" SIZE", L"  utf8", L" EPSV",
                                        L" EPRT", L" LANG EN*", L"211 End"});
  EXPECT_TRUE(f.mdtm && f.mlst && f.rest_stream && f.size && f.utf8 && f.epsv && f.eprt);
  EXPECT_EQ(f.mlst_facts, L"type*;size*;modify*;");

  // Lines without the leading space are not features; REST without STREAM is
  // not the stream restart.
  ServerFeatures none = ParseFeatureLines({L"211-Extensions supported:", L"UTF8", L"MLST",
                                           L" REST", L" SIZES", L"211 END"});
  EXPECT_FALSE(none.utf8 || none.mlst || none.rest_stream || none.size);
}

TEST_F(FeaturesTest, OfferedFeaturesAreKeptForTheConnectionAndForgottenAtTheNext) {
  ScriptedFtpServer server;
  server.AddSession(LoggedIn()
                        .Expect("FEAT")
                        .ReplyLines({"211-Features:", " UTF8", " MLST type*;size*;", " SIZE",
                                     "211 End"})
                        .Expect("OPTS UTF8 ON").Reply("200 UTF8 on")
                        .AwaitClose());
  // The next server does not know FEAT (the scripted server answers it 500).
  server.AddSession(LoggedIn().AwaitClose());
  UseServer(server);
  server.Start();

  ConnectAndClose();
  EXPECT_TRUE(server_features.answered);
  EXPECT_TRUE(server_features.utf8 && server_features.mlst && server_features.size);
  EXPECT_FALSE(server_features.rest_stream || server_features.mdtm);
  EXPECT_TRUE(LogHas(L" MLST type*;size*;")) << DumpLog();

  ConnectAndClose();
  EXPECT_FALSE(server_features.answered);
  EXPECT_FALSE(server_features.utf8 || server_features.mlst || server_features.size);
  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  // The server without FEAT was asked once and then saw only the login.
  EXPECT_EQ(server.FeatRefused(), 1);
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER joe", "PASS secret", "FEAT", "OPTS UTF8 ON",
                                                         "USER joe", "PASS secret"}));
}

TEST_F(FeaturesTest, AFailedLoginSendsNoFeat) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 ready")
                        .Expect("USER joe").Reply("331 password")
                        .Expect("PASS secret").Reply("530 no")
                        .AwaitClose());
  UseServer(server);
  server.Start();
  EXPECT_EQ(DoConnect(L"127.0.0.1"), -1);
  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  EXPECT_EQ(server.FeatRefused(), 0);
  EXPECT_FALSE(server_features.answered);
}

}  // namespace

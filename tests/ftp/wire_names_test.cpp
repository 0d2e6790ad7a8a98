// Names on the wire: UTF-8 (bytes that are not UTF-8 kept) once the server
// offers UTF8, one byte to one character otherwise, and OPTS UTF8 ON only for
// a server that offers UTF8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/features.h"
#include "ftp/login.h"
#include "ftp/wire_text.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

// Greek, Cyrillic, Chinese and an emoji, as UTF-8 bytes and as text.
const std::string kMixedBytes = "\xce\xb1\xce\xb2-\xd0\xb6-\xe4\xb8\xad-\xf0\x9f\x98\x80";
const std::wstring kMixedText = L"\u03b1\u03b2-\u0436-\u4e2d-\U0001F600";

TEST(WireTextTest, Utf8KeepsEveryByteStringAndOneByteModeKeepsEachByte) {
  struct Case {
    std::string bytes;
    std::wstring utf8_text;  // as a UTF-8 server's name
  };
  const std::vector<Case> cases = {
      {kMixedBytes, kMixedText},
      {"plain name.txt", L"plain name.txt"},
      // A stray byte, a sequence cut short, an overlong form and an encoded
      // surrogate: each byte kept as U+DC00 + byte.
      {"bad\xff.bin", L"bad\xdcff.bin"},
      {"cut\xce", L"cut\xdcce"},
      {"\xc0\xaf", L"\xdcc0\xdcaf"},
      {"\xed\xa0\x80", L"\xdced\xdca0\xdc80"},
  };
  for (const Case& c : cases) {
    server_features.utf8 = true;
    EXPECT_EQ(FromWire(c.bytes), c.utf8_text) << c.bytes;
    EXPECT_EQ(ToWire(FromWire(c.bytes)), c.bytes) << c.bytes;
    server_features.utf8 = false;
    const std::wstring one_to_one = FromWire(c.bytes);
    ASSERT_EQ(one_to_one.size(), c.bytes.size()) << c.bytes;
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(static_cast<unsigned>(one_to_one[i]), static_cast<unsigned char>(c.bytes[i]));
    EXPECT_EQ(ToWire(one_to_one), c.bytes);
  }
}

Dialogue LoggedIn() {
  return Dialogue()
      .Reply("220 ready")
      .Expect("USER joe").Reply("331 password")
      .Expect("PASS secret").Reply("230 in");
}

class WireNamesTest : public EngineTest {};

TEST_F(WireNamesTest, AUtf8ServerGetsOptsAndUtf8NamesBothWays) {
  ScriptedFtpServer server;
  server.AddSession(LoggedIn()
                        .Expect("FEAT")
                        .ReplyLines({"211-Features:", " UTF8", " SIZE", "211 End"})
                        // Refused, as some servers that always speak UTF-8 do.
                        .Expect("OPTS UTF8 ON").Reply("501 Unsupported command")
                        .Expect("PWD").Reply("257 \"/" + kMixedBytes + "\" is the current directory")
                        .Expect("DELE " + kMixedBytes).Reply("250 gone")
                        .Expect("DELE bad\xff.bin").Reply("250 gone")
                        .AwaitClose());
  UseServer(server);
  server.Start();
  ctrl_skt = DoConnect(L"127.0.0.1");
  ASSERT_NE(ctrl_skt, -1) << DumpLog();
  EXPECT_TRUE(WireIsUtf8());
  EXPECT_TRUE(LogHasPrefix(L"[OPTS UTF8 ON refused")) << DumpLog();

  ASSERT_EQ(DoPwd(ctrl_skt), 2);
  EXPECT_EQ(reply_text, L"257 \"/" + kMixedText + L"\" is the current directory");
  EXPECT_EQ(DoDele(ctrl_skt, kMixedText), 2);
  // A listed name that was not UTF-8 is asked for with its own bytes.
  EXPECT_EQ(DoDele(ctrl_skt, L"bad\xdcff.bin"), 2);
  EXPECT_TRUE(LogHas(L"DELE " + kMixedText)) << DumpLog();
  CloseControl();
  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

TEST_F(WireNamesTest, AServerWithoutUtf8GetsNoOptsAndOneByteNames) {
  ScriptedFtpServer server;
  server.AddSession(LoggedIn()
                        .Expect("FEAT")
                        .ReplyLines({"211-Features:", " SIZE", " MDTM", "211 End"})
                        .Expect("PWD").Reply("257 \"/caf\xe9\" is the current directory")
                        .Expect("DELE caf\xe9-\xce\xb1").Reply("250 gone")
                        .AwaitClose());
  UseServer(server);
  server.Start();
  ctrl_skt = DoConnect(L"127.0.0.1");
  ASSERT_NE(ctrl_skt, -1) << DumpLog();
  EXPECT_FALSE(WireIsUtf8());
  ASSERT_EQ(DoPwd(ctrl_skt), 2);
  EXPECT_EQ(reply_text, L"257 \"/caf\u00e9\" is the current directory");
  // Each character is one byte: U+00CE U+00B1 go as the bytes CE B1.
  EXPECT_EQ(DoDele(ctrl_skt, L"caf\u00e9-\u00ce\u00b1"), 2);
  CloseControl();
  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  EXPECT_EQ(server.Commands(),
            (std::vector<std::string>{"USER joe", "PASS secret", "FEAT", "PWD", "DELE caf\xe9-\xce\xb1"}));
}

}  // namespace

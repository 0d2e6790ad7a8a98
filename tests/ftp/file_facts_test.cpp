// SIZE, MDTM and MLST of one file: sent only when offered, values read from
// well-formed replies only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "ftp/features.h"
#include "ftp/file_facts.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

TEST(FactTimeTest, FourteenDigitUtcTimesOnly) {
  struct Case {
    const wchar_t* value;
    bool ok;
    std::int64_t seconds;
  };
  // The leap-day value is 19782 whole days of 86400 seconds plus 86399, the last second before 1
  // March 2024. A fraction needs at least one digit and nothing but digits, and is then dropped.
  const std::vector<Case> cases = {
      {L"19700101000000", true, 0},
      {L"20240229235959", true, 1709251199},
      {L"20240229235959.123", true, 1709251199},
      {L"2024022923595", false, 0},      // a digit short
      {L"20241301000000", false, 0},     // month 13
      {L"20240229236000", false, 0},     // minute 60
      {L"2024022923595x", false, 0},
      {L"20240229235959.", false, 0},    // no fraction digits
      {L"20240229235959.1a", false, 0},
      {L"", false, 0},
  };
  for (const Case& c : cases) {
    // Zero is a valid result, as the first case shows, so -1 marks a value that was not written.
    std::int64_t got = -1;
    EXPECT_EQ(ParseFactTime(c.value, &got), c.ok) << c.value;
    if (c.ok) EXPECT_EQ(got, c.seconds) << c.value;
  }
}

TEST(FactsLineTest, SizeModifyAndTypeAreReadAndTheNameKeptWhole) {
  RemoteFacts facts;
  std::wstring name;
  // One space ends the facts and the rest is the name, so the second space after "perm=r;" belongs
  // to it, as do the trailing ones. Fact names match in any case, and the type value is lowered.
  ASSERT_TRUE(ParseFactsLine(L"Type=File;Size=42;Modify=20200102030405;perm=r;  two  spaces ", &facts, &name));
  EXPECT_EQ(name, L" two  spaces ");
  EXPECT_EQ(facts.type, L"file");
  EXPECT_TRUE(facts.has_size);
  EXPECT_EQ(facts.size, 42u);
  EXPECT_TRUE(facts.has_modify);
  // 18263 days of 86400 seconds, plus 11045 for 03:04:05.
  EXPECT_EQ(facts.modify_utc, 1577934245);
  // Values that are not numbers are not facts.
  ASSERT_TRUE(ParseFactsLine(L"type=file;size=4x;modify=yesterday; x", &facts, &name));
  // The same object is passed again, so the flags set by the first line must have been cleared.
  EXPECT_FALSE(facts.has_size || facts.has_modify);
  // Without a space and a name after the facts the line is refused.
  EXPECT_FALSE(ParseFactsLine(L"type=file;size=1;", &facts, &name));
}

class FileFactsTest : public EngineTest {};

TEST_F(FileFactsTest, OfferedCommandsAreSentAndTheirRepliesRead) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 ready")
                        .Expect("SIZE big file.bin").Reply("213 5000000000")
                        .Expect("SIZE gone").Reply("550 No such file")
                        .Expect("SIZE odd").Reply("213 12 bytes")
                        .Expect("MDTM a").Reply("213 20200102030405")
                        .Expect("MDTM b").Reply("213 191000102030405")  // the old "19" + "100" year bug
                        .Expect("MLST c d").ReplyLines({"250-Listing c d",
                                                         " type=file;size=7;modify=20200102030405; c d",
                                                         "250 End"})
                        .Expect("MLST e").ReplyLines({"250-Listing e", "250 End"})
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  // OpenControl sends no FEAT, so the offers are set by hand.
  server_features.size = server_features.mdtm = server_features.mlst = true;

  std::uint64_t size = 0;
  EXPECT_TRUE(DoSize(ctrl_skt, L"big file.bin", &size));
  // More than 32 bits can hold; a cut-off value would be 705032704.
  EXPECT_EQ(size, 5000000000u);
  EXPECT_FALSE(DoSize(ctrl_skt, L"gone", &size));
  // Text after the number refuses the whole reply; it is not read as 12.
  EXPECT_FALSE(DoSize(ctrl_skt, L"odd", &size));
  std::int64_t when = 0;
  EXPECT_TRUE(DoMdtm(ctrl_skt, L"a", &when));
  EXPECT_EQ(when, 1577934245);
  // The year written as 19100 makes 15 digits instead of 14.
  EXPECT_FALSE(DoMdtm(ctrl_skt, L"b", &when));
  RemoteFacts facts;
  ASSERT_TRUE(DoMlst(ctrl_skt, L"c d", &facts)) << DumpLog();
  EXPECT_EQ(facts.size, 7u);
  EXPECT_EQ(facts.modify_utc, 1577934245);
  // The reply is a success by its code but carries no facts line.
  EXPECT_FALSE(DoMlst(ctrl_skt, L"e", &facts));
  // Must be null again after every call, the failed one included, so that later replies are not
  // collected.
  EXPECT_EQ(reply_lines, nullptr);
  CloseControl();
  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

TEST_F(FileFactsTest, CommandsNotOfferedAreNotSent) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("220 ready").AwaitClose());
  server.Start();
  OpenControl(server);
  ResetServerFeatures();
  std::uint64_t size = 0;
  std::int64_t when = 0;
  RemoteFacts facts;
  EXPECT_FALSE(DoSize(ctrl_skt, L"a", &size));
  EXPECT_FALSE(DoMdtm(ctrl_skt, L"a", &when));
  EXPECT_FALSE(DoMlst(ctrl_skt, L"a", &facts));
  CloseControl();
  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  // The greeting is a reply, so an empty list proves that the three calls returned false without
  // sending anything.
  EXPECT_EQ(server.Commands(), std::vector<std::string>{});
}

}  // namespace

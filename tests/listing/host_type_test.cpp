// Host-type detection: the first HELP line, the HELP scan for the command flags,
// SYST in its order, and what is sent for each starting type.
#include <cstdint>
#include <gtest/gtest.h>

#include "resources/ids.h"
#include "scripted_connection.h"

namespace {

// The first HELP line settles three things: the type, whether SYST is still to be asked, and
// whether the rest is worth scanning. A refusal such as 502 leaves the type open and has nothing
// to scan. A named server needs no SYST; an ordinary 214 is taken as UNIX until SYST says
// otherwise.
TEST(HostTypeDecisions, FirstHelpLine) {
  struct Case {
    int code;
    std::wstring_view line;
    std::int32_t type;
    bool ask_syst, scan;
  };
  // The character after the code matters for "PC FTP server": with a hyphen it means WinQVT, with
  // a space it is an ordinary line and gives UNIX. NCSA and CUTCP show a match after either.
  const Case cases[] = {
      {502, L"502 HELP not implemented", TYPE_AUTO_DETECT, true, false},
      {214, L"214-NCSA Telnet FTP server", TYPE_NCSA, false, true},
      {214, L"214 CUTCP here", TYPE_NCSA, false, true},
      {214, L"214-PC FTP server commands", TYPE_WINQVT, false, true},
      {214, L"214 PC FTP server commands", TYPE_UNIX, true, true},
      {214, L"214-WinQVT/Net", TYPE_WINQVT, false, true},
      {214, L"214-The following commands are recognized", TYPE_UNIX, true, true},
  };
  for (const Case& c : cases) {
    HelpDecision d = DecideOnFirstHelpLine(c.code, c.line);
    EXPECT_EQ(d.type, c.type) << text::ToUtf8(c.line);
    EXPECT_EQ(d.ask_syst, c.ask_syst) << text::ToUtf8(c.line);
    EXPECT_EQ(d.scan, c.scan) << text::ToUtf8(c.line);
  }
}

// Some replies could fit more than one entry, so the order decides: the MultiNet reply must not
// end as plain VMS, and UNIX wins in a reply that also mentions a PC. The match heeds case, and a
// reply that fits nothing keeps the current type, as the MVS and lower-case rows show.
TEST(HostTypeDecisions, SystRepliesInTableOrder) {
  struct Case {
    std::wstring_view line;
    std::int32_t current, type;
  };
  const Case cases[] = {
      {L"215 Windows_NT", TYPE_UNIX, TYPE_WINDOWS_NT},
      {L"215 WINDOWS NT Type: L8", TYPE_UNIX, TYPE_NT_SOFTWARE_INNOVATIONS},
      {L"215 UNIX Type: L8", TYPE_AUTO_DETECT, TYPE_UNIX},
      {L"215 UNIX emulated by PC Type: L8", TYPE_AUTO_DETECT, TYPE_UNIX},
      {L"215 VMS MultiNet V4.3", TYPE_UNIX, TYPE_VMS_MULTINET},
      {L"215 VMS V7.3", TYPE_UNIX, TYPE_VMS_UCX},
      {L"215 OS/2 PC Type: L8", TYPE_UNIX, TYPE_OS2_L8},
      {L"215 MVS is the operating system", TYPE_UNIX, TYPE_UNIX},
      {L"215 unix lower case", TYPE_AUTO_DETECT, TYPE_AUTO_DETECT},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeFromSystReply(c.line, c.current), c.type) << text::ToUtf8(c.line);
}

// Values just past the table (6018) and below it (-1) fall back to the first name instead of
// reading outside it.
TEST(HostTypeTable, NamesByTypeValue) {
  EXPECT_EQ(HostTypeName(6000), L"Auto Detect");
  EXPECT_EQ(HostTypeName(6010), L"UNIX (default)");
  EXPECT_EQ(HostTypeName(6017), L"OS2 PC Type L8");
  EXPECT_EQ(HostTypeName(6018), L"Auto Detect");
  EXPECT_EQ(HostTypeName(-1), L"Auto Detect");
}

using DetectHostTypeTest = ScriptedListing;

// The four commands that the buttons depend on all stand in the middle line, the only one with
// nothing but commands, so this reply turns every button on.
const std::vector<std::string> kFullHelp = {"214-The following commands are recognized.",
                                            " USER PASS MKD RMD RNFR RNTO DELE", "214 Help OK."};

struct DetectCase {
  const char* title;
  std::int32_t start_type;
  std::vector<std::string> help;  // empty: HELP is not expected
  std::string syst;               // empty: SYST is not expected
  std::int32_t type;
  bool buttons[4];  // MkDir, RmDir, Rname, Delete
  // The code of the last reply: 215 when SYST was asked, otherwise that of HELP. It is 0 for a
  // SYST answer without a code, and 214 for Solaris although nothing is sent.
  int result;
};

// ScriptedListing is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DetectHostTypeCases : public ScriptedListing, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectHostTypeCases, SendsAndDecidesAsStated) {
  const DetectCase& c = GetParam();
  session_profile.Type = c.start_type;
  // Buttons start in the opposite state so that every one is seen to be set.
  const int buttons[] = {IDC_REMOTE_MKDIR, IDC_REMOTE_RMDIR, IDC_REMOTE_RENAME, IDC_REMOTE_DELETE};
  for (int i = 0; i < 4; ++i) ui::EnableDlgItem(dlg.hwnd(), buttons[i], !c.buttons[i]);
  ftptest::Dialogue d;
  d.Reply("220 ready");
  // Built together with the script, so that the commands sent can be compared exactly: one too
  // many fails as surely as one too few.
  std::vector<std::string> expected;
  if (!c.help.empty()) {
    d.Expect("HELP").ReplyLines(c.help);
    expected.push_back("HELP");
  }
  if (!c.syst.empty()) {
    d.Expect("SYST").Reply(c.syst);
    expected.push_back("SYST");
  }
  Connect(d);
  EXPECT_EQ(DetectHostType(ctrl_skt), c.result);
  EXPECT_EQ(Finish(), expected);
  EXPECT_EQ(session_profile.Type, c.type);
  EXPECT_TRUE(host_type_detected);
  EXPECT_EQ(Enabled(IDC_REMOTE_MKDIR), c.buttons[0]);
  EXPECT_EQ(Enabled(IDC_REMOTE_RMDIR), c.buttons[1]);
  EXPECT_EQ(Enabled(IDC_REMOTE_RENAME), c.buttons[2]);
  EXPECT_EQ(Enabled(IDC_REMOTE_DELETE), c.buttons[3]);
  // The number logged is the distance from 6000, so type 6010 shows as 10 with the name "UNIX
  // (default)".
  std::wstring line = text::Format(L"Host type (%u): %s", static_cast<unsigned>(c.type - 6000), HostTypeName(c.type));
  EXPECT_TRUE(Logged(line)) << text::ToUtf8(line);
  if (!c.syst.empty()) {
    EXPECT_TRUE(Logged(L"SYST"));
  }
}

// The scan also takes the X forms: XRMD enables RmDir and XMKD enables MkDir. When HELP is refused
// there is nothing to scan, so all four buttons go off even if SYST then names the type. SYST is
// asked only when the type starts as Auto Detect; a chosen type is never replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectHostTypeCases,
    ::testing::Values(
        DetectCase{"auto_full_help_unix_syst", TYPE_AUTO_DETECT, kFullHelp, "215 UNIX Type: L8", TYPE_UNIX,
                   {true, true, true, true}, 215},
        DetectCase{"auto_help_refused_nt_syst", TYPE_AUTO_DETECT, {"502 HELP not implemented"}, "215 Windows_NT",
                   TYPE_WINDOWS_NT, {false, false, false, false}, 215},
        DetectCase{"auto_pc_ftp_server", TYPE_AUTO_DETECT, {"214-PC FTP server", " MKD XRMD", "214 end"}, "",
                   TYPE_WINQVT, {true, true, false, false}, 214},
        DetectCase{"auto_ncsa", TYPE_AUTO_DETECT, {"214-NCSA Telnet", " DELE", "214 end"}, "", TYPE_NCSA,
                   {false, false, false, true}, 214},
        // A SYST answer without a reply code is still looked up.
        DetectCase{"auto_help_refused_syst_without_code", TYPE_AUTO_DETECT, {"502 HELP not implemented"},
                   "UNIX Type: L8", TYPE_UNIX, {false, false, false, false}, 0},
        DetectCase{"auto_nothing_matches", TYPE_AUTO_DETECT, {"500 what?"}, "215 TOPS-20", TYPE_AUTO_DETECT,
                   {false, false, false, false}, 215},
        DetectCase{"solaris_sends_nothing", TYPE_SOLARIS, {}, "", TYPE_SOLARIS, {true, true, true, true}, 214},
        DetectCase{"vms_chosen_help_500", TYPE_VMS_UCX, {"500 unknown command"}, "", TYPE_VMS_UCX,
                   {false, false, false, false}, 500},
        DetectCase{"chosen_type_scans_but_no_syst", TYPE_KA9Q, kFullHelp, "", TYPE_KA9Q, {true, true, true, true}, 214},
        // Only the continuation lines are scanned, not the final one.
        DetectCase{"final_line_not_scanned", TYPE_UNIX, {"214-Commands:", " XMKD", "214 RMD RNFR DELE"}, "",
                   TYPE_UNIX, {true, false, false, false}, 214}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.title); });

// Without a connection, detection still counts as done: the flag is set and the type logged, and
// the buttons go off because no command was seen.
TEST_F(DetectHostTypeTest, NoConnectionDisablesAllAndStillLogs) {
  session_profile.Type = TYPE_AUTO_DETECT;
  EXPECT_EQ(DetectHostType(-1), 0);
  EXPECT_FALSE(Enabled(IDC_REMOTE_MKDIR));
  EXPECT_FALSE(Enabled(IDC_REMOTE_DELETE));
  EXPECT_TRUE(host_type_detected);
  EXPECT_TRUE(Logged(L"Host type (0): Auto Detect"));
}

// A hand-edited registry can hold any number as the type.
TEST_F(DetectHostTypeTest, StoredTypeFarOutsideTheTableIsLoggedWithoutOverflow) {
  // Taking 6000 from the smallest int would overflow as a signed sum. Done unsigned it wraps:
  // 2147483648 - 6000 = 2147477648, the number expected in the log.
  session_profile.Type = INT32_MIN;
  EXPECT_EQ(DetectHostType(-1), 0);
  EXPECT_TRUE(host_type_detected);
  EXPECT_TRUE(Logged(L"Host type (2147477648): Auto Detect"));
}

TEST_F(DetectHostTypeTest, ServerClosingMidHelpEndsTheScan) {
  session_profile.Type = TYPE_UNIX;
  // The reply breaks off after a continuation line and its final line never comes, so the scan has
  // to end with the connection and not wait for it.
  Connect(ftptest::Dialogue().Reply("220 ready").Expect("HELP").ReplyLines({"214-Commands:", " MKD"}).Drop());
  DetectHostType(ctrl_skt);
  Finish();
  // What was read before the break still counts: MKD was seen, RMD was not.
  EXPECT_TRUE(Enabled(IDC_REMOTE_MKDIR));
  EXPECT_FALSE(Enabled(IDC_REMOTE_RMDIR));
  EXPECT_TRUE(host_type_detected);
}

}  // namespace

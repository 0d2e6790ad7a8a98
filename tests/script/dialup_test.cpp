// RASDIAL and RASHANGUP against the simulated dial-up service, as batch runs:
// the state lines and error texts, the script going on after failures, 602,
// the dial time-out, hang-up at shutdown, and the pacing of a dial-up link.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "batch_run.h"
#include "support/scripted_ftp_server.h"

namespace {

using scripttest::BatchResult;
using scripttest::BatchSandbox;

// Compares whole lines, so a line that merely contains the text does not count. Each match adds 1
// through the bool, which lets the tests tell "written once" from "written at all", something Has
// cannot do.
int CountLines(const BatchResult& r, const std::string& line) {
  int n = 0;
  for (const auto& l : r.lines) n += l == line;
  return n;
}

// A file that cannot be opened gives an empty string rather than an error. The search for "down
// All" and the others further down is what fails when the record was not written.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One long batch run covers the states, the errors and the recovery after each failure. The
// simulation file and the script are built side by side, and an entry name has to be spelled the
// same in both: a name the simulation does not know is itself one of the failures tested here.
TEST(DialUpTest, StatesErrorsAndTheScriptGoingOn) {
  BatchSandbox box;
  box.WriteRegistry();
  std::string all = "entry All\n";
  // 77 stands among the known states to show the fallback text "RAS - Unknown 77".
  for (int s : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 4096, 4097, 4098, 4099, 77}) {
    all += "state " + std::to_string(s) + " 1\n";
  }
  // Comes after the loop because 8192 is the state reported as "RAS - Connected", which ends the
  // dial of All with success.
  all += "state 8192 1\n";
  std::string errors;
  // Each code gets an entry of its own, for example E691 with "state 2 1" and then "error 2 691
  // 1", so that one failed dial cannot hide the next. 629 has no text of its own and shows as "RAS
  // - Error 629".
  for (int code : {633, 646, 647, 648, 649, 677, 678, 679, 680, 691, 629}) {
    errors += "entry E" + std::to_string(code) + "\nstate 2 1\nerror 2 " + std::to_string(code) + " 1\n";
  }
  const std::filesystem::path record = box.dir() / "dial.log";
  // The short time-out keeps the wait for Silent brief: that entry reports state 0 and then holds.
  // The expected message gives the 300 ms as 1 s.
  box.WriteFile("dial.txt", "dial-timeout-ms 300\nrecord " + record.string() + "\n" + all + errors +
                                "entry Gone\nstate 0 1\nstate 8193 1\n"
                                "entry Dropped Call\nstate 2 1\nerror 8193 678 1\n"
                                "entry Busy\nstate 2 1\nerror 2 676 1\n"
                                "entry Twice\nstate 2 1\nstate 2 1\nstate 8192 1\nstate 8192 1\n"
                                "entry Refused\nrefuse 629\n"
                                "entry Silent\nstate 0 1\nhold\n"
                                "entry Last\nstate 0 1\nstate 8192 1\n");
  // The second RASHANGUP finds nothing to hang up, and the script has to go on after it all the
  // same.
  std::string script = "RASDIAL All\nRASHANGUP\nRASHANGUP\n";
  for (int code : {633, 646, 647, 648, 649, 677, 678, 679, 680, 691, 629}) {
    script += "RASDIAL E" + std::to_string(code) + "\n";
  }
  script +=
      "RASDIAL Gone\nRASDIAL \"Dropped Call\"\nRASDIAL Busy user \"busy secret\"\nRASDIAL Twice\n"
      "RASDIAL Another\nRASHANGUP\nRASDIAL Refused\nRASDIAL Unknown\nRASDIAL \"Twenty-one characters\"\n"
      "RASDIAL\nRASDIAL Silent\nRASDIAL Last u \"last secret\"\n";
  box.WriteFile("dial-script.txt", script);
  const BatchResult r = box.Run({"--dialup-simulation=" + (box.dir() / "dial.txt").string()}, {"dial-script.txt"});
  // Status 1 although the last dial succeeds: a failure earlier in the script decides the status.
  EXPECT_EQ(r.exit_code, 1) << r.output;
  for (const char* line :
       {"RAS - Open Port", "RAS - Port Opened, Dialing...", "RAS - Connect Device", "RAS - Device Connected",
        "RAS - All Devices Connected", "RAS - Authenticate", "RAS - Auth Notify", "RAS - Auth Retry",
        "RAS - Auth Callback", "RAS - Auth Change Password", "RAS - Auth Project", "RAS - Auth Link Speed",
        "RAS - Acknowledged", "RAS - ReAutheticate", "RAS - Authenticated", "RAS - Prepare For Callback",
        "RAS - Wait For Modem Reset", "RAS - Wait For Callback", "RAS - Projected", "RAS - Interactive",
        "RAS - Retry Authentication", "RAS - Callback Set By Caller", "RAS - Password Expired",
        "RAS - Unknown 77", "RAS - Connected", "RAS - Disconnected",
        "RAS - The entry name is incorrect", "RAS - The account is disabled or no permissions",
        "RAS - The password has expired", "RAS - A person answered instead of a modem", "RAS - There is no answer",
        "RAS - Cannot detect carrier", "RAS - There is no dial tone",
        "RAS - Access denied, username and/or password is invalid", "RAS - Error 629",
        "RAS - Disconnected - There is no answer", "RAS - The Line is busy",
        "Script RasDial - connecting to Dropped Call",
        "Script RasDial - cannot connect to Another, a RAS connection is active",
        "Script RasDial - cannot connect to Refused, error 629",
        "RAS - The entry name is longer than 20 characters",
        "Script RasDial - cannot connect to Twenty-one characters, error 87",
        "RAS - The dial timed out after 1 s and was hung up"}) {
    EXPECT_TRUE(r.Has(line)) << "missing: " << line << "\n" << r.output;
  }
  // 646, 647 and 649 share their text; Unknown is not in the simulation.
  EXPECT_EQ(CountLines(r, "RAS - The account is disabled or no permissions"), 3);
  EXPECT_EQ(CountLines(r, "RAS - The entry name is incorrect"), 2) << r.output;
  // All, Twice (reported twice, written once) and Last.
  EXPECT_EQ(CountLines(r, "RAS - Connected"), 3) << r.output;
  // Every dial that failed or succeeded went on to the next line exactly once.
  EXPECT_EQ(CountLines(r, "Script RasDial - connecting to Another"), 1);
  // Last follows Silent, so this line shows that a dial ended by the time-out also lets the script
  // go on.
  EXPECT_EQ(CountLines(r, "Script RasDial - connecting to Last"), 1);
  EXPECT_TRUE(r.Has("Script line 24 skipped: RASDIAL without a phone-book entry")) << r.output;
  // Busy: the error in the state just reported is not swallowed by the repeat
  // filter, and the dial after a failure reports its first state again.
  const auto busy = std::find(r.lines.begin(), r.lines.end(), "Script RasDial - connecting to Busy");
  ASSERT_GE(std::distance(busy, r.lines.end()), 4) << r.output;
  EXPECT_EQ(busy[1], "RAS - Connect Device");
  EXPECT_EQ(busy[2], "RAS - The Line is busy");
  EXPECT_EQ(busy[3], "Script RasDial - connecting to Twice");
  // Twice begins with state 2, the same state in which Busy failed. A repeat filter that kept its
  // memory from one dial to the next would drop this line.
  EXPECT_EQ(busy[4], "RAS - Connect Device");
  // Both passwords in the script, "busy secret" and "last secret", contain this word, so one
  // search covers them in the output and another in the simulation's record.
  EXPECT_FALSE(r.HasContaining("secret"));
  const std::string log = Slurp(record);
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  // RASHANGUP ended All, the time-out ended Silent, the shutdown ended Last.
  for (const char* down : {"down All\n", "down Twice\n", "down Silent\n", "down Last\n"}) {
    EXPECT_NE(log.find(down), std::string::npos) << down << log;
  }
  // Another was refused while Twice was still connected, so there was no connection of that name
  // to hang up.
  EXPECT_EQ(log.find("down Another"), std::string::npos);
  // "down Last" and its newline are 10 characters, so the match has to end exactly where the
  // record ends: nothing may be recorded after the hang-up at shutdown.
  EXPECT_EQ(log.rfind("down Last\n"), log.size() - 10) << log;
}

// A dial-up link paces the sends; a VPN does not.
TEST(DialUpTest, OnlyARealDialUpLinkPacesSends) {
  // Both rounds use the same server dialogue, registry and script. The kind line in dial.txt is
  // the single difference, so a change in pacing can come from nothing else.
  for (const std::string kind : {"dialup", "vpn"}) {
    SCOPED_TRACE(kind);
    ftptest::ScriptedFtpServer server;
    ftptest::Dialogue d;
    // The dialogue follows the client's order: login, PWD, HELP, a first listing over a passive
    // data connection, then the upload and QUIT.
    d.Reply("220 ready").Expect("USER joe").Reply("331 pw").ExpectMatch("PASS .*").Reply("230 in");
    d.Expect("PWD").Reply("257 \"/\" is cwd").Expect("HELP").Reply("214 ok");
    d.Expect("PASV").Pasv().Expect("LIST").Reply("150 here").AcceptData().DataClose().Reply("226 done");
    d.Expect("TYPE I").Reply("200 ok").Expect("PASV").Pasv().Expect("STOR r.dat").Reply("150 send");
    d.AcceptData().DataReceive().Reply("226 stored").Expect("QUIT").Reply("221 bye");
    server.AddSession(d);
    server.Start();
    BatchSandbox box;
    // The empty string ends the session's section, so the values after the program key belong to
    // the program. TransSize 0x1000 makes pieces of 4096 bytes, and the 3000 bytes of r.dat fit in
    // one.
    box.WriteRegistry(BatchSandbox::Session(
        "s", server.port(), "joe", "pw",
        {"\"Type\"=dword:0000177a", "", "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]",
         "\"UserFlags\"=dword:000001a0", "\"TransSize\"=dword:00001000"}));
    box.WriteFile("root/r.dat", std::string(3000, 'r'));
    box.WriteFile("dial.txt", "entry Link\nkind " + kind + "\nstate 8192 1\n");
    box.WriteFile("s.txt", "RASDIAL Link\nCONNECT s\nPUT \\r.dat\nQUIT\n");
    const BatchResult r = box.Run({"--dialup-simulation=" + (box.dir() / "dial.txt").string()}, {"s.txt"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // Comparing the two bools checks both directions: the line has to appear for dialup and has to
    // be absent for vpn.
    EXPECT_EQ(r.Has("Sends are paced: a dial-up connection is open"), kind == "dialup") << r.output;
  }
}

}  // namespace

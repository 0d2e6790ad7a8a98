// Headless batch runs of small scripts, each showing one rule of the runner:
// bad lines are skipped with a log line, nothing unsafe runs, CONNECT starts
// afresh, passwords stay out of the log, and the exit status says how it went.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>

#include "batch_run.h"
#include "support/scripted_ftp_server.h"

namespace {

using ftptest::Dialogue;
using scripttest::BatchResult;
using scripttest::BatchSandbox;

// Lines placed after this header in a session's extra values belong to the program instead of the
// session, so values such as Type have to come before it.
constexpr const char* kProgramKey = "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]";

// Greeting, login as user, and the first listing of "/" (passive, a UNIX
// session type, so HELP and no SYST).
Dialogue LoggedIn(const std::string& user) {
  // Returned by value and left open at the end, so that a caller can append a transfer or QUIT to
  // its own copy.
  Dialogue d;
  d.Reply("220 ready").Expect("USER " + user).Reply("331 password please").ExpectMatch("PASS .*").Reply("230 in");
  d.Expect("PWD").Reply("257 \"/\" is the current directory").Expect("HELP").Reply("214 help ok");
  // The data connection is closed without sending a byte, so the first listing is empty.
  d.Expect("PASV").Pasv().Expect("LIST").Reply("150 here").AcceptData().DataClose().Reply("226 done");
  return d;
}

// The cases below fill this by position, so the order of the members matters. The two with
// defaults come last and may be left out. The name is more than a label: the loop looks for "no
// password reaches" in it to prepare a second login.
struct Case {
  const char* name;
  // A std::string and not a char pointer because one script holds a NUL. That case passes the
  // length 30 to the constructor, since the literal would otherwise end at the NUL.
  std::string script;
  // The server's dialogue; none: no server is needed.
  std::function<std::optional<Dialogue>()> dialogue;
  std::vector<std::string> lines;      // each printed exactly
  // Searched for as parts of lines, unlike the entries of lines: "RETR" rules out a logged
  // download command whatever file it names.
  std::vector<std::string> forbidden;  // never printed, anywhere
  int exit_code;
  // Compared as a whole and in order. Left empty, the server's commands are not checked.
  std::vector<std::string> commands = {};  // the server's commands, when given
  // Paths relative to the device root, with forward slashes.
  std::vector<std::string> files = {};     // device files that must exist
};

// An empty optional makes the loop leave the server unstarted and skip the checks on sessions and
// commands.
std::optional<Dialogue> NoServer() { return std::nullopt; }

// Each case runs in a fresh sandbox with a fresh server, so no file, setting or connection carries
// over. Skipped lines count as both run and failed: five bad lines give "5 lines run, 5 failed"
// and status 1.
TEST(ScriptMendsTest, EachRuleInABatchRun) {
  // "GET " and 252 letters make 256 bytes, and " QUIT" brings the line to 261, over the limit of
  // 255. A reader that took the line in pieces of 256 bytes would see " QUIT" as a line of its own
  // and end the script before LCD. The expected count of 2 lines shows that this did not happen.
  const std::string over_long = "GET " + std::string(252, 'x') + " QUIT\n";
  const std::vector<Case> cases = {
      {"an over-long line is skipped whole and its QUIT never runs",
       over_long + "LCD \\Inbox\n", NoServer,
       {"Script line 1 skipped: longer than 255 bytes", "Script ended: 2 lines run, 1 failed"}, {}, 1},
      {"lines without their arguments are skipped",
       "CONNECT\nGET\nPUT \"\"\nCD\nLCD\n", NoServer,
       {"Script line 1 skipped: CONNECT without a session or host name",
        "Script line 2 skipped: GET without a remote name", "Script line 3 skipped: PUT without a local name",
        "Script line 4 skipped: CD without a directory", "Script line 5 skipped: LCD without a directory",
        "Script ended: 5 lines run, 5 failed"},
       {}, 1},
      {"silent failures say so",
       "get a.txt\nPUT b.txt\nCd /x\nFETCH c\nLCD \\nowhere\n", NoServer,
       {"Script line 1 skipped: get while not connected", "Script line 2 skipped: PUT while not connected",
        "Script line 3 skipped: Cd while not connected", "Script line 4 skipped: unknown command \"FETCH\"",
        "Script line 5 failed: LCD \\nowhere: no such local directory", "Script ended: 5 lines run, 5 failed"},
       {}, 1},
      {"an unclosed quote keeps no CR, a NUL ends the line",
       std::string("LCD \"\\Inbox\r\nLCD \\Inbox\0 junk\n", 30), NoServer,
       {"Script ended: 2 lines run, 0 failed"}, {}, 0},
      {"GET refuses local names that leave the directory shown",
       "CONNECT s joe pw\nGET ..\nGET a.txt ..\\up.txt\nGET b.txt sub/b.txt\nGET \"/pub/.\"\nQUIT\n",
       [] { return std::optional<Dialogue>(LoggedIn("joe").Expect("QUIT").Reply("221 bye")); },
       {"Script line 2 skipped: GET needs a plain local file name (no \"\\\" or \"/\", not \".\" or \"..\")",
        "Script line 3 skipped: GET needs a plain local file name (no \"\\\" or \"/\", not \".\" or \"..\")",
        "Script line 4 skipped: GET needs a plain local file name (no \"\\\" or \"/\", not \".\" or \"..\")",
        "Script line 5 skipped: GET needs a plain local file name (no \"\\\" or \"/\", not \".\" or \"..\")",
        "Script ended: 6 lines run, 4 failed"},
       {"RETR"}, 1, {"USER joe", "PASS pw", "PWD", "HELP", "PASV", "LIST", "QUIT"}},
      {"GET of a remote path stores the part after the last slash",
       "LCD \\Inbox\nCONNECT s joe pw\nGET /pub/data/day.txt\nQUIT\n",
       [] {
         Dialogue d = LoggedIn("joe");
         // The server is asked for the whole remote path. The cut to "day.txt" applies to the
         // local name alone, which the files entry of this case checks.
         d.Expect("TYPE I").Reply("200 ok").Expect("PASV").Pasv().Expect("RETR /pub/data/day.txt").Reply("150 go");
         d.AcceptData().DataSend("day").DataClose().Reply("226 done").Expect("QUIT").Reply("221 bye");
         return std::optional<Dialogue>(d);
       },
       {"Receiving /pub/data/day.txt as day.txt", "Script ended: 4 lines run, 0 failed"}, {}, 0, {},
       {"Inbox/day.txt"}},
      {"PUT without a remote name sends only the last part of the local name",
       "CONNECT s joe pw\nPUT \\Out\\r.dat\nQUIT\n",
       [] {
         Dialogue d = LoggedIn("joe");
         // STOR carries "r.dat" without the device folder \Out.
         d.Expect("TYPE I").Reply("200 ok").Expect("PASV").Pasv().Expect("STOR r.dat").Reply("150 send");
         d.AcceptData().DataReceive().Reply("226 stored").Expect("QUIT").Reply("221 bye");
         return std::optional<Dialogue>(d);
       },
       {"Sending \\Out\\r.dat as r.dat", "Script ended: 3 lines run, 0 failed"}, {}, 0},
      {"CONNECT to a host starts from the start values: the session's port does not carry over",
       "CONNECT s joe pw\nDISCONNECT\nCONNECT 127.0.0.9\n",
       [] { return std::optional<Dialogue>(LoggedIn("joe").Expect("QUIT").Reply("221 bye")); },
       {"Remote hostname = 127.0.0.9 ", "Script line 3 failed: CONNECT 127.0.0.9",
        "Script ended: 3 lines run, 1 failed"},
       {"Overridding FTP port number with 0"}, 1},
      {"a user other than the stored one is not sent the stored password",
       "CONNECT s bob\n",
       [] { return std::optional<Dialogue>(Dialogue().Reply("220 ready").Expect("USER bob").Reply("331 pw")); },
       {"Script line 1 failed: CONNECT s", "Script ended: 1 lines run, 1 failed"}, {"stored-secret"}, 1,
       {"USER bob"}},
      {"the stored password is sent to the stored user; no password reaches the log",
       "CONNECT s\nCONNECT s joe \"typed secret\"\nDISCONNECT\nCONNECT s joe \"typed secret\"\nQUIT\n",
       [] { return std::optional<Dialogue>(LoggedIn("joe")); },
       {"Script connect - already connected", "Script ended: 5 lines run, 0 failed"},
       {"stored-secret", "typed secret"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the condition because its port is written to the registry for every case.
    // Cases without a dialogue do not connect, so the value has no effect there.
    ftptest::ScriptedFtpServer server;
    const std::optional<Dialogue> dialogue = c.dialogue();
    if (dialogue) {
      server.AddSession(*dialogue);
      // This script connects three times but logs in twice: the second CONNECT finds the
      // connection open, and the third follows a DISCONNECT. The server therefore needs a second
      // session before it starts. The same search of the name sets the expected count below, so
      // renaming the case affects both places.
      if (std::string(c.name).find("no password reaches") != std::string::npos) {
        server.AddSession(LoggedIn("joe").Expect("QUIT").Reply("221 bye"));
      }
      server.Start();
    }
    BatchSandbox box;
    // All cases share the stored user joe and his stored password. The case with bob depends on
    // it: the user differs, so the stored password must not go out.
    box.WriteRegistry(BatchSandbox::Session("s", server.port(), "joe", "stored-secret",
                                            {"\"Type\"=dword:0000177a", "", kProgramKey,
                                             "\"UserFlags\"=dword:000001a0", "\"TransSize\"=dword:00001000"}));
    // Inbox is the target of the LCD lines and r.dat the source of the upload. \nowhere is
    // deliberately not created, as one case needs LCD to fail.
    std::filesystem::create_directories(box.root() / "Inbox");
    box.WriteFile("root/Out/r.dat", "report");
    box.WriteFile("case.txt", c.script);
    const BatchResult r = box.Run({}, {"case.txt"});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    for (const auto& line : c.lines) EXPECT_TRUE(r.Has(line)) << "missing: " << line << "\n" << r.output;
    for (const auto& text : c.forbidden) EXPECT_FALSE(r.HasContaining(text)) << "printed: " << text << "\n" << r.output;
    // rfind with position 0 is a test for a prefix. Whatever went wrong in the script, the summary
    // has to be the last line printed.
    EXPECT_EQ(r.LastLine().rfind("Script ended: ", 0), 0u) << r.output;
    for (const auto& f : c.files) EXPECT_TRUE(std::filesystem::exists(box.root() / f)) << f;
    if (dialogue) {
      server.Stop();
      const bool two_logins = std::string(c.name).find("no password reaches") != std::string::npos;
      EXPECT_EQ(server.SessionsAccepted(), two_logins ? 2 : 1);
      if (!c.commands.empty()) {
        // For bob the list is just "USER bob", which proves at the server's end that no PASS
        // followed. The log alone could not show this.
        EXPECT_EQ(server.Commands(), c.commands);
      }
    }
  }
}

// Two runs share one sandbox and one server. The server's sessions are used in the order added, so
// the first run meets the cut transfer and the second the whole one.
TEST(ScriptBatchTest, AFailedGetKeepsTheFileItWasToReplace) {
  // The server cuts the data short: the file already on the device stays as
  // it was and no temporary copy is left. A whole copy, on the next
  // connection, does replace it.
  ftptest::ScriptedFtpServer server;
  Dialogue cut = LoggedIn("joe");
  cut.Expect("TYPE I").Reply("200 ok").Expect("PASV").Pasv().Expect("RETR keep.txt").Reply("150 here");
  // The data connection closes in the ordinary way after "NEW". The 426 reply is the one sign that
  // the file is incomplete, so a client that took the close for the end of the file would replace
  // the old contents.
  cut.AcceptData().DataSend("NEW").DataClose().Reply("426 Connection closed; transfer aborted.");
  cut.Expect("QUIT").Reply("221 bye");
  Dialogue whole_copy = LoggedIn("joe");
  whole_copy.Expect("TYPE I").Reply("200 ok").Expect("PASV").Pasv().Expect("RETR keep.txt").Reply("150 here");
  whole_copy.AcceptData().DataSend("NEW whole").DataClose().Reply("226 done");
  whole_copy.Expect("QUIT").Reply("221 bye");
  server.AddSession(cut);
  server.AddSession(whole_copy);
  server.Start();
  BatchSandbox box;
  box.WriteRegistry(BatchSandbox::Session("s", server.port(), "joe", "pw",
                                          {"\"Type\"=dword:0000177a", "", kProgramKey,
                                           "\"UserFlags\"=dword:000001a0"}));
  box.WriteFile("root/keep.txt", "OLD old old");
  // There is no QUIT line. The program sends QUIT by itself when the script ends, and the dialogue
  // waits for it.
  box.WriteFile("nightly.txt", "CONNECT s\nGET keep.txt\n");
  const BatchResult failing = box.Run({}, {"nightly.txt"});
  EXPECT_EQ(failing.exit_code, 1) << failing.output;
  EXPECT_TRUE(failing.Has("Kept the existing file keep.txt; the incomplete copy was removed")) << failing.output;
  std::ifstream in(box.root() / "keep.txt", std::ios::binary);
  // The whole content is compared, so three new bytes written over the start of the old file would
  // show as well.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "OLD old old");
  // The temporary copy would lie beside keep.txt, so looking through the root without its
  // subfolders is enough.
  for (const auto& entry : std::filesystem::directory_iterator(box.root())) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
  }

  box.WriteFile("again.txt", "CONNECT s\nGET keep.txt\n");
  const BatchResult whole = box.Run({}, {"again.txt"});
  EXPECT_EQ(whole.exit_code, 0) << whole.output;
  std::ifstream again(box.root() / "keep.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "NEW whole");
}

// Walks through the three statuses: 1 when a line failed, 2 when the script could not be opened, 0
// when all went well. Only the first run connects, so a single server session is enough.
TEST(ScriptBatchTest, ExitStatusSaysHowTheRunEnded) {
  // A failing GET: status 1 and the line named; a missing script: status 2.
  ftptest::ScriptedFtpServer server;
  Dialogue d = LoggedIn("joe");
  // The refusal comes in place of the 150 reply, so no data connection is accepted and no data is
  // sent.
  d.Expect("TYPE I").Reply("200 ok").Expect("PASV").Pasv().Expect("RETR missing.txt").Reply("550 No such file");
  d.Expect("QUIT").Reply("221 bye");
  server.AddSession(d);
  server.Start();
  BatchSandbox box;
  box.WriteRegistry(BatchSandbox::Session("s", server.port(), "joe", "pw",
                                          {"\"Type\"=dword:0000177a", "", kProgramKey,
                                           "\"UserFlags\"=dword:000001a0"}));
  box.WriteFile("nightly.txt", "; nightly\nCONNECT s\nGET missing.txt\n");
  const BatchResult failing = box.Run({}, {"nightly.txt"});
  EXPECT_EQ(failing.exit_code, 1) << failing.output;
  EXPECT_TRUE(failing.Has("Script line 3 failed: GET missing.txt")) << failing.output;
  EXPECT_EQ(failing.LastLine(), "Script ended: 2 lines run, 1 failed") << failing.output;
  // A refused download must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(box.root() / "missing.txt"));

  const BatchResult missing = box.Run({}, {"absent.txt"});
  EXPECT_EQ(missing.exit_code, 2) << missing.output;
  // No "Script ended" summary follows here, because no script was ever started.
  EXPECT_EQ(missing.LastLine(), "Cannot open script file absent.txt ") << missing.output;

  // A directory, a FIFO and a device path outside the root are not scripts.
  std::filesystem::create_directories(box.dir() / "folder");
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
  // program that simply opened it would hang until the run is killed and give -1 instead of 2.
  ASSERT_EQ(mkfifo((box.dir() / "pipe").c_str(), 0600), 0);
  for (const char* name : {"folder", "pipe", "\\..\\..\\etc\\passwd"}) {
    const BatchResult bad = box.Run({}, {name});
    EXPECT_EQ(bad.exit_code, 2) << name << "\n" << bad.output;
  }

  // A device path, -d taken out, options saved at the end as Close does.
  box.WriteFile("root/Scripts/ok.txt", "LCD \\\n");
  const BatchResult ok = box.Run({}, {"\\Scripts\\ok.txt", "-d"});
  EXPECT_EQ(ok.exit_code, 0) << ok.output;
  // The logged name ends with a space and has no trace of "-d", although the option came after the
  // script on the command line.
  EXPECT_TRUE(ok.Has("Script = \\Scripts\\ok.txt ")) << ok.output;
  EXPECT_EQ(ok.LastLine(), "Script ended: 1 lines run, 0 failed") << ok.output;
}

}  // namespace

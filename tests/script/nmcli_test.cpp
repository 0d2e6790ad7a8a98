// Dial-up through NetworkManager and the phone book, with a stub nmcli first
// on PATH that records its arguments and the secrets it is handed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "batch_run.h"

namespace {

using scripttest::BatchResult;
using scripttest::BatchSandbox;

// Stands in for nmcli and logs its arguments in brackets, so that a name with spaces can be told
// from two arguments. The list prints "Office\: Modem", since the terse format escapes colons
// inside a name. Calls that bring a connection up start with "--wait 110", which puts "connection
// up" in $3 and $4 and the name in $6. The password file is read while the stub runs, so its
// descriptor has to be open in the child process. Home VPN fails with status 4 as if its secrets
// were wrong.
constexpr const char* kStub = R"STUB(#!/bin/sh
{ printf 'ARGS'; for a in "$@"; do printf ' [%s]' "$a"; done; printf '\n'; } >> "$STUB_LOG"
case "$*" in
  "-t -f RUNNING general") echo running; exit 0;;
  "-t -f NAME,TYPE connection show")
    printf 'Office\\: Modem:gsm\nHome VPN:vpn\n-lead:pppoe\nq"uote:gsm\nWired:802-3-ethernet\n'; exit 0;;
  "-t -f NAME connection show --active") printf 'Wired\n'; exit 0;;
esac
if [ "$3" = connection ] && [ "$4" = up ]; then
  for a in "$@"; do case "$a" in /dev/fd/*) printf 'SECRET %s\n' "$(cat "$a")" >> "$STUB_LOG";; esac; done
  if [ "$6" = "Home VPN" ]; then
    echo "Error: Connection activation failed: Secrets were required, but not provided" >&2; exit 4
  fi
  exit 0
fi
exit 0
)STUB";

// Gives an empty string for a file that was not written, so the comparisons below fail instead of
// the read.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Drops the newlines and keeps a last line that has none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The names are chosen to break careless handling: a colon with a space, a leading dash that looks
// like an option, and a double quote in the middle of a word.
TEST(NmcliDialUpTest, EntryNamesArriveWholeAndPasswordsNeverAsArguments) {
  BatchSandbox box;
  box.WriteRegistry();
  const std::filesystem::path bin = box.dir() / "bin", log = box.dir() / "nmcli.log";
  std::filesystem::create_directories(bin);
  box.WriteFile("bin/nmcli", kStub);
  // The shell script has to be executable to be run as a command from PATH.
  chmod((bin / "nmcli").c_str(), 0755);
  box.WriteFile("s.txt",
                "RASDIAL \"Office: Modem\" dialer \"pa ss;word\"\nRASHANGUP\n"
                "RASDIAL -lead u \"lead secret\"\nRASHANGUP\n"
                "RASDIAL q\"uote\nRASHANGUP\n"
                "RASDIAL Wired u \"wired secret\"\nRASHANGUP\n"
                "RASDIAL \"Home VPN\" u \"vpn secret\"\nRASHANGUP\n"
                "RASDIAL Nowhere\n");
  // The stub's folder comes first so that it hides an installed nmcli. The rest of PATH stays
  // because the stub itself needs cat.
  const std::string path = bin.string() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  // XDG_CONFIG_HOME points into the sandbox, where no phone book exists, so one belonging to
  // whoever runs the test cannot supply entries.
  const BatchResult r = box.Run({}, {"s.txt"}, 60000,
                                {{"PATH", path}, {"STUB_LOG", log.string()},
                                 {"XDG_CONFIG_HOME", (box.dir() / "config").string()}});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(r.Has("RAS - Access denied, username and/or password is invalid")) << r.output;
  EXPECT_TRUE(r.Has("RAS - The entry name is incorrect")) << r.output;
  // Five dials with a RASHANGUP each and the dial of Nowhere make 11 lines. The two failures are
  // Home VPN and Nowhere. RASHANGUP after the failed dial does not count as a failure.
  EXPECT_EQ(r.LastLine(), "Script ended: 11 lines run, 2 failed") << r.output;
  EXPECT_FALSE(r.HasContaining("secret")) << r.output;

  std::vector<std::string> ups, downs, secrets;
  for (const std::string& l : Lines(Slurp(log))) {
    // SECRET lines hold the passwords rightly, as they were read from the descriptor, so they are
    // set aside before the argument checks. Without the continue those checks would fail on them.
    if (l.rfind("SECRET ", 0) == 0) {
      secrets.push_back(l);
      continue;
    }
    EXPECT_EQ(l.find("secret"), std::string::npos) << "a password as an argument: " << l;
    EXPECT_EQ(l.find("pa ss"), std::string::npos) << "a password as an argument: " << l;
    if (l.find("[connection] [up]") != std::string::npos) ups.push_back(l);
    if (l.find("[connection] [down]") != std::string::npos) downs.push_back(l);
  }
  // Wired is missing because the stub lists it as active already. q"uote was dialled without a
  // password, so its call has no passwd-file.
  EXPECT_EQ(ups, (std::vector<std::string>{
                     "ARGS [--wait] [110] [connection] [up] [id] [Office: Modem] [passwd-file] [/dev/fd/3]",
                     "ARGS [--wait] [110] [connection] [up] [id] [-lead] [passwd-file] [/dev/fd/3]",
                     "ARGS [--wait] [110] [connection] [up] [id] [q\"uote]",
                     "ARGS [--wait] [110] [connection] [up] [id] [Home VPN] [passwd-file] [/dev/fd/3]"}));
  // Wired was up before and stays up; Home VPN never came up.
  EXPECT_EQ(downs, (std::vector<std::string>{"ARGS [connection] [down] [id] [Office: Modem]",
                                             "ARGS [connection] [down] [id] [-lead]",
                                             "ARGS [connection] [down] [id] [q\"uote]"}));
  // The name before the colon depends on the connection type: gsm gives gsm.password, pppoe gives
  // pppoe.password and vpn gives vpn.secrets.password. The space and the semicolon in the first
  // password arrive unchanged.
  EXPECT_EQ(secrets, (std::vector<std::string>{"SECRET gsm.password:pa ss;word", "SECRET pppoe.password:lead secret",
                                               "SECRET vpn.secrets.password:vpn secret"}));
}

// PATH names a folder that is never created, so nmcli cannot be found and the phone book is the
// remaining way to dial.
TEST(NmcliDialUpTest, WithoutNetworkManagerTheDialFailsAtOnceAndThePhoneBookStillWorks) {
  BatchSandbox box;
  box.WriteRegistry();
  const std::filesystem::path down_log = box.dir() / "down.log", input = box.dir() / "input.txt";
  // The up command reads the password from its standard input and writes it to a file. The
  // programs are given as /bin/sh and /bin/false because nothing can be looked up on PATH.
  box.WriteFile("config/corvane/phonebook",
                "# test phone book (shell built-ins only: PATH is empty)\n[Book Entry]\n"
                "up = /bin/sh -c \"read p; echo $p > '" + input.string() + "'\"\n" +
                    "down = /bin/sh -c \"echo down >> '" + down_log.string() + "'\"\nlink = dialup\n" +
                    "[Broken]\nup = /bin/false\n");
  // Other is dialled while Book Entry is still connected, and is refused for that reason before
  // its own absence from the phone book matters. RASHANGUP then frees the way for Broken.
  box.WriteFile("s.txt", "RASDIAL Modem\nRASDIAL \"Book Entry\" u \"book secret\"\nRASDIAL Other\nRASHANGUP\n"
                         "RASDIAL Broken\n");
  const BatchResult r = box.Run({}, {"s.txt"}, 60000,
                                {{"PATH", (box.dir() / "empty").string()},
                                 {"XDG_CONFIG_HOME", (box.dir() / "config").string()}});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(r.Has("Script RasDial - cannot connect to Modem, error 711")) << r.output;
  EXPECT_TRUE(r.Has("RAS - Connected")) << r.output;
  EXPECT_TRUE(r.Has("Script RasDial - cannot connect to Other, a RAS connection is active")) << r.output;
  EXPECT_TRUE(r.Has("RAS - Error 651")) << r.output;
  // The newline is added by echo. The space shows that the user's password came through as one
  // line.
  EXPECT_EQ(Slurp(input), "book secret\n");
  EXPECT_EQ(Slurp(down_log), "down\n");  // Book Entry only: Broken never came up
  EXPECT_FALSE(r.HasContaining("secret"));
}

}  // namespace

// Local names for received files: the name parts, the counter formats, the
// loops' bounds and the Verbose-only detail lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include "device_root.h"
#include "local/recvuniq.h"
#include "state/program_options.h"

namespace {

class Recvuniq : public ::testing::Test {
 protected:
  void SetUp() override {
    program_options.receive_unique = 0;
    program_options.verbose = 0;
    ResetStatusHistory();
  }
  void TearDown() override {
    program_options.receive_unique = 0;
    program_options.verbose = 0;
  }
  std::pair<std::wstring, std::wstring> Names(std::wstring_view remote, std::wstring_view dir = L"\\") {
    std::wstring long_name = L"junk", short_name = L"junk";
    EXPECT_EQ(recvuniq(long_name, short_name, remote, dir), 1);
    return {long_name, short_name};
  }
  TempDeviceRoot root;
};

TEST_F(Recvuniq, NamePartsWithReceiveUniqueOff) {
  struct Case {
    std::wstring_view remote, long_name, short_name;
  };
  const Case cases[] = {
      {L"Annual Budget.final.doc", L"Annual Budget.final.doc", L"Annual B.fin"},
      {L"archive.tar.gz", L"archive.tar.gz", L"archive.tar"},
      {L".profile", L".profile", L"profile"},
      {L"README", L"README", L"README"},
      {L"LOGIN.COM;3", L"LOGIN.COM", L"LOGIN.COM"},
      {L"a..b", L"a..b", L"a.b"},
      {L"", L"", L"aaremote"},
      {L"...", L"...", L"aaremote"},
  };
  for (const Case& c : cases) {
    auto [long_name, short_name] = Names(c.remote);
    EXPECT_EQ(long_name, c.long_name) << text::ToUtf8(c.remote);
    EXPECT_EQ(short_name, c.short_name) << text::ToUtf8(c.remote);
  }
  // Off: an existing file keeps its name (the receive replaces it).
  root.MakeFile("notes.txt");
  EXPECT_EQ(Names(L"notes.txt"), std::make_pair(std::wstring(L"notes.txt"), std::wstring(L"notes.txt")));
}

TEST_F(Recvuniq, BaseOfMoreThan140CharactersSpillsIntoTheExtension) {
  std::wstring remote(150, L'b');
  auto [long_name, short_name] = Names(remote);
  EXPECT_EQ(long_name, remote);
  EXPECT_EQ(short_name, L"bbbbbbbb.bbb");
}

TEST_F(Recvuniq, CounterFormatsWhenNamesExist) {
  program_options.receive_unique = 1;
  root.MakeDir("in");
  root.MakeFile("in/notes.txt");
  root.MakeFile("in/README");
  root.MakeFile("in/summary.doc");
  root.MakeFile("in/LOGIN.COM");
  EXPECT_EQ(Names(L"notes.txt", L"\\in\\"), std::make_pair(std::wstring(L"notes(001).txt"), std::wstring(L"notes001.txt")));
  EXPECT_EQ(Names(L"README", L"\\in\\"), std::make_pair(std::wstring(L"README.001"), std::wstring(L"README.000")));
  EXPECT_EQ(Names(L"summary.doc", L"\\in\\"), std::make_pair(std::wstring(L"summary(001).doc"), std::wstring(L"summa001.doc")));
  // The version-free name is split again for the long candidates.
  EXPECT_EQ(Names(L"LOGIN.COM;3", L"\\in\\"), std::make_pair(std::wstring(L"LOGIN(001).COM"), std::wstring(L"LOGIN001.COM")));
  // A link is a name taken, also when it leads nowhere or out of the root.
  std::filesystem::create_symlink("/nonexistent/x", root.path() / "in" / "dangling.txt");
  std::filesystem::create_symlink("missing", root.path() / "in" / "stale");
  EXPECT_EQ(Names(L"dangling.txt", L"\\in\\").first, L"dangling(001).txt");
  EXPECT_EQ(Names(L"stale", L"\\in\\").first, L"stale.001");
  // A name that does not exist is kept.
  EXPECT_EQ(Names(L"fresh.txt", L"\\in\\"), std::make_pair(std::wstring(L"fresh.txt"), std::wstring(L"fresh.txt")));

  root.MakeFile("in/notes(001).txt");
  root.MakeFile("in/notes001.txt");
  EXPECT_EQ(Names(L"notes.txt", L"\\in\\"), std::make_pair(std::wstring(L"notes(002).txt"), std::wstring(L"notes002.txt")));
}

TEST_F(Recvuniq, LoopsEndAfter99Candidates) {
  program_options.receive_unique = 1;
  root.MakeFile("data");
  root.MakeFile("r.txt");
  for (int c = 0; c <= 99; ++c) {
    char counter[8];
    std::snprintf(counter, sizeof counter, "%03d", c);
    root.MakeFile(std::string("data.") + counter);
    root.MakeFile(std::string("r") + counter + ".txt");
    root.MakeFile(std::string("r(") + counter + ").txt");
  }
  // All taken: the last candidate is used anyway.
  EXPECT_EQ(Names(L"data"), std::make_pair(std::wstring(L"data.099"), std::wstring(L"data.098")));
  EXPECT_EQ(Names(L"r.txt"), std::make_pair(std::wstring(L"r(099).txt"), std::wstring(L"r099.txt")));
}

TEST_F(Recvuniq, DetailLinesOnlyWithVerbose) {
  program_options.receive_unique = 1;
  root.MakeFile("notes.txt");
  Names(L"notes.txt");
  EXPECT_TRUE(LoggedLines().empty());

  program_options.verbose = 1;
  Names(L"notes.txt");
  EXPECT_EQ(LoggedLines(), (std::vector<std::wstring>{L"[recvuniq] notes - txt - notes.txt",
                                                      L"[recvuniq] notes - txt - notes.txt"}));
}

TEST_F(Recvuniq, NamesStayWithin255AndPathsWithinTheLimit) {
  program_options.receive_unique = 1;
  // A remote name over 255 characters is cut to 255.
  std::wstring remote = std::wstring(300, L'n') + L".txt";
  auto [long_name, short_name] = Names(remote);
  EXPECT_EQ(long_name, std::wstring(255, L'n'));
  // A name of 255 characters is kept whole, also below a deep directory.
  std::string deep;
  std::wstring deep_dir = L"\\";
  for (int level = 0; level < 12; ++level) {
    deep += std::string(100, static_cast<char>('a' + level)) + "/";
    deep_dir += std::wstring(100, static_cast<wchar_t>(L'a' + level)) + L"\\";
  }
  root.MakeDir(deep);
  const std::wstring longest(255, L'z');
  EXPECT_EQ(Names(longest, deep_dir).first, longest);

  // A joined path over the limit: the name is cut to fit; the counter stays in
  // the candidates so they remain different.
  std::wstring dir = deep_dir;
  std::string dir_host = deep;
  while (dir.size() + 101 + 20 < kJoinedPathLimit) {
    dir += std::wstring(100, L'd') + L"\\";
    dir_host += std::string(100, 'd') + "/";
  }
  root.MakeDir(dir_host);
  const std::size_t room = kJoinedPathLimit - dir.size();
  ASSERT_LT(room, kRemoteNameLimit - 20);  // the path, not the name limit, cuts
  std::wstring name = std::wstring(room + 20, L'f') + L".txt";
  auto [fitted, fitted_short] = Names(name, dir);
  EXPECT_EQ(dir.size() + fitted.size(), kJoinedPathLimit);
  root.MakeFile(dir_host + text::ToUtf8(fitted));
  auto [next, next_short] = Names(name, dir);
  EXPECT_LE(dir.size() + next.size(), kJoinedPathLimit);
  EXPECT_NE(next, fitted);
  EXPECT_TRUE(next.ends_with(L"(001).txt")) << text::ToUtf8(next);
}

}  // namespace

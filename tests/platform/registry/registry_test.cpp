// The registry file: values round-trip, spelling and order kept, a private
// file, corrupt or spoiled files moved aside and never overwritten, links,
// hand-edited files read and written back whole, two instances at once.
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry/registry.h"

namespace {

// The key is named without its root; on disk it stands under HKEY_LOCAL_MACHINE. Lookups ignore
// case, so some tests spell this path differently on purpose.
const wchar_t* const kKey = L"Software\\Brenlow\\Corvane";

// Every test works on a store file in its own temporary directory. The registry functions act on
// one store for the whole process, so SetFile in SetUp is what separates one test from the next.
// Calling SetFile again with the same path makes the store forget its memory and load the file,
// which is how the tests play a second run of the program.
class RegistryTest : public ::testing::Test {
 protected:
  // The config/corvane directories are deliberately not created: the first write has to make them,
  // and FileIsPrivate checks the mode they get. mkdtemp fills in the X characters in place, so
  // tmpl must be a writable array.
  void SetUp() override {
    char tmpl[] = "/tmp/corvane-registry-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    file_ = dir_ / "config" / "corvane" / "registry.reg";
    registry::SetFile(file_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Binary mode keeps carriage returns, NULs and invalid bytes as they are on disk. A file that
  // cannot be opened gives an empty string, the same as an empty file.
  std::string FileText(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Changes the file behind the store's back; without a SetFile afterwards the store has to notice
  // by itself. The temporary stream is closed at the end of the statement, so the text is on disk
  // before the next registry call.
  void WriteFile(const std::string& text) {
    std::filesystem::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }
  // A test that changes file_ must call SetFile again, because SetUp has already given the store
  // the old path.
  std::filesystem::path dir_, file_;
};

TEST_F(RegistryTest, AnyTextAndNumberRoundTrips) {
  // Each text could break a line-based format: a backslash just before the closing quote, inner
  // quotes, real line breaks next to a literal backslash-n, and texts that look like a section
  // header, a value line or a comment.
  const std::wstring texts[] = {
      L"",
      L"plain",
      L"C:\\Program Files\\x\\",
      L"say \"hi\" \\\" end\\",
      L"two\nlines\r\nand\\n literal",
      L"  spaces around  ",
      L"[HKEY_LOCAL_MACHINE\\fake]",
      L"\"Name\"=dword:00000001",
      L"caf\u00e9 \u4e2d\u6587 \u00ff",
      L"tab\there ; not a comment",
  };
  std::vector<registry::Value> values;
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // The names T0 to T9 follow the index, so the checks on the file text below depend on the
    // order of texts: T3 is the quoted one, T4 the one with line breaks.
    values.push_back({L"T" + std::to_wstring(i), registry::Type::String, texts[i], 0});
  }
  // Value names need the same escaping as texts, so one carries quotes and ends in a backslash.
  values.push_back({L"odd \"name\" \\", registry::Type::String, L"v", 0});
  values.push_back({L"Zero", registry::Type::Dword, L"", 0});
  values.push_back({L"TransSize", registry::Type::Dword, L"", 511});
  values.push_back({L"Max", registry::Type::Dword, L"", 0xFFFFFFFFu});
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetValues(kKey, values));

  registry::SetFile(file_);  // reads the file again from scratch
  const auto back = registry::Values(kKey);
  // Comparing by index checks the order of the values as well as their contents.
  ASSERT_EQ(values.size(), back.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].name, back[i].name);
    EXPECT_EQ(values[i].type, back[i].type);
    EXPECT_EQ(values[i].text, back[i].text) << i;
    EXPECT_EQ(values[i].dword, back[i].dword);
  }

  const std::string text = FileText(file_);
  // Position 0 means the file begins with the header. Setting values in the deep key also gives
  // its parent Software a section of its own, ahead of it.
  EXPECT_EQ(0u, text.find("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software]\n"));
  EXPECT_NE(std::string::npos, text.find("[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"));
  // Numbers are written as eight lower-case hex digits: 511 is 0x1ff, so 000001ff.
  EXPECT_NE(std::string::npos, text.find("\"TransSize\"=dword:000001ff\n"));
  // Real line breaks become \n and \r, while a backslash in the text is doubled. Without the
  // doubling, the literal backslash-n in T4 would read back as a line break.
  EXPECT_NE(std::string::npos, text.find("\"T4\"=\"two\\nlines\\r\\nand\\\\n literal\"\n"));
  EXPECT_NE(std::string::npos, text.find("\"T3\"=\"say \\\"hi\\\" \\\\\\\" end\\\\\"\n"));
}

TEST_F(RegistryTest, KeysAndValuesKeepTheirSpellingAndOrder) {
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(kKey, L"Session", L"first"));
  // Another spelling of kKey must lead to the same key, so Home becomes its first subkey and not
  // part of a second tree.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(L"software\\BRENLOW\\corvane\\Home", L"FtpPort", 21));
  // Leading and trailing backslashes in a path are ignored; Work is listed below as an ordinary
  // second subkey.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::CreateKey(L"\\Software\\Brenlow\\Corvane\\Work\\"));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(L"SOFTWARE\\brenlow\\CORVANE", L"SESSION", L"second"));

  registry::Value v;
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, L"session", &v));
  EXPECT_EQ(L"second", v.text);
  EXPECT_EQ(L"Session", registry::Values(kKey).at(0).name);  // stored spelling kept
  // One value, not two: SESSION replaced the text of Session instead of being added beside it.
  EXPECT_EQ(1u, registry::Values(kKey).size());

  std::wstring name;
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 0, &name));
  EXPECT_EQ(L"Home", name);
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 1, &name));
  EXPECT_EQ(L"Work", name);
  // The two failures differ: an index past the last subkey of an existing key gives
  // ERROR_NO_MORE_ITEMS, a key that does not exist gives ERROR_FILE_NOT_FOUND. A loop over subkeys
  // can thus tell its normal end from a wrong path.
  EXPECT_EQ(registry::ERROR_NO_MORE_ITEMS, registry::EnumKey(kKey, 2, &name));
  EXPECT_EQ(registry::ERROR_FILE_NOT_FOUND, registry::EnumKey(L"Software\\Nobody", 0, &name));
  EXPECT_EQ(registry::ERROR_FILE_NOT_FOUND, registry::QueryValue(kKey, L"Missing", &v));
  EXPECT_EQ(registry::ERROR_FILE_NOT_FOUND, registry::QueryValue(L"Software\\Nobody", L"x", &v));

  // A value changes type in place.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(kKey, L"Session", 7));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, L"Session", &v));
  EXPECT_EQ(registry::Type::Dword, v.type);
  EXPECT_EQ(7u, v.dword);

  // Deleting a key takes its subkeys, and only them.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(L"Software\\Brenlow\\Corvane\\Work\\Deep", L"x", L"y"));
  // A neighbour outside the deleted branch, whose name merely begins like Corvane; it has to
  // outlive the deletion.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(L"Software\\Brenlow\\CorvaneOther", L"x", L"y"));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::DeleteKey(L"software\\brenlow\\corvane\\work"));
  EXPECT_FALSE(registry::KeyExists(L"Software\\Brenlow\\Corvane\\Work\\Deep"));
  EXPECT_FALSE(registry::KeyExists(L"Software\\Brenlow\\Corvane\\Work"));
  EXPECT_TRUE(registry::KeyExists(L"Software\\Brenlow\\Corvane\\Home"));
  EXPECT_TRUE(registry::KeyExists(L"Software\\Brenlow\\CorvaneOther"));
  EXPECT_EQ(registry::ERROR_FILE_NOT_FOUND, registry::DeleteKey(L"Software\\Brenlow\\Corvane\\Work"));
  // The empty path stands for the root, which cannot be deleted.
  EXPECT_EQ(registry::ERROR_ACCESS_DENIED, registry::DeleteKey(L""));
  // A key name is written inside a one-line section header, so a name with a line break is
  // refused.
  EXPECT_EQ(registry::ERROR_INVALID_PARAMETER, registry::CreateKey(L"Software\\bad\nname"));

  // The same on disk, as a fresh load sees it.
  registry::SetFile(file_);
  EXPECT_TRUE(registry::KeyExists(L"Software\\Brenlow\\Corvane\\Home"));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 0, &name));
  EXPECT_EQ(L"Home", name);
  // With Work deleted, index 1 is already past the end, so the deletion reached the disk too.
  EXPECT_EQ(registry::ERROR_NO_MORE_ITEMS, registry::EnumKey(kKey, 1, &name));
}

TEST_F(RegistryTest, FileIsPrivate) {
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(kKey, L"Pwd", L"616365"));
  struct stat st {};
  ASSERT_EQ(0, stat(file_.c_str(), &st));
  // The mask drops the file type bits that st_mode also holds and leaves just the permissions.
  EXPECT_EQ(0600u, st.st_mode & 0777);
  ASSERT_EQ(0, stat(file_.parent_path().c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  // No temporary file is left beside it.
  for (const auto& e : std::filesystem::directory_iterator(file_.parent_path())) {
    const std::string n = e.path().filename().string();
    // The lock file may stay; any other name here would be a leftover of the write.
    EXPECT_TRUE(n == "registry.reg" || n == "registry.reg.lock") << n;
  }
}

TEST_F(RegistryTest, CorruptFileIsMovedAsideNeverOverwritten) {
  // Four ways to be corrupt: no header, a value before any section, a root other than
  // HKEY_LOCAL_MACHINE, and a section header without its closing bracket. An unreadable line
  // inside a proper section is not among them; the hand-edited cases below expect such lines to be
  // kept.
  const std::string corrupt_files[] = {
      "not a registry\n",
      "Windows Registry Editor Version 5.00\n\n\"Orphan\"=\"value\"\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\n",
  };
  for (const auto& junk : corrupt_files) {
    SCOPED_TRACE(junk);
    WriteFile(junk);
    registry::SetFile(file_);
    const std::filesystem::path moved = registry::TakeMovedAside();
    ASSERT_FALSE(moved.empty());
    EXPECT_NE(std::string::npos, moved.filename().string().find("registry.reg.corrupt-"));
    EXPECT_EQ(junk, FileText(moved));      // the old contents are kept as they were
    EXPECT_TRUE(registry::TakeMovedAside().empty());  // reported once
    EXPECT_FALSE(registry::KeyExists(L"Software"));   // the store starts empty
    ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(kKey, L"UserFlags", 160));
    // Checked again after a write, which has to create a new registry file and leave the moved one
    // untouched.
    EXPECT_EQ(junk, FileText(moved));
    std::filesystem::remove(moved);
    std::filesystem::remove(file_);
  }

}

// A file spoiled by someone else while the program runs (garbage, or cut to
// nothing) is moved aside and not overwritten; the last good contents stay in
// memory and the next write is made from them, so no session is lost.
TEST_F(RegistryTest, FileSpoiledDuringARunKeepsTheSessionsInTheNextWrite) {
  const std::string spoilers[] = {"garbage written later\n", ""};
  for (const auto& spoiler : spoilers) {
    SCOPED_TRACE(spoiler.empty() ? "cut to nothing" : spoiler);
    // The file goes first and SetFile follows, so that the second round does not start with the
    // sessions of the first still in memory.
    std::filesystem::remove(file_);
    registry::SetFile(file_);
    ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(std::wstring(kKey) + L"\\Home", L"Host", L"127.0.0.9"));
    ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(kKey, L"UserFlags", 160));
    // No SetFile here: the store must find out on its next read that the file has changed, and
    // fall back on what it holds in memory.
    WriteFile(spoiler);
    // Read during the run: the sessions are still there.
    std::wstring name;
    ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 0, &name));
    EXPECT_EQ(L"Home", name);
    const std::filesystem::path moved = registry::TakeMovedAside();
    // A moved copy is demanded just for the garbage. For the file cut to nothing the test accepts
    // either outcome, which is why the removal at the end checks for an empty path.
    if (!spoiler.empty()) {
      ASSERT_FALSE(moved.empty());
      EXPECT_EQ(spoiler, FileText(moved));
    }
    ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(kKey, L"TransSize", 511));
    // Loading from disk shows that the last write carried the older Host and UserFlags along with
    // TransSize, and not the new value alone.
    registry::SetFile(file_);  // what the next run reads
    registry::Value v;
    EXPECT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, L"TransSize", &v));
    EXPECT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, L"UserFlags", &v));
    ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(std::wstring(kKey) + L"\\Home", L"Host", &v));
    EXPECT_EQ(L"127.0.0.9", v.text);
    if (!moved.empty()) std::filesystem::remove(moved);
  }
}

// A name so long that no time-stamped name fits beside it: the corrupt file
// cannot be moved aside, so it is left as it is and never written over.
TEST_F(RegistryTest, CorruptFileThatCannotBeMovedAsideIsLeftAlone) {
  // Linux allows 255 bytes in a file name. 240 plus the 9 of ".corrupt-" makes 249, which leaves 6
  // for the time stamp.
  file_ = dir_ / std::string(240, 'r');
  WriteFile("not a registry\n");
  registry::SetFile(file_);
  EXPECT_TRUE(registry::TakeMovedAside().empty());
  EXPECT_FALSE(registry::KeyExists(L"Software"));
  // The write fails instead of replacing contents that could not be saved elsewhere.
  EXPECT_EQ(registry::ERROR_ACCESS_DENIED, registry::SetDword(kKey, L"UserFlags", 160));
  EXPECT_EQ("not a registry\n", FileText(file_));
}

TEST_F(RegistryTest, FileReachedThroughALinkStaysWhereItIs) {
  std::filesystem::create_directories(dir_ / "dotfiles");
  std::filesystem::create_directories(file_.parent_path());
  // A header with no keys is a valid, empty registry, so nothing is moved aside here.
  std::ofstream(dir_ / "dotfiles" / "corvane.reg") << "Windows Registry Editor Version 5.00\n\n";
  std::filesystem::create_symlink(dir_ / "dotfiles" / "corvane.reg", file_);
  registry::SetFile(file_);
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(kKey, L"MailAddr", L"me@127.0.0.9"));
  // Renaming a new file onto the link's own path would turn the link into a regular file and leave
  // the target stale; the write must go to the target.
  EXPECT_TRUE(std::filesystem::is_symlink(file_));
  EXPECT_NE(std::string::npos, FileText(dir_ / "dotfiles" / "corvane.reg").find("\"MailAddr\"=\"me@127.0.0.9\""));
}

TEST_F(RegistryTest, StoringWhatIsAlreadyStoredLeavesTheFileAlone) {
  const std::wstring key = std::wstring(kKey) + L"\\Home";
  const std::vector<registry::Value> session = {{L"Host", registry::Type::String, L"127.0.0.9", 0},
                                                {L"Retries", registry::Type::Dword, L"", 3}};
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetValues(key, session));
  // A write puts a new file in place of the old one, so the inode number tells whether one
  // happened: equal means nothing was written, different means the file was replaced.
  struct stat first {}, again {}, changed {};
  ASSERT_EQ(0, stat(file_.c_str(), &first));
  // A reconnect stores the same session: no new file replaces the old one.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetValues(key, session));
  ASSERT_EQ(0, stat(file_.c_str(), &again));
  EXPECT_EQ(first.st_ino, again.st_ino);
  // A value that differs is written.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(key, L"Retries", 4));
  ASSERT_EQ(0, stat(file_.c_str(), &changed));
  EXPECT_NE(first.st_ino, changed.st_ino);
  registry::SetFile(file_);
  registry::Value v;
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(key, L"Retries", &v));
  EXPECT_EQ(4u, v.dword);
}

TEST_F(RegistryTest, HandEditedFileIsRead) {
  // Covers what editors and people leave behind: a UTF-8 byte order mark, CRLF line ends, a
  // comment, spaces around the equals sign, a number with fewer than eight digits and a default
  // value written as @. None of it may count as corrupt.
  WriteFile(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
      "; sessions\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\Home]\r\n"
      "\"Host\" = \"127.0.0.9\"\r\n"
      "\"Timeout\"=dword:41\r\n"
      "@=\"default\"\r\n");
  registry::SetFile(file_);
  EXPECT_TRUE(registry::TakeMovedAside().empty());
  EXPECT_TRUE(registry::KeyExists(kKey));  // implied by its subkey
  std::wstring name;
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 0, &name));
  EXPECT_EQ(L"Home", name);
  registry::Value v;
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(L"Software\\Brenlow\\Corvane\\Home", L"Timeout", &v));
  // The digits after dword: are hex even when there are few of them: 41 is 4 * 16 + 1 = 65.
  EXPECT_EQ(65u, v.dword);
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(L"Software\\Brenlow\\Corvane\\Home", L"Host", &v));
  EXPECT_EQ(L"127.0.0.9", v.text);
}

TEST_F(RegistryTest, TwoInstancesKeepEachOthersChanges) {
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::CreateKey(kKey));
  // The fork comes after the key exists, so both processes start from the same file and the same
  // memory. From then on each must take in the other's writes before making its own, or values
  // would vanish.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  const wchar_t* prefix = child == 0 ? L"child" : L"parent";
  bool ok = true;
  for (int i = 0; i < 40; ++i) {
    // The call stands to the left of && ok, so it runs in every round even after an earlier one
    // has failed.
    ok = registry::SetDword(kKey, prefix + std::to_wstring(i), static_cast<std::uint32_t>(i)) ==
             registry::ERROR_SUCCESS && ok;
  }
  // _exit ends the child at once. If it returned from the test, it would run TearDown and delete
  // the directory the parent is still using.
  if (child == 0) _exit(ok ? 0 : 1);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_TRUE(ok);
  // This instance sees the other's values without being told to reload.
  registry::Value v;
  EXPECT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, L"child39", &v));
  // 40 values from each process, with names that do not overlap: 80 if no write undid another. The
  // count is taken after waitpid, when the child has finished, and again from disk.
  EXPECT_EQ(80u, registry::Values(kKey).size());
  registry::SetFile(file_);
  EXPECT_EQ(80u, registry::Values(kKey).size());
}

}  // namespace

namespace {

const std::string kHeaderLf = "Windows Registry Editor Version 5.00\n\n";
const std::string kSection = "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n";

// Puts the byte order mark FF FE in front and a zero byte after each character, so "A" becomes FF
// FE 41 00. This is right for ASCII input alone. To search for text from the middle of a file,
// drop the mark with substr(2).
std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Hand-edited files: lines this layer does not read are kept and written back
// unchanged (also after a change of another value), the readable values are
// read, and bytes that are not UTF-8 survive.
struct HandEdited {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // A std::string and not a char pointer, because one case holds a NUL byte.
  std::string file;
  std::vector<std::string> kept;  // byte strings the rewritten file must still hold
  const wchar_t* value;           // a value that reads back...
  // 0xFFFFFFFF marks a text case, so no case can expect that number itself.
  std::uint32_t dword;            // ...as this number (or -1: a text)
  std::wstring text;
};

// A fixture of its own adds the parameter for TEST_P, while RegistryTest stays usable by the plain
// TEST_F tests.
class RegistryHandEditedTest : public RegistryTest, public ::testing::WithParamInterface<HandEdited> {};

TEST_P(RegistryHandEditedTest, IsReadAndWrittenBackWithNothingLost) {
  const HandEdited& c = GetParam();
  WriteFile(c.file);
  registry::SetFile(file_);
  EXPECT_TRUE(registry::TakeMovedAside().empty()) << "taken for corrupt";
  registry::Value v;
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, c.value, &v));
  if (c.dword != 0xFFFFFFFFu) {
    EXPECT_EQ(registry::Type::Dword, v.type);
    EXPECT_EQ(c.dword, v.dword);
  } else {
    EXPECT_EQ(registry::Type::String, v.type);
    EXPECT_EQ(c.text, v.text);
  }
  // Forces the file to be rebuilt. Without a changed value the original bytes would still be there
  // and the search below would prove nothing.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(kKey, L"Written", 7));
  const std::string rewritten = FileText(file_);
  // Looks for pieces and not for an equal file, since the new value adds a line.
  for (const auto& k : c.kept) EXPECT_NE(std::string::npos, rewritten.find(k)) << "lost: " << k;
  // And read again from scratch, the same.
  registry::SetFile(file_);
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, c.value, &v));
  if (c.dword == 0xFFFFFFFFu) EXPECT_EQ(c.text, v.text);
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, L"Written", &v));
  EXPECT_EQ(7u, v.dword);
}

// NineDigitDword has one hex digit too many for 32 bits, so its line is kept but not read as a
// number. The Nul case passes the length 12 because a plain literal would stop at the NUL. In
// InvalidUtf8 each bad byte is read as 0xDC00 plus the byte, so E9 becomes U+DCE9; valid UTF-8
// never yields such a code, so it can be turned back into the same byte on writing. Utf16WithMark
// expects the rewritten file to be UTF-16 still.
INSTANTIATE_TEST_SUITE_P(
    Files, RegistryHandEditedTest,
    ::testing::Values(
        HandEdited{"HexValue",
                   kHeaderLf + kSection + "\"Blob\"=hex:01,02,\\\n  03,04\n\"AutoStart\"=dword:00000001\n",
                   {"\"Blob\"=hex:01,02,\\\n  03,04\n"}, L"AutoStart", 1, L""},
        HandEdited{"ExpandString", kHeaderLf + kSection + "\"Path\"=hex(2):25,00,00,00\n\"TransSize\"=dword:200\n",
                   {"\"Path\"=hex(2):25,00,00,00\n"}, L"TransSize", 0x200, L""},
        HandEdited{"NineDigitDword", kHeaderLf + kSection + "\"Retries\"=dword:123456789\n\"Viewer\"=\"v.exe\"\n",
                   {"\"Retries\"=dword:123456789\n"}, L"Viewer", 0xFFFFFFFFu, L"v.exe"},
        HandEdited{"Nul", kHeaderLf + kSection + std::string("\"Odd\"=\"a\0b\"\n", 12) + "\"Viewer\"=\"v.exe\"\n",
                   {std::string("\"Odd\"=\"a\0b\"\n", 12)}, L"Viewer", 0xFFFFFFFFu, L"v.exe"},
        HandEdited{"CommentsAndGarbage",
                   kHeaderLf + "; made by hand\n" + kSection + "; the mail\nnot a value line\n\"MailAddr\"=\"m\"\n",
                   {"; made by hand\n", "; the mail\nnot a value line\n"}, L"MailAddr", 0xFFFFFFFFu, L"m"},
        HandEdited{"Utf16WithMark",
                   Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\"
                           "Corvane]\r\n\"Viewer\"=\"pword.exe\"\r\n\"Blob\"=hex:00\r\n"),
                   {Utf16Le("Windows Registry Editor Version 5.00\r\n"), Utf16Le("\"Blob\"=hex:00\r\n").substr(2)},
                   L"Viewer", 0xFFFFFFFFu, L"pword.exe"},
        HandEdited{"InvalidUtf8", kHeaderLf + kSection + "\"MailAddr\"=\"caf\xE9 \xFF\xFE ok\"\n",
                   {"\"MailAddr\"=\"caf\xE9 \xFF\xFE ok\"\n"}, L"MailAddr", 0xFFFFFFFFu,
                   std::wstring(L"caf\xDCE9 \xDCFF\xDCFE ok")}),
    [](const auto& info) { return std::string(info.param.name); });

// Two session keys whose names differ only in bytes that are not UTF-8 stay two
// keys, each with its own values, through a read and a write.
TEST_F(RegistryTest, KeysDifferingOnlyInInvalidBytesStayApart) {
  // E9 and E8 each open a longer UTF-8 sequence that the bracket cuts short. If both were read as
  // one replacement character, the two keys would merge and one Host would be lost.
  WriteFile(kHeaderLf + "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\s\xE9]\n\"Host\"=\"127.0.0.1\"\n\n" +
            "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\s\xE8]\n\"Host\"=\"127.0.0.2\"\n");
  registry::SetFile(file_);
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(kKey, L"Written", 1));
  registry::SetFile(file_);
  std::wstring a, b;
  // The names are taken from the enumeration, so the test does not depend on how the bad bytes
  // look in wide characters.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 0, &a));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 1, &b));
  EXPECT_NE(a, b);
  registry::Value va, vb;
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(std::wstring(kKey) + L"\\" + a, L"Host", &va));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(std::wstring(kKey) + L"\\" + b, L"Host", &vb));
  EXPECT_EQ(L"127.0.0.1", va.text);
  EXPECT_EQ(L"127.0.0.2", vb.text);
  const std::string text = FileText(file_);
  // On disk the original byte must be back, with the right Host directly under its own header.
  EXPECT_NE(std::string::npos, text.find("Corvane\\s\xE9]\n\"Host\"=\"127.0.0.1\""));
  EXPECT_NE(std::string::npos, text.find("Corvane\\s\xE8]\n\"Host\"=\"127.0.0.2\""));
}

// A registry file that is a FIFO, a device, a link to /dev/zero or larger than
// 16 MiB is neither read (nothing blocks) nor written nor moved; the store
// starts empty and the reason is told once.
TEST_F(RegistryTest, FileThatIsNotARegularFileOrTooLargeIsLeftAlone) {
  struct Case {
    const char* name;
    // Builds the obstacle at the path it is given, the very path the store is then told to use.
    std::function<void(const std::filesystem::path&)> make;
    const wchar_t* reason;
  } cases[] = {
      {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0600)); }, L"is a FIFO"},
      {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
       L"is a character device"},
      {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, L"is a directory"},
      {"17 MiB",
       [](const std::filesystem::path& p) {
         std::ofstream(p) << "Windows Registry Editor Version 5.00\n\n";
         // Growing the file fills it with zeros after a valid header. 17 << 20 is 17825792 bytes,
         // above the limit of 16777216, and the expected reason is the size, not the contents.
         std::filesystem::resize_file(p, 17u << 20);
       },
       L"is larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(file_.parent_path());
    // remove_all also clears a directory, and for a link it deletes the link, not /dev/zero.
    std::filesystem::remove_all(file_);
    c.make(file_);
    // symlink_status does not follow links, so the check after the write can tell whether the link
    // itself is still there.
    const auto before = std::filesystem::symlink_status(file_).type();
    registry::SetFile(file_);
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never ends,
    // so a store that simply read the path would hang the test by this point.
    const std::wstring why = registry::TakeRefusal();
    // The refusal has to begin with the reason; whatever follows it is not checked.
    EXPECT_EQ(0u, why.find(c.reason)) << std::string(why.begin(), why.end());
    EXPECT_TRUE(registry::TakeRefusal().empty());
    EXPECT_TRUE(registry::TakeMovedAside().empty());
    EXPECT_FALSE(registry::KeyExists(L"Software"));
    // Writing is refused as well, since it would replace something the store never read.
    EXPECT_EQ(registry::ERROR_ACCESS_DENIED, registry::SetDword(kKey, L"UserFlags", 160));
    EXPECT_EQ(before, std::filesystem::symlink_status(file_).type());
    if (std::string(c.name) == "17 MiB") EXPECT_EQ(17u << 20, std::filesystem::file_size(file_));
    std::filesystem::remove_all(file_);
  }
}

}  // namespace

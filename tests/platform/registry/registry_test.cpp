#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/registry/registry.h"

namespace {

const wchar_t* const kKey = L"Software\\Brenlow\\Corvane";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/corvane-registry-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    file_ = dir_ / "config" / "corvane" / "registry.reg";
    registry::SetFile(file_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string FileText(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::string& text) {
    std::filesystem::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }
  std::filesystem::path dir_, file_;
};

TEST_F(RegistryTest, AnyTextAndNumberRoundTrips) {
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
    values.push_back({L"T" + std::to_wstring(i), registry::Type::String, texts[i], 0});
  }
  values.push_back({L"odd \"name\" \\", registry::Type::String, L"v", 0});
  values.push_back({L"Zero", registry::Type::Dword, L"", 0});
  values.push_back({L"TransSize", registry::Type::Dword, L"", 511});
  values.push_back({L"Max", registry::Type::Dword, L"", 0xFFFFFFFFu});
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetValues(kKey, values));

  registry::SetFile(file_);  // reads the file again from scratch
  const auto back = registry::Values(kKey);
  ASSERT_EQ(values.size(), back.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].name, back[i].name);
    EXPECT_EQ(values[i].type, back[i].type);
    EXPECT_EQ(values[i].text, back[i].text) << i;
    EXPECT_EQ(values[i].dword, back[i].dword);
  }

  const std::string text = FileText(file_);
  EXPECT_EQ(0u, text.find("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software]\n"));
  EXPECT_NE(std::string::npos, text.find("[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"));
  EXPECT_NE(std::string::npos, text.find("\"TransSize\"=dword:000001ff\n"));
  EXPECT_NE(std::string::npos, text.find("\"T4\"=\"two\\nlines\\r\\nand\\\\n literal\"\n"));
  EXPECT_NE(std::string::npos, text.find("\"T3\"=\"say \\\"hi\\\" \\\\\\\" end\\\\\"\n"));
}

TEST_F(RegistryTest, KeysAndValuesKeepTheirSpellingAndOrder) {
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(kKey, L"Session", L"first"));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(L"software\\BRENLOW\\corvane\\Home", L"FtpPort", 21));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::CreateKey(L"\\Software\\Brenlow\\Corvane\\Work\\"));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(L"SOFTWARE\\brenlow\\CORVANE", L"SESSION", L"second"));

  registry::Value v;
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, L"session", &v));
  EXPECT_EQ(L"second", v.text);
  EXPECT_EQ(L"Session", registry::Values(kKey).at(0).name);  // stored spelling kept
  EXPECT_EQ(1u, registry::Values(kKey).size());

  std::wstring name;
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 0, &name));
  EXPECT_EQ(L"Home", name);
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 1, &name));
  EXPECT_EQ(L"Work", name);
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
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(L"Software\\Brenlow\\CorvaneOther", L"x", L"y"));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::DeleteKey(L"software\\brenlow\\corvane\\work"));
  EXPECT_FALSE(registry::KeyExists(L"Software\\Brenlow\\Corvane\\Work\\Deep"));
  EXPECT_FALSE(registry::KeyExists(L"Software\\Brenlow\\Corvane\\Work"));
  EXPECT_TRUE(registry::KeyExists(L"Software\\Brenlow\\Corvane\\Home"));
  EXPECT_TRUE(registry::KeyExists(L"Software\\Brenlow\\CorvaneOther"));
  EXPECT_EQ(registry::ERROR_FILE_NOT_FOUND, registry::DeleteKey(L"Software\\Brenlow\\Corvane\\Work"));
  EXPECT_EQ(registry::ERROR_ACCESS_DENIED, registry::DeleteKey(L""));
  EXPECT_EQ(registry::ERROR_INVALID_PARAMETER, registry::CreateKey(L"Software\\bad\nname"));

  // The same on disk, as a fresh load sees it.
  registry::SetFile(file_);
  EXPECT_TRUE(registry::KeyExists(L"Software\\Brenlow\\Corvane\\Home"));
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::EnumKey(kKey, 0, &name));
  EXPECT_EQ(L"Home", name);
  EXPECT_EQ(registry::ERROR_NO_MORE_ITEMS, registry::EnumKey(kKey, 1, &name));
}

TEST_F(RegistryTest, FileIsPrivate) {
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(kKey, L"Pwd", L"616365"));
  struct stat st {};
  ASSERT_EQ(0, stat(file_.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  ASSERT_EQ(0, stat(file_.parent_path().c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  // No temporary file is left beside it.
  for (const auto& e : std::filesystem::directory_iterator(file_.parent_path())) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "registry.reg" || n == "registry.reg.lock") << n;
  }
}

TEST_F(RegistryTest, CorruptFileIsMovedAsideNeverOverwritten) {
  const std::string corrupt_files[] = {
      "not a registry\n",
      "Windows Registry Editor Version 5.00\n\n\"Orphan\"=\"value\"\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software]\n\"n\"=dword:xyz\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software]\n\"n\"=\"unterminated\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software]\n\"n\"=hex:01,02\n",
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
    EXPECT_EQ(junk, FileText(moved));
    std::filesystem::remove(moved);
    std::filesystem::remove(file_);
  }

  // A file spoiled by someone else while the program runs is not overwritten by
  // the next change either.
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(kKey, L"UserFlags", 160));
  WriteFile("garbage written later\n");
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetDword(kKey, L"TransSize", 511));
  const std::filesystem::path moved = registry::TakeMovedAside();
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ("garbage written later\n", FileText(moved));
  registry::Value v;
  EXPECT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, L"TransSize", &v));
}

// A name so long that no time-stamped name fits beside it: the corrupt file
// cannot be moved aside, so it is left as it is and never written over.
TEST_F(RegistryTest, CorruptFileThatCannotBeMovedAsideIsLeftAlone) {
  file_ = dir_ / std::string(240, 'r');
  WriteFile("not a registry\n");
  registry::SetFile(file_);
  EXPECT_TRUE(registry::TakeMovedAside().empty());
  EXPECT_FALSE(registry::KeyExists(L"Software"));
  EXPECT_EQ(registry::ERROR_ACCESS_DENIED, registry::SetDword(kKey, L"UserFlags", 160));
  EXPECT_EQ("not a registry\n", FileText(file_));
}

TEST_F(RegistryTest, FileReachedThroughALinkStaysWhereItIs) {
  std::filesystem::create_directories(dir_ / "dotfiles");
  std::filesystem::create_directories(file_.parent_path());
  std::ofstream(dir_ / "dotfiles" / "corvane.reg") << "Windows Registry Editor Version 5.00\n\n";
  std::filesystem::create_symlink(dir_ / "dotfiles" / "corvane.reg", file_);
  registry::SetFile(file_);
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::SetString(kKey, L"MailAddr", L"me@127.0.0.9"));
  EXPECT_TRUE(std::filesystem::is_symlink(file_));
  EXPECT_NE(std::string::npos, FileText(dir_ / "dotfiles" / "corvane.reg").find("\"MailAddr\"=\"me@127.0.0.9\""));
}

TEST_F(RegistryTest, HandEditedFileIsRead) {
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
  EXPECT_EQ(65u, v.dword);
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(L"Software\\Brenlow\\Corvane\\Home", L"Host", &v));
  EXPECT_EQ(L"127.0.0.9", v.text);
}

TEST_F(RegistryTest, TwoInstancesKeepEachOthersChanges) {
  ASSERT_EQ(registry::ERROR_SUCCESS, registry::CreateKey(kKey));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  const wchar_t* prefix = child == 0 ? L"child" : L"parent";
  bool ok = true;
  for (int i = 0; i < 40; ++i) {
    ok = registry::SetDword(kKey, prefix + std::to_wstring(i), static_cast<std::uint32_t>(i)) ==
             registry::ERROR_SUCCESS && ok;
  }
  if (child == 0) _exit(ok ? 0 : 1);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_TRUE(ok);
  // This instance sees the other's values without being told to reload.
  registry::Value v;
  EXPECT_EQ(registry::ERROR_SUCCESS, registry::QueryValue(kKey, L"child39", &v));
  EXPECT_EQ(80u, registry::Values(kKey).size());
  registry::SetFile(file_);
  EXPECT_EQ(80u, registry::Values(kKey).size());
}

}  // namespace

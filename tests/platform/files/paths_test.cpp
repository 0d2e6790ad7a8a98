#include <unistd.h>

#include "device_root.h"
#include "platform/text/encoding.h"

namespace {

using PathsTest = DeviceRoot;

TEST_F(PathsTest, NoDevicePathLeavesTheRoot) {
  const struct {
    const wchar_t* device;
    const wchar_t* normal;
  } cases[] = {
      {L"", L"\\"},
      {L"\\", L"\\"},
      {L"/", L"\\"},
      {L"..", L"\\"},
      {L"\\..\\..", L"\\"},
      {L"\\..\\..\\etc\\passwd", L"\\etc\\passwd"},
      {L"/../../device/x", L"\\device\\x"},
      {L"a\\..\\..\\..\\b", L"\\b"},
      {L"\\a/b\\../c//d\\.\\", L"\\a\\c\\d"},
      {L"..\\/..//\\..", L"\\"},
      {L"Temp\\CorvaneDIR.tmp.txt", L"\\Temp\\CorvaneDIR.tmp.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.device));
    EXPECT_EQ(std::wstring(c.normal), files::Normalize(c.device));
    const auto host = files::ToHost(c.device);
    ASSERT_TRUE(host.has_value());
    const auto rel = host->lexically_relative(root_);
    EXPECT_FALSE(rel.empty());
    EXPECT_NE("..", rel.begin()->string()) << host->string();
  }
  // Writing through such a path lands inside the root, never beside it.
  files::Handle h = files::Open(L"\\..\\..\\escape.txt", files::Access::Write, files::Disposition::CreateAlways);
  ASSERT_NE(files::kInvalidHandle, h);
  files::Close(h);
  EXPECT_TRUE(std::filesystem::exists(root_ / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(outside_ / "escape.txt"));
}

TEST_F(PathsTest, LinksPointingOutsideAreRefused) {
  HostWrite(outside_ / "secret.txt", "secret");
  std::filesystem::create_directories(outside_ / "elsewhere");
  std::filesystem::create_symlink(outside_ / "secret.txt", root_ / "link.txt");
  std::filesystem::create_directory_symlink(outside_ / "elsewhere", root_ / "out");
  HostWrite(root_ / "inside.txt", "ok");
  std::filesystem::create_symlink(root_ / "inside.txt", root_ / "good.txt");

  EXPECT_EQ(files::kInvalidHandle, files::Open(L"\\link.txt", files::Access::Read, files::Disposition::OpenExisting));
  EXPECT_EQ(files::ERROR_ACCESS_DENIED, files::LastError());
  EXPECT_EQ(files::kInvalidHandle, files::Open(L"\\out\\new.txt", files::Access::Write, files::Disposition::CreateAlways));
  EXPECT_FALSE(std::filesystem::exists(outside_ / "elsewhere" / "new.txt"));
  EXPECT_FALSE(files::CreateDirectory(L"\\out\\sub"));
  EXPECT_EQ(files::INVALID_FILE_ATTRIBUTES, files::GetAttributes(L"\\out"));
  EXPECT_FALSE(files::ToHost(L"\\out\\x").has_value());

  // A link inside the root works; deleting a link removes the link only.
  files::Handle h = files::Open(L"\\good.txt", files::Access::Read, files::Disposition::OpenExisting);
  ASSERT_NE(files::kInvalidHandle, h);
  files::Close(h);
  EXPECT_TRUE(files::DeleteFile(L"\\link.txt"));
  EXPECT_EQ("secret", HostRead(outside_ / "secret.txt"));

  // Searches do not show what leads outside.
  files::FindData fd;
  files::FindHandle f = files::FindFirst(L"\\*.*", &fd);
  ASSERT_NE(files::kInvalidFind, f);
  std::vector<std::wstring> names{fd.name};
  while (files::FindNext(f, &fd)) names.push_back(fd.name);
  files::FindClose(f);
  EXPECT_EQ((std::vector<std::wstring>{L"good.txt", L"inside.txt"}), names);
}

TEST_F(PathsTest, NamesMatchWithoutRegardToCase) {
  HostWrite(root_ / "Temp" / "CorvaneDIR.tmp.txt", "listing");
  files::Handle h = files::Open(L"\\TEMP\\corvanedir.TMP.TXT", files::Access::Read, files::Disposition::OpenExisting);
  ASSERT_NE(files::kInvalidHandle, h);
  files::Close(h);
  // Creating under another spelling reuses the existing file, as the handheld does.
  h = files::Open(L"\\temp\\CORVANEDIR.tmp.txt", files::Access::Write, files::Disposition::CreateAlways);
  ASSERT_NE(files::kInvalidHandle, h);
  files::Write(h, "new", 3);
  files::Close(h);
  EXPECT_EQ("new", HostRead(root_ / "Temp" / "CorvaneDIR.tmp.txt"));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(root_ / "Temp"), {}));
  // A rename that changes only the case takes effect.
  EXPECT_TRUE(files::MoveFile(L"\\Temp\\CorvaneDIR.tmp.txt", L"\\Temp\\corvanedir.tmp.txt"));
  EXPECT_TRUE(std::filesystem::exists(root_ / "Temp" / "corvanedir.tmp.txt"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "Temp" / "CorvaneDIR.tmp.txt"));
}

TEST_F(PathsTest, InvalidNamesAreRefused) {
  for (const wchar_t* bad : {L"\\a?b", L"\\x*", L"\\a:b", L"\\dir\\a|b", L"\\a\"b", L"\\a<b>"}) {
    EXPECT_EQ(files::kInvalidHandle, files::Open(bad, files::Access::Write, files::Disposition::CreateAlways));
    EXPECT_EQ(files::ERROR_INVALID_NAME, files::LastError());
  }
  EXPECT_FALSE(files::CreateDirectory(std::wstring(L"\\") + std::wstring(256, L'n')));
  EXPECT_EQ(files::ERROR_FILENAME_EXCED_RANGE, files::LastError());
  std::wstring with_nul = L"\\a";
  with_nul.push_back(L'\0');
  EXPECT_FALSE(files::ToHost(with_nul).has_value());
}

}  // namespace

// Device paths under the root: no path leaves it, outward links refused, only
// regular files opened without blocking (both resolutions), names matched
// without regard to case, invalid names refused.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <vector>

#include "device_root.h"
#include "platform/files/internal.h"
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
    // Take "\a/b\../c//d\.\": both slashes separate, the empty parts and "." vanish, ".." removes
    // b, and \a\c\d is left. A ".." with nothing before it is dropped, so "\..\..\etc\passwd"
    // becomes \etc\passwd below the root.
    EXPECT_EQ(std::wstring(c.normal), files::Normalize(c.device));
    const auto host = files::ToHost(c.device);
    ASSERT_TRUE(host.has_value());
    // The comparison is by text alone and needs no existing file. A host path beside the root
    // would begin with "..", while the root itself gives ".", so the result is not empty even for
    // "\".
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
  // The target is relative, so it is looked up from the link's own directory and stays inside the
  // root.
  std::filesystem::create_symlink("inside.txt", root_ / "good.txt");

  EXPECT_EQ(files::kInvalidHandle, files::Open(L"\\link.txt", files::Access::Read, files::Disposition::OpenExisting));
  EXPECT_EQ(files::ERROR_ACCESS_DENIED, files::LastError());
  EXPECT_EQ(files::kInvalidHandle, files::Open(L"\\out\\new.txt", files::Access::Write, files::Disposition::CreateAlways));
  // An error result alone would not show this: the file could have been created before the
  // refusal.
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
  // link.txt is deleted by now, so "out" is the one remaining entry that the search has to hide.
  // The comparison also fixes the order of the results.
  EXPECT_EQ((std::vector<std::wstring>{L"good.txt", L"inside.txt"}), names);
}

// Runs an open on another thread; a FIFO opened without care would block it
// for good, so the test gives it a few seconds and then frees it itself.
// The error number is the opening thread's and is handed back in *error.
files::Handle OpenWithin(const wchar_t* path, files::Access access, files::Disposition disposition,
                         const std::filesystem::path& fifo_host, bool* in_time, std::uint32_t* error) {
  // The lambda copies the error pointer, not the number, so the caller's variable must live until
  // the thread is done. Both ways out of this function call get(), which waits for that.
  auto pending = std::async(std::launch::async, [=] {
    files::Handle h = files::Open(path, access, disposition);
    *error = files::LastError();
    return h;
  });
  *in_time = pending.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!*in_time) {
    // Meet the blocked open from the other end so that its thread can finish.
    int peer = open(fifo_host.c_str(), (access == files::Access::Read ? O_WRONLY : O_RDONLY) | O_NONBLOCK);
    // The peer stays open until get() returns, so the other end is present while the blocked open
    // finishes.
    files::Handle h = pending.get();
    if (peer >= 0) close(peer);
    return h;
  }
  return pending.get();
}

// Both ways of resolving: the kernel's beneath-the-root lookup, and the walk
// one component at a time used where that lookup is missing.
class EscapeTest : public DeviceRoot, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DeviceRoot::SetUp();
    // True forces the walk by component; false leaves the kernel lookup in use.
    files::detail::ForceComponentWalk(GetParam());
  }
  void TearDown() override {
    // Without this, a later test in the same process would inherit the forced walk.
    files::detail::ForceComponentWalk(false);
    DeviceRoot::TearDown();
  }
};

TEST_P(EscapeTest, DanglingLinksNeverCreateOutsideTheRoot) {
  std::filesystem::create_directories(outside_ / "elsewhere");
  std::filesystem::create_directories(root_ / "in");
  std::filesystem::create_symlink(outside_ / "abs.txt", root_ / "in" / "abs.txt");
  // Seen from root_/in, the first ".." is root_ and the second is outside_, so this link names
  // outside_/rel.txt. It tests climbing out by a relative target, where abs.txt tests an absolute
  // one.
  std::filesystem::create_symlink("../../rel.txt", root_ / "in" / "rel.txt");
  std::filesystem::create_directory_symlink(outside_ / "elsewhere", root_ / "in" / "dir");
  for (const wchar_t* path : {L"\\in\\abs.txt", L"\\in\\rel.txt", L"\\in\\dir\\x.txt"}) {
    SCOPED_TRACE(text::ToUtf8(path));
    // Both dispositions create a missing file, and an ordinary creating open that follows a
    // dangling link would create the link's target.
    for (files::Disposition d : {files::Disposition::CreateAlways, files::Disposition::OpenAlways}) {
      EXPECT_EQ(files::kInvalidHandle, files::Open(path, files::Access::Write, d));
      EXPECT_EQ(files::ERROR_ACCESS_DENIED, files::LastError());
    }
    EXPECT_EQ(files::INVALID_FILE_ATTRIBUTES, files::GetAttributes(path));
  }
  EXPECT_FALSE(files::CreateDirectory(L"\\in\\dir\\sub"));
  // The refused rename must also leave its source alone, because the deletion below still needs
  // abs.txt.
  EXPECT_FALSE(files::MoveFile(L"\\in\\abs.txt", L"\\in\\dir\\moved"));
  EXPECT_FALSE(std::filesystem::exists(outside_ / "abs.txt"));
  EXPECT_FALSE(std::filesystem::exists(outside_ / "rel.txt"));
  // One check covers x.txt, sub and moved, the three names the calls above tried to create there.
  EXPECT_TRUE(std::filesystem::is_empty(outside_ / "elsewhere"));
  // The links themselves are still there and can be deleted.
  EXPECT_TRUE(files::DeleteFile(L"\\in\\abs.txt"));
  EXPECT_FALSE(std::filesystem::is_symlink(root_ / "in" / "abs.txt"));
}

TEST_P(EscapeTest, OnlyRegularFilesAreOpenedAndNothingBlocks) {
  ASSERT_EQ(0, mkfifo((root_ / "pipe").c_str(), 0666));
  std::vector<std::pair<const wchar_t*, std::filesystem::path>> specials{{L"\\pipe", root_ / "pipe"}};
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_path = (root_ / "sock").string();
  // The name must be strictly shorter than the array: copy() adds no terminator, so the zero after
  // the name comes from addr{}.
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  sock_path.copy(addr.sun_path, sock_path.size());
  // Binding is what creates the socket's entry in the file system. Nothing listens on it, as only
  // the entry is needed.
  ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  specials.push_back({L"\\sock", root_ / "sock"});
  // A device node (the same as /dev/zero) where the host lets us make one.
  if (mknod((root_ / "zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) {
    specials.push_back({L"\\zero", root_ / "zero"});
  }
  std::filesystem::create_directories(root_ / "dir");
  specials.push_back({L"\\dir", root_ / "dir"});
  for (const auto& [path, host] : specials) {
    SCOPED_TRACE(text::ToUtf8(path));
    // A plain open of a FIFO for reading waits for a writer, and one for writing waits for a
    // reader, so both directions are tried. The two creating dispositions also show that an
    // existing special file is not taken for a file to overwrite.
    for (auto [access, disposition] : {std::pair{files::Access::Read, files::Disposition::OpenExisting},
                                       std::pair{files::Access::Write, files::Disposition::CreateAlways},
                                       std::pair{files::Access::ReadWrite, files::Disposition::OpenAlways}}) {
      bool in_time = false;
      std::uint32_t error = 0;
      files::Handle h = OpenWithin(path, access, disposition, host, &in_time, &error);
      // These are expectations, not assertions, so one bad combination neither skips the others
      // nor leaves a handle open.
      EXPECT_TRUE(in_time);
      EXPECT_EQ(files::kInvalidHandle, h);
      EXPECT_EQ(files::ERROR_ACCESS_DENIED, error);
      if (h != files::kInvalidHandle) files::Close(h);
    }
  }
  close(sock);
  struct stat st {};
  // lstat looks at the entry itself, and shows that CreateAlways did not replace the pipe with a
  // regular file.
  ASSERT_EQ(0, lstat((root_ / "pipe").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Resolution, EscapeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The returned text ends the test's name, as in
                           // Resolution/EscapeTest.DanglingLinksNeverCreateOutsideTheRoot/Openat2
                           // for false.
                           return info.param ? "ComponentWalk" : "Openat2";
                         });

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
  // A host that tells case apart could hold both spellings side by side; a single entry proves
  // that the second open found the first file.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(root_ / "Temp"), {}));
  // A rename that changes only the case takes effect.
  EXPECT_TRUE(files::MoveFile(L"\\Temp\\CorvaneDIR.tmp.txt", L"\\Temp\\corvanedir.tmp.txt"));
  // Without regard to case the target name already exists, but it is the source itself, so the
  // rule that a rename never replaces a file must not stop this rename.
  EXPECT_TRUE(std::filesystem::exists(root_ / "Temp" / "corvanedir.tmp.txt"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "Temp" / "CorvaneDIR.tmp.txt"));
}

// The names of a directory searched without regard to case are kept between
// searches; every change to the directory, by this layer or another program,
// shows in the next search.
TEST_F(PathsTest, NamesKeptForCaseMatchingFollowTheDirectory) {
  HostWrite(root_ / "In" / "Old.txt", "old");
  auto exists = [](const wchar_t* p) { return files::GetAttributes(p) != files::INVALID_FILE_ATTRIBUTES; };
  EXPECT_FALSE(exists(L"\\in\\NEW.TXT"));  // reads and keeps the directory's names
  // A file made by another program, then one removed by it.
  HostWrite(root_ / "In" / "New.txt", "new");
  EXPECT_TRUE(exists(L"\\in\\NEW.TXT"));
  std::filesystem::remove(root_ / "In" / "Old.txt");
  EXPECT_FALSE(exists(L"\\in\\OLD.TXT"));
  // Files and directories this layer creates are found under any spelling and
  // are not made twice.
  for (const wchar_t* name : {L"\\In\\Made.bin", L"\\IN\\made.BIN"}) {
    files::Handle h = files::Open(name, files::Access::Write, files::Disposition::CreateAlways);
    ASSERT_NE(files::kInvalidHandle, h);
    files::Close(h);
  }
  EXPECT_TRUE(files::CreateDirectory(L"\\in\\Sub"));
  EXPECT_FALSE(files::CreateDirectory(L"\\in\\SUB"));
  EXPECT_TRUE(exists(L"\\in\\MADE.bin"));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(root_ / "In")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Made.bin", "New.txt", "Sub"}), names);
}

TEST_F(PathsTest, InvalidNamesAreRefused) {
  // The fresh root has no \dir, yet "\dir\a|b" must give the invalid-name error and not a
  // missing-path one, so the name check takes precedence.
  for (const wchar_t* bad : {L"\\a?b", L"\\x*", L"\\a:b", L"\\dir\\a|b", L"\\a\"b", L"\\a<b>"}) {
    EXPECT_EQ(files::kInvalidHandle, files::Open(bad, files::Access::Write, files::Disposition::CreateAlways));
    EXPECT_EQ(files::ERROR_INVALID_NAME, files::LastError());
  }
  // 256 characters is one more than the 255 bytes that common Linux file systems allow in one
  // name.
  EXPECT_FALSE(files::CreateDirectory(std::wstring(L"\\") + std::wstring(256, L'n')));
  EXPECT_EQ(files::ERROR_FILENAME_EXCED_RANGE, files::LastError());
  std::wstring with_nul = L"\\a";
  // push_back makes the zero part of the string's length, where a literal would end before it. A
  // host call taking a C string would stop at that zero and act on a shorter name, so the path is
  // refused whole.
  with_nul.push_back(L'\0');
  EXPECT_FALSE(files::ToHost(with_nul).has_value());
}

}  // namespace

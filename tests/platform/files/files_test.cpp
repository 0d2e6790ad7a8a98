// The device files: buffered reads and writes, the handheld's error numbers and
// name patterns, search entries, large files written and read in pieces, and a
// background write that fails under a size limit.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>

#include <cstring>
#include <optional>
#include <vector>

#include "device_root.h"

namespace {

using FilesTest = DeviceRoot;

TEST_F(FilesTest, BufferedReadsAndWritesStayInStep) {
  files::Handle h = files::Open(L"\\data.bin", files::Access::ReadWrite, files::Disposition::CreateNew);
  ASSERT_NE(files::kInvalidHandle, h);
  // Many small writes and one larger than the buffer.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(1, files::Write(h, "a", 1));
  std::vector<char> big(200000, 'b');
  ASSERT_EQ(static_cast<long>(big.size()), files::Write(h, big.data(), big.size()));
  ASSERT_EQ(3, files::Write(h, "end", 3));
  EXPECT_EQ(1000 + 200000 + 3, files::Size(h));  // buffered bytes count
  ASSERT_TRUE(files::Close(h));
  const std::string on_disk = HostRead(root_ / "data.bin");
  ASSERT_EQ(201003u, on_disk.size());
  EXPECT_EQ(std::string(1000, 'a') + std::string(200000, 'b') + "end", on_disk);

  // Byte-by-byte reading, as the line reader does, then a read after a write.
  h = files::Open(L"\\data.bin", files::Access::ReadWrite, files::Disposition::OpenExisting);
  ASSERT_NE(files::kInvalidHandle, h);
  char c = 0;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(1, files::Read(h, &c, 1));
    ASSERT_EQ('a', c);
  }
  ASSERT_EQ(2, files::Write(h, "XY", 2));  // lands at offset 1000, not after the read-ahead
  char rest[4] = {};
  ASSERT_EQ(3, files::Read(h, rest, 3));
  EXPECT_EQ(std::string("bbb"), std::string(rest, 3));
  std::vector<char> tail(300000);
  EXPECT_EQ(201003 - 1005, files::Read(h, tail.data(), tail.size()));  // stops at the end
  EXPECT_EQ(0, files::Read(h, tail.data(), 10));
  ASSERT_TRUE(files::Close(h));
  EXPECT_EQ("XY", HostRead(root_ / "data.bin").substr(1000, 2));

  EXPECT_FALSE(files::Close(h));
  EXPECT_EQ(files::ERROR_INVALID_HANDLE, files::LastError());
  EXPECT_EQ(-1, files::Read(h, &c, 1));
}

TEST_F(FilesTest, HandheldErrorNumbers) {
  HostWrite(root_ / "dir" / "file.txt", "x");
  std::filesystem::create_directories(root_ / "full" / "sub");

  auto open_error = [](const wchar_t* path, files::Disposition d, files::Access a = files::Access::Read) -> std::uint32_t {
    files::Handle h = files::Open(path, a, d);
    if (h != files::kInvalidHandle) {
      files::Close(h);
      return std::uint32_t{files::ERROR_SUCCESS};
    }
    return files::LastError();
  };
  using D = files::Disposition;
  EXPECT_EQ(files::ERROR_FILE_NOT_FOUND, open_error(L"\\dir\\missing.txt", D::OpenExisting));
  EXPECT_EQ(files::ERROR_PATH_NOT_FOUND, open_error(L"\\nodir\\missing.txt", D::OpenExisting));
  EXPECT_EQ(files::ERROR_PATH_NOT_FOUND, open_error(L"\\nodir\\new.txt", D::CreateAlways, files::Access::Write));
  EXPECT_EQ(files::ERROR_FILE_EXISTS, open_error(L"\\dir\\file.txt", D::CreateNew, files::Access::Write));
  EXPECT_EQ(files::ERROR_ACCESS_DENIED, open_error(L"\\dir", D::OpenExisting));
  EXPECT_EQ(files::ERROR_PATH_NOT_FOUND, open_error(L"\\dir\\file.txt\\x", D::OpenExisting));

  EXPECT_FALSE(files::CreateDirectory(L"\\dir"));
  EXPECT_EQ(files::ERROR_ALREADY_EXISTS, files::LastError());
  EXPECT_FALSE(files::CreateDirectory(L"\\nodir\\sub"));
  EXPECT_EQ(files::ERROR_PATH_NOT_FOUND, files::LastError());
  EXPECT_FALSE(files::RemoveDirectory(L"\\full"));
  EXPECT_EQ(files::ERROR_DIR_NOT_EMPTY, files::LastError());
  EXPECT_FALSE(files::RemoveDirectory(L"\\"));
  EXPECT_EQ(files::ERROR_ACCESS_DENIED, files::LastError());
  EXPECT_FALSE(files::DeleteFile(L"\\dir\\missing.txt"));
  EXPECT_EQ(files::ERROR_FILE_NOT_FOUND, files::LastError());
  EXPECT_FALSE(files::DeleteFile(L"\\dir"));
  EXPECT_EQ(files::ERROR_ACCESS_DENIED, files::LastError());

  // An open file can be neither deleted nor renamed.
  files::Handle h = files::Open(L"\\DIR\\FILE.TXT", files::Access::Read, files::Disposition::OpenExisting);
  ASSERT_NE(files::kInvalidHandle, h);
  EXPECT_FALSE(files::DeleteFile(L"\\dir\\file.txt"));
  EXPECT_EQ(files::ERROR_SHARING_VIOLATION, files::LastError());
  EXPECT_FALSE(files::MoveFile(L"\\dir\\file.txt", L"\\dir\\other.txt"));
  EXPECT_EQ(files::ERROR_SHARING_VIOLATION, files::LastError());
  files::Close(h);

  // A rename never replaces; a missing target directory is a path error.
  HostWrite(root_ / "dir" / "other.txt", "keep");
  EXPECT_FALSE(files::MoveFile(L"\\dir\\file.txt", L"\\dir\\other.txt"));
  EXPECT_EQ(files::ERROR_ALREADY_EXISTS, files::LastError());
  EXPECT_EQ("keep", HostRead(root_ / "dir" / "other.txt"));
  EXPECT_FALSE(files::MoveFile(L"\\dir\\file.txt", L"\\nodir\\file.txt"));
  EXPECT_EQ(files::ERROR_PATH_NOT_FOUND, files::LastError());
  EXPECT_TRUE(files::MoveFile(L"\\dir\\file.txt", L"\\full\\moved.txt"));
  EXPECT_EQ("x", HostRead(root_ / "full" / "moved.txt"));

  // A read-only file is not overwritten, truncated or deleted.
  std::filesystem::permissions(root_ / "dir" / "other.txt", std::filesystem::perms::owner_read);
  EXPECT_EQ(files::ERROR_ACCESS_DENIED, open_error(L"\\dir\\other.txt", D::CreateAlways, files::Access::Write));
  EXPECT_FALSE(files::DeleteFile(L"\\dir\\other.txt"));
  EXPECT_EQ(files::ERROR_ACCESS_DENIED, files::LastError());
  EXPECT_EQ("keep", HostRead(root_ / "dir" / "other.txt"));
  EXPECT_EQ(files::FILE_ATTRIBUTE_READONLY, files::GetAttributes(L"\\dir\\other.txt"));

  EXPECT_TRUE(files::RemoveDirectory(L"\\full\\sub"));
  EXPECT_EQ(files::INVALID_FILE_ATTRIBUTES, files::GetAttributes(L"\\full\\sub"));
  EXPECT_EQ(files::ERROR_FILE_NOT_FOUND, files::LastError());
}

TEST_F(FilesTest, PatternsOfTheHandheld) {
  const struct {
    const wchar_t* pattern;
    const wchar_t* name;
    bool match;
  } cases[] = {
      {L"*.*", L"README", true},     {L"*.*", L"a.txt", true},       {L"*.*", L".profile", true},
      {L"*.txt", L"B.TXT", true},    {L"*.txt", L"a.txt.bak", false}, {L"*.txt", L"txt", false},
      {L"a?c", L"abc", true},        {L"a?c", L"ac", false},          {L"*", L"x.y.z", true},
      {L"readme.*", L"README", true}, {L"*a*b", L"xaxxb", true},      {L"*a*b", L"xaxxbc", false},
      {L"file.txt", L"FILE.TXT", true}, {L"", L"x", false},
      {L"*.", L"Makefile", true},    {L"*.", L"a.txt", false},        {L"make?ile.", L"MAKEFILE", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.match, files::MatchPattern(c.pattern, c.name))
        << std::string(c.pattern, c.pattern + wcslen(c.pattern)) << " "
        << std::string(c.name, c.name + wcslen(c.name));
  }
}

TEST_F(FilesTest, SearchEntriesCarryWhatTheListingShows) {
  HostWrite(root_ / "a.txt", "12345");
  HostWrite(root_ / "README", "");
  HostWrite(root_ / "Notes.TXT", "xy");
  std::filesystem::create_directories(root_ / "Sub.dir");
  // A known local time: 3 July 2001 14:05:09.
  tm when{};
  when.tm_year = 101;
  when.tm_mon = 6;
  when.tm_mday = 3;
  when.tm_hour = 14;
  when.tm_min = 5;
  when.tm_sec = 9;
  when.tm_isdst = -1;
  const timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (root_ / "a.txt").c_str(), times, 0));

  auto search = [](const wchar_t* pattern) {
    std::vector<files::FindData> found;
    files::FindData fd;
    files::FindHandle h = files::FindFirst(pattern, &fd);
    if (h == files::kInvalidFind) return found;
    found.push_back(fd);
    while (files::FindNext(h, &fd)) found.push_back(fd);
    EXPECT_EQ(files::ERROR_NO_MORE_FILES, files::LastError());
    EXPECT_TRUE(files::FindClose(h));
    return found;
  };
  const auto all = search(L"\\*.*");
  ASSERT_EQ(4u, all.size());  // no "." or ".."
  std::vector<std::wstring> names;
  for (const auto& e : all) names.push_back(e.name);
  EXPECT_EQ((std::vector<std::wstring>{L"Notes.TXT", L"README", L"Sub.dir", L"a.txt"}), names);
  const files::FindData& a = all[3];
  EXPECT_EQ(5u, a.size);
  EXPECT_EQ(files::FILE_ATTRIBUTE_NORMAL, a.attributes);
  EXPECT_EQ(2001, a.write_time.year);
  EXPECT_EQ(7, a.write_time.month);
  EXPECT_EQ(3, a.write_time.day);
  EXPECT_EQ(14, a.write_time.hour);
  EXPECT_EQ(5, a.write_time.minute);
  EXPECT_EQ(9, a.write_time.second);
  EXPECT_TRUE(all[2].attributes & files::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(files::FILE_ATTRIBUTE_DIRECTORY, files::GetAttributes(L"sub.DIR"));

  EXPECT_EQ(2u, search(L"*.txt").size());  // without a leading backslash: from the root
  EXPECT_EQ(1u, search(L"/sub.dir").size());

  files::FindData fd;
  std::filesystem::create_directories(root_ / "empty");
  EXPECT_EQ(files::kInvalidFind, files::FindFirst(L"\\empty\\*.*", &fd));
  EXPECT_EQ(files::ERROR_FILE_NOT_FOUND, files::LastError());
  EXPECT_EQ(files::kInvalidFind, files::FindFirst(L"\\nowhere\\*.*", &fd));
  EXPECT_EQ(files::ERROR_PATH_NOT_FOUND, files::LastError());
  EXPECT_FALSE(files::FindNext(12345, &fd));
}

// The bytes a receive loop writes: 4000 at a time, each piece different.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4000) % 251);
  return bytes;
}

// Writes bytes [from, to) in pieces of 4000 with Write, or received in place
// through a BufferWriter: room for 4000 asked each time, the piece filled and
// committed.
bool WritePieces(files::Handle h, const std::string& bytes, std::size_t from, std::size_t to,
                 bool in_place = false) {
  std::optional<files::BufferWriter> writer;
  if (in_place) {
    writer.emplace(h);
    if (!writer->ok()) return false;
  }
  for (std::size_t at = from; at < to; at += 4000) {
    const std::size_t n = std::min<std::size_t>(4000, to - at);
    if (in_place) {
      char* room = writer->Room(4000);
      if (room == nullptr) return false;
      std::memcpy(room, bytes.data() + at, n);
      writer->Commit(n);
    } else if (files::Write(h, bytes.data() + at, n) != static_cast<long>(n)) {
      return false;
    }
  }
  return true;
}

TEST_F(FilesTest, FileLargerThanManyBuffersIsWrittenInOrder) {
  // Several megabytes go through the background writer, written or received
  // in place; a size query and a read in the middle see every byte handed over
  // so far, and an ordinary write after the in-place ones lands after them.
  for (bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "Write");
    const std::string bytes = Pattern(5 * 1024 * 1024 + 123);
    files::Handle h = files::Open(L"\\big.bin", files::Access::ReadWrite, files::Disposition::CreateAlways);
    ASSERT_NE(files::kInvalidHandle, h);
    ASSERT_TRUE(WritePieces(h, bytes, 0, 2 * 1024 * 1024, in_place));
    EXPECT_EQ(2 * 1024 * 1024, files::Size(h));
    char c = 'x';
    EXPECT_EQ(0, files::Read(h, &c, 1));  // at the end
    ASSERT_TRUE(WritePieces(h, bytes, 2 * 1024 * 1024, bytes.size() - 100, in_place));
    ASSERT_TRUE(WritePieces(h, bytes, bytes.size() - 100, bytes.size(), false));
    ASSERT_TRUE(files::Close(h));
    EXPECT_TRUE(HostRead(root_ / "big.bin") == bytes);
  }
  files::BufferWriter closed(12345);
  EXPECT_FALSE(closed.ok());
  EXPECT_EQ(files::ERROR_INVALID_HANDLE, files::LastError());
}

TEST_F(FilesTest, LargeFileReadInPiecesOfEverySizeComesBackWhole) {
  // Small, odd and larger-than-buffer requests, buffered and direct reads
  // mixed, keep the order.
  const std::string bytes = Pattern(3 * 1024 * 1024 + 4321);
  HostWrite(root_ / "source.bin", bytes);
  files::Handle h = files::Open(L"\\source.bin", files::Access::Read, files::Disposition::OpenExisting);
  ASSERT_NE(files::kInvalidHandle, h);
  std::string got;
  const std::size_t sizes[] = {4096, 1, 4000, 700000, 3, 65536};
  std::vector<char> piece(700000);
  for (std::size_t i = 0;; ++i) {
    const long n = files::Read(h, piece.data(), sizes[i % std::size(sizes)]);
    ASSERT_GE(n, 0);
    if (n == 0) break;
    got.append(piece.data(), static_cast<std::size_t>(n));
  }
  EXPECT_EQ(0, files::Read(h, piece.data(), 10));
  EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), files::Size(h));
  ASSERT_TRUE(files::Close(h));
  EXPECT_EQ(bytes.size(), got.size());
  EXPECT_TRUE(got == bytes);
}

TEST_F(FilesTest, ReadInPlaceHandsOutTheFileInOrderAndMixesWithRead) {
  const std::string bytes = Pattern(600000);
  HostWrite(root_ / "up.bin", bytes);
  files::Handle h = files::Open(L"\\up.bin", files::Access::Read, files::Disposition::OpenExisting);
  ASSERT_NE(files::kInvalidHandle, h);
  std::string got;
  char copy[100];
  for (int i = 0;; ++i) {
    if (i % 7 == 3) {  // now and then an ordinary read in between
      const long n = files::Read(h, copy, sizeof copy);
      ASSERT_GE(n, 0);
      got.append(copy, static_cast<std::size_t>(n));
      continue;
    }
    const char* data = nullptr;
    const long n = files::ReadInPlace(h, 4096, &data);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 4096);
    if (n == 0) break;
    got.append(data, static_cast<std::size_t>(n));
  }
  ASSERT_TRUE(files::Close(h));
  EXPECT_EQ(bytes.size(), got.size());
  EXPECT_TRUE(got == bytes);

  // Bytes written and not yet flushed are read back in place too.
  h = files::Open(L"\\up.bin", files::Access::ReadWrite, files::Disposition::OpenExisting);
  ASSERT_NE(files::kInvalidHandle, h);
  ASSERT_EQ(3, files::Write(h, "XYZ", 3));
  const char* data = nullptr;
  ASSERT_EQ(4, files::ReadInPlace(h, 4, &data));
  EXPECT_EQ(bytes.substr(3, 4), std::string(data, 4));
  ASSERT_TRUE(files::Close(h));
  EXPECT_EQ("XYZ", HostRead(root_ / "up.bin").substr(0, 3));
  const char* none = nullptr;
  EXPECT_EQ(-1, files::ReadInPlace(h, 4, &none));
}

// Run in a child process: writes bytes under a 1 MiB file size limit. 0 when
// the failure was reported as a full disk and the first 1 MiB is intact.
int WriteUnderSizeLimit(const std::string& bytes, const std::filesystem::path& host, bool in_place) {
  constexpr rlim_t kLimit = 1024 * 1024;
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{kLimit, kLimit};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  files::Handle h = files::Open(L"\\limited.bin", files::Access::Write, files::Disposition::CreateAlways);
  if (h == files::kInvalidHandle) return 11;
  const bool written = WritePieces(h, bytes, 0, bytes.size(), in_place);
  const std::uint32_t write_error = files::LastError();
  const bool closed = files::Close(h);
  const std::uint32_t close_error = files::LastError();
  if (written) return 12;  // the failure did not reach the writer
  if (write_error != files::ERROR_DISK_FULL) return 13;
  if (closed || close_error != files::ERROR_DISK_FULL) return 15;
  std::ifstream in(host, std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(in), {}) != bytes.substr(0, kLimit)) return 14;
  return 0;
}

TEST_F(FilesTest, BackgroundWriteFailureIsReportedAndKeepsWhatWasWritten) {
  // A file size limit makes a background write fail part-way; the failure
  // must reach the writer while it is still writing, Close must report it
  // too, and the bytes before it stay as written.
  // The same when the pieces are received in place.
  const std::string bytes = Pattern(4 * 1024 * 1024);
  const auto host = root_ / "limited.bin";
  for (bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "Write");
    EXPECT_EXIT(std::exit(WriteUnderSizeLimit(bytes, host, in_place)), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace

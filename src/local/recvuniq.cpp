// Local names for a received file: the remote name, and an 8.3 form to fall back
// on; with Receive Unique on, both get a counter until no such file exists.
#include "local/recvuniq.h"

#include <algorithm>
#include <string>

#include "log/log.h"
#include "platform/files/device_fs.h"
#include "platform/text/format.h"
#include "state/program_options.h"

namespace {

constexpr std::size_t kLongBaseLimit = 140;
constexpr std::size_t kLongExtensionLimit = 80;
constexpr std::size_t kShortBaseLimit = 8;
constexpr std::size_t kShortExtensionLimit = 3;
constexpr unsigned kShortTries = 99;
constexpr unsigned kLongTries = 100;

struct NameParts {
  std::wstring long_base;
  std::wstring long_extension;
};

// Leading dots skipped; the base runs to the next dot (at most 140 characters);
// the extension is everything after the dots that end it (at most 80).
NameParts SplitName(std::wstring_view name) {
  NameParts parts;
  std::size_t i = 0;
  while (i < name.size() && name[i] == L'.') ++i;
  std::size_t base_start = i;
  while (i < name.size() && name[i] != L'.' && i - base_start < kLongBaseLimit) ++i;
  parts.long_base.assign(name.substr(base_start, i - base_start));
  std::size_t dot = name.find(L'.', i);
  if (dot != std::wstring_view::npos) i = dot;
  while (i < name.size() && name[i] == L'.') ++i;
  parts.long_extension.assign(name.substr(i, kLongExtensionLimit));
  return parts;
}

// Any entry counts, a link that leads nowhere too: receiving under its name
// would go through the link.
bool Exists(std::wstring_view directory, std::wstring_view name) {
  std::wstring path(directory);
  path += name;
  return files::EntryExists(path);
}

// The room a name has: at most 255 characters, and directory + name within
// kJoinedPathLimit.
std::size_t RoomFor(std::wstring_view directory) {
  const std::size_t path_room = directory.size() >= kJoinedPathLimit ? 0 : kJoinedPathLimit - directory.size();
  return std::min(path_room, kRemoteNameLimit);
}

// A name cut to its room at the end; used for names without a counter.
std::wstring Fit(std::wstring name, std::size_t room) {
  if (name.size() > room) name.resize(room);
  return name;
}

// A long candidate with counter c. When the joined path would be too long, the
// base is shortened rather than the end, so that the counter is kept and the
// candidates stay different.
std::wstring LongCandidate(std::wstring_view base, std::wstring_view extension, unsigned c, std::size_t room) {
  std::wstring counter = extension.empty() ? text::Format(L".%03u", c) : text::Format(L"(%03u).%s", c, extension);
  std::wstring name(base);
  if (name.size() + counter.size() > room) {
    std::size_t keep = room > counter.size() ? room - counter.size() : 0;
    if (keep < name.size()) name.resize(keep);
  }
  return Fit(name + counter, room);
}

std::wstring ShortCandidate(std::wstring_view base, std::wstring_view extension, unsigned c) {
  if (extension.empty()) return text::Format(L"%s.%03u", base, c);
  if (base.size() <= 5) return text::Format(L"%s%03u.%s", base, c + 1, extension);
  return text::Format(L"%-5.5s%03u.%s", base, c + 1, extension);
}

}  // namespace

int recvuniq(std::wstring& long_name, std::wstring& short_name, std::wstring_view remote_name,
             std::wstring_view directory) {
  // Names longer than the list texts can hold are cut.
  std::wstring given(remote_name.substr(0, kRemoteNameLimit));
  std::size_t room = RoomFor(directory);

  NameParts parts = SplitName(given);
  std::wstring short_base = parts.long_base.substr(0, kShortBaseLimit);
  std::wstring short_extension = parts.long_extension.substr(0, kShortExtensionLimit);
  short_name = short_extension.empty() ? short_base : text::Format(L"%s.%s", short_base, short_extension);
  if (short_name.empty()) {
    short_base = L"aaremote";
    short_name = short_base;
  }
  short_name = Fit(short_name, room);

  if (program_options.receive_unique) {
    for (unsigned c = 0; Exists(directory, short_name) && c < kShortTries; ++c) {
      LogPrint(L"[recvuniq] %s - %s - %s", short_base, short_extension, short_name);
      short_name = Fit(ShortCandidate(short_base, short_extension, c), room);
    }
  }

  // A version suffix (";3") is not part of the local name; the candidates are
  // formed from the version-free name split again, so LOGIN.COM;3 gives
  // LOGIN(001).COM.
  std::wstring long_base = parts.long_base;
  std::wstring long_extension = parts.long_extension;
  long_name = given;
  std::size_t version = given.find(L';');
  if (version != std::wstring::npos) {
    long_name = given.substr(0, version);
    NameParts plain = SplitName(long_name);
    long_base = plain.long_base;
    long_extension = plain.long_extension;
  }
  long_name = Fit(long_name, room);

  if (program_options.receive_unique) {
    for (unsigned c = 1; Exists(directory, long_name) && c < kLongTries; ++c) {
      LogPrint(L"[recvuniq] %s - %s - %s", long_base, long_extension, long_name);
      long_name = LongCandidate(long_base, long_extension, c, room);
    }
  }
  return 1;
}

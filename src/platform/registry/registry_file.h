// Internal to the registry folder: reading and replacing the registry file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/registry/store.h"

namespace registry::detail {

// Empty: a file of 0 bytes (a store without keys, or a file cut short).
// Refused: not a regular file, or larger than the limit; never read or written.
enum class LoadResult { Loaded, Empty, Missing, Corrupt, Unreadable, Refused };

// The largest registry file read.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// What a load found worth telling: where a corrupt file went, why one was refused.
struct LoadNotes {
  std::filesystem::path moved_to;
  std::wstring refusal;
};

// Reads file into *store (left empty unless Loaded). A corrupt file is renamed
// to a time-stamped name beside it (notes->moved_to).
LoadResult LoadFile(const std::filesystem::path& file, Store* store, LoadNotes* notes);

// Under an exclusive lock on file + ".lock": re-reads the file, applies change
// and, when change returns true, replaces the file through a synced temporary
// file (mode 0600). On entry *store is the last good contents in memory: when
// the file has been spoiled since (corrupt and moved aside, or cut to nothing),
// the change is made to those instead of to an empty store. A file that cannot
// be read, or is refused, is never replaced. Returns ERROR_SUCCESS or
// ERROR_ACCESS_DENIED; *store holds the contents afterwards.
// spoiled: the file was found spoiled at an earlier reading and moved aside,
// so a missing file counts as spoiled too.
long ChangeFile(const std::filesystem::path& file, Store* store, LoadNotes* notes, bool spoiled,
                const std::function<bool(Store&)>& change);

// True when a load result leaves the last good contents in force.
bool KeepsLastGood(LoadResult result, const Store& last_good);

}  // namespace registry::detail

// Internal to the registry folder: reading and replacing the registry file.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/registry/store.h"

namespace registry::detail {

enum class LoadResult { Loaded, Missing, Corrupt, Unreadable };

// Reads file into *store. A corrupt file is renamed to a time-stamped name
// beside it (returned through moved_to) and *store is left empty.
LoadResult LoadFile(const std::filesystem::path& file, Store* store, std::filesystem::path* moved_to);

// Under an exclusive lock on file + ".lock": re-reads the file, applies change
// and, when change returns true, replaces the file through a synced temporary
// file (mode 0600). Returns ERROR_SUCCESS or ERROR_ACCESS_DENIED; *store holds
// what is on disk afterwards.
long ChangeFile(const std::filesystem::path& file, Store* store, std::filesystem::path* moved_to,
                const std::function<bool(Store&)>& change);

}  // namespace registry::detail

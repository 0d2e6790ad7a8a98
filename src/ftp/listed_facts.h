// What the last MLSD listing said of its files (exact sizes, the modify fact),
// kept so that a receive of a listed file needs no further command for its size
// or time. Forgotten at each listing, change of directory and connection, so a
// name is only ever looked up in the directory that listed it. LIST sizes are
// not kept: some layouts give blocks or rounded sizes.
#pragma once

#include <cstdint>
#include <string_view>

#include "ftp/file_facts.h"

void ForgetListedFacts();
// A listed file's MLSD facts.
void NoteListedFacts(std::wstring_view name, const RemoteFacts& facts);
// The facts noted for name, or nullptr.
const RemoteFacts* ListedFacts(std::wstring_view name);

// The exact size of the file the next receive brings, -1 when unknown: the
// MLSD size fact, else SIZE where the server offers it (binary types only,
// whose count is the bytes that arrive). A receive that brings fewer bytes
// fails as one cut short, when its transfer reply announced no size of its own.
// Set for one DoGet by the receive that asked; -1 for every other.
extern std::int64_t receive_expected_bytes;
// Before "RETR name": fills receive_expected_bytes (TYPE is set first when SIZE
// is needed).
void LearnReceiveSize(int ctrl, std::wstring_view name, wchar_t type);
// After the data of "RETR name" arrived whole in local_path: gives the file the
// server's modification time (the listed modify fact, else MDTM, else MLST)
// where the server tells it. False when no time was known or it could not be set.
bool KeepServerTime(int ctrl, std::wstring_view name, std::wstring_view local_path);

// What the last remote listing said of its files, kept so that a receive of a
// listed file needs no further command for its size or time: sizes from LIST
// and MLSD, the modify fact from MLSD. Forgotten at each listing, change of
// directory and connection, so a name is only ever looked up in the directory
// that listed it.
#pragma once

#include <cstdint>
#include <string_view>

#include "ftp/file_facts.h"

void ForgetListedFacts();
// A listed file's size text (used when it is all digits) and its MLSD facts.
void NoteListedSize(std::wstring_view name, std::wstring_view size_text);
void NoteListedFacts(std::wstring_view name, const RemoteFacts& facts);
// The facts noted for name, or nullptr.
const RemoteFacts* ListedFacts(std::wstring_view name);

// The size of the file the next receive brings, -1 when unknown: the listed
// size, else SIZE where the server offers it (binary types only, whose count is
// the bytes that arrive). For the progress shown; a receive is judged whole by
// the server's own reply, never by this.
extern std::int64_t receive_expected_bytes;
// Before "RETR name": fills receive_expected_bytes (TYPE is set first when SIZE
// is needed).
void LearnReceiveSize(int ctrl, std::wstring_view name, wchar_t type);
// After the data of "RETR name" arrived whole in local_path: gives the file the
// server's modification time (the listed modify fact, else MDTM, else MLST)
// where the server tells it. False when no time was known or it could not be set.
bool KeepServerTime(int ctrl, std::wstring_view name, std::wstring_view local_path);

// SIZE, MDTM and MLST: the size, time and facts of one remote file, asked for
// only when the server's FEAT reply offered the command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct RemoteFacts {
  bool has_size = false;
  std::uint64_t size = 0;
  bool has_modify = false;
  std::int64_t modify_utc = 0;  // seconds since 1970, UTC
  std::wstring type;            // the type fact in lower case ("file", "dir", ...), or empty
};

// "SIZE name": true with the byte count of a 213 reply. The count is the one of
// the current TYPE (SetTransferType(skt, L'I') first for the stored size).
bool DoSize(int skt, std::wstring_view name, std::uint64_t* bytes);
// True with the count of the last DoSize when it asked for name and no command
// that may change files has been sent since (a receive after a SIZE of the
// same file need not ask again).
bool LatestSize(std::wstring_view name, std::uint64_t* bytes);
// "MDTM name": true with the time of a 213 reply.
bool DoMdtm(int skt, std::wstring_view name, std::int64_t* utc_seconds);
// "MLST name": true when a 250 reply holds the entry's facts line.
bool DoMlst(int skt, std::wstring_view name, RemoteFacts* facts);
// Each is false, with nothing sent, when the server did not offer the command,
// and false on any other reply or a value that is not what the command gives.

// "YYYYMMDDHHMMSS" with optional ".s..." (UTC, as MDTM and the modify fact give
// it) as seconds since 1970; false when it is not such a time.
bool ParseFactTime(std::wstring_view value, std::int64_t* utc_seconds);
// The facts of one "fact=value;...; name" line (MLST's entry line, an MLSD line);
// *name gets the name after the first space. False when there is no such space.
bool ParseFactsLine(std::wstring_view line, RemoteFacts* facts, std::wstring* name);

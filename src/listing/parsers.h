// The listing line parsers: one pure function per family of server layouts, and
// ParseListingLine, which hands the result to the remote pane.
//
// All positions count from 0. A position beyond the end of a line reads as the end
// of the line; no step ever looks before its start.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// What one listing line gives.
struct ListingEntry {
  enum class Kind { Directory, File } kind = Kind::File;
  std::wstring name;
  std::wstring date;  // files only; at most 12 characters (17 for Windows NT)
  std::wstring size;  // files only; at most 24 characters
};

// Up to two entries (the two-column layout), and the Windows NT switch.
struct ParsedLine {
  std::array<ListingEntry, 2> entries;
  int count = 0;
  // The Windows NT rules met a line in UNIX layout: Type becomes 6010.
  bool switch_to_unix = false;

  void AddDirectory(std::wstring_view name);
  void AddFile(std::wstring_view name, std::wstring_view date = {}, std::wstring_view size = {});
};

constexpr std::size_t kDateTextLimit = 12;
constexpr std::size_t kNtDateTextLimit = 17;
constexpr std::size_t kSizeTextLimit = 24;

// Shared steps.
// Position where the month of the date field begins.
std::optional<std::size_t> FindDateField(std::wstring_view line);
std::wstring ExtractDate(std::wstring_view line);
std::wstring ExtractSize(std::wstring_view line);
// Removes trailing LF, CR, spaces and tabs from line (the view shrinks) and
// returns the position where the file name begins.
std::size_t FindNameStart(std::wstring_view& line);

// One function per family of layouts.
ParsedLine ParseUnixLine(std::wstring_view line, std::int32_t type);
ParsedLine ParseWindowsNtLine(std::wstring_view line);
ParsedLine ParseDosMarkerLine(std::wstring_view line);
ParsedLine ParsePcTcpLine(std::wstring_view line);
ParsedLine ParseIbmPcLine(std::wstring_view line);
ParsedLine ParseVmLine(std::wstring_view line);
ParsedLine ParseTwoColumnLine(std::wstring_view line);
ParsedLine ParseVmsLine(std::wstring_view line);
ParsedLine ParseTrailingSlashLine(std::wstring_view line);
ParsedLine ParseFixedColumnLine(std::wstring_view line);
ParsedLine ParseEightThreeLine(std::wstring_view line);

// One MLSD line; dates relative to now (a recent date shows its time). The
// entries of the directory itself and its parent are left out.
ParsedLine ParseMlsdLine(std::wstring_view line, std::time_t now);

// Chooses the rules by Type (6000 + host type).
ParsedLine ParseLine(std::wstring_view line, std::int32_t type);

// Parses one line of the remote listing by the rules of type and adds what it
// gives to the remote pane of the main dialog; applies the Windows NT switch
// (session Type 6010 and its log note).
void ParseListingLine(std::wstring_view line, std::int32_t type);
// Hands parsed entries to the remote pane.
void ShowParsedLine(const ParsedLine& parsed);

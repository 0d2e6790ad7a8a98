// The program options, the same for every session (loaded and saved by the
// settings, settings/options.h).
#pragma once

#include <cstdint>
#include <string>

#include "state/trans_size.h"

constexpr std::uint32_t kDefaultKeepAlive = 60;
constexpr std::uint32_t kMaxKeepAlive = 86400;

struct ProgramOptions {
  std::wstring Session;
  std::wstring MailAddr;
  std::wstring Viewer = L"pword.exe";
  wchar_t TxType = L'I';       // 'A', 'I' or 'L'
  std::uint32_t AutoStart = 0;
  // The nine flags of "UserFlags", each 0 or 1 (confirm_delete also 2: grey).
  int receive_unique = 0;          // bit 0
  int store_unique = 0;            // bit 1
  int bell = 0;                    // bit 2
  int prompt_for_name = 0;         // bit 3
  int verbose = 0;                 // bit 4
  int confirm_delete = 1;          // bit 5
  int double_click_transfers = 0;  // bit 6
  int sort_by_name = 1;            // bit 7
  int passive_mode = 0;            // bit 8
  std::uint32_t UserFlags = 160;
  std::uint32_t TransSize = kDefaultTransSize;  // never 0 when used
  // "KeepAlive": seconds of idle connection before a NOOP; 0 sends none.
  std::uint32_t KeepAlive = kDefaultKeepAlive;
  // "AskWhenExists": 1 asks what to do with a file that is already there
  // (overwrite, resume, skip, rename); 0 replaces it.
  int ask_when_exists = 0;
  std::wstring install_dir;
};

// The one set of options.
extern ProgramOptions program_options;
// Chosen once at start-up: client height of at least 300 pixels.
extern bool large_screen;

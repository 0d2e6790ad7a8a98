// The program options: defaults, loading from and saving to the program key.
#include <cstdint>
#include <string>
#include <vector>

#include "log/log.h"
#include "platform/registry/registry.h"
#include "services/registry_keys.h"
#include "settings/options.h"
#include "state/program_options.h"
#include "state/session_profile.h"
#include "state/trans_size.h"

namespace {

// Read sizes of the stored texts. The transfer type needs only its first
// characters, so a long stored text is cut to what its field holds.
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxTxTypeText = 15;

struct FlagBit {
  int ProgramOptions::*flag;
  std::uint32_t bit;
};
constexpr FlagBit kFlagBits[] = {
    {&ProgramOptions::receive_unique, 1u << 0},
    {&ProgramOptions::store_unique, 1u << 1},
    {&ProgramOptions::bell, 1u << 2},
    {&ProgramOptions::prompt_for_name, 1u << 3},
    {&ProgramOptions::verbose, 1u << 4},
    {&ProgramOptions::confirm_delete, 1u << 5},
    {&ProgramOptions::double_click_transfers, 1u << 6},
    {&ProgramOptions::sort_by_name, 1u << 7},
    {&ProgramOptions::passive_mode, 1u << 8},
};

wchar_t TxTypeFromText(const std::wstring& stored) {
  if (stored.compare(0, 2, L"L8") == 0) return L'L';
  if (stored.compare(0, 5, L"ASCII") == 0) return L'A';
  return L'I';
}

const wchar_t* TxTypeText(wchar_t type) {
  if (type == L'L') return L"L8";
  if (type == L'A') return L"ASCII";
  return L"BIN";
}

// "AskWhenExists" was stored when this run loaded the options: then it is kept
// up to date; otherwise it is written only once it is switched on, so that a
// user who never touches it keeps the settings file as it was.
bool ask_when_exists_stored = false;

// The stored values, in the order SaveOptions writes them.
std::vector<registry::Value> StoredForm(ProgramOptions& o) {
  o.UserFlags = PackUserFlags(o);
  using registry::Type;
  std::vector<registry::Value> values = {
      {L"Session", Type::String, o.Session, 0},
      {L"MailAddr", Type::String, o.MailAddr, 0},
      {L"Viewer", Type::String, o.Viewer, 0},
      {L"TxType", Type::String, TxTypeText(o.TxType), 0},
      {L"AutoStart", Type::Dword, L"", o.AutoStart},
      {L"UserFlags", Type::Dword, L"", o.UserFlags},
      {L"TransSize", Type::Dword, L"", o.TransSize},
  };
  if (ask_when_exists_stored || o.ask_when_exists != 0)
    values.push_back({L"AskWhenExists", Type::Dword, L"", o.ask_when_exists != 0 ? 1u : 0u});
  return values;
}

bool SameStored(const registry::Value& a, const registry::Value& b) {
  return a.type == b.type && (a.type == registry::Type::Dword ? a.dword == b.dword : a.text == b.text);
}

// The options as this run loaded them (or last saved them), in stored form: at
// Close only what changed since is written, so that a second program that
// changed nothing does not undo the first one's changes.
std::vector<registry::Value> options_as_loaded;

}  // namespace

std::uint32_t PackUserFlags(const ProgramOptions& options) {
  std::uint32_t flags = 0;
  for (const FlagBit& f : kFlagBits)
    if (options.*f.flag == 1) flags |= f.bit;
  return flags;
}

void UnpackUserFlags(std::uint32_t flags, ProgramOptions* options) {
  for (const FlagBit& f : kFlagBits) options->*f.flag = (flags & f.bit) ? 1 : 0;
}

void LoadInstallDir() {
  ReadStringValue(kInstallKey, L"InstlDir", kMaxText, &program_options.install_dir);
}

void LoadOptions() {
  ProgramOptions& o = program_options;
  o.Session.clear();
  o.MailAddr.clear();
  o.Viewer.clear();
  ResetSession(session_profile);
  o.AutoStart = 0;

  o.Viewer = L"pword.exe";
  std::wstring tx_text = L"BIN";

  ReadStringValue(kProgramKey, L"Session", kMaxText, &o.Session);
  ReadStringValue(kProgramKey, L"MailAddr", kMaxText, &o.MailAddr);
  ReadStringValue(kProgramKey, L"Viewer", kMaxText, &o.Viewer);
  ReadStringValue(kProgramKey, L"TxType", kMaxTxTypeText, &tx_text);
  ReadDwordValue(kProgramKey, L"AutoStart", &o.AutoStart);
  ReadDwordValue(kProgramKey, L"UserFlags", &o.UserFlags);
  std::uint32_t stored_size = o.TransSize;
  if (ReadDwordValue(kProgramKey, L"TransSize", &stored_size)) {
    o.TransSize = UsableTransSize(stored_size);
    if (o.TransSize != stored_size)
      LogPrint(L"Stored transmission size %u is not usable; using %u", stored_size, o.TransSize);
  }

  o.KeepAlive = kDefaultKeepAlive;
  std::uint32_t keep_alive = o.KeepAlive;
  if (ReadDwordValue(kProgramKey, L"KeepAlive", &keep_alive)) {
    o.KeepAlive = keep_alive <= kMaxKeepAlive ? keep_alive : kMaxKeepAlive;
    if (o.KeepAlive != keep_alive)
      LogPrint(L"Stored keep-alive interval %u is too long; using %u", keep_alive, o.KeepAlive);
  }

  o.ask_when_exists = 0;
  std::uint32_t ask = 0;
  ask_when_exists_stored = ReadDwordValue(kProgramKey, L"AskWhenExists", &ask);
  if (ask_when_exists_stored) o.ask_when_exists = ask != 0 ? 1 : 0;

  LoadInstallDir();
  UnpackUserFlags(o.UserFlags, &o);
  o.UserFlags = PackUserFlags(o);
  o.TxType = TxTypeFromText(tx_text);
  options_as_loaded = StoredForm(o);
}

void SaveOptions() {
  LogRegistryTrouble();
  const std::vector<registry::Value> now = StoredForm(program_options);
  std::vector<registry::Value> changed;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const bool same = i < options_as_loaded.size() && SameStored(now[i], options_as_loaded[i]);
    // A value not stored at all is written too (a first run stores its options).
    registry::Value stored;
    if (!same || registry::QueryValue(kProgramKey, now[i].name, &stored) != registry::ERROR_SUCCESS) {
      changed.push_back(now[i]);
    }
  }
  if (!changed.empty()) registry::SetValues(kProgramKey, changed);
  options_as_loaded = now;
  if (program_options.ask_when_exists != 0) ask_when_exists_stored = true;
}

// The listed files' facts, and the size and time of a receive taken from them or
// asked of the server.
#include "ftp/listed_facts.h"

#include <map>
#include <string>

#include "ftp/connection.h"
#include "ftp/transfer_internal.h"
#include "log/log.h"
#include "platform/files/device_fs.h"

std::int64_t receive_expected_bytes = -1;

namespace {

// Used by the worker only, like the listing that fills it.
std::map<std::wstring, RemoteFacts, std::less<>> listed;

}  // namespace

void ForgetListedFacts() { listed.clear(); }

void NoteListedFacts(std::wstring_view name, const RemoteFacts& facts) {
  listed[std::wstring(name)] = facts;
}

const RemoteFacts* ListedFacts(std::wstring_view name) {
  const auto found = listed.find(name);
  return found == listed.end() ? nullptr : &found->second;
}

void LearnReceiveSize(int ctrl, std::wstring_view name, wchar_t type) {
  receive_expected_bytes = -1;
  // An ASCII transfer's byte count is the server's to choose.
  if (ctrl == -1 || control_closed || type == L'A') return;
  const RemoteFacts* facts = ListedFacts(name);
  if (facts != nullptr && facts->has_size) {
    if (facts->size <= static_cast<std::uint64_t>(INT64_MAX))
      receive_expected_bytes = static_cast<std::int64_t>(facts->size);
    return;
  }
  std::uint64_t size = 0;
  SetTransferType(ctrl, type);
  if ((LatestSize(name, &size) || DoSize(ctrl, name, &size)) && size <= static_cast<std::uint64_t>(INT64_MAX))
    receive_expected_bytes = static_cast<std::int64_t>(size);
}

bool KeepServerTime(int ctrl, std::wstring_view name, std::wstring_view local_path) {
  if (ctrl == -1 || control_closed) return false;
  std::int64_t when = 0;
  bool known = false;
  const RemoteFacts* facts = ListedFacts(name);
  if (facts != nullptr && facts->has_modify) {
    when = facts->modify_utc;
    known = true;
  } else if (DoMdtm(ctrl, name, &when)) {
    known = true;
  } else {
    RemoteFacts asked;
    if (DoMlst(ctrl, name, &asked) && asked.has_modify) {
      when = asked.modify_utc;
      known = true;
    }
  }
  if (!known) return false;
  if (!files::SetWriteTimeUtc(local_path, when)) {
    LogPrint(L"Could not give %s the server's time (%u)", local_path, files::LastError());
    return false;
  }
  return true;
}

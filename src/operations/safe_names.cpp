// The checks that a name from the server is a plain name inside the receiving
// directory.
#include "operations/safe_names.h"

#include "log/log.h"

bool IsPlainLocalName(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  return name.find_first_of(L"\\/") == std::wstring_view::npos;
}

bool AcceptRemoteName(std::wstring_view name) {
  if (IsPlainLocalName(name)) return true;
  LogPrint(L"Skipping remote name \"%s\": not usable as a local name", name);
  return false;
}

// The About box's text (the version line and the host's name and address) and
// its message box.
#include "shell/about.h"

#include <cstdint>

#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "platform/text/format.h"
#include "platform/ui/dialogs.h"
#include "state/app.h"

namespace {

// "name [address]", the name alone when it cannot be looked up, empty without a
// host name.
std::wstring HostLine() {
  char name[64] = {};
  if (net::GetHostName(name, static_cast<int>(sizeof(name))) != 0) return std::wstring();
  name[sizeof(name) - 1] = '\0';
  std::string host(name);
  std::uint32_t address = net::kNoAddress;
  if (!net::LookupHost(host, &address)) return text::Widen(host);
  return text::Format(L"%s [%s]", text::Widen(host), text::Widen(net::InetNtoa(address)));
}

}  // namespace

std::wstring AboutText() {
  return text::Format(L"Corvane version %s\r\n\r\n%s", kVersionText, HostLine());
}

void ShowAbout() {
  ui::MessageBox(main_dialog, AboutText(), L"About Corvane", ui::MB_ICONINFORMATION | ui::MB_OK);
}

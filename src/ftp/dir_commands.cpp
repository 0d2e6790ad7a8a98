// Directory and file commands; five of them retry in the older X form when the
// server does not know the first (500 only).
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/listed_facts.h"

namespace {

void SendWithXForm(int skt, std::wstring_view first, std::wstring_view x_form,
                   std::wstring_view arg) {
  if (SendCommandF(skt, first, arg) == 5 && last_reply_code == 500)
    SendCommandF(skt, x_form, arg);
}

}  // namespace

int DoCwd(int skt, std::wstring_view dir) {
  // The listed facts were of the directory being left.
  ForgetListedFacts();
  SendWithXForm(skt, L"CWD %s", L"XCWD %s", dir);
  return last_reply_code / 100;
}

int DoPwd(int skt) {
  SendWithXForm(skt, L"PWD", L"XPWD", L"");
  return last_reply_code / 100;
}

int DoPasv(int skt) {
  SendWithXForm(skt, L"PASV", L"XPASV", L"");
  return last_reply_code / 100;
}

int DoMkd(int skt, std::wstring_view dir) {
  SendWithXForm(skt, L"MKD %s", L"XMKD %s", dir);
  return last_reply_code == 550 ? 550 : last_reply_code / 100;
}

int DoRmd(int skt, std::wstring_view dir) {
  SendWithXForm(skt, L"RMD %s", L"XRMD %s", dir);
  return last_reply_code / 100;
}

int DoDele(int skt, std::wstring_view name) {
  SendCommandF(skt, L"DELE %s", name);
  return last_reply_code / 100;
}

// Host-type detection: HELP for the command flags (and, in Auto Detect mode, the
// server family), then SYST when HELP did not decide.
#include <string>

#include "ftp/connection.h"
#include "listing/host_types.h"
#include "log/log.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/session_profile.h"

namespace {

bool Holds(std::wstring_view line, std::wstring_view part) { return line.find(part) != std::wstring_view::npos; }

// The final line of a reply: a code 100..599 and no "-" as fourth character.
bool IsFinalLine(int code, std::wstring_view line) {
  return code >= 100 && code <= 599 && (line.size() < 4 || line[3] != L'-');
}

void ScanHelpLine(std::wstring_view line) {
  // Plain substring tests: "XMKD" counts as MKD.
  if (Holds(line, L"MKD")) can_mkd = true;
  if (Holds(line, L"RMD")) can_rmd = true;
  if (Holds(line, L"RNFR")) can_rnfr = true;
  if (Holds(line, L"DELE")) can_dele = true;
}

void ShowCommandButtons() {
  ui::EnableDlgItem(main_dialog, IDC_REMOTE_MKDIR, can_mkd);
  ui::EnableDlgItem(main_dialog, IDC_REMOTE_RMDIR, can_rmd);
  ui::EnableDlgItem(main_dialog, IDC_REMOTE_RENAME, can_rnfr);
  ui::EnableDlgItem(main_dialog, IDC_REMOTE_DELETE, can_dele);
}

}  // namespace

HelpDecision DecideOnFirstHelpLine(int code, std::wstring_view line) {
  HelpDecision d;
  if (code / 100 == 5) {
    d.scan = false;
    d.ask_syst = true;
  } else if (Holds(line, L"NCSA") || Holds(line, L"CUTCP")) {
    d.type = TYPE_NCSA;
  } else if (line.starts_with(L"214-PC FTP server") || Holds(line, L"QVT")) {
    d.type = TYPE_WINQVT;
  } else {
    d.type = TYPE_UNIX;
    d.ask_syst = true;
  }
  return d;
}

std::int32_t TypeFromSystReply(std::wstring_view line, std::int32_t current) {
  // The order matters: "MultiNet" before "VMS", "UNIX" before "PC Type: L8".
  struct Rule {
    std::wstring_view text;
    std::int32_t type;
  };
  static constexpr Rule kRules[] = {
      {L"Windows_NT", TYPE_WINDOWS_NT}, {L"WINDOWS NT Type: L8", TYPE_NT_SOFTWARE_INNOVATIONS},
      {L"UNIX", TYPE_UNIX},             {L"MultiNet", TYPE_VMS_MULTINET},
      {L"VMS", TYPE_VMS_UCX},           {L"PC Type: L8", TYPE_OS2_L8},
  };
  for (const Rule& rule : kRules) {
    if (Holds(line, rule.text)) return rule.type;
  }
  return current;
}

int DetectHostType(int skt) {
  can_mkd = can_rmd = can_rnfr = can_dele = false;
  int result = 0;
  bool ask_syst = false;

  if (session_profile.Type == TYPE_SOLARIS) {
    can_mkd = can_rmd = can_rnfr = can_dele = true;
    result = 214;
  } else if (SendLine(skt, "HELP") > 0) {
    int code = ReadReplyLine(skt);
    result = code;
    bool scan = true;
    if (session_profile.Type == TYPE_AUTO_DETECT) {
      HelpDecision d = DecideOnFirstHelpLine(code, reply_text);
      scan = d.scan;
      ask_syst = d.ask_syst;
      if (d.scan) session_profile.Type = d.type;
    }
    while (scan && code != 421 && code != -1 && !IsFinalLine(code, reply_text)) {
      ScanHelpLine(reply_text);
      code = ReadReplyLine(skt);
      result = code;
    }
    if (ask_syst && SendLine(skt, "SYST") > 0) {
      LogPrint(L"%s", L"SYST");
      result = ReadReplyLine(skt);
      // A reply that could not be read leaves the previous line in reply_text;
      // it must not decide the type. A line without a reply code (0) is read
      // and looked up like any other.
      if (result >= 0 && result != 421) {
        LogPrint(L"%s", reply_text);
        session_profile.Type = TypeFromSystReply(reply_text, session_profile.Type);
      }
    }
  }

  ShowCommandButtons();
  host_type_detected = true;
  LogPrint(L"Host type (%u): %s", static_cast<unsigned>(static_cast<long long>(session_profile.Type) - kTypeBase),
           HostTypeName(session_profile.Type));
  return result;
}

// The eighteen host types, their detection from the server's HELP and SYST
// replies, and the remote command flags found on the way.
#pragma once

#include <cstdint>
#include <string_view>

#include "state/host_type.h"

// Names in index order: the connection dialog's type list and the log line.
extern const std::wstring_view host_type_names[kHostTypeCount];
// The name of a Type value (6000 + index); "Auto Detect" for values out of range.
std::wstring_view HostTypeName(std::int32_t type);

// Asks HELP (and SYST in Auto Detect mode), sets session_profile.Type and the four
// flags, enables or disables the remote MkDir, RmDir, Rename and Delete buttons and
// writes "Host type (%u): %s". Returns the last reply code read (214 for
// "Solaris - Unix", 0 when HELP could not be sent).
int DetectHostType(int skt);

// The pure decisions of DetectHostType, for one reply line each.
// First HELP line in Auto Detect mode: the type it selects, and whether SYST is
// to be asked. Returns false when the line's class is 5 (no scan, SYST decides).
struct HelpDecision {
  std::int32_t type = TYPE_AUTO_DETECT;
  bool ask_syst = false;
  bool scan = true;
};
HelpDecision DecideOnFirstHelpLine(int code, std::wstring_view line);
// The Type a SYST reply line selects, or the current one when none matches.
std::int32_t TypeFromSystReply(std::wstring_view line, std::int32_t current);

// The eighteen host types, their detection from the server's HELP and SYST
// replies, and the remote command flags found on the way.
#pragma once

#include <cstdint>
#include <string_view>

// HostType is an index 0..17 into the table; the session's Type holds 6000 + it.
using HostType = int;
constexpr int kHostTypeCount = 18;
constexpr std::int32_t kTypeBase = 6000;

enum : std::int32_t {
  TYPE_AUTO_DETECT = 6000,
  TYPE_CHAMELEON = 6001,
  TYPE_PC_TCP = 6002,
  TYPE_IBM_PC = 6003,
  TYPE_IBM_VM = 6004,
  TYPE_KA9Q = 6005,
  TYPE_NCSA = 6006,
  TYPE_SI_NT = 6007,
  TYPE_SUPER_TCP = 6008,
  TYPE_EXOS = 6009,
  TYPE_UNIX = 6010,
  TYPE_VMS_MULTINET = 6011,
  TYPE_VMS_UCX = 6012,
  TYPE_WINQVT = 6013,
  TYPE_WINDOWS_NT = 6014,
  TYPE_SOLARIS = 6015,
  TYPE_NT_SOFTWARE_INNOVATIONS = 6016,
  TYPE_OS2_L8 = 6017,
};

// Names in index order: the connection dialog's type list and the log line.
extern const std::wstring_view host_type_names[kHostTypeCount];
// The name of a Type value (6000 + index); "Auto Detect" for values out of range.
std::wstring_view HostTypeName(std::int32_t type);

// State of the current connection.
extern bool host_type_detected;  // cleared by every login attempt
extern bool can_mkd;
extern bool can_rmd;
extern bool can_rnfr;
extern bool can_dele;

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

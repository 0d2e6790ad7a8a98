// The host type values of the session's Type, and what the current connection
// found out about its host (detected by the listing, listing/host_types.h).
#pragma once

#include <cstdint>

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

// State of the current connection.
extern bool host_type_detected;  // cleared by every login attempt
extern bool can_mkd;
extern bool can_rmd;
extern bool can_rnfr;
extern bool can_dele;

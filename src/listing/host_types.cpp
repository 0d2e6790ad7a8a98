// The host-type table.
#include "listing/host_types.h"

const std::wstring_view host_type_names[kHostTypeCount] = {
    L"Auto Detect",
    L"Chameleon",
    L"FTP PC-TCP",
    L"IBM-PC TCP/IP",
    L"IBM-VM/MVS",
    L"KA9Q/NOS",
    L"NCSA/CUTCP",
    L"SI NT FTPD",
    L"Super TCP",
    L"Unisys 5000 (EXOS)",
    L"UNIX (default)",
    L"VMS-Multinet",
    L"VMS-UCX",
    L"WinQVT/Net",
    L"Windows NT",
    L"Solaris - Unix",
    L"Windows NT - Software Innovations",
    L"OS2 PC Type L8",
};

std::wstring_view HostTypeName(std::int32_t type) {
  // A stored Type out of range is read with the UNIX rules, like Auto Detect.
  if (type < kTypeBase || type >= kTypeBase + kHostTypeCount) return host_type_names[0];
  return host_type_names[type - kTypeBase];
}

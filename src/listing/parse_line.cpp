// The choice of listing rules by host type.
#include "listing/host_types.h"
#include "listing/parsers.h"

// Hands a line to exactly one layout parser; no state is kept between lines, so a result depends
// on the line and type alone.
ParsedLine ParseLine(std::wstring_view line, std::int32_t type) {
  switch (type) {
    case TYPE_CHAMELEON:
    case TYPE_NCSA:
    case TYPE_SUPER_TCP:
      return ParseDosMarkerLine(line);
    case TYPE_PC_TCP:
      return ParsePcTcpLine(line);
    case TYPE_IBM_PC:
      return ParseIbmPcLine(line);
    case TYPE_IBM_VM:
      return ParseVmLine(line);
    case TYPE_KA9Q:
      return ParseTwoColumnLine(line);
    case TYPE_VMS_MULTINET:
    case TYPE_VMS_UCX:
      return ParseVmsLine(line);
    case TYPE_WINQVT:
      return ParseTrailingSlashLine(line);
    case TYPE_WINDOWS_NT:
      return ParseWindowsNtLine(line);
    case TYPE_NT_SOFTWARE_INNOVATIONS:
      return ParseFixedColumnLine(line);
    case TYPE_OS2_L8:
      return ParseEightThreeLine(line);
    default:
      // Values out of range also end here. The type is passed on because 6007 accepts as a file
      // any line not starting with d or l.
      return ParseUnixLine(line, type);
  }
}

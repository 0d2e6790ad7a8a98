// Shared pieces of the connection dialog's procedures.
#pragma once

#include <cstddef>

// Control ids of DLG_HOST (and, for 106, 108, 109, 110 and 113, DLG_GATEWAY).
enum HostDialogControl : int {
  IDC_HOST_SESSION = 105,
  IDC_HOST_HOST = 106,
  IDC_HOST_TYPE = 107,
  IDC_HOST_UID = 108,
  IDC_HOST_PWD = 109,
  IDC_HOST_DIR = 110,
  IDC_HOST_ANONYMOUS = 111,
  IDC_HOST_SAVE_PW = 113,
  IDC_HOST_USE_GATEWAY = 114,
  IDC_HOST_RETRIES = 115,
  IDC_HOST_PORT = 116,
  IDC_HOST_SECURITY = 117,
  IDC_HOST_TIMEOUT = 4040,
  IDC_HOST_SAVE = 101,
  IDC_HOST_DELETE = 102,
  IDC_GATE_TYPE = 110,
};

// Every text is read from a field with room for 79 characters, terminator
// included.
constexpr std::size_t kFieldMax = 78;
constexpr unsigned kDefaultTimeout = 65;

// How long the engine waits for a reply, a data connection or data: the
// session's Timeout. A stored 0 would make every wait fail at once, so it counts
// as the default 65 seconds, as the connection dialog reads it.
#pragma once

#include "state/session_profile.h"

inline int ReplyTimeoutMs() {
  const unsigned seconds = session_profile.Timeout == 0 ? 65u : session_profile.Timeout;
  return static_cast<int>(seconds > 86400u ? 86400u : seconds) * 1000;
}

// The one current session, and the reset to a new session's values.
#include "state/session_profile.h"

#include <utility>

SessionProfile session_profile;

void ResetSession(SessionProfile& s) {
  SessionProfile fresh;
  fresh.GateUserID = std::move(s.GateUserID);
  fresh.GatePassword = std::move(s.GatePassword);
  fresh.GateType = s.GateType;
  s = std::move(fresh);
}

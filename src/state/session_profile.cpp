// The one current session.
#include "state/session_profile.h"

SessionProfile session_profile;

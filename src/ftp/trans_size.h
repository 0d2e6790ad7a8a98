// The piece size of sends: the TransSize option, never 0.
#pragma once

#include "state/program_options.h"

inline int EffectiveTransSize() {
  return program_options.TransSize == 0 ? 1 : static_cast<int>(program_options.TransSize);
}

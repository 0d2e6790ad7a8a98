// The one set of program options, and the screen size chosen at start-up.
#include "state/program_options.h"

ProgramOptions program_options;
bool large_screen = true;

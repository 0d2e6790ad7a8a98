/*
 * Holds the directory counter both tree walks raise and WriteTreeSummary prints.
 */
#include "operations/tree_state.h"

long dirs_created = 0;

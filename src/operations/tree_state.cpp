// The count of directories made during a tree transfer.
#include "operations/tree_state.h"

long dirs_created = 0;

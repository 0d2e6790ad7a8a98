// What the current connection found out about its host.
#include "state/host_type.h"

bool host_type_detected = false;
bool can_mkd = false;
bool can_rmd = false;
bool can_rnfr = false;
bool can_dele = false;

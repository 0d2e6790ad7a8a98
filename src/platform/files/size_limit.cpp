// IgnoreFileSizeSignal: SIGXFSZ ignored, so a write past the limit fails with
// EFBIG.
#include "platform/files/size_limit.h"

#include <signal.h>

namespace files {

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace files

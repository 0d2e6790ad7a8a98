// A file size limit (RLIMIT_FSIZE) must make a write fail with EFBIG, not end
// the program: the signal the kernel sends for it is ignored process-wide.
#pragma once

namespace files {

void IgnoreFileSizeSignal();

}  // namespace files

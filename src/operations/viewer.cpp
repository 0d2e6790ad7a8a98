// RunViewer: the Viewer option's program started on a file.
#include "operations/local_ops.h"
#include "platform/process/process.h"
#include "state/program_options.h"

void RunViewer(std::wstring_view path) {
  process::StartProgram(program_options.Viewer, path);
}

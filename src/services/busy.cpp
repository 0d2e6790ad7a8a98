// The busy flag and the operation generations under busy_lock, and the layouts
// that go with them: the lists and buttons disabled while busy, Abort, and the
// connected buttons.
#include "services/busy.h"

#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"

bool busy = false;
threads::CriticalSection busy_lock;
WorkerContext worker_context;
WorkerThread worker_thread;

bool IsBusy() {
  busy_lock.Enter();
  bool value = busy;
  busy_lock.Leave();
  return value;
}

namespace {
// Guarded by busy_lock, like busy.
OperationGeneration operation_generation = 0;
}  // namespace

void SetBusy(bool value) {
  busy_lock.Enter();
  busy = value;
  // Setting busy begins an operation.
  if (value) ++operation_generation;
  busy_lock.Leave();
}

OperationGeneration BeginBusyOperation() {
  busy_lock.Enter();
  busy = true;
  OperationGeneration gen = ++operation_generation;
  busy_lock.Leave();
  return gen;
}

bool IsCurrentOperation(OperationGeneration gen) {
  busy_lock.Enter();
  bool current = busy && operation_generation == gen;
  busy_lock.Leave();
  return current;
}

bool EndBusyOperation(OperationGeneration gen) {
  busy_lock.Enter();
  bool current = busy && operation_generation == gen;
  if (current) busy = false;
  busy_lock.Leave();
  return current;
}

namespace {

// The command-bar buttons exist only once the command bar has been built.
void SetBarButton(int command, bool enabled) {
  if (command_bar != ui::kNoWindow) ui::CommandBarSetButton(command_bar, command, enabled);
}

void EnableControl(int id, bool enabled) {
  if (main_dialog != ui::kNoWindow) ui::EnableDlgItem(main_dialog, id, enabled);
}

constexpr int kFourLists[] = {IDC_LOCAL_DIRS, IDC_LOCAL_FILES, IDC_REMOTE_DIRS, IDC_REMOTE_FILES};
constexpr int kLocalSideControls[] = {IDC_LOCAL_CHDIR,  IDC_LOCAL_MKDIR,  IDC_LOCAL_RMDIR,
                                      IDC_LOCAL_VIEW,   IDC_LOCAL_RENAME, IDC_LOCAL_DELETE,
                                      IDC_LOCAL_PATTERN, IDC_REMOTE_PATTERN};

void SetLayout(bool idle) {
  if (main_dialog == ui::kNoWindow) return;
  for (int id : kFourLists) ui::ShowDlgItem(main_dialog, id, idle);
  for (int id : kLocalSideControls) ui::EnableDlgItem(main_dialog, id, idle);
  // A transfer stopped by Abort or Disconnect leaves no progress shown.
  if (idle) HideTransferProgress();
}

}  // namespace

void SetAbortEnabled(bool on) {
  EnableControl(IDC_ABORT, on);
  SetBarButton(IDC_ABORT, on);
}

namespace {
// Set on the user-interface thread; a worker may show the state.
std::atomic<ConnectedStateStep> connected_state_step{nullptr};
}  // namespace

void SetConnectedStateStep(ConnectedStateStep step) { connected_state_step = step; }

void ShowConnectedState(bool is_connected) {
  if (const ConnectedStateStep step = connected_state_step.load()) step(is_connected);
  EnableControl(IDC_CONNECT, !is_connected);
  EnableControl(IDC_ABORT, is_connected);
  EnableControl(IDC_DISCONNECT, is_connected);
  SetBarButton(IDC_CONNECT, !is_connected);
  SetBarButton(IDC_DISCONNECT, is_connected);
  SetBarButton(IDC_OPTIONS, true);
  SetBarButton(IDC_ABORT, is_connected);
}

void ShowBusyLayout() { SetLayout(false); }

void ShowIdleLayout() { SetLayout(true); }

void HideTransferProgress() {
  if (main_dialog != ui::kNoWindow) ui::ShowDlgItem(main_dialog, IDC_TRANSFER_PROGRESS, false);
}

// The script runner: one line per WM_SCRIPTSTEP, on the user-interface thread.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ftp/connection.h"
#include "local/local_dir.h"
#include "log/log.h"
#include "operations/safe_names.h"
#include "platform/text/encoding.h"
#include "platform/threads/threads.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/platform_options.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "script/ras.h"
#include "script/script.h"
#include "script/script_file.h"
#include "script/script_reader.h"
#include "script/script_workers.h"
#include "services/busy.h"
#include "state/app.h"
#include "state/program_options.h"

bool script_running = false;

namespace {

constexpr unsigned kBusyWaitMs = 100;
constexpr unsigned long kWorkerEndWaitMs = 5;

enum class Phase {
  Idle,         // no script
  StepPending,  // a step has been requested
  WaitingBusy,  // a step waits for a remote operation to end
  Worker,       // a script worker runs the line
  Dialling,     // waiting for the outcome of a RASDIAL
};

struct Runner {
  std::unique_ptr<ScriptReader> reader;
  Phase phase = Phase::Idle;
  ui::WParam awaited = 0;  // the token of the step that may run, 0 for none
  ui::WParam next_token = 1;
  ScriptLine line;         // the line whose worker or dial is running
  bool batch = false;
  bool open_failed = false;
  bool stopped = false;
  unsigned lines_run = 0;
  unsigned lines_failed = 0;
};
Runner runner;
std::atomic<bool> worker_ok{false};

std::wstring Arg(const ScriptLine& line, int i) { return text::Widen(line.args[i]); }

void RequestStep() {
  runner.phase = Phase::StepPending;
  runner.awaited = runner.next_token++;
  ui::PostMessage(main_window, WM_SCRIPTSTEP, runner.awaited, 0);
}

void PostCommand(int id) {
  if (main_dialog != ui::kNoWindow) ui::PostMessage(main_dialog, ui::WM_COMMAND, ui::MakeWParam(id, 0), 0);
}

void LogSummary() {
  LogPrint(L"Script ended: %u lines run, %u failed", runner.lines_run, runner.lines_failed);
}

enum class Ending { EndOfFile, Quit, Stopped };

void EndScript(Ending how, bool closing = false) {
  CloseScript();
  if (!runner.batch) LogSummary();
  if (how == Ending::Quit || (runner.batch && !closing)) PostCommand(IDC_CLOSE);
}

void Failed(const ScriptLine& line, std::wstring_view what) {
  ++runner.lines_failed;
  LogPrint(L"Script line %u failed: %s", line.number, what);
}

void Skip(const ScriptLine& line, std::wstring_view why) {
  ++runner.lines_failed;
  LogPrint(L"Script line %u skipped: %s", line.number, why);
}

// What a log line may show of a line: the keyword and its first argument
// (never a password).
std::wstring Describe(const ScriptLine& line) {
  std::wstring d = text::Widen(line.keyword);
  if (line.arg_count > 0) d += L" " + text::Widen(line.args[0]);
  return d;
}

void StartScriptWorker(const ScriptLine& line, std::function<void(ScriptStepEnd)> body) {
  runner.line = line;
  runner.phase = Phase::Worker;
  runner.awaited = runner.next_token++;
  worker_ok = false;
  ScriptStepEnd end{runner.awaited, &worker_ok};
  // The previous line's worker requests this step as its last action and is
  // ending its thread: wait that moment out here (bounded) rather than in
  // the millisecond sleeps of a refused start.
  const unsigned long since = threads::TickCount();
  while (threads::WorkerRunning() && threads::TickCount() - since < kWorkerEndWaitMs) std::this_thread::yield();
  SetBusy(true);
  if (!StartWorkerThread([body = std::move(body), end] { body(end); })) {
    Failed(line, Describe(line));
    RequestStep();
  }
}

// The name a GET stores under: the local argument, or the remote name's part
// after its last "/". Only a plain name is accepted, so the file lands in the
// directory shown.
std::optional<std::wstring> GetLocalName(const ScriptLine& line) {
  std::wstring name = Arg(line, 1);
  if (name.empty()) {
    name = Arg(line, 0);
    if (const auto slash = name.rfind(L'/'); slash != std::wstring::npos) name.erase(0, slash + 1);
  }
  if (!IsPlainLocalName(name)) return std::nullopt;
  return name;
}

std::wstring LastPart(const std::wstring& name) {
  const auto sep = name.find_last_of(L"\\/");
  return sep == std::wstring::npos ? name : name.substr(sep + 1);
}

bool NeedsConnection(const ScriptLine& line) {
  if (connected) return true;
  Skip(line, text::Format(L"%s while not connected", text::Widen(line.keyword)));
  return false;
}

bool HasArgument(const ScriptLine& line, const wchar_t* what) {
  if (line.arg_count > 0 && !line.args[0].empty()) return true;
  Skip(line, text::Format(L"%s without %s", text::Widen(line.keyword), what));
  return false;
}

// Runs one line and requests the next step unless the line waits or ends the
// script.
void RunLine(int command, const ScriptLine& line) {
  switch (command) {
    case SCRIPT_END:
      EndScript(Ending::EndOfFile);
      return;
    case SCRIPT_NOTHING:
      RequestStep();
      return;
    default:
      break;
  }
  ++runner.lines_run;
  switch (command) {
    case SCRIPT_TOO_LONG:
      Skip(line, text::Format(L"longer than %u bytes", static_cast<unsigned>(kScriptLineLimit)));
      break;
    case SCRIPT_UNKNOWN:
      Skip(line, text::Format(L"unknown command \"%s\"", text::Widen(line.keyword)));
      break;
    case SCRIPT_GET: {
      if (!HasArgument(line, L"a remote name") || !NeedsConnection(line)) break;
      const std::optional<std::wstring> local = GetLocalName(line);
      if (!local) {
        Skip(line, L"GET needs a plain local file name (no \"\\\" or \"/\", not \".\" or \"..\")");
        break;
      }
      // With no local argument the worker makes the name unique itself.
      const std::wstring given = Arg(line, 1), remote = Arg(line, 0), dir = local_cwd;
      StartScriptWorker(line, [remote, given, dir](ScriptStepEnd end) {
        ScriptGetWorker(remote, given, dir, end);
      });
      return;
    }
    case SCRIPT_PUT: {
      if (!HasArgument(line, L"a local name") || !NeedsConnection(line)) break;
      const std::wstring local = Arg(line, 0);
      std::wstring remote = Arg(line, 1);
      if (remote.empty()) remote = LastPart(local);
      if (remote.empty()) {
        Skip(line, L"PUT of a local name without a file name");
        break;
      }
      // A name without a leading separator lies in the directory shown.
      const bool device_path = local.front() == L'\\' || local.front() == L'/';
      std::wstring dir = device_path ? std::wstring() : local_cwd;
      StartScriptWorker(line, [dir, local, remote](ScriptStepEnd end) {
        ScriptPutWorker(dir, local, remote, end);
      });
      return;
    }
    case SCRIPT_CONNECT:
      if (connected) {
        LogText(L"Script connect - already connected");
        break;
      }
      if (!HasArgument(line, L"a session or host name")) break;
      SetUpScriptConnect(Arg(line, 0), Arg(line, 1), Arg(line, 2));
      StartScriptWorker(line, [](ScriptStepEnd end) { ScriptConnectWorker(end); });
      return;
    case SCRIPT_DISCONNECT:
      // The Disconnect sequence runs before the step posted after it.
      PostCommand(IDC_DISCONNECT);
      break;
    case SCRIPT_CD: {
      if (!HasArgument(line, L"a directory") || !NeedsConnection(line)) break;
      const std::wstring dir = Arg(line, 0);
      StartScriptWorker(line, [dir](ScriptStepEnd end) { ScriptCdWorker(dir, end); });
      return;
    }
    case SCRIPT_LCD: {
      if (!HasArgument(line, L"a directory")) break;
      const std::wstring dir = Arg(line, 0);
      if (SetLocalDirectory(dir)) {
        ListLocalDirectory(local_cwd);
      } else {
        Failed(line, text::Format(L"LCD %s: no such local directory", dir));
      }
      break;
    }
    case SCRIPT_QUIT:
      EndScript(Ending::Quit);
      return;
    case SCRIPT_RASDIAL: {
      if (!HasArgument(line, L"a phone-book entry")) break;
      const std::wstring entry = Arg(line, 0);
      LogPrint(L"Script RasDial - connecting to %s", entry);
      const unsigned long result = RasDialEntry(entry, Arg(line, 1), Arg(line, 2));
      if (result == 0) {
        runner.line = line;
        runner.phase = Phase::Dialling;
        runner.awaited = 0;
        return;
      }
      ++runner.lines_failed;
      if (result == 602) {
        LogPrint(L"Script RasDial - cannot connect to %s, %s", entry, L"a RAS connection is active");
      } else {
        LogPrint(L"Script RasDial - cannot connect to %s, error %ld", entry, static_cast<long>(result));
      }
      break;
    }
    case SCRIPT_RASHANGUP:
      RasHangUpEntry();
      break;
    default:
      break;
  }
  RequestStep();
}

}  // namespace

bool OpenScript(std::wstring_view name, bool from_command_line) {
  if (name.empty()) return false;
  if (from_command_line) {
    const ui::PlatformOptions& options = ui::CurrentPlatformOptions();
    runner.batch = options.headless && !options.automation;
  }
  LogPrint(L"Script = %s ", name);
  std::optional<ScriptByteSource> source = OpenScriptFile(name);
  if (!source) {
    LogPrint(L"Cannot open script file %s ", name);
    if (runner.batch) {
      runner.open_failed = true;
      PostCommand(IDC_CLOSE);
    }
    return false;
  }
  runner.reader = std::make_unique<ScriptReader>(std::move(*source));
  runner.lines_run = runner.lines_failed = 0;
  runner.stopped = false;
  script_running = true;
  RequestStep();
  return true;
}

void ChooseScript(ui::Hwnd owner) {
  if (script_running) return;
  ui::OpenFileRequest request;
  request.owner = owner;
  request.title = L"Select Script File";
  request.filter = L"All Files (*.*)|*.*";
  request.initial_dir = program_options.install_dir.empty() ? std::wstring(L"\\") : program_options.install_dir;
  request.must_exist = true;
  if (!ui::GetOpenFileName(request) || request.result.empty()) return;
  std::wstring path = request.result;
  if (path.front() != L'\\') path.insert(path.begin(), L'\\');
  OpenScript(path);
}

void CloseScript() {
  if (runner.phase == Phase::WaitingBusy && main_window != ui::kNoWindow) {
    ui::KillTimer(main_window, kBusyWaitTimer);
  }
  runner.reader.reset();
  runner.phase = Phase::Idle;
  runner.awaited = 0;
  script_running = false;
}

void RunScriptStep(ui::WParam token) {
  if (!runner.reader || token == 0 || token != runner.awaited) return;
  runner.awaited = 0;
  if (runner.phase == Phase::Worker) {
    if (!worker_ok) Failed(runner.line, Describe(runner.line));
  }
  runner.phase = Phase::StepPending;
  if (IsBusy()) {
    // A remote operation the user started runs: the line waits for its end.
    runner.phase = Phase::WaitingBusy;
    ui::SetTimer(main_window, kBusyWaitTimer, kBusyWaitMs);
    return;
  }
  ScriptLine line;
  const int command = ReadScriptCommand(*runner.reader, &line);
  RunLine(command, line);
}

bool ScriptTimerFired(unsigned timer_id) {
  if (RasTimerFired(timer_id)) return true;
  if (timer_id != kBusyWaitTimer) return false;
  if (runner.phase != Phase::WaitingBusy) {
    ui::KillTimer(main_window, kBusyWaitTimer);
  } else if (!IsBusy()) {
    ui::KillTimer(main_window, kBusyWaitTimer);
    RequestStep();
  }
  return true;
}

void ScriptWorkerStopped(std::wstring_view why, bool closing) {
  if (!runner.reader || runner.phase != Phase::Worker) return;
  ++runner.lines_failed;
  runner.stopped = true;
  LogPrint(L"Script stopped at line %u (%s): %s", runner.line.number, Describe(runner.line), why);
  EndScript(Ending::Stopped, closing);
}

void ScriptDialEnded(bool connected_now) {
  if (!runner.reader || runner.phase != Phase::Dialling) return;
  if (!connected_now) ++runner.lines_failed;
  RequestStep();
}

bool ScriptBatchRun() { return runner.batch; }

int FinishScriptBatch(int loop_status) {
  if (!runner.batch) return loop_status;
  if (runner.open_failed) return 2;
  // A batch run that was closed before the script ended has stopped it.
  if (runner.reader) {
    runner.stopped = true;
    CloseScript();
  }
  LogSummary();
  return runner.lines_failed > 0 || runner.stopped ? 1 : 0;
}

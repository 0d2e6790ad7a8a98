// ProgramMain: the sockets, the main window class, a moved registry reported,
// the main window, layout and command bar, the identity lines, the message
// loop, a batch run's end and the shutdown, in that order.
#include "shell/entry.h"

#include <cstdint>
#include <string>

#include "local/local_dir.h"
#include "log/log.h"
#include "log/socket_errors.h"
#include "platform/files/device_fs.h"
#include "platform/files/size_limit.h"
#include "platform/net/sockets.h"
#include "platform/registry/registry.h"
#include "platform/text/encoding.h"
#include "platform/ui/platform.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "resources/images.h"
#include "shell/main_window_place.h"
#include "script/script.h"
#include "settings/options.h"
#include "shell/command_bar_setup.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/message_loop.h"
#include "shell/shutdown.h"
#include "shell/start_failures.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

constexpr std::size_t kHostNameBytes = 64;

bool RegisterMainWindowClass() {
  ui::WindowClass cls;
  cls.name = L"CORVANE";
  cls.proc = MainWndProc;
  cls.icon = resources::kIconLarge;
  cls.background = 0xC0C0C0;  // red 192, green 192, blue 192
  return ui::RegisterClass(cls);
}

// A registry file that could not be read has been moved aside; the program goes
// on with defaults and says where the old file is. Asked before the main window
// exists: the box's nested loop must not run the main window's posted
// WM_CREATEMAINDLG ahead of the rest of the start-up.
void ReportMovedRegistry() {
  registry::KeyExists(L"Software\\Brenlow\\Corvane");  // loads the file
  std::filesystem::path moved = registry::TakeMovedAside();
  const std::wstring refused = registry::TakeRefusal();
  std::wstring text;
  if (!moved.empty()) {
    text = text::Format(
        L"The settings file could not be read and was moved to %s. Corvane starts with default settings.",
        text::FromUtf8(moved.string()));
  } else if (!refused.empty()) {
    // A FIFO, a device or a huge file: not read (nothing waits on it), not
    // moved and never written.
    text = text::Format(L"The settings file %s %s. It is left as it is; Corvane starts with default settings "
                        L"and does not save them.",
                        text::FromUtf8(registry::File().string()), refused);
  } else {
    return;
  }
  LogText(text);
  ui::MessageBox(ui::kNoWindow, text, L"Corvane", ui::MB_ICONEXCLAMATION | ui::MB_OK);
}

}  // namespace

void LogIdentityLines() {
  char name[kHostNameBytes] = {};
  if (net::GetHostName(name, static_cast<int>(sizeof(name))) == 0) {
    name[sizeof(name) - 1] = '\0';
    std::string host(name);
    LogPrint(L"Local Hostname: %s", text::Widen(host));
    std::uint32_t address = net::kNoAddress;
    if (net::LookupHost(host, &address)) {
      LogPrint(L"Local Address: %s", text::Widen(net::InetNtoa(address)));
    } else {
      LogError(L"gethostbyname", net::LastError());
    }
  }
  LogPrint(L"Corvane version %s", kVersionText);
}

std::wstring SaveCommandLine(std::wstring_view command_line) {
  // A longer line is refused rather than cut: a cut script name could name
  // another file.
  if (command_line.size() > kCommandLineMax) return std::wstring();
  return std::wstring(command_line);
}

int ProgramMain(int instance, int previous_instance, std::wstring_view command_line, bool show) {
  (void)instance;
  // The common controls, the busy lock and the working buffers need no set-up
  // here: the kernel has its controls from the start, busy_lock is a static
  // object alive before anything can start a thread, and each working buffer is
  // static storage of the part that uses it (the engine's transfer buffer and
  // command line, its reply text).
  const ProgramCommandLine parts = SplitCommandLine(command_line);
  debug_window_requested = parts.debug;
  // A receive that meets a file size limit fails like one on a full disk.
  files::IgnoreFileSizeSignal();

  int started = net::Startup(1, 1);
  if (started != 0) {
    ui::MessageBox(ui::kNoWindow, SocketErrorText(started), L"Corvane - WSAStartup",
                   ui::MB_ICONEXCLAMATION | ui::MB_OK);
    return kExitSocketStartup;
  }

  if (previous_instance == 0 && !RegisterMainWindowClass()) {
    ui::MessageBox(ui::kNoWindow, L"Error registering class", L"", ui::MB_ICONEXCLAMATION | ui::MB_OK);
    net::Cleanup();
    return kExitRegisterClass;
  }

  ReportMovedRegistry();

  // The creation handler posts WM_CREATEMAINDLG; the main dialog is made on the
  // loop's first turn, after the layout is chosen and the command bar built.
  main_window = ui::CreateWindow(L"CORVANE", L"Corvane");
  if (main_window == ui::kNoWindow) {
    ui::MessageBox(ui::kNoWindow, L"Window creation failed", L"", ui::MB_ICONEXCLAMATION | ui::MB_OK);
    ui::UnregisterClass(L"CORVANE");
    net::Cleanup();
    return kExitCreateWindow;
  }
  ui::SetWellKnownWindow("main_window", main_window);
  ui::SetEchoControl(IDC_STATUS_OPERATION);
  InstallStartFailureReporter();

  ChooseScreenLayout(main_window);
  RestoreMainWindowPlace(main_window);
  command_bar = CreateMainCommandBar(main_window);
  ui::ShowWindow(main_window, show);

  SetLocalDirectory(L"\\");
  LogIdentityLines();
  files::CreateDirectory(L"\\Temp");  // an existing directory is no error

  saved_command_line = SaveCommandLine(parts.script_name);
  if (saved_command_line.size() != parts.script_name.size()) {
    LogPrint(L"Command line longer than %u characters ignored", static_cast<unsigned>(kCommandLineMax));
  }
  ui::SetSmallIcon(main_window, resources::kIconSmall);

  int exit_code = RunMessageLoop();
  // A batch run's last line and status come after everything it logged.
  exit_code = FinishScriptBatch(exit_code);
  Shutdown();
  return exit_code;
}

// Drives the tree transfers without the program's window: the main dialog is
// created on the kernel's own null driver, logged in through the engine,
// and ReceiveTree or SendTree runs on this thread. Prints one line
// "files=N dirs=M seconds=S" for bench/tree.sh.
//
//   bench_tree_engine --root=DIR --port=N --mode=receive|send --dir=NAME
//                     [--remote-dir=D] [--user=U --password=P] [--passive]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "local/file_lists.h"
#include "local/local_dir.h"
#include "operations/receive.h"
#include "operations/send.h"
#include "operations/tree_state.h"
#include "platform/files/device_fs.h"
#include "platform/text/encoding.h"
#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace {

// Finds name=value and returns the text after the sign. For "--dir" n is 5, so "--dir=tree" yields
// "tree", while "--directory=x" is passed over because its character 5 is not '='. The first match
// wins, and "--root=" gives an empty string, not the fallback.
std::string Arg(int argc, char** argv, const char* name, const char* fallback) {
  const std::size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
  }
  return fallback;
}

// The whole argument must match, so "--passive=1" does not set the flag.
bool Flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

// Only the file lists' notifications need handling here; the message carries a pointer to the
// notification in lp, hence the test for zero before it is dereferenced.
ui::LResult BenchDlgProc(ui::Hwnd dlg, unsigned msg, ui::WParam, ui::LParam lp) {
  if (msg == ui::WM_INITDIALOG) return 1;
  if (msg == ui::WM_NOTIFY && lp != 0) return FileListNotify(dlg, *reinterpret_cast<const ui::Notify*>(lp));
  return 0;
}

// Selects the entry named name in a directory list box; false when absent.
bool SelectDirectory(int list_id, const std::wstring& name) {
  for (int i = 0; i < ui::ListBoxCount(main_dialog, list_id); ++i) {
    // The comparison is exact, case included, so --dir must be spelled as the list box shows it.
    if (ui::ListBoxText(main_dialog, list_id, i) == name) {
      ui::ListBoxSetSelected(main_dialog, list_id, i, true);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root = Arg(argc, argv, "--root", "");
  const std::string mode = Arg(argc, argv, "--mode", "receive");
  const std::wstring dir = text::FromUtf8(Arg(argc, argv, "--dir", "tree"));
  if (root.empty()) {
    std::fprintf(stderr, "usage: bench_tree_engine --root=DIR --port=N --mode=receive|send --dir=NAME\n");
    return 2;
  }
  // Comes before any device path is used: the Temp directory created next lies under this root.
  files::SetRoot(root);
  files::CreateDirectory(L"\\Temp");
  session_profile.Host = L"127.0.0.1";
  session_profile.FtpPort = static_cast<std::uint32_t>(std::stoul(Arg(argc, argv, "--port", "21")));
  session_profile.Uid = text::FromUtf8(Arg(argc, argv, "--user", "anonymous"));
  session_profile.Pwd = text::FromUtf8(Arg(argc, argv, "--password", "bench@"));
  program_options.TxType = L'I';
  program_options.TransSize = 4096;
  program_options.passive_mode = Flag(argc, argv, "--passive") ? 1 : 0;
  program_options.verbose = 0;

  // Must precede the listings, because the column setup, the directory selection and the lists
  // themselves are reached through main_dialog.
  main_dialog = ui::CreateDialog(resources::kDlgMain102, ui::kNoWindow, BenchDlgProc);
  if (main_dialog == ui::kNoWindow) {
    std::fprintf(stderr, "cannot create the main dialog\n");
    return 1;
  }
  SetupFileColumns(main_dialog, IDC_LOCAL_FILES);
  SetupFileColumns(main_dialog, IDC_REMOTE_FILES);
  ctrl_skt = DoConnect(session_profile.Host);
  if (ctrl_skt == -1) {
    std::fprintf(stderr, "login failed\n");
    return 1;
  }
  const std::wstring remote_dir = text::FromUtf8(Arg(argc, argv, "--remote-dir", ""));
  if (!remote_dir.empty() && DoCwd(ctrl_skt, remote_dir) != 2) {
    std::fprintf(stderr, "cannot change to the remote directory\n");
    return 1;
  }
  // Both panes are listed after the change of directory, so the selection below searches the
  // entries of the directory the transfer starts from. This needs the logged-in ctrl_skt.
  DoDirList();
  ListLocalDirectory(local_cwd);
  // Cleared after login and listings, so that the printed counts cover the tree transfer alone.
  transfer_totals = TransferTotals{};
  dirs_created = 0;

  const auto start = std::chrono::steady_clock::now();
  // ReceiveTree and SendTree take no arguments: the selected entry in the remote or the local list
  // box tells them which tree to transfer. Any mode other than "receive" sends.
  if (mode == "receive") {
    if (!SelectDirectory(IDC_REMOTE_DIRS, dir)) {
      std::fprintf(stderr, "no remote directory %s\n", text::ToUtf8(dir).c_str());
      return 1;
    }
    ReceiveTree();
  } else {
    if (!SelectDirectory(IDC_LOCAL_DIRS, dir)) {
      std::fprintf(stderr, "no local directory %s\n", text::ToUtf8(dir).c_str());
      return 1;
    }
    SendTree();
  }
  // Read before the socket is closed, so the time spans the selection and the tree transfer but
  // not the disconnect.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("files=%ld dirs=%ld seconds=%.3f\n", transfer_totals.files, dirs_created, seconds);
  ctrl_skt = CloseSocket(ctrl_skt);
  return 0;
}

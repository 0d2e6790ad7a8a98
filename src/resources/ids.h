// Every id the program's windows share with their templates, the subsystems,
// the tests and the automation peers, declared once: the controls of each dialog
// template, the menu and command-bar commands, the program-defined window
// messages and the main window's timers. The values are fixed: automation
// clients, scripts and the help pages name them, so an id is added, never
// renumbered. Only this header and the template tables write them as numbers.
#pragma once

// Controls of the main dialog (templates 102 and 202). The transfer-type radio
// buttons carry the same ids in the Options dialog.
enum MainDialogControl : int {
  IDC_LOCAL_HEADING = 2201,
  IDC_LOCAL_PATH = 2110,
  IDC_REMOTE_HEADING = 2200,
  IDC_REMOTE_PATH = 2210,
  IDC_LOCAL_DIRS = 2120,
  IDC_REMOTE_DIRS = 2220,
  IDC_LOCAL_FILES = 2130,
  IDC_REMOTE_FILES = 2230,
  IDC_LOCAL_CHDIR = 2140,
  IDC_LOCAL_MKDIR = 2150,
  IDC_LOCAL_RMDIR = 2160,
  IDC_LOCAL_PATTERN = 2191,
  IDC_LOCAL_VIEW = 2170,
  IDC_LOCAL_RENAME = 2180,
  IDC_LOCAL_DELETE = 2190,
  IDC_REMOTE_CHDIR = 2240,
  IDC_REMOTE_MKDIR = 2250,
  IDC_REMOTE_RMDIR = 2260,
  IDC_REMOTE_PATTERN = 2192,
  IDC_REMOTE_VIEW = 2270,
  IDC_REMOTE_RENAME = 2280,
  IDC_REMOTE_DELETE = 2290,
  IDC_RECEIVE = 2320,
  IDC_SEND = 2310,
  IDC_SENT_BYTES = 2530,
  IDC_TYPE_ASCII = 2410,
  IDC_TYPE_BINARY = 2411,
  IDC_TYPE_L8 = 2412,
  IDC_RECEIVED_BYTES = 2520,
  IDC_STATUS_FRAME = 2800,
  IDC_STATUS_TOP = 2511,
  IDC_STATUS_MIDDLE = 2510,
  IDC_STATUS_OPERATION = 2512,
  IDC_STATUS_SCROLL = 2720,
  IDC_CONNECT = 2610,
  IDC_DISCONNECT = 2620,
  IDC_ABORT = 2625,
  IDC_OPTIONS = 2635,
  IDC_ABOUT = 2640,
  IDC_CLOSE = 2650,
  IDC_TRANSFER_PROGRESS = 2540,  // progress bar, shown while a file is sent or received
};

// Commands that no control of the main dialog carries: the menu's own items,
// the OK adornment of the command bar, the second Disconnect and the request to
// show the TxType option on the radio buttons.
enum MainCommand : int {
  CMD_OK_ADORNMENT = 1,
  CMD_DISCONNECT_ALT = 1020,
  CMD_MENU_ABOUT = 1500,
  CMD_MENU_CONTENTS = 1510,
  CMD_MENU_CLOSE = 1600,
  CMD_MENU_LOG = 1610,  // File > Message Log: shows the debug window
  CMD_MENU_SCRIPT = 2637,
  CMD_SHOW_TXTYPE = 8100,
};

// Controls of the main window itself.
enum MainWindowControl : int {
  IDC_COMMAND_BAR = 1,
};

// Controls of DLG_HOST; DLG_GATEWAY reuses the host, user, password and
// save-password ids, and its firewall type sits on the initial directory's id.
// Connect and Cancel are IDOK and IDCANCEL.
enum HostDialogControl : int {
  IDC_HOST_SESSION = 105,
  IDC_HOST_HOST = 106,
  IDC_HOST_TYPE = 107,
  IDC_HOST_UID = 108,
  IDC_HOST_PWD = 109,
  IDC_HOST_DIR = 110,
  IDC_HOST_ANONYMOUS = 111,
  IDC_HOST_SAVE_PW = 113,
  IDC_HOST_USE_GATEWAY = 114,
  IDC_HOST_RETRIES = 115,
  IDC_HOST_PORT = 116,
  IDC_HOST_SECURITY = 117,
  IDC_HOST_TIMEOUT = 4040,
  IDC_HOST_SAVE = 101,
  IDC_HOST_DELETE = 102,
  IDC_GATE_TYPE = 110,
};

// Controls of DLG_OPTIONS and DLG_OPTIONS_SM, beside the transfer-type radio
// buttons of the main dialog. OK and Cancel are IDOK and IDCANCEL.
enum OptionsDialogControl : int {
  IDC_VIEWER = 3020,
  IDC_MAIL_ADDR = 5250,
  IDC_AUTO_CONNECT = 5120,
  IDC_VERBOSE = 5110,
  IDC_PROMPT_FOR_NAME = 5050,
  IDC_STORE_UNIQUE = 5100,
  IDC_RECEIVE_UNIQUE = 5090,
  IDC_DOUBLE_CLICK_TRANSFERS = 5041,
  IDC_BELL = 5010,
  IDC_CONFIRM_DELETE = 5040,
  IDC_SORT_BY_NAME = 5042,
  IDC_PASSIVE_MODE = 5043,
  IDC_ASK_WHEN_EXISTS = 5044,
  IDC_TRANS_SIZE = 5260,
};

// Controls of DLG_INPUT and DLG_INPUT_PASSWORD; the button is IDOK.
enum PromptControl : int {
  IDC_PROMPT_TEXT = 3010,
  IDC_PROMPT_ANSWER = 3020,
};

// Controls of DLG_CERTIFICATE; Cancel is IDCANCEL.
enum CertificateControl : int {
  IDC_CERT_TEXT = 3110,
  IDC_CERT_TRUST_ALWAYS = 3101,
  IDC_CERT_TRUST_ONCE = 3102,
};

// Controls of DLG_EXISTS; Skip is IDCANCEL.
enum ExistsControl : int {
  IDC_EXISTS_TEXT = 3210,
  IDC_EXISTS_OVERWRITE = 3201,
  IDC_EXISTS_RESUME = 3202,
  IDC_EXISTS_RENAME = 3204,
  IDC_EXISTS_FOR_ALL = 3205,
};

// Program-defined window messages of the main window.
enum ProgramMessage : unsigned {
  WM_CREATEMAINDLG = 1124,  // WM_USER+100: create the main dialog
  WM_SCRIPTSTEP = 1125,     // run the script's next line
  WM_RASDIALEVENT = 0xCCCD, // a dial-up state change
};

// Sent by the log to the debug window when new lines are waiting: the window
// takes the line-down steps they asked for and repaints.
enum DebugWindowMessage : unsigned {
  WM_DEBUGREFRESH = 1126,
};

// Timers of the main window.
enum MainWindowTimer : unsigned {
  kReplyTimerId = 10,      // the reply time-out
  kKeepAliveTimerId = 11,  // the keep-alive's idle check
  kBusyWaitTimer = 31,     // a script line waiting for the worker
  kDialTimer = 32,         // the dial-up time-out
};

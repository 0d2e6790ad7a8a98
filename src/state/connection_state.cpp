// The one connection state.
#include "state/connection_state.h"

// Defines the connection state as it stands before any connection: sockets at -1, no reply, no
// exchange running. Only the sockets, reply data and address text are not atomic.
int ctrl_skt = -1;
int data_skt = -1;
int listen_skt = -1;
std::atomic<int> in_command{0};
std::atomic<bool> abort_requested{false};
std::atomic<bool> connected{false};
std::atomic<bool> control_closed{false};
std::atomic<bool> reply_pending{false};
int last_reply_code = 0;
std::wstring reply_text;
std::wstring address_text;
std::vector<std::wstring>* reply_lines = nullptr;
std::atomic<unsigned long> last_command_tick{0};
std::atomic<std::uintptr_t> ras_connection{0};

/*
 * Defines the engine's shared connection state, starting unconnected with every socket at -1.
 */
#include "ftp/connection.h"

int ctrl_skt = -1;
int data_skt = -1;
int listen_skt = -1;
std::atomic<int> in_command{0};
std::atomic<bool> abort_requested{false};
bool connected = false;
int last_reply_code = 0;
std::wstring reply_text;
std::wstring address_text;

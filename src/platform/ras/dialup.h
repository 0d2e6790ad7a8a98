// The dial-up service: RasDial and RasHangUp on this machine.
//
// An entry is looked up, in this order:
//   - in the simulation file, when one is set (--dialup-simulation, for tests);
//   - in the phone-book file $XDG_CONFIG_HOME/corvane/phonebook (else
//     ~/.config/corvane/phonebook), whose entry names an "up" and a "down"
//     command (docs/dialup.md);
//   - as a NetworkManager connection profile of that name, brought up and taken
//     down with nmcli.
// Progress and errors are reported through the notifier from the service's own
// thread, with the states and error codes of the handheld's dial-up service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace ras {

using Handle = std::uintptr_t;

// The capacities of the handheld's dial parameters (terminator not counted).
constexpr std::size_t kEntryNameMax = 20;
constexpr std::size_t kUserNameMax = 256;
constexpr std::size_t kPasswordMax = 256;

struct DialParams {
  std::wstring entry;
  std::wstring user;
  std::wstring password;
};

// state, error (0 for none). Called on the service thread, never after HangUp
// of that connection has returned.
using Notifier = std::function<void(unsigned long state, unsigned long error)>;

enum : unsigned long {
  kErrorInvalidParameter = 87,
  kErrorAlreadyActive = 602,
  kErrorCannotFindEntry = 633,
  kErrorDeviceError = 651,
  kErrorNoAnswer = 678,
  kErrorServiceNotRunning = 711,
};
enum : unsigned long { kStateOpenPort = 0, kStateConnectDevice = 2, kStateAuthenticate = 5,
                       kStateAuthProject = 10, kStateConnected = 8192, kStateDisconnected = 8193 };

// Starts dialling: 0 with *handle set (the outcome comes through notify), else
// an error code and *handle 0. Fields longer than their capacities are refused
// (87), never cut.
unsigned long Dial(const DialParams& params, Notifier notify, Handle* handle);
// Ends the connection (or the dial in progress) and forgets the handle. Takes
// a link down only when the dial brought it up. Returns within about 15 s.
void HangUp(Handle handle);
// True when the connection is a real dial-up link (paced sends): mobile
// broadband, PPP, PPPoE, or a phone-book entry marked "link = dialup".
bool IsDialUpLink(Handle handle);

// How long a dial may take without an outcome before it is given up.
unsigned long DialTimeoutMs();

// The simulation file (platform option --dialup-simulation=FILE); empty: none.
void SetSimulationFile(const std::filesystem::path& file);

}  // namespace ras

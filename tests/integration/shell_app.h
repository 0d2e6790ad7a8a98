// Helpers of the main dialog's end-to-end tests: the program under the
// automation client, its windows and controls read from the state, and the
// Connect command carried through the connection dialog.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "support/automation_client.h"

namespace shellapp {

using ui::json::Value;

// The program with a registry that holds an e-mail address (no prompt for
// anonymous logins) and any further option values given as "name"=value lines.
class App : public corvane_test::AutomationClient {
 public:
  bool StartWith(const std::vector<std::string>& option_lines = {},
                 const std::vector<std::string>& args = {});

  std::optional<Value> StateValue();
  // A window of the state by handle; nullopt when it is not there.
  std::optional<Value> Window(unsigned handle);
  unsigned MainWindow();
  unsigned MainDialog();
  unsigned Active();  // the topmost modal window, 0 for none
  std::optional<Value> Control(unsigned window, int id);
  std::string Title(unsigned window);
  bool Enabled(unsigned window, int id);
  std::string Text(unsigned window, int id);
  int RowCount(unsigned window, int id);  // list view rows or list box items
  bool BarButtonEnabled(int command);
  // Opens the File popup (the menu state is computed then) and reads an item.
  bool MenuItemEnabledAfterOpening(int command);

  // Waits until a modal window of this template is the active one.
  unsigned WaitForModal(const std::string& template_name, int timeout_ms = 10000);
  // Waits until the control is enabled (polling the state).
  bool WaitEnabled(unsigned window, int id, int timeout_ms = 10000);
  // Connect (IDC_CONNECT) and the connection dialog filled and confirmed. Does not
  // wait for the login.
  bool StartConnect(const std::string& host, int port, const std::string& user,
                    const std::string& password);
  // As StartConnect, then waits until idle.
  bool Connect(const std::string& host, int port, const std::string& user, const std::string& password);

  // Log lines after the first `mark` ones.
  std::vector<std::string> LogSince(std::size_t mark);
  std::string Dump();
};

// How many of lines equal text, or contain it.
int Count(const std::vector<std::string>& lines, const std::string& text);
int CountContaining(const std::vector<std::string>& lines, const std::string& text);

}  // namespace shellapp

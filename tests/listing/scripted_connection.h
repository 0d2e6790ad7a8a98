// A control connection to a scripted server, opened and greeted the way a login
// leaves it, with the remote pane of a test dialog and a device root with \Temp.
#pragma once

#include <string>
#include <vector>

#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "listing/host_types.h"
#include "local/device_root.h"
#include "local/test_dialog.h"
#include "state/program_options.h"
#include "state/session_profile.h"
#include "platform/text/encoding.h"
#include "support/loopback_address.h"
#include "support/scripted_ftp_server.h"

class ScriptedListing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dlg.hwnd(), ui::kNoWindow);
    root.MakeDir("Temp");
    session_profile = SessionProfile{};
    session_profile.Timeout = 5;
    program_options.passive_mode = 1;
    program_options.sort_by_name = 1;
    program_options.verbose = 0;
    host_type_detected = false;
    ResetStatusHistory();
  }
  void TearDown() override {
    if (ctrl_skt != -1) ctrl_skt = CloseSocket(ctrl_skt);
    connected = false;
    if (started) server.WaitDone(5000);
    server.Stop();
    program_options.passive_mode = 0;
    session_profile = SessionProfile{};
    host_type_detected = false;
    remote_cwd.clear();
  }

  // Starts the server with one session that greets and then plays the steps.
  void Connect(ftptest::Dialogue dialogue) {
    server.AddSession(std::move(dialogue));
    server.Start();
    started = true;
    session_profile.FtpPort = server.port();
    ctrl_skt = ConnectControl(text::Widen(server.address()));
    ASSERT_NE(ctrl_skt, -1);
    ASSERT_EQ(GetReply(ctrl_skt), 2);
    connected = true;
    current_type = L'A';
  }
  // Closes the control connection and waits for the server to finish.
  std::vector<std::string> Finish() {
    ctrl_skt = CloseSocket(ctrl_skt);
    connected = false;
    EXPECT_TRUE(server.WaitDone(5000));
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    return server.Commands();
  }
  static bool Logged(std::wstring_view line) {
    for (const std::wstring& l : LoggedLines()) {
      if (l == line) return true;
    }
    return false;
  }
  bool Enabled(int id) const { return ui::IsDlgItemEnabled(dlg.hwnd(), id); }

  TempDeviceRoot root;
  TestDialog dlg;
  ftptest::ScriptedFtpServer server{ftptest::OwnLoopbackAddress()};
  bool started = false;
};

// A listing exchange in passive mode: PASV, the LIST command, the data, 226.
inline ftptest::Dialogue& PlayListing(ftptest::Dialogue& d, const std::string& command, const std::string& data) {
  return d.Expect("PASV").Pasv().AcceptData().Expect(command).Reply("150 Here comes the listing").DataSend(data)
      .DataClose().Reply("226 Transfer complete");
}

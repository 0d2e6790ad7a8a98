// The connection dialog (DLG_HOST) and the firewall dialog (DLG_GATEWAY), shown
// from another thread as the Connect worker shows them and driven through the
// kernel's input.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "ftp/connection.h"
#include "listing/host_types.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "services/registry_keys.h"
#include "settings/connect_dialog.h"

namespace {

// Each test passes RunHost a body that runs once, from the timer tick, while the dialog is open.
// The body has to end the dialog (Cancel, the close box or Connect), or RunOnThread waits until
// its time is up and reports a failure. The tests expect 0 after a cancel and 1 after Connect.
class HostDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Both are globals that outlive a test. The Cancel test depends on starting in the
    // not-connected state.
    connected = false;
    ctrl_skt = -1;
  }
  // The dialog's result, once what its end left queued on this thread (the
  // store of the session Connect took) has run.
  ui::LResult RunHost(const std::function<void(ui::Hwnd)>& body) {
    // The lambda runs on the second thread, while body and its checks run on the test's own
    // thread.
    const ui::LResult result = RunOnThread("DLG_HOST", [] { return RunHostDialog(main_dialog); }, body);
    Settle();
    return result;
  }
  // User input, each handled before the test goes on.
  void Click(ui::Hwnd dlg, int id) {
    // The input helpers return a text that is empty when the input was accepted. Settle then runs
    // the loop so that the handler's effects can be checked on the next line.
    EXPECT_EQ(ui::input::Command(dlg, id, ui::BN_CLICKED), "");
    Settle();
  }
  // The helper's answer is kept before Settle and handed back, so that the caller can compare it
  // with "".
  std::string Type(ui::Hwnd dlg, int id, const std::wstring& text) {
    std::string e = ui::input::Type(dlg, id, text);
    Settle();
    return e;
  }
  std::string Select(ui::Hwnd dlg, int id, std::vector<int> items) {
    std::string e = ui::input::Select(dlg, id, items);
    Settle();
    return e;
  }

  static std::wstring Text(ui::Hwnd dlg, int id) { return ui::GetDlgItemText(dlg, id); }
  // SaveSession writes the global session_profile, so this overwrites it and leaves s there. Tests
  // therefore choose the session to open through program_options.Session.
  static void Save(const std::wstring& name, const SessionProfile& s) {
    session_profile = s;
    SaveSession(name);
  }
  // Reads a session back from the registry through the same global that the open dialog works on,
  // so the current profile is set aside and put back. The reset to a fresh SessionProfile keeps a
  // value missing from the key from being filled by the dialog's current one. LoadSession hands
  // the password out separately; it is copied into Pwd so that tests can compare one struct.
  static SessionProfile Stored(const std::wstring& name) {
    SessionProfile keep = session_profile;
    session_profile = SessionProfile{};
    std::wstring stored;
    EXPECT_TRUE(LoadSession(name, &stored)) << "no key";
    SessionProfile loaded = session_profile;
    loaded.Pwd = stored;
    session_profile = keep;
    return loaded;
  }
  // No Settle here: this is the body's last step, and RunHost settles once the dialog has ended.
  void Cancel(ui::Hwnd dlg) { EXPECT_EQ(ui::input::Command(dlg, ui::IDCANCEL, ui::BN_CLICKED), ""); }
};

// Fields not given keep their defaults. Tests that expect the login password back from the
// registry also set SavePW.
SessionProfile Session(const wchar_t* host, const wchar_t* uid = L"", const wchar_t* pwd = L"") {
  SessionProfile s;
  s.Host = host;
  s.Uid = uid;
  s.Pwd = pwd;
  return s;
}

TEST_F(HostDialogTest, OpensWithSortedSessionsTheHostTypesAndTheLastSession) {
  // The sessions are saved out of alphabetical order, so the list checked below can't simply be
  // the order of saving.
  SessionProfile beta = Session(L"127.0.0.2", L"bob", L"abc");
  beta.SavePW = 1;
  Save(L"beta", beta);
  SessionProfile alpha = Session(L"127.0.0.1");
  alpha.Type = 6014;
  alpha.Timeout = 30;
  alpha.Retries = 3;
  alpha.FtpPort = 2121;
  alpha.Dir = L"/pub";
  Save(L"Alpha", alpha);
  Save(L"gamma", Session(L"127.0.0.3"));
  program_options.Session = L"beta";

  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    std::vector<std::wstring> names;
    for (int i = 0; i < ui::ComboCount(dlg, IDC_HOST_SESSION); ++i) names.push_back(ui::ComboText(dlg, IDC_HOST_SESSION, i));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"beta", L"gamma"}));
    // A failed ASSERT leaves only this lambda. Cancel is then not reached, and RunOnThread closes
    // the dialog after its timeout.
    ASSERT_EQ(ui::ComboCount(dlg, IDC_HOST_TYPE), 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(ui::ComboText(dlg, IDC_HOST_TYPE, i), host_type_names[i]);
    EXPECT_EQ(ui::ComboText(dlg, IDC_HOST_TYPE, 16), L"Windows NT - Software Innovations");

    // The last session, with its stored password decoded and Save Password ticked.
    EXPECT_EQ(Text(dlg, IDC_HOST_SESSION), L"beta");
    EXPECT_EQ(Text(dlg, IDC_HOST_HOST), L"127.0.0.2");
    EXPECT_EQ(Text(dlg, IDC_HOST_UID), L"bob");
    EXPECT_EQ(Text(dlg, IDC_HOST_PWD), L"abc");
    EXPECT_EQ(ui::IsDlgButtonChecked(dlg, IDC_HOST_SAVE_PW), 1);
    EXPECT_EQ(ui::IsDlgButtonChecked(dlg, IDC_HOST_ANONYMOUS), 0);

    // Picking another entry shows it.
    EXPECT_EQ(Select(dlg, IDC_HOST_SESSION, {0}), "");
    EXPECT_EQ(Text(dlg, IDC_HOST_HOST), L"127.0.0.1");
    EXPECT_EQ(Text(dlg, IDC_HOST_DIR), L"/pub");
    // The stored type is 6000 plus the list position: 6014 - 6000 = 14.
    EXPECT_EQ(ui::ComboCurrent(dlg, IDC_HOST_TYPE), 14);
    EXPECT_EQ(Text(dlg, IDC_HOST_TIMEOUT), L"30");
    EXPECT_EQ(Text(dlg, IDC_HOST_RETRIES), L"3");
    EXPECT_EQ(Text(dlg, IDC_HOST_PORT), L"2121");
    // The choice of session follows the selection at once, so it holds although the dialog is
    // cancelled next.
    EXPECT_EQ(program_options.Session, L"Alpha");
    Cancel(dlg);
  }), 0);
}

TEST_F(HostDialogTest, TypingANewNameShowsTheResetValuesButKeepsTheFirewallLogin) {
  // The fields checked below hold something other than their reset value (timeout 20 against 65,
  // port 2121 against 21), so a value left over from this session can't pass for a reset one.
  SessionProfile work = Session(L"127.0.0.1", L"bob", L"abc");
  work.SavePW = 1;
  work.Dir = L"/pub";
  work.Type = 6010;
  work.Timeout = 20;
  work.Retries = 4;
  work.FtpPort = 2121;
  work.UseGateway = 1;
  work.GateHost = L"127.0.0.5";
  work.GateUserID = L"fw";
  work.GatePassword = L"fwpw";
  work.GateSavePW = 1;
  work.GateType = 2;
  Save(L"work", work);
  program_options.Session = L"work";
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    EXPECT_EQ(Text(dlg, IDC_HOST_HOST), L"127.0.0.1");
    EXPECT_EQ(ui::IsDlgButtonChecked(dlg, IDC_HOST_USE_GATEWAY), 1);

    EXPECT_EQ(Type(dlg, IDC_HOST_SESSION, L"brand-new"), "");
    for (int id : {IDC_HOST_HOST, IDC_HOST_UID, IDC_HOST_PWD, IDC_HOST_DIR}) EXPECT_EQ(Text(dlg, id), L"") << id;
    EXPECT_EQ(ui::ComboCurrent(dlg, IDC_HOST_TYPE), 0);
    EXPECT_EQ(Text(dlg, IDC_HOST_TIMEOUT), L"65");
    EXPECT_EQ(Text(dlg, IDC_HOST_RETRIES), L"0");
    EXPECT_EQ(Text(dlg, IDC_HOST_PORT), L"21");
    for (int id : {IDC_HOST_ANONYMOUS, IDC_HOST_SAVE_PW, IDC_HOST_USE_GATEWAY}) EXPECT_EQ(ui::IsDlgButtonChecked(dlg, id), 0) << id;
    // The connection dialog has no fields for the firewall login, so the profile itself is
    // checked: the firewall host is cleared, while user, password and type carry over to the new
    // name.
    EXPECT_EQ(session_profile.GateHost, L"");
    EXPECT_EQ(session_profile.GateUserID, L"fw");
    EXPECT_EQ(session_profile.GatePassword, L"fwpw");
    EXPECT_EQ(session_profile.GateType, 2);
    EXPECT_EQ(program_options.Session, L"brand-new");

    // Losing the focus after typing the stored name again shows it again. The
    // kernel's focus-lost input takes edits only, so the notification it sends
    // for an edit is sent here for the session box's edit part.
    ui::SetDlgItemText(dlg, IDC_HOST_SESSION, L"work");
    // SendMessage has run the handler by the time it returns, so the host can be checked without
    // Settle.
    ui::SendMessage(dlg, ui::WM_COMMAND, ui::MakeWParam(105, ui::EN_KILLFOCUS), 0);
    EXPECT_EQ(Text(dlg, IDC_HOST_HOST), L"127.0.0.1");
    Cancel(dlg);
  }), 0);
}

TEST_F(HostDialogTest, SaveAddsANameOnceWhateverItsLetterCase) {
  Save(L"Work", Session(L"127.0.0.1"));
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    ASSERT_EQ(ui::ComboCount(dlg, IDC_HOST_SESSION), 1);
    ui::SetDlgItemText(dlg, IDC_HOST_SESSION, L"WORK");
    ui::SetDlgItemText(dlg, IDC_HOST_HOST, L"127.0.0.7");
    Click(dlg, IDC_HOST_SAVE);
    // "WORK" is taken as the existing "Work": the list doesn't grow and the stored host is
    // replaced. Reading it back as "work" uses a third spelling for the same key.
    EXPECT_EQ(ui::ComboCount(dlg, IDC_HOST_SESSION), 1);
    EXPECT_EQ(Stored(L"work").Host, L"127.0.0.7");

    ui::SetDlgItemText(dlg, IDC_HOST_SESSION, L"other");
    Click(dlg, IDC_HOST_SAVE);
    EXPECT_EQ(ui::ComboCount(dlg, IDC_HOST_SESSION), 2);
    EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(dlg, IDC_HOST_SESSION));
    // The dialog stays open after Save.
    EXPECT_EQ(OpenModal("DLG_HOST"), dlg);
    Cancel(dlg);
  }), 0);
}

TEST_F(HostDialogTest, DeleteSelectsTheEntryThatTookItsPlaceOrTheFirst) {
  Save(L"a", Session(L"127.0.0.1"));
  Save(L"b", Session(L"127.0.0.2"));
  Save(L"c", Session(L"127.0.0.3"));
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    // Position 1 of a, b, c is b. After the first delete position 1 holds c; after the second the
    // list is just a, position 1 is gone and the selection falls back to 0.
    Select(dlg, IDC_HOST_SESSION, {1});
    Click(dlg, IDC_HOST_DELETE);  // b goes, c takes its place
    EXPECT_EQ(Text(dlg, IDC_HOST_SESSION), L"c");
    EXPECT_EQ(Text(dlg, IDC_HOST_HOST), L"127.0.0.3");
    Click(dlg, IDC_HOST_DELETE);  // c was the last entry: the first is selected
    EXPECT_EQ(ui::ComboCount(dlg, IDC_HOST_SESSION), 1);
    EXPECT_EQ(ui::ComboCurrent(dlg, IDC_HOST_SESSION), 0);
    EXPECT_EQ(Text(dlg, IDC_HOST_SESSION), L"a");
    EXPECT_EQ(Text(dlg, IDC_HOST_HOST), L"127.0.0.1");
    EXPECT_EQ(program_options.Session, L"a");
    // Delete has to remove the registry keys as well as the list entries, or the sessions would be
    // back the next time the dialog opens.
    EXPECT_FALSE(registry::KeyExists(SessionKey(L"b")));
    EXPECT_FALSE(registry::KeyExists(SessionKey(L"c")));
    Click(dlg, IDC_HOST_DELETE);  // the list is empty now: the box is cleared
    EXPECT_EQ(ui::ComboCount(dlg, IDC_HOST_SESSION), 0);
    EXPECT_EQ(Text(dlg, IDC_HOST_SESSION), L"");
    EXPECT_EQ(Text(dlg, IDC_HOST_HOST), L"");
    Cancel(dlg);
  }), 0);
}

TEST_F(HostDialogTest, AnonymousLoginAsksForTheAddressOnceAndShowsIt) {
  // Has to be set before the dialog runs: the prompt opens inside the Click below, and only the
  // tick can answer it while that call is still waiting.
  AnswerPrompts(L"me@example.test");
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    Click(dlg, IDC_HOST_ANONYMOUS);
    EXPECT_EQ(prompts_seen, 1);
    EXPECT_EQ(last_prompt, L"Enter your email address:");
    EXPECT_EQ(Text(dlg, IDC_HOST_UID), L"anonymous");
    EXPECT_EQ(Text(dlg, IDC_HOST_PWD), L"me@example.test");
    EXPECT_EQ(program_options.MailAddr, L"me@example.test");
    EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(dlg, IDC_HOST_ANONYMOUS));
    Click(dlg, IDC_HOST_ANONYMOUS);  // cleared: nothing happens
    EXPECT_EQ(Text(dlg, IDC_HOST_UID), L"anonymous");
    Click(dlg, IDC_HOST_ANONYMOUS);
    // Ticking the box again finds the address already in program_options.MailAddr, so no second
    // prompt opens.
    EXPECT_EQ(prompts_seen, 1);

    // Saved with Save Password on, the address is stored as it is.
    ui::SetDlgItemText(dlg, IDC_HOST_SESSION, L"anon");
    ui::SetDlgItemText(dlg, IDC_HOST_HOST, L"127.0.0.1");
    Click(dlg, IDC_HOST_SAVE_PW);
    Click(dlg, IDC_HOST_SAVE);
    EXPECT_EQ(Stored(L"anon").Pwd, L"me@example.test");
    Cancel(dlg);
  }), 0);
}

TEST_F(HostDialogTest, AStoredAnonymousSessionWithoutPasswordTakesTheAddress) {
  // The capital A is deliberate: the box must be ticked whatever the letter case of the stored
  // user name.
  Save(L"anon", Session(L"127.0.0.1", L"Anonymous"));
  program_options.Session = L"anon";
  // With the address known beforehand no prompt is needed. None is answered in this test, so one
  // that opened would stay open.
  program_options.MailAddr = L"me@example.test";
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    EXPECT_EQ(ui::IsDlgButtonChecked(dlg, IDC_HOST_ANONYMOUS), 1);
    EXPECT_EQ(Text(dlg, IDC_HOST_PWD), L"me@example.test");
    EXPECT_EQ(prompts_seen, 0);
    Cancel(dlg);
  }), 0);
}

TEST_F(HostDialogTest, TimeoutZeroNonNumberOrAbove65Is65) {
  struct Case {
    const wchar_t* typed;
    std::uint32_t used;
  } cases[] = {{L"100", 65}, {L"0", 65}, {L"30", 30}, {L"65", 65}, {L"x", 65}, {L"1", 1}};
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    ui::SetDlgItemText(dlg, IDC_HOST_SESSION, L"t");
    ui::SetDlgItemText(dlg, IDC_HOST_HOST, L"127.0.0.1");
    for (const auto& c : cases) {
      // Copies the wide characters one by one into a narrow string, which is enough for the ASCII
      // texts in the table.
      SCOPED_TRACE(std::string(c.typed, c.typed + wcslen(c.typed)));
      ui::SetDlgItemText(dlg, IDC_HOST_TIMEOUT, c.typed);
      Click(dlg, IDC_HOST_SAVE);
      EXPECT_EQ(session_profile.Timeout, c.used);
      EXPECT_EQ(Stored(L"t").Timeout, c.used);
    }
    Cancel(dlg);
  }), 0);
}

TEST_F(HostDialogTest, ConnectTakesTheFieldsSavesAndEndsWithOne) {
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    // Comes first because typing in the session box can reset the other fields, as the test with
    // the new name shows; done later, it could wipe what is filled in below.
    Type(dlg, IDC_HOST_SESSION, L"");
    ui::SetDlgItemText(dlg, IDC_HOST_HOST, L"127.0.0.1");
    ui::SetDlgItemText(dlg, IDC_HOST_UID, L"bob");
    ui::SetDlgItemText(dlg, IDC_HOST_PWD, L"secret");
    ui::SetDlgItemText(dlg, IDC_HOST_DIR, L"/pub");
    ui::SetDlgItemText(dlg, IDC_HOST_RETRIES, L"2");
    ui::SetDlgItemText(dlg, IDC_HOST_PORT, L"2121");
    // List position 10 is stored as 6010.
    Select(dlg, IDC_HOST_TYPE, {10});
    Click(dlg, ui::IDOK);
  }), 1);
  // An empty session name becomes the host.
  EXPECT_EQ(program_options.Session, L"127.0.0.1");
  // The password stays in the profile for the login that follows, although it is not written to
  // the registry.
  EXPECT_EQ(session_profile.Pwd, L"secret");
  SessionProfile stored = Stored(L"127.0.0.1");
  EXPECT_EQ(stored.Uid, L"bob");
  EXPECT_EQ(stored.Pwd, L"") << "Save Password was not ticked";
  EXPECT_EQ(stored.Dir, L"/pub");
  EXPECT_EQ(stored.Type, 6010);
  EXPECT_EQ(stored.Retries, 2u);
  EXPECT_EQ(stored.FtpPort, 2121u);
  EXPECT_EQ(stored.UseGateway, 0u);
}

// A hand-edited "Type" outside the host-type table selects no type, and Connect
// stores "Auto Detect" again.
TEST_F(HostDialogTest, StoredTypeOutsideTheTableSelectsNothing) {
  // The table's 18 types run from 6000 to 6017, so the first two values lie just outside its ends.
  // The other two are the lowest and highest 32-bit values when read as signed, where careless
  // arithmetic on the position would overflow.
  const std::uint32_t stored_types[] = {5999, 6018, 0x80000000u, 0x7FFFFFFFu};
  for (std::uint32_t stored : stored_types) {
    SCOPED_TRACE(stored);
    Save(L"odd", Session(L"127.0.0.1"));
    // Written straight to the registry after Save has created the key, so the odd value doesn't
    // pass through the dialog or the profile.
    registry::SetDword(SessionKey(L"odd"), L"Type", stored);
    program_options.Session = L"odd";
    EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
      EXPECT_EQ(ui::ComboCurrent(dlg, IDC_HOST_TYPE), -1);
      Click(dlg, ui::IDOK);
    }), 1);
    // 6000 is position 0 of the list, the type stored when nothing is selected.
    EXPECT_EQ(Stored(L"odd").Type, 6000);
  }
}

TEST_F(HostDialogTest, NeitherNameNorHostIsRefusedAndTheDialogStaysOpen) {
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    for (int id : std::initializer_list<int>{ui::IDOK, IDC_HOST_SAVE}) {
      Click(dlg, id);
      EXPECT_EQ(OpenModal("DLG_HOST"), dlg);
    }
    // A backslash separates registry key levels, so this name used as it is would create a key "a"
    // with "b" below it. The host is still empty too, and the checks below make sure neither a
    // Host value in the program key nor a key "a" was written.
    ui::SetDlgItemText(dlg, IDC_HOST_SESSION, L"a\\b");
    Click(dlg, ui::IDOK);
    EXPECT_EQ(OpenModal("DLG_HOST"), dlg);
    registry::Value v;
    EXPECT_NE(registry::QueryValue(kProgramKey, L"Host", &v), registry::ERROR_SUCCESS);
    EXPECT_FALSE(registry::KeyExists(SessionKey(L"a")));
    Cancel(dlg);
  }), 0);
}

TEST_F(HostDialogTest, CancelWhileNotConnectedShowsTheNotConnectedState) {
  // Connect is disabled in both places first, so finding it enabled afterwards proves that closing
  // the dialog updated the main dialog and the command bar.
  ui::EnableDlgItem(main_dialog, IDC_CONNECT, false);
  ui::CommandBarSetButton(command_bar, IDC_CONNECT, false);
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    EXPECT_EQ(ui::input::Close(dlg), "");  // the close box counts as Cancel
  }), 0);
  EXPECT_TRUE(ui::IsDlgItemEnabled(main_dialog, IDC_CONNECT));
  EXPECT_FALSE(ui::IsDlgItemEnabled(main_dialog, IDC_DISCONNECT));
  EXPECT_TRUE(ui::CommandBarButtonEnabled(command_bar, IDC_CONNECT));
  EXPECT_TRUE(ui::CommandBarButtonEnabled(command_bar, IDC_OPTIONS));
  EXPECT_FALSE(ui::CommandBarButtonEnabled(command_bar, IDC_DISCONNECT));
}

// The firewall dialog opens over the connection dialog for Save and Connect when
// Use Firewall is ticked.
TEST_F(HostDialogTest, FirewallDialogEditsTheFirewallFieldsAndKeepsThePlainPassword) {
  int gateway_opened = 0;
  std::vector<std::wstring> shown_passwords;
  // Offered on each tick before body, and serves both openings of the firewall dialog: the first
  // fills it in and accepts, the second changes the password and closes. FirstTime keeps later
  // ticks from queuing the same input again while the window is still open.
  answer = [&] {
    ui::Hwnd gw = OpenModal("DLG_GATEWAY");
    if (gw == ui::kNoWindow) return false;
    if (!FirstTime(gw)) return true;
    ++gateway_opened;
    // Recorded before anything is typed, so the second entry shows what the first opening left
    // behind.
    shown_passwords.push_back(ui::GetDlgItemText(gw, IDC_HOST_PWD));
    if (gateway_opened == 1) {
      EXPECT_EQ(ui::ComboCount(gw, IDC_GATE_TYPE), 3);
      EXPECT_EQ(ui::ComboText(gw, IDC_GATE_TYPE, 2), L"USER with no logon");
      // The firewall dialog reuses control ids of the connection dialog, so the window handle
      // decides which field is meant. The input goes in without Settle and is handled in order
      // after the tick returns.
      ui::input::Type(gw, IDC_HOST_HOST, L"127.0.0.5");
      ui::input::Type(gw, IDC_HOST_UID, L"fw");
      ui::input::Type(gw, IDC_HOST_PWD, L"~~");
      ui::input::Select(gw, IDC_GATE_TYPE, {1});
      ui::input::Command(gw, IDC_HOST_SAVE_PW, ui::BN_CLICKED);
      ui::input::Command(gw, ui::IDOK, ui::BN_CLICKED);
    } else {
      // Changes made and then cancelled with the close box are dropped.
      ui::input::Type(gw, IDC_HOST_PWD, L"other");
      ui::input::Close(gw);
    }
    return true;
  };
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    ui::SetDlgItemText(dlg, IDC_HOST_SESSION, L"fwsession");
    ui::SetDlgItemText(dlg, IDC_HOST_HOST, L"127.0.0.1");
    Click(dlg, IDC_HOST_USE_GATEWAY);
    // Save opens the firewall dialog each time while the box is ticked, so two clicks give the two
    // openings counted below.
    Click(dlg, IDC_HOST_SAVE);
    Click(dlg, IDC_HOST_SAVE);
    EXPECT_EQ(gateway_opened, 2);
    EXPECT_EQ(shown_passwords, (std::vector<std::wstring>{L"", L"~~"}));
    SessionProfile stored = Stored(L"fwsession");
    EXPECT_EQ(stored.UseGateway, 1u);
    EXPECT_EQ(stored.GateHost, L"127.0.0.5");
    EXPECT_EQ(stored.GateUserID, L"fw");
    // Still the password from the first opening: the "other" typed in the second one was not taken
    // over.
    EXPECT_EQ(stored.GatePassword, L"~~");
    EXPECT_EQ(stored.GateSavePW, 1u);
    EXPECT_EQ(stored.GateType, 1);
    registry::Value raw;
    registry::QueryValue(SessionKey(L"fwsession"), L"GatePassword", &raw);
    // The registry holds an encoded text and not "~~" itself, while Stored above returned the
    // plain password, so both writing and reading are covered.
    EXPECT_EQ(raw.text, L"7E7F");
    Cancel(dlg);
  }), 0);
}

// The security choice: shown from the session, offering port 990 with
// implicit TLS (and 21 again without it), stored by Connect.
TEST_F(HostDialogTest, SecurityChoiceShowsStoresAndOffersTheImplicitPort) {
  SessionProfile tls = Session(L"127.0.0.1", L"bob", L"abc");
  tls.Security = kSecurityImplicit;
  tls.FtpPort = 990;
  Save(L"tls", tls);
  Save(L"plain", Session(L"127.0.0.2"));
  program_options.Session = L"tls";
  EXPECT_EQ(RunHost([&](ui::Hwnd dlg) {
    EXPECT_EQ(ui::ComboCount(dlg, IDC_HOST_SECURITY), 3);
    // The list position matches the setting: 0 is none, 1 explicit and 2 implicit TLS.
    EXPECT_EQ(ui::ComboCurrent(dlg, IDC_HOST_SECURITY), 2);
    EXPECT_EQ(Text(dlg, IDC_HOST_PORT), L"990");
    EXPECT_EQ(Select(dlg, IDC_HOST_SECURITY, {1}), "");
    // 990 was the port offered for implicit TLS, so leaving that choice puts 21 back. The 2990
    // typed further down matches neither offered port and is left alone.
    EXPECT_EQ(Text(dlg, IDC_HOST_PORT), L"21");
    EXPECT_EQ(Select(dlg, IDC_HOST_SECURITY, {2}), "");
    EXPECT_EQ(Text(dlg, IDC_HOST_PORT), L"990");
    // A port of the user's own stays whatever the choice.
    EXPECT_EQ(Type(dlg, IDC_HOST_PORT, L"2990"), "");
    EXPECT_EQ(Select(dlg, IDC_HOST_SECURITY, {0}), "");
    EXPECT_EQ(Text(dlg, IDC_HOST_PORT), L"2990");
    EXPECT_EQ(Select(dlg, IDC_HOST_SECURITY, {1}), "");
    // Another session shows its own (absent: none).
    EXPECT_EQ(Type(dlg, IDC_HOST_SESSION, L"plain"), "");
    EXPECT_EQ(ui::ComboCurrent(dlg, IDC_HOST_SECURITY), 0);
    EXPECT_EQ(Type(dlg, IDC_HOST_SESSION, L"tls"), "");
    // The changes made to "tls" above were never saved, so coming back to it shows implicit TLS
    // again.
    EXPECT_EQ(ui::ComboCurrent(dlg, IDC_HOST_SECURITY), 2);
    EXPECT_EQ(Select(dlg, IDC_HOST_SECURITY, {1}), "");
    Click(dlg, ui::IDOK);
  }), 1);
  EXPECT_EQ(Stored(L"tls").Security, kSecurityExplicit);
  // Explicit TLS chosen just before Connect turned the reloaded 990 into 21, and Connect stored
  // both. "plain" was only looked at and keeps no security.
  EXPECT_EQ(Stored(L"tls").FtpPort, 21u);
  EXPECT_EQ(Stored(L"plain").Security, kSecurityNone);
}

}  // namespace

// A user's input on each kind of widget reaches the kernel as the same input
// the automation channel gives: the state change first, then the command or
// notification to the dialog; the widget then shows the kernel's state.
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <atomic>

#include "qt_fixture.h"

namespace qttest {
namespace {

using uitest::Seen;

// Sends clicks, keys and mouse events to real Qt widgets and checks both ends: the kernel's state,
// read through ui calls, and the messages the dialog's procedure recorded. Most tests work on the
// dialog that SetUp makes, with an emptied recorder. Input and program changes cross between
// widget and kernel through the message loop, so a test pumps it before reading a result: Got
// waits for a message that must arrive, Settle for a fixed time. The last tests run their own
// message loop, or a modal dialog on a worker thread, to follow keys.
class InputTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    dlg = MakeDialog();
    Settle();
    // Drops what creating the dialog recorded, so a later match comes from the test's own input.
    recorder.Clear();
  }
  // Pumps the loop until the recorder holds s, for at most 2000 ms. An equal message from an
  // earlier step also satisfies it, so a test that expects the same one again must clear the
  // recorder first.
  bool Got(const Seen& s) {
    return uitest::PumpUntil([&] { return recorder.Has(s); }, 2000);
  }
  ui::Hwnd dlg = ui::kNoWindow;
};

TEST_F(InputTest, ButtonsSendTheirClickAndShowTheKernelsCheckState) {
  Control<QPushButton>(dlg, uitest::kButton)->click();
  EXPECT_TRUE(Got({ui::WM_COMMAND, uitest::kButton, ui::BN_CLICKED}));

  auto* check = Control<QCheckBox>(dlg, uitest::kCheck);
  check->click();
  EXPECT_TRUE(Got({ui::WM_COMMAND, uitest::kCheck, ui::BN_CLICKED}));
  EXPECT_EQ(ui::IsDlgButtonChecked(dlg, uitest::kCheck), 1);
  EXPECT_TRUE(check->isChecked());

  // Three states in the kernel's order: unchecked, checked, grey.
  auto* three = Control<QCheckBox>(dlg, uitest::kThree);
  // The box starts unchecked, so three clicks must give 1, 2 and 0, the last one showing the wrap.
  // All passes wait for an identical message; without the Clear the second pass would be satisfied
  // by the first click.
  for (int want : {1, 2, 0}) {
    recorder.Clear();
    three->click();
    ASSERT_TRUE(Got({ui::WM_COMMAND, uitest::kThree, ui::BN_CLICKED}));
    Settle();
    EXPECT_EQ(ui::IsDlgButtonChecked(dlg, uitest::kThree), want);
    EXPECT_EQ(three->checkState(), want == 2 ? Qt::PartiallyChecked : want == 1 ? Qt::Checked : Qt::Unchecked);
  }

  // Auto radio buttons: a click checks one and clears the other.
  Control<QRadioButton>(dlg, uitest::kRadioA)->click();
  // Waits for A's click before B is clicked, so that A's 0 below means B cleared it, not that A
  // was never checked.
  ASSERT_TRUE(Got({ui::WM_COMMAND, uitest::kRadioA, ui::BN_CLICKED}));
  Control<QRadioButton>(dlg, uitest::kRadioB)->click();
  ASSERT_TRUE(Got({ui::WM_COMMAND, uitest::kRadioB, ui::BN_CLICKED}));
  Settle();
  EXPECT_EQ(ui::IsDlgButtonChecked(dlg, uitest::kRadioA), 0);
  EXPECT_EQ(ui::IsDlgButtonChecked(dlg, uitest::kRadioB), 1);
  EXPECT_FALSE(Control<QRadioButton>(dlg, uitest::kRadioA)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(dlg, uitest::kRadioB)->isChecked());
}

TEST_F(InputTest, ADisabledControlTakesNoClickAndKeepsTheKernelsState) {
  auto* check = Control<QCheckBox>(dlg, uitest::kCheck);
  ui::EnableDlgItem(dlg, uitest::kCheck, false);
  Settle();
  EXPECT_FALSE(check->isEnabled());
  // Even when the click reaches the widget (a race with the repaint), the
  // kernel refuses it and the widget shows the kernel's state again.
  check->setEnabled(true);
  check->click();
  // A fixed wait, because the expected result is that nothing arrives: a command that did get
  // through must have time to be recorded before the check.
  Settle();
  EXPECT_FALSE(recorder.Has({ui::WM_COMMAND, uitest::kCheck, ui::BN_CLICKED}));
  EXPECT_EQ(ui::IsDlgButtonChecked(dlg, uitest::kCheck), 0);
  // Qt toggles the box itself on click(), so an unchecked box here means the driver has put the
  // kernel's state back.
  EXPECT_FALSE(check->isChecked());
}

TEST_F(InputTest, TypingSetsTextAndModifiedFlagAndNotifies) {
  auto* edit = Control<QLineEdit>(dlg, uitest::kEdit);
  edit->setFocus();
  // Selects the old text so that the typed characters replace it; otherwise the result would not
  // be exactly abc.
  edit->selectAll();
  Type(edit, QStringLiteral("abc"));
  EXPECT_TRUE(uitest::PumpUntil([&] { return ui::GetDlgItemText(dlg, uitest::kEdit) == L"abc"; }));
  EXPECT_TRUE(ui::EditGetModified(dlg, uitest::kEdit));
  EXPECT_TRUE(recorder.Has({ui::WM_COMMAND, uitest::kEdit, ui::EN_CHANGE}));
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));

  // The program's own text shows, and the text limit holds for typing.
  ui::SetDlgItemText(dlg, uitest::kEdit, L"set");
  ui::EditSetLimit(dlg, uitest::kEdit, 4);
  Settle();
  EXPECT_EQ(edit->text(), QStringLiteral("set"));
  // Puts the cursor at the end without selecting. The text has 3 characters and the limit is 4, so
  // only the x of xyz fits and the result is setx.
  edit->end(false);
  Type(edit, QStringLiteral("xyz"));
  EXPECT_TRUE(uitest::PumpUntil([&] { return ui::GetDlgItemText(dlg, uitest::kEdit) == L"setx"; }));

  // Focus loss: EN_KILLFOCUS.
  recorder.Clear();
  ui::SetFocus(ui::GetDlgItem(dlg, uitest::kPassword));
  edit->clearFocus();
  // The focus-out event is sent directly, so the notification does not depend on the platform
  // having made the window active.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &out);
  EXPECT_TRUE(Got({ui::WM_COMMAND, uitest::kEdit, ui::EN_KILLFOCUS}));

  EXPECT_EQ(Control<QLineEdit>(dlg, uitest::kPassword)->echoMode(), QLineEdit::Password);
}

TEST_F(InputTest, ListBoxSelectionAndDoubleClick) {
  // Added out of order on purpose. Sorted, the rows are apple 0, fig 1 and pear 2, and the indices
  // below mean these rows.
  for (const wchar_t* t : {L"pear", L"apple", L"fig"}) ui::ListBoxAdd(dlg, uitest::kList, t);
  Settle();
  auto* list = Control<QListWidget>(dlg, uitest::kList);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("apple"));  // the kernel's sorted order

  list->item(1)->setSelected(true);
  list->item(2)->setSelected(true);
  EXPECT_TRUE(Got({ui::WM_COMMAND, uitest::kList, ui::LBN_SELCHANGE}));
  // Polled as well, because the notification for the first row can arrive before the second row's
  // selection has reached the kernel.
  EXPECT_TRUE(uitest::PumpUntil([&] { return ui::ListBoxSelection(dlg, uitest::kList) == std::vector<int>{1, 2}; }));

  const QRect r = list->visualItemRect(list->item(0));
  // visualItemRect gives viewport coordinates, and item views take their mouse events on the
  // viewport, so the event goes there and not to the list widget.
  DoubleClick(list->viewport(), r.center());
  EXPECT_TRUE(Got({ui::WM_COMMAND, uitest::kList, ui::LBN_DBLCLK}));

  // The program's selection shows.
  ui::ListBoxSetSelected(dlg, uitest::kList, -1, false);
  ui::ListBoxSetSelected(dlg, uitest::kList, 2, true);
  Settle();
  EXPECT_FALSE(list->item(0)->isSelected());
  EXPECT_TRUE(list->item(2)->isSelected());
}

TEST_F(InputTest, ListViewColumnClickDoubleClickAndSelection) {
  ui::ListViewInsertColumn(dlg, uitest::kView, 0, L"Name", 60, ui::Align::Left);
  ui::ListViewInsertColumn(dlg, uitest::kView, 1, L"Size", 40, ui::Align::Right);
  ui::ListViewSetTextOnRequest(dlg, uitest::kView, 1, true);
  ui::ListViewInsertItem(dlg, uitest::kView, 0, L"a.txt", 11);
  ui::ListViewInsertItem(dlg, uitest::kView, 1, L"b.txt", 22);
  ui::ListViewInsertItem(dlg, uitest::kView, 2, L"c.txt", 33);
  Settle();
  auto* view = Control<QTreeWidget>(dlg, uitest::kView);
  ASSERT_EQ(view->topLevelItemCount(), 3);
  EXPECT_EQ(view->headerItem()->text(0), QStringLiteral("Name"));
  EXPECT_EQ(view->headerItem()->text(1), QStringLiteral("Size"));
  EXPECT_EQ(view->header()->sectionSize(0), 60);
  EXPECT_EQ(view->header()->sectionSize(1), 40);
  // Tested as a bit, since the alignment value can also carry a vertical flag.
  EXPECT_TRUE(view->topLevelItem(1)->textAlignment(1) & Qt::AlignRight);
  EXPECT_EQ(view->topLevelItem(1)->text(0), QStringLiteral("b.txt"));

  const QHeaderView* header = view->header();
  // Section 0 is 60 wide, so x is 65. The 5 pixels keep the click inside column 1 and off the
  // border, where Qt takes a press as the start of a column resize.
  Click(header->viewport(), QPoint(header->sectionPosition(1) + 5, header->height() / 2));
  EXPECT_TRUE(Got({ui::WM_NOTIFY, uitest::kView, ui::LVN_COLUMNCLICK, 1}));

  const QRect row = view->visualItemRect(view->topLevelItem(2));
  DoubleClick(view->viewport(), row.center());
  EXPECT_TRUE(Got({ui::WM_NOTIFY, uitest::kView, ui::NM_DBLCLK, 2}));

  // Several rows selected by the user: the kernel holds them.
  view->topLevelItem(0)->setSelected(true);
  view->topLevelItem(1)->setSelected(true);
  EXPECT_TRUE(uitest::PumpUntil([&] {
    return ui::ListViewIsSelected(dlg, uitest::kView, 0) && ui::ListViewIsSelected(dlg, uitest::kView, 1);
  }));
  bool changed = false;
  // Compares only message and code: the row reported does not matter here, as the selection itself
  // was checked above.
  for (const Seen& seen : recorder.Seen_()) changed |= seen.msg == ui::WM_NOTIFY && seen.code == ui::LVN_ITEMCHANGED;
  EXPECT_TRUE(changed);
}

// A drag of the selected rows from the list view: the pointer shows where the
// dialog takes the drop, and the release there reports it; the selection is
// the one dragged. A release on the list itself, on a control the dialog
// refuses or outside the controls reports nothing, nor does Escape.
TEST_F(InputTest, ADragFromAListReportsItsDropWhereTheDialogTakesIt) {
  std::vector<std::pair<int, int>> drops;
  // Replaces the dialog from SetUp, since this test needs a procedure that answers the drop query.
  // Storing the new one in dlg keeps the fixture's helpers usable.
  ui::DestroyWindow(dlg);
  dlg = ui::CreateDialog(uitest::kTestDialog, ui::kNoWindow,
                         recorder.Proc([&](ui::Hwnd, unsigned msg, ui::WParam wp, ui::LParam) -> ui::LResult {
                           const int to = static_cast<int>(ui::HiWord(wp));
                           // The query carries the target's id in the high word. Only the list box
                           // is accepted; the edit and the list view itself get 0.
                           if (msg == ui::WM_QUERYDROP) return to == uitest::kList;
                           if (msg == ui::WM_DROP) drops.emplace_back(static_cast<int>(ui::LoWord(wp)), to);
                           return msg == ui::WM_INITDIALOG ? 1 : 0;
                         }));
  ui::ListViewInsertColumn(dlg, uitest::kView, 0, L"Name", 60, ui::Align::Left);
  for (int i = 0; i < 3; ++i) ui::ListViewInsertItem(dlg, uitest::kView, i, i == 0 ? L"a" : i == 1 ? L"b" : L"c", i);
  ui::ListViewSetSelected(dlg, uitest::kView, 0, true);
  ui::ListViewSetSelected(dlg, uitest::kView, 1, true);
  Settle();
  auto* view = Control<QTreeWidget>(dlg, uitest::kView);
  auto* list = Control<QListWidget>(dlg, uitest::kList);
  auto* edit = Control<QLineEdit>(dlg, uitest::kEdit);
  ASSERT_TRUE(view != nullptr && list != nullptr && edit != nullptr);
  QWidget* port = view->viewport();
  // Row 1 is one of the two selected rows, so the press has to start a drag of both and not reduce
  // the selection to one.
  const QPoint start = view->visualItemRect(view->topLevelItem(1)).center();
  // Takes global points because the targets lie in other widgets, but sends each event to the list
  // view's viewport, as Qt does while a pressed button keeps the mouse grabbed.
  auto mouse = [&](QEvent::Type type, QPoint global) {
    const QPoint local = port->mapFromGlobal(global);
    // In a Qt release event the held buttons no longer include the one released.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(port, &e);
  };
  auto cursor = [] { return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor; };
  // Presses a selected row and moves far enough for the drag to start.
  auto begin = [&] {
    const QPoint g = port->mapToGlobal(start);
    mouse(QEvent::MouseButtonPress, g);
    mouse(QEvent::MouseMove, g + QPoint(2, 0));
    mouse(QEvent::MouseMove, g + QPoint(30, 0));
    // The move by 2 pixels is meant to stay below the drag distance and the one by 30 to pass it.
    // An override cursor is the sign that the drag has started.
    return QApplication::overrideCursor() != nullptr;
  };
  auto centre = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };

  ASSERT_TRUE(begin());
  mouse(QEvent::MouseMove, centre(edit));
  EXPECT_EQ(cursor(), Qt::ForbiddenCursor);
  mouse(QEvent::MouseMove, centre(list->viewport()));
  EXPECT_EQ(cursor(), Qt::DragCopyCursor);
  mouse(QEvent::MouseButtonRelease, centre(list->viewport()));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_TRUE(uitest::PumpUntil([&] { return !drops.empty(); }, 2000));
  EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{uitest::kView, uitest::kList}}));
  // Neither the press on a selected row nor the release may have changed the selection. The drags
  // below rely on it too.
  EXPECT_TRUE(ui::ListViewIsSelected(dlg, uitest::kView, 0) && ui::ListViewIsSelected(dlg, uitest::kView, 1));

  const QWidget* dialog_widget = qt::WidgetOf(dlg);
  // Two pixels inside the bottom right corner of the dialog, a spot taken to lie outside the
  // controls.
  const QPoint nothing = dialog_widget->mapToGlobal(QPoint(dialog_widget->width() - 2, dialog_widget->height() - 2));
  for (const QPoint at : {centre(port), centre(edit), nothing}) {
    ASSERT_TRUE(begin());
    mouse(QEvent::MouseButtonRelease, at);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  ASSERT_TRUE(begin());
  // Moves over the list box first, where a release would be accepted, so only Escape can be the
  // reason that no drop is reported.
  mouse(QEvent::MouseMove, centre(list->viewport()));
  Key(port, Qt::Key_Escape);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Waits longer than the default so that a wrong drop could still arrive; the count must stay at
  // the one accepted above.
  Settle(100);
  EXPECT_EQ(drops.size(), 1u);
}

TEST_F(InputTest, ComboBoxChoiceAndEditing) {
  for (const wchar_t* t : {L"two", L"one"}) ui::ComboAdd(dlg, uitest::kCombo, t);
  ui::ComboAdd(dlg, uitest::kDropList, L"only");
  Settle();
  auto* combo = Control<QComboBox>(dlg, uitest::kCombo);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_TRUE(combo->isEditable());
  EXPECT_FALSE(Control<QComboBox>(dlg, uitest::kDropList)->isEditable());

  // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the signal
  // follows by hand. Index 1 is two although it was added first, because the list is sorted.
  combo->setCurrentIndex(1);
  emit combo->activated(1);  // the user's choice in the list
  EXPECT_TRUE(Got({ui::WM_COMMAND, uitest::kCombo, ui::CBN_SELCHANGE}));
  // Read without another pump: the kernel changes its state before it sends the notification.
  EXPECT_EQ(ui::ComboCurrent(dlg, uitest::kCombo), 1);
  EXPECT_EQ(ui::GetDlgItemText(dlg, uitest::kCombo), L"two");

  combo->lineEdit()->selectAll();
  Type(combo->lineEdit(), QStringLiteral("new"));
  EXPECT_TRUE(Got({ui::WM_COMMAND, uitest::kCombo, ui::CBN_EDITCHANGE}));
  EXPECT_TRUE(uitest::PumpUntil([&] { return ui::GetDlgItemText(dlg, uitest::kCombo) == L"new"; }));
}

TEST_F(InputTest, ScrollBarRequestsAndTheProgramsPosition) {
  ui::SetScrollRange(dlg, uitest::kScroll, 0, 10, false);
  ui::SetScrollPos(dlg, uitest::kScroll, 3, true);
  Settle();
  auto* bar = Control<QScrollBar>(dlg, uitest::kScroll);
  EXPECT_EQ(bar->maximum(), 10);
  EXPECT_EQ(bar->value(), 3);
  // Acts like a press on the bar's arrow. Qt moves its own value from 3 to 4, while the dialog
  // only gets a request to scroll one line.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_TRUE(Got({ui::WM_VSCROLL, static_cast<int>(ui::SB_LINEDOWN), 0}));
  // The procedure did not move it: the thumb shows the program's position.
  Settle();
  EXPECT_EQ(bar->value(), 3);
}

// In a modeless dialog (the main dialog) Enter is not a button: the key-down
// passes through the program's message loop, addressed to the focused control.
TEST_F(InputTest, EnterInAModelessDialogReachesTheMessageLoop) {
  auto* edit = Control<QLineEdit>(dlg, uitest::kEdit);
  auto* password = Control<QLineEdit>(dlg, uitest::kPassword);
  ui::SetFocus(ui::GetDlgItem(dlg, uitest::kPassword));
  Settle();
  EXPECT_EQ(password->window()->focusWidget(), password);  // the kernel's focus shows
  // Focus moves a second time, so the check shows the widget following the kernel and not just a
  // focus it had from the start. focusWidget holds even when the window is not active.
  ui::SetFocus(ui::GetDlgItem(dlg, uitest::kEdit));
  Settle();
  EXPECT_EQ(edit->window()->focusWidget(), edit);
  Key(edit, Qt::Key_Return);
  const ui::Hwnd target = ui::GetDlgItem(dlg, uitest::kEdit);
  bool seen = false;
  // The timer keeps GetMessage from blocking when no key-down comes, so the loop reaches its bound
  // of 400 rounds and the test fails instead of hanging.
  ui::SetTimer(dlg, 9, 5);
  ui::Message m;
  for (int i = 0; i < 400 && !seen && ui::GetMessage(m); ++i) {
    seen = m.msg == ui::WM_KEYDOWN && m.window == target && m.wparam == ui::VK_RETURN;
    ui::DispatchMessage(m);
  }
  ui::KillTimer(dlg, 9);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(recorder.Has({ui::WM_COMMAND, ui::IDOK, ui::BN_CLICKED}));
}

// Backspace, Delete, F2 and F5 in a list reach the message loop as key-downs
// of the list; in an edit, Backspace stays the edit's own.
TEST_F(InputTest, ListKeysReachTheMessageLoopAndAnEditKeepsBackspace) {
  struct Press {
    int id;
    int key;
    unsigned vk;  // 0: must not reach the loop
  } presses[] = {
      {uitest::kView, Qt::Key_Backspace, ui::VK_BACK}, {uitest::kView, Qt::Key_Delete, ui::VK_DELETE},
      {uitest::kList, Qt::Key_F2, ui::VK_F2},          {uitest::kList, Qt::Key_F5, ui::VK_F5},
      {uitest::kEdit, Qt::Key_Backspace, 0},
  };
  for (const Press& p : presses) {
    const ui::Hwnd target = ui::GetDlgItem(dlg, p.id);
    Key(qt::WidgetOf(target), p.key);
    bool seen = false;
    ui::SetTimer(dlg, 9, 5);
    ui::Message m;
    for (int i = 0; i < 20 && !seen && ui::GetMessage(m); ++i) {
      // With vk 0 any key-down addressed to the edit counts as seen, so that row fails whatever
      // key code gets through.
      seen = m.msg == ui::WM_KEYDOWN && m.window == target && (p.vk == 0 || m.wparam == p.vk);
      ui::DispatchMessage(m);
    }
    ui::KillTimer(dlg, 9);
    EXPECT_EQ(seen, p.vk != 0) << p.id << " " << p.key;
  }
}

TEST_F(InputTest, EnterAndEscapeInAModalDialogAreTheDefaultButtonAndCancel) {
  for (auto [key, result] : {std::pair{Qt::Key_Return, ui::IDOK}, std::pair{Qt::Key_Escape, ui::IDCANCEL}}) {
    // -5 is neither IDOK nor IDCANCEL and means that the dialog has not returned. Atomic because
    // the worker writes it while this thread polls.
    std::atomic<ui::LResult> got{-5};
    // DialogBox returns only when the dialog ends, so it runs on the worker while this thread
    // keeps pumping Qt's events.
    ASSERT_TRUE(threads::StartWorker([&got] {
      got = ui::DialogBox(uitest::kTestDialog, ui::kNoWindow, [](ui::Hwnd h, unsigned m, ui::WParam wp, ui::LParam) {
        if (m == ui::WM_COMMAND && (ui::LoWord(wp) == ui::IDOK || ui::LoWord(wp) == ui::IDCANCEL)) {
          ui::EndDialog(h, ui::LoWord(wp));
          return ui::LResult{1};
        }
        return static_cast<ui::LResult>(m == ui::WM_INITDIALOG);
      });
    }));
    // Until the modal dialog is visible the step returns false and the timer tries again. The key
    // goes to the edit, not to a button, so the result comes from the dialog's own handling of
    // Enter and Escape.
    Act press([key] {
      const ui::Hwnd modal = ShownModal();
      if (modal == ui::kNoWindow) return false;
      Key(qt::WidgetOf(ui::GetDlgItem(modal, uitest::kEdit)), key);
      return true;
    });
    EXPECT_TRUE(uitest::PumpUntil([&] { return got != -5; }));
    EXPECT_EQ(got, result);
    // The worker must have finished before the next pass starts another one, and before got, which
    // it refers to, goes out of scope.
    uitest::PumpUntil([] { return !threads::WorkerRunning(); });
  }
}

}  // namespace
}  // namespace qttest

// Windows as a whole: modal dialogs and message boxes opened from the worker
// and answered on screen while other input still goes through, the command
// bar's menus, buttons and adornments, and the close box.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <atomic>
#include <set>

#include "platform/qt/bar_view.h"
#include "platform/qt/frame_view.h"
#include "platform/qt/images_qt.h"
#include "qt_fixture.h"

namespace qttest {
namespace {

using uitest::Seen;

QPushButton* ButtonOf(ui::Hwnd dlg, int id) { return qobject_cast<QPushButton*>(qt::WidgetOf(ui::GetDlgItem(dlg, id))); }

class WindowsTest : public QtTest {};

TEST_F(WindowsTest, AModalDialogFromTheWorkerIsAnsweredByAClickWhileOtherInputGoesOn) {
  // A modeless dialog stands for the main dialog with its Abort button.
  const ui::Hwnd other = MakeDialog();
  Settle();
  recorder.Clear();
  std::atomic<ui::LResult> result{-5};
  ASSERT_TRUE(threads::StartWorker([&result] {
    result = ui::DialogBox(uitest::kTestDialog, ui::kNoWindow, [](ui::Hwnd h, unsigned m, ui::WParam wp, ui::LParam) {
      if (m == ui::WM_COMMAND && ui::LoWord(wp) == ui::IDOK) {
        ui::EndDialog(h, 42);
        return ui::LResult{1};
      }
      return static_cast<ui::LResult>(m == ui::WM_INITDIALOG);
    });
  }));
  // While the dialog waits, a click on the other dialog is handled; then OK.
  ui::Hwnd modal = ui::kNoWindow;
  bool own_window = false;
  int stage = 0;
  Act user([&] {
    if (stage == 0) {
      modal = ShownModal();
      if (modal == ui::kNoWindow || ButtonOf(modal, ui::IDOK) == nullptr) return false;
      own_window = qt::WidgetOf(modal)->isWindow();
      ButtonOf(other, uitest::kButton)->click();
      stage = 1;
      return false;
    }
    if (!recorder.Has({ui::WM_COMMAND, uitest::kButton, ui::BN_CLICKED})) return false;
    EXPECT_EQ(result, -5);
    ButtonOf(modal, ui::IDOK)->click();
    return true;
  });
  EXPECT_TRUE(uitest::PumpUntil([&] { return result != -5; }, 5000));
  EXPECT_TRUE(user.Done());
  EXPECT_TRUE(own_window);  // a window of its own
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(uitest::PumpUntil([&] { return qt::WidgetOf(modal) == nullptr; }));
}

TEST_F(WindowsTest, AMessageBoxFromTheWorkerShowsItsTextAndAnswersNo) {
  std::atomic<int> answer{-5};
  ASSERT_TRUE(threads::StartWorker([&answer] {
    answer = ui::MessageBox(ui::kNoWindow, L"Delete it?", L"Question", ui::MB_YESNO | ui::MB_ICONQUESTION);
  }));
  QString title;
  bool text_shown = false, has_yes = false;
  Act user([&] {
    const ui::Hwnd box = ShownModal();
    if (box == ui::kNoWindow || ButtonOf(box, ui::IDNO) == nullptr) return false;
    QWidget* w = qt::WidgetOf(box);
    title = w->windowTitle();
    for (QLabel* label : w->findChildren<QLabel*>()) text_shown |= label->text() == QStringLiteral("Delete it?");
    has_yes = ButtonOf(box, ui::IDYES) != nullptr;
    ButtonOf(box, ui::IDNO)->click();
    return true;
  });
  EXPECT_TRUE(uitest::PumpUntil([&] { return answer != -5; }));
  EXPECT_EQ(answer, ui::IDNO);
  EXPECT_EQ(title, QStringLiteral("Question"));
  EXPECT_TRUE(text_shown);
  EXPECT_TRUE(has_yes);
}

// Tab moves through the controls with a tab stop in template order; controls
// without one are skipped.
TEST_F(WindowsTest, TabOrderFollowsTheTemplate) {
  const ui::Hwnd dlg = MakeDialog();
  Settle();
  std::vector<int> order;
  QWidget* first = qt::WidgetOf(ui::GetDlgItem(dlg, uitest::kEdit));
  QWidget* w = first;
  do {
    if (w->focusPolicy() & Qt::TabFocus) {
      for (ui::Hwnd c : ui::GetChildren(dlg)) {
        if (qt::WidgetOf(c) == w) order.push_back(ui::GetDlgCtrlId(c));
      }
    }
    w = w->nextInFocusChain();
  } while (w != first && order.size() < 20);
  EXPECT_EQ(order, (std::vector<int>{uitest::kEdit, uitest::kPassword, uitest::kCheck, ui::IDOK, uitest::kButton}));
}

// The small-screen layout: a dialog with its own vertical scroll bar, whose
// requests reach the dialog, and child moves drawn as the program makes them.
TEST_F(WindowsTest, ADialogsOwnScrollBarAndMovedChildren) {
  static constexpr ui::ControlTemplate kControls[] = {
      {ui::ControlKind::PushButton, 30, L"Top", 4, 4, 40, 14, ui::kVisible | ui::kTabStop},
      {ui::ControlKind::PushButton, 31, L"Low", 4, 80, 40, 14, ui::kVisible | ui::kTabStop},
  };
  static constexpr ui::DialogTemplate kScrolled{"SCROLLED", L"Scrolled", 0, 0, 100, 40, ui::kVisible | ui::kVScroll,
                                                L"", 8, kControls};
  const ui::Hwnd dlg = ui::CreateDialog(kScrolled, ui::kNoWindow, recorder.Proc());
  ui::SetScrollRange(dlg, 0, 0, 22, false);
  ui::SetScrollPos(dlg, 0, 0, true);
  Settle();
  QScrollBar* bar = qt::WidgetOf(dlg)->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 22);
  recorder.Clear();
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_TRUE(uitest::PumpUntil([&] { return recorder.Has({ui::WM_VSCROLL, static_cast<int>(ui::SB_PAGEDOWN), 0}); }));

  // The program moves the children up and the thumb down, as one change.
  const ui::Hwnd top = ui::GetDlgItem(dlg, 30), low = ui::GetDlgItem(dlg, 31);
  const int low_y = qt::WidgetOf(low)->y();
  ui::MoveWindows({{top, ui::GetWindowRect(top).left, ui::GetWindowRect(top).top - 50},
                   {low, ui::GetWindowRect(low).left, ui::GetWindowRect(low).top - 50}});
  ui::SetScrollPos(dlg, 0, 5, true);
  Settle();
  EXPECT_EQ(qt::WidgetOf(low)->y(), low_y - 50);
  EXPECT_EQ(qt::WidgetOf(top)->y(), ui::GetWindowRect(top).top);
  EXPECT_EQ(bar->value(), 5);

  // The wheel over the dialog scrolls it (over a control that does not scroll,
  // Qt hands the user's wheel on to the dialog; a sent one is not handed on).
  recorder.Clear();
  QWidget* over = qt::WidgetOf(dlg);
  QWheelEvent wheel(QPointF(2, 2), over->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(over, &wheel);
  EXPECT_TRUE(uitest::PumpUntil([&] { return recorder.Has({ui::WM_VSCROLL, static_cast<int>(ui::SB_LINEUP), 0}); }));
}

class BarTest : public QtTest {
 protected:
  static constexpr int kEnabledCommand = 501, kGreyedCommand = 502, kButtonCommand = 600;
  void SetUp() override {
    QtTest::SetUp();
    ui::RegisterClass({L"BARTEST", [this](ui::Hwnd h, unsigned m, ui::WParam wp, ui::LParam lp) -> ui::LResult {
                         recorder.Record(m, wp, lp);
                         if (m == ui::WM_INITMENUPOPUP) {
                           ++popups_opened;
                           ui::MenuEnableItem(bar, kGreyedCommand, item_enabled);
                         }
                         if (m == ui::WM_CLOSE) return 0;  // the test decides
                         return ui::DefWindowProc(h, m, wp, lp);
                       },
                       1016});
    window = ui::CreateWindow(L"BARTEST", L"Bar test");
    bar = ui::CommandBarCreate(window, 1);
    ui::Menu menu{101, {{L"File", {{L"Open", kEnabledCommand}, {L"", 0}, {L"Send", kGreyedCommand}}}}};
    ui::CommandBarInsertMenu(bar, menu);
    ui::CommandBarAddBitmap(bar, 101, 4);
    ui::CommandBarAddButtons(bar, {{0, kButtonCommand, true, L"Connect"}});
    ui::CommandBarAddAdornments(bar, true, true);
    Settle();
    view = dynamic_cast<qt::BarView*>(qt::WidgetOf(bar));
    ASSERT_NE(view, nullptr);
  }
  QMenu* FileMenu() { return view->MenuBar()->actions().at(0)->menu(); }
  QAction* Action(int command) {
    for (QAction* a : FileMenu()->actions()) {
      if (!a->isSeparator() && a->data().toInt() == command) return a;
    }
    return nullptr;
  }
  ui::Hwnd window = ui::kNoWindow, bar = ui::kNoWindow;
  qt::BarView* view = nullptr;
  bool item_enabled = true;
  int popups_opened = 0;
};

TEST_F(BarTest, MenuItemsAreGreyedAsTheOwnerDecidesWhenThePopupOpens) {
  ASSERT_EQ(view->MenuBar()->actions().size(), 1);
  EXPECT_EQ(view->MenuBar()->actions().at(0)->text(), QStringLiteral("File"));
  ASSERT_NE(Action(kGreyedCommand), nullptr);
  EXPECT_TRUE(FileMenu()->actions().at(1)->isSeparator());

  // The state changes; it shows only when the owner recomputes it on opening.
  item_enabled = false;
  FileMenu()->popup(QPoint(0, 0));
  EXPECT_EQ(popups_opened, 1);
  EXPECT_FALSE(Action(kGreyedCommand)->isEnabled());
  EXPECT_TRUE(Action(kEnabledCommand)->isEnabled());
  FileMenu()->hide();

  item_enabled = true;
  FileMenu()->popup(QPoint(0, 0));
  EXPECT_TRUE(Action(kGreyedCommand)->isEnabled());
  Action(kGreyedCommand)->trigger();
  FileMenu()->hide();
  EXPECT_TRUE(uitest::PumpUntil([&] { return recorder.Has({ui::WM_COMMAND, kGreyedCommand, 0}); }));
}

TEST_F(BarTest, ButtonsShowTheirTooltipAndGreyedStateAndAdornmentsSendTheirMessages) {
  QToolButton* button = view->Button(kButtonCommand);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), QStringLiteral("Connect"));
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(button->icon().isNull());
  button->click();
  EXPECT_TRUE(uitest::PumpUntil([&] { return recorder.Has({ui::WM_COMMAND, kButtonCommand, 0}); }));

  const QRect place = button->geometry();
  ui::CommandBarSetButton(bar, kButtonCommand, false);
  Settle();
  EXPECT_FALSE(button->isEnabled());
  // Greyed in place: the same image, drawn disabled, where it was.
  EXPECT_EQ(button->geometry(), place);
  const QImage greyed = button->icon().pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
  const QImage normal = button->icon().pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
  bool drawn = false;
  for (int y = 0; y < greyed.height() && !drawn; ++y) {
    for (int x = 0; x < greyed.width() && !drawn; ++x) drawn = qAlpha(greyed.pixel(x, y)) != 0;
  }
  EXPECT_TRUE(drawn);
  EXPECT_NE(greyed, normal);

  recorder.Clear();
  view->Adornment("ok")->click();
  EXPECT_TRUE(uitest::PumpUntil([&] { return recorder.Has({ui::WM_COMMAND, ui::IDOK, 0}); }));
  view->Adornment("close")->click();
  EXPECT_TRUE(uitest::PumpUntil([&] { return recorder.Has({ui::WM_CLOSE, 0, 0}); }));
  // The window's close box asks the same way; the window stays until the
  // program destroys it.
  recorder.Clear();
  qt::WidgetOf(window)->close();
  EXPECT_TRUE(uitest::PumpUntil([&] { return recorder.Has({ui::WM_CLOSE, 0, 0}); }));
  EXPECT_TRUE(ui::IsWindow(window));
  EXPECT_FALSE(qt::WidgetOf(window)->windowIcon().isNull());
}

// A dialog of a window the window manager moved opens where the kernel has it
// relative to the owner, modal to the owner and with no minimize or maximize.
TEST_F(BarTest, ADialogFollowsItsMovedOwnerAndIsModalToIt) {
  QWidget* frame = qt::WidgetOf(window);
  ASSERT_NE(frame, nullptr);
  frame->move(130, 90);
  Settle();
  const QPoint frame_at = frame->pos();
  std::atomic<ui::LResult> result{-5};
  ASSERT_TRUE(threads::StartWorker([this, &result] {
    result = ui::DialogBox(uitest::kTestDialog, window, [](ui::Hwnd h, unsigned m, ui::WParam wp, ui::LParam) {
      if (m == ui::WM_COMMAND && ui::LoWord(wp) == ui::IDOK) ui::EndDialog(h, 7);
      return static_cast<ui::LResult>(m == ui::WM_INITDIALOG || m == ui::WM_COMMAND);
    });
  }));
  QPoint offset, kernel_offset;
  Qt::WindowModality modality = Qt::NonModal;
  Qt::WindowFlags flags;
  Act user([&] {
    const ui::Hwnd modal = ShownModal();
    if (modal == ui::kNoWindow || ButtonOf(modal, ui::IDOK) == nullptr) return false;
    QWidget* w = qt::WidgetOf(modal);
    offset = w->pos() - frame_at;
    ui::WindowSnapshot d, o;
    if (!ui::GetWindowSnapshot(modal, d) || !ui::GetWindowSnapshot(window, o)) return false;
    kernel_offset = QPoint(d.pixels.left - o.pixels.left, d.pixels.top - o.pixels.top);
    modality = w->windowModality();
    flags = w->windowFlags();
    ButtonOf(modal, ui::IDOK)->click();
    return true;
  });
  EXPECT_TRUE(uitest::PumpUntil([&] { return result != -5; }, 5000));
  EXPECT_EQ(result, 7);
  EXPECT_NE(frame_at, QPoint(0, 0));
  EXPECT_EQ(offset, kernel_offset);
  EXPECT_EQ(modality, Qt::WindowModal);
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// At a scale factor of 2 or 3 an icon has its own smoothly scaled image: more
// colours than the nearest-pixel copy of a two-colour image.
TEST(SmoothIconTest, ScaledCopiesAreSmooth) {
  App();  // pixmaps need the application
  QImage checks(4, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) checks.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  }
  const QIcon icon = qt::SmoothIcon(checks);
  for (double ratio : {2.0, 3.0}) {
    const QPixmap p = icon.pixmap(QSize(4, 4), ratio);
    EXPECT_EQ(p.size(), QSize(4, 4) * ratio);
    const QImage image = p.toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 2u) << ratio;
  }
}

TEST(KeptOnScreenTest, AWindowThatWouldLeaveTheScreenIsMovedOntoIt) {
  const QRect area(0, 0, 800, 600);
  const QSize size(200, 100);
  struct Case {
    QPoint wanted, kept;
  } cases[] = {
      {{300, 200}, {300, 200}},  // inside: stays
      {{700, 200}, {600, 200}},  // past the right edge
      {{-50, 550}, {0, 500}},    // left and below
      {{300, 0}, {300, 24}},     // room for the caption
  };
  for (const Case& c : cases) EXPECT_EQ(qt::KeptOnScreen(c.wanted, size, area), c.kept) << c.wanted.x() << "," << c.wanted.y();
  // Taller than the screen: its top stays on it.
  EXPECT_EQ(qt::KeptOnScreen({10, 40}, QSize(200, 700), area), QPoint(10, 0));
}

}  // namespace
}  // namespace qttest

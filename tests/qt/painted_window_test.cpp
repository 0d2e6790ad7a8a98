// A window that paints itself under the Qt driver: its frame drawn on the
// background of its class, its own scroll bar, and the keys it takes (Escape,
// Ctrl+C reaching the desktop clipboard).
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>

#include "qt_fixture.h"

namespace qttest {
namespace {

// Checks a window whose content comes from its own WM_PAINT code instead of child controls. The
// fixture registers a class whose procedure draws one line of text and records the characters,
// keys and scroll requests it gets, then creates the window, sets its scroll bar and forces a
// first paint. The tests grab the widget's pixels, or send it Qt events and pump until the
// procedure has recorded them.
class PaintedWindowTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ASSERT_TRUE(ui::RegisterClass({L"PAINTEDQT",
                                   [this](ui::Hwnd h, unsigned m, ui::WParam w, ui::LParam l) -> ui::LResult {
                                     if (m == ui::WM_PAINT) {
                                       ui::PaintStruct ps;
                                       ui::Hdc dc = ui::BeginPaint(h, ps);
                                       // Keeps the class background visible between the letters
                                       // instead of a filled text box.
                                       ui::SetBkMode(dc, ui::BkMode::Transparent);
                                       ui::TextOut(dc, 20, 0, L"WWWWWWWW");
                                       ui::EndPaint(h, ps);
                                       return 0;
                                     }
                                     if (m == ui::WM_CHAR) chars.push_back(static_cast<unsigned>(w));
                                     // 3 is the character that Ctrl+C produces.
                                     if (m == ui::WM_CHAR && w == 3) ui::SetClipboardText(L"copied line");
                                     if (m == ui::WM_KEYDOWN) keys.push_back(static_cast<unsigned>(w));
                                     if (m == ui::WM_VSCROLL) scrolls.push_back(ui::LoWord(w));
                                     // Recording does not consume a message; default handling
                                     // still follows for everything but WM_PAINT.
                                     return ui::DefWindowProc(h, m, w, l);
                                   },
                                   0, 0x00C0C0}));
    window = ui::CreateWindow(L"PAINTEDQT", L"painted");
    ASSERT_NE(window, ui::kNoWindow);
    ui::MoveWindow(window, 30, 30, 200, 100);
    // Here 0 stands for the window's own scroll bar, where a dialog call would pass a control id.
    ui::SetScrollRange(window, 0, 0, 100, false);
    ui::SetScrollPos(window, 0, 30, true);
    ui::InvalidateRect(window, true);
    ui::UpdateWindow(window);
    Settle();
  }
  ui::Hwnd window = ui::kNoWindow;
  std::vector<unsigned> chars, keys, scrolls;
};

TEST_F(PaintedWindowTest, TheFrameIsDrawnOnTheClassBackgroundWithTheOwnScrollBar) {
  QWidget* w = qt::WidgetOf(window);
  ASSERT_NE(w, nullptr);
  // The point (150, 80) checked next is inside the 200 by 100 client area and well below the text.
  // The class colour 0x00C0C0 reads as red, green, blue.
  const QImage image = w->grab().toImage();
  // Background of the class where nothing is drawn.
  EXPECT_EQ(QColor(image.pixel(150, 80)), QColor(0x00, 0xC0, 0xC0));
  // Dark pixels where the text is.
  int dark = 0;
  // The background's grey value is (192 * 16 + 192 * 5) / 32 = 126, above the limit of 100, so
  // only text pixels count as dark.
  for (int y = 0; y < 16; ++y) {
    for (int x = 20; x < 80; ++x) dark += qGray(image.pixel(x, y)) < 100;
  }
  EXPECT_GT(dark, 10);
  auto* bar = w->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 30);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_GE(bar->geometry().left(), 200);  // right of the client area
}

TEST_F(PaintedWindowTest, EscapeAndCopyKeysReachTheWindowAndTheCopyTheClipboard) {
  QWidget* w = qt::WidgetOf(window);
  ASSERT_NE(w, nullptr);
  // A known earlier text shows that the copy really replaced the clipboard's content.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(w, &copy);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &escape);
  ASSERT_TRUE(uitest::PumpUntil([this] { return !chars.empty() && !keys.empty(); }, 5000));
  // The lists must match exactly: Ctrl+C arrives only as a character, and Escape only as a
  // key-down.
  EXPECT_EQ(chars, std::vector<unsigned>{3});
  EXPECT_EQ(keys, std::vector<unsigned>{ui::VK_ESCAPE});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied line"));
}

TEST_F(PaintedWindowTest, PageKeysArrowsAndTheWheelAreScrollRequests) {
  QWidget* w = qt::WidgetOf(window);
  ASSERT_NE(w, nullptr);
  for (int key : {Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }
  // A vertical delta of -120 is one wheel notch towards the user, expected to give three line-down
  // requests.
  QWheelEvent wheel(QPointF(50, 50), w->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &wheel);
  // Four keys give one request each and the notch gives three, so seven in all, in the order they
  // were sent.
  ASSERT_TRUE(uitest::PumpUntil([this] { return scrolls.size() >= 7; }, 5000));
  EXPECT_EQ(scrolls, (std::vector<unsigned>{ui::SB_PAGEDOWN, ui::SB_LINEUP, ui::SB_LINEDOWN, ui::SB_PAGEUP,
                                            ui::SB_LINEDOWN, ui::SB_LINEDOWN, ui::SB_LINEDOWN}));
}

}  // namespace
}  // namespace qttest

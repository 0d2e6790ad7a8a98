// A QScrollBar's actions mapped to WM_VSCROLL requests, and a scroll bar shown
// from a snapshot's range and position.
#include "platform/qt/scroll_requests.h"

#include <QSignalBlocker>

#include "platform/qt/input_post.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"

namespace qt {
namespace {

// False for actions without a request, and code then keeps its value.
bool RequestOf(int action, unsigned& code) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = ui::SB_LINEUP; return true;
    case QAbstractSlider::SliderSingleStepAdd: code = ui::SB_LINEDOWN; return true;
    case QAbstractSlider::SliderPageStepSub: code = ui::SB_PAGEUP; return true;
    case QAbstractSlider::SliderPageStepAdd: code = ui::SB_PAGEDOWN; return true;
    case QAbstractSlider::SliderToMinimum: code = ui::SB_TOP; return true;
    case QAbstractSlider::SliderToMaximum: code = ui::SB_BOTTOM; return true;
    case QAbstractSlider::SliderMove: code = ui::SB_THUMBTRACK; return true;
    default: return false;
  }
}

}  // namespace

void ConnectScrollRequests(QScrollBar* bar, ui::Hwnd dialog, int id, ui::Hwnd shown_again) {
  // Qt emits actionTriggered once sliderPosition() has moved but before value() follows, so the
  // position is read from the slider.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, dialog, id, shown_again](int action) {
    unsigned code = 0;
    if (!RequestOf(action, code)) return;
    // Only a thumb request carries a position, as the platform sends it.
    const int pos = code == ui::SB_THUMBTRACK ? bar->sliderPosition() : 0;
    PostInput(shown_again, [dialog, id, code, pos] { return ui::input::Scroll(dialog, id, code, pos); });
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [bar, dialog, id, shown_again] {
    const int pos = bar->sliderPosition();
    PostInput(shown_again, [dialog, id, pos] { return ui::input::Scroll(dialog, id, ui::SB_THUMBPOSITION, pos); });
  });
}

void ShowScroll(QScrollBar* bar, const ui::WindowSnapshot& s) {
  // Without the blocker, setting the range or value would emit the bar's change signals as if the
  // user had scrolled.
  QSignalBlocker block(bar);
  // A maximum below the minimum gives an empty range: 5 and 0 become 5 to 5.
  bar->setRange(s.scroll_min, std::max(s.scroll_min, s.scroll_max));
  bar->setPageStep(1);
  // While the user holds the thumb, the snapshot's position must not pull it away.
  if (!bar->isSliderDown()) bar->setValue(s.scroll_pos);
}

}  // namespace qt

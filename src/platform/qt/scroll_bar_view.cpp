// Scroll-bar controls: the kernel's range and position; the user's requests go
// to the kernel as WM_VSCROLL and the thumb shows where the program puts it.
#include <QScrollBar>
#include <QSignalBlocker>

#include "platform/qt/control_view.h"
#include "platform/qt/input_post.h"
#include "platform/qt/scroll_requests.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/input.h"

namespace qt {
namespace {

class ScrollBarView : public ControlView {
 public:
  ScrollBarView(const ui::WindowSnapshot& s, QWidget* parent)
      : ControlView(s), bar_(new QScrollBar((s.style & ui::kVertical) ? Qt::Vertical : Qt::Horizontal, parent)) {
    ConnectScrollRequests(bar_, dialog_, id_, self_);
  }
  QWidget* Widget() const override { return bar_; }
  void Apply(const ui::WindowSnapshot& s, unsigned what) override {
    if (!(what & (ui::kChangeScroll | ui::kChangeCreated))) return;
    ShowScroll(bar_, s);
  }

 private:
  QScrollBar* bar_;
};

}  // namespace

std::unique_ptr<ControlView> MakeScrollBarView(const ui::WindowSnapshot& s, QWidget* parent) {
  return std::make_unique<ScrollBarView>(s, parent);
}

}  // namespace qt

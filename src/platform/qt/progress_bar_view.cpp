// Progress bars: filled to the kernel's position in its range, with the text
// the program gives it written on the bar.
#include <QProgressBar>
#include <algorithm>

#include "platform/qt/control_view.h"
#include "platform/qt/text_qt.h"

namespace qt {
namespace {

class ProgressBarView : public ControlView {
 public:
  ProgressBarView(const ui::WindowSnapshot& s, QWidget* parent) : ControlView(s), bar_(new QProgressBar(parent)) {
    bar_->setTextVisible(true);
    bar_->setAlignment(Qt::AlignCenter);
    bar_->setFocusPolicy(Qt::NoFocus);
  }
  QWidget* Widget() const override { return bar_; }
  void Apply(const ui::WindowSnapshot& s, unsigned what) override {
    if (what & (ui::kChangeScroll | ui::kChangeCreated)) {
      bar_->setRange(s.scroll_min, std::max(s.scroll_min, s.scroll_max));
      bar_->setValue(std::clamp(s.scroll_pos, s.scroll_min, std::max(s.scroll_min, s.scroll_max)));
    }
    // The text is the program's (a percentage, a rate, the time left), never
    // Qt's own percentage; it holds no "%p", "%v" or "%m" that Qt would fill.
    if (what & (ui::kChangeText | ui::kChangeCreated)) bar_->setFormat(ToQ(s.text));
  }

 private:
  QProgressBar* bar_;
};

}  // namespace

std::unique_ptr<ControlView> MakeProgressBarView(const ui::WindowSnapshot& s, QWidget* parent) {
  return std::make_unique<ProgressBarView>(s, parent);
}

}  // namespace qt

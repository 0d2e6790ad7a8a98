// Push buttons, check boxes and radio buttons. A click is given to the kernel,
// which decides the new check state; the widget shows what the kernel holds.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

#include "platform/qt/button_edges.h"
#include "platform/qt/control_view.h"
#include "platform/qt/input_post.h"
#include "platform/qt/text_qt.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"

namespace qt {
namespace {

// Wraps one Qt button of the kind the snapshot names and keeps it in step with the kernel. The
// constructor picks the widget and turns its clicks into BN_CLICKED commands through PostInput,
// without working out a new check state. Apply runs the other way, writing trimmed geometry,
// fitted text and check state into the widget. It starts from the rectangle the widget already
// has, so the widget must be placed before Apply is called.
class ButtonView : public ControlView {
 public:
  ButtonView(const ui::WindowSnapshot& s, QWidget* parent) : ControlView(s) {
    switch (s.control) {
      case ui::ControlKind::CheckBox:
      case ui::ControlKind::ThreeState: {
        auto* box = new QCheckBox(parent);
        box->setTristate(s.control == ui::ControlKind::ThreeState);
        button_ = box;
        break;
      }
      case ui::ControlKind::RadioButton:
      case ui::ControlKind::AutoRadioButton: {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false);  // the kernel clears the group
        button_ = radio;
        break;
      }
      default: {
        auto* push = new QPushButton(parent);
        push->setAutoDefault(false);
        push->setDefault(s.control == ui::ControlKind::DefPushButton);
        button_ = push;
        break;
      }
    }
    // Captured by copy instead of through this, so the posted closure needs nothing from the view;
    // button_ as context ends the connection with the widget.
    const ui::Hwnd dlg = dialog_, self = self_;
    const int id = id_;
    QObject::connect(button_, &QAbstractButton::clicked, button_, [dlg, self, id] {
      PostInput(self, [dlg, id] { return ui::input::Command(dlg, id, ui::BN_CLICKED); });
    });
  }
  QWidget* Widget() const override { return button_; }
  // Room the indicator and its gap (or a push button's frame) take beside the text.
  int IndicatorSpace() const {
    // Read from the widget's current style: a 12-pixel indicator with a 3-pixel gap gives 15.
    QStyle* st = button_->style();
    if (qobject_cast<QCheckBox*>(button_) != nullptr) {
      return st->pixelMetric(QStyle::PM_IndicatorWidth) + st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    }
    if (qobject_cast<QRadioButton*>(button_) != nullptr) {
      return st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    }
    return 4;
  }
  void Apply(const ui::WindowSnapshot& s, unsigned what) override {
    QSignalBlocker block(button_);
    // Trimming precedes the text step, which fits the label to the final width. With equal
    // heights, a button covering x 10 to 59 beside one starting at 58 shares 2 pixels, so it now
    // ends at 57 and is 48 wide.
    if ((what & (ui::kChangeGeometry | ui::kChangeCreated)) && qobject_cast<QPushButton*>(button_) != nullptr &&
        button_->devicePixelRatioF() > 1) {
      button_->setGeometry(ClearOfNeighbours(button_->geometry(), NeighbourButtons()));
    }
    if (what & (ui::kChangeText | ui::kChangeGeometry | ui::kChangeCreated)) {
      button_->setText(ToQ(s.text));
      FitTextWidth(button_, button_->text(), IndicatorSpace());
    }
    if (!button_->isCheckable()) return;
    if (auto* box = qobject_cast<QCheckBox*>(button_)) {
      // 2 is the mixed state and anything but 1 or 2 shows unchecked, while a radio button below
      // counts any nonzero value as checked.
      box->setCheckState(s.check == 2 ? Qt::PartiallyChecked : s.check == 1 ? Qt::Checked : Qt::Unchecked);
    } else {
      button_->setChecked(s.check != 0);
    }
  }

 private:
  // The other push buttons of the dialog, where the kernel has them.
  std::vector<QRect> NeighbourButtons() const {
    std::vector<QRect> out;
    ui::WindowSnapshot dialog;
    // An empty list makes the trim a no-op.
    if (!ui::GetWindowSnapshot(dialog_, dialog)) return out;
    for (ui::Hwnd child : dialog.children) {
      ui::WindowSnapshot c;
      // A hidden button must not cut into a visible one.
      if (child == self_ || !ui::GetWindowSnapshot(child, c) || !c.visible) continue;
      if (c.control != ui::ControlKind::PushButton && c.control != ui::ControlKind::DefPushButton) continue;
      out.emplace_back(c.pixels.left, c.pixels.top, c.pixels.Width(), c.pixels.Height());
    }
    return out;
  }

  QAbstractButton* button_ = nullptr;
};

}  // namespace

std::unique_ptr<ControlView> MakeButtonView(const ui::WindowSnapshot& s, QWidget* parent) {
  return std::make_unique<ButtonView>(s, parent);
}

}  // namespace qt

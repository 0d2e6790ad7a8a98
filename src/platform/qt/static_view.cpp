// Static texts and group boxes: they show texts and take no input.
#include <QGroupBox>
#include <QLabel>

#include "platform/qt/control_view.h"
#include "platform/qt/text_qt.h"
#include "platform/ui/dialog_template.h"

namespace qt {
namespace {

class StaticView : public ControlView {
 public:
  StaticView(const ui::WindowSnapshot& s, QWidget* parent) : ControlView(s), label_(new QLabel(parent)) {
    // Left to itself, QLabel guesses the format, and a text that looks like markup would be
    // rendered instead of shown literally.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(TextAlignment(s.style));
    label_->setWordWrap((s.style & ui::kNoWrap) == 0);
    if (s.style & ui::kBorder) label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  QWidget* Widget() const override { return label_; }
  void Apply(const ui::WindowSnapshot& s, unsigned what) override {
    // A geometry change counts too: WidgetMap::ShowControl has just set the kernel's rectangle,
    // which replaces the width fitted earlier.
    if (what & (ui::kChangeText | ui::kChangeGeometry | ui::kChangeCreated)) {
      label_->setText(ToQ(s.text));
      if (!label_->wordWrap()) FitTextWidth(label_, label_->text(), 0);
    }
  }

 private:
  QLabel* label_;
};

class GroupView : public ControlView {
 public:
  GroupView(const ui::WindowSnapshot& s, QWidget* parent) : ControlView(s), box_(new QGroupBox(parent)) {
    box_->lower();  // behind the controls it frames
  }
  QWidget* Widget() const override { return box_; }
  void Apply(const ui::WindowSnapshot& s, unsigned what) override {
    // A new box gets its title here as well, since WidgetMap shows new widgets with ~0u, which
    // includes the text bit.
    if (what & ui::kChangeText) box_->setTitle(ToQ(s.text));
  }

 private:
  QGroupBox* box_;
};

}  // namespace

// Group boxes get a frame with a title; whatever other kind arrives here becomes a label.
std::unique_ptr<ControlView> MakeStaticView(const ui::WindowSnapshot& s, QWidget* parent) {
  if (s.control == ui::ControlKind::GroupBox) return std::make_unique<GroupView>(s, parent);
  return std::make_unique<StaticView>(s, parent);
}

}  // namespace qt

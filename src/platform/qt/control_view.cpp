// Making a control's view by its kind, and the text-width and alignment helpers
// the views share.
#include "platform/qt/control_view.h"

#include <QFontMetrics>

#include "platform/ui/dialog_template.h"

namespace qt {

// Picks the maker for a control's kind and holds two helpers for showing text. MakeControlView
// only dispatches, handing ownership of the new view to the caller; a kind outside the listed
// cases gets a static view. FitTextWidth changes a widget's font to suit its current width, and
// TextAlignment maps style bits to Qt flags.
std::unique_ptr<ControlView> MakeControlView(const ui::WindowSnapshot& s, QWidget* parent) {
  switch (s.control) {
    case ui::ControlKind::Static:
    case ui::ControlKind::GroupBox:
      return MakeStaticView(s, parent);
    case ui::ControlKind::PushButton:
    case ui::ControlKind::DefPushButton:
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::ThreeState:
    case ui::ControlKind::RadioButton:
    case ui::ControlKind::AutoRadioButton:
      return MakeButtonView(s, parent);
    case ui::ControlKind::Edit:
      return MakeEditView(s, parent);
    case ui::ControlKind::ComboBox:
      return MakeComboView(s, parent);
    case ui::ControlKind::ListBox:
      return MakeListBoxView(s, parent);
    case ui::ControlKind::ListView:
      return MakeListViewView(s, parent);
    case ui::ControlKind::ScrollBar:
      return MakeScrollBarView(s, parent);
    case ui::ControlKind::ProgressBar:
      return MakeProgressBarView(s, parent);
  }
  return MakeStaticView(s, parent);
}

void FitTextWidth(QWidget* w, const QString& text, int extra) {
  QWidget* parent = w->parentWidget();
  // Starting from the parent's font keeps repeated calls from shrinking the text further and lets
  // it grow back when there is room.
  QFont font = parent != nullptr ? parent->font() : w->font();
  const int full = font.pixelSize();
  const QString shown = QString(text).remove(QLatin1Char('&'));
  // From 11 pixels this tries 11, 10 and 9, and stays at 9 even if the text is still too wide. A
  // font sized in points reports -1, so the loop is skipped.
  for (int size = full; size >= full - 2 && size > 0; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(shown) + extra <= w->width()) break;
  }
  if (font != w->font()) w->setFont(font);
}

Qt::Alignment TextAlignment(std::uint32_t style) {
  // Right is tested first, so it wins if both bits are set.
  if (style & ui::kAlignRight) return Qt::AlignRight | Qt::AlignTop;
  if (style & ui::kAlignCenter) return Qt::AlignHCenter | Qt::AlignTop;
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace qt

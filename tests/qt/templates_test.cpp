// Every control of every template becomes a widget of its kind, at the place
// the kernel computed from the template with the driver's font, showing the
// template's text.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include "qt_fixture.h"
#include "resources/dialogs.h"

namespace qttest {
namespace {

// The class a control kind must have on screen. qobject_cast also accepts subclasses and gives
// null for another class, so each case is a test of "is a". The switch has no default, so a kind
// not listed ends at the final return and counts as a mismatch.
bool KindMatches(ui::ControlKind kind, QWidget* w) {
  switch (kind) {
    case ui::ControlKind::Static: return qobject_cast<QLabel*>(w) != nullptr;
    case ui::ControlKind::GroupBox: return qobject_cast<QGroupBox*>(w) != nullptr;
    // Both push button kinds pass as the same class; this check does not tell a default button
    // from a plain one.
    case ui::ControlKind::PushButton:
    case ui::ControlKind::DefPushButton: return qobject_cast<QPushButton*>(w) != nullptr;
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::ThreeState: return qobject_cast<QCheckBox*>(w) != nullptr;
    case ui::ControlKind::RadioButton:
    case ui::ControlKind::AutoRadioButton: return qobject_cast<QRadioButton*>(w) != nullptr;
    case ui::ControlKind::Edit: return qobject_cast<QLineEdit*>(w) != nullptr;
    case ui::ControlKind::ListBox: return qobject_cast<QListWidget*>(w) != nullptr;
    case ui::ControlKind::ListView: return qobject_cast<QTreeWidget*>(w) != nullptr;
    case ui::ControlKind::ComboBox: return qobject_cast<QComboBox*>(w) != nullptr;
    case ui::ControlKind::ScrollBar: return qobject_cast<QScrollBar*>(w) != nullptr;
    case ui::ControlKind::ProgressBar: return qobject_cast<QProgressBar*>(w) != nullptr;
  }
  return false;
}

// Tries the classes in turn; QAbstractButton covers push buttons, check boxes and radio buttons at
// once. A widget of another class gives an empty string, which LabelsFitTheirBoxes takes as the
// sign to skip it. Mnemonic ampersands are still in the text.
QString ShownText(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return {};
}

class TemplateTest : public QtTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TemplateTest, EveryControlIsAWidgetAtItsPlaceWithItsText) {
  const ui::DialogTemplate* tpl = resources::FindDialog(GetParam());
  ASSERT_NE(tpl, nullptr);
  const ui::Size base = ui::CurrentDriver().BaseUnits();
  // A base unit of zero would turn every expected rectangle below into an empty one at the origin.
  ASSERT_GT(base.cx, 0);
  ASSERT_GT(base.cy, 0);
  const ui::Hwnd dlg = ui::CreateDialog(*tpl, ui::kNoWindow, [](ui::Hwnd, unsigned m, ui::WParam, ui::LParam) {
    return static_cast<ui::LResult>(m == ui::WM_INITDIALOG);
  });
  ASSERT_NE(dlg, ui::kNoWindow);
  Settle();
  QWidget* dialog = qt::WidgetOf(dlg);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), qt::ToQ(tpl->caption));

  const auto children = ui::GetChildren(dlg);
  // The loop pairs window and template control by index, so the counts must agree before
  // controls[i] is read.
  ASSERT_EQ(children.size(), tpl->controls.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ui::ControlTemplate& c = tpl->controls[i];
    SCOPED_TRACE(testing::Message() << GetParam() << " control " << c.id << " (#" << i << ")");
    QWidget* w = qt::WidgetOf(children[i]);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(KindMatches(c.kind, w));
    // Dialog units through the font's base units.
    const QRect want(c.x * base.cx / 4, c.y * base.cy / 8, c.cx * base.cx / 4, c.cy * base.cy / 8);
    // The product is formed before the integer division, so each value is rounded down once. With
    // base units of 6 by 13, x = 7 gives 42 / 4 = 10 and y = 5 gives 65 / 8 = 8.
    EXPECT_EQ(w->x(), want.x());
    EXPECT_EQ(w->y(), want.y());
    EXPECT_EQ(w->width(), want.width());
    if (c.kind == ui::ControlKind::ComboBox) {
      EXPECT_LE(w->height(), want.height());  // the closed box; the rest is its list
    } else {
      EXPECT_EQ(w->height(), want.height());
    }
    // Visibility is asked relative to the dialog, so a hidden control is told apart from one whose
    // dialog is not shown.
    EXPECT_EQ(w->isVisibleTo(dialog), (c.style & ui::kVisible) != 0);
    EXPECT_EQ(w->isEnabled(), (c.style & ui::kDisabled) == 0);
    // The excluded kinds have no branch in ShownText. A progress bar has none either but is still
    // compared, so its window text must be empty. The expected text is read back from the window,
    // not from c.text.
    if (c.kind != ui::ControlKind::ListBox && c.kind != ui::ControlKind::ListView &&
        c.kind != ui::ControlKind::ComboBox && c.kind != ui::ControlKind::ScrollBar) {
      EXPECT_EQ(ShownText(w), qt::ToQ(ui::GetWindowText(children[i])));
    }
    if (c.kind == ui::ControlKind::Edit) {
      // Two truth values are compared, so a password field without the style fails as well as a
      // styled field that shows its text.
      EXPECT_EQ(static_cast<QLineEdit*>(w)->echoMode() == QLineEdit::Password, (c.style & ui::kPassword) != 0);
    }
  }
}

// Both TEST_P bodies run for each of these names, the one defined further down included, since the
// tests are generated when the run starts.
INSTANTIATE_TEST_SUITE_P(AllTemplates, TemplateTest,
                         ::testing::Values("102", "202", "DLG_HOST", "DLG_GATEWAY", "DLG_INPUT", "DLG_INPUT_PASSWORD",
                                           "DLG_OPTIONS", "DLG_OPTIONS_SM"));

// Labels of the templates fit their boxes in the driver's font: nothing is
// cut off on screen.
TEST_P(TemplateTest, LabelsFitTheirBoxes) {
  const ui::DialogTemplate* tpl = resources::FindDialog(GetParam());
  ASSERT_NE(tpl, nullptr);
  const ui::Hwnd dlg = ui::CreateDialog(*tpl, ui::kNoWindow, [](ui::Hwnd, unsigned m, ui::WParam, ui::LParam) {
    return static_cast<ui::LResult>(m == ui::WM_INITDIALOG);
  });
  Settle();
  for (ui::Hwnd c : ui::GetChildren(dlg)) {
    QWidget* w = qt::WidgetOf(c);
    ASSERT_NE(w, nullptr);
    // An edit field scrolls its text, so a long one is no error; group box titles are not
    // measured.
    if (ShownText(w).isEmpty() || qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QGroupBox*>(w) != nullptr) {
      continue;
    }
    SCOPED_TRACE(ShownText(w).toStdString());
    // The ampersand only marks the mnemonic and is not drawn: "&Send" is measured as "Send".
    const QString text = QString(ShownText(w)).remove(QLatin1Char('&'));
    const int advance = w->fontMetrics().horizontalAdvance(text);
    int needed = advance;
    // Here the text shares the width with the indicator and the gap after it: a text of 60 pixels,
    // an indicator of 16 and a gap of 6 need 82.
    if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) {
      const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
      needed += w->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth) +
                w->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing);
    } else if (qobject_cast<QPushButton*>(w) != nullptr) {
      needed += 4;  // the button's frame
    } else if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->wordWrap()) {
      continue;  // wraps into its height
    }
    EXPECT_LE(needed, w->width());
  }
}

}  // namespace
}  // namespace qttest

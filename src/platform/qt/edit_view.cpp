// One-line edits and combo boxes. Typing is given to the kernel as it happens
// (the modified flag and the change notification are the kernel's); while the
// user's typing is on its way, a repaint does not put older text back.
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <atomic>
#include <memory>

#include "platform/qt/control_view.h"
#include "platform/qt/input_post.h"
#include "platform/qt/text_qt.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/input.h"

namespace qt {
namespace {

// Typing posted but not yet taken by the kernel.
using Pending = std::shared_ptr<std::atomic<int>>;

// Counts the typing up before it is posted and down once the kernel has taken it; while the count
// is above zero the views leave the text alone. After quick typing of "a" and "ab" the count is 2,
// so a snapshot still holding "a" does not overwrite "ab". The posted function shares ownership of
// the counter, which therefore outlives the view if need be.
void PostTyping(ui::Hwnd dlg, int id, const QString& text, const Pending& pending) {
  ++*pending;
  PostInput(ui::kNoWindow, [dlg, id, t = FromQ(text), pending] {
    std::string e = ui::input::Type(dlg, id, t);
    // Lowered only after Type returns; done earlier, a snapshot with the older text could be shown
    // in between.
    --*pending;
    return e;
  });
}

// Sets a text the kernel holds, keeping the cursor where it was when it can.
void ShowText(QLineEdit* edit, const QString& text) {
  // Setting an equal text would still drop the selection and the undo history.
  if (edit->text() == text) return;
  const int cursor = edit->cursorPosition();
  edit->setText(text);
  // A cursor at 5 lands at 3 when the new text has three characters.
  edit->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
}

// Focus loss of an edit: EN_KILLFOCUS to the dialog (not for menus and popups
// that only borrow the focus).
class FocusWatch : public QObject {
 public:
  // The parent owns the filter, so it needs no deleting elsewhere.
  FocusWatch(QObject* parent, ui::Hwnd dlg, int id) : QObject(parent), dlg_(dlg), id_(id) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type is tested first, because the cast is valid only for focus events.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      const ui::Hwnd dlg = dlg_;
      const int id = id_;
      PostInput(ui::kNoWindow, [dlg, id] { return ui::input::FocusLost(dlg, id); });
    }
    // The event is passed on, so the widget still handles its own focus loss.
    return QObject::eventFilter(watched, event);
  }

 private:
  ui::Hwnd dlg_;
  int id_;
};

// A one-line edit. The password, read-only and border styles are read once, at creation; Apply
// updates the length limit and the text.
class EditView : public ControlView {
 public:
  EditView(const ui::WindowSnapshot& s, QWidget* parent) : ControlView(s), edit_(new QLineEdit(parent)) {
    if (s.style & ui::kPassword) edit_->setEchoMode(QLineEdit::Password);
    edit_->setReadOnly((s.style & ui::kReadOnly) != 0);
    edit_->setFrame((s.style & ui::kBorder) != 0);
    edit_->installEventFilter(new FocusWatch(edit_, dialog_, id_));
    const ui::Hwnd dlg = dialog_;
    const int id = id_;
    // Qt sends textEdited for the user's changes but not for setText, so text from the kernel is
    // not posted back as typing.
    QObject::connect(edit_, &QLineEdit::textEdited, edit_,
                     [dlg, id, p = pending_](const QString& text) { PostTyping(dlg, id, text, p); });
  }
  QWidget* Widget() const override { return edit_; }
  void Apply(const ui::WindowSnapshot& s, unsigned what) override {
    QSignalBlocker block(edit_);
    // The limit goes first, because setText cuts the text to the limit in force. Zero or less
    // means no limit of its own and gives 32767, Qt's default.
    edit_->setMaxLength(s.text_limit > 0 ? s.text_limit : 32767);
    if ((what & ui::kChangeText) && *pending_ == 0) ShowText(edit_, ToQ(s.text));
  }

 private:
  QLineEdit* edit_;
  Pending pending_ = std::make_shared<std::atomic<int>>(0);
};

// A combo box, with a text field unless the style is a pure drop-down list. Choosing an item posts
// its index, while typing takes the same counted path as in EditView.
class ComboView : public ControlView {
 public:
  ComboView(const ui::WindowSnapshot& s, QWidget* parent) : ControlView(s), combo_(new QComboBox(parent)) {
    const bool editable = (s.style & ui::kDropDownList) == 0;
    combo_->setEditable(editable);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setMaxVisibleItems(8);
    const ui::Hwnd dlg = dialog_, self = self_;
    const int id = id_;
    // Qt sends activated when the user picks an item, even the current one again, and not for
    // setCurrentIndex.
    QObject::connect(combo_, &QComboBox::activated, combo_, [dlg, self, id](int index) {
      PostInput(self, [dlg, id, index] { return ui::input::Select(dlg, id, {index}); });
    });
    if (editable) {
      combo_->lineEdit()->installEventFilter(new FocusWatch(combo_, dialog_, id_));
      QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, combo_,
                       [dlg, id, p = pending_](const QString& text) { PostTyping(dlg, id, text, p); });
    }
  }
  QWidget* Widget() const override { return combo_; }
  void Apply(const ui::WindowSnapshot& s, unsigned what) override {
    QSignalBlocker block(combo_);
    if (what & (ui::kChangeItems | ui::kChangeCreated)) {
      QStringList items;
      for (const auto& item : s.items) items.push_back(ToQ(item.text));
      QStringList shown;
      for (int i = 0; i < combo_->count(); ++i) shown.push_back(combo_->itemText(i));
      // An unchanged list is left as it is, since refilling it would reset the current item and
      // the edit text.
      if (items != shown) {
        combo_->clear();
        combo_->addItems(items);
      }
    }
    // Follows the refill because the range check needs the new count; an index outside the list
    // selects nothing. It comes before the text below, as on an editable combo it can replace the
    // field's text.
    combo_->setCurrentIndex(s.current >= 0 && s.current < combo_->count() ? s.current : -1);
    // Null for a drop-down list, which has no text of its own to show.
    if (QLineEdit* edit = combo_->lineEdit()) {
      // The field is a separate object, which the combo's blocker does not cover.
      QSignalBlocker block_edit(edit);
      edit->setMaxLength(s.text_limit > 0 ? s.text_limit : 32767);
      // Not tied to the text bit, because the steps above may have altered the field.
      if (*pending_ == 0) ShowText(edit, ToQ(s.text));
    }
  }

 private:
  QComboBox* combo_;
  Pending pending_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace

std::unique_ptr<ControlView> MakeEditView(const ui::WindowSnapshot& s, QWidget* parent) {
  return std::make_unique<EditView>(s, parent);
}
std::unique_ptr<ControlView> MakeComboView(const ui::WindowSnapshot& s, QWidget* parent) {
  return std::make_unique<ComboView>(s, parent);
}

}  // namespace qt

// BarView: the command bar's menus, image buttons and adornments built from the
// snapshot, rebuilt only when they change, and their clicks sent as input.
#include "platform/qt/bar_view.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolButton>

#include "platform/qt/images_qt.h"
#include "platform/qt/input_post.h"
#include "platform/qt/text_qt.h"
#include "platform/ui/input.h"

namespace qt {
namespace {

// Leaves the enabled flags out: a menu that is only greyed differently counts as the same, and
// ShowMenuStates applies the flags without a rebuild.
bool SameMenu(const std::vector<ui::MenuPopupSnapshot>& a, const std::vector<ui::MenuPopupSnapshot>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t p = 0; p < a.size(); ++p) {
    if (a[p].text != b[p].text || a[p].items.size() != b[p].items.size()) return false;
    for (std::size_t i = 0; i < a[p].items.size(); ++i) {
      if (a[p].items[i].text != b[p].items[i].text || a[p].items[i].command != b[p].items[i].command) return false;
    }
  }
  return true;
}

// Enabled is not compared here either, since Show sets it on the existing widgets at every call.
bool SameButtons(const std::vector<ui::BarButtonSnapshot>& a, const std::vector<ui::BarButtonSnapshot>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].image != b[i].image || a[i].command != b[i].command || a[i].tooltip != b[i].tooltip) return false;
  }
  return true;
}

QToolButton* TextButton(QWidget* parent, const char* text, const char* tip) {
  auto* b = new QToolButton(parent);
  b->setText(QString::fromUtf8(text));
  b->setToolTip(QString::fromUtf8(tip));
  b->setAutoRaise(true);
  // Without this a click would move the keyboard focus from the widget the user is working in to
  // the bar.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

BarView::BarView(const ui::WindowSnapshot& s, QWidget* parent)
    : QWidget(parent),
      bar_(s.window),
      layout_(new QHBoxLayout(this)),
      menu_bar_(new QMenuBar(this)),
      buttons_(new QWidget(this)),
      help_(TextButton(this, "?", "Help")),
      ok_(TextButton(this, "OK", "OK")),
      close_(TextButton(this, "\u00D7", "Close")) {
  setAutoFillBackground(true);
  layout_->setContentsMargins(0, 0, 2, 0);
  layout_->setSpacing(0);
  // Keeps the menus inside this widget on desktops that would move them to a global menu bar.
  menu_bar_->setNativeMenuBar(false);
  layout_->addWidget(menu_bar_);
  layout_->addWidget(buttons_);
  layout_->addStretch(1);
  for (QToolButton* b : {help_, ok_, close_}) layout_->addWidget(b);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(4, 0, 0, 0);
  row->setSpacing(1);
  // The click handlers copy the handle instead of using this, so the function given to PostInput
  // needs no living BarView.
  const ui::Hwnd bar = bar_;
  QObject::connect(help_, &QToolButton::clicked, this,
                   [bar] { PostInput(ui::kNoWindow, [bar] { return ui::input::Adornment(bar, "help"); }); });
  QObject::connect(ok_, &QToolButton::clicked, this,
                   [bar] { PostInput(ui::kNoWindow, [bar] { return ui::input::Adornment(bar, "ok"); }); });
  QObject::connect(close_, &QToolButton::clicked, this,
                   [bar] { PostInput(ui::kNoWindow, [bar] { return ui::input::Adornment(bar, "close"); }); });
}

// Structure comes before state: the menus and buttons must match the snapshot before flags and
// icons are applied to them by position.
void BarView::Show(const ui::WindowSnapshot& s) {
  if (!SameMenu(s.menu, menu_shown_)) BuildMenus(s);
  ShowMenuStates(s);
  if (!SameButtons(s.buttons, buttons_shown_)) BuildButtons(s);
  for (std::size_t i = 0; i < s.buttons.size() && i < button_widgets_.size(); ++i) {
    QToolButton* b = button_widgets_[i];
    if (b == nullptr) continue;
    const auto& info = s.buttons[i];
    // A button in the empty state takes no click; its image stays in place,
    // drawn greyed, so that the row does not seem to have gaps.
    b->setEnabled(info.enabled);
    const QImage image = StripImage(s.bar_bitmap, info.image);
    if (image.isNull()) {
      // The transparent 16 by 16 picture keeps the icon's room in the row when the strip yields no
      // image.
      QPixmap blank(16, 16);
      blank.fill(Qt::transparent);
      b->setIcon(QIcon(blank));
    } else if (static_cast<int>(i) >= static_cast<int>(icons_shown_.size()) || icons_shown_[i] != info.image) {
      b->setIcon(SmoothIcon(image));
    }
    if (i < icons_shown_.size()) icons_shown_[i] = info.image;
  }
  help_->setVisible(s.adornment_help);
  ok_->setVisible(s.adornment_ok);
}

// Finds the first button with this command, or nullptr. The pointer is good only until
// BuildButtons next runs, which deletes the widgets.
QToolButton* BarView::Button(int command) const {
  for (std::size_t i = 0; i < buttons_shown_.size() && i < button_widgets_.size(); ++i) {
    if (buttons_shown_[i].command == command && button_widgets_[i] != nullptr) return button_widgets_[i];
  }
  return nullptr;
}

// which must not be null, as a string is built from it. An unknown name gives nullptr; a hidden
// adornment is still returned.
QToolButton* BarView::Adornment(const char* which) const {
  const std::string w(which);
  return w == "help" ? help_ : w == "ok" ? ok_ : w == "close" ? close_ : nullptr;
}

void BarView::BuildMenus(const ui::WindowSnapshot& s) {
  menu_bar_->clear();
  // Clearing the bar removes only the actions, and the menus stay its children, so they are freed
  // here. deleteLater waits for the event loop, so a menu still emitting a signal is not destroyed
  // under its handler.
  for (QMenu* m : menus_) m->deleteLater();
  menus_.clear();
  const ui::Hwnd bar = bar_;
  for (std::size_t p = 0; p < s.menu.size(); ++p) {
    QMenu* menu = menu_bar_->addMenu(ToQ(s.menu[p].text));
    menus_.push_back(menu);
    for (const auto& item : s.menu[p].items) {
      // Both conditions are needed: an item with command 0 but a text is still added as an
      // ordinary action.
      if (item.command == 0 && item.text.empty()) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(ToQ(item.text));
      // ShowMenuStates later finds the action's snapshot item by this number.
      action->setData(item.command);
      const int command = item.command;
      QObject::connect(action, &QAction::triggered, this, [bar, command] {
        PostInput(bar, [bar, command] { return ui::input::MenuItem(bar, command); });
      });
    }
    const int index = static_cast<int>(p);
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, index] { OpenPopup(index); });
  }
  menu_shown_ = s.menu;
}

// The owner recomputes the greyed items before the popup shows: the
// notification is given here and now, then the states are read back.
void BarView::OpenPopup(int index) {
  ui::input::Menu(bar_, index);
  ui::WindowSnapshot s;
  // Only the states are applied, even if the menu's structure has changed, because BuildMenus
  // would discard the very popup about to open. Without a snapshot the old states stay.
  if (ui::GetWindowSnapshot(bar_, s)) ShowMenuStates(s);
}

// Items are matched by command, not by position, so separators cannot shift them. If two items of
// a popup share command 40, both actions end with the later item's flag.
void BarView::ShowMenuStates(const ui::WindowSnapshot& s) {
  for (std::size_t p = 0; p < menus_.size() && p < s.menu.size(); ++p) {
    for (QAction* action : menus_[p]->actions()) {
      if (action->isSeparator()) continue;
      const int command = action->data().toInt();
      for (const auto& item : s.menu[p].items) {
        if (item.command == command) action->setEnabled(item.enabled);
      }
    }
  }
}

void BarView::BuildButtons(const ui::WindowSnapshot& s) {
  for (QToolButton* b : button_widgets_) delete b;
  button_widgets_.clear();
  // The cast holds because the constructor gave buttons_ this layout. takeAt passes ownership of
  // each item still in the row, such as the separators' spacing, so each is deleted here.
  auto* row = static_cast<QHBoxLayout*>(buttons_->layout());
  while (QLayoutItem* item = row->takeAt(0)) delete item;
  const ui::Hwnd bar = bar_;
  for (const auto& info : s.buttons) {
    if (info.image < 0) {
      row->addSpacing(6);  // separator
      // The null entry keeps widget and snapshot positions equal: images 2, -1, 5 give widget,
      // null, widget, and s.buttons[2] still meets the third entry.
      button_widgets_.push_back(nullptr);
      continue;
    }
    auto* b = new QToolButton(buttons_);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(16, 16));
    b->setToolTip(ToQ(info.tooltip));
    const int command = info.command;
    QObject::connect(b, &QToolButton::clicked, this,
                     [bar, command] { PostInput(bar, [bar, command] { return ui::input::BarButton(bar, command); }); });
    row->addWidget(b);
    button_widgets_.push_back(b);
  }
  buttons_shown_ = s.buttons;
  // No real button has a negative image, so -1 makes Show set every icon after a rebuild: image 3
  // differs from -1 and is drawn, then 3 is stored and the next Show skips it.
  icons_shown_.assign(s.buttons.size(), -1);
}

}  // namespace qt

// The command bar: the menu bar (greyed items recomputed by the owner when a
// popup opens), the image buttons with tooltips and the adornments.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/ui/driver.h"

class QMenuBar;
class QMenu;
class QToolButton;
class QHBoxLayout;

namespace qt {

class BarView : public QWidget {
 public:
  BarView(const ui::WindowSnapshot& s, QWidget* parent);
  void Show(const ui::WindowSnapshot& s);
  QMenuBar* MenuBar() const { return menu_bar_; }
  // The image button of a command; nullptr when there is none.
  QToolButton* Button(int command) const;
  QToolButton* Adornment(const char* which) const;

 private:
  void BuildMenus(const ui::WindowSnapshot& s);
  void BuildButtons(const ui::WindowSnapshot& s);
  void ShowMenuStates(const ui::WindowSnapshot& s);
  void OpenPopup(int index);

  ui::Hwnd bar_;
  QHBoxLayout* layout_;
  QMenuBar* menu_bar_;
  QWidget* buttons_;
  QToolButton* help_;
  QToolButton* ok_;
  QToolButton* close_;
  std::vector<ui::MenuPopupSnapshot> menu_shown_;
  std::vector<ui::BarButtonSnapshot> buttons_shown_;
  std::vector<int> icons_shown_;  // the image each button shows, -1 for none yet
  std::vector<QMenu*> menus_;
  std::vector<QToolButton*> button_widgets_;
};

}  // namespace qt

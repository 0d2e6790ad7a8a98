// The driver's handle-to-widget map: it creates, shows and removes the widgets
// of kernel windows from the kernel's change lists and snapshots. It keeps no
// kernel state of its own beyond what it needs to show changes.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/qt/control_view.h"
#include "platform/ui/driver.h"

namespace qt {

class FontMetrics;
class KeyForwarder;

class WidgetMap {
 public:
  explicit WidgetMap(const FontMetrics& font);
  ~WidgetMap();
  WidgetMap(const WidgetMap&) = delete;
  WidgetMap& operator=(const WidgetMap&) = delete;

  void Apply(const std::vector<ui::WindowChange>& changes);
  // Re-reads one window; a dialog with all its controls.
  void Refresh(ui::Hwnd window);
  // Brings a modal window to the front with the focus.
  void Present(ui::Hwnd window);
  QWidget* Find(ui::Hwnd window) const;
  // The control (dialog, id) a widget belongs to; false for other widgets. A
  // dialog's own widget counts as its first control unless controls_only.
  bool ControlOf(const QWidget* widget, ui::Hwnd& dialog, int& id, bool controls_only = false) const;
  // The first control of a dialog that takes keys, for keys with no focus.
  int FirstControl(ui::Hwnd dialog) const;

 private:
  struct Entry {
    ui::WindowKind kind = ui::WindowKind::TopLevel;
    ui::Hwnd parent = ui::kNoWindow;
    QPointer<QWidget> widget;
    std::unique_ptr<ControlView> control;
  };

  Entry* Ensure(const ui::WindowSnapshot& s);
  Entry* Create(const ui::WindowSnapshot& s);
  void Show(Entry& e, const ui::WindowSnapshot& s, unsigned what);
  void ShowControl(Entry& e, const ui::WindowSnapshot& s, unsigned what);
  void Remove(ui::Hwnd window);
  void SetTabOrder(const ui::WindowSnapshot& dialog);
  QPoint ClientOrigin(ui::Hwnd parent) const;
  // How far the window manager moved an owner window from the kernel's place.
  QPoint OwnerShift(const QWidget* owner) const;

  const FontMetrics& font_;
  std::unordered_map<ui::Hwnd, Entry> entries_;
  ui::Hwnd focus_shown_ = ui::kNoWindow;  // the kernel's focus as last shown
  std::unique_ptr<KeyForwarder> keys_;
};

}  // namespace qt

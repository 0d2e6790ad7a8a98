// WidgetMap: applying the kernel's change lists (create, show, remove), finding
// a widget's window and control, placing children and the dialogs' tab order.
#include "platform/qt/widget_map.h"

#include <QApplication>
#include <QComboBox>
#include <set>

#include "platform/qt/bar_view.h"
#include "platform/qt/font_metrics.h"
#include "platform/qt/frame_view.h"
#include "platform/qt/images_qt.h"
#include "platform/qt/key_forwarder.h"
#include "platform/qt/text_qt.h"
#include "platform/ui/dialog_template.h"

namespace qt {
namespace {

// These properties hold the kernel handle on the widget. Create sets them and ControlOf reads
// them, so both must use the same names.
constexpr const char* kControlProperty = "corvane_control";
constexpr const char* kDialogProperty = "corvane_dialog";

bool IsDialogKind(ui::WindowKind k) {
  return k == ui::WindowKind::Dialog || k == ui::WindowKind::MessageBox || k == ui::WindowKind::FileOpen;
}

}  // namespace

// The key forwarder gets a reference to this map during construction. keys_ is declared last, so
// the other members exist by then.
WidgetMap::WidgetMap(const FontMetrics& font) : font_(font), keys_(std::make_unique<KeyForwarder>(*this)) {
  qApp->installEventFilter(keys_.get());
}

WidgetMap::~WidgetMap() {
  // The filter goes first, so that no event reaches it while the entries are being taken apart.
  qApp->removeEventFilter(keys_.get());
  // Controls first (their widgets belong to their dialogs), then the windows.
  for (auto& [h, e] : entries_) e.control.reset();
  // Only windows are deleted here; child widgets go with their parents. Deleting an owner also
  // deletes the dialogs parented to it, and their QPointers then read null, so nothing is deleted
  // twice.
  for (auto& [h, e] : entries_) {
    if (e.widget && e.widget->isWindow()) delete e.widget.data();
  }
}

void WidgetMap::Apply(const std::vector<ui::WindowChange>& changes) {
  // Gone windows first; then every changed window, with its parent made first.
  std::unordered_map<ui::Hwnd, unsigned> what;
  // Keeps the order of first mention while the bits merge in what. Changes A:text, B:created,
  // A:scroll give the order A, B, with A shown once for text and scroll together.
  std::vector<ui::Hwnd> order;
  for (const auto& c : changes) {
    if (c.what & ui::kChangeDestroyed) {
      Remove(c.window);
      // Changes listed before the destruction are dropped with the window; a later change for the
      // same handle starts a new record.
      what.erase(c.window);
      std::erase(order, c.window);
      continue;
    }
    if (what.find(c.window) == what.end()) order.push_back(c.window);
    what[c.window] |= c.what;
  }
  for (ui::Hwnd h : order) {
    ui::WindowSnapshot s;
    // The list may be older than the kernel's state, so a window that no longer has a snapshot is
    // treated as gone.
    if (!ui::GetWindowSnapshot(h, s)) {
      Remove(h);
      continue;
    }
    auto it = entries_.find(h);
    Entry* e = it != entries_.end() ? &it->second : Ensure(s);
    if (e == nullptr) continue;
    // A widget made just now has shown nothing yet and gets every bit; an existing one gets only
    // its merged changes.
    Show(*e, s, it != entries_.end() ? what[h] : ~0u);
  }
}

void WidgetMap::Refresh(ui::Hwnd window) {
  ui::WindowSnapshot s;
  if (!ui::GetWindowSnapshot(window, s)) {
    Remove(window);
    return;
  }
  auto it = entries_.find(window);
  // Refresh makes no widgets: a window or child without an entry is left to Apply.
  if (it == entries_.end()) return;
  Show(it->second, s, ~0u);
  for (ui::Hwnd c : s.children) {
    auto ci = entries_.find(c);
    ui::WindowSnapshot cs;
    if (ci != entries_.end() && ui::GetWindowSnapshot(c, cs)) Show(ci->second, cs, ~0u);
  }
}

void WidgetMap::Present(ui::Hwnd window) {
  QWidget* w = Find(window);
  if (w == nullptr) return;
  // For a dialog embedded in a frame this is the frame, so the whole window comes forward.
  QWidget* top = w->window();
  top->show();
  top->raise();
  top->activateWindow();
}

QWidget* WidgetMap::Find(ui::Hwnd window) const {
  auto it = entries_.find(window);
  return it == entries_.end() ? nullptr : it->second.widget.data();
}

bool WidgetMap::ControlOf(const QWidget* widget, ui::Hwnd& dialog, int& id, bool controls_only) const {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant control = w->property(kControlProperty);
    if (control.isValid()) {
      auto it = entries_.find(control.toUInt());
      if (it == entries_.end() || !it->second.control) return false;
      dialog = it->second.control->Dialog();
      id = it->second.control->Id();
      return true;
    }
    const QVariant d = w->property(kDialogProperty);
    if (d.isValid()) {
      if (controls_only) return false;
      dialog = d.toUInt();
      id = FirstControl(dialog);
      return true;
    }
    if (w->isWindow()) return false;  // a popup of a control is not the control
  }
  return false;
}

// A default push button wins wherever it stands among the visible, enabled controls; otherwise the
// first positive id is taken. Ids 5, 7 and 9 give 7 if 7 is the default button, 5 if none is, and
// 0 is returned when no control qualifies.
int WidgetMap::FirstControl(ui::Hwnd dialog) const {
  ui::WindowSnapshot s;
  if (!ui::GetWindowSnapshot(dialog, s)) return 0;
  int first = 0;
  for (ui::Hwnd c : s.children) {
    auto it = entries_.find(c);
    if (it == entries_.end() || !it->second.control || !it->second.widget) continue;
    const QWidget* w = it->second.widget;
    if (!w->isVisible() || !w->isEnabled()) continue;
    ui::WindowSnapshot cs;
    if (!ui::GetWindowSnapshot(c, cs)) continue;
    if (cs.control == ui::ControlKind::DefPushButton) return cs.id;
    if (first == 0 && cs.id > 0) first = cs.id;
  }
  return first;
}

// Recurses up the parent chain until it meets a window that has an entry. The result is null when
// Create cannot place the window.
WidgetMap::Entry* WidgetMap::Ensure(const ui::WindowSnapshot& s) {
  if (auto it = entries_.find(s.window); it != entries_.end()) return &it->second;
  // A control's dialog, a bar's or dialog's owner: made first.
  if (s.parent != ui::kNoWindow && entries_.find(s.parent) == entries_.end()) {
    ui::WindowSnapshot p;
    if (ui::GetWindowSnapshot(s.parent, p)) {
      if (Entry* pe = Ensure(p)) Show(*pe, p, ~0u);
    }
    // Creating a dialog also creates its controls, so this one may exist by now. Going on to
    // Create would build a second widget for the same handle.
    if (s.kind == ui::WindowKind::Control && entries_.find(s.window) != entries_.end()) {
      return &entries_.find(s.window)->second;  // made with its dialog
    }
  }
  return Create(s);
}

// Makes the widget and its entry but leaves showing the window to the caller. A bar without a
// parent widget, or a control whose parent is not a DialogView, gives null and leaves no entry.
WidgetMap::Entry* WidgetMap::Create(const ui::WindowSnapshot& s) {
  Entry e;
  e.kind = s.kind;
  e.parent = s.parent;
  auto parent = entries_.find(s.parent);
  QWidget* parent_widget = parent != entries_.end() ? parent->second.widget.data() : nullptr;
  switch (s.kind) {
    case ui::WindowKind::TopLevel: {
      auto* frame = new FrameView(s.window);
      frame->setFont(font_.Font());
      e.widget = frame;
      break;
    }
    case ui::WindowKind::CommandBar: {
      if (parent_widget == nullptr) return nullptr;
      e.widget = new BarView(s, parent_widget);
      break;
    }
    case ui::WindowKind::Dialog:
    case ui::WindowKind::MessageBox:
    case ui::WindowKind::FileOpen: {
      // A modeless dialog of a top-level window is its client area; others are
      // windows of their own above their owners.
      const bool inside = !s.modal && parent != entries_.end() && parent->second.kind == ui::WindowKind::TopLevel &&
                          parent_widget != nullptr;
      // Owners are whole windows: a dialog opened from an embedded dialog is owned by the frame
      // around it.
      QWidget* owner = parent_widget != nullptr ? parent_widget->window() : nullptr;
      auto* view = new DialogView(s, inside ? parent_widget : owner, !inside);
      view->setFont(font_.Font());
      view->setProperty(kDialogProperty, static_cast<uint>(s.window));
      e.widget = view;
      break;
    }
    case ui::WindowKind::Control: {
      auto* dialog = qobject_cast<QWidget*>(parent_widget);
      auto* view = dynamic_cast<DialogView*>(dialog);
      if (view == nullptr) return nullptr;
      e.control = MakeControlView(s, view->Client());
      e.widget = e.control->Widget();
      e.widget->setProperty(kControlProperty, static_cast<uint>(s.window));
      e.widget->setObjectName(QStringLiteral("control_%1").arg(s.id));
      break;
    }
  }
  // The entry must be in the map before the controls are made, because Create finds a control's
  // dialog through entries_.
  entries_.emplace(s.window, std::move(e));
  if (IsDialogKind(s.kind)) {
    // The controls, in template order, so that focus moves in that order.
    for (ui::Hwnd c : s.children) {
      ui::WindowSnapshot cs;
      if (entries_.find(c) == entries_.end() && ui::GetWindowSnapshot(c, cs) && cs.kind == ui::WindowKind::Control) {
        if (Entry* ce = Create(cs)) Show(*ce, cs, ~0u);
      }
    }
    SetTabOrder(s);
  }
  // unordered_map keeps its elements in place when others are added, so an Entry pointer stays
  // good until that entry is erased.
  return &entries_.find(s.window)->second;
}

QPoint WidgetMap::ClientOrigin(ui::Hwnd parent) const {
  auto it = entries_.find(parent);
  if (it == entries_.end()) return {};
  if (auto* frame = dynamic_cast<FrameView*>(it->second.widget.data())) return {0, frame->bar_height};
  return {};
}

QPoint WidgetMap::OwnerShift(const QWidget* owner) const {
  if (owner == nullptr) return {};
  if (auto* d = dynamic_cast<const DialogView*>(owner)) return d->OwnWindow() ? d->Shift() : QPoint();
  auto* frame = dynamic_cast<const FrameView*>(owner);
  ui::WindowSnapshot s;
  if (frame == nullptr || !frame->isVisible() || !ui::GetWindowSnapshot(frame->Window(), s)) return {};
  // A frame the kernel places at (0, 0) that stands at (100, 50) on the screen gives (100, 50),
  // which moves its dialogs along with it.
  return frame->pos() - QPoint(s.pixels.left, s.pixels.top);  // both where the frame stands
}

void WidgetMap::Show(Entry& e, const ui::WindowSnapshot& s, unsigned what) {
  QWidget* w = e.widget;
  if (w == nullptr) return;
  switch (s.kind) {
    case ui::WindowKind::TopLevel: {
      auto* frame = static_cast<FrameView*>(w);
      frame->bar_height = s.pixels.Height() - s.client.Height();
      frame->setWindowTitle(ToQ(s.text));
      if (s.icon != 0) frame->setWindowIcon(WindowIcon(ui::GetProgramIcon()));
      frame->ShowPlacement(s, frame->ShowOwnScroll(s));
      if (what & ui::kChangePainted) frame->update();
      // A window disabled by a modal window above it takes no input, but keeps
      // its look, as the platform shows it.
      frame->setAttribute(Qt::WA_TransparentForMouseEvents, !s.enabled);
      frame->setVisible(s.visible);
      // The client area moves with the bar's height.
      for (ui::Hwnd c : s.children) {
        auto ci = entries_.find(c);
        ui::WindowSnapshot cs;
        if (ci != entries_.end() && IsDialogKind(ci->second.kind) && ui::GetWindowSnapshot(c, cs)) {
          if (auto* d = dynamic_cast<DialogView*>(ci->second.widget.data()); d != nullptr && !d->OwnWindow()) {
            d->ShowFrame(cs, ClientOrigin(s.window));
          }
        }
      }
      break;
    }
    case ui::WindowKind::CommandBar: {
      auto* bar = static_cast<BarView*>(w);
      bar->setGeometry(s.pixels.left, s.pixels.top, s.pixels.Width(), std::max(1, s.bar_height));
      bar->Show(s);
      bar->setVisible(s.visible);
      break;
    }
    case ui::WindowKind::Dialog:
    case ui::WindowKind::MessageBox:
    case ui::WindowKind::FileOpen: {
      auto* view = static_cast<DialogView*>(w);
      view->setWindowTitle(ToQ(s.text));
      view->ShowFrame(s, view->OwnWindow() ? OwnerShift(view->parentWidget()) : ClientOrigin(s.parent));
      view->setAttribute(Qt::WA_TransparentForMouseEvents, !s.enabled);
      if (view->OwnWindow()) {
        if (s.visible && !view->isVisible()) {
          // Modal to its owner for the window manager too: the kernel keeps
          // the owner disabled while it is open.
          if (s.modal && view->parentWidget() != nullptr) view->setWindowModality(Qt::WindowModal);
          view->show();
          view->raise();
        } else if (!s.visible) {
          view->hide();
        }
      } else {
        view->setVisible(s.visible);
      }
      break;
    }
    case ui::WindowKind::Control:
      ShowControl(e, s, what);
      break;
  }
}

void WidgetMap::ShowControl(Entry& e, const ui::WindowSnapshot& s, unsigned what) {
  QWidget* w = e.widget;
  if (what & (ui::kChangeGeometry | ui::kChangeCreated)) {
    // A combo box 120 high with a size hint of 24 is shown 24 high; one of 18 keeps 18.
    int height = s.pixels.Height();
    // A combo box's template height includes its dropped-down list.
    if (s.control == ui::ControlKind::ComboBox) height = std::min(height, w->sizeHint().height());
    w->setGeometry(s.pixels.left, s.pixels.top, s.pixels.Width(), height);
  }
  // Comes after setGeometry because a view may adjust its own size, as StaticView does for texts
  // that do not wrap.
  e.control->Apply(s, what);
  w->setEnabled(s.enabled);
  w->setVisible(s.visible);
  // The kernel's focus is shown when it moves, so that the user's own focus
  // moves between kernel changes are not undone by every repaint.
  if (s.focused && focus_shown_ != s.window && s.visible && s.enabled) {
    w->setFocus(Qt::OtherFocusReason);
    focus_shown_ = s.window;
  } else if (!s.focused && focus_shown_ == s.window) {
    // Forgotten once the kernel's focus leaves, so that a later return to the same control is
    // shown again.
    focus_shown_ = ui::kNoWindow;
  }
}

// Links each tab stop to the one before it, in the order of the dialog's children. With A and C as
// tab stops and B without the style, A leads to C and B takes the focus only by a click.
void WidgetMap::SetTabOrder(const ui::WindowSnapshot& dialog) {
  QWidget* previous = nullptr;
  for (ui::Hwnd c : dialog.children) {
    auto it = entries_.find(c);
    if (it == entries_.end() || !it->second.control || !it->second.widget) continue;
    QWidget* w = it->second.widget;
    ui::WindowSnapshot cs;
    if (!ui::GetWindowSnapshot(c, cs)) continue;
    const bool takes_focus = cs.control != ui::ControlKind::Static && cs.control != ui::ControlKind::GroupBox;
    if (!takes_focus) {
      w->setFocusPolicy(Qt::NoFocus);
      continue;
    }
    w->setFocusPolicy((cs.style & ui::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    if ((cs.style & ui::kTabStop) == 0) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void WidgetMap::Remove(ui::Hwnd window) {
  auto it = entries_.find(window);
  if (it == entries_.end()) return;
  // Its controls and bar go with it (the kernel reports only the window).
  std::vector<ui::Hwnd> children;
  // Handles are collected first, because erasing inside this loop would invalidate its iterator.
  for (auto& [h, e] : entries_) {
    if (e.parent == window && (e.kind == ui::WindowKind::Control || e.kind == ui::WindowKind::CommandBar)) {
      children.push_back(h);
    }
  }
  for (ui::Hwnd c : children) {
    auto ci = entries_.find(c);
    // The view goes while its widget still exists; the widget itself is deleted with the window
    // below.
    ci->second.control.reset();
    entries_.erase(ci);
  }
  // A copy of the pointer outlives the entry. Erasing first means that events sent during hide and
  // delete no longer find this window in the map.
  QPointer<QWidget> widget = it->second.widget;
  entries_.erase(it);
  if (widget) {
    widget->hide();
    delete widget.data();
  }
}

}  // namespace qt

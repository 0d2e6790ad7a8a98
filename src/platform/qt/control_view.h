// One control's widget: created from the control's snapshot, shown again from
// later snapshots, and turning the user's actions on it into kernel input.
#pragma once

#include <QWidget>
#include <memory>

#include "platform/ui/driver.h"

namespace qt {

class FontMetrics;

class ControlView {
 public:
  ControlView(const ui::WindowSnapshot& s) : dialog_(s.parent), self_(s.window), id_(s.id) {}
  virtual ~ControlView() = default;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  virtual QWidget* Widget() const = 0;
  // Shows the kernel's state; what is a WindowChangeBits set (~0u: all).
  virtual void Apply(const ui::WindowSnapshot& s, unsigned what) = 0;

  ui::Hwnd Dialog() const { return dialog_; }
  ui::Hwnd Self() const { return self_; }
  int Id() const { return id_; }

 protected:
  ui::Hwnd dialog_;
  ui::Hwnd self_;
  int id_;
};

// The widget for the control's kind, a child of parent.
std::unique_ptr<ControlView> MakeControlView(const ui::WindowSnapshot& s, QWidget* parent);
// By kind (one file each).
std::unique_ptr<ControlView> MakeStaticView(const ui::WindowSnapshot& s, QWidget* parent);  // static, group box
std::unique_ptr<ControlView> MakeButtonView(const ui::WindowSnapshot& s, QWidget* parent);
std::unique_ptr<ControlView> MakeEditView(const ui::WindowSnapshot& s, QWidget* parent);
std::unique_ptr<ControlView> MakeComboView(const ui::WindowSnapshot& s, QWidget* parent);
std::unique_ptr<ControlView> MakeListBoxView(const ui::WindowSnapshot& s, QWidget* parent);
std::unique_ptr<ControlView> MakeListViewView(const ui::WindowSnapshot& s, QWidget* parent);
std::unique_ptr<ControlView> MakeScrollBarView(const ui::WindowSnapshot& s, QWidget* parent);
std::unique_ptr<ControlView> MakeProgressBarView(const ui::WindowSnapshot& s, QWidget* parent);

// Narrows the widget's font, a pixel at a time and at most by two, when its
// one-line text (plus extra pixels of indicator or frame) would not fit its
// width, so that a template's label stays whole on screen.
void FitTextWidth(QWidget* w, const QString& text, int extra);

// Qt alignment of a static text's or column's alignment.
Qt::Alignment TextAlignment(std::uint32_t style);

}  // namespace qt

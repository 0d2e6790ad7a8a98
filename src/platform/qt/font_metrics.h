// The dialog font and its metrics: dialog base units and text widths.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <mutex>
#include <string_view>

#include "platform/ui/driver.h"

namespace qt {

class FontMetrics {
 public:
  // Builds the font on the user-interface thread.
  FontMetrics();

  const QFont& Font() const { return font_; }
  // Pixels per 4 x 8 dialog units: the average width of the letters a-z and
  // A-Z, and the font's height.
  ui::Size BaseUnits() const { return base_; }
  // Any thread.
  int Measure(std::wstring_view text) const;
  // Character height and external leading; any thread.
  ui::TextMetrics Text() const { return text_; }

 private:
  QFont font_;
  ui::Size base_;
  ui::TextMetrics text_;
  mutable std::mutex mutex_;
  QFontMetrics metrics_;
};

}  // namespace qt

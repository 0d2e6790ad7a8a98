// The dialog font (the first narrow sans-serif face installed, 11 pixels), its
// dialog base units and the width of a text in it.
#include "platform/qt/font_metrics.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/qt/text_qt.h"

namespace qt {
namespace {

// A narrow sans-serif face like the handheld's dialog font, so that the
// templates' labels fit their dialog-unit boxes.
QFont DialogFont() {
  const QStringList families = QFontDatabase::families();
  QFont font;
  // The order is the preference: the first installed name wins, and with none of them the font
  // keeps Qt's default family.
  for (const char* name : {"Nimbus Sans", "Liberation Sans", "Arial", "DejaVu Sans Condensed", "DejaVu Sans"}) {
    if (families.contains(QString::fromLatin1(name))) {
      font.setFamily(QString::fromLatin1(name));
      break;
    }
  }
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

ui::Size Base(const QFontMetrics& m) {
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const int width = m.horizontalAdvance(letters);
  // width / 26 is twice the average letter width, so adding 1 before halving rounds to nearest:
  // 338 pixels give 13, then 14 / 2 = 7 for an average of 6.5.
  return {(width / 26 + 1) / 2, m.height()};
}

}  // namespace

FontMetrics::FontMetrics() : font_(DialogFont()), metrics_(font_) {
  base_ = Base(metrics_);
  text_ = {metrics_.height(), metrics_.leading()};
}

int FontMetrics::Measure(std::wstring_view text) const {
  const QString q = ToQ(text);
  std::lock_guard lock(mutex_);
  return metrics_.horizontalAdvance(q);
}

}  // namespace qt

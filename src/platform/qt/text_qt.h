// Wide texts to and from QString, at the driver boundary only.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace qt {

inline QString ToQ(std::wstring_view text) {
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::wstring FromQ(const QString& text) { return text.toStdWString(); }

}  // namespace qt

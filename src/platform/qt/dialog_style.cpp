// DialogStyle: the Fusion style with 12-pixel check-box and radio indicators and
// 3 pixels between an indicator and its label.
#include "platform/qt/dialog_style.h"

#include <QProxyStyle>
#include <QStyleFactory>

namespace qt {
namespace {

class DialogStyle : public QProxyStyle {
 public:
  // The proxy takes ownership of the base style.
  DialogStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return 3;
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        // ButtonView::IndicatorSpace adds these metrics up: under this style, 12 + 3 = 15 pixels.
        return 12;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

}  // namespace

QStyle* NewDialogStyle() { return new DialogStyle; }

}  // namespace qt

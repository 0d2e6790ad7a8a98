// List boxes: the kernel's items and selection; the user's selection,
// double-clicks and drags go to the kernel.
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/qt/control_view.h"
#include "platform/qt/input_post.h"
#include "platform/qt/list_drag.h"
#include "platform/qt/text_qt.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/input.h"

namespace qt {
namespace {

// Mirrors a kernel list box in a QListWidget and posts the user's selections and double-clicks
// back as input tasks. State flows in through Apply, which writes items, selection and current row
// with signals blocked; user actions flow out through the handlers connected in the constructor.
// The kernel's snapshot stays the authority: a posted selection names this window, so it is read
// again after the input ran.
class ListBoxView : public ControlView {
 public:
  ListBoxView(const ui::WindowSnapshot& s, QWidget* parent)
      : ControlView(s), list_(new DragStartingList<QListWidget>(parent, s.parent, s.id)) {
    list_->setSelectionMode((s.style & ui::kExtendedSel) ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
    list_->setFrameStyle((s.style & ui::kBorder) ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    list_->setVerticalScrollBarPolicy((s.style & ui::kVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(true);
    // Copied into locals so that the posted tasks hold plain values: they run later and must not
    // reach through this view, which may be gone by then.
    const ui::Hwnd dlg = dialog_, self = self_;
    const int id = id_;
    QObject::connect(list_, &QListWidget::itemSelectionChanged, list_, [this, dlg, self, id] {
      std::vector<int> rows;
      for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.push_back(index.row());
      // The selection model promises no row order; rows picked as 5 then 2 are posted as 2, 5.
      std::sort(rows.begin(), rows.end());
      PostInput(self, [dlg, id, rows] { return ui::input::Select(dlg, id, rows); });
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this, dlg, id](QListWidgetItem* item) {
      const int row = list_->row(item);
      PostInput(ui::kNoWindow, [dlg, id, row] { return ui::input::DoubleClick(dlg, id, row); });
    });
  }
  QWidget* Widget() const override { return list_; }
  void Apply(const ui::WindowSnapshot& s, unsigned what) override {
    if (!(what & (ui::kChangeItems | ui::kChangeCreated | ui::kChangeState))) return;
    // Without the blocks, the writes below would raise itemSelectionChanged and post the kernel's
    // own state back to it as user input.
    QSignalBlocker block(list_);
    QSignalBlocker block_model(list_->selectionModel());
    bool same = list_->count() == static_cast<int>(s.items.size());
    // Runs only while the counts match, so the index into s.items stays in range; equal texts keep
    // the existing items instead of rebuilding them.
    for (int i = 0; same && i < list_->count(); ++i) same = list_->item(i)->text() == ToQ(s.items[i].text);
    if (!same) {
      list_->clear();
      for (const auto& item : s.items) list_->addItem(ToQ(item.text));
    }
    for (int i = 0; i < list_->count(); ++i) list_->item(i)->setSelected(s.items[i].selected);
    if (s.current >= 0 && s.current < list_->count()) {
      // NoUpdate moves only the current row; the selection set just above stays as it is.
      list_->selectionModel()->setCurrentIndex(list_->model()->index(s.current, 0), QItemSelectionModel::NoUpdate);
    }
    // A horizontal extent wider than the box brings its horizontal scroll bar.
    const bool wide = (s.style & ui::kHScroll) && s.horizontal_extent > list_->viewport()->width();
    list_->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }

 private:
  QListWidget* list_;
};

}  // namespace

std::unique_ptr<ControlView> MakeListBoxView(const ui::WindowSnapshot& s, QWidget* parent) {
  return std::make_unique<ListBoxView>(s, parent);
}

}  // namespace qt

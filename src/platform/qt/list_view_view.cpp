// List views in report view: columns with headers, widths and alignment, the
// kernel's rows (texts supplied on request are in the snapshot), full-row
// selection with a selection mark, column clicks, double-clicks and drags.
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

#include "platform/qt/control_view.h"
#include "platform/qt/input_post.h"
#include "platform/qt/list_drag.h"
#include "platform/qt/text_qt.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/input.h"

namespace qt {
namespace {

// Shows a kernel list view as a flat QTreeWidget and posts column clicks, double-clicks and
// selections back as input tasks. Apply blocks signals, then sets up the columns and after them
// the rows, because the row code relies on the column count. Rows are rebuilt only when a text or
// the row count differs, while selection and current row are written on each pass. Double-clicks
// on a row come from the tree's own signal; those on empty space raise no such signal and are
// caught by an event filter on the viewport. An alignment value outside the known ones falls back
// to left.
Qt::Alignment ColumnAlignment(int align) {
  switch (static_cast<ui::Align>(align)) {
    case ui::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case ui::Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case ui::Align::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// A double-click below the last row: NM_DBLCLK with no row.
class EmptyDoubleClick : public QObject {
 public:
  // The view is the parent, so the filter is deleted with it and its view_ pointer needs no
  // separate cleanup.
  EmptyDoubleClick(QTreeWidget* view, ui::Hwnd dlg, int id) : QObject(view), view_(view), dlg_(dlg), id_(id) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // itemAt expects viewport coordinates, which the event's position has because the filter is
      // installed on the viewport, not on the tree.
      if (view_->itemAt(mouse->position().toPoint()) == nullptr) {
        const ui::Hwnd dlg = dlg_;
        const int id = id_;
        PostInput(ui::kNoWindow, [dlg, id] { return ui::input::DoubleClick(dlg, id, -1); });
        // Consumes the event, so the tree does not handle the same double-click as well.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QTreeWidget* view_;
  ui::Hwnd dlg_;
  int id_;
};

// Rows are top-level items without children, so an item's top-level index is the kernel's row
// number.
class ListViewView : public ControlView {
 public:
  ListViewView(const ui::WindowSnapshot& s, QWidget* parent)
      : ControlView(s), view_(new DragStartingList<QTreeWidget>(parent, s.parent, s.id)) {
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setItemsExpandable(false);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode((s.style & ui::kSingleSel) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
    view_->setFrameStyle((s.style & ui::kBorder) ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    view_->header()->setSectionsClickable(true);
    view_->header()->setSectionsMovable(false);
    // Stretching would override the width the kernel gives the last column.
    view_->header()->setStretchLastSection(false);
    // Qt raises a nonzero section width below the minimum up to it; a low minimum lets narrow
    // kernel columns keep their width.
    view_->header()->setMinimumSectionSize(4);
    view_->viewport()->installEventFilter(new EmptyDoubleClick(view_, dialog_, id_));
    // The posted tasks capture these copies and not the view, since they may run after it is
    // destroyed.
    const ui::Hwnd dlg = dialog_, self = self_;
    const int id = id_;
    QObject::connect(view_->header(), &QHeaderView::sectionClicked, view_, [dlg, id](int column) {
      PostInput(ui::kNoWindow, [dlg, id, column] { return ui::input::ColumnClick(dlg, id, column); });
    });
    QObject::connect(view_, &QTreeWidget::itemDoubleClicked, view_, [this, dlg, id](QTreeWidgetItem* item) {
      const int row = view_->indexOfTopLevelItem(item);
      PostInput(ui::kNoWindow, [dlg, id, row] { return ui::input::DoubleClick(dlg, id, row); });
    });
    QObject::connect(view_, &QTreeWidget::itemSelectionChanged, view_, [this, dlg, self, id] {
      std::vector<int> rows;
      // selectedRows yields one index per fully selected row, so a row with three columns is
      // posted once, not three times.
      for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows.push_back(index.row());
      std::sort(rows.begin(), rows.end());
      PostInput(self, [dlg, id, rows] { return ui::input::Select(dlg, id, rows); });
    });
  }
  QWidget* Widget() const override { return view_; }
  void Apply(const ui::WindowSnapshot& s, unsigned what) override {
    if (!(what & (ui::kChangeItems | ui::kChangeCreated | ui::kChangeState | ui::kChangeText))) return;
    // Both blocks must last through ShowRows: its setSelected calls would otherwise reach the
    // selection handler and be posted as the user's choice.
    QSignalBlocker block(view_);
    QSignalBlocker block_model(view_->selectionModel());
    ShowColumns(s);
    ShowRows(s);
  }

 private:
  void ShowColumns(const ui::WindowSnapshot& s) {
    // A list without columns still gets one, so that the first text of each row has a place; its
    // header is hidden below.
    const int n = std::max<int>(1, static_cast<int>(s.columns.size()));
    if (view_->columnCount() != n) view_->setColumnCount(n);
    QTreeWidgetItem* header = view_->headerItem();
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c) {
      const auto& col = s.columns[c];
      header->setText(c, ToQ(col.header));
      header->setTextAlignment(c, ColumnAlignment(col.align));
      if (view_->header()->sectionSize(c) != col.width) view_->header()->resizeSection(c, col.width);
    }
    view_->setHeaderHidden(s.columns.empty());
  }
  void ShowRows(const ui::WindowSnapshot& s) {
    const int rows = static_cast<int>(s.rows.size());
    const int columns = view_->columnCount();
    bool same = view_->topLevelItemCount() == rows;
    for (int r = 0; same && r < rows; ++r) {
      const QTreeWidgetItem* item = view_->topLevelItem(r);
      for (int c = 0; same && c < columns; ++c) {
        // A missing text counts as empty: a row with 2 texts under 3 columns matches when its
        // third cell is blank, instead of forcing a rebuild each time.
        same = item->text(c) == (c < static_cast<int>(s.rows[r].texts.size()) ? ToQ(s.rows[r].texts[c]) : QString());
      }
    }
    if (!same) {
      // Deletes the old items, so no item pointer may be kept across this call.
      view_->clear();
      QList<QTreeWidgetItem*> items;
      items.reserve(rows);
      for (const auto& row : s.rows) {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < columns && c < static_cast<int>(row.texts.size()); ++c) {
          item->setText(c, ToQ(row.texts[c]));
          if (c < static_cast<int>(s.columns.size())) item->setTextAlignment(c, ColumnAlignment(s.columns[c].align));
        }
        items.push_back(item);
      }
      // Hands the parentless items over to the tree, which owns them from here, in one insertion
      // instead of one per row.
      view_->addTopLevelItems(items);
    }
    // By now the tree holds exactly rows items, whether kept or rebuilt, so topLevelItem is never
    // null here. Writing false matters too: it clears rows that the kernel no longer selects.
    for (int r = 0; r < rows; ++r) view_->topLevelItem(r)->setSelected(s.rows[r].selected);
    // A mark that is negative or past the last row leaves the current row alone; NoUpdate keeps
    // the selection written above.
    if (s.selection_mark >= 0 && s.selection_mark < rows) {
      view_->selectionModel()->setCurrentIndex(view_->model()->index(s.selection_mark, 0),
                                               QItemSelectionModel::NoUpdate);
    }
  }

  QTreeWidget* view_;
};

}  // namespace

std::unique_ptr<ControlView> MakeListViewView(const ui::WindowSnapshot& s, QWidget* parent) {
  return std::make_unique<ListViewView>(s, parent);
}

}  // namespace qt

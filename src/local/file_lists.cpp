// The record tables of the two file list views and the rows they back.
#include "local/file_lists.h"

#include <array>
#include <iterator>
#include <mutex>

#include "log/log.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "resources/ids.h"
#include "state/program_options.h"

// Backs each of the two file list views with a fixed table of records, and keeps the names that
// find no room in a separate list. AddFileRow fills a record and stores its address as the row's
// item data, and FileListNotify follows that address back when the view asks for a text. Sorting
// compares records through the same addresses, so rows can change places while the records stay
// put. Functions that touch a table's contents take its lock; an id that is neither view's gets no
// table.
int local_dirs_widest = 0;
int remote_dirs_widest = 0;

namespace {

// One view's records, preallocated; a row's item data points at its record. The
// lock keeps a display request on the user-interface thread from reading a
// record while the worker fills or clears it.
struct FileTable {
  // Not recursive: a function holding it must not call another that takes it, such as
  // FileNamesNotShown from AllFileNames.
  std::mutex lock;
  // A fixed array never reallocates, so the addresses held by rows stay valid while other rows are
  // added.
  std::array<ListEntry, kMaxFileRows> records;
  // Records 0 to count - 1 are in use; RecordOf rejects an address past them.
  int count = 0;
  std::vector<std::wstring> not_shown;
};

FileTable local_table;
FileTable remote_table;

FileTable* TableFor(int id) {
  if (id == IDC_LOCAL_FILES) return &local_table;
  if (id == IDC_REMOTE_FILES) return &remote_table;
  return nullptr;
}

// The record an item data value refers to, or nullptr when it is not one of the
// table's records in use.
const ListEntry* RecordOf(const FileTable& table, ui::LParam data) {
  const ListEntry* entry = reinterpret_cast<const ListEntry*>(data);
  const ListEntry* first = table.records.data();
  if (entry < first || entry >= first + table.count) return nullptr;
  return entry;
}

}  // namespace

void SetupFileColumns(ui::Hwnd dlg, int id) {
  struct Column {
    std::wstring_view header;
    int width;
    ui::Align align;
  };
  static constexpr Column kColumns[] = {
      {L"Name", 90, ui::Align::Left}, {L"Date", 55, ui::Align::Left}, {L"Size", 50, ui::Align::Right}};
  // Report view with full-row selection is how the kernel's list views always
  // show; the Date and Size texts come from the records when drawn.
  for (int column = 0; column < 3; ++column) {
    const Column& c = kColumns[column];
    if (ui::ListViewInsertColumn(dlg, id, column, c.header, c.width, c.align) < 0) return;
    // Name is handed over when the row is inserted; Date and Size are requested later through
    // LVN_GETDISPINFO.
    if (column > 0) ui::ListViewSetTextOnRequest(dlg, id, column, true);
  }
}

void AddFileRow(ui::Hwnd dlg, int id, std::wstring_view name, std::wstring_view date,
                std::wstring_view size) {
  FileTable* table = TableFor(id);
  if (table == nullptr) return;
  int index = ui::ListViewCount(dlg, id);
  ListEntry* record = nullptr;
  {
    std::lock_guard<std::mutex> hold(table->lock);
    // Rows 0 to 1999 get records. The 2001st name goes to not_shown, without its date and size.
    if (table->count >= kMaxFileRows || index >= kMaxFileRows) {
      table->not_shown.emplace_back(name);
      return;
    }
    if (index < 0) return;
    // The new row's index also picks its record: with 3 rows shown, record 3 is filled and count
    // becomes 4.
    record = &table->records[static_cast<std::size_t>(index)];
    record->name.assign(name);
    record->date.assign(date);
    record->size.assign(size);
    table->count = index + 1;
  }
  // Inserted only after the record is complete and the lock released, since FileListNotify takes
  // the same lock to answer a text request for this row.
  ui::ListViewInsertItem(dlg, id, index, name, reinterpret_cast<ui::LParam>(record));
}

void ClearFileList(ui::Hwnd dlg, int id) {
  // Rows go before their records are emptied, so no remaining row points at a cleared record.
  ui::ListViewDeleteAll(dlg, id);
  FileTable* table = TableFor(id);
  if (table == nullptr) return;
  std::lock_guard<std::mutex> hold(table->lock);
  for (int i = 0; i < table->count; ++i) {
    ListEntry& record = table->records[static_cast<std::size_t>(i)];
    record = ListEntry{};
  }
  table->count = 0;
  table->not_shown.clear();
}

std::vector<std::wstring> FileNamesNotShown(int id) {
  FileTable* table = TableFor(id);
  if (table == nullptr) return {};
  std::lock_guard<std::mutex> hold(table->lock);
  return table->not_shown;
}

// Shown names come from the view and not from the records, because a sort reorders only the rows.
std::vector<std::wstring> AllFileNames(ui::Hwnd dlg, int id) {
  std::vector<std::wstring> names;
  const int rows = ui::ListViewCount(dlg, id);
  names.reserve(static_cast<std::size_t>(rows > 0 ? rows : 0));
  for (int row = 0; row < rows; ++row) names.push_back(ui::ListViewItemText(dlg, id, row, COLUMN_NAME));
  std::vector<std::wstring> rest = FileNamesNotShown(id);
  // FileNamesNotShown returned a copy, so moving the strings out leaves the table's own list
  // intact.
  names.insert(names.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  return names;
}

void LogFilesNotShown(int id) {
  // With 2003 files listed, this gives 3.
  const std::size_t hidden = FileNamesNotShown(id).size();
  if (hidden > 0) {
    LogPrint(L"%u files not shown: a list shows at most %d", static_cast<unsigned>(hidden), kMaxFileRows);
  }
}

int FileRowCount(int id) {
  FileTable* table = TableFor(id);
  if (table == nullptr) return 0;
  std::lock_guard<std::mutex> hold(table->lock);
  return table->count;
}

std::wstring ListedSizeText(int id, std::wstring_view name) {
  FileTable* table = TableFor(id);
  if (table == nullptr) return {};
  std::lock_guard<std::mutex> hold(table->lock);
  // Searches in the order the rows were added, which a sort does not change; the match is
  // case-sensitive.
  for (int i = 0; i < table->count; ++i) {
    const ListEntry& record = table->records[static_cast<std::size_t>(i)];
    if (record.name == name) return record.size;
  }
  return {};
}

void SortFileList(ui::Hwnd dlg, int id, int column) {
  FileTable* table = TableFor(id);
  if (table == nullptr) return;
  ui::ListViewSort(dlg, id, [table, column](ui::LParam a, ui::LParam b) {
    // Locked for each comparison and not around the whole sort, so the lock is free between
    // comparisons. Taking it outside as well would deadlock here.
    std::lock_guard<std::mutex> hold(table->lock);
    return CompareEntries(RecordOf(*table, a), RecordOf(*table, b), column);
  });
}

ui::LResult FileListNotify(ui::Hwnd dlg, const ui::Notify& notify) {
  FileTable* table = TableFor(notify.id);
  if (table == nullptr) return 0;
  switch (notify.code) {
    case ui::LVN_GETDISPINFO: {
      if (notify.text == nullptr) return 1;
      std::lock_guard<std::mutex> hold(table->lock);
      const ListEntry* record = RecordOf(*table, notify.item_data);
      // Item data outside the records in use, as after a clear, yields an empty text instead of a
      // stale read.
      if (record == nullptr) {
        notify.text->clear();
      } else if (notify.column == COLUMN_NAME) {
        *notify.text = record->name;
      } else if (notify.column == COLUMN_DATE) {
        *notify.text = record->date;
      } else if (notify.column == COLUMN_SIZE) {
        *notify.text = record->size;
      }
      return 1;
    }
    case ui::LVN_COLUMNCLICK:
      // The date texts of the different layouts do not sort, so Date does nothing.
      if (notify.column != COLUMN_DATE) SortFileList(dlg, notify.id, notify.column);
      return 1;
    case ui::NM_DBLCLK:
      if (program_options.double_click_transfers) {
        int command = notify.id == IDC_LOCAL_FILES ? IDC_SEND : IDC_RECEIVE;
        // Posted, not sent, so the transfer command runs after this notification has returned, as
        // if the button had been clicked.
        ui::PostMessage(dlg, ui::WM_COMMAND, ui::MakeWParam(static_cast<unsigned>(command), ui::BN_CLICKED),
                        static_cast<ui::LParam>(ui::GetDlgItem(dlg, command)));
      }
      return 1;
    default:
      return 0;
  }
}

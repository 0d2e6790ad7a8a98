// The file-open dialog on screen: its title, the device folder's matching
// files, and a double-click choosing a device path; a name that does not exist
// keeps it open.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/files/device_fs.h"
#include "qt_fixture.h"

namespace qttest {
namespace {

// Runs the file-open dialog against a real folder and works it as a user would. The fixture fills
// a scripts folder under a temporary root and makes that root the device root for the length of
// the test. The dialog call blocks a worker thread while the test thread pumps messages, and an
// Act timer steps through the user's moves from inside that pump. The outcome comes back through
// an atomic flag and the request's result field.
class FileOpenTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    root = std::filesystem::temp_directory_path() / ("corvane_qt_open_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scripts");
    for (const char* name : {"get.txt", "put.txt", "notes.doc"}) std::ofstream(root / "scripts" / name) << "x";
    saved_root = files::Root();
    files::SetRoot(root);
  }
  void TearDown() override {
    // The base teardown stops the worker, so it runs before the root is switched back and the
    // folder is deleted.
    QtTest::TearDown();
    files::SetRoot(saved_root);
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root, saved_root;
};

TEST_F(FileOpenTest, ShowsTheFolderAndReturnsTheChosenDevicePath) {
  std::atomic<int> done{0};
  ui::OpenFileRequest request;
  request.title = L"Open Script";
  request.filter = L"Scripts|*.txt|All files|*.*";
  request.initial_dir = L"\\scripts";
  // 0 means the dialog is still running, 1 that a file was chosen, 2 that the call returned false.
  ASSERT_TRUE(threads::StartWorker([&] { done = ui::GetOpenFileName(request) ? 1 : 2; }));

  QString title;
  QStringList shown;
  bool refused_missing = false;
  int stage = 0;
  Act user([&] {
    const ui::Hwnd box = ShownModal();
    if (box == ui::kNoWindow) return false;
    QWidget* w = qt::WidgetOf(box);
    auto* list = w->findChild<QListWidget*>();
    auto* name = w->findChild<QLineEdit*>();
    // An empty list means the dialog is not filled yet; returning false makes the timer try again.
    if (list == nullptr || name == nullptr || list->count() == 0) return false;
    if (stage == 0) {
      title = w->windowTitle();
      for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
      // A name that is not there: the dialog stays open and says so.
      name->selectAll();
      Type(name, QStringLiteral("gone.txt"));
      Key(name, Qt::Key_Return);
      stage = 1;
      return false;
    }
    if (stage == 1) {
      for (QLabel* label : w->findChildren<QLabel*>()) refused_missing |= label->text() == QStringLiteral("File not found.");
      if (!refused_missing) return false;
      // With notes.doc filtered out, the rows are get.txt and put.txt, so item 1 is put.txt.
      DoubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
      stage = 2;
      return false;
    }
    return true;
  });
  EXPECT_TRUE(uitest::PumpUntil([&] { return done != 0; }, 5000));
  EXPECT_EQ(title, QStringLiteral("Open Script"));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("get.txt"), QStringLiteral("put.txt")}));
  EXPECT_TRUE(refused_missing);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(request.result, L"\\scripts\\put.txt");
}

}  // namespace
}  // namespace qttest

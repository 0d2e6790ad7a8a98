// The resizable main window through the automation channel: the window
// manager's resizes lay the main dialog out again (and back exactly), the
// least size holds, and the size and place are kept between runs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "resources/ids.h"
#include "shell_app.h"

namespace {

using shellapp::App;
using ui::json::Value;

// Resizes and moves the main window through requests and compares the pixel boxes the program
// reports before and after. A reading turns one state reply into a layout of window, dialog,
// controls and column widths, so that two moments can be compared member by member. The first test
// works within one run; the other two carry stored values between runs through the registry file,
// which is read only after the program has exited.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Box&) const = default;
};

// Reads an array in the order left, top, right, bottom. A missing value or one without four
// entries gives the all-zero box, so a control without pixels shows up as a failed comparison and
// not as a crash.
Box BoxOf(const Value* v) {
  if (v == nullptr || v->array.size() != 4) return {};
  auto n = [&](int i) { return static_cast<int>(v->array[static_cast<std::size_t>(i)].number); };
  return {n(0), n(1), n(2), n(3)};
}

// One snapshot of the main window; controls and columns are keyed by control id, and a control
// without columns has no entry in the second map.
struct Layout {
  Box window, dialog;
  std::map<int, Box> controls;
  std::map<int, std::vector<int>> columns;  // list views: the column widths
};

class ShellResizeTest : public ::testing::Test {
 protected:
  // Takes everything from a single state reply, so the boxes belong to the same moment. Without a
  // reply the layout stays empty, and the callers' comparisons or at() then fail.
  Layout Read() {
    Layout l;
    auto s = app_.StateValue();
    if (!s) return l;
    for (const Value& w : s->Get("windows")->array) {
      const auto handle = static_cast<unsigned>(w.Get("handle")->number);
      if (handle == app_.MainWindow()) l.window = BoxOf(w.Get("pixels"));
      // Only the main dialog's controls are collected; the ids of another dialog could overwrite
      // them in the map.
      if (handle != app_.MainDialog()) continue;
      l.dialog = BoxOf(w.Get("pixels"));
      for (const Value& c : w.Get("controls")->array) {
        const int id = static_cast<int>(c.Get("id")->number);
        l.controls[id] = BoxOf(c.Get("pixels"));
        if (const Value* cols = c.Get("columns")) {
          for (const Value& col : cols->array) l.columns[id].push_back(static_cast<int>(col.Get("width")->number));
        }
      }
    }
    return l;
  }
  // The size is that of the whole window: 1280 and 900 give the box 0, 0, 1280, 900. The raw reply
  // is returned for the caller to check with App::Ok.
  std::string Resize(int cx, int cy) {
    return app_.Request(R"({"op":"resize","window":"main_window","cx":)" + std::to_string(cx) + R"(,"cy":)" +
                        std::to_string(cy) + "}");
  }
  App app_;
};

TEST_F(ShellResizeTest, LargerWindowStretchesThePanesAndTheSameSizeAgainGivesTheTemplateBack) {
  ASSERT_TRUE(app_.StartWith()) << app_.Dump();
  const Layout start = Read();
  // The extra parentheses keep the macro from splitting the braces at their commas; the other Box
  // and vector literals need them too.
  ASSERT_EQ(start.window, (Box{0, 0, 640, 480}));
  auto w = app_.Window(app_.MainWindow());
  ASSERT_TRUE(w);
  ASSERT_NE(w->Get("min_size"), nullptr);
  EXPECT_EQ(w->Get("min_size")->array.at(0).number, 640);
  EXPECT_EQ(w->Get("min_size")->array.at(1).number, 480);

  ASSERT_TRUE(App::Ok(Resize(1280, 900)));
  ASSERT_TRUE(app_.WaitIdle());
  const Layout big = Read();
  const auto& a = start.controls;
  const auto& b = big.controls;
  EXPECT_EQ(big.window, (Box{0, 0, 1280, 900}));
  // The window grew from 640 x 480 to 1280 x 900, and the dialog must get all of it: 640 more in
  // width and 420 in height.
  EXPECT_EQ(big.dialog.Width(), start.dialog.Width() + 640);
  EXPECT_EQ(big.dialog.Height(), start.dialog.Height() + 420);
  // The panes share the extra width; the lists take the extra height.
  for (int id : {IDC_LOCAL_DIRS, IDC_LOCAL_FILES, IDC_REMOTE_DIRS, IDC_REMOTE_FILES}) {
    SCOPED_TRACE(id);
    // Two panes side by side share the 640 extra pixels, 320 each.
    EXPECT_EQ(b.at(id).Width(), a.at(id).Width() + 320);
  }
  // The two lists of a pane stand one above the other, so only their sum is fixed at 420 more; how
  // they divide it is left open, except that the directory list must get some.
  EXPECT_EQ(b.at(IDC_LOCAL_DIRS).Height() + b.at(IDC_LOCAL_FILES).Height(),
            a.at(IDC_LOCAL_DIRS).Height() + a.at(IDC_LOCAL_FILES).Height() + 420);
  EXPECT_GT(b.at(IDC_LOCAL_DIRS).Height(), a.at(IDC_LOCAL_DIRS).Height());
  EXPECT_EQ(b.at(IDC_REMOTE_FILES).bottom - b.at(IDC_REMOTE_FILES).top, b.at(IDC_LOCAL_FILES).Height());
  // Each pane's buttons keep their place beside their lists.
  EXPECT_EQ(b.at(IDC_LOCAL_CHDIR).left - b.at(IDC_LOCAL_DIRS).right,
            a.at(IDC_LOCAL_CHDIR).left - a.at(IDC_LOCAL_DIRS).right);
  // Measured from the top of the file list and not from the window, because that list moves down
  // when the directory list above it grows.
  EXPECT_EQ(b.at(IDC_LOCAL_DELETE).top - b.at(IDC_LOCAL_FILES).top, a.at(IDC_LOCAL_DELETE).top - a.at(IDC_LOCAL_FILES).top);
  EXPECT_EQ(b.at(IDC_REMOTE_VIEW).left - b.at(IDC_REMOTE_FILES).right,
            a.at(IDC_REMOTE_VIEW).left - a.at(IDC_REMOTE_FILES).right);
  // Send has to stay in the gap between the panes, clear of both file lists.
  EXPECT_GT(b.at(IDC_SEND).left, b.at(IDC_LOCAL_FILES).right);
  EXPECT_LT(b.at(IDC_SEND).right, b.at(IDC_REMOTE_FILES).left);
  // The bottom row spreads over the status frame's width.
  EXPECT_EQ(b.at(IDC_CLOSE).right - b.at(IDC_STATUS_FRAME).right, a.at(IDC_CLOSE).right - a.at(IDC_STATUS_FRAME).right);
  // The ends of the row are held: Connect keeps its left edge, while Close follows the right edge
  // of the frame.
  EXPECT_EQ(b.at(IDC_CONNECT).left, a.at(IDC_CONNECT).left);
  EXPECT_EQ(b.at(IDC_STATUS_FRAME).Width(), a.at(IDC_STATUS_FRAME).Width() + 640);
  EXPECT_EQ(b.at(IDC_CLOSE).top, a.at(IDC_CLOSE).top + 420);
  // The Name column takes the extra width once Date and Size are wide enough
  // for "12/18/2026 21:38:58" and twelve digits (6 pixels a character here).
  for (int id : {IDC_LOCAL_FILES, IDC_REMOTE_FILES}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(big.columns.at(id).size(), 3u);
    EXPECT_EQ(start.columns.at(id), (std::vector<int>{90, 55, 50}));
    const auto& c = big.columns.at(id);
    // 19 characters need 114 pixels where the column had 55, and twelve digits need 72 where it
    // had 50.
    EXPECT_GE(c[1], 19 * 6);
    EXPECT_GE(c[2], 12 * 6);
    // The widths must add up to the old 195 plus the list's 320, which is 515. With at least 114
    // and 72 taken by the other two, Name can have 329 at most, and must have more than 190.
    EXPECT_EQ(c[0] + c[1] + c[2], 90 + 55 + 50 + 320);
    EXPECT_GT(c[0], 90 + 100);
  }

  // Back to the template's size: everything where it was.
  ASSERT_TRUE(App::Ok(Resize(640, 480)));
  ASSERT_TRUE(app_.WaitIdle());
  const Layout back = Read();
  // Compared exactly, so a layout worked out from the previous one, with rounding left over, would
  // fail here.
  EXPECT_EQ(back.dialog, start.dialog);
  EXPECT_EQ(back.controls, start.controls);
  EXPECT_EQ(back.columns, start.columns);

  // Smaller than the least size: kept at it.
  ASSERT_TRUE(App::Ok(Resize(300, 200)));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(Read().window, (Box{0, 0, 640, 480}));
}

TEST_F(ShellResizeTest, SizeAndPlaceAreStoredAtCloseAndTakenAtTheNextStart) {
  ASSERT_TRUE(app_.StartWith()) << app_.Dump();
  ASSERT_TRUE(App::Ok(Resize(1000, 700)));
  ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"move","window":"main_window","x":40,"y":-20})")));
  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", IDC_CLOSE)));
  // The file is read only after the exit, since the values are stored at the close.
  ASSERT_EQ(app_.WaitExit(), 0);
  std::ifstream in(app_.RegistryFile());
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> stored;
  // The values in hexadecimal: 40 is 28, 1000 is 3e8 and 700 is 2bc; -20 is stored as its 32-bit
  // two's complement, ffffffec.
  for (const char* line : {"\"WindowLeft\"=dword:00000028", "\"WindowTop\"=dword:ffffffec",
                           "\"WindowWidth\"=dword:000003e8", "\"WindowHeight\"=dword:000002bc"}) {
    EXPECT_NE(text.str().find(line), std::string::npos) << line << " in\n" << text.str();
    stored.push_back(line);
  }

  App next;
  ASSERT_TRUE(next.StartWith(stored)) << next.Dump();
  auto w = next.Window(next.MainWindow());
  ASSERT_TRUE(w);
  // Right and bottom are place plus size: 40 + 1000 = 1040 and -20 + 700 = 680. The negative top
  // must come back signed.
  EXPECT_EQ(BoxOf(w->Get("pixels")), (Box{40, -20, 1040, 680}));
  auto d = next.Window(next.MainDialog());
  ASSERT_TRUE(d);
  EXPECT_GT(BoxOf(d->Get("pixels")).Width(), 736) << "the dialog is stretched at once";

  // --screen sets the first size; the place is kept.
  App screen;
  ASSERT_TRUE(screen.StartWith(stored, {"--screen=800x600"})) << screen.Dump();
  w = screen.Window(screen.MainWindow());
  ASSERT_TRUE(w);
  // The place 40, -20 is still the stored one, but the size is 800 x 600, which gives 840 and 580.
  EXPECT_EQ(BoxOf(w->Get("pixels")), (Box{40, -20, 840, 580}));
}

TEST_F(ShellResizeTest, StoredNonsenseIsLoggedAndLeftOutAndAnUnplacedRunStoresNothing) {
  // Each pair has one bad half: left is 1048576 with a top of 0, and width is 100 with a height of
  // 700. The good half must not be used alone, so the window opens at 0, 0 with 640 x 480.
  ASSERT_TRUE(app_.StartWith({"\"WindowLeft\"=dword:00100000", "\"WindowTop\"=dword:00000000",
                              "\"WindowWidth\"=dword:00000064", "\"WindowHeight\"=dword:000002bc"}))
      << app_.Dump();
  auto w = app_.Window(app_.MainWindow());
  ASSERT_TRUE(w);
  EXPECT_EQ(BoxOf(w->Get("pixels")), (Box{0, 0, 640, 480}));
  EXPECT_EQ(shellapp::CountContaining(app_.LogLines(), "Stored window place 1048576, 0 is off any screen; ignored"), 1);
  EXPECT_EQ(shellapp::CountContaining(app_.LogLines(),
                                      "Stored window size 100 x 700 is out of range (640 x 480 to 8192 x 8192); ignored"),
            1);

  App plain;
  ASSERT_TRUE(plain.StartWith()) << plain.Dump();
  ASSERT_TRUE(App::Ok(plain.Command("main_dialog", IDC_CLOSE)));
  ASSERT_EQ(plain.WaitExit(), 0);
  std::ifstream in(plain.RegistryFile());
  std::stringstream text;
  text << in.rdbuf();
  // The search text is the common start of all four value names, so storing even one of them
  // fails.
  EXPECT_EQ(text.str().find("\"Window"), std::string::npos) << text.str();
}

}  // namespace

// The small-screen layout (--screen=640x240): template 202 with its scroll bar,
// the small Options dialog, and scrolling that moves every control.
#include <gtest/gtest.h>

#include <map>

#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "shell_app.h"
#include "resources/dialogs.h"

namespace {

using shellapp::App;
using ui::json::Value;

// A missing JSON member gives -1, which none of the expected ids, positions or tops equals, so the
// comparison fails instead of reading through null.
int Num(const Value* v) { return v != nullptr ? static_cast<int>(v->number) : -1; }

class ShellSmallScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.StartWith({}, {"--screen=640x240"})) << app_.Dump();
    dialog_ = app_.MainDialog();
  }
  // Control id to its top in pixels.
  std::map<int, int> Tops() {
    std::map<int, int> tops;
    auto w = app_.Window(dialog_);
    // Keyed by id, so two controls sharing an id would leave one entry.
    for (const Value& c : w->Get("controls")->array) tops[Num(c.Get("id"))] = Num(&c.Get("pixels")->array.at(1));  // [left, top, right, bottom]
    return tops;
  }
  int ScrollPos() {
    auto w = app_.Window(dialog_);
    return Num(w->Get("scroll")->Get("pos"));
  }
  // Returns void because the ASSERT macros need it. Waiting for idle lets the next read of the
  // tops see the settled layout.
  void Scroll(int code, int pos = 0) {
    ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"scroll","window":"main_dialog","code":)" + std::to_string(code) +
                                     R"(,"pos":)" + std::to_string(pos) + "}")));
    ASSERT_TRUE(app_.WaitIdle());
  }
  // Positions are compared with those at the start, not with the last step, so 0 means back where
  // it began and a positive number means moved up.
  void ExpectMovedBy(const std::map<int, int>& start, int pixels) {
    const auto now = Tops();
    ASSERT_EQ(now.size(), start.size());
    for (const auto& [id, top] : start) EXPECT_EQ(now.at(id), top - pixels) << "control " << id;
  }
  App app_;
  unsigned dialog_ = 0;
};

TEST_F(ShellSmallScreenTest, Template202WithItsScrollBarAndTheSmallOptionsDialog) {
  auto w = app_.Window(dialog_);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Get("template")->text, "202");
  ASSERT_NE(w->Get("scroll"), nullptr);
  EXPECT_EQ(Num(w->Get("scroll")->Get("min")), 0);
  EXPECT_EQ(Num(w->Get("scroll")->Get("max")), 22);
  EXPECT_EQ(ScrollPos(), 0);
  EXPECT_EQ(w->Get("controls")->array.size(), resources::kDlgMain202.controls.size());

  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", IDC_OPTIONS)));
  const unsigned options = app_.WaitForModal("DLG_OPTIONS_SM");
  ASSERT_NE(options, 0u) << app_.Dump();
  ASSERT_TRUE(App::Ok(app_.Command(std::to_string(options), ui::IDCANCEL)));  // Cancel
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(app_.Active(), 0u);
}

TEST_F(ShellSmallScreenTest, BottomMovesEveryControlUp220PixelsAndTheThumbIsClamped) {
  const auto start = Tops();
  // Equal counts also show that no two controls of the template share an id, so the map hides none
  // of them.
  ASSERT_EQ(start.size(), resources::kDlgMain202.controls.size());
  Scroll(7);  // bottom
  EXPECT_EQ(ScrollPos(), 22);
  // 22 positions move the controls 220 pixels, ten for each.
  ExpectMovedBy(start, 220);
  Scroll(6);  // top
  EXPECT_EQ(ScrollPos(), 0);
  ExpectMovedBy(start, 0);
  // Unclamped, 40 would move them 400 pixels; the position stops at 22, hence 220 again.
  Scroll(5, 40);  // thumb dragged far beyond the range
  EXPECT_EQ(ScrollPos(), 22);
  ExpectMovedBy(start, 220);
  Scroll(4, 30);  // and released there: nothing more moves
  EXPECT_EQ(ScrollPos(), 22);
  // Were the release to scroll once more, the distance from the start would be 440.
  ExpectMovedBy(start, 220);
}

}  // namespace

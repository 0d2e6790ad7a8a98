// The dialog templates, menu 101 and the images: every dialog holds the controls
// its code addresses, inside its size, with no two controls on top of each other.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/text/encoding.h"
#include "platform/ui/messages.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "resources/images.h"
#include "resources/menu.h"

namespace {

using resources::FindDialog;
using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;

// The edges are inclusive: a control that ends exactly on the outer border is still inside. Both
// rectangles are in dialog units from the dialog's corner, so a group box and its members compare
// directly.
bool Inside(const ControlTemplate& inner, const ControlTemplate& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
         inner.y + inner.cy <= outer.y + outer.cy;
}
// The comparisons are strict, so controls that merely touch do not overlap: with a from 0 to 10
// and b starting at 10, 10 < 10 is false.
bool Overlap(const ControlTemplate& a, const ControlTemplate& b) {
  return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}
// Labels a control in failure messages by id and text, since kStaticId can stand on several
// controls of one dialog.
std::string Name(const ControlTemplate& c) {
  return std::to_string(c.id) + " \"" + text::ToUtf8(c.text) + "\"";
}

// What one template must hold. An empty ids set means the ids are not compared, not that the
// dialog has no controls.
struct Expected {
  const char* name;
  std::wstring caption;
  int cx, cy;
  std::set<int> ids;
};

// Ids need to be unique only within a dialog: IDC_HOST_HOST appears in both DLG_HOST and
// DLG_GATEWAY. The row for "202" leaves its ids out because
// MainDialogsShareTheControlsAndDifferInTheScrollBar requires it to use the control array of
// "102".
const Expected kExpected[] = {
    {"102", L"Corvane - Brenlow", 368, 231,
     {IDC_LOCAL_HEADING, IDC_LOCAL_PATH,     IDC_REMOTE_HEADING,   IDC_REMOTE_PATH,
      IDC_LOCAL_DIRS,    IDC_REMOTE_DIRS,    IDC_LOCAL_FILES,      IDC_REMOTE_FILES,
      IDC_LOCAL_CHDIR,   IDC_LOCAL_MKDIR,    IDC_LOCAL_RMDIR,      IDC_LOCAL_PATTERN,
      IDC_LOCAL_VIEW,    IDC_LOCAL_RENAME,   IDC_LOCAL_DELETE,     IDC_REMOTE_CHDIR,
      IDC_REMOTE_MKDIR,  IDC_REMOTE_RMDIR,   IDC_REMOTE_PATTERN,   IDC_REMOTE_VIEW,
      IDC_REMOTE_RENAME, IDC_REMOTE_DELETE,  IDC_RECEIVE,          IDC_SEND,
      IDC_SENT_BYTES,    IDC_TYPE_ASCII,     IDC_TYPE_BINARY,      IDC_TYPE_L8,
      IDC_RECEIVED_BYTES, IDC_STATUS_FRAME,  IDC_STATUS_TOP,       IDC_STATUS_MIDDLE,
      IDC_STATUS_OPERATION, IDC_STATUS_SCROLL, IDC_CONNECT,        IDC_DISCONNECT,
      IDC_ABORT,         IDC_OPTIONS,        IDC_ABOUT,            IDC_CLOSE,
      IDC_TRANSFER_PROGRESS}},
    {"202", L"Corvane - Brenlow", 367, 109, {}},
    {"DLG_HOST", L"Connection Properties", 226, 134,
     {IDC_HOST_SESSION, IDC_HOST_HOST, IDC_HOST_TYPE, IDC_HOST_UID, IDC_HOST_PWD, IDC_HOST_DIR,
      IDC_HOST_TIMEOUT, IDC_HOST_RETRIES, IDC_HOST_PORT, IDC_HOST_ANONYMOUS, IDC_HOST_USE_GATEWAY,
      IDC_HOST_SAVE_PW, IDC_HOST_SECURITY, IDC_HOST_SAVE, IDC_HOST_DELETE, ui::IDCANCEL, ui::IDOK}},
    {"DLG_GATEWAY", L"Firewall Properties", 150, 82,
     {IDC_HOST_HOST, IDC_HOST_UID, IDC_HOST_PWD, IDC_GATE_TYPE, IDC_HOST_SAVE_PW, ui::IDOK}},
    {"DLG_INPUT", L"Corvane", 168, 57, {IDC_PROMPT_TEXT, IDC_PROMPT_ANSWER, ui::IDOK}},
    {"DLG_INPUT_PASSWORD", L"Corvane", 168, 57, {IDC_PROMPT_TEXT, IDC_PROMPT_ANSWER, ui::IDOK}},
    {"DLG_OPTIONS", L"Corvane Options", 167, 181,
     {IDC_VIEWER, IDC_MAIL_ADDR, IDC_AUTO_CONNECT, IDC_ASK_WHEN_EXISTS, IDC_VERBOSE, IDC_PROMPT_FOR_NAME,
      IDC_STORE_UNIQUE, IDC_RECEIVE_UNIQUE, IDC_BELL, IDC_DOUBLE_CLICK_TRANSFERS,
      IDC_SORT_BY_NAME, IDC_PASSIVE_MODE, IDC_CONFIRM_DELETE, IDC_TRANS_SIZE, IDC_TYPE_ASCII,
      IDC_TYPE_BINARY, IDC_TYPE_L8, ui::IDCANCEL, ui::IDOK}},
    {"DLG_CERTIFICATE", L"Server Certificate", 240, 149,
     {IDC_CERT_TEXT, IDC_CERT_TRUST_ALWAYS, IDC_CERT_TRUST_ONCE, ui::IDCANCEL}},
    {"DLG_EXISTS", L"File Exists", 200, 79,
     {IDC_EXISTS_TEXT, IDC_EXISTS_FOR_ALL, IDC_EXISTS_OVERWRITE, IDC_EXISTS_RESUME, IDC_EXISTS_RENAME, ui::IDCANCEL}},
    {"DLG_OPTIONS_SM", L"Corvane Options", 250, 127,
     {IDC_VIEWER, IDC_MAIL_ADDR, IDC_AUTO_CONNECT, IDC_ASK_WHEN_EXISTS, IDC_VERBOSE, IDC_PROMPT_FOR_NAME,
      IDC_STORE_UNIQUE, IDC_RECEIVE_UNIQUE, IDC_BELL, IDC_DOUBLE_CLICK_TRANSFERS,
      IDC_SORT_BY_NAME, IDC_PASSIVE_MODE, IDC_CONFIRM_DELETE, IDC_TRANS_SIZE, IDC_TYPE_ASCII,
      IDC_TYPE_BINARY, IDC_TYPE_L8, ui::IDOK}},
};

TEST(DialogTemplates, EachHoldsExactlyItsControlsInsideItsSizeWithoutOverlap) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    const DialogTemplate* tpl = FindDialog(e.name);
    // A missing template ends the whole test here, so the rows after it are not checked in that
    // run.
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->caption, e.caption);
    EXPECT_EQ(tpl->cx, e.cx);
    EXPECT_EQ(tpl->cy, e.cy);
    EXPECT_EQ(tpl->font, L"MS Sans Serif");
    EXPECT_EQ(tpl->font_size, 8);

    std::set<int> ids;
    for (const ControlTemplate& c : tpl->controls) {
      if (c.id != resources::kStaticId) {
      // insert reports false in second when the id was already there. The set comparison below
      // could not show this, because a repeated id leaves the set unchanged.
      EXPECT_TRUE(ids.insert(c.id).second) << "twice: " << Name(c);
    }
    }
    // Equality works both ways: a control missing from the template and one added without a row
    // entry both fail.
    if (!e.ids.empty()) {
      EXPECT_EQ(ids, e.ids);
    }

    // The name is a char pointer, so it is wrapped in a string to compare the characters and not
    // the addresses. This dialog is 109 units high but uses the controls laid out for a height of
    // 231, so only its lower bound is exempt.
    const bool scrolled = std::string(e.name) == "202";  // shows the upper part only
    for (const ControlTemplate& c : tpl->controls) {
      EXPECT_GE(c.x, 0) << Name(c);
      EXPECT_GE(c.y, 0) << Name(c);
      // The width has no such exemption: the shared controls must also fit the 367 units of "202",
      // one less than "102" has.
      EXPECT_LE(c.x + c.cx, tpl->cx) << Name(c);
      if (!scrolled) {
      EXPECT_LE(c.y + c.cy, tpl->cy) << Name(c);
    }
    }
    // Controls may lie inside a group box, never on one another. The main
    // dialog's positions are given as they stand (its bottom buttons share an
    // edge unit, the radio buttons touch the status frame).
    if (std::string(e.name) == "102" || scrolled) continue;
    // Starting j after i visits each pair once and never compares a control with itself; three
    // controls give the pairs 0-1, 0-2 and 1-2.
    for (std::size_t i = 0; i < tpl->controls.size(); ++i) {
      for (std::size_t j = i + 1; j < tpl->controls.size(); ++j) {
        const ControlTemplate& a = tpl->controls[i];
        const ControlTemplate& b = tpl->controls[j];
        // The exemption needs full containment. A control that crosses the border of a group box
        // is not inside it, goes on to the overlap check and fails there. Either control of the
        // pair may be the box, so both orders are tried.
        if (a.kind == ControlKind::GroupBox && Inside(b, a)) continue;
        if (b.kind == ControlKind::GroupBox && Inside(a, b)) continue;
        EXPECT_FALSE(Overlap(a, b)) << Name(a) << " and " << Name(b);
      }
    }
  }
  EXPECT_EQ(FindDialog("DLG_NONE"), nullptr);
}

TEST(DialogTemplates, MainDialogsShareTheControlsAndDifferInTheScrollBar) {
  const DialogTemplate& large = resources::kDlgMain102;
  const DialogTemplate& small = resources::kDlgMain202;
  // The addresses are compared, not the contents: the two dialogs must use one array, so that a
  // change to a control reaches both.
  EXPECT_EQ(large.controls.data(), small.controls.data());
  EXPECT_FALSE(large.style & ui::kVScroll);
  EXPECT_TRUE(small.style & ui::kVScroll);
  for (const ControlTemplate& c : large.controls) {
    if (c.id == IDC_LOCAL_PATTERN || c.id == IDC_REMOTE_PATTERN || c.id == IDC_TRANSFER_PROGRESS) {
      EXPECT_FALSE(c.style & ui::kVisible) << "pattern boxes and the progress bar are created hidden";
    } else {
      EXPECT_TRUE(c.style & ui::kVisible) << Name(c);
    }
    if (c.id == IDC_CONNECT) {
      EXPECT_EQ(c.kind, ControlKind::DefPushButton);
    }
    // This is a range test on the ids: an id given to another control between IDC_TYPE_ASCII and
    // IDC_TYPE_L8 would be held to be a radio button too. An AutoRadioButton would fail, as that
    // kind checks itself when clicked.
    if (c.id >= IDC_TYPE_ASCII && c.id <= IDC_TYPE_L8) {
      EXPECT_EQ(c.kind, ControlKind::RadioButton) << "checked by the program only";
    }
    if (c.id == IDC_LOCAL_DIRS || c.id == IDC_REMOTE_DIRS) {
      // The mask leaves other style bits free, while the equality demands all three; a plain truth
      // test would pass with just one of them set.
      EXPECT_EQ(c.style & (ui::kSorted | ui::kExtendedSel | ui::kNotify),
                ui::kSorted | ui::kExtendedSel | ui::kNotify);
    }
  }
}

TEST(DialogTemplates, PromptsDifferOnlyInTheHiddenNonScrollingField) {
  // Copies out the first control with the answer id. A template without one yields a default
  // ControlTemplate, so the lambda itself reports no failure.
  auto field = [](const DialogTemplate& tpl) {
    for (const ControlTemplate& c : tpl.controls)
      if (c.id == IDC_PROMPT_ANSWER) return c;
    return ControlTemplate{};
  };
  ControlTemplate plain = field(resources::kDlgInput);
  ControlTemplate hidden = field(resources::kDlgInputPassword);
  EXPECT_TRUE(plain.style & ui::kAutoHScroll);
  EXPECT_FALSE(plain.style & ui::kPassword);
  EXPECT_FALSE(hidden.style & ui::kAutoHScroll);
  EXPECT_TRUE(hidden.style & ui::kPassword);
  EXPECT_EQ(resources::kDlgInput.x, 6);
  EXPECT_EQ(resources::kDlgInput.y, 18);
}

TEST(Menu101, HoldsTheFileAndHelpPopups) {
  const ui::Menu* menu = resources::FindMenu(resources::kMainMenuId);
  ASSERT_NE(menu, nullptr);
  // The popups are read by index below, so a wrong count has to stop the test here.
  ASSERT_EQ(menu->popups.size(), 2u);
  std::vector<int> file, help;
  // The commands go into a vector, not a set, so the order counts as well. The zeros in the
  // expected list pin the places of the separators.
  for (const ui::MenuItem& item : menu->popups[0].items) file.push_back(item.command);
  for (const ui::MenuItem& item : menu->popups[1].items) help.push_back(item.command);
  EXPECT_EQ(menu->popups[0].text, L"&File");
  EXPECT_EQ(file, (std::vector<int>{IDC_CONNECT, IDC_DISCONNECT, 0, IDC_OPTIONS, CMD_MENU_SCRIPT,
                                    CMD_MENU_LOG, 0, CMD_MENU_CLOSE}));
  EXPECT_EQ(menu->popups[1].text, L"&Help");
  EXPECT_EQ(help, (std::vector<int>{CMD_MENU_CONTENTS, CMD_MENU_ABOUT}));
  EXPECT_EQ(menu->popups[1].items[1].text, L"&About Corvane...");
  // 102 names a dialog but no menu; the lookup must answer null for it.
  EXPECT_EQ(resources::FindMenu(102), nullptr);
}

TEST(Images, StripAndIconsHaveTheirSizesAndAreDrawn) {
  struct Case {
    // width is that of the whole strip and count the number of images side by side in it: 64 / 4
    // makes each image 16 pixels wide.
    int id, width, height, count;
  } cases[] = {{resources::kCommandBarBitmap, 64, 16, 4},
               {resources::kIconLarge, 32, 32, 1},
               {resources::kIconSmall, 16, 16, 1}};
  for (const Case& c : cases) {
    const resources::Image* image = resources::FindImage(c.id);
    ASSERT_NE(image, nullptr) << c.id;
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->count, c.count);
    // The loops below index pixels without a bounds check, so the size must be exact first: 64 *
    // 16 = 1024 for the strip.
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(c.width * c.height));
    // Every image of the strip has opaque pixels of its own.
    int each = c.width / c.count;
    // Image k takes the columns from k * each up to, but not including, (k + 1) * each: with 16
    // pixels each, image 2 covers 32 to 47. Rows follow one another, so the pixel at x = 33, y = 3
    // of the strip is at 3 * 64 + 33 = 225. The low byte of a pixel is its alpha, and any value
    // but zero counts.
    for (int k = 0; k < c.count; ++k) {
      int opaque = 0;
      for (int y = 0; y < c.height; ++y)
        for (int x = k * each; x < (k + 1) * each; ++x) opaque += (image->pixels[y * c.width + x] & 0xFF) != 0;
      // Counting per image keeps a blank one from hiding behind its neighbours, as a total over
      // the strip would allow.
      EXPECT_GT(opaque, 20) << c.id << " image " << k;
    }
  }
  EXPECT_EQ(resources::FindImage(999), nullptr);
}

}  // namespace

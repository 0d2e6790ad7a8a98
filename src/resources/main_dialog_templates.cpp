// Templates 102 (large screen) and 202 (small screen, scrolled): the main dialog.
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"

namespace resources {
namespace {

using namespace ui;
using namespace styles;

// Several entries can be selected at once, so code reading the list must expect more than one.
// With kSorted an entry's position need not be the order in which it was added.
constexpr std::uint32_t kDirList =
    kVisible | kTabStop | kBorder | kSorted | kExtendedSel | kNotify | kVScroll | kHScroll;
constexpr std::uint32_t kFileView = kVisible | kTabStop | kBorder | kReport;
// Without kVisible, 2191 and 2192 hold their place between RmDir and View until code shows them.
constexpr std::uint32_t kPatternBox = kTabStop | kBorder | kAutoHScroll;  // created hidden
constexpr std::uint32_t kStatusLine = kVisible;

// The remote lists, file views and buttons repeat the local ones 190 units to the right with ids
// 100 higher: ChgDir is 2140 at x 143 and 2240 at x 333. The pattern boxes break the id rule with
// 2191 and 2192. Order matters: kGroup on ASCII opens the radio group and kGroup on Connect closes
// it. The bottom buttons are 60 wide but step by 59, so neighbours share an edge.
constexpr ControlTemplate kMainControls[] = {
    {ControlKind::Static, 2201, L"Local HPC Info", 7, 3, 101, 8, kLabel},
    {ControlKind::Static, 2110, L"", 7, 14, 162, 8, kStatusLine},
    {ControlKind::Static, 2200, L"Remote Host Info", 195, 3, 101, 8, kLabel},
    {ControlKind::Static, 2210, L"", 195, 14, 168, 8, kStatusLine},
    {ControlKind::ListBox, 2120, L"", 5, 26, 135, 55, kDirList},
    {ControlKind::ListBox, 2220, L"", 195, 26, 135, 55, kDirList},
    {ControlKind::ListView, 2130, L"", 5, 83, 135, 80, kFileView},
    {ControlKind::ListView, 2230, L"", 195, 83, 135, 80, kFileView},
    {ControlKind::PushButton, 2140, L"ChgDir", 143, 27, 27, 14, kButton},
    {ControlKind::PushButton, 2150, L"MkDir", 143, 41, 27, 14, kButton},
    {ControlKind::PushButton, 2160, L"RmDir", 143, 55, 27, 14, kButton},
    {ControlKind::Edit, 2191, L"", 143, 83, 27, 14, kPatternBox},
    {ControlKind::PushButton, 2170, L"View", 143, 106, 27, 14, kButton},
    {ControlKind::PushButton, 2180, L"Rname", 143, 120, 27, 14, kButton},
    {ControlKind::PushButton, 2190, L"Delete", 143, 134, 27, 14, kButton},
    {ControlKind::PushButton, 2240, L"ChgDir", 333, 27, 27, 14, kButton},
    {ControlKind::PushButton, 2250, L"MkDir", 333, 41, 27, 14, kButton},
    {ControlKind::PushButton, 2260, L"RmDir", 333, 55, 27, 14, kButton},
    {ControlKind::Edit, 2192, L"", 333, 83, 27, 14, kPatternBox},
    {ControlKind::PushButton, 2270, L"View", 333, 106, 27, 14, kButton},
    {ControlKind::PushButton, 2280, L"Rname", 333, 120, 27, 14, kButton},
    {ControlKind::PushButton, 2290, L"Delete", 333, 134, 27, 14, kButton},
    {ControlKind::PushButton, 2320, L"<--", 177, 100, 15, 15, kButton},
    {ControlKind::PushButton, 2310, L"-->", 177, 125, 15, 15, kButton},
    {ControlKind::Static, 2530, L"", 10, 165, 40, 8, kStatusLine | kAlignRight},
    {ControlKind::RadioButton, 2410, L"ASCII", 130, 165, 34, 10, kButton | kGroup},
    {ControlKind::RadioButton, 2411, L"Binary", 174, 165, 35, 10, kButton},
    {ControlKind::RadioButton, 2412, L"L 8", 219, 165, 26, 10, kButton},
    {ControlKind::Static, 2520, L"", 275, 165, 47, 8, kStatusLine | kAlignRight},
    {ControlKind::GroupBox, 2800, L"", 4, 173, 356, 38, kGroupFrame},
    {ControlKind::Static, 2511, L"", 10, 178, 330, 8, kStatusLine},
    {ControlKind::Static, 2510, L"", 10, 186, 329, 8, kStatusLine},
    {ControlKind::Static, 2512, L"", 10, 197, 330, 8, kStatusLine},
    {ControlKind::ScrollBar, 2720, L"", 350, 178, 10, 32, kVisible | kVertical},
    {ControlKind::DefPushButton, 2610, L"Connect", 4, 214, 60, 12, kButton | kGroup},
    {ControlKind::PushButton, 2620, L"Disconnect", 63, 214, 60, 12, kButton},
    {ControlKind::PushButton, 2625, L"Abort", 122, 214, 60, 12, kButton},
    {ControlKind::PushButton, 2635, L"Options", 181, 214, 60, 12, kButton},
    {ControlKind::PushButton, 2640, L"About", 240, 214, 60, 12, kButton},
    {ControlKind::PushButton, 2650, L"Close", 299, 214, 60, 12, kButton},
};
// Both main dialogs use this one array, so adding or dropping a control changes both; the build
// stops here until the count is adjusted.
static_assert(std::size(kMainControls) == 40);

// The flags of kModalDialog without kSysMenu, so the caption has no close box; the Close button,
// 2650, is the way out in the template.
constexpr std::uint32_t kMainStyle = kVisible | kCaption | kCenter | kModalFrame;
constexpr std::wstring_view kMainCaption = L"Corvane - Brenlow";

}  // namespace

// Fits all the controls without scrolling: the widest reaches 195 + 168 = 363 of 368 units, and
// the button row ends at 214 + 12 = 226 of 231.
const DialogTemplate kDlgMain102 = {"102", kMainCaption, 0, 0, 368, 231, kMainStyle,
                                    kFont, kFontSize, kMainControls};
// Shows 109 of the 226 units the controls take, so the button row comes fully into view only after
// scrolling by 226 - 109 = 117 units. kVScroll supplies just the bar; the template itself moves
// nothing.
const DialogTemplate kDlgMain202 = {"202", kMainCaption, 0, 0, 367, 109, kMainStyle | kVScroll,
                                    kFont, kFontSize, kMainControls};

}  // namespace resources

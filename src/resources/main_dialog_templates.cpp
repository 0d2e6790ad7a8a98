// Templates 102 (large screen) and 202 (small screen, scrolled): the main dialog.
#include "resources/dialog_styles.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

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

constexpr ControlTemplate kMainControls[] = {
    {ControlKind::Static, IDC_LOCAL_HEADING, L"Local HPC Info", 7, 3, 101, 8, kLabel},
    {ControlKind::Static, IDC_LOCAL_PATH, L"", 7, 14, 162, 8, kStatusLine},
    {ControlKind::Static, IDC_REMOTE_HEADING, L"Remote Host Info", 195, 3, 101, 8, kLabel},
    {ControlKind::Static, IDC_REMOTE_PATH, L"", 195, 14, 168, 8, kStatusLine},
    {ControlKind::ListBox, IDC_LOCAL_DIRS, L"", 5, 26, 135, 55, kDirList},
    {ControlKind::ListBox, IDC_REMOTE_DIRS, L"", 195, 26, 135, 55, kDirList},
    {ControlKind::ListView, IDC_LOCAL_FILES, L"", 5, 83, 135, 80, kFileView},
    {ControlKind::ListView, IDC_REMOTE_FILES, L"", 195, 83, 135, 80, kFileView},
    {ControlKind::PushButton, IDC_LOCAL_CHDIR, L"ChgDir", 143, 27, 27, 14, kButton},
    {ControlKind::PushButton, IDC_LOCAL_MKDIR, L"MkDir", 143, 41, 27, 14, kButton},
    {ControlKind::PushButton, IDC_LOCAL_RMDIR, L"RmDir", 143, 55, 27, 14, kButton},
    {ControlKind::Edit, IDC_LOCAL_PATTERN, L"", 143, 83, 27, 14, kPatternBox},
    {ControlKind::PushButton, IDC_LOCAL_VIEW, L"View", 143, 106, 27, 14, kButton},
    {ControlKind::PushButton, IDC_LOCAL_RENAME, L"Rname", 143, 120, 27, 14, kButton},
    {ControlKind::PushButton, IDC_LOCAL_DELETE, L"Delete", 143, 134, 27, 14, kButton},
    {ControlKind::PushButton, IDC_REMOTE_CHDIR, L"ChgDir", 333, 27, 27, 14, kButton},
    {ControlKind::PushButton, IDC_REMOTE_MKDIR, L"MkDir", 333, 41, 27, 14, kButton},
    {ControlKind::PushButton, IDC_REMOTE_RMDIR, L"RmDir", 333, 55, 27, 14, kButton},
    {ControlKind::Edit, IDC_REMOTE_PATTERN, L"", 333, 83, 27, 14, kPatternBox},
    {ControlKind::PushButton, IDC_REMOTE_VIEW, L"View", 333, 106, 27, 14, kButton},
    {ControlKind::PushButton, IDC_REMOTE_RENAME, L"Rname", 333, 120, 27, 14, kButton},
    {ControlKind::PushButton, IDC_REMOTE_DELETE, L"Delete", 333, 134, 27, 14, kButton},
    {ControlKind::PushButton, IDC_RECEIVE, L"<--", 177, 100, 15, 15, kButton},
    {ControlKind::PushButton, IDC_SEND, L"-->", 177, 125, 15, 15, kButton},
    {ControlKind::Static, IDC_SENT_BYTES, L"", 10, 165, 40, 8, kStatusLine | kAlignRight},
    {ControlKind::RadioButton, IDC_TYPE_ASCII, L"ASCII", 130, 165, 34, 10, kButton | kGroup},
    {ControlKind::RadioButton, IDC_TYPE_BINARY, L"Binary", 174, 165, 35, 10, kButton},
    {ControlKind::RadioButton, IDC_TYPE_L8, L"L 8", 219, 165, 26, 10, kButton},
    {ControlKind::Static, IDC_RECEIVED_BYTES, L"", 275, 165, 47, 8, kStatusLine | kAlignRight},
    {ControlKind::GroupBox, IDC_STATUS_FRAME, L"", 4, 173, 356, 38, kGroupFrame},
    {ControlKind::Static, IDC_STATUS_TOP, L"", 10, 178, 330, 8, kStatusLine},
    {ControlKind::Static, IDC_STATUS_MIDDLE, L"", 10, 186, 329, 8, kStatusLine},
    {ControlKind::Static, IDC_STATUS_OPERATION, L"", 10, 197, 330, 8, kStatusLine},
    {ControlKind::ScrollBar, IDC_STATUS_SCROLL, L"", 350, 178, 10, 32, kVisible | kVertical},
    {ControlKind::DefPushButton, IDC_CONNECT, L"Connect", 4, 214, 60, 12, kButton | kGroup},
    {ControlKind::PushButton, IDC_DISCONNECT, L"Disconnect", 63, 214, 60, 12, kButton},
    {ControlKind::PushButton, IDC_ABORT, L"Abort", 122, 214, 60, 12, kButton},
    {ControlKind::PushButton, IDC_OPTIONS, L"Options", 181, 214, 60, 12, kButton},
    {ControlKind::PushButton, IDC_ABOUT, L"About", 240, 214, 60, 12, kButton},
    {ControlKind::PushButton, IDC_CLOSE, L"Close", 299, 214, 60, 12, kButton},
    // Shown only while a file is sent or received, over the transfer-type row
    // between the two byte counts.
    {ControlKind::ProgressBar, IDC_TRANSFER_PROGRESS, L"", 52, 164, 220, 10, 0},
};
static_assert(std::size(kMainControls) == 41);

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

// The summary lines a tree send and a tree receive write.
#include <string>
#include <vector>

#include "ftp/transfer.h"
#include "operations/tree_state.h"
#include "operations/tree_steps.h"
#include "ops_fixture.h"

namespace opstest {
namespace {

class TreeSummaryTest : public OperationsTest {};

TEST_F(TreeSummaryTest, SummaryLinesForSendAndReceive) {
  struct Case {
    TransferTotals totals;
    long dirs;
    bool sending;
    std::vector<std::wstring> lines;
  };
  // Totals are bytes, seconds and files. The rate is bytes / seconds / 1024: 3145728 / 4 / 1024 =
  // 768.00. Counts of 1 and 7 cover singular and plural.
  const Case cases[] = {
      {{2048, 1, 1}, 1, true,
       {L"1 file transmitted, 1 directory created.",
        L"2048 bytes transfered in 1.00 seconds, (2.00Kbytes/sec)."}},
      {{3 * 1024 * 1024, 4, 7}, 0, false,
       {L"7 files received, 0 directories created.",
        L"3145728 bytes received in 4.00 seconds, (768.00Kbytes/sec)."}},
      // Nothing moved: no lines at all.
      {{0, 0, 0}, 0, true, {}},
  };
  for (const Case& c : cases) {
    // Lines of the previous case would otherwise count towards this one.
    ClearRecords();
    transfer_totals = c.totals;
    dirs_created = c.dirs;
    WriteTreeSummary(c.sending);
    EXPECT_EQ(LogLines(), c.lines);
  }
}

}  // namespace
}  // namespace opstest

// The simulated dial-up service for tests: entries of a text file play
// scripted state sequences with delays and errors (docs/dialup.md).
#include <fstream>
#include <memory>

#include "platform/ras/dialup_internal.h"

namespace ras::detail {
namespace {

// One scripted step. Hold is the only kind played differently; the others all become one report of
// state and error after delay_ms.
struct Step {
  enum Kind { State, Error, Hold, Drop } kind;
  unsigned long state = 0, error = 0;
  int delay_ms = 0;
};

// An entry without a "kind" line counts as a dial-up link.
struct Entry {
  bool found = false;
  bool dial_up_link = true;
  std::optional<unsigned long> refuse;
  std::vector<Step> steps;
};

// Word i as a decimal number; a missing word, one that is not a number or one out of range gives
// the fallback, so a short line is no error.
unsigned long Number(const std::vector<std::string>& w, std::size_t i, unsigned long fallback = 0) {
  if (i >= w.size()) return fallback;
  try {
    return std::stoul(w[i]);
  } catch (...) {
    return fallback;
  }
}

// Unlike SplitWords this keeps inner blanks, so "entry Work link" names the entry "Work link"
// without quotes.
std::string RestAfterWord(const std::string& line) {
  std::size_t i = line.find_first_of(" \t");
  if (i == std::string::npos) return std::string();
  i = line.find_first_not_of(" \t", i);
  std::string rest = i == std::string::npos ? std::string() : line.substr(i);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
  return rest;
}

// Reads the settings and the named entry.
Entry Load(const std::filesystem::path& file, const std::string& name, unsigned long* timeout_ms,
           std::filesystem::path* record) {
  // A file that cannot be opened gives no lines and so an entry with found false.
  Entry entry;
  std::ifstream in(file);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    const std::vector<std::string> w = SplitWords(line);
    if (w.empty() || w[0][0] == '#') continue;
    // The settings are tested before the entry's own lines, so they count wherever they stand, and
    // the last one wins. A null timeout_ms or record means the caller does not want that setting.
    if (w[0] == "dial-timeout-ms") {
      if (timeout_ms) *timeout_ms = Number(w, 1, *timeout_ms);
    } else if (w[0] == "record") {
      if (record) *record = RestAfterWord(line);
    } else if (w[0] == "entry") {
      inside = RestAfterWord(line) == name;
      // Nothing is reset here: a second section of the same name adds its steps to those of the
      // first.
      if (inside) entry.found = true;
    } else if (!inside) {
      continue;
    } else if (w[0] == "kind") {
      entry.dial_up_link = w.size() > 1 && w[1] == "dialup";
    } else if (w[0] == "refuse") {
      entry.refuse = Number(w, 1);
    } else if (w[0] == "state") {
      entry.steps.push_back({Step::State, Number(w, 1), 0, static_cast<int>(Number(w, 2))});
    } else if (w[0] == "error") {
      // The words are state, error, delay: "error 2 651 500" reports state 2 with error 651 after
      // 500 ms.
      entry.steps.push_back({Step::Error, Number(w, 1), Number(w, 2), static_cast<int>(Number(w, 3))});
    } else if (w[0] == "hold") {
      entry.steps.push_back({Step::Hold, 0, 0, 0});
    } else if (w[0] == "drop") {
      entry.steps.push_back({Step::Drop, kStateDisconnected, Number(w, 1), static_cast<int>(Number(w, 2))});
    }
  }
  return entry;
}

// Opened, appended to and closed on each call, so the line has left the stream's buffer when the
// call returns.
void Record(const std::filesystem::path& record, const std::string& what) {
  if (record.empty()) return;
  std::ofstream out(record, std::ios::app);
  out << what << "\n";
}

}  // namespace

unsigned long SimulatedTimeoutMs(const std::filesystem::path& file) {
  // Stays in force when the file is missing or its setting is not a number.
  unsigned long timeout = 120000;
  Load(file, std::string(), &timeout, nullptr);
  return timeout;
}

std::optional<unsigned long> SimulatedDial(const std::filesystem::path& file, Connection& c) {
  std::filesystem::path record;
  Entry entry = Load(file, c.entry, nullptr, &record);
  if (!entry.found) return std::nullopt;
  // A refusal returns before anything in c is touched: no thread, no owned link and no "up" line
  // in the record.
  if (entry.refuse) return *entry.refuse;
  // After a started dial c.record is never empty; without a record setting the "down" line goes to
  // /dev/null.
  c.record = record.empty() ? std::filesystem::path("/dev/null") : record;
  c.owned = true;
  c.dial_up_link = entry.dial_up_link;
  Record(record, "up " + c.entry + " user=" + c.user);
  Connection* conn = &c;
  c.thread = std::thread([conn, steps = std::move(entry.steps)] {
    for (const Step& s : steps) {
      // A cancel cuts the delay short and ends the script.
      if (!conn->Pause(s.delay_ms)) return;
      if (s.kind == Step::Hold) {
        // 24 hours, 86,400,000 ms, which still fits an int. In practice only a cancel ends the
        // wait, and steps after a hold are never played.
        conn->Pause(24 * 3600 * 1000);
        return;
      }
      conn->Report(s.state, s.error);
    }
  });
  return 0;
}

void SimulatedDown(Connection& c) { Record(c.record, "down " + c.entry); }

}  // namespace ras::detail

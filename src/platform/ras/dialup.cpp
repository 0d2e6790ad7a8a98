// The dial-up service's connection table, RasDial and RasHangUp.
#include <map>
#include <memory>

#include "platform/ras/child.h"
#include "platform/ras/dialup_internal.h"
#include "platform/text/encoding.h"

namespace ras {
namespace {

// Guards the table, the next handle and the simulation path.
std::mutex g_mutex;
// Shared ownership lets HangUp take an entry out of the table and still finish with the
// connection.
std::map<Handle, std::shared_ptr<detail::Connection>> g_table;
// Starts at 1, because Dial uses 0 for no connection.
Handle g_next = 1;
std::filesystem::path g_simulation;

constexpr unsigned long kDialTimeoutMs = 120000;
constexpr int kDownTimeoutMs = 10000;

}  // namespace

void SetSimulationFile(const std::filesystem::path& file) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_simulation = file;
}

unsigned long DialTimeoutMs() {
  std::filesystem::path sim;
  {
    // The path is copied under the lock and used after it, so other calls do not wait for the
    // simulation's work.
    std::lock_guard<std::mutex> lock(g_mutex);
    sim = g_simulation;
  }
  return sim.empty() ? kDialTimeoutMs : detail::SimulatedTimeoutMs(sim);
}

unsigned long Dial(const DialParams& params, Notifier notify, Handle* handle) {
  *handle = 0;
  if (params.entry.size() > kEntryNameMax || params.user.size() > kUserNameMax ||
      params.password.size() > kPasswordMax) {
    return kErrorInvalidParameter;
  }
  auto c = std::make_shared<detail::Connection>();
  c->entry = text::ToUtf8(params.entry);
  c->user = text::ToUtf8(params.user);
  c->password = text::ToUtf8(params.password);
  c->notify = std::move(notify);
  std::filesystem::path sim;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    sim = g_simulation;
  }
  unsigned long result;
  if (!sim.empty()) {
    // A simulation stands in for the whole service: an entry it lacks is unknown.
    std::optional<unsigned long> r = detail::SimulatedDial(sim, *c);
    if (!r) {
      // A plain pointer is enough, since the thread is joined before the connection is released.
      // Capturing the shared pointer would make the connection keep itself alive.
      detail::Connection* conn = c.get();
      c->thread = std::thread([conn] {
        conn->Report(kStateOpenPort, 0);
        conn->Report(kStateOpenPort, kErrorCannotFindEntry);
      });
      // The dial counts as started; the error reaches the caller through the notifier.
      r = 0;
    }
    result = *r;
  } else if (std::optional<unsigned long> r = detail::PhoneBookDial(*c)) {
    result = *r;
  } else {
    // Reached only when no simulation is set and PhoneBookDial returns no result.
    result = detail::NmcliDial(*c);
  }
  if (result != 0) {
    // Destroying a std::thread that is still joinable ends the program.
    if (c->thread.joinable()) c->thread.join();
    return result;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  *handle = g_next++;
  g_table[*handle] = c;
  return 0;
}

void HangUp(Handle handle) {
  std::shared_ptr<detail::Connection> c;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_table.find(handle);
    if (it == g_table.end()) return;
    c = it->second;
    // A second HangUp for this handle finds nothing and returns.
    g_table.erase(it);
  }
  {
    std::lock_guard<std::mutex> lock(c->mutex);
    // Set under the connection's mutex, so that a thread about to wait on cv cannot miss the
    // notification.
    c->cancel = true;
  }
  c->cv.notify_all();
  // Must not run on the connection's own thread, which cannot join itself. After the join, that
  // thread no longer changes the fields read below.
  if (c->thread.joinable()) c->thread.join();
  if (!c->owned) return;
  if (!c->record.empty()) {
    detail::SimulatedDown(*c);
  } else if (!c->down.empty()) {
    detail::ChildRequest down;
    down.argv = c->down;
    down.secret = c->down_secret;
    down.c_locale = true;
    down.timeout_ms = kDownTimeoutMs;
    detail::RunChild(down);
  }
}

bool IsDialUpLink(Handle handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_table.find(handle);
  // An unknown or hung-up handle gives false.
  return it != g_table.end() && it->second->dial_up_link;
}

namespace detail {

// Quotes group blanks and may stand inside a word: a"b c"d gives ab cd, and "" gives an empty
// word. An unclosed quote runs to the end of the line.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (char ch : line) {
    if (ch == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += ch;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

}  // namespace detail
}  // namespace ras

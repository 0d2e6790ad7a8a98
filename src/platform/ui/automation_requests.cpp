// The automation channel's requests as a table: each names its fields' checks
// (parse, on the channel's thread, so a malformed request changes nothing) and
// what it does (act, on the user-interface thread, as a user's input would).
#include "platform/ui/automation_requests.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/text/encoding.h"
#include "platform/ui/automation_fields.h"
#include "platform/ui/automation_state.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/input.h"
#include "platform/ui/json.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"

namespace ui::automation {
namespace {

using Clock = std::chrono::steady_clock;

std::string Error(std::string_view text) { return json::Object().Add("error", text).Str(); }

std::string Done(const std::string& error) { return error.empty() ? json::Object().Add("ok", true).Str() : Error(error); }

// What a request carries once parsed; each request reads only its own fields.
struct Args {
  int id = 0;
  int code = 0;     // command: the notification code; scroll: the scroll code
  int item = -1;
  int column = 0;
  int to = 0;       // drag: the control dropped on (0: none)
  int vk = 0;
  int ch = 0;
  int pos = 0;
  int popup = 0;
  int command = 0;
  int timeout_ms = 0;
  int cx = 0, cy = 0;  // resize: the window's new size
  int x = 0, y = 0;    // move: its new place
  std::wstring text;
  std::vector<int> items;
  std::string which;
};

// Requests answered on the channel's thread, about the program as a whole.
struct Query {
  std::string_view name;
  void (*parse)(Fields& f, Args& a);
  std::string (*act)(const Args& a, const std::atomic<bool>& stopping);
};

// Input requests: given to a window (the request's "window") on the
// user-interface thread; act answers "" or why the input was refused.
struct Input {
  std::string_view name;
  void (*parse)(Fields& f, Args& a);
  std::string (*act)(Hwnd w, const Args& a);
};

std::string OnUiAnswerEarly(std::function<void(const std::function<void(std::string)>&)> work,
                            const std::atomic<bool>& stopping);

const Query kQueries[] = {
    {"state", [](Fields&, Args&) {},
     [](const Args&, const std::atomic<bool>& stopping) {
       return OnUiAnswerEarly([](const auto& answer) { answer(StateJson()); }, stopping);
     }},
    {"wait_idle",
     [](Fields& f, Args& a) {
       a.timeout_ms = f.Int("timeout_ms", 5000);
       if (a.timeout_ms < 0) f.Fail("\"timeout_ms\" must not be negative");
     },
     [](const Args& a, const std::atomic<bool>& stopping) {
       const auto deadline = Clock::now() + std::chrono::milliseconds(a.timeout_ms);
       if (!WaitUntilIdle(deadline, stopping)) return Error(stopping ? "the program is ending" : "timeout");
       return json::Object().Add("ok", true).Add("modal", !ModalWindows().empty()).Str();
     }},
};

const Input kInputs[] = {
    {"command", [](Fields& f, Args& a) { a.id = f.Int("id"); a.code = f.Int("code", 0); },
     [](Hwnd w, const Args& a) { return input::Command(w, a.id, static_cast<unsigned>(a.code)); }},
    {"type", [](Fields& f, Args& a) { a.id = f.Int("id"); a.text = text::FromUtf8(f.Str("text")); },
     [](Hwnd w, const Args& a) { return input::Type(w, a.id, a.text); }},
    {"select", [](Fields& f, Args& a) { a.id = f.Int("id"); a.items = f.Ints("items"); },
     [](Hwnd w, const Args& a) { return input::Select(w, a.id, a.items); }},
    {"double_click", [](Fields& f, Args& a) { a.id = f.Int("id"); a.item = f.Int("item", -1); },
     [](Hwnd w, const Args& a) { return input::DoubleClick(w, a.id, a.item); }},
    {"column_click", [](Fields& f, Args& a) { a.id = f.Int("id"); a.column = f.Int("column"); },
     [](Hwnd w, const Args& a) { return input::ColumnClick(w, a.id, a.column); }},
    {"drag", [](Fields& f, Args& a) { a.id = f.Int("id"); a.to = f.Int("to", 0); },
     [](Hwnd w, const Args& a) { return input::Drag(w, a.id, a.to); }},
    {"key", [](Fields& f, Args& a) { a.id = f.Int("id", 0); a.vk = f.Int("vk"); },
     [](Hwnd w, const Args& a) { return input::Key(w, a.id, static_cast<unsigned>(a.vk)); }},
    {"char", [](Fields& f, Args& a) { a.id = f.Int("id", 0); a.ch = f.Int("char"); },
     [](Hwnd w, const Args& a) { return input::Char(w, a.id, static_cast<unsigned>(a.ch)); }},
    {"focus_lost", [](Fields& f, Args& a) { a.id = f.Int("id"); },
     [](Hwnd w, const Args& a) { return input::FocusLost(w, a.id); }},
    {"close", [](Fields&, Args&) {}, [](Hwnd w, const Args&) { return input::Close(w); }},
    {"resize", [](Fields& f, Args& a) { a.cx = f.Int("cx"); a.cy = f.Int("cy"); },
     [](Hwnd w, const Args& a) { return input::Resized(w, a.cx, a.cy); }},
    {"move", [](Fields& f, Args& a) { a.x = f.Int("x"); a.y = f.Int("y"); },
     [](Hwnd w, const Args& a) { return input::Moved(w, a.x, a.y); }},
    {"scroll",
     [](Fields& f, Args& a) {
       a.id = f.Int("id", 0);
       a.code = f.Int("code");
       a.pos = f.Int("pos", 0);
       if (a.code < 0) f.Fail("\"code\" must not be negative");
     },
     [](Hwnd w, const Args& a) { return input::Scroll(w, a.id, static_cast<unsigned>(a.code), a.pos); }},
    {"menu", [](Fields& f, Args& a) { a.popup = f.Int("popup"); },
     [](Hwnd w, const Args& a) { return input::Menu(w, a.popup); }},
    {"menu_item", [](Fields& f, Args& a) { a.command = f.Int("command"); },
     [](Hwnd w, const Args& a) { return input::MenuItem(w, a.command); }},
    {"bar_button", [](Fields& f, Args& a) { a.command = f.Int("command"); },
     [](Hwnd w, const Args& a) { return input::BarButton(w, a.command); }},
    {"adornment",
     [](Fields& f, Args& a) {
       a.which = f.Str("which");
       if (a.which != "help" && a.which != "ok" && a.which != "close") {
         f.Fail("\"which\" must be \"help\", \"ok\" or \"close\"");
       }
     },
     [](Hwnd w, const Args& a) { return input::Adornment(w, a.which); }},
};

template <class Request, std::size_t N>
const Request* FindRequest(const Request (&table)[N], std::string_view name) {
  for (const Request& r : table) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

Hwnd ResolveWindow(const std::string& w) {
  if (w.empty()) return kNoWindow;
  if (w[0] >= '0' && w[0] <= '9') return static_cast<Hwnd>(std::stoul(w));
  return WellKnownWindow(w);
}

// Runs work on the user-interface thread and waits for its answer. Work may
// answer before it has finished; later answers are ignored.
std::string OnUiAnswerEarly(std::function<void(const std::function<void(std::string)>&)> work,
                            const std::atomic<bool>& stopping) {
  struct Slot {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::string answer;
  };
  auto slot = std::make_shared<Slot>();
  RunOnUiThread([slot, work = std::move(work)] {
    work([slot](std::string a) {
      std::lock_guard lock(slot->m);
      if (slot->done) return;
      slot->answer = std::move(a);
      slot->done = true;
      slot->cv.notify_all();
    });
  });
  std::unique_lock lock(slot->m);
  while (!slot->cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return slot->done; })) {
    if (stopping) return Error("the program is ending");
  }
  return slot->answer;
}

// Gives a checked input request to its window; answered once the input is
// taken, before its handler runs (which may open a modal window).
std::string GiveInput(const Input& request, const std::string& window, const Args& args,
                      const std::atomic<bool>& stopping) {
  return OnUiAnswerEarly(
      [&request, window, args](const std::function<void(std::string)>& answer) {
        const Hwnd w = ResolveWindow(window);
        if (w == kNoWindow || !IsWindow(w)) return answer(Error("no such window: " + window));
        input::SetAcceptedHook([answer] { answer(Done("")); });
        const std::string error = request.act(w, args);
        input::SetAcceptedHook(nullptr);
        answer(Done(error));  // ignored when already answered
      },
      stopping);
}

}  // namespace

std::string HandleLine(std::string_view line, const std::atomic<bool>& stopping) {
  std::string perr;
  auto parsed = json::Parse(line, perr);
  if (!parsed) return Error("malformed request: " + perr);
  const json::Value& req = *parsed;
  if (req.type != json::Value::Type::Object) return Error("a request must be an object");
  const json::Value* op_v = req.Get("op");
  if (op_v == nullptr || op_v->type != json::Value::Type::String) return Error("missing \"op\"");
  const std::string& op = op_v->text;
  Fields f{req, {}};
  Args args;

  if (const Query* query = FindRequest(kQueries, op)) {
    query->parse(f, args);
    if (!f.error.empty()) return Error(f.error);
    return query->act(args, stopping);
  }
  const Input* input = FindRequest(kInputs, op);
  if (input == nullptr) return Error("unknown op \"" + op + "\"");
  // The window is checked first, then the request's own fields.
  const std::string window = f.Window();
  input->parse(f, args);
  if (!f.error.empty()) return Error(f.error);
  return GiveInput(*input, window, args, stopping);
}

}  // namespace ui::automation

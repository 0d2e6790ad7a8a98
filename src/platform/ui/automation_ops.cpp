// The automation channel's requests. Each is checked completely on the
// channel's thread (a malformed request changes nothing), then carried out on
// the user-interface thread as a user's input would be.
#include "platform/ui/automation_ops.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/text/encoding.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/input.h"
#include "platform/ui/json.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"

namespace ui::automation {

// The return after the switch answers for a value outside the listed kinds, which is then reported
// as an ordinary window.
const char* KindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::TopLevel: return "window";
    case WindowKind::Dialog: return "dialog";
    case WindowKind::MessageBox: return "message_box";
    case WindowKind::FileOpen: return "file_open";
    case WindowKind::Control: return "control";
    case WindowKind::CommandBar: return "command_bar";
  }
  return "window";
}

const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Static: return "static";
    case ControlKind::PushButton: return "button";
    case ControlKind::DefPushButton: return "default_button";
    case ControlKind::CheckBox: return "check_box";
    case ControlKind::ThreeState: return "three_state";
    case ControlKind::RadioButton: return "radio_button";
    case ControlKind::AutoRadioButton: return "auto_radio_button";
    case ControlKind::GroupBox: return "group_box";
    case ControlKind::Edit: return "edit";
    case ControlKind::ListBox: return "list_box";
    case ControlKind::ListView: return "list_view";
    case ControlKind::ComboBox: return "combo_box";
    case ControlKind::ScrollBar: return "scroll_bar";
  }
  return "static";
}

namespace {

// The four numbers are edges, not a size: left 10, top 20, right 110, bottom 50 gives
// [10,20,110,50]. json::Array takes elements already written as JSON, which is why numbers go in
// as they are and strings elsewhere pass through json::Quote first.
std::string RectJson(const Rect& r) {
  return json::Array({std::to_string(r.left), std::to_string(r.top), std::to_string(r.right), std::to_string(r.bottom)});
}

// A failed answer carries "error" and no "ok", which is how a client tells it from a success.
std::string Error(std::string_view text) { return json::Object().Add("error", text).Str(); }

// Writes the fields common to all controls first, then those of the control's kind, so which keys
// are present depends on "kind". It reads only the snapshot and never goes back to the live
// window.
std::string ControlJson(const WindowSnapshot& s) {
  json::Object o;
  o.Add("handle", static_cast<unsigned>(s.window)).Add("id", s.id).Add("kind", ControlKindName(s.control));
  // Password fields never show their text.
  if (s.control == ControlKind::Edit && (s.style & kPassword)) {
    // The mask has one star for each wide character, so "abc" is reported as "***" with length 3.
    // A client can check how much was typed but not what.
    o.Add("text", std::wstring(s.text.size(), L'*')).Add("length", static_cast<int>(s.text.size()));
  } else {
    o.Add("text", s.text);
  }
  o.Add("enabled", s.enabled).Add("visible", s.visible).Add("focused", s.focused);
  o.Raw("units", RectJson(s.units)).Raw("pixels", RectJson(s.pixels));
  switch (s.control) {
    case ControlKind::CheckBox:
    case ControlKind::ThreeState:
    case ControlKind::RadioButton:
    case ControlKind::AutoRadioButton:
      o.Add("check", s.check);
      break;
    case ControlKind::Edit:
      o.Add("modified", s.modified).Add("limit", s.text_limit).Add("password", (s.style & kPassword) != 0);
      break;
    case ControlKind::ListBox:
    case ControlKind::ComboBox: {
      std::vector<std::string> items, selected;
      // Selections are reported as zero-based positions in "items": with A, B and C listed and the
      // last two selected, "selected" is [1,2]. Only a list box writes that array; a combo box
      // conveys its choice through "current".
      for (std::size_t i = 0; i < s.items.size(); ++i) {
        items.push_back(json::Quote(s.items[i].text));
        if (s.items[i].selected) selected.push_back(std::to_string(i));
      }
      o.Raw("items", json::Array(items)).Add("current", s.current);
      if (s.control == ControlKind::ListBox) {
        o.Raw("selected", json::Array(selected)).Add("extent", s.horizontal_extent);
        o.Add("sorted", (s.style & kSorted) != 0).Add("multiple", (s.style & kExtendedSel) != 0);
      } else {
        o.Add("drop_down_list", (s.style & kDropDownList) != 0);
      }
      break;
    }
    case ControlKind::ListView: {
      std::vector<std::string> cols, rows, selected;
      for (const auto& c : s.columns) {
        // An align of 1 is right and 2 is center; every other value is reported as left.
        cols.push_back(json::Object().Add("header", c.header).Add("width", c.width).Add("align", c.align == 1 ? "right" : c.align == 2 ? "center" : "left").Str());
      }
      for (std::size_t r = 0; r < s.rows.size(); ++r) {
        // Each row becomes an array of its cell texts, so "rows" is an array of arrays, and
        // "selected" holds zero-based indexes into the outer one.
        std::vector<std::string> texts;
        for (const auto& t : s.rows[r].texts) texts.push_back(json::Quote(t));
        rows.push_back(json::Array(texts));
        if (s.rows[r].selected) selected.push_back(std::to_string(r));
      }
      o.Raw("columns", json::Array(cols)).Raw("rows", json::Array(rows)).Raw("selected", json::Array(selected));
      o.Add("selection_mark", s.selection_mark);
      break;
    }
    case ControlKind::ScrollBar:
      break;
    default:
      break;
  }
  // This stands outside the switch because it depends on the snapshot's has_scroll and not on the
  // control's kind.
  if (s.has_scroll) {
    o.Raw("scroll", json::Object().Add("min", s.scroll_min).Add("max", s.scroll_max).Add("pos", s.scroll_pos).Str());
  }
  return o.Str();
}

std::string BarJson(const WindowSnapshot& b) {
  std::vector<std::string> buttons, popups;
  for (const auto& x : b.buttons) {
    // A negative image marks a separator. As separators are dropped, a position in "buttons" need
    // not match the one in the bar, so a button is to be identified by its "command", which is
    // also what the "bar_button" request takes.
    if (x.image < 0) continue;  // separators
    buttons.push_back(json::Object().Add("command", x.command).Add("image", x.image).Add("enabled", x.enabled).Add("tooltip", x.tooltip).Str());
  }
  for (const auto& p : b.menu) {
    std::vector<std::string> items;
    for (const auto& i : p.items) {
      // Command 0 marks a separator. Unlike the bar's buttons, menu separators stay in the list,
      // so item positions match the menu's own.
      if (i.command == 0) {
        items.push_back(json::Object().Add("separator", true).Str());
      } else {
        items.push_back(json::Object().Add("text", i.text).Add("command", i.command).Add("enabled", i.enabled).Str());
      }
    }
    popups.push_back(json::Object().Add("text", p.text).Raw("items", json::Array(items)).Str());
  }
  // The help and ok adornments follow the snapshot, while close is reported as present for every
  // bar.
  return json::Object()
      .Add("handle", static_cast<unsigned>(b.window))
      .Add("id", b.id)
      .Add("height", b.bar_height)
      .Raw("buttons", json::Array(buttons))
      .Raw("menu", json::Array(popups))
      .Raw("adornments", json::Object().Add("help", b.adornment_help).Add("ok", b.adornment_ok).Add("close", true).Str())
      .Str();
}

// Describes one top-level window and takes a fresh snapshot of each child on the way. It goes one
// level deep: the children of a child are not visited.
std::string WindowJson(const WindowSnapshot& w) {
  json::Object o;
  o.Add("handle", static_cast<unsigned>(w.window)).Add("kind", KindName(w.kind));
  if (!w.class_name.empty()) o.Add("class", w.class_name);
  o.Add("title", w.text).Add("template", w.template_name).Add("owner", static_cast<unsigned>(w.parent));
  o.Add("modal", w.modal).Add("enabled", w.enabled).Add("visible", w.visible);
  o.Raw("pixels", RectJson(w.pixels)).Raw("client", RectJson(w.client));
  if (w.kind != WindowKind::TopLevel) o.Raw("units", RectJson(w.units));
  if (w.kind == WindowKind::MessageBox) {
    // The flags pack two choices: bits 4 to 7 select the icon and the low four bits the buttons.
    // With the usual Win32 values, 0x34 splits into 0x30, the exclamation icon, and 0x4, yes and
    // no.
    const unsigned icon = w.message_box_flags & 0xF0;
    o.Add("icon", icon == MB_ICONEXCLAMATION   ? "exclamation"
                  : icon == MB_ICONINFORMATION ? "information"
                  : icon == MB_ICONQUESTION    ? "question"
                  : icon == MB_ICONERROR       ? "error"
                                               : "none");
    // Every button set other than MB_YESNO is reported as "ok".
    o.Add("buttons", (w.message_box_flags & 0xF) == MB_YESNO ? "yes_no" : "ok");
  }
  std::vector<std::string> controls;
  for (Hwnd c : w.children) {
    WindowSnapshot cs;
    // A child for which no snapshot can be had is left out, and the rest of the window is still
    // described.
    if (!GetWindowSnapshot(c, cs)) continue;
    if (cs.kind == WindowKind::CommandBar) {
      // A command bar gets a key of its own and does not appear among "controls".
      o.Raw("command_bar", BarJson(cs));
    } else {
      controls.push_back(ControlJson(cs));
    }
  }
  o.Raw("controls", json::Array(controls));
  // Raw inserts its text unquoted, so an empty string would leave a key without a value; the key
  // is therefore left out for a window that never painted.
  if (std::string painted = PaintedJson(w.window); !painted.empty()) o.Raw("painted", painted);
  if (w.has_scroll) {
    o.Raw("scroll", json::Object().Add("min", w.scroll_min).Add("max", w.scroll_max).Add("pos", w.scroll_pos).Str());
  }
  return o.Str();
}

// A request's fields, checked.
struct Fields {
  // Only a reference is held, so the parsed request must outlive this object.
  const json::Value& v;
  // Each write to this is guarded by a test that it is empty, so the client is told of the first
  // problem in reading order. New checks must keep that guard.
  std::string error;

  const json::Value* Need(std::string_view key) {
    const json::Value* x = v.Get(key);
    if (x == nullptr && error.empty()) error = "missing \"" + std::string(key) + "\"";
    return x;
  }
  // The returned 0 after a failure looks like a real value, so callers must consult error before
  // using any result. With a fallback, absence is no failure: a "drag" without "to" reads as 0.
  int Int(std::string_view key, std::optional<int> fallback = std::nullopt) {
    const json::Value* x = v.Get(key);
    if (x == nullptr) {
      if (fallback) return *fallback;
      if (error.empty()) error = "missing \"" + std::string(key) + "\"";
      return 0;
    }
    if (!x->IsInt()) {
      if (error.empty()) error = "\"" + std::string(key) + "\" must be an integer";
      return 0;
    }
    return static_cast<int>(x->number);
  }
  std::string Str(std::string_view key) {
    const json::Value* x = Need(key);
    if (x == nullptr) return {};
    if (x->type != json::Value::Type::String) {
      if (error.empty()) error = "\"" + std::string(key) + "\" must be a string";
      return {};
    }
    return x->text;
  }
  // An empty array is valid and gives an empty list with no error. A failed read gives an empty
  // list too, so the two are told apart by error alone.
  std::vector<int> Ints(std::string_view key) {
    std::vector<int> out;
    const json::Value* x = Need(key);
    if (x == nullptr) return out;
    if (x->type != json::Value::Type::Array) {
      if (error.empty()) error = "\"" + std::string(key) + "\" must be an array of integers";
      return out;
    }
    for (const auto& i : x->array) {
      if (!i.IsInt()) {
        if (error.empty()) error = "\"" + std::string(key) + "\" must be an array of integers";
        return {};
      }
      out.push_back(static_cast<int>(i.number));
    }
    return out;
  }
  // The window: a handle, or "main_window", "main_dialog", "active". Only the
  // form is checked here; it is looked up on the user-interface thread.
  std::string Window() {
    const json::Value* x = Need("window");
    if (x == nullptr) return {};
    if (x->IsInt()) return std::to_string(static_cast<long>(x->number));
    if (x->type == json::Value::Type::String &&
        (x->text == "main_window" || x->text == "main_dialog" || x->text == "active")) {
      return x->text;
    }
    if (error.empty()) error = "\"window\" must be a handle or \"main_window\", \"main_dialog\" or \"active\"";
    return {};
  }
};

// Undoes the encoding of Fields::Window: a leading digit means a handle, anything else is looked
// up by name. It is called on the user-interface thread when the input is about to be given, so
// "active" means the window active at that moment and not when the line was read.
Hwnd ResolveWindow(const std::string& w) {
  if (w.empty()) return kNoWindow;
  if (w[0] >= '0' && w[0] <= '9') return static_cast<Hwnd>(std::stoul(w));
  return WellKnownWindow(w);
}

using Clock = std::chrono::steady_clock;

// Runs work on the user-interface thread and waits for its answer; with a
// deadline, gives up then (returning empty) and drops the late answer.
std::string OnUi(std::function<std::string()> work, const std::atomic<bool>& stopping,
                 std::optional<Clock::time_point> deadline = std::nullopt) {
  struct Slot {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::string answer;
  };
  // The slot is shared because the waiter may give up while the work is still queued or running.
  // The closure's own reference keeps the slot alive, so a late answer is still written to valid
  // memory.
  auto slot = std::make_shared<Slot>();
  RunOnUiThread([slot, work = std::move(work)] {
    // The work runs before the lock is taken. Holding the mutex during it would keep the waiter
    // from waking to look at stopping.
    std::string a = work();
    std::lock_guard lock(slot->m);
    slot->answer = std::move(a);
    slot->done = true;
    slot->cv.notify_all();
  });
  std::unique_lock lock(slot->m);
  // Nothing signals the condition variable when stopping is set, so the wait is cut into slices
  // and the flag is polled between them: every 100 ms, or every 5 ms with a deadline, to overrun
  // it less. The predicate also covers an answer that arrived before the wait began.
  while (!slot->cv.wait_for(lock, std::chrono::milliseconds(deadline ? 5 : 100), [&] { return slot->done; })) {
    if (stopping) return Error("the program is ending");
    if (deadline && Clock::now() >= *deadline) return std::string();
  }
  return slot->answer;
}

// As OnUi, but work may answer before it has finished; later answers are
// ignored.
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
    // The work receives a function that fills the slot. That function holds its own reference to
    // the slot, so it can be stored, as the accepted hook does, and called at any later time.
    work([slot](std::string a) {
      std::lock_guard lock(slot->m);
      // The first answer wins. Without this test a second call could replace the answer while the
      // waiter has yet to read it.
      if (slot->done) return;
      slot->answer = std::move(a);
      slot->done = true;
      slot->cv.notify_all();
    });
  });
  std::unique_lock lock(slot->m);
  while (!slot->cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return slot->done; })) {
    // Giving up does not cancel the work; it only stops waiting for it.
    if (stopping) return Error("the program is ending");
  }
  return slot->answer;
}

// Turns the convention of the input functions, where an empty string means success, into an answer
// line.
std::string Done(const std::string& error) { return error.empty() ? json::Object().Add("ok", true).Str() : Error(error); }

}  // namespace

// Must run on the user-interface thread, as HandleLine arranges through OnUi, so that windows do
// not change between one snapshot and the next.
std::string StateJson() {
  std::vector<std::string> windows;
  for (Hwnd h : TopLevelWindows()) {
    WindowSnapshot s;
    if (GetWindowSnapshot(h, s)) windows.push_back(WindowJson(s));
  }
  const auto modals = ModalWindows();
  json::Object o;
  o.Add("ok", true).Add("driver", CurrentDriver().Name()).Raw("windows", json::Array(windows));
  // The active window is the last entry of the modal list, or kNoWindow when no modal window is
  // open; an ordinary top-level window is never reported here.
  o.Add("active", static_cast<unsigned>(modals.empty() ? kNoWindow : modals.back()));
  o.Add("main_window", static_cast<unsigned>(WellKnownWindow("main_window")));
  o.Add("main_dialog", static_cast<unsigned>(WellKnownWindow("main_dialog")));
  o.Add("clipboard", GetClipboardText());
  return o.Str();
}

// Works in stages: parse the line, find the op, read and check its fields, and only then hand work
// to the user-interface thread. Every return before that last stage leaves the program untouched,
// and each path returns exactly one answer.
std::string HandleLine(std::string_view line, const std::atomic<bool>& stopping) {
  std::string perr;
  auto parsed = json::Parse(line, perr);
  if (!parsed) return Error("malformed request: " + perr);
  const json::Value& req = *parsed;
  if (req.type != json::Value::Type::Object) return Error("a request must be an object");
  const json::Value* op_v = req.Get("op");
  if (op_v == nullptr || op_v->type != json::Value::Type::String) return Error("missing \"op\"");
  const std::string op = op_v->text;
  // The fields refer to req, which lives in parsed until this function returns.
  Fields f{req, {}};

  if (op == "state") {
    return OnUi([] { return StateJson(); }, stopping);
  }
  if (op == "wait_idle") {
    const int timeout = f.Int("timeout_ms", 5000);
    if (!f.error.empty()) return Error(f.error);
    if (timeout < 0) return Error("\"timeout_ms\" must not be negative");
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
    // A false result has two causes, so stopping is read again to tell the end of the program from
    // an expired timeout. The wait itself stays on the channel's thread, leaving the
    // user-interface thread free to become idle.
    if (!WaitUntilIdle(deadline, stopping)) return Error(stopping ? "the program is ending" : "timeout");
    // A program waiting in a modal window can count as idle too, so "modal" tells the client
    // whether one is open.
    return json::Object().Add("ok", true).Add("modal", !ModalWindows().empty()).Str();
  }

  // Input ops: everything checked here first.
  std::function<std::string(Hwnd)> act;
  // Read before the op is matched, so a bad window is reported ahead of a bad field. An unknown op
  // still gets its own error, since that branch returns without looking at f.error.
  const std::string window = f.Window();
  if (op == "command") {
    const int id = f.Int("id");
    const int code = f.Int("code", 0);
    // The closures capture by value because they run on another thread, possibly after this
    // function has returned on stopping. The target window is their parameter, as it is not
    // resolved until then.
    act = [=](Hwnd w) { return input::Command(w, id, static_cast<unsigned>(code)); };
  } else if (op == "type") {
    const int id = f.Int("id");
    const std::wstring text = text::FromUtf8(f.Str("text"));
    act = [=](Hwnd w) { return input::Type(w, id, text); };
  } else if (op == "select") {
    const int id = f.Int("id");
    const std::vector<int> items = f.Ints("items");
    act = [=](Hwnd w) { return input::Select(w, id, items); };
  } else if (op == "double_click") {
    const int id = f.Int("id");
    // Without "item", -1 is passed on, which cannot be confused with the first item, 0.
    const int item = f.Int("item", -1);
    act = [=](Hwnd w) { return input::DoubleClick(w, id, item); };
  } else if (op == "column_click") {
    const int id = f.Int("id");
    const int column = f.Int("column");
    act = [=](Hwnd w) { return input::ColumnClick(w, id, column); };
  } else if (op == "drag") {
    const int id = f.Int("id");
    const int to = f.Int("to", 0);
    act = [=](Hwnd w) { return input::Drag(w, id, to); };
  } else if (op == "key") {
    const int id = f.Int("id", 0);
    const int vk = f.Int("vk");
    act = [=](Hwnd w) { return input::Key(w, id, static_cast<unsigned>(vk)); };
  } else if (op == "char") {
    const int id = f.Int("id", 0);
    const int ch = f.Int("char");
    act = [=](Hwnd w) { return input::Char(w, id, static_cast<unsigned>(ch)); };
  } else if (op == "focus_lost") {
    const int id = f.Int("id");
    act = [=](Hwnd w) { return input::FocusLost(w, id); };
  } else if (op == "close") {
    act = [](Hwnd w) { return input::Close(w); };
  } else if (op == "scroll") {
    const int id = f.Int("id", 0);
    const int code = f.Int("code");
    const int pos = f.Int("pos", 0);
    // The code is cast to unsigned below, where -1 would turn into 4294967295, so negative values
    // are refused first. Testing f.error keeps an earlier problem from being overwritten.
    if (f.error.empty() && code < 0) f.error = "\"code\" must not be negative";
    act = [=](Hwnd w) { return input::Scroll(w, id, static_cast<unsigned>(code), pos); };
  } else if (op == "menu") {
    const int popup = f.Int("popup");
    act = [=](Hwnd w) { return input::Menu(w, popup); };
  } else if (op == "menu_item") {
    const int command = f.Int("command");
    act = [=](Hwnd w) { return input::MenuItem(w, command); };
  } else if (op == "bar_button") {
    const int command = f.Int("command");
    act = [=](Hwnd w) { return input::BarButton(w, command); };
  } else if (op == "adornment") {
    const std::string which = f.Str("which");
    // A missing "which" reads as an empty string and would fail this comparison as well; the test
    // of f.error keeps the more exact "missing" message.
    if (f.error.empty() && which != "help" && which != "ok" && which != "close") {
      f.error = "\"which\" must be \"help\", \"ok\" or \"close\"";
    }
    act = [=](Hwnd w) { return input::Adornment(w, which); };
  } else {
    return Error("unknown op \"" + op + "\"");
  }
  // The last gate: the closure built above may hold neutral values from failed reads, and it must
  // not run in that case.
  if (!f.error.empty()) return Error(f.error);
  return OnUiAnswerEarly(
      [window, act](const std::function<void(std::string)>& answer) {
        const Hwnd w = ResolveWindow(window);
        // A handle that was valid when the client learned it may be gone by now, so existence is
        // checked here, on the thread that gives the input.
        if (w == kNoWindow || !IsWindow(w)) return answer(Error("no such window: " + window));
        // Answered once the input is taken, before its handler runs.
        input::SetAcceptedHook([answer] { answer(Done("")); });
        const std::string error = act(w);
        // Cleared so that input arriving later does not call back into this request's answer.
        input::SetAcceptedHook(nullptr);
        // This is the answer that counts when the input was refused before the hook ran, and it
        // then carries the reason.
        answer(Done(error));  // ignored when already answered
      },
      stopping);
}

}  // namespace ui::automation

// The automation channel's state encoding: every top-level window with its
// controls, command bar and painted frame as the "state" request answers it.
#include "platform/ui/automation_state.h"

#include <string>
#include <vector>

#include "platform/ui/clipboard.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/json.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"

namespace ui::automation {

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
    case ControlKind::ProgressBar: return "progress_bar";
  }
  return "static";
}

namespace {

std::string RectJson(const Rect& r) {
  return json::Array({std::to_string(r.left), std::to_string(r.top), std::to_string(r.right), std::to_string(r.bottom)});
}

std::string ControlJson(const WindowSnapshot& s) {
  json::Object o;
  o.Add("handle", static_cast<unsigned>(s.window)).Add("id", s.id).Add("kind", ControlKindName(s.control));
  // Password fields never show their text.
  if (s.control == ControlKind::Edit && (s.style & kPassword)) {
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
        cols.push_back(json::Object().Add("header", c.header).Add("width", c.width).Add("align", c.align == 1 ? "right" : c.align == 2 ? "center" : "left").Str());
      }
      for (std::size_t r = 0; r < s.rows.size(); ++r) {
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
    case ControlKind::ProgressBar:
      o.Raw("progress", json::Object().Add("min", s.scroll_min).Add("max", s.scroll_max).Add("pos", s.scroll_pos).Str());
      break;
    default:
      break;
  }
  if (s.has_scroll) {
    o.Raw("scroll", json::Object().Add("min", s.scroll_min).Add("max", s.scroll_max).Add("pos", s.scroll_pos).Str());
  }
  return o.Str();
}

std::string BarJson(const WindowSnapshot& b) {
  std::vector<std::string> buttons, popups;
  for (const auto& x : b.buttons) {
    if (x.image < 0) continue;  // separators
    buttons.push_back(json::Object().Add("command", x.command).Add("image", x.image).Add("enabled", x.enabled).Add("tooltip", x.tooltip).Str());
  }
  for (const auto& p : b.menu) {
    std::vector<std::string> items;
    for (const auto& i : p.items) {
      if (i.command == 0) {
        items.push_back(json::Object().Add("separator", true).Str());
      } else {
        items.push_back(json::Object().Add("text", i.text).Add("command", i.command).Add("enabled", i.enabled).Str());
      }
    }
    popups.push_back(json::Object().Add("text", p.text).Raw("items", json::Array(items)).Str());
  }
  return json::Object()
      .Add("handle", static_cast<unsigned>(b.window))
      .Add("id", b.id)
      .Add("height", b.bar_height)
      .Raw("buttons", json::Array(buttons))
      .Raw("menu", json::Array(popups))
      .Raw("adornments", json::Object().Add("help", b.adornment_help).Add("ok", b.adornment_ok).Add("close", true).Str())
      .Str();
}

std::string WindowJson(const WindowSnapshot& w) {
  json::Object o;
  o.Add("handle", static_cast<unsigned>(w.window)).Add("kind", KindName(w.kind));
  if (!w.class_name.empty()) o.Add("class", w.class_name);
  o.Add("title", w.text).Add("template", w.template_name).Add("owner", static_cast<unsigned>(w.parent));
  o.Add("modal", w.modal).Add("enabled", w.enabled).Add("visible", w.visible);
  o.Raw("pixels", RectJson(w.pixels)).Raw("client", RectJson(w.client));
  if (w.kind != WindowKind::TopLevel) o.Raw("units", RectJson(w.units));
  if (w.resizable) {
    o.Raw("min_size", json::Array({std::to_string(w.min_size.cx), std::to_string(w.min_size.cy)}));
  }
  if (w.kind == WindowKind::MessageBox) {
    const unsigned icon = w.message_box_flags & 0xF0;
    o.Add("icon", icon == MB_ICONEXCLAMATION   ? "exclamation"
                  : icon == MB_ICONINFORMATION ? "information"
                  : icon == MB_ICONQUESTION    ? "question"
                  : icon == MB_ICONERROR       ? "error"
                                               : "none");
    o.Add("buttons", (w.message_box_flags & 0xF) == MB_YESNO ? "yes_no" : "ok");
  }
  std::vector<std::string> controls;
  for (Hwnd c : w.children) {
    WindowSnapshot cs;
    if (!GetWindowSnapshot(c, cs)) continue;
    if (cs.kind == WindowKind::CommandBar) {
      o.Raw("command_bar", BarJson(cs));
    } else {
      controls.push_back(ControlJson(cs));
    }
  }
  o.Raw("controls", json::Array(controls));
  if (std::string painted = PaintedJson(w.window); !painted.empty()) o.Raw("painted", painted);
  if (w.has_scroll) {
    o.Raw("scroll", json::Object().Add("min", w.scroll_min).Add("max", w.scroll_max).Add("pos", w.scroll_pos).Str());
  }
  return o.Str();
}

}  // namespace

std::string StateJson() {
  std::vector<std::string> windows;
  for (Hwnd h : TopLevelWindows()) {
    WindowSnapshot s;
    if (GetWindowSnapshot(h, s)) windows.push_back(WindowJson(s));
  }
  const auto modals = ModalWindows();
  json::Object o;
  o.Add("ok", true).Add("driver", CurrentDriver().Name()).Raw("windows", json::Array(windows));
  o.Add("active", static_cast<unsigned>(modals.empty() ? kNoWindow : modals.back()));
  o.Add("main_window", static_cast<unsigned>(WellKnownWindow("main_window")));
  o.Add("main_dialog", static_cast<unsigned>(WellKnownWindow("main_dialog")));
  o.Add("clipboard", GetClipboardText());
  return o.Str();
}

}  // namespace ui::automation

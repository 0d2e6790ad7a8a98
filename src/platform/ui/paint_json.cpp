// A painted window's frame in the automation state: every text drawn, where it
// was drawn, and how much of it shows inside the window.
#include <cstdio>

#include "platform/ui/automation_state.h"
#include "platform/ui/json.h"
#include "platform/ui/paint.h"

namespace ui::automation {

namespace {

std::string RectJson(const Rect& r) {
  return json::Array({std::to_string(r.left), std::to_string(r.top), std::to_string(r.right), std::to_string(r.bottom)});
}

}  // namespace

std::string PaintedJson(Hwnd window) {
  PaintedFrame frame;
  if (!GetPaintedFrame(window, frame)) return {};
  std::vector<std::string> texts;
  texts.reserve(frame.texts.size());
  for (const DrawnText& t : frame.texts) {
    json::Object o;
    o.Add("x", t.x).Add("y", t.y).Add("text", t.text).Add("transparent", t.transparent);
    const std::wstring shown = ShownPart(frame, t);
    o.Add("clipped", shown.size() != t.text.size());
    if (shown.size() != t.text.size()) o.Add("shown", shown);
    texts.push_back(o.Str());
  }
  char background[8];
  std::snprintf(background, sizeof background, "#%06x", static_cast<unsigned>(frame.background & 0xFFFFFF));
  return json::Object()
      .Add("frame", static_cast<long>(frame.number))
      .Raw("clip", RectJson(frame.clip))
      .Add("background", background)
      .Raw("texts", json::Array(texts))
      .Str();
}

}  // namespace ui::automation

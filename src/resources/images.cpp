// Bitmap 101 and the icons 1016 and 1017, drawn once on first use.
#include "resources/images.h"

#include "resources/canvas.h"

namespace resources {
namespace {

constexpr std::uint32_t kBlack = Rgba(0, 0, 0);
constexpr std::uint32_t kWhite = Rgba(255, 255, 255);
constexpr std::uint32_t kGrey = Rgba(128, 128, 128);
constexpr std::uint32_t kLightGrey = Rgba(208, 208, 208);
constexpr std::uint32_t kGreen = Rgba(0, 160, 0);
constexpr std::uint32_t kRed = Rgba(200, 0, 0);
constexpr std::uint32_t kBlue = Rgba(0, 64, 192);
constexpr std::uint32_t kYellow = Rgba(240, 200, 0);

// A plug (left) and a socket (right) joined by a green cable.
Canvas DrawConnect() {
  Canvas c(16, 16);
  c.FillRect(1, 5, 5, 6, kGrey);
  c.FrameRect(1, 5, 5, 6, kBlack);
  c.FillRect(6, 6, 2, 1, kBlack);  // prongs
  c.FillRect(6, 9, 2, 1, kBlack);
  c.FillRect(8, 5, 5, 6, kGrey);
  c.FrameRect(8, 5, 5, 6, kBlack);
  c.Line(13, 7, 15, 7, kGreen);
  c.Line(13, 8, 15, 8, kGreen);
  c.Line(0, 7, 0, 8, kGreen);
  return c;
}

// The plug and socket apart, a red gap between them.
Canvas DrawDisconnect() {
  Canvas c(16, 16);
  c.FillRect(0, 5, 5, 6, kGrey);
  c.FrameRect(0, 5, 5, 6, kBlack);
  c.FillRect(5, 6, 2, 1, kBlack);
  c.FillRect(5, 9, 2, 1, kBlack);
  c.FillRect(11, 5, 5, 6, kGrey);
  c.FrameRect(11, 5, 5, 6, kBlack);
  c.Line(8, 3, 9, 12, kRed);
  c.Line(9, 3, 10, 12, kRed);
  return c;
}

// A sheet with three ticked boxes.
Canvas DrawOptions() {
  Canvas c(16, 16);
  c.FillRect(2, 1, 12, 14, kWhite);
  c.FrameRect(2, 1, 12, 14, kBlack);
  for (int row = 0; row < 3; ++row) {
    int y = 3 + row * 4;
    c.FrameRect(4, y, 3, 3, kBlack);
    c.Set(5, y + 1, kBlue);
    c.Line(8, y + 1, 12, y + 1, kGrey);
  }
  return c;
}

// A red stop disc with a white cross.
Canvas DrawAbort() {
  Canvas c(16, 16);
  c.FillCircle(7, 7, 7, kRed);
  c.Line(4, 4, 10, 10, kWhite);
  c.Line(5, 4, 11, 10, kWhite);
  c.Line(10, 4, 4, 10, kWhite);
  c.Line(11, 4, 5, 10, kWhite);
  return c;
}

// The program: two panes (device and server) with a double arrow between them.
Canvas DrawProgramIcon(int size) {
  Canvas c(size, size);
  int s = size / 16;  // 1 for 16x16, 2 for 32x32
  c.FillRect(0, 2 * s, 6 * s, 12 * s, kLightGrey);
  c.FrameRect(0, 2 * s, 6 * s, 12 * s, kBlack);
  c.FillRect(s, 3 * s, 4 * s, 2 * s, kBlue);
  c.FillRect(10 * s, 2 * s, 6 * s, 12 * s, kLightGrey);
  c.FrameRect(10 * s, 2 * s, 6 * s, 12 * s, kBlack);
  c.FillRect(11 * s, 3 * s, 4 * s, 2 * s, kGreen);
  for (int t = 0; t < s; ++t) {
    // Upper arrow to the right, lower arrow to the left.
    c.Line(6 * s, 6 * s + t, 10 * s - 1, 6 * s + t, kYellow);
    c.Line(6 * s, 10 * s + t, 10 * s - 1, 10 * s + t, kYellow);
  }
  c.Line(9 * s - 1, 5 * s, 10 * s - 1, 6 * s, kBlack);
  c.Line(9 * s - 1, 7 * s, 10 * s - 1, 6 * s, kBlack);
  c.Line(7 * s, 9 * s, 6 * s, 10 * s, kBlack);
  c.Line(7 * s, 11 * s, 6 * s, 10 * s, kBlack);
  return c;
}

struct Drawn {
  Canvas canvas;
  Image image;
  Drawn(const Drawn&) = delete;  // the image points into the canvas
  Drawn(int id, Canvas c, int count) : canvas(std::move(c)) {
    image = Image{id, canvas.width(), canvas.height(), count, canvas.pixels()};
  }
};

const Drawn& CommandBarStrip() {
  static const Drawn drawn = [] {
    Canvas strip(64, 16);
    strip.Blit(DrawConnect(), 0, 0);
    strip.Blit(DrawDisconnect(), 16, 0);
    strip.Blit(DrawOptions(), 32, 0);
    strip.Blit(DrawAbort(), 48, 0);
    return Drawn(kCommandBarBitmap, std::move(strip), 4);
  }();
  return drawn;
}

}  // namespace

const Image* FindImage(int id) {
  switch (id) {
    case kCommandBarBitmap:
      return &CommandBarStrip().image;
    case kIconLarge: {
      static const Drawn drawn(kIconLarge, DrawProgramIcon(32), 1);
      return &drawn.image;
    }
    case kIconSmall: {
      static const Drawn drawn(kIconSmall, DrawProgramIcon(16), 1);
      return &drawn.image;
    }
    default:
      return nullptr;
  }
}

void InstallImages() {
  for (int id : {kCommandBarBitmap, kIconLarge, kIconSmall}) ui::AddImage(*FindImage(id));
  ui::SetProgramIcon({kIconLarge, kIconSmall});
}

}  // namespace resources

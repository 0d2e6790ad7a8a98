// Writes the program's icon, as the program itself draws it (icons 1016 and
// 1017), into the files the desktop's icon theme reads:
//   OUT/<n>x<n>/apps/corvane.png   for n = 16, 32, 48, 64, 128
//   OUT/scalable/apps/corvane.svg
// Sizes above 32 are the 16 or 32 pixel image enlarged by whole pixels, so the
// picture stays the program's own.
//
//   corvane_write_icons OUT
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/images.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns the program's two icon images into PNG files at five sizes and one SVG, with no image
// library. main picks a source image and a whole-number scale, EncodePng expands the pixels into
// rows and wraps them with ZlibStored and Chunk, and WriteFile stores the bytes. EncodeSvg works
// straight from the unscaled large image. Pixels are read as 32-bit values with red in the top
// byte and alpha in the lowest. A failed write does not stop the remaining files but makes the
// exit status 1.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  // Built once, on the first call, and reused for later chunks.
  static const auto table = [] {
    std::vector<std::uint32_t> t(256);
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on entry and exit is part of the PNG checksum. It also lets an earlier result be
  // passed as crc to continue over more data, and gives 0 for empty input.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// PNG integers and the zlib checksum put the highest byte first: 16 is written as 00 00 00 10.
void PutBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, hence the start mark after the length. type must have at least four
// characters.
void Chunk(Bytes& png, const char* type, const Bytes& data) {
  PutBe32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBe32(png, Crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks: icons are small, and
// this needs no compression library.
Bytes ZlibStored(const Bytes& raw) {
  // The two-byte zlib header; read as one number, 0x7801 is a multiple of 31, as the format
  // demands.
  Bytes z = {0x78, 0x01};
  std::size_t pos = 0;
  // The body runs at least once, so empty input still gets the final block the stream needs.
  do {
    // A stored block's length field has 16 bits. The 128 pixel icon has 128 * (1 + 4 * 128) =
    // 65664 raw bytes, so it takes one block of 65535 and a last one of 129.
    const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    // The length goes low byte first, followed by its complement, which decoders check.
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 over the raw bytes, without the block headers; a starts at 1, so empty input gives 1.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(z, (b << 16) | a);
  return z;
}

// An 8-bit RGBA PNG of the image enlarged by `scale`.
Bytes EncodePng(const resources::Image& image, int scale) {
  const int w = image.width * scale, h = image.height * scale;
  Bytes raw;
  raw.reserve(static_cast<std::size_t>(h) * (1 + 4 * w));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < w; ++x) {
      // Integer division repeats each source pixel scale times both ways: at scale 3, output
      // columns 0 to 2 read source column 0.
      const std::uint32_t p = image.pixels[(y / scale) * image.width + x / scale];
      for (int shift = 24; shift >= 0; shift -= 8) raw.push_back(static_cast<std::uint8_t>(p >> shift));
    }
  }
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBe32(header, static_cast<std::uint32_t>(w));
  PutBe32(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", ZlibStored(raw));
  Chunk(png, "IEND", {});
  return png;
}

// The image as squares of one pixel each (runs of a row joined), drawn sharp at
// any size.
std::string EncodeSvg(const resources::Image& image) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(image.width) +
                    "\" height=\"" + std::to_string(image.height) + "\" viewBox=\"0 0 " +
                    std::to_string(image.width) + " " + std::to_string(image.height) +
                    "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < image.height; ++y) {
    // No step here: x moves on by the run's length at the end of the body, and run is at least 1,
    // so the loop ends.
    for (int x = 0; x < image.width;) {
      const std::uint32_t p = image.pixels[y * image.width + x];
      int run = 1;
      while (x + run < image.width && image.pixels[y * image.width + x + run] == p) ++run;
      // Fully transparent runs need no rectangle.
      if ((p & 0xFF) != 0) {
        char color[8];
        // Dropping the alpha byte leaves 24 bits, so 0x336699FF gives "#336699", which with its
        // terminator fills the eight bytes exactly.
        std::snprintf(color, sizeof color, "#%06x", static_cast<unsigned>(p >> 8));
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(run) + "\" height=\"1\" fill=\"" + color + "\"";
        // Opacity is written just for partly transparent runs; alpha 128 gives 0.501961.
        if ((p & 0xFF) != 0xFF) svg += " fill-opacity=\"" + std::to_string((p & 0xFF) / 255.0) + "\"";
        svg += "/>\n";
      }
      x += run;
    }
  }
  return svg + "</svg>\n";
}

bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::error_code ec;
  // An error here is not reported by itself; if the folder is missing, the open below fails and
  // the stream check catches it.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so a late error such as a full disk shows in the check that
  // follows.
  out.close();
  if (!out) std::fprintf(stderr, "corvane_write_icons: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvane_write_icons OUT\n");
    return 64;
  }
  const std::filesystem::path out = argv[1];
  const resources::Image* small = resources::FindImage(resources::kIconSmall);
  const resources::Image* large = resources::FindImage(resources::kIconLarge);
  if (small == nullptr || large == nullptr) {
    std::fprintf(stderr, "corvane_write_icons: the program has no icon\n");
    return 1;
  }
  struct Size {
    int pixels;
    const resources::Image* from;
  };
  bool ok = true;
  // 48 is 16 times 3, while 64 and 128 are 32 times 2 and 4. A new size must be a multiple of its
  // source's width, or the division below rounds down and the picture no longer matches its folder
  // name.
  for (const Size s : {Size{16, small}, Size{32, large}, Size{48, small}, Size{64, large}, Size{128, large}}) {
    const Bytes png = EncodePng(*s.from, s.pixels / s.from->width);
    const std::string dir = std::to_string(s.pixels) + "x" + std::to_string(s.pixels);
    // WriteFile stands before "&& ok" so that it still runs after an earlier failure.
    ok = WriteFile(out / dir / "apps" / "corvane.png", png.data(), png.size()) && ok;
  }
  const std::string svg = EncodeSvg(*large);
  ok = WriteFile(out / "scalable" / "apps" / "corvane.svg", svg.data(), svg.size()) && ok;
  return ok ? 0 : 1;
}

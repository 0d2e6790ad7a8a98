// The listing file read back line by line. The file is read a few KiB per read
// call; a line is what ReadFileLine would return (up to and including LF, at
// most kListingLineLimit bytes, a longer line in pieces of exactly that many),
// cut at its first NUL, CR or LF and made text as the wire's names are (UTF-8
// from a server that offered it, else one byte to one character).
#include <algorithm>
#include <cstring>
#include <string>

#include "listing/dir_list.h"

#include "ftp/wire_text.h"

namespace {

constexpr std::size_t kReadPiece = 8192;

class ListingLineReader {
 public:
  explicit ListingLineReader(files::Handle file) : file_(file) {}

  // The next line's bytes (LF included), at most limit; false at the end. The
  // view stays valid until the next call.
  bool Next(std::size_t limit, std::string_view* line) {
    if (begin_ == end_ && !Refill()) return false;
    // Most lines lie whole in the buffer: no copy.
    {
      const std::size_t available = std::min(end_ - begin_, limit);
      const char* from = buffer_ + begin_;
      const void* lf = std::memchr(from, '\n', available);
      if (lf || available == limit) {
        const std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1 : available;
        begin_ += take;
        *line = std::string_view(from, take);
        return true;
      }
    }
    // The line runs past the buffer's end: gather it across refills.
    line_.clear();
    while (line_.size() < limit) {
      if (begin_ == end_ && !Refill()) break;
      const std::size_t available = std::min(end_ - begin_, limit - line_.size());
      const char* from = buffer_ + begin_;
      const void* lf = std::memchr(from, '\n', available);
      const std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1 : available;
      line_.append(from, take);
      begin_ += take;
      if (lf) break;
    }
    *line = line_;
    return !line_.empty();
  }

 private:
  bool Refill() {
    if (at_end_) return false;
    const long got = files::Read(file_, buffer_, sizeof buffer_);
    begin_ = 0;
    end_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (got <= 0) at_end_ = true;
    return end_ > 0;
  }

  files::Handle file_;
  char buffer_[kReadPiece];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  std::string line_;
};

}  // namespace

void ReadListingLines(files::Handle file, const std::function<void(std::wstring_view)>& handle_line) {
  ListingLineReader reader(file);
  std::wstring line;
  std::string_view bytes;
  while (reader.Next(static_cast<std::size_t>(kListingLineLimit), &bytes)) {
    // A NUL byte ends the line as it would end a text; so do CR and LF.
    std::size_t cut = 0;
    while (cut < bytes.size() && bytes[cut] != '\0' && bytes[cut] != '\r' && bytes[cut] != '\n') ++cut;
    if (WireIsUtf8()) {
      line = FromWire(bytes.substr(0, cut));
    } else {
      line.resize(cut);
      for (std::size_t i = 0; i < cut; ++i) line[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    }
    handle_line(line);
  }
}

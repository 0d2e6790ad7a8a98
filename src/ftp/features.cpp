// FEAT after the login: the reply's lines read into the server's features for
// this connection.
#include "ftp/features.h"

#include <cwctype>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/listed_facts.h"
#include "log/log.h"

ServerFeatures server_features;
bool active_mode_refused = false;
bool pasv_refused = false;

namespace {

std::wstring Upper(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(c));
  return out;
}

}  // namespace

void ResetServerFeatures() {
  server_features = ServerFeatures{};
  active_mode_refused = false;
  pasv_refused = false;
  ForgetListedFacts();
}

ServerFeatures ParseFeatureLines(const std::vector<std::wstring>& lines) {
  ServerFeatures found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    // Feature lines begin with a space; the first and last lines carry the code.
    if (line.empty() || line[0] != L' ') continue;
    std::size_t start = line.find_first_not_of(L' ');
    if (start == std::wstring::npos) continue;
    std::size_t end = line.find(L' ', start);
    // For " REST STREAM", start is 1 and end is 5, giving the name REST and the rest STREAM.
    // Without a second space, npos takes everything to the end of the line.
    std::wstring name = Upper(line.substr(start, end == std::wstring::npos ? end : end - start));
    std::wstring rest;
    if (end != std::wstring::npos) {
      std::size_t arg = line.find_first_not_of(L' ', end);
      if (arg != std::wstring::npos) rest = line.substr(arg);
    }
    if (name == L"UTF8") found.utf8 = true;
    else if (name == L"MLST") {
      found.mlst = true;
      found.mlst_facts = rest;
    } else if (name == L"REST" && Upper(rest).rfind(L"STREAM", 0) == 0) found.rest_stream = true;
    else if (name == L"SIZE") found.size = true;
    else if (name == L"MDTM") found.mdtm = true;
    else if (name == L"EPSV") found.epsv = true;
    else if (name == L"EPRT") found.eprt = true;
  }
  return found;
}

void QueryServerFeatures(int skt) {
  ResetServerFeatures();
  std::vector<std::wstring> lines;
  reply_lines = &lines;
  SendCommand(skt, L"FEAT");
  reply_lines = nullptr;
  if (last_reply_code != 211) return;
  server_features = ParseFeatureLines(lines);
  server_features.answered = true;
  if (!server_features.utf8) return;
  // A server that offers UTF8 uses it for names; some want to be told. One that
  // refuses the option still offered UTF8, so names stay UTF-8.
  if (SendCommand(skt, L"OPTS UTF8 ON") != 2 && last_reply_code != 0)
    LogText(L"[OPTS UTF8 ON refused; names are still UTF-8, as the server's FEAT offers]");
}

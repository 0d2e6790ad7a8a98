// What the server said it offers in its FEAT reply, kept for one connection.
// An extension is used only when it was offered, so a server that does not
// know FEAT sees the same commands as before.
#pragma once

#include <string>
#include <vector>

struct ServerFeatures {
  bool answered = false;  // FEAT was answered with 211
  bool utf8 = false;
  bool mlst = false;
  bool rest_stream = false;
  bool size = false;
  bool mdtm = false;
  bool epsv = false;
  bool eprt = false;
  std::wstring mlst_facts;  // the facts after "MLST", as offered
};
extern ServerFeatures server_features;

// Set when this connection's server refused active mode (PORT answered 5xx, or
// its data connection never came): later transfers go passive at once.
extern bool active_mode_refused;
// Set when this connection's server refused PASV (500 or 502): passive
// transfers use EPSV from then on.
extern bool pasv_refused;

// Forgets the previous connection's features.
void ResetServerFeatures();
// Reads the feature lines of a 211 reply (the first and last lines included).
ServerFeatures ParseFeatureLines(const std::vector<std::wstring>& lines);
// Sends FEAT and keeps what the server offers; any other reply leaves every
// feature off. A server that offers UTF8 is sent OPTS UTF8 ON, and its names
// are UTF-8 from then on (ftp/wire_text.h).
void QueryServerFeatures(int skt);

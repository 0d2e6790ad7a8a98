// The parser cases: each sample line with its host type and the fields the
// parser must give it.
#include "parser_cases.h"

#include "listing/host_types.h"

namespace {

// Fills with blanks up to the width, so that text appended afterwards starts exactly at that
// index. Pad(L"docs/", 41) adds 36 blanks and the second name of a two-column row begins at index
// 41. In the fixed-column rows a directory name begins at index 51, while the file row puts "rw"
// in front of the padded part and so has its name at 53.
std::wstring Pad(std::wstring text, std::size_t width) {
  // Without the test, resize would cut a longer text. Such a text is returned as it is, and
  // whatever is appended then starts beyond the wanted column.
  if (text.size() < width) text.resize(width, L' ');
  return text;
}

}  // namespace

// Keeps the order of the entries, which matters for two-column lines, where the left name comes
// first. The date and size of a directory are left out, so a row cannot check them. switch_to_unix
// is not shown either; the test compares it separately.
std::vector<std::wstring> Describe(const ParsedLine& parsed) {
  std::vector<std::wstring> out;
  // count, not the size of the entries container, says how many entries are valid. A line that
  // yields nothing has count 0 and gives an empty vector, which matches rows whose expected list
  // is {}.
  for (int i = 0; i < parsed.count; ++i) {
    const ListingEntry& e = parsed.entries[static_cast<std::size_t>(i)];
    if (e.kind == ListingEntry::Kind::Directory) {
      out.push_back(L"D:" + e.name);
    } else {
      // Both bars are written even when a field is empty, so the position tells which one is
      // missing: "F:a.txt||" has neither date nor size, and "F:|abc|" has only a date. Nothing is
      // escaped, so a bar inside a name would make the text ambiguous.
      out.push_back(L"F:" + e.name + L"|" + e.date + L"|" + e.size);
    }
  }
  return out;
}

// The titles double as test names: the parser test turns each character that is not a letter or
// digit into an underscore. GoogleTest needs unique names within a suite, so two titles that
// differ only in punctuation would clash. Each row added here is also used by the damaged-line
// test, which inserts characters at every position and reads the result with every type from 6000
// to 6017, so long lines cost noticeably more time.
const std::vector<ParserCase>& ParserCases() {
  // A row without a last field expects switch_to_unix to be false. The expected texts follow from
  // counted positions, so blanks inside a line matter. In the row with "Mar  5  2001 report.txt"
  // there is no colon and the day has one digit, so the date is the 12 characters before the last
  // space, "Mar  5  2001", and the size is the word before it, 4096. In "LONGNAMEXY TXT" the base
  // is the first 8 characters, index 8 is skipped, and the extension runs from index 9 to the next
  // blank, which gives "LONGNAME.Y".
  static const std::vector<ParserCase> cases = {
      // UNIX rules.
      {"unix file with time", TYPE_UNIX, L"-rw-r--r--   1 ann  staff      1234 Jan 15 10:30 notes.txt",
       {L"F:notes.txt|Jan 15 10:30|1234"}},
      {"unix name with spaces after a time", TYPE_UNIX,
       L"-rw-r--r--   1 ann  staff        99 Feb  3 09:05 my old  notes.txt",
       {L"F:my old  notes.txt|Feb  3 09:05|99"}},
      {"unix colon inside a name takes the last colon", TYPE_UNIX,
       L"-rw-r--r--   1 ann  staff   99 Jan 15 10:30 a:b", {L"F:|5 10:30 a:b|"}},
      {"unix total line", TYPE_UNIX, L"total 12", {}},
      {"unix empty line", TYPE_UNIX, L"", {}},
      {"unix device line", TYPE_UNIX, L"crw-rw-rw-   1 root root 1, 3 Jan 15 10:30 null", {}},
      {"unix year with two-digit day", TYPE_UNIX, L"-rw-r--r--   1 ann  staff  4096 Mar 12  2001 report.txt",
       {L"F:report.txt|Mar 12  2001|4096"}},
      {"unix year with one-digit day", TYPE_UNIX, L"-rw-r--r--   1 ann  staff  4096 Mar  5  2001 report.txt",
       {L"F:report.txt|Mar  5  2001|4096"}},
      {"unix one-digit day and a name with spaces goes wrong", TYPE_UNIX,
       L"-rw-r--r--   1 ann  staff  4096 Mar  5  2001 old report.txt",
       {L"F:report.txt| 5  2001 old|Mar"}},
      {"unix directory with year", TYPE_UNIX, L"drwxr-xr-x   2 ann  staff   512 Mar  5  2001 docs", {L"D:docs"}},
      {"unix directory with trailing slash", TYPE_UNIX, L"drwxr-xr-x   2 ann  staff   512 Jan 15 10:30 docs/",
       {L"D:docs"}},
      {"unix dot directories are dropped", TYPE_UNIX, L"drwxr-xr-x   2 ann  staff   512 Jan 15 10:30 ..", {}},
      {"unix link is a directory", TYPE_UNIX, L"lrwxrwxrwx   1 ann  staff     9 Jan 15 10:30 site -> /srv/site",
       {L"D:site"}},
      {"unix link to a file is a directory too", TYPE_UNIX,
       L"lrwxrwxrwx   1 ann  staff     9 Jan 15 10:30 notes -> notes.txt", {L"D:notes"}},
      {"unix links are not filtered", TYPE_UNIX, L"lrwxrwxrwx   1 ann  staff     1 Jan 15 10:30 .. -> /", {L"D:.."}},
      {"unix link without arrow", TYPE_UNIX, L"lrwxrwxrwx   1 ann  staff     9 Jan 15 10:30 site", {}},
      {"unix trailing blanks and line ends removed", TYPE_UNIX,
       L"-rw-r--r--   1 ann  staff  7 Jan 15 10:30 a.txt \t\r\n", {L"F:a.txt|Jan 15 10:30|7"}},
      {"unix size never longer than 24", TYPE_UNIX,
       L"-rw-r--r-- 1 a b 1234567890123456789012345678 Jan 15 10:30 big",
       {L"F:big|Jan 15 10:30|123456789012345678901234"}},
      {"unix f line is a file", TYPE_EXOS, L"f 1 a b 10 Jan 15 10:30 x", {L"F:x|Jan 15 10:30|10"}},
      {"auto detect reads unix", TYPE_AUTO_DETECT, L"-rw-r--r-- 1 a b 10 Jan 15 10:30 x", {L"F:x|Jan 15 10:30|10"}},
      {"out-of-range type reads unix", 7000, L"-rw-r--r-- 1 a b 10 Jan 15 10:30 x", {L"F:x|Jan 15 10:30|10"}},
      {"si nt total line is a file", TYPE_SI_NT, L"total 12", {L"F:12|total|"}},
      {"si nt empty line is an empty file row", TYPE_SI_NT, L"", {L"F:||"}},
      {"si nt directory", TYPE_SI_NT, L"drwxr-xr-x   2 ann  staff   512 Jan 15 10:30 docs", {L"D:docs"}},
      {"solaris reads unix", TYPE_SOLARIS, L"total 12", {}},

      // Windows NT rules.
      {"nt directory with spaces", TYPE_WINDOWS_NT, L"01-15-99  10:30AM       <DIR>          My Documents",
       {L"D:My Documents"}},
      {"nt file", TYPE_WINDOWS_NT, L"01-15-99  10:30AM                 1234 notes.txt",
       {L"F:notes.txt|01-15-99  10:30AM|1234"}},
      {"nt file with spaces", TYPE_WINDOWS_NT, L"01-15-99  10:30AM                 1234 my file.txt",
       {L"F:my file.txt|01-15-99  10:30AM|1234"}},
      {"nt dot directory dropped", TYPE_WINDOWS_NT, L"01-15-99  10:30AM       <DIR>          .", {}},
      {"nt DIR without a following space", TYPE_WINDOWS_NT, L"01-15-99  10:30AM  <DIR>", {}},
      {"nt lower-case dir is a file line", TYPE_WINDOWS_NT, L"01-15-99  10:30AM  <dir> docs",
       {L"F:docs|01-15-99  10:30AM|<dir>"}},
      {"nt size never longer than 24", TYPE_WINDOWS_NT,
       L"01-15-99  10:30AM  1234567890123456789012345678 big",
       {L"F:big|01-15-99  10:30AM|123456789012345678901234"}},
      {"nt short line", TYPE_WINDOWS_NT, L"abc", {L"F:|abc|"}},
      {"nt unix layout file switches", TYPE_WINDOWS_NT, L"-rw-r--r--   1 ann  staff  1234 Jan 15 10:30 notes.txt",
       {L"F:notes.txt|Jan 15 10:30|1234"}, true},
      {"nt unix layout directory switches", TYPE_WINDOWS_NT, L"drwxr-xr-x   2 ann  staff   512 Jan 15 10:30 docs/",
       {L"D:docs"}, true},
      {"nt unix layout link keeps its target", TYPE_WINDOWS_NT,
       L"lrwxr-xr-x   1 ann  staff     9 Jan 15 10:30 site -> /srv", {L"D:site -> /srv"}, true},
      {"nt total line reads as an nt file line", TYPE_WINDOWS_NT, L"total 1234", {L"F:|total 1234|"}},
      {"nt unix layout other line", TYPE_WINDOWS_NT, L"prw-r--r--   1 ann  staff     0 Jan 15 10:30 fifo", {}, true},

      // VMS rules.
      {"vms directory", TYPE_VMS_UCX, L"SUBDIR.DIR;1          1/3          15-JAN-1999 10:30  [ANN]", {L"D:SUBDIR"}},
      {"vms file keeps its version", TYPE_VMS_MULTINET, L"LOGIN.COM;12          2/3          15-JAN-1999 10:30",
       {L"F:LOGIN.COM;12||"}},
      {"vms A.DIR is a directory", TYPE_VMS_UCX, L"A.DIR;1", {L"D:A"}},
      {"vms .DIR is a file", TYPE_VMS_UCX, L".DIR;1", {L"F:.DIR;1||"}},
      {"vms dot directory not filtered", TYPE_VMS_UCX, L"...DIR;1", {L"D:.."}},
      {"vms lower-case dir is a file", TYPE_VMS_UCX, L"sub.dir;1 1/3", {L"F:sub.dir;1||"}},
      {"vms continuation line", TYPE_VMS_UCX, L"                      1/3          15-JAN-1999 10:30", {}},
      {"vms line without semicolon", TYPE_VMS_UCX, L"Directory DISK$USER:[ANN]", {}},
      {"vms name cut at tab", TYPE_VMS_UCX, L"LONGFILENAME.TXT;1\t2/3", {L"F:LONGFILENAME.TXT;1||"}},

      // VM file name and type rules.
      {"vm profile exec", TYPE_IBM_VM, L"PROFILE  EXEC     V         72          9          1 01/15/99",
       {L"F:PROFILE.EXEC||"}},
      {"vm line without space", TYPE_IBM_VM, L"NOSPACEATALLHERE12345", {}},
      {"vm file type beyond column 18", TYPE_IBM_VM, L"VERYLONGNAME      EXEC", {}},
      {"vm tab after the dot", TYPE_IBM_VM, L"README   \tX", {}},
      {"vm one character", TYPE_IBM_VM, L"A", {}},

      // Two-column rules.
      {"two columns", TYPE_KA9Q, Pad(L"docs/", 41) + L"notes.txt", {L"D:docs", L"F:notes.txt||"}},
      {"two columns dot-dot kept first, dropped second", TYPE_KA9Q, Pad(L"../", 41) + L"../", {L"D:.."}},
      {"two columns dot dropped first", TYPE_KA9Q, Pad(L"./", 41) + L"sub\\", {L"D:sub"}},
      {"two columns shorter than 42", TYPE_KA9Q, Pad(L"short.txt", 41), {L"F:short.txt||"}},
      {"two columns cut at 13", TYPE_KA9Q, Pad(L"abcdefghijklmnop", 41) + L"ABCDEFGHIJKLMNOPQ",
       {L"F:abcdefghijklm||", L"F:ABCDEFGHIJKLM||"}},
      {"two columns second only", TYPE_KA9Q, Pad(L"", 41) + L"b.txt", {L"F:b.txt||"}},
      {"two columns disk size", TYPE_KA9Q, L"Disk size 1000000 bytes, 20000 free", {}},

      // DOS directory-marker rules.
      {"dos directory", TYPE_CHAMELEON, L"DOCS         <DIR>     01-15-99  10:30", {L"D:DOCS"}},
      {"dos lower-case marker", TYPE_NCSA, L"docs <dir> 01-15-99", {L"D:docs"}},
      {"dos file", TYPE_SUPER_TCP, L"NOTES.TXT         1234 01-15-99  10:30", {L"F:NOTES.TXT||"}},
      {"dos file line beginning with a space", TYPE_CHAMELEON, L" NOTES.TXT   1234", {}},
      {"dos dot directory dropped", TYPE_CHAMELEON, L"..           <DIR>", {}},

      // PC-TCP rules.
      {"pc-tcp directory", TYPE_PC_TCP, L"<dir>              docs", {L"D:docs"}},
      {"pc-tcp marker in any case", TYPE_PC_TCP, L"<DiR>   docs", {L"D:docs"}},
      {"pc-tcp file", TYPE_PC_TCP, L"1234               notes.txt", {L"F:notes.txt||"}},
      {"pc-tcp name beyond column 30", TYPE_PC_TCP, L"1234                          toolate.txt", {L"F:1234||"}},
      {"pc-tcp dot directory dropped", TYPE_PC_TCP, L"<dir>              ..", {}},

      // IBM-PC rules.
      {"ibm-pc file", TYPE_IBM_PC, L"1234      01-15-99  notes.txt", {L"F:notes.txt||"}},
      {"ibm-pc directory", TYPE_IBM_PC, L"0   DIR   01-15-99  docs", {L"D:docs"}},
      {"ibm-pc marker", TYPE_IBM_PC, L"<dir> 01-15-99 docs", {L"D:docs"}},

      // Trailing-slash rules.
      {"qvt directory", TYPE_WINQVT, L"docs/          01-15-99", {L"D:docs"}},
      {"qvt backslash directory", TYPE_WINQVT, L"sub\\ 1", {L"D:sub"}},
      {"qvt file", TYPE_WINQVT, L"notes.txt 1234 01-15-99", {L"F:notes.txt||"}},
      {"qvt dot directory dropped", TYPE_WINQVT, L"../ 0", {}},
      {"qvt empty line is an empty file row", TYPE_WINQVT, L"", {L"F:||"}},

      // Fixed-column rules.
      {"fixed directory", TYPE_NT_SOFTWARE_INNOVATIONS, Pad(L"d    rwx", 51) + L"docs", {L"D:docs"}},
      {"fixed directory not filtered", TYPE_NT_SOFTWARE_INNOVATIONS, Pad(L"d    rwx", 51) + L"..", {L"D:.."}},
      {"fixed file", TYPE_NT_SOFTWARE_INNOVATIONS, L"rw" + Pad(L"     x", 51) + L"notes.txt", {L"F:notes.txt||"}},
      {"fixed file without five spaces", TYPE_NT_SOFTWARE_INNOVATIONS, L"-rw    1 a b 1234 notes.txt", {}},
      {"fixed file shorter than its column", TYPE_NT_SOFTWARE_INNOVATIONS, L"a     b", {L"F:||"}},

      // 8.3 column rules.
      {"8.3 with extension", TYPE_OS2_L8, L"README   TXT      1234  1-15-99 10:30", {L"F:README.TXT||"}},
      {"8.3 without extension", TYPE_OS2_L8, L"MAKEFILE          1234  1-15-99 10:30", {L"F:MAKEFILE||"}},
      {"8.3 line ending before position 9", TYPE_OS2_L8, L"README", {L"F:README.||"}},
      {"8.3 extension cut at the line end", TYPE_OS2_L8, L"AB       C", {L"F:AB.C||"}},
      {"8.3 base at most 8", TYPE_OS2_L8, L"LONGNAMEXY TXT", {L"F:LONGNAME.Y||"}},
      {"8.3 directory", TYPE_OS2_L8, L"DOCS         <DIR>      1-15-99 10:30", {L"D:DOCS"}},
      {"8.3 line beginning with a space", TYPE_OS2_L8, L" README  TXT", {}},
  };
  // The table is static and built on the first call, so the reference stays valid after the return
  // and later calls get the same rows. They are const; a test that wants to alter a line has to
  // copy it first.
  return cases;
}

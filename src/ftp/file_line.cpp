// ReadFileLine: one line of a local file, read byte by byte up to its line end.
#include "ftp/connection.h"

int ReadFileLine(files::Handle file, char* buffer, int limit) {
  int stored = 0;
  while (stored < limit) {
    char byte = 0;
    if (files::Read(file, &byte, 1) != 1) break;
    buffer[stored++] = byte;
    if (byte == '\n') break;
  }
  buffer[stored] = '\0';
  return stored;
}

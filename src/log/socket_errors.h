// Short English texts for the socket library's error numbers.
#pragma once

// One of the fixed texts, or "error %u" with the code for any other code
// (0 included). The "error %u" text lives in a buffer of the calling thread and
// is overwritten by its next unknown code: use it at once.
const wchar_t* SocketErrorText(int code);

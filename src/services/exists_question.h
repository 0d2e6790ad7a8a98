// The question about a file that already exists where a transfer would put it:
// Overwrite, Resume, Skip or Rename, with "for all" for the rest of the
// operation. Callable from the worker and the user-interface thread.
#pragma once

#include <string_view>

enum class ExistsAnswer { Overwrite, Resume, Skip, Rename };

struct ExistsReply {
  ExistsAnswer answer = ExistsAnswer::Skip;
  bool for_all = false;  // the same answer for the remaining files
};

// Shows DLG_EXISTS with the question text. Resume is enabled only when
// can_resume, "for all" shown only when offer_for_all. Escape, the close box and
// a question that could not be shown (or was ended by Abort) answer Skip.
ExistsReply AskFileExists(std::wstring_view question, bool can_resume, bool offer_for_all);

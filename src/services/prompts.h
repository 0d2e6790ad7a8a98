// The one-line prompt (DLG_INPUT, DLG_INPUT_PASSWORD) and the delete
// confirmation, callable from the user-interface thread and the worker alike.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/format.h"

// Prompt and answer texts of the calling thread's last prompt: a prompt on the
// worker and one on the user-interface thread never share them. After OK
// input_text holds the typed text (at most 69 characters).
extern thread_local std::wstring prompt_text;
extern thread_local std::wstring input_text;

constexpr std::size_t kPromptTextMax = 255;
constexpr std::size_t kAnswerMax = 69;

// With a buffer its text is the initial text and receives the answer after OK;
// without one the initial text is empty. Nonzero after OK, 0 after Cancel.
int PromptInputText(std::wstring* answer, std::wstring_view prompt);
int PromptPasswordText(std::wstring& answer, std::wstring_view prompt);

template <class... A>
int PromptInput(std::wstring* answer, std::wstring_view format, const A&... args) {
  return PromptInputText(answer, text::Format(format, args...));
}
template <class... A>
int PromptPassword(std::wstring& answer, std::wstring_view format, const A&... args) {
  return PromptPasswordText(answer, text::Format(format, args...));
}

// Asks "Are you sure you want to delete \"%s\"?" unless Confirm Delete is off.
// True: go ahead.
bool ConfirmDelete(std::wstring_view name);

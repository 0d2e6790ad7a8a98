// The saved sessions in the registry, and the rules for their names and
// passwords.
#pragma once

#include <functional>
#include <string>

#include "state/session_profile.h"

// stored_pwd, when given, receives the stored form of "Pwd".
bool LoadSession(const std::wstring& name, std::wstring* stored_pwd = nullptr);
bool SaveSession(const std::wstring& name);
// As SaveSession, from a copy of the record (any thread).
bool SaveSession(const std::wstring& name, const SessionProfile& s);
bool DeleteSession(const std::wstring& name);
void ListSessions(const std::function<void(const std::wstring&)>& receiver);
// The one rule for "anonymous" (the scramble and the Anonymous Login box): the
// user name equals "anonymous" without regard to letter case.
bool IsAnonymousUser(const std::wstring& user);
std::wstring EncodePassword(const std::wstring& user, const std::wstring& plain);
std::wstring DecodePassword(const std::wstring& user, const std::wstring& stored);
// False for a stored form that only a hand-edited registry holds (odd length, or
// characters other than 0-9 and A-F); DecodePassword still gives a defined result.
bool StoredPasswordIsWellFormed(const std::wstring& stored);
// A session name names one key below the program key: not empty, no "\".
bool IsValidSessionName(const std::wstring& name);

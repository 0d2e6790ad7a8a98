// Opening a script file: a device path or a file of this machine.
#pragma once

#include <optional>
#include <string_view>

#include "script/script_reader.h"

// A source of the file's bytes that closes the file when the last copy goes;
// nullopt when it cannot be opened for reading.
std::optional<ScriptByteSource> OpenScriptFile(std::wstring_view name);

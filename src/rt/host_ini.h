// A small reader and writer of Windows-style .ini files, with the rules of the private-
// profile functions: sections and keys compare without case, the first match counts,
// values are trimmed and lose one pair of enclosing quotes. The headless platform layer
// keeps brackwold.ini with it, so the file has the same format on every build.
#pragma once

#include <string>

// The value of [section] key, or def when the file, the section or the key is missing.
std::string ini_get(const std::string& path, const char* section, const char* key, const char* def);
// The value as a decimal integer (leading digits with an optional sign), or def when the
// key is missing or empty.
int ini_get_int(const std::string& path, const char* section, const char* key, int def);
// Sets [section] key=value, creating the file, the section or the key as needed; every
// other line stays as it was. False when the file cannot be written.
bool ini_set(const std::string& path, const char* section, const char* key, const char* value);

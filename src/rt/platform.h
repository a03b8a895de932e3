// The thin platform layer: everything that needs the operating system's window, dialog,
// GL or sound APIs. platform_win32.cpp implements it with Win32; platform_headless.cpp
// implements the same interface with no window, no GL context and no sound device.
#pragma once

#include <string>

// Full path of the running program file.
std::string platform_program_path();

// The host's 8.3 short name of the existing file at path (its last component only), or an
// empty string when the file has none or the host keeps no short names.
std::string platform_short_name(const std::string& path);

// Win32 platform layer.
#include <windows.h>

#include "platform.h"

std::string platform_program_path() {
    char buf[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    return std::string(buf, n);
}

// The alternate name the file system keeps for a name that is not a valid 8.3 name.
std::string platform_short_name(const std::string& path) {
    WIN32_FIND_DATAA fd = {};
    HANDLE h = FindFirstFileA(path.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    FindClose(h);
    return std::string(fd.cAlternateFileName);
}

// Win32 platform layer.
#include <windows.h>

#include "platform.h"

std::string platform_program_path() {
    char buf[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    return std::string(buf, n);
}

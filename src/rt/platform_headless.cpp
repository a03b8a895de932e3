// Headless platform layer: no window, no dialogs, no GL context, no sound device.
#include <filesystem>

#include "platform.h"

std::string platform_program_path() {
#ifdef _WIN32
    return std::filesystem::absolute("brackwold.exe").string();
#else
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
#endif
}

// No short names without Windows: find-first reports the long name.
std::string platform_short_name(const std::string&) { return std::string(); }

// Headless platform layer: no window, no dialogs, no cursor. A message box becomes a log
// line and is answered with Cancel; the settings file is kept by the portable .ini reader,
// in the format the Windows build writes.
#include <chrono>
#include <filesystem>
#include <thread>

#include "host.h"
#include "host_ini.h"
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

void platform_quiet_errors() {}
void platform_timer_resolution() {}

void platform_sleep(double sec) {
    if (sec > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sec));
}
double platform_sleep_margin() { return 0.00005; }

bool platform_message(const char* text, MessageKind) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    host_log("message box: %s", line.c_str());
    return false;
}

std::string platform_pick_copy() { return {}; }

void* platform_create_window(bool) { return nullptr; }
void platform_pump() {}

namespace {
int g_client_w = 0, g_client_h = 0;
}  // namespace

void platform_client_size(int* w, int* h) {
    *w = g_client_w;
    *h = g_client_h;
}

void platform_headless_client_size(int w, int h) {
    g_client_w = w;
    g_client_h = h;
}

bool platform_window_in_front() { return false; }
void platform_capture(bool) {}
void platform_center_cursor() {}
void platform_fullscreen(bool) {}

std::string platform_ini_string(const std::string& file, const char* section, const char* key, const char* def,
                                int max_len) {
    std::string v = ini_get(file, section, key, def);
    if (v.size() > static_cast<size_t>(max_len)) v.resize(static_cast<size_t>(max_len));
    return v;
}

int platform_ini_int(const std::string& file, const char* section, const char* key, int def) {
    return ini_get_int(file, section, key, def);
}

void platform_ini_write(const std::string& file, const char* section, const char* key, const char* value) {
    ini_set(file, section, key, value);
}

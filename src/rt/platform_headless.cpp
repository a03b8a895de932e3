// Headless platform layer: no window, no dialogs, no cursor. A message box becomes a log
// line and is answered with Cancel (a test may give other answers, and files for the
// open-file dialog to pick); the settings file is kept by the portable .ini reader,
// in the format the Windows build writes.
#include <chrono>
#include <deque>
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

// The C library names a full disk itself here.
int platform_write_errno(int err) { return err; }

void platform_quiet_errors() {}
void platform_timer_resolution() {}

void platform_sleep(double sec) {
    if (sec > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sec));
}
double platform_sleep_margin() { return 0.00005; }

namespace {
std::deque<bool> g_answers;         // of the message boxes, in turn; then Cancel
std::deque<std::string> g_picks;  // of the open-file dialog, in turn; then Cancel
}  // namespace

void platform_headless_answers(std::vector<bool> answers, std::vector<std::string> picks) {
    g_answers.assign(answers.begin(), answers.end());
    g_picks.assign(picks.begin(), picks.end());
}

bool platform_message(const char* text, MessageKind) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    host_log("message box: %s", line.c_str());
    if (g_answers.empty()) return false;
    const bool ok = g_answers.front();
    g_answers.pop_front();
    return ok;
}

std::string platform_pick_copy() {
    if (g_picks.empty()) return {};
    std::string pick = g_picks.front();
    g_picks.pop_front();
    return pick;
}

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

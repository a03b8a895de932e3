// brackwold.ini next to the program: [video] fullscreen, filter, hd_backgrounds and [mouse]
// speed, written. Read once at start; the hot keys write back what they change. The file is
// the player's, so every value is checked before it is used.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "hd.h"
#include "host.h"
#include "host_state.h"
#include "platform.h"

const char* const filter_names[4] = {"sharp", "smooth", "scanlines", "crt"};

namespace {
constexpr int kValueLen = 31;  // longest string value read
std::string settings_file() { return host_file("brackwold.ini"); }
}  // namespace

int filter_index(const char* name) {
    for (int i = 0; i < 4; ++i) {
        const char* a = name;
        const char* b = filter_names[i];
        while (*a && std::tolower(static_cast<unsigned char>(*a)) == *b) ++a, ++b;
        if (!*a && !*b) return i;
    }
    return -1;
}

void settings_write(const char* section, const char* key, const char* value) {
    platform_ini_write(settings_file(), section, key, value);
}

void settings_read_at_start() {
    const std::string file = settings_file();
    if (!host.hidden && platform_ini_int(file, "video", "fullscreen", 0) != 0) {
        set_fullscreen(1);
        int cw = 0, ch = 0;
        platform_client_size(&cw, &ch);
        host_log("window: fullscreen from brackwold.ini, %d x %d", cw, ch);  // what the window became
    }

    const std::string filter = platform_ini_string(file, "video", "filter", "crt", kValueLen);
    const int f = filter_index(filter.c_str());
    if (f >= 0) host.filter = f;

    hd_enabled = platform_ini_int(file, "video", "hd_backgrounds", 1) != 0 ? 1 : 0;

    // A speed that is not a positive finite number falls back to 1.
    const std::string speed = platform_ini_string(file, "mouse", "speed", "1.0", kValueLen);
    const double v = std::atof(speed.c_str());
    host.mouse_speed = std::isfinite(v) && v > 0 ? v : 1.0;

    // A first run gets the [mouse] section with the speed as it was read.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || platform_ini_int(file, "mouse", "written", 0) == 0) {
        settings_write("mouse", "speed", speed.c_str());
        settings_write("mouse", "written", "1");
    }
}

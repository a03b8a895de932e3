// brackwold.ini through the headless reader and writer: the input is the file. The start reads
// its settings; then each key the program writes is set, and reads back as set while every
// other key keeps its value.
#include <cmath>

#include "fuzz.h"
#include "host.h"
#include "host_ini.h"
#include "host_state.h"

namespace {

struct Key {
    const char* section;
    const char* key;
    const char* value;  // what the writes set
};
constexpr Key kKeys[] = {{"video", "fullscreen", "1"},
                         {"video", "filter", "scanlines"},
                         {"video", "hd_backgrounds", "0"},
                         {"mouse", "speed", "1.5"},
                         {"mouse", "written", "1"}};

}  // namespace

BRAK_FUZZ_TARGET(ini, {.unit_runs = 300}) {
    fuzz::fresh_folder();
    const std::string file = host_file("brackwold.ini");
    fuzz::write_file(file, in);
    host_reset();
    host.hidden = 1;
    settings_read_at_start();
    FUZZ_CHECK(host.filter >= 0 && host.filter <= 3, "filter %d", host.filter);
    FUZZ_CHECK(host.mouse_speed > 0 && std::isfinite(host.mouse_speed), "mouse speed %g", host.mouse_speed);

    for (const Key& set : kKeys) {
        std::string before[std::size(kKeys)];
        for (size_t i = 0; i < std::size(kKeys); ++i) before[i] = ini_get(file, kKeys[i].section, kKeys[i].key, "?");
        if (!ini_set(file, set.section, set.key, set.value)) return;
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            const Key& k = kKeys[i];
            const std::string now = ini_get(file, k.section, k.key, "?");
            const std::string& want = &k == &set ? std::string(set.value) : before[i];
            FUZZ_CHECK(now == want, "after setting [%s] %s, [%s] %s reads \"%s\", not \"%s\"", set.section, set.key,
                       k.section, k.key, now.c_str(), want.c_str());
        }
        (void)ini_get_int(file, set.section, set.key, 0);
    }
}

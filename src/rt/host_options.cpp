// The command line of unattended and scripted runs. Each word is compared exactly with the
// option names; an option takes its word and its arguments when enough words are left (and,
// for the four event options, while the event table has room). A word that matches nothing
// or an option that cannot take its arguments is passed over as one word, so a stranded
// argument is examined as an option word in its turn. A repeated option overrides the earlier
// one; the event options add up. --import stops the scan: the start runs the importer and ends.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host.h"
#include "host_state.h"

namespace {

// atoi with the value held to the int range.
int to_int(const char* s) {
    const long long v = std::strtoll(s, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

void copy_name(char (&dst)[260], const char* src) { std::snprintf(dst, sizeof dst, "%s", src); }

void add_event(EventKind kind, int frame, int a, int b, int hold) {
    host.ev[static_cast<size_t>(host.nev++)] = TestEvent{frame, kind, a, b, hold};
}

// --rclick, --move, --click: "F:X:Y", all three fields; the position is held to the picture.
void add_pointer_event(EventKind kind, const char* arg) {
    int f = 0, x = 0, y = 0;
    if (std::sscanf(arg, "%d:%d:%d", &f, &x, &y) != 3) return;
    add_event(kind, f, std::clamp(x, 0, kPicW - 1), std::clamp(y, 0, kPicH - 1), 0);
}

}  // namespace

void wav_write_header(std::FILE* f) {
    // clang-format off
    static const u8 h[44] = {
        'R', 'I', 'F', 'F', 0, 0, 0, 0,  // RIFF size: 36 + data bytes
        'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 16, 0, 0, 0, // format chunk and its size
        1, 0, 1, 0,                      // PCM, mono
        0x34, 0xC2, 0, 0,                // 49716 samples a second
        0x68, 0x84, 1, 0,                // 99432 bytes a second
        2, 0, 16, 0,                     // 2 bytes a sample frame, 16 bits
        'd', 'a', 't', 'a', 0, 0, 0, 0,  // data size
    };
    // clang-format on
    std::fwrite(h, 1, sizeof h, f);
}

OptionScan parse_options(int argc, char** argv) {
    OptionScan scan;
    int i = 1;
    while (i < argc) {
        const char* w = argv[i];
        const int left = argc - i - 1;  // words after this one
        const bool room = host.nev < kMaxEvents;
        auto is = [&](const char* name, int args) { return std::strcmp(w, name) == 0 && left >= args; };
        if (is("--hidden", 1)) {
            host.hidden = 1;
            host.max_frames = to_int(argv[i + 1]);
            i += 2;
        } else if (is("--key", 1) && room) {
            int f = 0, hold = 6;
            unsigned sc = 0;
            if (std::sscanf(argv[i + 1], "%d:%x:%d", &f, &sc, &hold) >= 2)
                add_event(EventKind::Key, f, static_cast<int>(sc), 0, std::max(hold, 0));
            i += 2;
        } else if (is("--random", 2)) {
            host.rnd_seed = static_cast<u32>(to_int(argv[i + 1]));
            host.rnd_from = to_int(argv[i + 2]);
            i += 3;
        } else if (is("--rclick", 1) && room) {
            add_pointer_event(EventKind::RightClick, argv[i + 1]);
            i += 2;
        } else if (is("--glshot", 3)) {
            const int filter = to_int(argv[i + 3]);
            if (filter > 3) {
                host_log("--glshot %s %s %s refused: the filter is 0 sharp, 1 smooth, 2 scanlines or 3 crt",
                         argv[i + 1], argv[i + 2], argv[i + 3]);
            } else {
                host.grab_at = to_int(argv[i + 1]);
                copy_name(host.grab_file, argv[i + 2]);
                host.grab_filter = filter;
            }
            i += 4;
        } else if (is("--move", 1) && room) {
            add_pointer_event(EventKind::Move, argv[i + 1]);
            i += 2;
        } else if (is("--click", 1) && room) {
            add_pointer_event(EventKind::LeftClick, argv[i + 1]);
            i += 2;
        } else if (is("--wav", 1)) {
            if (host.wavf) std::fclose(host.wavf);
            host.wavf = std::fopen(argv[i + 1], "wb");  // no recording when it cannot be created
            if (host.wavf) {
                wav_write_header(host.wavf);
                std::fflush(host.wavf);
            }
            host.wav_acc = 0;
            host.wav_n = 0;
            i += 2;
        } else if (is("--shots", 2)) {
            copy_name(host.shot_dir, argv[i + 1]);
            host.shot_every = to_int(argv[i + 2]);
            i += 3;
        } else if (is("--import", 1)) {
            scan.import = true;
            scan.import_path = argv[i + 1];
            return scan;
        } else {
            i += 1;
        }
    }
    return scan;
}

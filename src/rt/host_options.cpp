// The command line of unattended and scripted runs. Each word is compared exactly with the
// option names; an option takes its word and its arguments when enough words are left (and,
// for the four event options, while the event table has room). A word that matches nothing
// or an option that cannot take its arguments is passed over as one word, so a stranded
// argument is examined as an option word in its turn. A repeated option overrides the earlier
// one; the event options add up. --import stops the scan: the start runs the importer and ends.
// Every word passed over, every number that is none and every folder of --shots or --glshot
// that does not exist gets a log line; a --hidden run whose frame limit cannot be read stops
// the start, so that an unattended run never waits for a window nobody sees.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host.h"
#include "host_state.h"

namespace {

// atoi with the value held to the int range.
int to_int(const char* s) {
    const long long v = std::strtoll(s, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A whole word of decimal digits with an optional sign, held to the int range.
bool is_number(const char* s) {
    if (*s == '-' || *s == '+') ++s;
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

void copy_name(char (&dst)[260], const char* src) { std::snprintf(dst, sizeof dst, "%s", src); }

// The folder a path names (dir itself), or that holds it (file): logged when it does not exist.
void check_folder(const char* option, const std::string& args, const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return;
    host_log("%s %s: the folder %s does not exist", option, args.c_str(), folder.string().c_str());
}

// The option's arguments as one string, for the log.
std::string joined(char** argv, int from, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += std::string(k ? " " : "") + argv[from + k];
    return s;
}

// How many arguments each option takes.
int arguments_of(const char* w) {
    static const struct {
        const char* name;
        int args;
    } kOptions[] = {{"--hidden", 1}, {"--key", 1},   {"--random", 2}, {"--rclick", 1}, {"--glshot", 3},
                    {"--move", 1},   {"--click", 1}, {"--wav", 1},    {"--shots", 2},  {"--import", 1}};
    for (const auto& o : kOptions)
        if (std::strcmp(w, o.name) == 0) return o.args;
    return -1;
}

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
        // A number argument that is none is logged (and counts as its leading digits, 0 for
        // none); for --hidden it stops the start.
        auto numbers = [&](int args, std::initializer_list<int> at) {
            bool all = true;
            for (int k : at)
                if (!is_number(argv[i + k])) {
                    host_log("%s %s: %s is no number", w, joined(argv, i + 1, args).c_str(), argv[i + k]);
                    all = false;
                }
            return all;
        };
        if (is("--hidden", 1)) {
            if (!numbers(1, {1})) {
                host_log("--hidden needs its number of frames: the run ends");
                scan.stop = true;
                return scan;
            }
            host.hidden = 1;
            host.max_frames = to_int(argv[i + 1]);
            i += 2;
        } else if (std::strcmp(w, "--hidden") == 0) {
            host_log("--hidden needs its number of frames: the run ends");
            scan.stop = true;
            return scan;
        } else if (is("--key", 1) && room) {
            int f = 0, hold = 6;
            unsigned sc = 0;
            if (std::sscanf(argv[i + 1], "%d:%x:%d", &f, &sc, &hold) >= 2)
                add_event(EventKind::Key, f, static_cast<int>(sc), 0, std::max(hold, 0));
            i += 2;
        } else if (is("--random", 2)) {
            numbers(2, {1, 2});
            host.rnd_seed = static_cast<u32>(to_int(argv[i + 1]));
            host.rnd_from = to_int(argv[i + 2]);
            i += 3;
        } else if (is("--rclick", 1) && room) {
            add_pointer_event(EventKind::RightClick, argv[i + 1]);
            i += 2;
        } else if (is("--glshot", 3)) {
            const int filter = to_int(argv[i + 3]);
            numbers(3, {1, 3});
            if (filter > 3) {
                host_log("--glshot %s %s %s refused: the filter is 0 sharp, 1 smooth, 2 scanlines or 3 crt",
                         argv[i + 1], argv[i + 2], argv[i + 3]);
            } else {
                host.grab_at = to_int(argv[i + 1]);
                copy_name(host.grab_file, argv[i + 2]);
                host.grab_filter = filter;
                check_folder(w, joined(argv, i + 1, 3), std::filesystem::path(argv[i + 2]).parent_path());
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
            numbers(2, {2});
            copy_name(host.shot_dir, argv[i + 1]);
            host.shot_every = to_int(argv[i + 2]);
            check_folder(w, joined(argv, i + 1, 2), std::filesystem::path(argv[i + 1]));
            i += 3;
        } else if (is("--import", 1)) {
            scan.import = true;
            scan.import_path = argv[i + 1];
            return scan;
        } else {
            const int args = arguments_of(w);
            if (args < 0)
                host_log("option %s unknown: passed over", w);
            else if (args > left)
                host_log("option %s takes %d argument%s: passed over", w, args, args == 1 ? "" : "s");
            else
                host_log("option %s %s passed over: the event table is full", w, argv[i + 1]);
            i += 1;
        }
    }
    return scan;
}

// The command line of unattended and scripted runs. Each word is compared exactly with the
// option names; an option takes its word and its arguments when enough words are left (and,
// for the four event options, while the event table has room). A word that matches nothing
// or an option that cannot take its arguments is passed over as one word, so a stranded
// argument is examined as an option word in its turn. A repeated option overrides the earlier
// one; the event options add up. --import stops the scan: the start runs the importer and ends.
// Every word passed over, every number that is none, every event whose argument is not of its
// form, a --wav file that cannot be created and every folder of --shots or --glshot that does
// not exist gets a log line; a --hidden run whose frame limit cannot be read (or is negative)
// stops the start, so that an unattended run never waits for a window nobody sees.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// The argument of an event option: colon-separated numbers, each a whole decimal word (the
// scan code of a key in hex).
struct EventForm {
    const char* form;  // as the log names it
    int min_fields, max_fields;
    int hex_field;  // the field in hex, -1 for none
};
constexpr EventForm kKeyForm = {"F:SC[:H]", 2, 3, 1};
constexpr EventForm kClickForm = {"F:X:Y[:H]", 3, 4, -1};
constexpr EventForm kMoveForm = {"F:X:Y", 3, 3, -1};
constexpr int kMaxScanCode = 0x1FF;  // 0x100 and up: an extended key

bool is_hex(const std::string& s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The fields of arg, held to the int range; false with a log line naming what is wrong.
bool event_fields(const char* option, const char* arg, const EventForm& form, int (&out)[4]) {
    std::vector<std::string> fields(1);
    for (const char* c = arg; *c; ++c) {
        if (*c == ':')
            fields.emplace_back();
        else
            fields.back() += *c;
    }
    for (size_t k = 0; k < fields.size() && k < 4; ++k) {
        const bool hex = static_cast<int>(k) == form.hex_field;
        std::string f = fields[k];
        if (hex && f.size() > 2 && f[0] == '0' && (f[1] == 'x' || f[1] == 'X')) f.erase(0, 2);  // 0x1c as 1c
        if (fields[k].empty()) {
            host_log("%s %s refused: field %d is empty; the form is %s", option, arg, static_cast<int>(k) + 1,
                     form.form);
            return false;
        }
        if (hex ? !is_hex(f) || std::strtoll(f.c_str(), nullptr, 16) > kMaxScanCode : !is_number(f.c_str())) {
            host_log("%s %s refused: %s is no %s; the form is %s", option, arg, fields[k].c_str(),
                     hex ? "scan code of 0 to 1ff in hex" : "number", form.form);
            return false;
        }
        out[k] = hex ? static_cast<int>(std::strtol(f.c_str(), nullptr, 16)) : to_int(f.c_str());
    }
    const int n = static_cast<int>(fields.size());
    if (n < form.min_fields || n > form.max_fields) {
        host_log("%s %s refused: the form is %s", option, arg, form.form);
        return false;
    }
    return true;
}

// --key "F:SC[:H]": held 6 frames unless H is given, a negative hold counting as 0.
void add_key_event(const char* arg) {
    int v[4] = {0, 0, 6, 0};
    if (!event_fields("--key", arg, kKeyForm, v)) return;
    add_event(EventKind::Key, v[0], v[1], 0, std::max(v[2], 0));
}

// --rclick and --click "F:X:Y[:H]" (held 4 frames unless H is given; 0: pressed and released
// in frame F), --move "F:X:Y"; the position is held to the picture.
void add_pointer_event(const char* option, EventKind kind, const char* arg) {
    int v[4] = {0, 0, 0, 4};
    if (!event_fields(option, arg, kind == EventKind::Move ? kMoveForm : kClickForm, v)) return;
    add_event(kind, v[0], std::clamp(v[1], 0, kPicW - 1), std::clamp(v[2], 0, kPicH - 1),
              kind == EventKind::Move ? 0 : std::max(v[3], 0));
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
            if (!numbers(1, {1}) || to_int(argv[i + 1]) < 0) {
                if (is_number(argv[i + 1])) host_log("--hidden %s: a number of frames is 0 or more", argv[i + 1]);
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
            add_key_event(argv[i + 1]);
            i += 2;
        } else if (is("--random", 2)) {
            numbers(2, {1, 2});
            host.rnd_seed = static_cast<u32>(to_int(argv[i + 1]));
            host.rnd_from = to_int(argv[i + 2]);
            i += 3;
        } else if (is("--rclick", 1) && room) {
            add_pointer_event(w, EventKind::RightClick, argv[i + 1]);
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
            add_pointer_event(w, EventKind::Move, argv[i + 1]);
            i += 2;
        } else if (is("--click", 1) && room) {
            add_pointer_event(w, EventKind::LeftClick, argv[i + 1]);
            i += 2;
        } else if (is("--wav", 1)) {
            if (host.wavf) std::fclose(host.wavf);
            host.wavf = std::fopen(argv[i + 1], "wb");
            if (host.wavf) {
                wav_write_header(host.wavf);
                std::fflush(host.wavf);
            } else {
                host_log("--wav %s: the file cannot be created: no recording is made", argv[i + 1]);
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

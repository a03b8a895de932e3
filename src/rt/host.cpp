// The host shell's program start and frame service.
//
// Start: the program's folder becomes the working folder, the command line is scanned, the
// player's game\GLOAM.EXE is found (or built by the importer from the player's copy), its
// load module is relocated for segment 0x1010, a game folder without DATA\SPRITES.PAL is
// refused, the default GLOAM.CFG is written when there is none, then the window, presenter,
// HD backgrounds, settings, mouse capture, sound and timer resolution are set up and the
// machine is entered through dos_run. A visible run that ends by missing code or a processor
// fault shows a box that says so.
//
// Frame: the poll runs host_frame once per 1/70.086 s. It pumps the window messages, ends
// the process once a quit was asked for, converts the displayed page into the 320 x 200
// picture with the pointer, counts the frame, records sound, fires scripted and random
// input, writes frame dumps, ends a frame-limited run and presents the picture (or an HD
// picture composed from it) in the 4:3 area of the window. Everything it uses is a static
// buffer: nothing is allocated per frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "audio.h"
#include "dosrt.h"
#include "glpresent.h"
#include "hd.h"
#include "host.h"
#include "host_state.h"
#include "import.h"
#include "platform.h"
#include "pointer.h"
#include "vga.h"

char host_dir[260] = "";
HostState host;
u32 pic[kPicW * kPicH];
u8 picidx[kPicW * kPicH];
u32 hdpic[640 * 400];

namespace {

constexpr u16 kLoadSeg = 0x1010;
constexpr u8 kDefaultConfig[12] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 1, 1};

const char kNeedCopy[] =
    "Gloam of Brackwold needs your own copy of the DOS game.\n\n"
    "Pick disk 1 of your 4 floppy disk images (.img, .ima, .dsk, .vfd or .flp) - keep all 4\n"
    "in the same folder - "
    "or GLOAM.EXE from an installed DOS copy.";
const char kBuildAgain[] =
    "To build the copy again, delete the folder game (copy your saved games out of it first)\n"
    "and start Gloam of Brackwold: it asks for your disk images or installed copy.";
// The game folder's GLOAM.EXE was refused; its line in the log says why.
std::string damaged_copy_text() {
    return "The game copy in " + host_file("game") +
           " is damaged: its GLOAM.EXE cannot be loaded.\n"
           "See brackwold.log for what is wrong with it.\n\n" +
           kBuildAgain;
}
// The game folder lacks `missing` (a full path), without which GLOAM.EXE cannot run.
std::string incomplete_copy_text(const std::string& missing) {
    return "The game copy in " + host_file("game") + " is damaged: " + missing + " is missing.\n\n" + kBuildAgain;
}
// The run ended by missing code or a processor fault; the log's last lines say which.
std::string stopped_text() {
    return "Gloam of Brackwold has stopped.\n\n"
           "brackwold.log in the program's folder says why:\n" +
           host_file("brackwold.log");
}
// The import from the file the player picked failed; the importer's lines in the log say why.
std::string import_failed_text(const std::string& pick) {
    return "The game files could not be built from\n" + pick +
           "\nSee brackwold.log for what was missing.\n\n"
           "Brackwold needs " +
           kExpectedCopy + ".";
}

// The raw file and the relocated load module; img is the machine's image for the whole run.
u8 exe_file[kExeBuffer];
u8 img[kExeBuffer];

// The grab's file name as handed to the presenter.
char gp[300];

std::string game_file(const char* name) { return host_file("game") + host_sep + name; }

// Folder of the program file: its path up to the last separator.
bool set_host_dir(const char* program_path) {
    const std::string p = program_path;
#ifdef _WIN32
    const size_t cut = p.find_last_of("\\/");
#else
    const size_t cut = p.find_last_of('/');
#endif
    const std::string dir = cut == std::string::npos ? std::string() : p.substr(0, cut);
    if (dir.size() >= sizeof host_dir) return false;
    std::snprintf(host_dir, sizeof host_dir, "%s", dir.c_str());
    std::error_code ec;
    if (!dir.empty()) std::filesystem::current_path(dir, ec);
    return true;
}

// Opens game\GLOAM.EXE, asking for the player's copy and importing it while it is missing.
// Null when the start is given up.
std::FILE* open_game() {
    const std::string exe = game_file("GLOAM.EXE");
    for (;;) {
        if (std::FILE* f = std::fopen(exe.c_str(), "rb")) return f;
        if (host.hidden) {
            host_log("game\\GLOAM.EXE not found.");  // an unattended run never waits for a person
            return nullptr;
        }
        if (!platform_message(kNeedCopy, MessageKind::OkCancel)) {
            host_log("start cancelled: no copy of the game was chosen");
            return nullptr;
        }
        const std::string copy = platform_pick_copy();
        if (copy.empty()) {
            host_log("start cancelled: no copy of the game was chosen");
            return nullptr;
        }
        if (!game_import(copy.c_str())) {
            host_log("start: no game could be built from the file picked, %s; expected %s", copy.c_str(),
                     kExpectedCopy);
            platform_message(import_failed_text(copy).c_str(), MessageKind::Error);
        }
    }
}

// The part of the game folder that GLOAM.EXE cannot run without: the folder DATA and in it
// SPRITES.PAL, the file by which the importer knows a copy. Empty when both are there, else
// the full path of the first that is missing. Names match regardless of case, as the game's
// own opens match them.
std::string missing_data() {
    const std::string game = host_file("game");
    std::error_code ec;
    const std::string data = game + host_sep + dos_host_name(game, "DATA");
    if (!std::filesystem::is_directory(data, ec)) return data;
    const std::string palette = data + host_sep + dos_host_name(data, "SPRITES.PAL");
    if (!std::filesystem::is_regular_file(palette, ec)) return palette;
    return {};
}

// A visible run that ends by missing code or a processor fault says so before the window goes.
void show_stopped(int) {
    capture(0);  // the pointer must reach the box
    platform_message(stopped_text().c_str(), MessageKind::Error);
}

void write_default_config() {
    const std::string cfg = game_file("GLOAM.CFG");
    std::error_code ec;
    if (std::filesystem::exists(cfg, ec)) return;  // an existing file is the game's
    if (std::FILE* f = std::fopen(cfg.c_str(), "wb")) {
        std::fwrite(kDefaultConfig, 1, sizeof kDefaultConfig, f);
        std::fclose(f);
    }
}

void put32_at(std::FILE* f, long off, u32 v) {
    const u8 b[4] = {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)};
    std::fseek(f, off, SEEK_SET);
    std::fwrite(b, 1, 4, f);
}

void frame_dump() {
    char name[400];
    std::snprintf(name, sizeof name, "%s%cf%05d.bmp", host.shot_dir, host_sep, host.frames);
    save_bmp(name);
}

}  // namespace

std::string host_file(const char* name) {
    std::string p = host_dir;
    if (!p.empty()) p += host_sep;
    p += name;
    return p;
}

void host_reset() {
    if (host.wavf) std::fclose(host.wavf);
    host = HostState{};
    rt_stop_hook = nullptr;
    hd_enabled = 1;
    gl_grab_path = nullptr;
}

void wav_frame() {
    const double v = kSamplesPerFrame + host.wav_acc;
    const int n = static_cast<int>(v);  // 709 or 710; the fraction carries over
    host.wav_acc = v - n;
    audio_capture(host.wavf, n);
    host.wav_n += n;
    const u32 bytes = 2u * static_cast<u32>(host.wav_n);
    put32_at(host.wavf, 4, bytes + 36);
    put32_at(host.wavf, 40, bytes);
    std::fseek(host.wavf, 0, SEEK_END);  // a complete WAV file after every frame
}

int host_main(const char* program_path, int argc, char** argv) {
    if (!set_host_dir(program_path)) return 1;

    const OptionScan scan = parse_options(argc, argv);
    if (scan.import) return game_import(scan.import_path.c_str()) ? 0 : 1;
    if (scan.stop) return 1;

    platform_quiet_errors();

    std::FILE* f = open_game();
    if (!f) return 1;
    std::memset(exe_file, 0, sizeof exe_file);  // a short file reads as zeros past its end
    const size_t read = std::fread(exe_file, 1, sizeof exe_file, f);
    std::fclose(f);
    std::memset(img, 0, sizeof img);
    ExeLayout exe;
    if (!load_exe(exe_file, static_cast<u32>(read), img, kLoadSeg, exe)) {
        if (!host.hidden) platform_message(damaged_copy_text().c_str(), MessageKind::Error);
        return 1;
    }
    if (const std::string missing = missing_data(); !missing.empty()) {
        host_log("game folder refused: %s is missing", missing.c_str());
        if (!host.hidden) platform_message(incomplete_copy_text(missing).c_str(), MessageKind::Error);
        return 1;
    }
    write_default_config();

    host.hwnd = platform_create_window(!host.hidden);
    gl_init(host.hwnd);
    hd_init();
    settings_read_at_start();
    if (!host.hidden && platform_window_in_front()) {
        host.captured = 1;
        capture(1);
    }
    audio_init(host.hidden, host.wavf != nullptr);  // a hidden run is silent; a recording renders from the start
    platform_timer_resolution();
    dos_idle_wait = true;  // a game that waits sleeps instead of spinning
    if (const char* steady = std::getenv("BRAK_STEADY"); steady && std::strcmp(steady, "1") == 0) {
        dos_steady = true;  // unattended runs that repeat exactly: emulated time from the polls
        host_log("steady clock: emulated time moves with the game, not with the host's clock");
    }
    if (!host.hidden) rt_stop_hook = show_stopped;
    dos_run(img, exe.module_size, kLoadSeg, exe.cs, exe.ip, exe.ss, exe.sp, exe.minalloc);
    return 0;
}

void host_frame() {
    platform_pump();
    if (dos_quit) rt_exit(0);

    vga_frame(pic);
    pointer_draw(pic, 1, vga_get_start(), vga_dac());
    if (std::getenv("BRAK_MESHTEST")) draw_overlay(pic);
    host.frames += 1;

    if (host.wavf) wav_frame();
    random_play();
    scripted_events();
    if (host.shot_every && host.frames % host.shot_every == 0) frame_dump();

    if (host.max_frames && host.frames >= host.max_frames) {
        if (const char* pal = std::getenv("BRAK_PAL")) vga_dump_pal(pal);
        host_log("test run done: %d frames", host.frames);
        rt_exit(0);  // the last frame is not presented
    }

    if (host.grab_filter >= 0) host.filter = host.grab_filter;
    if (host.grab_at && host.grab_at == host.frames) {
        std::snprintf(gp, sizeof gp, "%s", host.grab_file);
        gl_grab_path = gp;
    }
    if (!gl_ok()) return;

    int cw = 0, ch = 0;
    platform_client_size(&cw, &ch);
    const Viewport v = place(cw, ch);
    vga_frame_idx(picidx);
    host.hd_shown = hd_compose(picidx, vga_dac(), hdpic);
    if (host.hd_shown) {
        pointer_draw(hdpic, 2, vga_get_start(), vga_dac());
        gl_present(hdpic, 640, 400, cw, ch, v.x, v.y, v.w, v.h, host.filter);
    } else {
        gl_present(pic, kPicW, kPicH, cw, ch, v.x, v.y, v.w, v.h, host.filter);
    }
}

// Inside the host shell: its state and its portable parts, shared by host.cpp (program
// start and frame service), host_options.cpp (command line), host_exe.cpp (loading and
// relocation), host_settings.cpp (brackwold.ini), host_window.cpp (the decisions of the
// window procedure), host_script.cpp (scripted and random input, the memory overlay) and
// host_log.cpp (log and BMP files). The operating system's part is the platform layer
// (platform.h); the Win32 window procedure only hands its messages to the win_ functions
// below. Tests use this header to drive and inspect the shell.
#pragma once

#include <array>
#include <bitset>
#include <cstdio>
#include <string>

#include "cpu.h"

// ---- host state ----

enum class EventKind : int { Key = 0, LeftClick = 1, Move = 2, RightClick = 3 };

// One scripted input event of the command line.
struct TestEvent {
    int frame = 0;  // value of `frames` at which it fires
    EventKind kind = EventKind::Key;
    int a = 0;     // scan code of a key; x in the 320 x 200 picture otherwise
    int b = 0;     // y, 0 to 199 (not used for keys)
    int hold = 0;  // frames a key or button stays down (0: released in the frame it is pressed)
};
constexpr int kMaxEvents = 256;

// The random input driver's own state, carried from frame to frame.
struct RandomPlay {
    int key_up_at = -1;  // frame at which the held key is released
    int key_held = 0;    // scan code of that key
    int btn_up_at = -1;  // frame at which the held button is released
    int btn = 0;         // that button: 0 left, 1 right
};

struct HostState {
    int hidden = 0;      // unattended run: no window shown, no capture, no sound
    int max_frames = 0;  // frame at which the run ends (0: no limit)
    int frames = 0;      // frames serviced so far
    std::array<TestEvent, kMaxEvents> ev{};
    int nev = 0;
    u32 rnd_seed = 0;  // state of the random driver; 0: off
    int rnd_from = 0;  // first frame at which it acts
    RandomPlay random{};
    int grab_at = 0;            // frame whose presented picture is grabbed (0: none)
    char grab_file[260] = {};   // file of the grab
    int grab_filter = -1;       // filter forced for the whole run (negative: none)
    std::FILE* wavf = nullptr;  // WAV recording
    double wav_acc = 0;         // fraction of a sample carried between frames
    s32 wav_n = 0;              // samples written
    char shot_dir[260] = {};    // folder of the frame dumps
    int shot_every = 0;         // dump every n-th frame (0: none)
    void* hwnd = nullptr;       // the one window
    int captured = 0;           // 1 while the mouse is captured
    int fullscreen = 0;         // 1 while the window covers its monitor
    int filter = 3;             // 0 sharp, 1 smooth, 2 scanlines, 3 crt
    double mouse_speed = 1.0;   // factor on relative mouse motion
    int hd_shown = 0;           // 1 when the last frame was presented from hdpic
    double ax = 0, ay = 0;      // fractions of a mouse unit carried between messages
    std::bitset<0x200> held{};  // scan codes the game has seen pressed and not released
};
extern HostState host;

// The pictures of the frame service, reused every frame.
constexpr int kPicW = 320, kPicH = 200;
extern u32 pic[kPicW * kPicH];    // 0x00RRGGBB, rows top first
extern u8 picidx[kPicW * kPicH];  // the same picture as DAC indices
extern u32 hdpic[640 * 400];      // the HD picture

// Test seam: back to the state of a fresh process (closes a WAV file left open).
void host_reset();

// ---- command line ----

struct OptionScan {
    bool import = false;      // --import ended the scan
    std::string import_path;  // its argument
    bool stop = false;        // a --hidden run whose frame limit cannot be read: end at once
};
// Scans argv[1..argc-1] into the host state.
OptionScan parse_options(int argc, char** argv);

// ---- WAV recording ----

constexpr double kSamplesPerFrame = 709.3570755928431;  // 49716 Hz / 70.086 frames a second
void wav_write_header(std::FILE* f);
// One frame's samples and the two size fields.
void wav_frame();

// ---- the game's executable ----

constexpr u32 kExeBuffer = 200000;  // the file buffer and the image buffer
struct ExeLayout {
    u32 module_size = 0;
    u16 cs = 0, ip = 0, ss = 0, sp = 0, minalloc = 0;
};
// d: the first kExeBuffer bytes of the file (zero past its end), n of them read from it; img:
// kExeBuffer bytes that receive the load module relocated for `load`. A file that is no DOS
// executable (no "MZ" signature, shorter than its header), a header whose load module or
// relocation table reaches past the n bytes (a file cut short) and a header whose load module
// or relocations lie outside the buffers are refused with a log line (false); nothing outside
// the buffers is read or written.
bool load_exe(const u8* d, u32 n, u8* img, u16 load, ExeLayout& out);

// ---- settings (brackwold.ini) ----

extern const char* const filter_names[4];  // by `filter`: sharp, smooth, scanlines, crt
// The filter named (case-insensitively), or -1.
int filter_index(const char* name);
// Start-up: fullscreen (not in a hidden run), filter, HD backgrounds, mouse speed, and the
// [mouse] section of a first run.
void settings_read_at_start();
// One [section] key=value of brackwold.ini.
void settings_write(const char* section, const char* key, const char* value);

// ---- window ----

struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
};
// The largest 4:3 rectangle centred in a client area of cw x ch.
Viewport place(int cw, int ch);
// The PC scan code of a key message's lParam (0x100 added for an extended key).
int scancode(u32 lparam);
void set_fullscreen(int on);
void capture(int on);
// Relative motion from a mouse message at (x, y) in a client area of cw x ch; true when the
// cursor has to be put back on the centre.
bool mouse_motion(int x, int y, int cw, int ch);

// Virtual-key codes of the hot keys.
namespace vk {
constexpr u32 Return = 0x0D, F4 = 0x73, F8 = 0x77, F9 = 0x78, F11 = 0x7A, F12 = 0x7B;
}

// The window procedure's messages, one call each.
void win_moved();                         // WM_MOVE, WM_SIZE
void win_deactivated();                   // WM_ACTIVATE with WA_INACTIVE
void win_focus_lost();                    // WM_KILLFOCUS
void win_close();                         // WM_CLOSE
void win_key_down(u32 vkey, u32 lparam);  // WM_KEYDOWN, WM_SYSKEYDOWN
void win_key_up(u32 lparam);              // WM_KEYUP, WM_SYSKEYUP
void win_mouse_move(u32 lparam);          // WM_MOUSEMOVE
void win_button(int button, int down);    // WM_[LR]BUTTON(DOWN|UP): 0 left, 1 right
bool win_hides_cursor();                  // WM_SETCURSOR over the client area

// ---- scripted and random input, memory overlay ----

void random_play();
void scripted_events();
// BRAK_MESHTEST: the game's selection mark as a black silhouette, from emulated memory.
void draw_overlay(u32* picture);

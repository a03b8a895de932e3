// Input for unattended runs, fired by the frame service: the scripted events of the command
// line (at their exact frame numbers) and the random driver (a seeded LCG that, every
// seventh frame, presses a key, clicks somewhere or moves the mouse). Also the BRAK_MESHTEST
// overlay, a check of the game's selection mark drawn straight from emulated memory.
#include "dosrt.h"
#include "host_state.h"

namespace {

// The keys the random driver presses: Up, Left and Right twice as often as Down.
constexpr int kRandomKeys[9] = {0x148, 0x150, 0x14B, 0x14D, 0x148, 0x14B, 0x14D, 0x39, 0x1C};

u32 draw() {
    host.rnd_seed = host.rnd_seed * 1103515245u + 12345u;
    return host.rnd_seed >> 16;
}

}  // namespace

void random_play() {
    if (!host.rnd_seed || host.frames < host.rnd_from) return;
    RandomPlay& r = host.random;
    const int f = host.frames;
    if (f == r.key_up_at) dos_key_event(r.key_held, 0);
    if (f == r.btn_up_at) dos_mouse_button(r.btn, 0);
    if (f % 7 != 0) return;
    const u32 choice = draw() % 10;
    if (choice <= 4 && r.key_up_at < f) {
        r.key_held = kRandomKeys[draw() % 9];
        dos_key_event(r.key_held, 1);
        r.key_up_at = f + 5 + static_cast<int>(draw() % 60);  // held 5 to 64 frames
    } else if (choice != 9 && r.btn_up_at < f) {
        const int y = static_cast<int>(draw() % 200);  // y is drawn first
        const int x = static_cast<int>(draw() % 320);
        dos_set_mouse_pos(x, y);
        r.btn = draw() % 4 == 0 ? 1 : 0;
        dos_mouse_button(r.btn, 1);
        r.btn_up_at = f + 4;
    } else {
        const int y = static_cast<int>(draw() % 200);
        const int x = static_cast<int>(draw() % 320);
        dos_set_mouse_pos(x, y);
    }
}

void scripted_events() {
    const s64 f = host.frames;
    for (int i = 0; i < host.nev; ++i) {
        const TestEvent& e = host.ev[static_cast<size_t>(i)];
        if (e.frame < 1) continue;  // frames count from 1: such an event never fires, nor its release
        switch (e.kind) {
            case EventKind::Key:
                if (f == e.frame) dos_key_event(e.a, 1);
                if (f == s64{e.frame} + e.hold) dos_key_event(e.a, 0);  // hold 0: press, then release
                break;
            case EventKind::LeftClick:
            case EventKind::RightClick: {
                const int button = e.kind == EventKind::LeftClick ? 0 : 1;
                if (f == e.frame) {
                    dos_set_mouse_pos(e.a, e.b);
                    dos_mouse_button(button, 1);
                }
                if (f == s64{e.frame} + e.hold) dos_mouse_button(button, 0);  // hold 0: press, then release
                break;
            }
            case EventKind::Move:
                if (f == e.frame) dos_set_mouse_pos(e.a, e.b);
                break;
        }
    }
}

// The selection mark is a sprite at DS:BC10 of the game's data segment: a header of five
// words {width, height, off3, off2, off1} and four run-length streams, stream k for the
// columns k, k+4, ... (stream 0 right after the header, stream k at 10 + offk from the
// header's start). A row is a list of control bytes: 0 ends it, 1 to 7F is a run of that many
// pixels (whose bytes follow and are passed over here), 80 to FF skips 256 - b columns.
// Drawn as a black silhouette at left edges 36 and 68, four rows down. The header comes
// from game memory, so rows below the picture and columns past its right edge are clipped,
// a row may use at most kMaxRowBytes control bytes, and no stream reads past conventional
// memory.
void draw_overlay(u32* picture) {
    constexpr u32 kMark = 0x2B020;
    constexpr u32 kEnd = VGA_WINDOW;  // the streams are read from ordinary memory only
    constexpr int kTop = 4;
    constexpr int kMaxRowBytes = 256;
    const int limit = MEM[kMark];     // width limit: low byte of the width word
    const int rows = MEM[kMark + 2];  // low byte of the height word
    const u32 stream_off[4] = {0, RD16(kMark + 8), RD16(kMark + 6), RD16(kMark + 4)};
    const int shown_rows = rows < kPicH - kTop ? rows : kPicH - kTop;
    for (const int left : {36, 68}) {
        for (int j = 0; j < 4; ++j) {
            u32 p = kMark + 10 + stream_off[j];
            for (int y = 0; y < shown_rows && p < kEnd; ++y) {
                int x = j;
                u32* row = picture + (y + kTop) * kPicW;
                for (int n = 0; n < kMaxRowBytes && p < kEnd; ++n) {
                    const int b = MEM[p++];
                    if (b == 0) break;
                    if (b >= 0x80) {
                        x += 4 * (256 - b);
                        continue;
                    }
                    for (int k = 0; k < b; ++k, x += 4)
                        if (x < limit && left + x < kPicW) row[left + x] = 0;
                    p += static_cast<u32>(b);
                }
            }
        }
    }
}

// Keyboard queue and mouse state as an emulated PC keyboard and INT 33h mouse present them.
// The window procedure and the scripted input feed them; the poll hands the queued scan
// bytes to the game's INT 9 handler one per call; INT 33h reports the mouse. Also the
// vertical retrace test behind the VGA status port.
//
// A click can come and go between two reads of the game, which reads the button state once
// a frame and acts on a button that is down now and was up before: a tap of a touchpad, or a
// mouse whose press and release the window gets back to back, would never be seen down.
// So every press is also latched, and the next report of the button state (INT 33h AX=0003h
// or 0005h) shows the button down once, even when it is up again by then; a held button is
// reported as it is.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "dosrt.h"

u8 kq[64];
int kq_r = 0, kq_w = 0;
u8 port60 = 0;

int mx = 160, my = 100;
int mbut = 0;
int mpress[3] = {0, 0, 0};
int mlatch = 0;
int mmick_x = 0, mmick_y = 0;

void dos_input_reset() {
    std::fill(std::begin(kq), std::end(kq), u8{0});
    kq_r = kq_w = 0;
    port60 = 0;
    mx = 160;
    my = 100;
    mbut = 0;
    mpress[0] = mpress[1] = mpress[2] = 0;
    mlatch = 0;
    mmick_x = mmick_y = 0;
}

void dos_key_event(int sc, int down) {
    const bool extended = sc >= 0x100;
    const int need = extended ? 2 : 1;
    // A change whose bytes do not all fit is dropped whole: no lone E0 prefix, and unread
    // bytes are never overwritten.
    if (kq_w - kq_r + need > 64) return;
    if (extended) kq[kq_w++ & 63] = 0xE0;
    const u8 code = static_cast<u8>(sc & 0xFF);
    kq[kq_w++ & 63] = down ? code : static_cast<u8>(code | 0x80);
}

void dos_mouse_move(int dx, int dy) {
    mmick_x += dx;
    mmick_y += dy;
    mx = std::clamp(mx + dx, 0, 319);
    my = std::clamp(my + dy, 0, 199);
}

void dos_set_mouse_pos(int x, int y) {
    // The position stays inside the picture whatever the caller asks for.
    x = std::clamp(x, 0, 319);
    y = std::clamp(y, 0, 199);
    mmick_x += 2 * (x - mx);
    mmick_y += 2 * (y - my);
    mx = x;
    my = y;
}

void dos_mouse_pending(int* x, int* y) {
    *x = mmick_x;
    *y = mmick_y;
}

void dos_mouse_button(int b, int down) {
    if (b < 0 || b > 2) return;  // the model has three buttons
    const int bit = 1 << b;
    if (down) {
        if (!(mbut & bit)) mpress[b] += 1;
        mbut |= bit;
        mlatch |= bit;
    } else {
        mbut &= ~bit;
    }
}

int dos_retrace() {
    const double p = dos_now() * 70.086;
    return p - std::floor(p) > 0.92 ? 1 : 0;
}

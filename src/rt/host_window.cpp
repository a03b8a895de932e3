// The decisions of the window procedure: key messages become PC scan codes for the keyboard
// queue, except the host's hot keys (Alt+F4 quit, Alt+Enter and F11 fullscreen, F8 HD
// backgrounds, F9 filter, F12 screenshot); mouse buttons and relative motion go to the
// emulated mouse while the mouse is captured. The window behaves like a DOS screen: the
// first left click captures the mouse (and is not passed on), the cursor is hidden and kept
// on the centre, and each motion away from the centre becomes mouse units, 640 across and
// 400 down the 4:3 picture at speed 1. Losing the focus releases the capture and everything
// the game saw held, so no key or button stays down after Alt+Tab.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "dosrt.h"
#include "hd.h"
#include "host.h"
#include "host_state.h"
#include "platform.h"

namespace {

// Key message lParam bits.
constexpr u32 kScanShift = 16;       // bits 16 to 23: scan code
constexpr u32 kExtended = 1u << 24;  // extended key (arrows, right Ctrl, keypad Enter ...)
constexpr u32 kAltDown = 1u << 29;   // context code: Alt held
constexpr u32 kRepeat = 1u << 30;    // previous key state: a repeat

// Motion larger than this (in mouse units) in one message is held to it, so that a
// speed from the settings file can never overflow the conversion to whole units.
constexpr double kMaxStep = 1e6;

void screenshot() {
    std::error_code ec;
    std::filesystem::create_directory(host_file("screenshots"), ec);  // an existing folder is fine
    char name[400];
    std::snprintf(name, sizeof name, "%s%cbrackwold_%d.bmp", host_file("screenshots").c_str(), host_sep, host.frames);
    save_bmp(name);
}

void press(int sc) {
    host.held.set(static_cast<size_t>(sc) & 0x1FF);
    dos_key_event(sc, 1);
}

}  // namespace

Viewport place(int cw, int ch) {
    Viewport v;
    if (ch < cw * 3 / 4) {  // wider than 4:3: bars left and right
        v.w = ch * 4 / 3;
        v.h = ch;
        v.x = (cw - v.w) / 2;
    } else {  // bars above and below
        v.w = cw;
        v.h = cw * 3 / 4;
        v.y = (ch - v.h) / 2;
    }
    return v;
}

int scancode(u32 lparam) { return static_cast<int>((lparam >> kScanShift) & 0xFF) + (lparam & kExtended ? 0x100 : 0); }

void capture(int on) {
    if (!on) host.captured = 0;
    platform_capture(on != 0);
}

void set_fullscreen(int on) {
    on = on ? 1 : 0;
    if (on == host.fullscreen) return;
    host.fullscreen = on;
    platform_fullscreen(on != 0);
    settings_write("video", "fullscreen", on ? "1" : "0");
}

bool mouse_motion(int x, int y, int cw, int ch) {
    const int dx = x - cw / 2, dy = y - ch / 2;
    if (dx == 0 && dy == 0) return false;  // the echo of the last re-centring
    const Viewport v = place(cw, ch);
    if (v.w > 0 && v.h > 0) {  // no picture (a minimised window): no motion
        const double fx = dx * 640.0 / v.w, fy = dy * 400.0 / v.h;
        const double vx = std::clamp(fx * host.mouse_speed + host.ax, -kMaxStep, kMaxStep);
        const double vy = std::clamp(fy * host.mouse_speed + host.ay, -kMaxStep, kMaxStep);
        const int mx_units = static_cast<int>(vx), my_units = static_cast<int>(vy);  // toward zero
        host.ax = vx - mx_units;
        host.ay = vy - my_units;
        if (mx_units || my_units) dos_mouse_move(mx_units, my_units);
    }
    return true;
}

void win_moved() {
    if (host.captured) {
        host.captured = 1;
        capture(1);  // clip to the new client area, re-centre
    }
}

void win_deactivated() { capture(0); }

void win_focus_lost() {
    capture(0);
    dos_mouse_button(0, 0);
    dos_mouse_button(1, 0);
    for (int sc = 0; sc < static_cast<int>(host.held.size()); ++sc)
        if (host.held.test(static_cast<size_t>(sc))) dos_key_event(sc, 0);
    host.held.reset();
}

void win_close() { dos_quit = 1; }

void win_key_down(u32 vkey, u32 lparam) {
    const bool alt = lparam & kAltDown;
    const bool repeat = lparam & kRepeat;
    if (vkey == vk::F4 && alt) {
        capture(0);
        dos_quit = 1;
        return;
    }
    if ((vkey == vk::Return && alt) || vkey == vk::F11) {
        if (!repeat) set_fullscreen(!host.fullscreen);
        return;
    }
    if (vkey == vk::F8) {
        if (repeat) return;
        hd_enabled = !hd_enabled;
        settings_write("video", "hd_backgrounds", hd_enabled ? "1" : "0");
        return;
    }
    if (vkey == vk::F9) {
        if (repeat) return;
        host.filter = (host.filter + 1) & 3;  // sharp, smooth, scanlines, crt, sharp ...
        settings_write("video", "filter", filter_names[host.filter]);
        return;
    }
    if (vkey == vk::F12) {
        if (!repeat) screenshot();
        return;
    }
    if (!repeat) press(scancode(lparam));
}

void win_key_up(u32 lparam) {
    const int sc = scancode(lparam);
    host.held.reset(static_cast<size_t>(sc));
    dos_key_event(sc, 0);
}

void win_mouse_move(u32 lparam) {
    if (!host.captured) return;
    int cw = 0, ch = 0;
    platform_client_size(&cw, &ch);
    const int x = static_cast<s16>(lparam & 0xFFFF), y = static_cast<s16>(lparam >> 16);
    if (mouse_motion(x, y, cw, ch)) platform_center_cursor();
}

void win_button(int button, int down) {
    if (button == 0 && down && !host.captured) {
        host.captured = 1;  // this click only captures; the game does not see it
        capture(1);
        return;
    }
    if (host.captured) dos_mouse_button(button, down);
}

bool win_hides_cursor() { return host.captured != 0; }

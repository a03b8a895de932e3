// The decisions of the window procedure: scan codes, hot keys, repeats, the capture by the
// first click, relative mouse motion and its scaling, the viewport, and what losing the
// focus releases.
#include "hd.h"
#include "host_fixture.h"
#include "host_ini.h"
#include "platform.h"

using namespace test;

namespace {

// lParam of a key message: scan code, extended bit, Alt (context) bit, repeat bit.
u32 key(int sc, bool alt = false, bool repeat = false) {
    return static_cast<u32>(sc & 0xFF) << 16 | (sc >= 0x100 ? 1u << 24 : 0) | (alt ? 1u << 29 : 0) |
           (repeat ? 1u << 30 : 0);
}
constexpr u32 kVkUp = 0x26, kVkA = 0x41;

class Window : public Host {};

TEST_F(Window, ScanCodes) {
    const struct {
        u32 lparam;
        int sc;
    } cases[] = {
        {0x001E0001, 0x1E},   // A
        {0x01480001, 0x148},  // Up: extended
        {0x011D0001, 0x11D},  // right Ctrl
        {0x011C0001, 0x11C},  // keypad Enter
        {0x601C0001, 0x1C},   // Enter with Alt and repeat bits
    };
    for (const auto& c : cases) EXPECT_EQ(scancode(c.lparam), c.sc) << std::hex << c.lparam;
}

TEST_F(Window, Place) {
    const struct {
        int cw, ch;
        Viewport v;
    } cases[] = {
        {1280, 720, {160, 0, 960, 720}}, {960, 720, {0, 0, 960, 720}}, {800, 800, {0, 100, 800, 600}},
        {1001, 500, {167, 0, 666, 500}}, {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Viewport v = place(c.cw, c.ch);
        EXPECT_EQ(v.x, c.v.x) << c.cw << "x" << c.ch;
        EXPECT_EQ(v.y, c.v.y) << c.cw << "x" << c.ch;
        EXPECT_EQ(v.w, c.v.w) << c.cw << "x" << c.ch;
        EXPECT_EQ(v.h, c.v.h) << c.cw << "x" << c.ch;
    }
}

TEST_F(Window, KeysReachTheGameOnceEach) {
    win_key_down(vk::Return, key(0x1C));
    win_key_down(vk::Return, key(0x1C, false, true));  // repeats are dropped
    win_key_up(key(0x1C));
    win_key_down(kVkUp, key(0x148));
    win_key_down(kVkUp, key(0x148, false, true));
    win_key_up(key(0x148));
    win_key_down(vk::F4, key(0x3E));  // F4 without Alt is a game key
    EXPECT_EQ(queued(), (std::vector<int>{0x1C, 0x9C, 0xE0, 0x48, 0xE0, 0xC8, 0x3E}));
    EXPECT_EQ(dos_quit, 0);
}

TEST_F(Window, AltF4Quits) {
    host.captured = 1;
    win_key_down(vk::F4, key(0x3E, true));
    EXPECT_EQ(dos_quit, 1);
    EXPECT_EQ(host.captured, 0);
    EXPECT_EQ(queued(), std::vector<int>{});
    EXPECT_EQ(frame(), 0);  // the next frame ends the process
}

TEST_F(Window, HotKeys) {
    win_key_down(vk::Return, key(0x1C, true));  // Alt+Enter
    EXPECT_EQ(host.fullscreen, 1);
    EXPECT_EQ(ini_get(ini(), "video", "fullscreen", "?"), "1");
    win_key_down(vk::F11, key(0x57, false, true));  // a repeat does nothing
    EXPECT_EQ(host.fullscreen, 1);
    win_key_down(vk::F11, key(0x57));
    EXPECT_EQ(host.fullscreen, 0);
    EXPECT_EQ(ini_get(ini(), "video", "fullscreen", "?"), "0");

    win_key_down(vk::F8, key(0x42));
    EXPECT_EQ(hd_enabled, 0);
    EXPECT_EQ(ini_get(ini(), "video", "hd_backgrounds", "?"), "0");
    win_key_down(vk::F8, key(0x42, false, true));
    EXPECT_EQ(hd_enabled, 0);

    const char* names[] = {"sharp", "smooth", "scanlines", "crt", "sharp"};
    for (const char* n : names) {
        win_key_down(vk::F9, key(0x43));
        win_key_down(vk::F9, key(0x43, false, true));  // holding F9 steps once
        EXPECT_EQ(ini_get(ini(), "video", "filter", "?"), n);
    }
    EXPECT_EQ(host.filter, 0);

    // Hot keys never reach the game as presses; their releases do, like every release.
    EXPECT_EQ(queued(), std::vector<int>{});
    win_key_up(key(0x43));
    EXPECT_EQ(queued(), std::vector<int>{0xC3});
}

// The screenshot is the last picture as a 24-bit BMP, top row first: its header and every
// pixel of a pattern, in the file's blue, green, red order.
TEST_F(Window, ScreenshotOfTheLastPicture) {
    for (u32 i = 0; i < kPicW * kPicH; ++i) pic[i] = (i * 2654435761u) & 0xFFFFFF;
    host.frames = 42;
    win_key_down(vk::F12, key(0x58));
    win_key_down(vk::F12, key(0x58, false, true));
    const auto b = read_file(dir() / "screenshots" / "brackwold_42.bmp");
    ASSERT_EQ(b.size(), 192054u);
    auto le = [&](size_t at) { return static_cast<u32>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le(2), 192054u);
    EXPECT_EQ(le(10), 54u);
    EXPECT_EQ(le(18), 320u);
    EXPECT_EQ(le(22), static_cast<u32>(-200)) << "top row first";
    EXPECT_EQ(b[28], 24);
    for (u32 i = 0; i < kPicW * kPicH; ++i) {
        const u32 got = static_cast<u32>(b[54 + 3 * i] | b[55 + 3 * i] << 8 | b[56 + 3 * i] << 16);
        ASSERT_EQ(got, pic[i]) << "pixel " << i % kPicW << "," << i / kPicW;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir() / "screenshots"), {}), 1);
    host.frames = 43;
    win_key_down(vk::F12, key(0x58));  // the folder exists now
    EXPECT_TRUE(std::filesystem::exists(dir() / "screenshots" / "brackwold_43.bmp"));
}

TEST_F(Window, FirstLeftClickCaptures) {
    win_button(1, 1);  // a right click while not captured does nothing
    win_button(1, 0);
    EXPECT_EQ(host.captured, 0);
    EXPECT_EQ(mpress[1], 0);
    win_button(0, 1);  // captures; the game does not see it
    win_button(0, 0);
    EXPECT_EQ(host.captured, 1);
    EXPECT_EQ(mpress[0], 0);
    win_button(0, 1);
    EXPECT_EQ(mbut, 1);
    EXPECT_EQ(mpress[0], 1);
    win_button(0, 0);
    win_button(1, 1);
    EXPECT_EQ(mbut, 2);
}

TEST_F(Window, RelativeMotion) {
    host.captured = 1;
    // 1280 x 720: the picture is 960 x 720, so 96 window pixels are 64 units.
    EXPECT_TRUE(mouse_motion(640 + 96, 360, 1280, 720));
    EXPECT_EQ(mmick_x, 64);
    EXPECT_EQ(mmick_y, 0);
    EXPECT_EQ(mx, 160 + 64);
    // The echo of the re-centring moves nothing and needs no re-centring.
    EXPECT_FALSE(mouse_motion(640, 360, 1280, 720));
    // Motion under a unit is carried (1280 x 960: one pixel is half a unit across) ...
    mmick_x = 0;
    const int cx = 640, cy = 480;
    mouse_motion(cx + 1, cy, 1280, 960);
    EXPECT_EQ(mmick_x, 0);
    mouse_motion(cx + 1, cy, 1280, 960);
    EXPECT_EQ(mmick_x, 1);
    mouse_motion(cx + 1, cy, 1280, 960);
    EXPECT_EQ(mmick_x, 1);
    EXPECT_DOUBLE_EQ(host.ax, 0.5);
    // ... and leftwards it truncates toward zero, keeping a negative fraction.
    mouse_motion(cx - 1, cy, 1280, 960);
    mouse_motion(cx - 1, cy, 1280, 960);
    EXPECT_EQ(mmick_x, 1);
    EXPECT_DOUBLE_EQ(host.ax, -0.5);
    mouse_motion(cx - 1, cy, 1280, 960);
    EXPECT_EQ(mmick_x, 0);
    EXPECT_DOUBLE_EQ(host.ax, 0.0);
}

TEST_F(Window, MotionSpeedAndEmptyViewport) {
    host.captured = 1;
    host.mouse_speed = 2.0;
    mouse_motion(480 + 30, 360 - 18, 960, 720);
    EXPECT_EQ(mmick_x, 40);                 // 30 * 640 / 960 * 2
    EXPECT_EQ(mmick_y, -20);                // -18 * 400 / 720 * 2
    EXPECT_TRUE(mouse_motion(5, 5, 0, 0));  // a minimised window: no picture, no motion
    EXPECT_EQ(mmick_x, 40);
    EXPECT_EQ(mmick_y, -20);
    host.mouse_speed = 1e300;  // never reached from the settings, and still no overflow
    mouse_motion(481, 360, 960, 720);
    EXPECT_EQ(mx, 319);
}

// A 960 x 720 client area whose centre is (480, 360): a move to (496, 376) is 16 pixels right
// and down, 16 x 640 / 960 and 16 x 400 / 720 units times the mouse speed; it counts only while
// the mouse is captured.
TEST_F(Window, MotionOnlyWhileCaptured) {
    platform_headless_client_size(960, 720);
    const u32 moved = 376u << 16 | 496u;
    win_mouse_move(moved);
    EXPECT_EQ(mmick_x, 0);
    EXPECT_EQ(mmick_y, 0);
    host.captured = 1;
    win_mouse_move(moved);
    const int ux = static_cast<int>(16.0 * 640 / 960 * host.mouse_speed);
    const int uy = static_cast<int>(16.0 * 400 / 720 * host.mouse_speed);
    ASSERT_GT(uy, 0);
    EXPECT_EQ(mmick_x, ux);
    EXPECT_EQ(mmick_y, uy);
    host.captured = 0;
    win_mouse_move(moved);
    EXPECT_EQ(mmick_x, ux) << "released: no more motion";
    platform_headless_client_size(0, 0);
}

TEST_F(Window, FocusLossReleasesWhatTheGameHolds) {
    host.captured = 1;
    win_button(0, 1);
    win_button(1, 1);
    win_key_down(kVkUp, key(0x148));
    win_key_down(kVkA, key(0x1E));
    win_key_up(key(0x1E));
    drop_queue();
    win_deactivated();  // WM_ACTIVATE: only the capture
    EXPECT_EQ(host.captured, 0);
    EXPECT_EQ(mbut, 3);
    win_focus_lost();
    EXPECT_EQ(mbut, 0);
    EXPECT_EQ(queued(), (std::vector<int>{0xE0, 0xC8}));  // Up; A was already released
    drop_queue();
    win_focus_lost();  // nothing is released twice
    EXPECT_EQ(queued(), std::vector<int>{});
}

TEST_F(Window, MovingKeepsTheCapture) {
    win_moved();
    EXPECT_EQ(host.captured, 0);
    host.captured = 1;
    win_moved();
    EXPECT_EQ(host.captured, 1);
    EXPECT_TRUE(win_hides_cursor());
    win_close();
    EXPECT_EQ(dos_quit, 1);
    EXPECT_EQ(host.captured, 1);  // closing only asks to quit
}

}  // namespace

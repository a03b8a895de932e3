// The key queue and the mouse state that the window and the scripted input feed.
#include <string>

#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

class Input : public Machine {
protected:
    std::vector<int> queued() const {
        std::vector<int> v;
        for (int i = kq_r; i < kq_w; ++i) v.push_back(kq[i & 63]);
        return v;
    }
};

TEST_F(Input, ScanBytes) {
    const struct {
        int sc, down;
        std::vector<int> bytes;
    } cases[] = {
        {0x1E, 1, {0x1E}},
        {0x1E, 0, {0x9E}},
        {0x148, 1, {0xE0, 0x48}},
        {0x148, 0, {0xE0, 0xC8}},
    };
    for (const auto& c : cases) {
        kq_r = kq_w;
        dos_key_event(c.sc, c.down);
        EXPECT_EQ(queued(), c.bytes) << std::hex << c.sc;
    }
}

TEST_F(Input, FullQueueDropsAWholeChange) {
    for (int i = 0; i < 63; ++i) dos_key_event(0x10, 1);
    dos_key_event(0x148, 1);  // needs two bytes, one is free: dropped whole
    EXPECT_EQ(kq_w - kq_r, 63);
    dos_key_event(0x11, 1);
    EXPECT_EQ(kq_w - kq_r, 64);
    dos_key_event(0x12, 1);
    EXPECT_EQ(kq_w - kq_r, 64);
    EXPECT_EQ(kq[(kq_w - 1) & 63], 0x11);
    EXPECT_EQ(kq[kq_r & 63], 0x10);  // unread bytes are never overwritten
}

TEST_F(Input, RelativeMotionClampsPositionNotMickeys) {
    dos_mouse_move(-500, 0);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(mmick_x, -500);
    mx = 160, my = 100, mmick_x = mmick_y = 0;
    dos_mouse_move(5, 300);
    EXPECT_EQ(mx, 165);
    EXPECT_EQ(my, 199);
    EXPECT_EQ(mmick_x, 5);
    EXPECT_EQ(mmick_y, 300);
}

TEST_F(Input, AbsolutePositionCountsTwoMickeysPerPixel) {
    dos_set_mouse_pos(100, 50);
    EXPECT_EQ(mmick_x, -120);
    EXPECT_EQ(mmick_y, -100);
    EXPECT_EQ(mx, 100);
    EXPECT_EQ(my, 50);
    int x = 0, y = 0;
    dos_mouse_pending(&x, &y);
    dos_mouse_pending(&x, &y);
    EXPECT_EQ(x, -120);
    EXPECT_EQ(y, -100);
    // Outside the picture the position stops at its edge.
    dos_set_mouse_pos(400, -20);
    EXPECT_EQ(mx, 319);
    EXPECT_EQ(my, 0);
    EXPECT_EQ(mmick_x, -120 + 2 * 219);
}

TEST_F(Input, ButtonPressesCountEdges) {
    dos_mouse_button(0, 1);
    dos_mouse_button(0, 1);
    EXPECT_EQ(mpress[0], 1);
    dos_mouse_button(0, 0);
    dos_mouse_button(0, 1);
    EXPECT_EQ(mpress[0], 2);
    EXPECT_EQ(mbut, 1);
    dos_mouse_button(1, 1);
    EXPECT_EQ(mbut, 3);
    dos_mouse_button(7, 1);  // no such button
    EXPECT_EQ(mbut, 3);
}

// A click that comes and goes between two reports of the button state shows in the next
// report once, whichever of the two reports reads it; a held button shows as it is.
class QuickClick : public ServiceMachine {};

TEST_F(QuickClick, APressBetweenTwoReportsShowsOnce) {
    // Steps: "p0" / "r0" press / release button 0 (1 right, 2 middle); "5" INT 33h AX=0005h for
    // button 0 (expect: AX), "3" AX=0003h (expect: BX), "0" AX=0000h (the reset, no report).
    struct Step {
        const char* op;
        int expect;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"left click between two reads", {{"p0", 0}, {"r0", 0}, {"5", 1}, {"5", 0}}},
        {"held", {{"p0", 0}, {"5", 1}, {"5", 1}, {"r0", 0}, {"5", 0}}},
        {"right click, read through button 0's report", {{"p1", 0}, {"r1", 0}, {"5", 2}, {"5", 0}}},
        {"middle click", {{"p2", 0}, {"r2", 0}, {"3", 4}, {"3", 0}}},
        {"the position report shows it and forgets it", {{"p0", 0}, {"r0", 0}, {"3", 1}, {"5", 0}}},
        {"both at once, one held", {{"p0", 0}, {"p1", 0}, {"r1", 0}, {"5", 3}, {"5", 1}}},
        {"a second click after a report", {{"p0", 0}, {"5", 1}, {"r0", 0}, {"p0", 0}, {"r0", 0}, {"5", 1}, {"5", 0}}},
        {"the reset keeps it", {{"p0", 0}, {"r0", 0}, {"0", 0}, {"5", 1}}},
        {"a release alone shows nothing", {{"r0", 0}, {"5", 0}, {"3", 0}}},
    };
    for (const auto& c : cases) {
        dos_input_reset();
        int n = 0;
        for (const Step& s : c.steps) {
            const std::string op = s.op;
            ++n;
            if (op[0] == 'p' || op[0] == 'r') {
                dos_mouse_button(op[1] - '0', op[0] == 'p');
                continue;
            }
            AX = op == "5" ? 0x0005 : op == "3" ? 0x0003 : 0x0000;
            BX = 0;
            rt_int(0x33, AT(0x6AE8));
            const u32 got = op == "5" ? static_cast<u32>(AX) : static_cast<u32>(BX);
            if (op != "0") {
                EXPECT_EQ(got, static_cast<u32>(s.expect)) << c.name << ", step " << n;
            }
        }
    }
    // The press count of AX=0005h is not changed by the latch: two clicks count two.
    dos_input_reset();
    for (int i = 0; i < 2; ++i) {
        dos_mouse_button(0, 1);
        dos_mouse_button(0, 0);
    }
    AX = 0x0005;
    BX = 0;
    rt_int(0x33, AT(0x6AE8));
    EXPECT_EQ(AX, 1u);
    EXPECT_EQ(BX, 2u);
}

TEST_F(Input, Retrace) {
    set_time(0.0135);
    EXPECT_EQ(dos_retrace(), 1);
    set_time(0.0130);
    EXPECT_EQ(dos_retrace(), 0);
}

}  // namespace

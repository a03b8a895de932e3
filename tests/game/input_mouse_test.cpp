// The game's mouse calls: new presses from INT 33h function 5, its own pointer moved by half
// the motion counts of function 0Bh inside its limits, and setting the position and limits.
#include "entry_equivalence.h"
#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

constexpr u32 kX = data_lin(0x9912), kY = data_lin(0x9914);
constexpr u32 kXMin = data_lin(0x9916), kXMax = data_lin(0x9918);
constexpr u32 kYMin = data_lin(0x991A), kYMax = data_lin(0x991C);
constexpr u32 kPrev = data_lin(0x991E);

struct Limits {
    s16 x_min, x_max, y_min, y_max;
};
constexpr Limits kFull{0, 319, 0, 199};

class Mouse : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        next_frame = 1e9;
        next_timer = 1e9;
        use_data_segment();
        set_limits(kFull);
        set_pos(160, 100);
    }
    static void set_limits(Limits l) {
        WR16(kXMin, static_cast<u16>(l.x_min));
        WR16(kXMax, static_cast<u16>(l.x_max));
        WR16(kYMin, static_cast<u16>(l.y_min));
        WR16(kYMax, static_cast<u16>(l.y_max));
    }
    static void set_pos(s16 x, s16 y) {
        WR16(kX, static_cast<u16>(x));
        WR16(kY, static_cast<u16>(y));
    }
    static s16 x() { return static_cast<s16>(RD16(kX)); }
    static s16 y() { return static_cast<s16>(RD16(kY)); }
    static s16 reg(u16 v) { return static_cast<s16>(v); }
    // Enters a continuation entry as the routine reaches it: the return offset of the
    // routine's caller, then the words the routine pushed, in push order.
    static void resume(fn f, std::initializer_list<u16> pushed) {
        push16(0xFFFF);
        for (u16 w : pushed) push16(w);
        rt_run(f);
    }
};

TEST_F(Mouse, PressesAreReportedOnceAtTheFirstRead) {
    AX = 0x7777;
    rt_load_seg(SR_DS, 0x0555);
    const u16 sp = SP;
    dos_mouse_button(0, 1);
    dos_mouse_button(1, 1);
    call(gm_01_6adc);
    EXPECT_EQ(static_cast<u16>(BX), 3);
    EXPECT_EQ(cpu.zf, 0u);
    EXPECT_EQ(RD16(kPrev), 3u);
    EXPECT_EQ(static_cast<u16>(AX), 0x7777);
    EXPECT_EQ(static_cast<u16>(DS), 0x0555);
    EXPECT_EQ(static_cast<u16>(SP), sp);
    EXPECT_EQ(static_cast<u16>(CX), 320) << "CX and DX as function 5 leaves them: the driver's x doubled";
    EXPECT_EQ(static_cast<u16>(DX), 100);

    call(gm_01_6adc);  // both still held
    EXPECT_EQ(static_cast<u16>(BX), 0);
    EXPECT_EQ(cpu.zf, 1u);
    EXPECT_EQ(cpu.cf, 0u);

    dos_mouse_button(1, 0);
    call(gm_01_6adc);  // a release is no press
    EXPECT_EQ(static_cast<u16>(BX), 0);
    EXPECT_EQ(RD16(kPrev), 1u);

    WR16(kPrev, 0);  // as a room scroll transition does: a held button counts again
    call(gm_01_6adc);
    EXPECT_EQ(static_cast<u16>(BX), 1);

    dos_mouse_button(1, 1);  // a press and release between two reads is seen once
    dos_mouse_button(1, 0);
    call(gm_01_6adc);
    EXPECT_EQ(static_cast<u16>(BX), 2);
    call(gm_01_6adc);
    EXPECT_EQ(static_cast<u16>(BX), 0);
}

TEST_F(Mouse, MotionMovesByHalfTheCountsInsideTheLimits) {
    const struct {
        const char* what;
        s16 x0, y0;
        int dx, dy;
        Limits lim;
        s16 x, y;
    } cases[] = {
        {"+5, -7", 100, 100, 5, -7, kFull, 102, 96},
        {"+1 is lost", 100, 100, 1, 1, kFull, 100, 100},
        {"-1 moves one left", 100, 100, -1, -1, kFull, 99, 99},
        {"+3 and -3", 100, 100, 3, -3, kFull, 101, 98},
        {"right edge and top", 318, 0, 10, -10, kFull, 319, 0},
        {"left edge and bottom", 2, 198, -40, 40, kFull, 0, 199},
        {"panel limits", 100, 50, 40, 200, {8, 111, 15, 94}, 111, 94},
        {"panel limits low side", 10, 20, -100, -100, {8, 111, 15, 94}, 8, 15},
    };
    for (const auto& c : cases) {
        set_limits(c.lim);
        set_pos(c.x0, c.y0);
        mmick_x = c.dx;
        mmick_y = c.dy;
        AX = 0x1234, BX = 0x5678;
        call(gm_01_6af7);
        EXPECT_EQ(x(), c.x) << c.what;
        EXPECT_EQ(y(), c.y) << c.what;
        EXPECT_EQ(reg(CX), c.x) << c.what;
        EXPECT_EQ(reg(DX), c.y) << c.what;
        EXPECT_EQ(static_cast<u16>(AX), 0x1234) << c.what;
        EXPECT_EQ(static_cast<u16>(BX), 0x5678) << c.what;
        EXPECT_EQ(mmick_x, 0) << "the counts are fetched";
    }
}

TEST_F(Mouse, RepeatedSmallCountsDriftOnlyLeft) {
    set_pos(100, 100);
    for (int i = 0; i < 5; ++i) {
        mmick_x = 1;
        call(gm_01_6af7);
    }
    EXPECT_EQ(x(), 100);
    for (int i = 0; i < 5; ++i) {
        mmick_x = -1;
        call(gm_01_6af7);
    }
    EXPECT_EQ(x(), 95);
}

TEST_F(Mouse, ReadGivesPressesAndPosition) {
    const u16 sp = SP;
    dos_mouse_button(0, 1);
    mmick_x = 20;
    mmick_y = -10;
    call(gm_01_6b41);
    EXPECT_EQ(static_cast<u16>(BX), 1);
    EXPECT_EQ(reg(CX), 170);
    EXPECT_EQ(reg(DX), 95);
    EXPECT_EQ(static_cast<u16>(SP), sp);
}

TEST_F(Mouse, SetPositionClampsWithoutTheDriver) {
    rt_load_seg(SR_DS, 0x0555);
    mmick_x = 7;
    const u16 sp = SP;
    CX = static_cast<u16>(-5);
    DX = 250;
    BX = 0x4242;
    call(gm_01_6b46);
    EXPECT_EQ(x(), 0);
    EXPECT_EQ(y(), 199);
    EXPECT_EQ(reg(CX), 0);
    EXPECT_EQ(reg(DX), 199);
    EXPECT_EQ(static_cast<u16>(AX), 0x1F41);
    EXPECT_EQ(static_cast<u16>(BX), 0x4242);
    EXPECT_EQ(static_cast<u16>(DS), 0x0555);
    EXPECT_EQ(static_cast<u16>(SP), sp);
    EXPECT_EQ(mmick_x, 7) << "the driver's pending motion stays";

    CX = 400, DX = static_cast<u16>(-3);
    call(gm_01_6b46);
    EXPECT_EQ(x(), 319);
    EXPECT_EQ(y(), 0);
    CX = 12, DX = 34;
    call(gm_01_6b46);
    EXPECT_EQ(x(), 12);
    EXPECT_EQ(y(), 34);
}

TEST_F(Mouse, SetLimits) {
    const struct {
        const char* what;
        s16 ax, cx, bx, dx;  // x min, x max, y min, y max asked for
        s16 x0, y0;
        bool taken;
        Limits lim;  // when taken
        s16 x, y;
        s16 out_ax, out_cx, out_bx, out_dx;
    } cases[] = {
        {"save panel", 8, 111, 15, 94, 200, 150, true, {8, 111, 15, 94}, 111, 94, 94, 111, 15, 94},
        {"back to full", 0, 319, 0, 199, 111, 94, true, kFull, 111, 94, 94, 319, 0, 199},
        {"bounded to the screen", -20, 500, -7, 300, 5, 5, true, kFull, 5, 5, 5, 319, 0, 199},
        {"pinned", 100, 100, 50, 50, 3, 190, true, {100, 100, 50, 50}, 100, 50, 50, 100, 50, 50},
        {"pointer below the minimum", 50, 60, 70, 80, 10, 10, true, {50, 60, 70, 80}, 50, 70, 70, 60, 70, 80},
        {"x min above x max", 350, 400, 0, 199, 7, 8, false, {}, 7, 8, 350, 319, 0, 199},
        {"both negative", -20, -5, 0, 199, 7, 8, false, {}, 7, 8, 0, -5, 0, 199},
        {"y min above y max", 0, 319, 120, 100, 7, 8, false, {}, 7, 8, 0, 319, 120, 100},
    };
    for (const auto& c : cases) {
        const Limits old{1, 300, 2, 190};
        set_limits(old);
        set_pos(c.x0, c.y0);
        rt_load_seg(SR_DS, 0x0555);
        SI = 0x9999;
        AX = static_cast<u16>(c.ax), CX = static_cast<u16>(c.cx);
        BX = static_cast<u16>(c.bx), DX = static_cast<u16>(c.dx);
        call(gm_01_6b82);
        const Limits want = c.taken ? c.lim : old;
        EXPECT_EQ(static_cast<s16>(RD16(kXMin)), want.x_min) << c.what;
        EXPECT_EQ(static_cast<s16>(RD16(kXMax)), want.x_max) << c.what;
        EXPECT_EQ(static_cast<s16>(RD16(kYMin)), want.y_min) << c.what;
        EXPECT_EQ(static_cast<s16>(RD16(kYMax)), want.y_max) << c.what;
        EXPECT_EQ(x(), c.x) << c.what;
        EXPECT_EQ(y(), c.y) << c.what;
        EXPECT_EQ(reg(AX), c.out_ax) << c.what;
        EXPECT_EQ(reg(CX), c.out_cx) << c.what;
        EXPECT_EQ(reg(BX), c.out_bx) << c.what;
        EXPECT_EQ(reg(DX), c.out_dx) << c.what;
        EXPECT_EQ(static_cast<u16>(SI), 0x9999) << c.what;
        EXPECT_EQ(static_cast<u16>(DS), 0x0555) << c.what;
        use_data_segment();
    }
}

// The continuation entries resume their routine behind a minimum test that passed, with the
// routine's pushed registers on the stack.
TEST_F(Mouse, ContinuationEntries) {
    const u16 sp = SP;
    // 1:6B12: CX = new x; DX = half the y motion
    set_pos(0, 100);
    CX = 400, DX = 3;
    resume(gm_01_6b12, {0x1111, kData});  // AX, DS
    EXPECT_EQ(x(), 319);
    EXPECT_EQ(y(), 103);
    EXPECT_EQ(static_cast<u16>(AX), 0x1111);
    EXPECT_EQ(static_cast<u16>(SP), sp);
    // 1:6B30: DX = new y
    DX = 250;
    resume(gm_01_6b30, {0x1111, kData});
    EXPECT_EQ(y(), 199);
    EXPECT_EQ(static_cast<u16>(SP), sp);
    // 1:6B58 and 1:6B6E: set position part-way, DS pushed
    CX = 20, DX = 500;
    resume(gm_01_6b58, {kData});
    EXPECT_EQ(x(), 20);
    EXPECT_EQ(y(), 199);
    CX = 21, DX = 22;
    resume(gm_01_6b6e, {kData});
    EXPECT_EQ(x(), 21);
    EXPECT_EQ(y(), 22);
    EXPECT_EQ(static_cast<u16>(SP), sp);
    // 1:6BCF and 1:6BEC: the limits stored, AX = the coordinate; SI and DS pushed
    set_limits({10, 20, 30, 40});
    set_pos(25, 45);
    AX = 25;
    resume(gm_01_6bcf, {0x9999, kData});  // SI, DS
    EXPECT_EQ(x(), 20);
    EXPECT_EQ(y(), 40);
    EXPECT_EQ(static_cast<u16>(SI), 0x9999);
    set_pos(15, 45);
    AX = 45;
    resume(gm_01_6bec, {0x9999, kData});
    EXPECT_EQ(x(), 15);
    EXPECT_EQ(y(), 40);
    EXPECT_EQ(static_cast<u16>(SP), sp);
}

TEST_F(Mouse, EveryEntryIsInTheTable) {
    for (u16 off : {0x6ADC, 0x6AF7, 0x6B12, 0x6B30, 0x6B41, 0x6B46, 0x6B58, 0x6B6E, 0x6B82, 0x6BCF, 0x6BEC})
        EXPECT_NE(find_fn(off), nullptr) << std::hex << off;
}

// Every continuation entry against its routine's run from the head: motion, a position and
// limits that each meet both bounds' tests.
TEST_F(Mouse, EveryEntryEndsAsTheHeadsRun) {
    const auto again = [this] {
        start_machine();
        next_frame = 1e9;
        next_timer = 1e9;
        use_data_segment();
        set_limits({10, 300, 10, 190});
        set_pos(160, 100);
    };
    EntryEquivalence motion(
        [&] {
            again();
            dos_mouse_move(20, 30);
        },
        [&] { call(gm_01_6af7); });
    // Half the motion (10, 15) added to (160, 100): 170 is inside the x limits, 115 inside the y.
    motion.check({{0x6b12, gm_01_6b12, 1, {}, Place{2, "CX=00aa DX=000f", "none", "store ds:9912 word"}},
                  {0x6b30, gm_01_6b30, 1, {}, Place{2, "DX=0073", "none", "store ds:9914 word"}}});
    EntryEquivalence position(
        [&] {
            again();
            CX = 400, DX = 150;
        },
        [&] { call(gm_01_6b46); });
    // x 400 is cut to the maximum 300; y 150 is inside.
    position.check({{0x6b58, gm_01_6b58, 1, {}, Place{1, "CX=0190 DX=0096", "CX", "store ds:9912 word"}},
                    {0x6b6e, gm_01_6b6e, 1, {}, Place{1, "CX=012c DX=0096", "none", "store ds:9912 word"}}});
    EntryEquivalence limits(
        [&] {
            again();
            // The old maxima lie below the pointer too: an entry made from this memory meets the
            // same stores as the head's run does under the new ones.
            set_limits({10, 150, 10, 95});
            AX = 20, CX = 100, BX = 20, DX = 90;
        },
        [&] { call(gm_01_6b82); });
    // The pointer at (160, 100) lies past both new maxima, 100 and 90.
    limits.check({{0x6bcf, gm_01_6bcf, 1, {}, Place{2, "AX=00a0", "AX", "store ds:9912 word"}},
                  {0x6bec, gm_01_6bec, 1, {}, Place{2, "AX=0064", "AX", "store ds:9914 word"}}});
}

}  // namespace

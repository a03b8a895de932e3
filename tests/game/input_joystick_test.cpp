// The game's joystick: the link in the timer chain (installation, chaining to the BIOS tick,
// sampling only in joystick mode), the button read and axis timing against the runtime's game
// port (which reads 0xF0: no stick), and the reading of a sample as directions and presses.
#include "entry_equivalence.h"
#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

constexpr u32 kInputDevice = data_lin(0x0AD5);
constexpr u32 kThresholds = data_lin(0x99BA);  // x low, x high, y low, y high
constexpr u32 kButtonsPrev = data_lin(0x99C2);
constexpr u32 kButtons = data_lin(0x99C3);
constexpr u32 kJoyX = data_lin(0x99C4), kJoyY = data_lin(0x99C6);
constexpr u32 kTicks = 0x46C;

// A clock that moves on by 2 microseconds (about 2.4 timer counts) at every reading.
double g_clock = 0;
double moving_clock() { return g_clock += 2e-6; }

class Joystick : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        prepare();
    }
    // A fresh machine for the next case of a table.
    void fresh() {
        start_machine();
        prepare();
    }
    void prepare() {
        next_frame = 1e9;
        next_timer = 1e9;
        use_data_segment();
        set_thresholds(100, 200, 110, 210);
        g_clock = 1.0;
    }
    static void set_thresholds(s16 xl, s16 xh, s16 yl, s16 yh) {
        WR16(kThresholds + 0, static_cast<u16>(xl));
        WR16(kThresholds + 2, static_cast<u16>(xh));
        WR16(kThresholds + 4, static_cast<u16>(yl));
        WR16(kThresholds + 6, static_cast<u16>(yh));
    }
    // The sample words as the image or an earlier sample left them.
    static void set_sample(u8 buttons, s16 x, s16 y) {
        WR8(kButtons, buttons);
        WR16(kJoyX, static_cast<u16>(x));
        WR16(kJoyY, static_cast<u16>(y));
    }
    static void push_frame() {
        push16(0x0202);
        push16(0xF000);
        push16(0xFFF0);
    }
    static s16 sreg(u16 v) { return static_cast<s16>(v); }
    // Sets every general register to a pattern and checks it later.
    static void mark_registers() {
        AX = 0xA0A0, BX = 0xB0B0, CX = 0xC0C0, DX = 0xD0D0, SI = 0x5151, DI = 0xD1D1, BP = 0xB1B1;
    }
    static void expect_registers_kept(const char* what) {
        EXPECT_EQ(static_cast<u16>(AX), 0xA0A0) << what;
        EXPECT_EQ(static_cast<u16>(BX), 0xB0B0) << what;
        EXPECT_EQ(static_cast<u16>(CX), 0xC0C0) << what;
        EXPECT_EQ(static_cast<u16>(DX), 0xD0D0) << what;
        EXPECT_EQ(static_cast<u16>(SI), 0x5151) << what;
        EXPECT_EQ(static_cast<u16>(DI), 0xD1D1) << what;
        EXPECT_EQ(static_cast<u16>(BP), 0xB1B1) << what;
        EXPECT_EQ(static_cast<u16>(DS), kData) << what;
    }
};

TEST_F(Joystick, InstallAndRestoreVector8) {
    rt_load_seg(SR_DS, 0x0555);
    call(gm_01_8c26);
    EXPECT_EQ(RD16(8 * 4), 0x8C51u);
    EXPECT_EQ(RD16(8 * 4 + 2), 0x1010u);
    EXPECT_EQ(RD16(code_lin(0x8C94)), 0x0008u);
    EXPECT_EQ(RD16(code_lin(0x8C96)), 0xF000u);
    EXPECT_EQ(static_cast<u16>(AX), 0x2508);
    EXPECT_EQ(static_cast<u16>(BX), 0x0008);
    EXPECT_EQ(static_cast<u16>(ES), 0xF000);
    EXPECT_EQ(static_cast<u16>(DX), 0x8C51);
    EXPECT_EQ(static_cast<u16>(DS), 0x0555);

    WR16(8 * 4, 0x0238);  // the game's own handler goes in front of the link
    call(gm_01_8c44);
    EXPECT_EQ(RD16(8 * 4), 0x0008u);
    EXPECT_EQ(RD16(8 * 4 + 2), 0xF000u);
    EXPECT_EQ(static_cast<u16>(AX), 0x2508);
    EXPECT_EQ(static_cast<u16>(DX), 0x0008);
    EXPECT_EQ(static_cast<u16>(DS), 0x0555);
}

// The link on vector 8, delivered by the poll: it chains to the BIOS tick (the tick count
// rises and the frame is gone, so the delivery logs no stack complaint) and samples only in
// joystick mode. With no stick on the runtime's port the sample reads as centre.
TEST_F(Joystick, LinkThroughTheTimerChain) {
    const struct {
        u8 device;
        bool samples;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        fresh();
        call(gm_01_8c26);
        WR8(kInputDevice, c.device);
        set_sample(0x03, 5000, -5000);
        dos_clock_hook = moving_clock;
        for (int i = 0; i < 3; ++i) {
            next_timer = 0;  // due at once
            irq_poll();
        }
        EXPECT_EQ(RD32(kTicks), 3u) << int(c.device);
        for (const auto& l : log_lines())
            EXPECT_EQ(l.find("irq 8 handler left sp"), std::string::npos) << int(c.device) << ": " << l;
        if (c.samples) {
            EXPECT_EQ(RD8(kButtons), 0u);
            EXPECT_EQ(sreg(RD16(kJoyX)), 100) << "x low stands in for a missing stick";
            EXPECT_EQ(sreg(RD16(kJoyY)), 110);
        } else {
            EXPECT_EQ(RD8(kButtons), 0x03u) << int(c.device);
            EXPECT_EQ(sreg(RD16(kJoyX)), 5000) << int(c.device);
            EXPECT_EQ(sreg(RD16(kJoyY)), -5000) << int(c.device);
        }
    }
}

TEST_F(Joystick, LinkCalledDirectlyKeepsRegistersAndRemovesTheFrame) {
    call(gm_01_8c26);  // once: a second install would chain the link to itself
    for (u8 device : {1, 2}) {
        WR8(kInputDevice, device);
        WR32(kTicks, 41);
        set_sample(0x01, 1, 2);
        mark_registers();
        const u16 sp = SP;
        push_frame();
        rt_run(gm_01_8c51);
        EXPECT_EQ(static_cast<u16>(SP), sp) << int(device);
        EXPECT_EQ(RD32(kTicks), 42u) << int(device);
        expect_registers_kept(device == 1 ? "keyboard mode" : "joystick mode");
        // The test clock stands still: the timing sees no count elapse and times out.
        EXPECT_EQ(sreg(RD16(kJoyX)), device == 2 ? 100 : 1);
        EXPECT_EQ(sreg(RD16(kJoyY)), device == 2 ? 110 : 2);
        EXPECT_EQ(RD8(kButtons), device == 2 ? 0u : 1u);
    }
}

// The game's handler in front of the link passes the tick on by a far jump through its saved
// vector; the link then runs with the frame the handler was entered with.
TEST_F(Joystick, LinkReachedByAFarJumpFromTheHandlerInFront) {
    call(gm_01_8c26);
    WR8(kInputDevice, 0);
    const u16 sp = SP;
    push_frame();
    rt_run([] { rt_jump_far(0x1010, 0x8C51, AT(0x0269)); });
    EXPECT_EQ(static_cast<u16>(SP), sp);
    EXPECT_EQ(RD32(kTicks), 1u);
}

// With no stick behind the game port every sample is a time-out and reads as centre, with the
// thresholds of a default configuration (all 0) as with calibrated ones.
TEST_F(Joystick, NoStickNeverSteers) {
    const struct { s16 xl, xh, yl, yh; } cases[] = {{0, 0, 0, 0}, {100, 200, 110, 210}, {-50, 50, -60, 60}};
    call(gm_01_8c26);
    dos_clock_hook = moving_clock;
    WR8(kInputDevice, 2);
    for (const auto& c : cases) {
        set_thresholds(c.xl, c.xh, c.yl, c.yh);
        for (int i = 0; i < 4; ++i) {
            push_frame();
            rt_run(gm_01_8c51);
            call(gm_01_8c98);
            EXPECT_EQ(static_cast<u16>(CX), 0) << c.xl;
            EXPECT_EQ(static_cast<u16>(DX), 0) << c.xl;
            EXPECT_EQ(static_cast<u16>(BX), 0) << c.xl;
        }
    }
}

// The timing from its start under the runtime's port: it always ends with CF = 1 and keeps
// AX, BX, SI and BP; the stack is balanced.
TEST_F(Joystick, TimingOfAMissingStickTimesOut) {
    for (bool moving : {false, true}) {
        if (moving) dos_clock_hook = moving_clock;
        mark_registers();
        const u16 sp = SP;
        call(gm_01_69cd);
        EXPECT_EQ(cpu.cf, 1u) << moving;
        EXPECT_EQ(static_cast<u16>(SP), sp);
        EXPECT_EQ(static_cast<u16>(AX), 0xA0A0);
        EXPECT_EQ(static_cast<u16>(BX), 0xB0B0);
        EXPECT_EQ(static_cast<u16>(SI), 0x5151);
        EXPECT_EQ(static_cast<u16>(BP), 0xB1B1);
        EXPECT_EQ(static_cast<u16>(DI), 0xD1D1);
    }
}

// The evaluation of a sample, entered at 1:6A1D with the timing's frame on the stack: AL the
// port byte, BL the pending axes, CX the counts since the fire. Later passes read the port as
// 0xF0 (both axes low) at a current count 50 below the start count.
TEST_F(Joystick, TimingRecordsEachAxisWhenItFalls) {
    const struct {
        const char* what;
        u8 port, pending;
        u16 elapsed;
        u16 x, y;
    } cases[] = {
        {"both fall together", 0xF0, 3, 77, 77, 77},
        {"x first, y at the next pass", 0xF2, 3, 100, 100, 50},
        {"y first, x at the next pass", 0xF1, 3, 100, 50, 100},
        {"nothing yet, both at the next pass", 0xF3, 3, 100, 50, 50},
        {"x was timed earlier, y falls now", 0xF0, 2, 120, 0x1111, 120},
    };
    set_time(0.01);  // the count stands at 0xFFFF - 11931 = 0xD164
    const u16 count = 0xD164;
    for (const auto& c : cases) {
        const u16 sp = SP;
        push16(0xFFFF);  // return offset
        push16(0xB1B1);  // BP
        BP = SP;
        push16(0x1111);  // x time
        push16(0x2222);  // y time
        push16(0xA0A0);  // AX
        push16(0xB0B0);  // BX
        push16(0x5151);  // SI
        SI = static_cast<u16>(count + 50);
        DX = 0x201;
        AL = c.port;
        BL = c.pending;
        CX = c.elapsed;
        rt_run(gm_01_6a1d);
        EXPECT_EQ(cpu.cf, 0u) << c.what;
        EXPECT_EQ(static_cast<u16>(CX), c.x) << c.what;
        EXPECT_EQ(static_cast<u16>(DX), c.y) << c.what;
        EXPECT_EQ(static_cast<u16>(SP), sp) << c.what;
        EXPECT_EQ(static_cast<u16>(BP), 0xB1B1) << c.what;
        EXPECT_EQ(static_cast<u16>(AX), 0xA0A0) << c.what;
        EXPECT_EQ(static_cast<u16>(BX), 0xB0B0) << c.what;
        EXPECT_EQ(static_cast<u16>(SI), 0x5151) << c.what;
    }
}

TEST_F(Joystick, ButtonRead) {
    AX = 0x12FF;
    DX = 0x4444;
    call(gm_01_69be);
    EXPECT_EQ(static_cast<u16>(AX), 0x1200) << "no button held on the runtime's port";
    EXPECT_EQ(static_cast<u16>(DX), 0x4444);
    // From the port byte on, as after the read: button bits read 0 while held.
    const struct {
        fn entry;
        u8 port, al;
    } cases[] = {{gm_01_69c5, 0xCF, 0x30}, {gm_01_69c7, 0xEF, 0x10}, {gm_01_69c7, 0xDF, 0x20}, {gm_01_69c7, 0xFF, 0}};
    for (const auto& c : cases) {
        const u16 sp = SP;
        push16(0xFFFF);
        push16(0x4444);  // DX
        DX = 0x201;
        AX = 0x1200 | c.port;
        rt_run(c.entry);
        EXPECT_EQ(static_cast<u16>(AX), 0x1200 | c.al) << std::hex << int(c.port);
        EXPECT_EQ(static_cast<u16>(DX), 0x4444);
        EXPECT_EQ(static_cast<u16>(SP), sp);
    }
}

TEST_F(Joystick, ReadingDirections) {
    const struct {
        s16 xl, xh, yl, yh, x, y;
        s16 cx, dx;
    } cases[] = {
        {100, 200, 110, 210, 150, 150, 0, 0},
        {100, 200, 110, 210, 100, 210, 0, 0},  // equal to a threshold: centre
        {100, 200, 110, 210, 99, 109, -1, -1},
        {100, 200, 110, 210, 201, 211, 1, 1},
        {100, 200, 110, 210, -30000, 30000, -1, 1},
        {0, 0, 0, 0, 0, 1, 0, 1},
        // low above high: no centre at all
        {200, 100, 200, 100, 150, 250, -1, 1},
        {200, 100, 200, 100, 200, 199, 1, -1},
    };
    for (const auto& c : cases) {
        set_thresholds(c.xl, c.xh, c.yl, c.yh);
        set_sample(0, c.x, c.y);
        rt_load_seg(SR_DS, 0x0555);
        rt_load_seg(SR_ES, 0x0666);
        SI = 0x5151, DI = 0xD1D1, BP = 0xB1B1;
        cpu.cf = 1;
        call(gm_01_8c98);
        EXPECT_EQ(sreg(CX), c.cx) << c.x << " against " << c.xl << ".." << c.xh;
        EXPECT_EQ(sreg(DX), c.dx) << c.y << " against " << c.yl << ".." << c.yh;
        EXPECT_EQ(sreg(AX), c.y);
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(static_cast<u16>(DS), 0x0555);
        EXPECT_EQ(static_cast<u16>(ES), 0x0666);
        EXPECT_EQ(static_cast<u16>(SI), 0x5151);
        EXPECT_EQ(static_cast<u16>(DI), 0xD1D1);
        EXPECT_EQ(static_cast<u16>(BP), 0xB1B1);
    }
}

TEST_F(Joystick, ReadingReportsEachPressOnce) {
    WR8(kButtonsPrev, 0);
    const struct {
        u8 buttons;
        u16 bx;
    } steps[] = {{1, 1}, {1, 0}, {3, 2}, {3, 0}, {0, 0}, {1, 1}, {2, 2}};
    for (const auto& s : steps) {
        WR8(kButtons, s.buttons);
        BX = 0xFFFF;
        call(gm_01_8c98);
        EXPECT_EQ(static_cast<u16>(BX), s.bx) << int(s.buttons);
        EXPECT_EQ(RD8(kButtonsPrev), s.buttons);
    }
}

TEST_F(Joystick, ReadingEntriesBelowTheLowThresholds) {
    set_sample(0, 500, 500);  // far above both highs: only the entries give -1
    push16(0xFFFF);
    push16(0x0555);  // DS
    AX = 500;
    rt_run(gm_01_8cb4);
    EXPECT_EQ(sreg(CX), -1);
    EXPECT_EQ(sreg(DX), 1);
    EXPECT_EQ(static_cast<u16>(DS), 0x0555);
    use_data_segment();
    push16(0xFFFF);
    push16(0x0555);
    CX = 1;
    rt_run(gm_01_8ccd);
    EXPECT_EQ(sreg(CX), 1);
    EXPECT_EQ(sreg(DX), -1);
    EXPECT_EQ(cpu.cf, 0u);
}

TEST_F(Joystick, EveryEntryIsInTheTable) {
    for (u16 off :
         {0x69BE, 0x69C5, 0x69C7, 0x69CD, 0x69E2, 0x69E4, 0x69E8, 0x69EA, 0x69F0, 0x69F2, 0x69FF, 0x6A01, 0x6A05,
          0x6A07, 0x6A0D, 0x6A0F, 0x6A1B, 0x6A1D, 0x6A4B, 0x8C26, 0x8C44, 0x8C51, 0x8C86, 0x8C98, 0x8CB4, 0x8CCD})
        EXPECT_NE(find_fn(off), nullptr) << std::hex << off;
}

// ---- every continuation entry against its routine's run from the head ----

// A stick behind the game port: both axis bits high for `x` and `y` reads after each fire.
struct Stick {
    int x = 0, y = 0, reads = 0;
};
Stick g_stick;
int stick_port(u32 port, int out, u32* v) {
    if (port != 0x201) return 0;
    if (out) {
        g_stick.reads = 0;
        return 1;
    }
    ++g_stick.reads;
    *v = 0xF0 | (g_stick.reads <= g_stick.x ? 1 : 0) | (g_stick.reads <= g_stick.y ? 2 : 0);
    return 1;
}

class JoystickEntries : public Joystick {
protected:
    void TearDown() override {
        dos_port_hook = nullptr;
        Joystick::TearDown();
    }
    void check(const Stick& stick, const std::function<void()>& more, const std::function<void()>& head,
               const std::vector<EntryCase>& cases) {
        EntryEquivalence eq(
            [&] {
                fresh();
                g_stick = stick;
                dos_port_hook = stick.x || stick.y ? stick_port : nullptr;
                dos_clock_hook = moving_clock;
                more();
            },
            head);
        eq.check(cases);
    }
};

TEST_F(JoystickEntries, ButtonsAxesLinkAndReading) {
    // The button read: DX pushed; the port reads F0h.
    const Place buttons{1, "AL=f0", "AL DX", "none"};
    check(
        {}, [] {}, [&] { call(gm_01_69be); },
        {{0x69c5, gm_01_69c5, 1, {}, buttons}, {0x69c7, gm_01_69c7, 1, {}, buttons}});
    // A stick: x falls at the third pass, y at the fifth. The timing's frame is BP, two locals and
    // AX, BX and SI (six words); BL holds the pending axes, the port byte is F0h plus the axis bits
    // still high.
    const Place start_low{6, "none", "none", "in 40"};
    const Place start_high{6, "AL", "AH", "in 40"};
    const Place fire{6, "AX DX=0201", "AX SI", "out 201"};
    const Place count_low{6, "SI BL=03", "none", "in 40"};
    const Place count_high{6, "AL", "CL", "in 40"};
    const Place axes_read{6, "AL CL SI DX=0201", "CX", "in 201"};
    const Place no_change{6, "AL=f3 BL=03", "AL", "out 43=00"};
    check(
        {3, 5}, [] {}, [&] { call(gm_01_69cd); },
        {{0x69e2, gm_01_69e2, 1, {}, start_low},
         {0x69e4, gm_01_69e4, 1, {}, start_low},
         {0x69e8, gm_01_69e8, 1, {}, start_high},
         {0x69ea, gm_01_69ea, 1, {}, start_high},
         {0x69f0, gm_01_69f0, 1, {}, fire},
         {0x69f2, gm_01_69f2, 1, {}, fire},
         {0x69ff, gm_01_69ff, 1, {}, count_low},
         {0x6a01, gm_01_6a01, 1, {}, count_low},
         {0x6a05, gm_01_6a05, 1, {}, count_high},
         {0x6a07, gm_01_6a07, 1, {}, count_high},
         {0x6a0d, gm_01_6a0d, 1, {}, axes_read},
         {0x6a0f, gm_01_6a0f, 1, {}, axes_read},
         {0x6a1b, gm_01_6a1b, 1, {}, no_change},
         {0x6a1d, gm_01_6a1d, 1, {}, no_change},
         {0x6a01, gm_01_6a01, 4, {}, Place{6, "SI BL=02", "none", "in 40"}},
         // Both bits low at the fifth pass: y falls, its time is stored.
         {0x6a1d, gm_01_6a1d, 5, {}, Place{6, "AL=f0 BL=02 CX BP", "AL BX", "store ss:[bp+fffc] word"}}});
    // No stick: the read after the fire times out.
    check(
        {}, [] {}, [&] { call(gm_01_69cd); }, {{0x6a4b, gm_01_6a4b, 1, {}, Place{6, "BP", "AX BX SI BP", "none"}}});
    // The link in joystick mode without a stick: the time-out's thresholds. AX, CX, DX and DS
    // pushed.
    check(
        {},
        [] {
            WR8(kInputDevice, 2);
            WR16(code_lin(0x8C94), 0xFF53);
            WR16(code_lin(0x8C96), 0xF000);
            push_frame();
        },
        [&] { rt_run(gm_01_8c51); }, {{0x8c86, gm_01_8c86, 1, {}, Place{4, "none", "AX", "store ds:99c4 word"}}});
    // Both axes below their low thresholds; DS pushed.
    check(
        {}, [] { set_sample(0, 50, 60); }, [&] { call(gm_01_8c98); },
        {{0x8cb4, gm_01_8cb4, 1, {}, Place{1, "none", "AX BX CX DX", "store ds:99c2 byte"}},
         {0x8ccd, gm_01_8ccd, 1, {}, Place{1, "CX", "BX DX", "store ds:99c2 byte"}}});
}

}  // namespace

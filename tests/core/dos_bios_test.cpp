// Software interrupts: the game's own handlers before the built-in services, the video and
// keyboard BIOS, equipment, memory, system, time-of-day and multiplex services, interrupts
// without a service, and the mouse driver with its BRAK_RATE read-rate report.
#include <string>
#include <vector>

#include "gm.h"
#include "machine.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

// The calling address handed to rt_int; the log lines for unknown interrupts quote it as 1:4567.
constexpr u32 kAt = AT(0x4567);

class Bios : public ServiceMachine {
protected:
    static void interrupt(u32 n) { rt_int(n, kAt); }

    // Loads all four registers on each call, with 0 for an argument left out, so the results of
    // one call must be checked before the next.
    static void mouse(u16 ax, u16 bx = 0, u16 cx = 0, u16 dx = 0) {
        AX = ax;
        BX = bx;
        CX = cx;
        DX = dx;
        interrupt(0x33);
    }

    // A press and its release: the button is no longer held afterwards, but the press stays
    // counted until a report fetches it.
    static void click(int button) {
        dos_mouse_button(button, 1);
        dos_mouse_button(button, 0);
    }
};

int handler_runs = 0;
// Ends with IRET, which must take off the stack what the interrupt put there; the test compares SP
// to prove it.
void game_handler() {
    handler_runs += 1;
    IRET();
}

TEST_F(Bios, AHookedVectorRunsTheGameHandlerInstead) {
    Table tab;
    tab.add(0x5000, game_handler).install();
    for (u32 n : {0x10u, 0x21u, 0x33u, 0x05u}) {
        // Vector n is a far pointer at n * 4, offset word first and segment word second; for INT
        // 10h that is 0x40 and 0x42.
        WR16(n * 4, 0x5000);
        WR16(n * 4 + 2, kCode);
        handler_runs = 0;
        const u32 sp = SP;
        AX = 0x0013;  // set mode 13h, for INT 10h
        interrupt(n);
        EXPECT_EQ(handler_runs, 1) << n;
        EXPECT_EQ(SP, sp);
        EXPECT_EQ(AX, 0x0013);
    }
    // The built-in INT 10h would have left mode 0x13 here, and the built-in path for INT 05h would
    // have logged a line.
    EXPECT_EQ(vga_mode, 3);
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(Bios, VideoBios) {
    // The rows run in order and share the video mode: 0x0F00 reads back what the row before it
    // set. Its answer 0x2813 is 40 columns in AH and mode 0x13 in AL. 0x0093 sets mode 0x13
    // because bit 7 of AL is masked off, yet AX comes back unchanged.
    const struct {
        u16 ax;
        u16 ax_out;
        u16 bx_out;
        int mode;
    } cases[] = {
        {0x0013, 0x0013, 0x7777, 0x13}, {0x0F00, 0x2813, 0x7777, 0x13}, {0x0003, 0x0003, 0x7777, 0x03},
        {0x0093, 0x0093, 0x7777, 0x13}, {0x0F55, 0x2813, 0x7777, 0x13}, {0x1A00, 0x1A1A, 0x0008, 0x13},
        {0x1A01, 0x1A01, 0x7777, 0x13}, {0x1234, 0x1234, 0x7777, 0x13},
    };
    for (const auto& c : cases) {
        AX = c.ax;
        // 0x7777 is a marker: a register that still holds it was not written by the service.
        BX = 0x7777;
        CX = 0x7777;
        DX = 0x7777;
        cpu.cf = 0;
        interrupt(0x10);
        EXPECT_EQ(AX, c.ax_out) << std::hex << c.ax;
        EXPECT_EQ(BX, c.bx_out) << std::hex << c.ax;
        EXPECT_EQ(CX, 0x7777);
        EXPECT_EQ(DX, 0x7777);
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(vga_mode, c.mode) << std::hex << c.ax;
    }
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(Bios, EquipmentMemorySystemAndMultiplex) {
    // INT 12h answers in KB, 0x0280 = 640. The two INT 15h functions are refused with the carry
    // set and AX kept, and INT 2Fh answers 0 in AX.
    const struct {
        u32 n;
        u16 ax;
        u16 ax_out;
        u32 cf_out;
    } cases[] = {
        {0x11, 0x1234, 0x4026, 0}, {0x12, 0x1234, 0x0280, 0}, {0x15, 0xC000, 0xC000, 1},
        {0x15, 0x8600, 0x8600, 1}, {0x2F, 0x1600, 0x0000, 0}, {0x2F, 0x4300, 0x0000, 0},
    };
    for (const auto& c : cases) {
        AX = c.ax;
        BX = 0x7777;
        CX = 0x7777;
        cpu.cf = 0;
        interrupt(c.n);
        EXPECT_EQ(AX, c.ax_out) << std::hex << c.n;
        EXPECT_EQ(cpu.cf, c.cf_out) << std::hex << c.n;
        EXPECT_EQ(BX, 0x7777);
        EXPECT_EQ(CX, 0x7777);
    }
}

TEST_F(Bios, KeyboardBiosNeverHoldsAKey) {
    // The read calls (AH 00h and 10h) return AX 0 at once instead of waiting. The status calls
    // (01h and 11h) say "no key" through the zero flag and keep AX. AH 02h clears only AL, so
    // 0x0255 becomes 0x0200.
    const struct {
        u16 ax;
        u16 ax_out;
        u32 zf_out;
    } cases[] = {
        {0x0000, 0x0000, 0}, {0x10FF, 0x0000, 0}, {0x0100, 0x0100, 1}, {0x1100, 0x1100, 1},
        {0x0255, 0x0200, 0}, {0x0305, 0x0305, 0}, {0x0501, 0x0501, 0},
    };
    for (const auto& c : cases) {
        AX = c.ax;
        // The flags start opposite to what would hide a mistake: a zero flag of 1 can only come
        // from the service, and a carry of 1 shows that it was left alone.
        cpu.zf = 0;
        cpu.cf = 1;
        interrupt(0x16);
        EXPECT_EQ(AX, c.ax_out) << std::hex << c.ax;
        EXPECT_EQ(cpu.zf, c.zf_out) << std::hex << c.ax;
        EXPECT_EQ(cpu.cf, 1u);
    }
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(Bios, TimeOfDayIsTheTickCount) {
    // The high word of the 32-bit count comes back in CX and the low word in DX. AL is cleared
    // while AH keeps its 0x12.
    WR32(0x46C, 0x00010002);
    AX = 0x1234;
    interrupt(0x1A);
    EXPECT_EQ(AX, 0x1200);
    EXPECT_EQ(CX, 1);
    EXPECT_EQ(DX, 2);
}

TEST_F(Bios, InterruptsWithoutAServiceAreLoggedEveryTime) {
    // 0x05 comes twice so that a log which dropped repeats would fail the comparison below.
    for (u32 n : {0x05u, 0x05u, 0xE0u}) {
        AX = 0x1234;
        BX = 0x5678;
        cpu.cf = 0;
        interrupt(n);
        EXPECT_EQ(AX, 0x1234);
        EXPECT_EQ(BX, 0x5678);
        EXPECT_EQ(cpu.cf, 0u);
    }
    const std::vector<std::string> want = {
        "int 05h AX=1234 not implemented (at 1:4567)",
        "int 05h AX=1234 not implemented (at 1:4567)",
        "int e0h AX=1234 not implemented (at 1:4567)",
    };
    EXPECT_EQ(log_lines(), want);
}

// ---- mouse ----

TEST_F(Bios, MouseResetKeepsTheMouseState) {
    // The click and the move come before the reset: afterwards the press is still counted, and the
    // column is (160 + 4) * 2 = 328.
    click(0);
    dos_mouse_move(4, 0);
    mouse(0x0000);
    EXPECT_EQ(AX, 0xFFFF);
    EXPECT_EQ(BX, 2);
    mouse(0x0005, 0);
    EXPECT_EQ(BX, 1);
    EXPECT_EQ(CX, 328);
}

TEST_F(Bios, MousePositionIsReportedDoubledAndSetInsideThePicture) {
    mouse(0x0003);
    EXPECT_EQ(BX, 0);
    EXPECT_EQ(CX, 320);
    EXPECT_EQ(DX, 100);

    mmick_x = 5;
    mmick_y = -3;
    // The column is halved and then held to 0..319, the row is held to 0..199. 101 gives 50, and
    // 700 gives 350, cut to 319. Both are signed words: 0xFFFE is -2 and ends at 0, while 0x7FFF
    // is a large positive row and ends at 199.
    const struct {
        u16 cx, dx;
        int x, y;
    } cases[] = {
        {101, 50, 50, 50},      {638, 199, 319, 199},     {700, 300, 319, 199},
        {0xFFFE, 0xFFFF, 0, 0}, {0x8000, 0x7FFF, 0, 199}, {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        mouse(0x0004, 0, c.cx, c.dx);
        EXPECT_EQ(mx, c.x) << c.cx;
        EXPECT_EQ(my, c.y) << c.dx;
    }
    EXPECT_EQ(mmick_x, 5);  // setting the position leaves the pending motion alone
    EXPECT_EQ(mmick_y, -3);

    mouse(0x0004, 0, 101, 50);
    dos_mouse_button(1, 1);
    mouse(0x0003);
    EXPECT_EQ(BX, 2);
    // Set as 101, read back as 100: the halving dropped the odd unit.
    EXPECT_EQ(CX, 100);
    EXPECT_EQ(DX, 50);
}

TEST_F(Bios, ButtonPressesAreCountedPerButton) {
    click(0);
    click(0);
    click(1);
    dos_mouse_button(2, 1);  // the middle button, held
    mouse(0x0005, 0);
    EXPECT_EQ(AX, 7);  // held now: the middle button; the clicks since the last report: left, right
    EXPECT_EQ(BX, 2);
    EXPECT_EQ(CX, 320);
    EXPECT_EQ(DX, 100);
    // The first report cleared the left button's count, so asking again gives 0.
    mouse(0x0005, 0);
    EXPECT_EQ(BX, 0);
    EXPECT_EQ(mpress[1], 1);  // the right button's count is untouched

    // BX & 3 = 3 names no button: no count is read or cleared.
    mouse(0x0005, 3);
    // Only the held middle button is left, bit 2; the earlier reports have used up the left and
    // right clicks.
    EXPECT_EQ(AX, 4);
    EXPECT_EQ(BX, 0);
    EXPECT_EQ(CX, 320);
    EXPECT_EQ(DX, 100);
    EXPECT_EQ(mpress[0], 0);
    EXPECT_EQ(mpress[1], 1);
    EXPECT_EQ(mpress[2], 1);

    mouse(0x0005, 0x0005);  // BX & 3 = 1: the right button
    EXPECT_EQ(BX, 1);
    // The middle button's press counts although it was never released, and this report clears it.
    mouse(0x0005, 2);
    EXPECT_EQ(BX, 1);
    EXPECT_EQ(mpress[2], 0);
}

TEST_F(Bios, MotionCountersAreFetchedOnce) {
    dos_mouse_move(-10, 7);
    mouse(0x000B, 0x1111);
    // -10 as a 16-bit word. The fetch empties the counters, so the second call below returns 0 for
    // both.
    EXPECT_EQ(CX, 0xFFF6);
    EXPECT_EQ(DX, 7);
    EXPECT_EQ(AX, 0x000B);
    EXPECT_EQ(BX, 0x1111);
    mouse(0x000B, 0x1111);
    EXPECT_EQ(CX, 0);
    EXPECT_EQ(DX, 0);
}

TEST_F(Bios, OtherMouseFunctions) {
    mmick_x = 9;
    click(0);
    // Function 0x0006 is the one that gets logged, once per call; the others are accepted
    // silently. The distinct register values show that none of them is changed.
    for (u16 ax : {0x0001, 0x0002, 0x0007, 0x0008, 0x000C, 0x000F, 0x001A, 0x0006, 0x0006}) {
        mouse(ax, 0x1111, 0x2222, 0x3333);
        EXPECT_EQ(AX, ax);
        EXPECT_EQ(BX, 0x1111);
        EXPECT_EQ(CX, 0x2222);
        EXPECT_EQ(DX, 0x3333);
    }
    // Position, pending motion and press count must also survive these calls.
    EXPECT_EQ(mx, 160);
    EXPECT_EQ(mmick_x, 9);
    EXPECT_EQ(mpress[0], 1);
    const std::vector<std::string> want = {"int 33h AX=0006 not implemented", "int 33h AX=0006 not implemented"};
    EXPECT_EQ(log_lines(), want);
}

TEST_F(Bios, MouseReadRateReport) {
    {
        // Set for the inner block only, so the read at 6.5 runs without it.
        ScopedEnv rate("BRAK_RATE", "1");
        // Four reads in the 2 seconds up to 2.0 give 2.0/s, then two reads up to 4.0 give 1.0/s.
        for (double t : {0.5, 1.0, 1.5, 2.0, 3.0, 4.0}) {
            set_time(t);
            mouse(0x000B);
        }
    }
    set_time(6.5);  // without BRAK_RATE the count still starts again
    mouse(0x000B);
    ScopedEnv rate("BRAK_RATE", "1");
    // The period starts at 6.5, so four reads by 8.5 give 2.0/s. Had the silent read not restarted
    // it, the period would still run from 4.0 and the rate would come out lower.
    for (double t : {7.0, 7.5, 8.0, 8.5}) {
        set_time(t);
        mouse(0x000B);
    }
    const std::vector<std::string> want = {"mouse reads 2.0/s", "mouse reads 1.0/s", "mouse reads 2.0/s"};
    EXPECT_EQ(log_lines(), want);
}

}  // namespace

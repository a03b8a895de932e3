// Game code of the code segment's page 1:8000 to 1:8FFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// Joystick: a link in the timer interrupt chain samples the game port into `joy_buttons`
// (DS:99C3), `joy_x` (DS:99C4) and `joy_y` (DS:99C6) while `input_device` (DS:0AD5) is 2; the
// reading turns the last sample into directions against `joy_thresholds` (DS:99BA x low,
// 99BC x high, 99BE y low, 99C0 y high). The vector the link chains to, `joy_old_int8`, lives
// in the code segment (CS:8C94 offset, CS:8C96 segment).

// 1:8C26 install the joystick link on vector 8, keeping the old vector in `joy_old_int8`
void gm_01_8c26() {
    push16(DS);
    AX = 0x3508;
    rt_int(0x21, AT(0x8C2A));
    WR16(cs(0x8C96), ES);
    WR16(cs(0x8C94), BX);
    DS = 0x1010;
    AX = 0x2508;
    DX = 0x8C51;
    rt_int(0x21, AT(0x8C40));
    DS = pop16();
    RET();
}

// 1:8C44 put vector 8 back from `joy_old_int8`
void gm_01_8c44() {
    push16(DS);
    DX = RD16(cs(0x8C94));
    DS = RD16(cs(0x8C96));
    AX = 0x2508;
    rt_int(0x21, AT(0x8C4D));
    DS = pop16();
    RET();
}

// 1:8C51 joystick link of the timer chain: sample the stick in joystick mode, then chain
// through `joy_old_int8` with the interrupt frame still on the stack
static void joy_link(u16 entry) {
    if (entry == 0x8c86) goto L8c86;
    push16(AX);
    push16(CX);
    push16(DX);
    push16(DS);
    DX = 0x1F41;
    DS = DX;
    cmp8(RD8(ds(0x0AD5)), 2);
    if (jne()) goto chain;
    call_near(gm_01_69be, 0x8C65);
    AL = shr8(AL, 4);
    WR8(ds(0x99C3), AL);  // stored before the timing, so a time-out still updates the buttons
    call_near(gm_01_69cd, 0x8C73);
    if (jb()) goto L8c86;
    WR16(ds(0x99C4), CX);
    WR16(ds(0x99C6), DX);
chain:
    DS = pop16();
    DX = pop16();
    CX = pop16();
    AX = pop16();
    rt_jump_far(RD16(cs(0x8C96)), RD16(cs(0x8C94)), AT(0x8C81));
    return;
L8c86:  // the timing timed out: the low thresholds stand in for the sample; DS = game data
    AX = RD16(ds(0x99BA));
    WR16(ds(0x99C4), AX);
    AX = RD16(ds(0x99BE));
    WR16(ds(0x99C6), AX);
    POLL();
    goto chain;
}
void gm_01_8c51() { joy_link(0x8c51); }
void gm_01_8c86() { joy_link(0x8c86); }

// 1:8C98 read the joystick: CX, DX = -1, 0 or +1 for x and y (strict signed tests, the low
// threshold first), BX = buttons newly pressed since the last call, AX = `joy_y`, CF = 0
static void joy_read(u16 entry) {
    switch (entry) {
        case 0x8cb4: goto L8cb4;
        case 0x8ccd: goto L8ccd;
        default: break;
    }
    push16(DS);
    AX = 0x1F41;
    DS = AX;
    AX = RD16(ds(0x99C4));
    cmp16(AX, RD16(ds(0x99BA)));
    if (jl()) goto L8cb4;
    CX = 0;
    cmp16(AX, RD16(ds(0x99BC)));
    if (jg()) CX = 1;
    goto test_y;
L8cb4:  // AX = `joy_x`, below the x low threshold
    CX = 0xFFFF;
test_y:
    AX = RD16(ds(0x99C6));
    cmp16(AX, RD16(ds(0x99BE)));
    if (jl()) goto L8ccd;
    DX = 0;
    cmp16(AX, RD16(ds(0x99C0)));
    if (jg()) DX = 1;
    goto buttons;
L8ccd:  // AX = `joy_y`, below the y low threshold; CX = the x direction
    DX = 0xFFFF;
buttons:
    BL = RD8(ds(0x99C3));
    BH = BL;
    {
        const u8 prev = static_cast<u8>(RD8(ds(0x99C2)));
        WR8(ds(0x99C2), BL);
        BL = prev;
    }
    BL = and8(BL ^ 0xFFu, BH);
    BH = 0;
    cpu.cf = 0;
    DS = pop16();
    RET();
}
void gm_01_8c98() { joy_read(0x8c98); }
void gm_01_8cb4() { joy_read(0x8cb4); }
void gm_01_8ccd() { joy_read(0x8ccd); }

// Game code of the code segment's page 1:6000 to 1:6FFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// Joystick port: buttons and axis timing. The joystick link of the timer chain (1:8C51) calls
// both while the joystick is the input device. Two short jumps to the next instruction follow
// each port access (an I/O delay on the PC); the code after each of them is an entry of its own
// and only goes on.

// 1:69BE read the joystick's two buttons: AL = bit 4 button 1, bit 5 button 2, 1 = held
static void joy_buttons_read(u16 entry) {
    switch (entry) {
        case 0x69c5: goto L69c5;
        case 0x69c7: goto L69c7;
        default: break;
    }
    push16(DX);
    DX = 0x201;
    AL = rt_in8(DX, AT(0x69C2));
L69c5:  // AL = the game port byte; the second delay jump
L69c7:  // AL = the game port byte (a button bit reads 0 while held)
    AL = and8(AL ^ 0xFFu, 0x30);
    DX = pop16();
    RET();
}
void gm_01_69be() { joy_buttons_read(0x69be); }
void gm_01_69c5() { joy_buttons_read(0x69c5); }
void gm_01_69c7() { joy_buttons_read(0x69c7); }

// 1:69CD time joystick A's two axes against timer channel 0: CF = 0 with CX = the x time and
// DX = the y time in counter units, CF = 1 on a time-out. Frame from BP: [BP-2] x time,
// [BP-4] y time, then the saved AX, BX and SI.
//
// An axis bit that already reads low at the first pass after the fire has no stick behind
// it: a one-shot holds its bit high for tens of microseconds at the least, far longer than the
// few port accesses between the fire and that read. Such a sample is taken as a time-out, as
// a missing stick gives on a PC, so the link stores the low thresholds, which read as centre.
// (The emulated game port reads 0xF0, every axis bit low at once; taken as a time, the few
// counts that elapse would read as right and down and walk the player off on his own.)
static void joy_axes_time(u16 entry) {
    bool first_pass = entry <= 0x69f2;  // this call fires the one-shots itself
    switch (entry) {
        case 0x69e2: goto L69e2;
        case 0x69e4: goto L69e4;
        case 0x69e8: goto L69e8;
        case 0x69ea: goto L69ea;
        case 0x69f0: goto L69f0;
        case 0x69f2: goto L69f2;
        case 0x69ff: goto L69ff;
        case 0x6a01: goto L6a01;
        case 0x6a05: goto L6a05;
        case 0x6a07: goto L6a07;
        case 0x6a0d: goto L6a0d;
        case 0x6a0f: goto L6a0f;
        case 0x6a1b: goto L6a1b;
        case 0x6a1d: goto L6a1d;
        case 0x6a4b: goto L6a4b;
        default: break;
    }
    push16(BP);
    BP = SP;
    SP = sub16(SP, 4);
    push16(AX);
    push16(BX);
    push16(SI);
    DX = 0x201;
    BL = 3;  // axes still pending: bit 0 x, bit 1 y
    AL = 0;
    // Latch channel 0.
    rt_out8(0x43, AL, AT(0x69DE));
L69e2:  // the second delay jump after the first latch
L69e4:  // channel 0 latched
    AL = rt_in8(0x40, AT(0x69E4));
L69e8:  // AL = the start count's low byte; the second delay jump
L69ea:  // AL = the start count's low byte
    AH = AL;
    AL = rt_in8(0x40, AT(0x69EC));
L69f0:  // AH = low byte, AL = high byte of the start count; the second delay jump
L69f2:  // AH = low byte, AL = high byte of the start count
    xchg(AH, AL);
    SI = AX;
    rt_out8(DX, AL, AT(0x69F7));  // fire the one-shots
pass:
    AL = 0;
    rt_out8(0x43, AL, AT(0x69FB));
L69ff:  // channel 0 latched for this pass; the second delay jump
L6a01:  // channel 0 latched for this pass; SI = start count, BL = pending axes
    AL = rt_in8(0x40, AT(0x6A01));
L6a05:  // AL = the current count's low byte; the second delay jump
L6a07:  // AL = the current count's low byte
    CL = AL;
    AL = rt_in8(0x40, AT(0x6A09));
L6a0d:  // CL = low byte, AL = high byte of the current count; the second delay jump
L6a0f:  // CL = low byte, AL = high byte of the current count
    CH = AL;
    CX = sub16(CX, SI);
    if (jns()) goto L6a4b;  // the counter reloaded, stood still or ran past half its range
    CX = neg16(CX);
    AL = rt_in8(DX, AT(0x6A18));
L6a1b:  // AL = the game port byte, CX = counts since the fire; the second delay jump
L6a1d:  // AL = the game port byte, CX = counts since the fire, BL = pending axes
    AL = and8(AL, 3);
    if (first_pass && AL != BL) goto L6a4b;  // no stick: see above
    first_pass = false;
    cmp8(AL, BL);
    if (je()) {
        POLL();
        goto pass;
    }
    BH = sub8(BL, AL);  // the axes that fell since the previous pass
    BL = and8(BL, AL);
    if (BH & 1) WR16(ss(BP - 2), CX);
    if (BH & 2) WR16(ss(BP - 4), CX);
    test8(BL, BL);
    if (jne()) {
        POLL();
        goto pass;
    }
    CX = RD16(ss(BP - 2));
    DX = RD16(ss(BP - 4));
    cpu.cf = 0;
pops:
    SI = pop16();
    BX = pop16();
    AX = pop16();
    SP = BP;
    BP = pop16();
    RET();
L6a4b:  // the time-out exit: the frame and the saved AX, BX, SI on the stack
    cpu.cf = 1;
    POLL();
    goto pops;
}
void gm_01_69cd() { joy_axes_time(0x69cd); }
void gm_01_69e2() { joy_axes_time(0x69e2); }
void gm_01_69e4() { joy_axes_time(0x69e4); }
void gm_01_69e8() { joy_axes_time(0x69e8); }
void gm_01_69ea() { joy_axes_time(0x69ea); }
void gm_01_69f0() { joy_axes_time(0x69f0); }
void gm_01_69f2() { joy_axes_time(0x69f2); }
void gm_01_69ff() { joy_axes_time(0x69ff); }
void gm_01_6a01() { joy_axes_time(0x6a01); }
void gm_01_6a05() { joy_axes_time(0x6a05); }
void gm_01_6a07() { joy_axes_time(0x6a07); }
void gm_01_6a0d() { joy_axes_time(0x6a0d); }
void gm_01_6a0f() { joy_axes_time(0x6a0f); }
void gm_01_6a1b() { joy_axes_time(0x6a1b); }
void gm_01_6a1d() { joy_axes_time(0x6a1d); }
void gm_01_6a4b() { joy_axes_time(0x6a4b); }

// ---------------------------------------------------------------------------------------------
// Keyboard driver. While installed, every scan byte updates `key_last` (DS:988C) and the
// 128-byte table `key_down` (DS:988D); the old vector is kept in `old_int9` (DS:990D offset,
// DS:990F segment).

// 1:6A4E install the keyboard interrupt handler on vector 9
void gm_01_6a4e() {
    push16(AX);
    push16(BX);
    push16(DX);
    push16(DS);
    push16(ES);
    DS = 0x1F41;
    AX = 0x3509;
    rt_int(0x21, AT(0x6A5B));
    WR16(ds(0x990F), ES);
    WR16(ds(0x990D), BX);
    DS = 0x1010;
    AX = 0x2509;
    DX = 0x6A8C;
    rt_int(0x21, AT(0x6A6F));
    ES = pop16();
    DS = pop16();
    DX = pop16();
    BX = pop16();
    AX = pop16();
    RET();
}

// 1:6A77 put the keyboard vector back from `old_int9`
void gm_01_6a77() {
    push16(AX);
    push16(DX);
    push16(DS);
    DS = 0x1F41;
    {
        const u16 off = static_cast<u16>(RD16(ds(0x990D)));
        const u16 seg = static_cast<u16>(RD16(ds(0x990F)));
        DX = off;
        DS = seg;
    }
    AX = 0x2509;
    rt_int(0x21, AT(0x6A86));
    DS = pop16();
    DX = pop16();
    AX = pop16();
    RET();
}

// 1:6A8C keyboard interrupt handler: one scan byte into `key_last` and `key_down`. The byte
// 0xE0 of an extended key is no special case: it reads as the break code of key 0x60.
static void keyboard_irq(u16 entry) {
    switch (entry) {
        case 0x6a99: goto L6a99;
        case 0x6a9b: goto L6a9b;
        case 0x6aa1: goto L6aa1;
        case 0x6aa3: goto L6aa3;
        case 0x6aa9: goto L6aa9;
        case 0x6aab: goto L6aab;
        case 0x6ab1: goto L6ab1;
        case 0x6ab3: goto L6ab3;
        case 0x6ac9: goto L6ac9;
        default: break;
    }
    push16(AX);
    push16(BX);
    push16(DS);
    AX = 0x1F41;
    DS = AX;
    AL = rt_in8(0x60, AT(0x6A95));
L6a99:  // AL = scan byte; the second delay jump
L6a9b:  // AL = scan byte
    BL = AL;
    AL = rt_in8(0x61, AT(0x6A9D));
L6aa1:  // AL = the port 0x61 byte, BL = scan byte; the second delay jump
L6aa3:  // AL = the port 0x61 byte, BL = scan byte: pulse the keyboard acknowledge (bit 7)
    AL = or8(AL, 0x80);
    rt_out8(0x61, AL, AT(0x6AA5));
L6aa9:  // AL = the port 0x61 byte with bit 7 set, BL = scan byte; the second delay jump
L6aab:  // AL = the port 0x61 byte with bit 7 set, BL = scan byte
    AL = and8(AL, 0x7F);
    rt_out8(0x61, AL, AT(0x6AAD));
L6ab1:  // BL = scan byte; the second delay jump
L6ab3:  // BL = scan byte: make or break
    AL = BL;
    BX = and16(BX, 0x7F);
    test8(AL, AL);
    if (js()) goto L6ac9;
    WR8(ds(0x988C), AL);
    WR8(ds(0x988D + BX), 0xFF);
    goto eoi;
L6ac9:  // break code; BX = its key number
    WR8(ds(0x988C), 0xFF);
    WR8(ds(0x988D + BX), 0);
eoi:
    AL = 0x20;
    rt_out8(0x20, AL, AT(0x6AD5));
    DS = pop16();
    BX = pop16();
    AX = pop16();
    IRET();
}
void gm_01_6a8c() { keyboard_irq(0x6a8c); }
void gm_01_6a99() { keyboard_irq(0x6a99); }
void gm_01_6a9b() { keyboard_irq(0x6a9b); }
void gm_01_6aa1() { keyboard_irq(0x6aa1); }
void gm_01_6aa3() { keyboard_irq(0x6aa3); }
void gm_01_6aa9() { keyboard_irq(0x6aa9); }
void gm_01_6aab() { keyboard_irq(0x6aab); }
void gm_01_6ab1() { keyboard_irq(0x6ab1); }
void gm_01_6ab3() { keyboard_irq(0x6ab3); }
void gm_01_6ac9() { keyboard_irq(0x6ac9); }

// ---------------------------------------------------------------------------------------------
// Mouse driver over INT 33h functions 5 and 0Bh. The game keeps a pointer of its own: `mouse_x`
// (DS:9912) and `mouse_y` (DS:9914) inside the inclusive signed limits `mouse_x_min`,
// `mouse_x_max`, `mouse_y_min`, `mouse_y_max` (DS:9916 to DS:991C); `mouse_buttons_prev`
// (DS:991E) holds the buttons of the last read. Every clamp tests the minimum first and the
// maximum only for a value not below it.

// 1:6ADC new mouse button presses: BX = buttons down now that were up at the last read (bit 0
// left, bit 1 right), flags of that AND; CX and DX as function 5 left them
void gm_01_6adc() {
    push16(AX);
    push16(DS);
    DS = 0x1F41;
    AX = 5;
    BX = xor16(BX, BX);
    rt_int(0x33, AT(0x6AE8));
    BX = AX;
    {
        const u16 prev = static_cast<u16>(RD16(ds(0x991E)));
        WR16(ds(0x991E), AX);
        AX = prev;
    }
    AX = AX ^ 0xFFFFu;
    BX = and16(BX, AX);
    DS = pop16();
    AX = pop16();
    RET();
}

// 1:6AF7 pointer motion: half the motion counts moved into the limits; CX = `mouse_x`,
// DX = `mouse_y`. Works through the caller's DS (the game's data segment).
static void mouse_motion(u16 entry) {
    switch (entry) {
        case 0x6b12: goto L6b12;
        case 0x6b30: goto L6b30;
        default: break;
    }
    push16(AX);
    push16(DS);
    AX = 0x0B;
    rt_int(0x33, AT(0x6AFC));
    CX = sar16(CX, 1);
    DX = sar16(DX, 1);
    CX = add16(CX, RD16(ds(0x9912)));
    cmp16(CX, RD16(ds(0x9916)));
    if (jge()) goto L6b12;
    CX = RD16(ds(0x9916));
    goto store_x;
L6b12:  // CX = new x, not below `mouse_x_min`; half the y motion in DX
    cmp16(CX, RD16(ds(0x9918)));
    if (jle()) goto store_x;
    CX = RD16(ds(0x9918));
store_x:
    WR16(ds(0x9912), CX);
    DX = add16(DX, RD16(ds(0x9914)));
    cmp16(DX, RD16(ds(0x991A)));
    if (jge()) goto L6b30;
    DX = RD16(ds(0x991A));
    goto store_y;
L6b30:  // DX = new y, not below `mouse_y_min`
    cmp16(DX, RD16(ds(0x991C)));
    if (jle()) goto store_y;
    DX = RD16(ds(0x991C));
store_y:
    WR16(ds(0x9914), DX);
    DS = pop16();
    AX = pop16();
    RET();
}
void gm_01_6af7() { mouse_motion(0x6af7); }
void gm_01_6b12() { mouse_motion(0x6b12); }
void gm_01_6b30() { mouse_motion(0x6b30); }

// 1:6B41 read the mouse: BX = new presses, CX = `mouse_x`, DX = `mouse_y`
void gm_01_6b41() {
    call_near(gm_01_6adc, 0x6B44);
    JUMP(gm_01_6af7);
}

// 1:6B46 set the pointer position to CX, DX within the limits; no mouse driver call
static void mouse_set_position(u16 entry) {
    switch (entry) {
        case 0x6b58: goto L6b58;
        case 0x6b6e: goto L6b6e;
        default: break;
    }
    push16(DS);
    AX = 0x1F41;
    DS = AX;
    cmp16(CX, RD16(ds(0x9916)));
    if (jge()) goto L6b58;
    CX = RD16(ds(0x9916));
    goto test_y;
L6b58:  // CX = x, not below `mouse_x_min`; DX = y
    cmp16(CX, RD16(ds(0x9918)));
    if (jle()) goto test_y;
    CX = RD16(ds(0x9918));
test_y:
    cmp16(DX, RD16(ds(0x991A)));
    if (jge()) goto L6b6e;
    DX = RD16(ds(0x991A));
    goto store;
L6b6e:  // CX = clamped x; DX = y, not below `mouse_y_min`
    cmp16(DX, RD16(ds(0x991C)));
    if (jle()) goto store;
    DX = RD16(ds(0x991C));
store:
    WR16(ds(0x9912), CX);
    WR16(ds(0x9914), DX);
    DS = pop16();
    RET();
}
void gm_01_6b46() { mouse_set_position(0x6b46); }
void gm_01_6b58() { mouse_set_position(0x6b58); }
void gm_01_6b6e() { mouse_set_position(0x6b6e); }

// 1:6B82 set the pointer limits: AX = x min, CX = x max, BX = y min, DX = y max, bounded to the
// 320 x 200 screen; limits with a minimum above its maximum are refused, silently
static void mouse_set_limits(u16 entry) {
    switch (entry) {
        case 0x6bcf: goto L6bcf;
        case 0x6bec: goto L6bec;
        default: break;
    }
    push16(SI);
    push16(DS);
    cmp16(AX, 0);
    if (jl()) AX = 0;
    cmp16(CX, 319);
    if (jg()) CX = 319;
    cmp16(DX, 199);
    if (jg()) DX = 199;
    cmp16(BX, 0);
    if (jl()) BX = 0;
    cmp16(AX, CX);
    if (jg()) goto done;
    cmp16(BX, DX);
    if (jg()) goto done;
    SI = 0x1F41;
    DS = SI;
    WR16(ds(0x9916), AX);
    WR16(ds(0x991A), BX);
    WR16(ds(0x9918), CX);
    WR16(ds(0x991C), DX);
    AX = RD16(ds(0x9912));
    cmp16(AX, RD16(ds(0x9916)));
    if (jge()) goto L6bcf;
    AX = RD16(ds(0x9916));
    WR16(ds(0x9912), AX);
    goto clamp_y;
L6bcf:  // AX = `mouse_x`, not below the new minimum
    cmp16(AX, RD16(ds(0x9918)));
    if (jle()) goto clamp_y;
    AX = RD16(ds(0x9918));
    WR16(ds(0x9912), AX);
clamp_y:
    AX = RD16(ds(0x9914));
    cmp16(AX, RD16(ds(0x991A)));
    if (jge()) goto L6bec;
    AX = RD16(ds(0x991A));
    WR16(ds(0x9914), AX);
    goto done;
L6bec:  // AX = `mouse_y`, not below the new minimum
    cmp16(AX, RD16(ds(0x991C)));
    if (jle()) goto done;
    AX = RD16(ds(0x991C));
    WR16(ds(0x9914), AX);
done:
    DS = pop16();
    SI = pop16();
    RET();
}
void gm_01_6b82() { mouse_set_limits(0x6b82); }
void gm_01_6bcf() { mouse_set_limits(0x6bcf); }
void gm_01_6bec() { mouse_set_limits(0x6bec); }

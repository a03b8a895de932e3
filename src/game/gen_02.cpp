// Game code of the code segment's page 1:2000 to 1:2FFF, in offset order.
#include "gm.h"
#include "interaction.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:2000 to 1:2549: room hooks.

// ---------------------------------------------------------------------------------------------
// 1:254A to 1:28B1: the zone test.

// ---------------------------------------------------------------------------------------------
// 1:28B2 to 1:2FC9: the intro.
//
// Sixteen 320 x 200 pictures in four places of video memory (plane offsets 0x0000, 0x4000,
// 0x8000 and 0xC000, 80-byte rows), shown by writes of the CRTC start address high byte and
// lit by three palettes. The three routines 1:28B2, 1:2A27 and 1:2BA1 run into each other with
// no call between them, so they are one body here; the shared end at 1:2F18 pops the DS that the
// head pushed and returns to the main routine. BX carries the start word (BL = 0x0C, the CRTC
// index of the start address high byte; BH = the place's high byte) across the jumps.
//
// The intro is paced by the retrace alone. A retrace wait pushes AX and DX, sets DX = 3DAh and
// reads the input status at R (bit 3 clear: on to R + 10), at R + 5 while bit 3 is set (the end
// of a retrace under way) and at R + 10 while it is clear (the start of the next), then pops DX
// and AX; in a run of waits the pops of one and the pushes of the next lie back to back (the
// reload). Every read and every turn of a read loop polls, so no wait needs a time-out.

namespace intro {

// Code-segment words.
constexpr u16 kGameDs = 0x0000;
constexpr u16 kPictureBufferSeg = 0x0016;  // the block of one picture: packed, then unpacked

// Data-segment bytes and the intro's file names.
constexpr u16 kInputDevice = 0x0AD5;  // 1 mouse, 2 joystick, other keyboard
constexpr u16 kPalette = 0x0AEF;
constexpr u16 kKeyLast = 0x988C;  // 0xFF: no key
constexpr u16 kPaletteName1 = 0x1938, kPaletteName2 = 0x1944, kPaletteName3 = 0x1950;

// The IntroPicture name of slot n (13-byte slots).
constexpr u16 picture_name(int slot) { return static_cast<u16>(0x195D + 13 * slot); }

// The input status read at `at` into AL, its retrace bit tested: ZF = 1 outside a retrace.
void status(u16 at) {
    AL = rt_in8(DX, AT(at));
    test8(AL, 8);
}

// A wait for the end of a retrace under way: DX = 3DAh, reads at `at` while bit 3 is set.
void retrace_end(u16 at) {
    DX = 0x3DA;
    for (;;) {
        status(at);
        if (je()) return;
        POLL();
    }
}

// The reads of a retrace wait whose first read is at r; ends at the start of a retrace.
void frame_wait(u16 r) {
    status(r);
    if (jne()) {
        for (;;) {
            status(r + 5);
            if (je()) break;
            POLL();
        }
    }
    for (;;) {
        status(r + 10);
        if (jne()) return;
        POLL();
    }
}

// A whole retrace wait with AX and DX saved around it.
void retrace_wait(u16 r) {
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    frame_wait(r);
    DX = pop16();
    AX = pop16();
}

// CX retrace waits (a LOOP around the wait, which polls at its jump back).
void counted_waits(u16 r) {
    for (;;) {
        retrace_wait(r);
        if (!loop()) return;
        POLL();
    }
}

// The reload between two waits of a run: the saved pair popped and pushed back, DX = 3DAh.
void reload() {
    DX = pop16();
    AX = pop16();
    push16(AX);
    push16(DX);
    DX = 0x3DA;
}

// The start word in BX written to the CRTC: AX = BX, a word out to 3D4h at `at`.
void show(u16 at) {
    DX = 0x3D4;
    AX = BX;
    rt_out16(DX, AX, AT(at));
}

// One picture: DX = its name, DI = its place, a near call of the loader.
void load(int slot, u16 place, u16 ret) {
    DX = picture_name(slot);
    DI = place;
    call_near(gm_01_2f50, ret);
}

// The 768 bytes of a PaletteFile read into `palette`; no result is tested.
void read_palette(u16 name, u16 at_open, u16 at_read, u16 at_close) {
    AX = 0x3D00;
    DX = name;
    rt_int(0x21, AT(at_open));
    BX = AX;  // a failed open's error code becomes the handle: 2 to 4, never an open file
    AH = 0x3F;
    CX = 0x0300;
    DX = kPalette;
    rt_int(0x21, AT(at_read));
    AH = 0x3E;
    rt_int(0x21, AT(at_close));
}

// A fade of all 256 colours from `palette` to black in 32 retrace steps.
void fade_out(u16 ret) {
    AX = 0x0020;
    BX = 0x0100;
    SI = kPalette;
    call_near(gm_01_77e4, ret);
}

// All 256 colours of `palette` into the DAC at once.
void dac_load(u16 ret) {
    AL = 0;
    CX = 0x0100;
    SI = kPalette;
    call_near(gm_01_787e, ret);
}

// 1:28B2 the intro: the picture buffer, the title faded out, the intro layout and slots 0 to 3,
// the first palette and a cycle of 39 passes over the four places; on at 1:2A27 (slots 4 to 6,
// the second palette, 29 passes over three places) and 1:2BA1 (slots 7 to 15 shown in turn, the
// third palette, the closing flips from 1:2E10) into the end at 1:2F18, which every skip reaches
void body(u16 entry) {
    switch (entry) {
        case 0x28c4: goto L28c4;
        case 0x28d0: goto L28d0;
        case 0x2920: goto L2920;
        case 0x2938: goto L2938;
        case 0x295f: goto L295f;
        case 0x2996: goto L2996;
        case 0x29a1: goto L29a1;
        case 0x29cd: goto L29cd;
        case 0x29d8: goto L29d8;
        case 0x29de: goto L29de;
        case 0x29e4: goto L29e4;
        case 0x2a1c: goto L2a1c;
        case 0x2a24: goto L2a24;
        case 0x2a27: goto L2a27;
        case 0x2a4d: goto L2a4d;
        case 0x2a65: goto L2a65;
        case 0x2a9b: goto L2a9b;
        case 0x2aa6: goto L2aa6;
        case 0x2acb: goto L2acb;
        case 0x2b01: goto L2b01;
        case 0x2b05: goto L2b05;
        case 0x2b10: goto L2b10;
        case 0x2b34: goto L2b34;
        case 0x2b40: goto L2b40;
        case 0x2b65: goto L2b65;
        case 0x2b67: goto L2b67;
        case 0x2b6c: goto L2b6c;
        case 0x2b6f: goto L2b6f;
        case 0x2b79: goto L2b79;
        case 0x2b85: goto L2b85;
        case 0x2b8c: goto L2b8c;
        case 0x2b98: goto L2b98;
        case 0x2b9e: goto L2b9e;
        case 0x2ba1: goto L2ba1;
        case 0x2bc0: goto L2bc0;
        case 0x2bd2: goto L2bd2;
        case 0x2bf4: goto L2bf4;
        case 0x2bff: goto L2bff;
        case 0x2c0a: goto L2c0a;
        case 0x2c2b: goto L2c2b;
        case 0x2c3b: goto L2c3b;
        case 0x2c4c: goto L2c4c;
        case 0x2c6d: goto L2c6d;
        case 0x2c8c: goto L2c8c;
        case 0x2cd0: goto L2cd0;
        case 0x2ce1: goto L2ce1;
        case 0x2d33: goto L2d33;
        case 0x2d75: goto L2d75;
        case 0x2d88: goto L2d88;
        case 0x2d96: goto L2d96;
        case 0x2dd8: goto L2dd8;
        case 0x2ded: goto L2ded;
        case 0x2df9: goto L2df9;
        case 0x2e10: goto L2e10;
        case 0x2e33: goto L2e33;
        case 0x2e3b: goto L2e3b;
        case 0x2e7d: goto L2e7d;
        case 0x2ebf: goto L2ebf;
        default: break;
    }
    push16(DS);               // the intro frame: this DS over the return offset into the main routine
    WR8(ds(kKeyLast), 0xFF);  // a key of the title menu is no skip
    AH = 0x48;
    BX = 0x1001;
    rt_int(0x21, AT(0x28BD));
    if (jb()) JUMP(gm_01_d598_fatal);
    ENTRY(28c4);  // AX = the picture buffer just allocated
    WR16(cs(kPictureBufferSeg), AX);
    call_near(gm_01_2f8e, 0x28CB);
    if (jb()) goto intro_end;
    ENTRY(28d0);  // the first skip test asked for nothing; the intro frame on the stack
    fade_out(0x28DC);
    DX = 0x3D4;
    AX = 0x2813;  // CRTC offset 0x28: 80-byte rows
    rt_out16(DX, AX, AT(0x28E2));
    load(0, 0x0000, 0x28EB);
    load(1, 0x4000, 0x28F4);
    load(2, 0x8000, 0x28FD);
    load(3, 0xC000, 0x2906);
    retrace_end(0x2909);
    DX = 0x3D4;
    AX = 0x000C;
    rt_out16(DX, AX, AT(0x2914));
    AL = 0x0D;
    rt_out16(DX, AX, AT(0x2917));
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x291D);
    ENTRY(2920);  // ZF from the test of the read at 291D, DX = 3DAh, the wait's pair pushed
    if (je()) goto r2927;
r2922:
    status(0x2922);
    if (jne()) {
        POLL();
        goto r2922;
    }
r2927:
    status(0x2927);
    if (je()) {
        POLL();
        goto r2927;
    }
    DX = pop16();
    AX = pop16();
    AX = 0x3D00;
    DX = kPaletteName1;
    rt_int(0x21, AT(0x2934));
    BX = AX;
    ENTRY(2938);  // BX = the handle of the first palette file (or the open's error code)
    AH = 0x3F;
    CX = 0x0300;
    DX = kPalette;
    rt_int(0x21, AT(0x2940));
    AH = 0x3E;
    rt_int(0x21, AT(0x2944));
    dac_load(0x2951);
    CX = 0x0027;
    BX = 0x400C;

    // The picture cycle: 39 passes of a skip test, a start and eight retraces.
cycle1:
    call_near(gm_01_2f8e, 0x295A);
    if (jb()) goto intro_end;
    ENTRY(295f);  // BX = this pass's start word, CX = the passes left, this one included
    retrace_end(0x2962);
    show(0x296C);
    BH = add8(BH, 0x40);
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    frame_wait(0x2975);
    reload();
    status(0x298B);
    if (je()) goto r2995;
r2990:
    status(0x2990);
    if (jne()) {
        POLL();
        goto r2990;
    }
r2995:
    AL = rt_in8(DX, AT(0x2995));
    ENTRY(2996);  // AL = the status read at 2995, DX = 3DAh, the pass's pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2995;
    }
    reload();
    ENTRY(29a1);  // the first read of the third wait: DX = 3DAh, the pass's pair pushed
    frame_wait(0x29A1);
    reload();
    frame_wait(0x29B7);
    reload();
    ENTRY(29cd);  // the first read of the fifth wait: DX = 3DAh, the pass's pair pushed
    status(0x29CD);
    if (je()) goto r29d7;
r29d2:
    status(0x29D2);
    if (jne()) {
        POLL();
        goto r29d2;
    }
r29d7:
    AL = rt_in8(DX, AT(0x29D7));
    ENTRY(29d8);  // AL = the status read at 29D7, DX = 3DAh, the pass's pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r29d7;
    }
    DX = pop16();
    AX = pop16();
    ENTRY(29de);  // the sixth wait's push of AX: AX = the pass's start word, DX = 3D4h
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    AL = rt_in8(DX, AT(0x29E3));
    ENTRY(29e4);  // AL = the status read at 29E3, DX = 3DAh, the pass's pair pushed
    test8(AL, 8);
    if (je()) goto r29ed;
r29e8:
    status(0x29E8);
    if (jne()) {
        POLL();
        goto r29e8;
    }
r29ed:
    status(0x29ED);
    if (je()) {
        POLL();
        goto r29ed;
    }
    reload();
    frame_wait(0x29F9);
    reload();
    status(0x2A0F);
    if (je()) goto r2a19;
r2a14:
    status(0x2A14);
    if (jne()) {
        POLL();
        goto r2a14;
    }
r2a19:
    status(0x2A19);
    ENTRY(2a1c);  // ZF from the test of the read at 2A19, DX = 3DAh, the pass's pair pushed
    if (je()) {
        POLL();
        goto r2a19;
    }
    DX = pop16();
    AX = pop16();
    if (!loop()) goto L2a27;
    ENTRY(2a24);  // the jump back to the top of the pass: CX = the passes left, BX their word
    POLL();
    goto cycle1;

    // 1:2A27 the second routine: slots 4 to 6 into the places 0x0000 to 0x8000 while 0xC000 is
    // shown, a fade, place 0x0000 in the second palette, then 29 passes over 0x4000, 0x8000 and
    // 0x0000, ten retraces each
    ENTRY(2a27);  // the intro frame on the stack, DS = the game's data
    load(4, 0x0000, 0x2A2F);
    load(5, 0x4000, 0x2A38);
    load(6, 0x8000, 0x2A41);
    fade_out(0x2A4D);
    ENTRY(2a4d);  // the fade's return: DAC black, the intro frame on the stack
    retrace_end(0x2A50);
    DX = 0x3D4;
    AX = 0x000C;
    rt_out16(DX, AX, AT(0x2A5B));
    AL = 0x0D;
    rt_out16(DX, AX, AT(0x2A5E));
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    AL = rt_in8(DX, AT(0x2A64));
    ENTRY(2a65);  // AL = the status read at 2A64, DX = 3DAh, the pair 000Dh, 3D4h pushed
    test8(AL, 8);
    if (je()) goto r2a6e;
r2a69:
    status(0x2A69);
    if (jne()) {
        POLL();
        goto r2a69;
    }
r2a6e:
    status(0x2A6E);
    if (je()) {
        POLL();
        goto r2a6e;
    }
    DX = pop16();
    AX = pop16();
    read_palette(kPaletteName2, 0x2A7B, 0x2A87, 0x2A8B);
    SI = kPalette;
    CX = 0x0100;
    AL = 0;
    call_near(gm_01_787e, 0x2A98);
    BX = 0x400C;
    ENTRY(2a9b);  // BX = the start word of the first pass
    CX = 0x001D;
cycle2:
    call_near(gm_01_2f8e, 0x2AA1);
    if (jb()) goto intro_end;
    ENTRY(2aa6);  // BX = this pass's start word, CX = the passes left, this one included
    retrace_end(0x2AA9);
    show(0x2AB3);
    BH = add8(BH, 0x40);
    cmp8(BH, 0xC0);  // the place 0xC000 is left out
    if (je()) BH = 0;
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x2AC3);
    if (je()) goto r2acd;
r2ac8:
    status(0x2AC8);
    ENTRY(2acb);  // ZF from the test of the read at 2AC8 (0: the retrace goes on); the pair pushed
    if (jne()) {
        POLL();
        goto r2ac8;
    }
r2acd:
    status(0x2ACD);
    if (je()) {
        POLL();
        goto r2acd;
    }
    reload();
    frame_wait(0x2AD9);
    reload();
    frame_wait(0x2AEF);
    DX = pop16();
    AX = pop16();
    push16(AX);
    ENTRY(2b01);  // DX = 3D4h, only the pass's start word pushed above the intro frame
    push16(DX);
    DX = 0x3DA;
    ENTRY(2b05);  // the first read of the fourth wait, on the port in DX; the pair pushed
    status(0x2B05);
    if (je()) goto r2b0f;
r2b0a:
    status(0x2B0A);
    if (jne()) {
        POLL();
        goto r2b0a;
    }
r2b0f:
    AL = rt_in8(DX, AT(0x2B0F));
    ENTRY(2b10);  // AL = the status read at 2B0F, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2b0f;
    }
    reload();
    frame_wait(0x2B1B);
    reload();
    status(0x2B31);
    ENTRY(2b34);  // ZF from the test of the read at 2B31, DX = 3DAh, the pair pushed
    if (je()) goto r2b3b;
r2b36:
    status(0x2B36);
    if (jne()) {
        POLL();
        goto r2b36;
    }
r2b3b:
    status(0x2B3B);
    if (je()) {
        POLL();
        goto r2b3b;
    }
    ENTRY(2b40);  // the reload after the sixth wait: the pair on the intro frame
    reload();
    frame_wait(0x2B47);
    reload();
    status(0x2B5D);
    if (je()) goto L2b67;
r2b62:
    status(0x2B62);
    ENTRY(2b65);  // ZF from the test of the read at 2B62 (0: the retrace goes on); the pair pushed
    if (jne()) {
        POLL();
        goto r2b62;
    }
    ENTRY(2b67);  // the eighth wait's read while no retrace, on the port in DX; the pair pushed
    status(0x2B67);
    if (je()) {
        POLL();
        goto L2b67;
    }
    ENTRY(2b6c);  // the reload after the eighth wait: the pair on the intro frame
    DX = pop16();
    AX = pop16();
    push16(AX);
    ENTRY(2b6f);  // DX = 3D4h, only the pass's start word pushed above the intro frame
    push16(DX);
    DX = 0x3DA;
    status(0x2B73);
    if (je()) goto r2b7d;
r2b78:
    AL = rt_in8(DX, AT(0x2B78));
    ENTRY(2b79);  // AL = the status read at 2B78, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2b78;
    }
r2b7d:
    status(0x2B7D);
    if (je()) {
        POLL();
        goto r2b7d;
    }
    DX = pop16();
    AX = pop16();
    push16(AX);
    ENTRY(2b85);  // DX = 3D4h, only the pass's start word pushed above the intro frame
    push16(DX);
    DX = 0x3DA;
    status(0x2B89);
    ENTRY(2b8c);  // ZF from the test of the read at 2B89, DX = 3DAh, the pair pushed
    if (je()) goto r2b93;
r2b8e:
    status(0x2B8E);
    if (jne()) {
        POLL();
        goto r2b8e;
    }
r2b93:
    status(0x2B93);
    if (je()) {
        POLL();
        goto r2b93;
    }
    ENTRY(2b98);  // the pass's end: the pair on the intro frame, CX = the passes left
    DX = pop16();
    AX = pop16();
    if (!loop()) goto L2ba1;
    ENTRY(2b9e);  // the jump back to the top of the pass: CX = the passes left, BX their word
    POLL();
    goto cycle2;

    // 1:2BA1 the third routine: slots 7 and 8, each shown after its load, slot 9 in the third
    // palette after a fade, slots 10 to 12 for nine retraces each, then slots 13 to 15 loaded for
    // the closing flips; five skip tests on the way
    ENTRY(2ba1);  // BX = the start word of slot 7's place (000Ch from the second routine)
    load(7, 0x0000, 0x2BA9);
    load(8, 0x4000, 0x2BB2);
    retrace_end(0x2BB5);
    show(0x2BBF);
    ENTRY(2bc0);  // BX = the start word just written; the intro frame on the stack
    BH = add8(BH, 0x40);
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x2BC8);
    if (je()) goto L2bd2;
r2bcd:
    status(0x2BCD);
    if (jne()) {
        POLL();
        goto r2bcd;
    }
    ENTRY(2bd2);  // the first wait's read while no retrace, on the port in DX; the pair pushed
    status(0x2BD2);
    if (je()) {
        POLL();
        goto L2bd2;
    }
    reload();
    frame_wait(0x2BDE);
    reload();
    ENTRY(2bf4);  // the first read of the third wait: DX = 3DAh, the pair pushed
    status(0x2BF4);
    if (je()) goto r2bfe;
r2bf9:
    status(0x2BF9);
    if (jne()) {
        POLL();
        goto r2bf9;
    }
r2bfe:
    AL = rt_in8(DX, AT(0x2BFE));
    ENTRY(2bff);  // AL = the status read at 2BFE, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2bfe;
    }
    reload();
    ENTRY(2c0a);  // the first read of the fourth wait: DX = 3DAh, the pair pushed
    frame_wait(0x2C0A);
    reload();
    status(0x2C20);
    if (je()) goto r2c2a;
r2c25:
    status(0x2C25);
    if (jne()) {
        POLL();
        goto r2c25;
    }
r2c2a:
    AL = rt_in8(DX, AT(0x2C2A));
    ENTRY(2c2b);  // AL = the status read at 2C2A, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2c2a;
    }
    reload();
    status(0x2C36);
    if (je()) goto r2c40;
    ENTRY(2c3b);  // the sixth wait's read while a retrace lasts, on the port in DX; the pair pushed
    status(0x2C3B);
    if (jne()) {
        POLL();
        goto L2c3b;
    }
r2c40:
    status(0x2C40);
    if (je()) {
        POLL();
        goto r2c40;
    }
    reload();
    ENTRY(2c4c);  // the first read of the seventh wait: DX = 3DAh, BX = the next start word, the pair pushed
    frame_wait(0x2C4C);
    reload();
    status(0x2C62);
    if (je()) goto r2c6c;
r2c67:
    status(0x2C67);
    if (jne()) {
        POLL();
        goto r2c67;
    }
r2c6c:
    AL = rt_in8(DX, AT(0x2C6C));
    ENTRY(2c6d);  // AL = the status read at 2C6C, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2c6c;
    }
    DX = pop16();
    AX = pop16();
    retrace_end(0x2C76);
    show(0x2C80);
    BH = add8(BH, 0x40);
    call_near(gm_01_2f8e, 0x2C87);
    if (jb()) goto intro_end;
    ENTRY(2c8c);  // BX = the next start word; the intro frame alone on the stack
    load(9, 0x8000, 0x2C95);
    push16(BX);
    fade_out(0x2CA2);
    BX = pop16();
    retrace_end(0x2CA6);
    show(0x2CB0);
    BH = add8(BH, 0x40);
    push16(BX);
    read_palette(kPaletteName3, 0x2CBB, 0x2CC7, 0x2CCB);
    SI = kPalette;
    ENTRY(2cd0);  // SI = `palette`, the next start word pushed above the intro frame
    AL = 0;
    CX = 0x0100;
    call_near(gm_01_787e, 0x2CD8);
    BX = pop16();
    call_near(gm_01_2f8e, 0x2CDC);
    if (jb()) goto intro_end;
    ENTRY(2ce1);  // BX = the next start word; the intro frame alone on the stack
    load(10, 0xC000, 0x2CEA);
    load(11, 0x0000, 0x2CF3);
    load(12, 0x4000, 0x2CFC);
    CX = 0x0046;  // slot 9 for about a second
    counted_waits(0x2D04);
    retrace_end(0x2D1A);
    show(0x2D24);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    status(0x2D2D);
    if (je()) goto r2d37;
r2d32:
    AL = rt_in8(DX, AT(0x2D32));
    ENTRY(2d33);  // AL = the status read at 2D32, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2d32;
    }
r2d37:
    status(0x2D37);
    if (je()) {
        POLL();
        goto r2d37;
    }
    DX = pop16();
    AX = pop16();
    CX = 8;
    counted_waits(0x2D46);
    retrace_end(0x2D5C);
    show(0x2D66);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    status(0x2D6F);
    if (je()) goto r2d79;
r2d74:
    AL = rt_in8(DX, AT(0x2D74));
    ENTRY(2d75);  // AL = the status read at 2D74, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2d74;
    }
r2d79:
    status(0x2D79);
    if (je()) {
        POLL();
        goto r2d79;
    }
    DX = pop16();
    AX = pop16();
    call_near(gm_01_2f8e, 0x2D83);
    if (jb()) goto intro_end;
    ENTRY(2d88);  // BX = the next start word; the intro frame alone on the stack
    CX = 8;
w2d8b:
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x2D90);
    if (je()) goto r2d9a;
r2d95:
    AL = rt_in8(DX, AT(0x2D95));
    ENTRY(2d96);  // AL = the status read at 2D95, DX = 3DAh, CX = the waits left, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2d95;
    }
r2d9a:
    status(0x2D9A);
    if (je()) {
        POLL();
        goto r2d9a;
    }
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2d8b;
    }
    retrace_end(0x2DA6);
    show(0x2DB0);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    frame_wait(0x2DB9);
    DX = pop16();
    AX = pop16();
    CX = 8;
w2dcd:
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x2DD2);
    if (je()) goto r2ddc;
r2dd7:
    AL = rt_in8(DX, AT(0x2DD7));
    ENTRY(2dd8);  // AL = the status read at 2DD7, DX = 3DAh, CX = the waits left, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2dd7;
    }
r2ddc:
    status(0x2DDC);
    if (je()) {
        POLL();
        goto r2ddc;
    }
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2dcd;
    }
    call_near(gm_01_2f8e, 0x2DE8);
    if (jb()) goto intro_end;
    ENTRY(2ded);  // BX = the start word of the first closing picture; the intro frame alone
    DX = picture_name(13);
    DI = 0x8000;
    call_near(gm_01_2f50, 0x2DF6);
    DX = picture_name(14);
    ENTRY(2df9);  // DX = the name of slot 14
    DI = 0xC000;
    call_near(gm_01_2f50, 0x2DFF);
    load(15, 0x0000, 0x2E08);
    call_near(gm_01_2f8e, 0x2E0B);
    if (jb()) goto intro_end;

    // 1:2E10 the closing flips, with no skip test: the places of BH, BH - 0x40, BH + 0x40 and
    // BH + 0x80 for 9, 9, 9 and 141 retraces, then the end
    ENTRY(2e10);  // BX = the start word of the first closing picture; the intro frame alone
    retrace_end(0x2E13);
    show(0x2E1D);
    push16(AX);
    push16(DX);
    BH = sub8(BH, 0x40);
    DX = 0x3DA;
    status(0x2E26);
    if (je()) goto r2e30;
r2e2b:
    status(0x2E2B);
    if (jne()) {
        POLL();
        goto r2e2b;
    }
r2e30:
    status(0x2E30);
    ENTRY(2e33);  // ZF from the test of the read at 2E30, DX = 3DAh, the pair pushed
    if (je()) {
        POLL();
        goto r2e30;
    }
    DX = pop16();
    AX = pop16();
    CX = 8;
w2e3a:
    push16(AX);
    ENTRY(2e3b);  // AX saved, CX = the waits left
    push16(DX);
    DX = 0x3DA;
    frame_wait(0x2E3F);
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2e3a;
    }
    retrace_end(0x2E55);
    show(0x2E5F);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x80);
    DX = 0x3DA;
    frame_wait(0x2E68);
    DX = pop16();
    AX = pop16();
    CX = 8;
w2e7c:
    push16(AX);
    ENTRY(2e7d);  // AX saved, CX = the waits left
    push16(DX);
    DX = 0x3DA;
    frame_wait(0x2E81);
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2e7c;
    }
    retrace_end(0x2E97);
    show(0x2EA1);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    frame_wait(0x2EAA);
    DX = pop16();
    AX = pop16();
    CX = 8;
w2ebe:
    push16(AX);
    ENTRY(2ebf);  // AX saved, CX = the waits left
    push16(DX);
    DX = 0x3DA;
    frame_wait(0x2EC3);
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2ebe;
    }
    retrace_end(0x2ED9);
    show(0x2EE3);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    frame_wait(0x2EEC);
    DX = pop16();
    AX = pop16();
    CX = 0x008C;  // the last picture for about two seconds
    counted_waits(0x2F05);

    // 1:2F18 the intro's end, reached with only the intro frame on the stack: a fade from
    // `palette`, all video memory cleared, the buffer freed, the play layout's 112-byte rows
intro_end:
    DS = RD16(cs(kGameDs));
    SI = kPalette;
    BX = 0x0100;
    AX = 0x0020;
    call_near(gm_01_77e4, 0x2F29);
    DX = 0x3C4;
    AX = 0x0F02;  // map mask: all four planes
    rt_out16(DX, AX, AT(0x2F2F));
    ES = 0xA000;
    DI = 0;
    CX = 0x8000;
    AX = xor16(AX, AX);
    rt_rep_stos16(2);
    ES = RD16(cs(kPictureBufferSeg));
    AH = 0x49;
    rt_int(0x21, AT(0x2F45));
    DX = 0x3D4;
    AX = 0x3813;
    rt_out16(DX, AX, AT(0x2F4D));
    DS = pop16();
    RET();
}

// 1:2F8E the skip test: CF = 1 (and `key_last` = 0xFF) when a key was pressed, or a mouse or
// joystick button newly pressed as `input_device` chooses; keeps BX, CX and DS
void skip_test(u16 entry) {
    switch (entry) {
        case 0x2fad: goto L2fad;
        case 0x2fbd: goto L2fbd;
        case 0x2fc2: goto L2fc2;
        default: break;
    }
    push16(BX);
    push16(CX);
    push16(DS);
    DS = RD16(cs(kGameDs));
    cmp8(RD8(ds(kKeyLast)), 0xFF);
    if (jne()) goto L2fc2;
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto L2fad;
    call_near(gm_01_6adc, 0x2FA7);
    BL = or8(BL, BL);
    if (je()) goto L2fbd;
    goto L2fc2;
    ENTRY(2fad);  // the skip test's three words pushed, DS = the game's data: the joystick's turn
    cmp8(RD8(ds(kInputDevice)), 2);
    if (jne()) goto L2fbd;
    call_near(gm_01_8c98, 0x2FB7);
    BL = or8(BL, BL);
    if (je()) goto L2fbd;
    goto L2fc2;
    ENTRY(2fbd);  // nothing pressed: BX, CX and DS of the caller pushed
    cpu.cf = 0;
leave:
    DS = pop16();
    CX = pop16();
    BX = pop16();
    RET();
    ENTRY(2fc2);  // a skip: BX, CX and DS of the caller pushed, DS = the game's data
    WR8(ds(kKeyLast), 0xFF);
    cpu.cf = 1;
    POLL();
    goto leave;
}

}  // namespace intro

void gm_01_28b2() { intro::body(0x28b2); }
void gm_01_28c4() { intro::body(0x28c4); }
void gm_01_28d0() { intro::body(0x28d0); }
void gm_01_2920() { intro::body(0x2920); }
void gm_01_2938() { intro::body(0x2938); }
void gm_01_295f() { intro::body(0x295f); }
void gm_01_2996() { intro::body(0x2996); }
void gm_01_29a1() { intro::body(0x29a1); }
void gm_01_29cd() { intro::body(0x29cd); }
void gm_01_29d8() { intro::body(0x29d8); }
void gm_01_29de() { intro::body(0x29de); }
void gm_01_29e4() { intro::body(0x29e4); }
void gm_01_2a1c() { intro::body(0x2a1c); }
void gm_01_2a24() { intro::body(0x2a24); }
void gm_01_2a27() { intro::body(0x2a27); }
void gm_01_2a4d() { intro::body(0x2a4d); }
void gm_01_2a65() { intro::body(0x2a65); }
void gm_01_2a9b() { intro::body(0x2a9b); }
void gm_01_2aa6() { intro::body(0x2aa6); }
void gm_01_2acb() { intro::body(0x2acb); }
void gm_01_2b01() { intro::body(0x2b01); }
void gm_01_2b05() { intro::body(0x2b05); }
void gm_01_2b10() { intro::body(0x2b10); }
void gm_01_2b34() { intro::body(0x2b34); }
void gm_01_2b40() { intro::body(0x2b40); }
void gm_01_2b65() { intro::body(0x2b65); }
void gm_01_2b67() { intro::body(0x2b67); }
void gm_01_2b6c() { intro::body(0x2b6c); }
void gm_01_2b6f() { intro::body(0x2b6f); }
void gm_01_2b79() { intro::body(0x2b79); }
void gm_01_2b85() { intro::body(0x2b85); }
void gm_01_2b8c() { intro::body(0x2b8c); }
void gm_01_2b98() { intro::body(0x2b98); }
void gm_01_2b9e() { intro::body(0x2b9e); }
void gm_01_2ba1() { intro::body(0x2ba1); }
void gm_01_2bc0() { intro::body(0x2bc0); }
void gm_01_2bd2() { intro::body(0x2bd2); }
void gm_01_2bf4() { intro::body(0x2bf4); }
void gm_01_2bff() { intro::body(0x2bff); }
void gm_01_2c0a() { intro::body(0x2c0a); }
void gm_01_2c2b() { intro::body(0x2c2b); }
void gm_01_2c3b() { intro::body(0x2c3b); }
void gm_01_2c4c() { intro::body(0x2c4c); }
void gm_01_2c6d() { intro::body(0x2c6d); }
void gm_01_2c8c() { intro::body(0x2c8c); }
void gm_01_2cd0() { intro::body(0x2cd0); }
void gm_01_2ce1() { intro::body(0x2ce1); }
void gm_01_2d33() { intro::body(0x2d33); }
void gm_01_2d75() { intro::body(0x2d75); }
void gm_01_2d88() { intro::body(0x2d88); }
void gm_01_2d96() { intro::body(0x2d96); }
void gm_01_2dd8() { intro::body(0x2dd8); }
void gm_01_2ded() { intro::body(0x2ded); }
void gm_01_2df9() { intro::body(0x2df9); }
void gm_01_2e10() { intro::body(0x2e10); }
void gm_01_2e33() { intro::body(0x2e33); }
void gm_01_2e3b() { intro::body(0x2e3b); }
void gm_01_2e7d() { intro::body(0x2e7d); }
void gm_01_2ebf() { intro::body(0x2ebf); }

// 1:2F50 load an IntroPicture: the file named at DS:DX read into the picture buffer, unpacked
// there and copied to the place DI of video memory (320 x 200, 80-byte rows); keeps BX and DS.
// No DOS result is tested: a failed open's error code (2 to 4) becomes the handle, and no open
// file has a handle below 5, so the read and the close then do nothing.
void gm_01_2f50() {
    push16(BX);
    push16(DS);
    AX = 0x3D00;
    rt_int(0x21, AT(0x2F55));
    BX = AX;
    DS = RD16(cs(intro::kPictureBufferSeg));
    AH = 0x3F;
    CX = 0xFFFF;
    DX = 0;
    rt_int(0x21, AT(0x2F65));
    AH = 0x3E;
    rt_int(0x21, AT(0x2F69));
    push16(DI);
    ES = RD16(cs(intro::kPictureBufferSeg));
    call_near(gm_01_67bc, 0x2F74);
    DI = pop16();
    DS = RD16(cs(intro::kPictureBufferSeg));
    ES = 0xA000;
    AX = 0x0140;  // 320 pixels a row ...
    CX = 0x0140;  // ... and no gap between the rows
    BX = 0x00C8;
    call_near(gm_01_7636, 0x2F8B);
    DS = pop16();
    BX = pop16();
    RET();
}

void gm_01_2f8e() { intro::skip_test(0x2f8e); }
void gm_01_2fad() { intro::skip_test(0x2fad); }
void gm_01_2fbd() { intro::skip_test(0x2fbd); }
void gm_01_2fc2() { intro::skip_test(0x2fc2); }

// ---------------------------------------------------------------------------------------------
// 1:2FCA to 1:2FFF: the interaction dispatch.

// 1:2FCA the click handler of the inventory listing (`click_handler` 0x2FCA): BX = the slot.
// Item 23 and item 75 have their reactions here; every other item goes down the compare chain
// 1:30D6 to its response, or to the refuse response. Every road returns CF = 1.
void inventory_click(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x2fe2: goto L2fe2;
        case 0x300b: goto L300b;
        case 0x3013: goto L3013;
        case 0x30d6: goto L30d6;
        case 0x30de: goto L30de;
        case 0x30e6: goto L30e6;
        case 0x30ee: goto L30ee;
        case 0x30f6: goto L30f6;
        case 0x30fe: goto L30fe;
        case 0x3106: goto L3106;
        case 0x310e: goto L310e;
        case 0x3116: goto L3116;
        case 0x311e: goto L311e;
        case 0x3126: goto L3126;
        case 0x312e: goto L312e;
        case 0x3136: goto L3136;
        case 0x313e: goto L313e;
        case 0x3141: goto L3141;
        default: break;
    }
    BX = shl16(BX, 1);
    AX = sub16(RD16(ds(BX + kPanelSlotIds)), 26);
    cmp16(AX, 23);
    if (jne()) goto L300b;
    // Item 23 needs record 15 in state 1.
    cmp8(RD8(ds(record(15) + kState)), 1);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(2fe2);  // item 23 accepted: a walk under way stops, the player's streams restart
    WR16(ds(kWalkSteps), 0);
    WR16(ds(kWalkTarget), 0);
    set_stream(kPlayer, 0, 0x1AB2);
    set_stream(kPlayer, 1, 0x1AC3);
    set_stream(kPlayer, 2, 0);
    call_near(gm_01_886b, 0x3003);
    WR8(ds(kZonesEnabled), 1);
    goto L3141;

    ENTRY(300b);  // AX the item number
    cmp16(AX, 75);
    if (jne()) goto L30d6;
    ENTRY(3013);  // item 75 (AX = 75): record 4 beside the companion, forty objects spawned
    WR8(ds(0x3FC0), 0);
    WR8(ds(0x3FC9), 0);
    call_near(gm_01_88f3, 0x3020);
    WR16(ds(record(4) + kX), add16(RD16(ds(kCompanion + kX)), 18));
    WR16(ds(record(4) + kY), add16(RD16(ds(kCompanion + kY)), 4));
    WR8(ds(record(4) + kState), and8(RD8(ds(record(4) + kState)), 0xFD));
    WR16(ds(kTargetX), add16(RD16(ds(kCompanion + kX)), 74));
    WR16(ds(kTargetY), add16(RD16(ds(kCompanion + kY)), 25));
    set_arrival(0x1AFE, 0x1B13, 0x1B21);
    for (int c = 0; c < 3; ++c) {
        static constexpr u16 kStreams[3] = {0x1DB4, 0x1DB8, 0x1DBC};
        set_stream(kCompanion, c, kStreams[c]);
        WR8(ds(kCompanion + chan(c) + kIndex), 0);
        WR8(ds(kCompanion + chan(c) + kPeriod), 2);
    }
    call_near(gm_01_886b, 0x308E);
    // The companion starts 18 passes after the walk's last step (an 8-bit sum).
    AL = add8(AL, 18);
    for (int c = 0; c < 3; ++c) WR8(ds(kCompanion + chan(c) + kCountdown), AL);
    DL = AL;
    BX = 0x1DC0;  // the `ObjectTemplate` of the forty objects
    SI = RD16(ds(0x1DC7));
    CX = 40;
spawn:
    AX = 30;
    call_near(gm_01_788e, 0x30AB);
    WR16(ds(0x1DC3), add16(AX, 200));
    AX = 10;
    call_near(gm_01_788e, 0x30B7);
    WR16(ds(0x1DC5), add16(AX, 160));
    AX = 10;
    call_near(gm_01_788e, 0x30C3);
    AL = add8(AL, DL);
    WR8(ds(SI + 16), AL);  // the MotionBlock's channel 2 and channel 0 countdowns
    WR8(ds(SI + 8), AL);
    call_near(gm_01_8b6f, 0x30CE);  // a refused spawn places nothing; the loop goes on
    if (loop()) {
        POLL();
        goto spawn;
    }
    add_score(5);
    goto L3141;

    // The compare chain: AX the item number.
    IA_ROW(30d6, 86, gm_01_a46a);
    IA_ROW(30de, 104, gm_01_a982);
    IA_ROW(30e6, 134, gm_01_b432);
    IA_ROW(30ee, 127, gm_01_b350);
    IA_ROW(30f6, 141, gm_01_baa6);
    IA_ROW(30fe, 148, gm_01_ba1f);
    IA_ROW(3106, 161, gm_01_bdd8);
    IA_ROW(310e, 165, gm_01_4502);
    IA_ROW(3116, 168, gm_01_4555);
    IA_ROW(311e, 173, gm_01_4730);
    IA_ROW(3126, 169, gm_01_47d6);
    IA_ROW(312e, 171, gm_01_4925);
    IA_ROW(3136, 124, gm_01_49da);
    ENTRY(313e);  // no row named the item
    JUMP(gm_01_88a0);

    ENTRY(3141);  // the shared return of the two reactions
    cpu.cf = 1;
    RET();
}
void gm_01_2fca() { inventory_click(0x2fca); }
void gm_01_2fe2() { inventory_click(0x2fe2); }

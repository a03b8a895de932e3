// Game code of the code segment's page 1:7000 to 1:7FFF, in offset order.
#include "gm.h"

using namespace gm;

namespace {

// The BP frame of the sprite blitter 1:6D8C, in which its plane drawers run.
constexpr u16 kBlitX = 4;            // [BP+4] x; the right edge of a mirrored sprite
constexpr u16 kBlitWidth = 0xFFFE;   // [BP-2] the visible width
constexpr u16 kBlitHeight = 0xFFFC;  // [BP-4] the rows to draw
constexpr u16 kClipAmount = 0x7275;  // CS: the leading cut
constexpr u16 kRowBytes = 112;

u32 frame(u16 off) { return ss(BP + off); }

// A run of AX bytes copied leftwards: the stream moves up while the page moves down.
// (The mirrored drawers' byte loop; it polls at each byte, as the loop's backward jump does.)
void copy_mirrored() {
    if (static_cast<u16>(AX) == 0) return;
    CX = AX;
    for (;;) {
        movsb(cpu.sbase[SR_DS]);
        DI -= 2;
        if (!loop()) break;
        POLL();
    }
}

// The rest of a row read without drawing, every code taken by its bit 7; AX = 0 at the end.
void pass_row_rest() {
    for (;;) {
        lodsb();
        cbw();
        if (static_cast<u16>(AX) == 0) return;
        if (static_cast<s16>(AX) > 0) SI += AX;
        POLL();
    }
}

}  // namespace

// 1:7039 draw the four streams of an unmirrored sprite whose right part lies beyond column 319,
// each row only as far as the visible width
static void blit_right_cut(u16 entry) {
    switch (entry) {
        case 0x708b: goto L708B;
        case 0x708d: goto L708D;
        case 0x70a1: goto L70A1;
        case 0x70a3: goto L70A3;
        case 0x70bc: goto L70BC;
        case 0x70be: goto L70BE;
        case 0x70dc: goto L70DC;
        case 0x70df: goto L70DF;
        default: break;
    }
    rt_out8(0x3C4, 2, AT(0x703E));
    AL = 1u << (RD16(frame(kBlitX)) & 3);
    CX = 4;
    BX = RD16(frame(kBlitWidth)) + 3;
L_plane:
    SI = pop16();
    push16(CX);
    push16(DI);
    rt_out8(0x3C5, AL, AT(0x7058));
    push16(AX);
    CX = RD16(frame(kBlitHeight));
    AH = 0;
    push16(BX);
    BX = shr16(BX, 2);  // this plane's columns inside the visible width
    if (je()) goto L_plane_end;
    DX = DI;
L_row:
    push16(BX);
    push16(CX);
    DI = DX;
    lodsb();
    if (AL == 0) goto L_row_end;
    if (AL >= 0x80) goto L_skip;
L_run:  // AX = n
    cmp16(AX, BX);
    if (jle()) goto L708D;
    CX = BX;  // the run crosses the right edge
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    SI += AX - BX;
    goto L_rest;
L708B:
    goto L_row_end;
L708D:  // the whole run fits
    CX = AX;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    BX = sub16(BX, AX);
    if (jg()) goto L70A3;
    goto L_rest;
L70A1:
    goto L_row_end;
L70A3:  // after a run: a skip or the row's end
    lodsb();
    if (AL == 0) goto L_row_end;
L_skip:
    AL = neg8(AL);
    DI += AX;
    BX = sub16(BX, AX);
    if (jg()) goto L70BE;
    goto L_rest;
L70BC:
    goto L_row_end;
L70BE:  // after a skip: a run or the row's end
    lodsb();
    if (AL == 0) goto L_row_end;
    POLL();
    goto L_run;
L_rest:  // the edge is reached: the rest of the row is passed over
    pass_row_rest();
L_row_end:
    CX = pop16();
    BX = pop16();
    DX += kRowBytes;
    if (loop()) {
        POLL();
        goto L_row;
    }
L_plane_end:
    BX = pop16();
    BX -= 1;
    AX = pop16();
    DI = pop16();
    AL = shl8(AL, 1);
    if (AL == 0x10) {
        AL = 1;
        DI += 1;
    }
    CX = pop16();
    if (loop()) goto L70DC;
    goto L70DF;
L70DC:  // planes left: the next one
    POLL();
    goto L_plane;
L70DF:
    JUMP(gm_01_726c);
}
void gm_01_7039() { blit_right_cut(0x7039); }
void gm_01_708b() { blit_right_cut(0x708b); }
void gm_01_708d() { blit_right_cut(0x708d); }
void gm_01_70a1() { blit_right_cut(0x70a1); }
void gm_01_70a3() { blit_right_cut(0x70a3); }
void gm_01_70bc() { blit_right_cut(0x70bc); }
void gm_01_70be() { blit_right_cut(0x70be); }
void gm_01_70dc() { blit_right_cut(0x70dc); }
void gm_01_70df() { blit_right_cut(0x70df); }

// 1:70E2 draw the four streams of a mirrored sprite that lies inside columns 0 to 319, from
// its right edge leftwards
void gm_01_70e2() {
    rt_out8(0x3C4, 2, AT(0x70E7));
    AL = 1u << (RD16(frame(kBlitX)) & 3);
    CX = 4;
L_plane:
    SI = pop16();
    push16(CX);
    push16(DI);
    rt_out8(0x3C5, AL, AT(0x70FB));
    push16(AX);
    BX = RD16(frame(kBlitHeight));
    DX = DI;
    AH = 0;
L_row:
    lodsb();
    DI = DX;
    if (AL == 0) goto L_row_end;
    if (AL >= 0x80) goto L_skip;
L_run:
    copy_mirrored();
    lodsb();
    if (AL == 0) goto L_row_end;
L_skip:
    AL = neg8(AL);
    DI -= AX;
    lodsb();
    if (AL == 0) goto L_row_end;
    POLL();
    goto L_run;
L_row_end:
    DX += kRowBytes;
    BX -= 1;
    if (static_cast<u16>(BX) != 0) {
        POLL();
        goto L_row;
    }
    AX = pop16();
    DI = pop16();
    CX = pop16();
    AL = shr8(AL, 1);
    if (jb()) {  // from plane 0 to plane 3 of the byte to the left
        AL = 8;
        DI -= 1;
    }
    if (loop()) {
        POLL();
        goto L_plane;
    }
    JUMP(gm_01_726c);
}

// 1:7137 draw the four streams of a mirrored sprite whose first columns lie beyond column 319,
// passing over them in every row
static void blit_mirror_lead_cut(u16 entry) {
    if (entry == 0x7181) goto L7181;
    rt_out8(0x3C4, 2, AT(0x713C));
    AL = 1u << (RD16(frame(kBlitX)) & 3);
    BX = RD16(cs(kClipAmount)) + 3;
    CX = 4;
L_plane:
    SI = pop16();
    push16(CX);
    push16(DI);
    rt_out8(0x3C5, AL, AT(0x7158));
    push16(AX);
    CX = RD16(frame(kBlitHeight));
    push16(BX);
    AH = 0;
    DX = DI;
    BX = shr16(BX, 2);  // this stream's columns beyond column 319
L_row:
    push16(BX);
    push16(CX);
    lodsb();
    DI = DX;
    if (AL == 0) goto L_row_end;
    if (AL >= 0x80) goto L_skip;
L_run:  // AX = n
    if (static_cast<u16>(BX) == 0) goto L_copy;
    cmp16(AX, BX);
    if (ja()) goto L7181;
    SI += AX;  // the whole run lies beyond column 319
    DI -= AX;
    BX -= AX;
    goto L_after_run;
L7181:  // a run that crosses column 319: its visible rest
    SI += BX;
    DI -= BX;
    AX -= BX;
    BX = 0;
L_copy:
    copy_mirrored();
L_after_run:
    lodsb();
    if (AL == 0) goto L_row_end;
L_skip:
    AL = neg8(AL);
    DI -= AX;
    if (static_cast<u16>(BX) != 0) {
        BX = sub16(BX, AX);
        if (jl()) BX = 0;
    }
    lodsb();
    if (AL == 0) goto L_row_end;
    POLL();
    goto L_run;
L_row_end:
    CX = pop16();
    BX = pop16();
    DX += kRowBytes;
    if (loop()) {
        POLL();
        goto L_row;
    }
    BX = pop16();
    BX -= 1;
    AX = pop16();
    DI = pop16();
    CX = pop16();
    AL = shr8(AL, 1);
    if (jb()) {
        AL = 8;
        DI -= 1;
    }
    if (loop()) {
        POLL();
        goto L_plane;
    }
    JUMP(gm_01_726c);
}
void gm_01_7137() { blit_mirror_lead_cut(0x7137); }
void gm_01_7181() { blit_mirror_lead_cut(0x7181); }

// 1:71C0 draw the four streams of a mirrored sprite whose last columns lie left of column 0,
// each row only as far as the visible width
static void blit_mirror_trail_cut(u16 entry) {
    switch (entry) {
        case 0x7215: goto L7215;
        case 0x7217: goto L7217;
        case 0x722e: goto L722E;
        case 0x7230: goto L7230;
        case 0x7249: goto L7249;
        case 0x724b: goto L724B;
        case 0x7267: goto L7267;
        case 0x726a: goto L726A;
        default: break;
    }
    rt_out8(0x3C4, 2, AT(0x71C5));
    AL = 1u << (RD16(frame(kBlitX)) & 3);
    CX = 4;
    BX = RD16(frame(kBlitWidth)) + 3;
L_plane:
    SI = pop16();
    push16(CX);
    push16(DI);
    rt_out8(0x3C5, AL, AT(0x71DF));
    push16(AX);
    CX = RD16(frame(kBlitHeight));
    AH = 0;
    push16(BX);
    BX = shr16(BX, 2);  // this stream's columns inside the visible width
    if (je()) goto L_plane_end;
    DX = DI;
L_row:
    push16(BX);
    push16(CX);
    DI = DX;
    lodsb();
    if (AL == 0) goto L_row_end;
    if (AL >= 0x80) goto L_skip;
L_run:  // AX = n
    cmp16(AX, BX);
    if (jle()) goto L7217;
    push16(AX);  // the run crosses the left edge
    AX = BX;
    copy_mirrored();
    AX = pop16();
    SI += AX - BX;
    goto L_rest;
L7215:
    goto L_row_end;
L7217:  // the whole run fits
    copy_mirrored();
    BX = sub16(BX, AX);
    if (jg()) goto L7230;
    goto L_rest;
L722E:
    goto L_row_end;
L7230:  // after a run: a skip or the row's end
    lodsb();
    if (AL == 0) goto L_row_end;
L_skip:
    AL = neg8(AL);
    DI -= AX;
    BX = sub16(BX, AX);
    if (jg()) goto L724B;
    goto L_rest;
L7249:
    goto L_row_end;
L724B:  // after a skip: a run or the row's end
    lodsb();
    if (AL == 0) goto L_row_end;
    POLL();
    goto L_run;
L_rest:  // the edge is reached: the rest of the row is passed over
    pass_row_rest();
L_row_end:
    CX = pop16();
    BX = pop16();
    DX += kRowBytes;
    if (loop()) {
        POLL();
        goto L_row;
    }
L_plane_end:
    BX = pop16();
    BX -= 1;
    AX = pop16();
    DI = pop16();
    AL = shr8(AL, 1);
    if (jb()) {
        AL = 8;
        DI -= 1;
    }
    CX = pop16();
    if (loop()) goto L7267;
    goto L726A;
L7267:  // planes left: the next one
    POLL();
    goto L_plane;
L726A:
    JUMP(gm_01_726c);
}
void gm_01_71c0() { blit_mirror_trail_cut(0x71c0); }
void gm_01_7215() { blit_mirror_trail_cut(0x7215); }
void gm_01_7217() { blit_mirror_trail_cut(0x7217); }
void gm_01_722e() { blit_mirror_trail_cut(0x722e); }
void gm_01_7230() { blit_mirror_trail_cut(0x7230); }
void gm_01_7249() { blit_mirror_trail_cut(0x7249); }
void gm_01_724b() { blit_mirror_trail_cut(0x724b); }
void gm_01_7267() { blit_mirror_trail_cut(0x7267); }
void gm_01_726a() { blit_mirror_trail_cut(0x726a); }

// 1:726C the sprite blitter's exit: the caller's registers back, the frame dropped, return
void gm_01_726c() {
    DI = pop16();
    DX = pop16();
    CX = pop16();
    BX = pop16();
    AX = pop16();
    SP = BP;
    BP = pop16();
    RET();
}

namespace {

constexpr u16 kGameData = 0x1F41;
constexpr u16 kDirtyListA001 = 0x0358;         // DS: the DirtyList of page 0xA001 ...
constexpr u16 kDirtyListOther = 0x0616;        // ... and of every other page
constexpr u16 kFlushRemaining = 0x759A;        // CS
constexpr u16 kPageRowOffsets = 0x7278;        // CS: 200 words, y * 112
constexpr u16 kBackgroundRowOffsets = 0x7408;  // CS: 200 words, y * 80

// The row loops of the rectangle routines go on while rows are left and the last skip added
// to a pitched offset did not carry out of 16 bits (ADD ...; DEC BX; JA).
bool more_rows(u32 before, u32 skip) {
    const bool carry = (before & 0xFFFF) + (skip & 0xFFFF) > 0xFFFF;
    BX -= 1;
    return static_cast<u16>(BX) != 0 && !carry;
}

}  // namespace

// 1:759C restore the dirty rectangles of page ES from the clean room picture at DS through the
// latches, then empty the page's list
static void dirty_flush(u16 entry) {
    if (entry == 0x75ae) goto L75AE;
    push16(DS);
    DS = kGameData;
    BX = kDirtyListA001;
    cmp16(ES, 0xA001);
    if (je()) goto L_list;
L75AE:  // any page but 0xA001
    BX = kDirtyListOther;
L_list:
    AX = RD16(ds(BX));
    WR16(ds(BX), 0);
    DS = pop16();
    test16(AX, AX);
    if (je()) RET();
    WR16(cs(kFlushRemaining), AX);
    rt_out16(0x3C4, 0x0F02, AT(0x75C3));
    rt_out8(0x3CE, 5, AT(0x75C9));
    AL = rt_in8(0x3CF, AT(0x75CB));
    AL = (AL & 0xFC) | 1;  // write mode 1
    rt_out8(0x3CF, AL, AT(0x75D0));
    BX += 2;
L_rect:
    CX = DS;
    DS = kGameData;
    AX = sar16(RD16(ds(BX)), 2);  // the first four-pixel column
    SI = RD16(ds(BX + 2)) * 2;
    DI = RD16(cs(kPageRowOffsets + SI)) + AX;
    SI = RD16(cs(kBackgroundRowOffsets + SI)) + AX;
    DX = (RD16(ds(BX + 4)) + 3) >> 2;
    if (RD16(ds(BX)) & 3) DX += 1;  // a box that starts inside a column still reaches its end
    AX = RD16(ds(BX + 6));
    DS = CX;
    if (static_cast<u16>(AX) == 0) goto L_next;  // a box of no rows restores nothing
L_row:
    CX = DX;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    SI += 80 - DX;
    DI += 112 - DX;
    AX -= 1;
    if (static_cast<u16>(AX) != 0) {
        POLL();
        goto L_row;
    }
L_next:
    BX += 8;
    WR16(cs(kFlushRemaining), dec16(RD16(cs(kFlushRemaining))));
    if (jne()) {
        POLL();
        goto L_rect;
    }
    rt_out8(0x3CE, 5, AT(0x7621));
    AL = rt_in8(0x3CF, AT(0x7623)) & 0xFC;  // write mode 0
    rt_out8(0x3CF, AL, AT(0x7627));
    RET();
}
void gm_01_759c() { dirty_flush(0x759c); }
void gm_01_75ae() { dirty_flush(0x75ae); }

// 1:7635 the byte in front of 1:7636 is data of the game image; nothing transfers here
void gm_01_7635() { rt_bad_code(AT(0x7635)); }

// 1:7636 copy AX x BX chunky pixels from DS:0 into planar memory at ES:DI, CX pixels a row
void gm_01_7636() {
    WR16(cs(0x7675), static_cast<u16>(AX) >> 2);
    WR16(cs(0x7677), (static_cast<u16>(CX) >> 2) - (static_cast<u16>(AX) >> 2));
    AX = RD16(cs(0x7675));
    rt_out8(0x3C4, 2, AT(0x764E));
    SI = 0;
    DX = 0x3C5;
    if (static_cast<u16>(BX) == 0) goto L_done;  // no rows: nothing to copy
L_row:
    CX = RD16(cs(0x7675));
    if (static_cast<u16>(CX) == 0) goto L_row_end;  // under four pixels a row: no group
L_group:                                            // source pixel 4k + p to plane p of byte k
    AL = 1;
    rt_out8(0x3C5, AL, AT(0x7659));
    movsb(cpu.sbase[SR_DS]);
    DI -= 1;
    AL = 2;
    rt_out8(0x3C5, AL, AT(0x765E));
    movsb(cpu.sbase[SR_DS]);
    DI -= 1;
    AL = 4;
    rt_out8(0x3C5, AL, AT(0x7663));
    movsb(cpu.sbase[SR_DS]);
    DI -= 1;
    AL = 8;
    rt_out8(0x3C5, AL, AT(0x7668));
    movsb(cpu.sbase[SR_DS]);
    if (loop()) {
        POLL();
        goto L_group;
    }
L_row_end : {
    const u32 before = DI;
    DI += RD16(cs(0x7677));
    if (more_rows(before, RD16(cs(0x7677)))) {
        POLL();
        goto L_row;
    }
}
L_done:
    BX = 0;
    cpu.cf = 0;
    cpu.zf = 1;
    RET();
}

// 1:7679 copy AX x BX planar pixels from DS:SI (CX pixels a row) into a chunky buffer at ES:0
void gm_01_7679() {
    WR16(cs(0x76B8), static_cast<u16>(AX) >> 2);
    WR16(cs(0x76BA), (static_cast<u16>(CX) >> 2) - (static_cast<u16>(AX) >> 2));
    AX = RD16(cs(0x76B8));
    rt_out8(0x3CE, 4, AT(0x7691));  // read map select
    DI = 0;
    DX = 0x3CF;
    if (static_cast<u16>(BX) == 0) goto L_done;
L_row:
    CX = RD16(cs(0x76B8));
    if (static_cast<u16>(CX) == 0) goto L_row_end;
L_group:  // plane p of byte k to pixel 4k + p
    AL = 0;
    rt_out8(0x3CF, AL, AT(0x769C));
    movsb(cpu.sbase[SR_DS]);
    SI -= 1;
    AL = 1;
    rt_out8(0x3CF, AL, AT(0x76A1));
    movsb(cpu.sbase[SR_DS]);
    SI -= 1;
    AL = 2;
    rt_out8(0x3CF, AL, AT(0x76A6));
    movsb(cpu.sbase[SR_DS]);
    SI -= 1;
    AL = 3;
    rt_out8(0x3CF, AL, AT(0x76AB));
    movsb(cpu.sbase[SR_DS]);
    if (loop()) {
        POLL();
        goto L_group;
    }
L_row_end : {
    const u32 before = SI;
    SI += RD16(cs(0x76BA));
    if (more_rows(before, RD16(cs(0x76BA)))) {
        POLL();
        goto L_row;
    }
}
L_done:
    BX = 0;
    cpu.cf = 0;
    cpu.zf = 1;
    RET();
}

// 1:76BC copy AX x BX pixels inside video memory, DS:SI (CX pixels a row) to ES:DI (DX pixels a
// row), four planes at once through the latches
void gm_01_76bc() {
    WR16(cs(0x770E), static_cast<u16>(AX) >> 2);
    WR16(cs(0x7710), (static_cast<u16>(CX) >> 2) - (static_cast<u16>(AX) >> 2));
    WR16(cs(0x7712), (static_cast<u16>(DX) >> 2) - (static_cast<u16>(AX) >> 2));
    AX = 0x0F02;
    rt_out16(0x3C4, AX, AT(0x76E0));
    DX = 0x3CE;
    AL = 5;
    rt_out8(0x3CE, AL, AT(0x76E6));
    DX = 0x3CF;
    AL = rt_in8(0x3CF, AT(0x76E8));
    AL = (AL & 0xFC) | 1;  // write mode 1: each byte read loads the latches, each byte written stores them
    rt_out8(0x3CF, AL, AT(0x76ED));
    if (static_cast<u16>(BX) == 0) goto L_done;
L_row : {
    CX = RD16(cs(0x770E));
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    SI += RD16(cs(0x7710));
    const u32 before = DI;
    DI += RD16(cs(0x7712));
    if (more_rows(before, RD16(cs(0x7712)))) {
        POLL();
        goto L_row;
    }
}
L_done:
    BX = 0;
    CX = 0;
    DX = 0x3CE;
    AL = 5;
    rt_out8(0x3CE, AL, AT(0x7707));
    DX = 0x3CF;
    AL = rt_in8(0x3CF, AT(0x7709));
    AL = and8(AL, 0xFC);  // write mode 0
    rt_out8(0x3CF, AL, AT(0x770C));
    RET();
}

// 1:7714 clear AX x BX pixels at ES:DI (CX pixels a row) to colour 0 through set/reset
void gm_01_7714() {
    SI = (static_cast<u16>(CX) >> 2) - (static_cast<u16>(AX) >> 2);
    DX = static_cast<u16>(AX) >> 3;  // words a row
    AX = 0x0000;
    rt_out16(0x3CE, AX, AT(0x7729));  // set/reset 0
    AX = 0x0F01;
    rt_out16(0x3CE, AX, AT(0x772D));  // enable set/reset on all planes
    AX = 0x0F02;
    rt_out16(0x3C4, AX, AT(0x7734));  // map mask: all planes
    if (static_cast<u16>(BX) == 0) goto L_done;
L_row : {
    CX = DX;
    rt_rep_stos16(2);
    const u32 before = DI;
    DI += SI;
    if (more_rows(before, SI)) {
        POLL();
        goto L_row;
    }
}
L_done:
    BX = 0;
    DX = 0x3CF;
    AL = 0;
    rt_out8(0x3CF, AL, AT(0x7745));  // enable set/reset off again
    cpu.cf = 0;
    cpu.zf = 1;
    RET();
}

// 1:7747 restore a plane-sequential block from DS:0 into AX x BL pixels at ES:DI, CX pixels a row
void gm_01_7747() {
    WR16(cs(0x7791), static_cast<u16>(AX) >> 2);
    WR8(cs(0x7793), BL);
    rt_out8(0x3C4, 2, AT(0x7761));
    BX = (static_cast<u16>(CX) >> 2) - RD16(cs(0x7791));
    SI = 0;
    WR8(cs(0x7794), 4);
    AL = 1;
    if (RD8(cs(0x7793)) == 0) goto L_done;  // no rows: nothing to restore
L_plane:
    rt_out8(0x3C5, AL, AT(0x7770));
    push16(DI);
    AH = RD8(cs(0x7793));
    DX = RD16(cs(0x7791));
L_row : {
    CX = DX;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    const bool carry = static_cast<u16>(DI) + static_cast<u16>(BX) > 0xFFFF;
    DI += BX;
    AH -= 1;
    if (AH != 0 && !carry) {
        POLL();
        goto L_row;
    }
}
    DI = pop16();
    AL = shl8(AL, 1);
    {
        const bool carry = cpu.cf;
        WR8(cs(0x7794), RD8(cs(0x7794)) - 1);
        if (RD8(cs(0x7794)) != 0 && !carry) {
            POLL();
            goto L_plane;
        }
    }
L_done:
    CX = 0;
    RET();
}

// 1:7795 save AX x BL pixels of planar memory at DS:SI (CX pixels a row) as a plane-sequential
// block at ES:0
void gm_01_7795() {
    WR16(cs(0x77DF), static_cast<u16>(AX) >> 2);
    WR8(cs(0x77E1), BL);
    BX = (static_cast<u16>(CX) >> 2) - RD16(cs(0x77DF));
    rt_out8(0x3CE, 4, AT(0x77AF));  // read map select
    DI = 0;
    WR8(cs(0x77E2), 4);
    AL = 0;
    AH = 0;
    if (RD8(cs(0x77E1)) == 0) goto L_done;
L_plane : {
    rt_out8(0x3CF, AL, AT(0x77BE));
    push16(SI);
    AH = RD8(cs(0x77E1));
    DX = RD16(cs(0x77DF));
    bool carry = false;
L_row:
    CX = DX;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    carry = static_cast<u16>(SI) + static_cast<u16>(BX) > 0xFFFF;
    SI += BX;
    AH -= 1;
    if (AH != 0 && !carry) {
        POLL();
        goto L_row;
    }
    SI = pop16();
    AL += 1;
    WR8(cs(0x77E2), RD8(cs(0x77E2)) - 1);
    if (RD8(cs(0x77E2)) != 0 && !carry) {
        POLL();
        goto L_plane;
    }
}
L_done:
    CX = 0;
    RET();
}

// 1:77E4 fade DAC colours 0 to BX - 1 from the six-bit values at DS:SI to black in AX steps, one
// step per vertical retrace, in a DOS block of its own; CF = 1 when there is no memory for it
static void fade(u16 entry) {
    if (entry == 0x77ff) goto L77FF;
    push16(CX);
    push16(DX);
    push16(SI);
    push16(DI);
    push16(DS);
    push16(ES);
    // More than 256 colours do not fit the work block (nor the DAC).
    if (static_cast<u16>(BX) > 256) BX = 256;
    WR16(cs(0x787C), AX);
    WR16(cs(0x787A), BX);
    BX = 0x00F0;
    AH = 0x48;
    rt_int(0x21, AT(0x77F8));
    if (jae()) goto L77FF;
    ES = pop16();
    DS = pop16();
    DI = pop16();
    SI = pop16();
    DX = pop16();
    CX = pop16();
    RET();
L77FF:  // AX = the work block: each component as 8.8 value and step
    ES = AX;
    CX = RD16(cs(0x787A)) * 3;
    DI = 0;
L_component:
    lodsb();
    AH = AL;
    AL = 0;
    stosw();
    // The dividend is v x 256, taken unsigned: a byte of 0x80 or more (no six-bit value) would
    // overflow the signed dividend's quotient and stop the game.
    DX = 0;
    div16(RD16(cs(0x787C)), AT(0x7816));
    stosw();
    if (loop()) {
        POLL();
        goto L_component;
    }
    DS = ES;
    BX = RD16(cs(0x787C));
    DX = 0x3DA;
L_pass:
    CX = RD16(cs(0x787A)) * 3;
    SI = 0;
    DI = 0x0C00;
L_step:
    lodsw();
    AX = sub16(AX, RD16(ds(SI)));
    WR16(ds(SI - 2), AX);
    SI += 2;
    AL = AH;
    stosb();
    if (loop()) {
        POLL();
        goto L_step;
    }
    push16(AX);
    push16(DX);
    AL = rt_in8(0x3DA, AT(0x784D));
    if (AL & 8) {  // a retrace in progress: wait for its end
        do {
            POLL();
            AL = rt_in8(0x3DA, AT(0x7852));
        } while (AL & 8);
    }
    do {  // and for the start of the next one
        POLL();
        AL = rt_in8(0x3DA, AT(0x7857));
    } while (!(AL & 8));
    DX = pop16();
    AX = pop16();
    AL = 0;
    CX = RD16(cs(0x787A));
    SI = 0x0C00;
    call_near(gm_01_787e, 0x786B);
    BX = dec16(BX);
    if (jne()) {
        POLL();
        goto L_pass;
    }
    AH = 0x49;
    rt_int(0x21, AT(0x7870));
    ES = pop16();
    DS = pop16();
    DI = pop16();
    SI = pop16();
    DX = pop16();
    CX = pop16();
    cpu.cf = 0;
    RET();
}
void gm_01_77e4() { fade(0x77e4); }
void gm_01_77ff() { fade(0x77ff); }

// 1:787E load CX DAC colours from DS:SI (red, green, blue, six bits each), starting at colour AL
void gm_01_787e() {
    push16(DX);
    DX = 0x3C8;
    rt_out8(0x3C8, AL, AT(0x7882));
    DX = inc16(DX);
    if (static_cast<u16>(CX) == 0) goto L_done;  // no colours to load
L_colour:
    rt_out8(0x3C9, lodsb(), AT(0x7885));
    rt_out8(0x3C9, lodsb(), AT(0x7887));
    rt_out8(0x3C9, lodsb(), AT(0x7889));
    if (loop()) {
        POLL();
        goto L_colour;
    }
L_done:
    DX = pop16();
    RET();
}

// 1:788E pseudo-random number: AX = a value below the bound AX. Steps the 64-bit generator
// `rng_state` (four words at CS:78DE, the game image's start values, never reseeded) once per
// call and returns its new second word modulo the bound. A bound of 0 returns 0 (the division
// would fault); the state steps all the same, so every later draw is unchanged.
void gm_01_788e() {
    push16(BX);
    push16(CX);
    push16(DX);
    push16(AX);
    CX = RD16(cs(0x78E2));
    DX = RD16(cs(0x78E4));
    // DX:CX := w3 << 4 | w2 >> 13 : w2 << 3 | w3 >> 13, in seven one-bit moves through the carry
    DX = shl16(DX, 1);
    CX = rcl16(CX, 1);
    DX = rcl16(DX, 1);
    CX = rcl16(CX, 1);
    DX = rcl16(DX, 1);
    CX = rcl16(CX, 1);
    DX = rcl16(DX, 1);
    CX = sub16(CX, 7);
    DX = sbb16(DX, 0);
    AX = RD16(cs(0x78DE));
    WR16(cs(0x78DE), CX);
    AX = xor16(AX, CX);
    WR16(cs(0x78E2), AX);
    BX = RD16(cs(0x78E0));
    BX = xor16(BX, DX);
    WR16(cs(0x78E0), BX);
    WR16(cs(0x78E4), DX);
    AX = BX;
    BX = pop16();  // the bound
    DX = 0;
    if (BX == 0) {
        AX = 0;
    } else {
        div16(BX, AT(0x78D6));
        AX = DX;
    }
    DX = pop16();
    CX = pop16();
    BX = pop16();
    RET();
}

// ---------------------------------------------------------------------------------------------
// Text console: an 80 x 25 page of character cells at the segment `console_segment` (CS:78E8),
// with the line cursor `console_cursor` (CS:78E6), a byte offset in the page.

// 1:78EA write the string at DS:SI as the next console line (attribute 7), then advance the
// cursor and blank the new line. No game code calls it; the head has an entry all the same,
// beside the second half's, so that a transfer to either runs the routine.
static void console_line(u16 entry) {
    if (entry == 0x78fd) goto L78fd;
    push16(AX);
    push16(CX);
    push16(DI);
    push16(ES);
    {
        const u16 off = static_cast<u16>(RD16(cs(0x78E6)));
        const u16 seg = static_cast<u16>(RD16(cs(0x78E8)));
        DI = off;
        ES = seg;
    }
    AH = 0x07;
next_char:
    lodsb();
    test8(AL, AL);
    if (je()) goto L78fd;
    WR16(es(DI), AX);
    DI += 2;
    POLL();
    goto next_char;
L78fd:  // ES = the text page; AX, CX, DI, ES saved on the stack
    DI = RD16(cs(0x78E6));
    DI = add16(DI, 160);
    cmp16(DI, 4000);
    if (jge()) DI = 0;  // no scrolling: back to row 0
    WR16(cs(0x78E6), DI);
    CX = 80;
    AX = 0;
    rt_rep_stos16(2);
    ES = pop16();
    DI = pop16();
    CX = pop16();
    AX = pop16();
    RET();
}
void gm_01_78ea() { console_line(0x78ea); }
void gm_01_78fd() { console_line(0x78fd); }

// 1:7925 write the string at DS:SI to the console from page offset DI (attribute 0x0F);
// DI ends after the last cell written, SI after the zero byte
static void console_write_at(u16 entry) {
    if (entry == 0x7937) goto L7937;
    push16(AX);
    push16(CX);
    push16(ES);
    ES = RD16(cs(0x78E8));
    AH = 0x0F;
next_char:
    lodsb();
    test8(AL, AL);
    if (je()) goto L7937;
    WR16(es(DI), AX);
    DI += 2;
    POLL();
    goto next_char;
L7937:  // AX, CX, ES saved on the stack
    ES = pop16();
    CX = pop16();
    AX = pop16();
    RET();
}
void gm_01_7925() { console_write_at(0x7925); }
void gm_01_7937() { console_write_at(0x7937); }

// 1:793B blank console row AL with spaces on attribute 7
void gm_01_793b() {
    push16(AX);
    push16(CX);
    push16(DI);
    push16(ES);
    ES = RD16(cs(0x78E8));
    mul8(160);
    DI = AX;
    AX = 0x0720;
    CX = 80;
    rt_rep_stos16(2);
    ES = pop16();
    DI = pop16();
    CX = pop16();
    AX = pop16();
    RET();
}

// 1:7957 blank the whole console page; the cursor stays where it is
void gm_01_7957() {
    push16(AX);
    push16(CX);
    push16(DI);
    push16(ES);
    ES = RD16(cs(0x78E8));
    DI = 0;
    AX = 0x0720;
    CX = 2000;
    rt_rep_stos16(2);
    ES = pop16();
    DI = pop16();
    CX = pop16();
    AX = pop16();
    RET();
}

// 1:7970 format the signed number AX in base BX right-aligned into the CX bytes at DS:SI:
// leading spaces, a minus sign, the digits from `digit_table` (CS:79B8). A number with more
// digits than places keeps its lowest digits, gets no sign and returns the rest in AX. Out:
// SI = the first byte written, CX = 0. `number_sign` (CS:79C8) is 1 for a negative number.
// A field with no place for a digit (width 0, or 1 for a negative number) gets nothing
// written; AX then returns the whole magnitude and SI the byte after the field.
static void format_number(u16 entry) {
    if (entry == 0x799f) goto L799f;
    push16(DX);
    push16(DI);
    SI = static_cast<u32>(static_cast<u16>(SI)) + CX - 1;
    WR8(cs(0x79C8), 0);
    test16(AX, AX);
    if (jns()) goto digits;
    WR8(cs(0x79C8), 1);
    AX = neg16(AX);
    if (CX == 0) goto no_place;
    CX -= 1;  // one place for the sign
digits:
    if (CX == 0) goto no_place;
next_digit:
    cwd();
    div16(BX, AT(0x7989));
    DI = DX;
    DL = RD8(cs(0x79B8 + DI));
    WR8(ds(SI), DL);
    SI -= 1;
    test16(AX, AX);
    if (je()) goto L799f;
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto next_digit;
    }
    // The field is full.
    goto done;
L799f:  // AX = 0; SI one byte left of the last digit; CX = places left including that digit's
    if (RD8(cs(0x79C8)) != 0) {
        WR8(ds(SI), 0x2D);
        SI -= 1;
    }
    CX -= 1;
    while (CX != 0) {
        WR8(ds(SI), 0x20);
        SI -= 1;
        CX -= 1;
        POLL();
    }
done:
    SI += 1;
    DI = pop16();
    DX = pop16();
    RET();
no_place:
    CX = 0;
    goto done;
}
void gm_01_7970() { format_number(0x7970); }
void gm_01_799f() { format_number(0x799f); }

// Game code of the code segment's page 1:7000 to 1:7FFF, in offset order.
#include "gm.h"
#include "host.h"  // host_log_once: what the drivers refuse is logged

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
    ENTRY(708B);  // a run cut at the visible width: the row is done
    goto L_row_end;
    ENTRY(708D);  // the whole run fits
    CX = AX;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    BX = sub16(BX, AX);
    if (jg()) goto L70A3;
    goto L_rest;
    ENTRY(70A1);  // the width used up by a run: the row is done
    goto L_row_end;
    ENTRY(70A3);  // after a run: a skip or the row's end
    lodsb();
    if (AL == 0) goto L_row_end;
L_skip:
    AL = neg8(AL);
    DI += AX;
    BX = sub16(BX, AX);
    if (jg()) goto L70BE;
    goto L_rest;
    ENTRY(70BC);  // the width used up by a skip: the row is done
    goto L_row_end;
    ENTRY(70BE);  // after a skip: a run or the row's end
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
    ENTRY(70DC);  // planes left: the next one
    POLL();
    goto L_plane;
    ENTRY(70DF);  // the four planes drawn: the common end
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
    ENTRY(7181);  // a run that crosses column 319: its visible rest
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
    ENTRY(7215);  // a run cut at the visible width: the row is done
    goto L_row_end;
    ENTRY(7217);  // the whole run fits
    copy_mirrored();
    BX = sub16(BX, AX);
    if (jg()) goto L7230;
    goto L_rest;
    ENTRY(722E);  // the width used up by a run: the row is done
    goto L_row_end;
    ENTRY(7230);  // after a run: a skip or the row's end
    lodsb();
    if (AL == 0) goto L_row_end;
L_skip:
    AL = neg8(AL);
    DI -= AX;
    BX = sub16(BX, AX);
    if (jg()) goto L724B;
    goto L_rest;
    ENTRY(7249);  // the width used up by a skip: the row is done
    goto L_row_end;
    ENTRY(724B);  // after a skip: a run or the row's end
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
    ENTRY(7267);  // planes left: the next one
    POLL();
    goto L_plane;
    ENTRY(726A);  // the four planes drawn: the common end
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
    ENTRY(75AE);  // any page but 0xA001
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
    // The column count in 16 bits, as the processor adds: widths past 65532 wrap.
    DX = static_cast<u16>(RD16(ds(BX + 4)) + 3) >> 2;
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
    if (RD8(cs(0x7793)) == 0) {  // no rows: nothing to restore
        cpu.cf = 0, cpu.zf = 1;  // as a normal end leaves them
        goto L_done;
    }
L_plane:
    rt_out8(0x3C5, AL, AT(0x7770));
    push16(DI);
    AH = RD8(cs(0x7793));
    DX = RD16(cs(0x7791));
L_row:
    CX = DX;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    DI = add16(DI, BX);
    AH = dec8(AH);  // keeps the carry of the addition
    if (ja()) {
        POLL();
        goto L_row;
    }
    DI = pop16();
    AL = shl8(AL, 1);
    WR8(cs(0x7794), dec8(RD8(cs(0x7794))));  // keeps the carry of the shift
    if (ja()) {
        POLL();
        goto L_plane;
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
    if (RD8(cs(0x77E1)) == 0) {  // no rows: nothing to save
        cpu.cf = 0, cpu.zf = 1;  // as a normal end leaves them
        goto L_done;
    }
L_plane:
    rt_out8(0x3CF, AL, AT(0x77BE));
    push16(SI);
    AH = RD8(cs(0x77E1));
    DX = RD16(cs(0x77DF));
L_row:
    CX = DX;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    SI = add16(SI, BX);
    AH = dec8(AH);  // keeps the carry of the addition
    if (ja()) {
        POLL();
        goto L_row;
    }
    SI = pop16();
    AL = inc8(AL);                           // keeps the carry of the last row's addition
    WR8(cs(0x77E2), dec8(RD8(cs(0x77E2))));  // and so does the plane count's decrement
    if (ja()) {
        POLL();
        goto L_plane;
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
    if (static_cast<u16>(BX) > 256) {
        host_log_once(AT(0x77E4), "fade of %u colours cut to 256 (1:77e4)", static_cast<u16>(BX));
        BX = 256;
    }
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
    ENTRY(77FF);  // AX = the work block: each component as 8.8 value and step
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

// 1:78FD the second half of the console's line output: advance the cursor a line and blank the
// new line; ES = the text page, AX, CX, DI and ES of the caller on the stack (ES on top). The
// line output's first half at 1:78EA (the string at DS:SI stored from the cursor on, attribute
// 7) is no entry point and no game code runs into it, so a transfer there is missing code.
void gm_01_78fd() {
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
    ENTRY(7937);  // AX, CX, ES saved on the stack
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
    // The magnitude is unsigned: -32768 is 32768, which keeps its lowest digits like any number
    // too long for the field (the game's CWD made the dividend negative and the division fault).
    DX = 0;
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
    ENTRY(799f);  // AX = 0; SI one byte left of the last digit; CX = places left including that digit's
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

// ---------------------------------------------------------------------------------------------
// PC speaker effects. A `SpeakerEffect` (game data) is a list of 4-byte steps {u16 duration in
// timer interrupts, u16 PIT channel-2 divisor}, ended by a duration of 0. The driver keeps
// `speaker_effect_ptr` (DS:9920, the next step; 0 idle), `speaker_ticks_left` (DS:9922) and
// `speaker_busy` (DS:9924, which the effect dispatcher reads). The machine sounds neither PIT
// channel 2 nor the speaker gate, so an effect runs its timing in silence.

// 1:7A36 `hex_digits`: the sixteen ASCII digits a number printer reads; no routine starts here
void gm_01_7a36() { rt_bad_code(AT(0x7A36)); }

// 1:7A46 start the speaker effect at DS:SI of the game's data segment: the next tick reads its
// first step. Touches no port; keeps every register and flag.
void gm_01_7a46() {
    push16(DS);
    DS = 0x1F41;
    WR16(ds(0x9920), SI);
    WR16(ds(0x9922), 1);
    WR8(ds(0x9924), 1);
    DS = pop16();
    RET();
}

// 1:7A61 stop the speaker effect and switch the speaker off; `speaker_busy` stays as it is
void gm_01_7a61() {
    push16(AX);
    push16(DS);
    AX = 0x1F41;
    DS = AX;
    WR16(ds(0x9920), 0);
    AL = rt_in8(0x61, AT(0x7A6E));
    AL = and8(AL, 0xFC);  // timer gate and speaker data off
    rt_out8(0x61, AL, AT(0x7A72));
    DS = pop16();
    AX = pop16();
    RET();
}

// 1:7A77 a timer hook of its own for the speaker: keeps vector 8 at CS:7B28 and puts 1:7B0D
// there with PIT channel 0 at divisor 0x427C. Nothing in the game installs it.
void gm_01_7a77() {
    push16(AX);
    push16(BX);
    push16(DX);
    push16(DS);
    push16(ES);
    AX = 0x3508;
    rt_int(0x21, AT(0x7A7F));
    WR16(cs(0x7B28), BX);
    WR16(cs(0x7B2A), ES);
    DS = CS;
    DX = 0x7B0D;
    AX = 0x2508;
    rt_int(0x21, AT(0x7A93));
    AL = 0x36;  // channel 0, low byte then high byte, mode 3
    rt_out8(0x43, AL, AT(0x7A97));
    AL = 0x7C;
    rt_out8(0x40, AL, AT(0x7A9B));
    AL = 0x42;
    rt_out8(0x40, AL, AT(0x7A9F));
    ES = pop16();
    DS = pop16();
    DX = pop16();
    BX = pop16();
    AX = pop16();
    RET();
}

// 1:7AA8 remove the speaker's timer hook: PIT channel 0 back to divisor 0 (65536), then the
// vector kept at CS:7B28 back on vector 8
static void speaker_unhook(u16 entry) {
    if (entry == 0x7ab3) goto L7ab3;
    push16(AX);
    AL = 0x36;
    rt_out8(0x43, AL, AT(0x7AAB));
    AL = 0;
    rt_out8(0x40, AL, AT(0x7AAF));
    rt_out8(0x40, AL, AT(0x7AB1));
    AX = pop16();
    ENTRY(7ab3);  // the timer is at divisor 0: put the old vector 8 back
    push16(AX);
    push16(DX);
    push16(DS);
    DX = RD16(cs(0x7B28));
    DS = RD16(cs(0x7B2A));
    AX = 0x2508;
    rt_int(0x21, AT(0x7AC0));
    DS = pop16();
    DX = pop16();
    AX = pop16();
    RET();
}
void gm_01_7aa8() { speaker_unhook(0x7aa8); }
void gm_01_7ab3() { speaker_unhook(0x7ab3); }

// 1:7AC6 speaker tick, at every timer interrupt while the speaker plays effects: counts the
// current step down and at its end reads the next one (at most one step a tick). Keeps every
// register but the flags.
static void speaker_tick(u16 entry) {
    if (entry == 0x7af2) goto L7af2;
    push16(AX);
    push16(SI);
    push16(DS);
    AX = 0x1F41;
    DS = AX;
    SI = RD16(ds(0x9920));
    test16(SI, SI);
    if (je()) goto done;
    WR16(ds(0x9922), dec16(RD16(ds(0x9922))));
    if (jne()) goto done;
    cpu.df = 0;
    lodsw();
    test16(AX, AX);
    if (jne()) goto L7af2;
    // The list has ended: idle, speaker off.
    WR8(ds(0x9924), 0);
    WR16(ds(0x9920), 0);
    AL = rt_in8(0x61, AT(0x7AED));
    AL = and8(AL, 0xFC);
    rt_out8(0x61, AL, AT(0x7AF1));
    goto done;
    ENTRY(7af2);  // a step to sound: AX = its duration, DS:SI at its divisor word
    WR16(ds(0x9922), AX);
    AL = 0xB6;  // channel 2, low byte then high byte, mode 3 square wave, binary
    rt_out8(0x43, AL, AT(0x7AF7));
    lodsw();
    rt_out8(0x42, AL, AT(0x7AFA));
    AL = AH;
    rt_out8(0x42, AL, AT(0x7AFE));
    WR16(ds(0x9920), SI);
    AL = rt_in8(0x61, AT(0x7B04));
    AL = or8(AL, 0x03);  // timer gate and speaker data on
    rt_out8(0x61, AL, AT(0x7B08));
done:
    DS = pop16();
    SI = pop16();
    AX = pop16();
    RET();
}
void gm_01_7ac6() { speaker_tick(0x7ac6); }
void gm_01_7af2() { speaker_tick(0x7af2); }

// 1:7B0D the speaker's own timer hook (see 1:7A77): runs the tick, then passes one interrupt in
// 65536 / 0x427C on to the kept vector 8 and acknowledges the others itself
static void speaker_timer(u16 entry) {
    if (entry == 0x7b1f) goto L7b1f;
    call_near(gm_01_7ac6, 0x7B10);
    WR16(cs(0x7B26), add16(RD16(cs(0x7B26)), 0x427C));
    if (jae()) goto L7b1f;
    rt_jump_far(RD16(cs(0x7B2A)), RD16(cs(0x7B28)), AT(0x7B19));
    return;
    ENTRY(7b1f);  // no chaining this time: end of interrupt
    push16(AX);
    AL = 0x20;
    rt_out8(0x20, AL, AT(0x7B22));
    AX = pop16();
    IRET();
}
void gm_01_7b0d() { speaker_timer(0x7b0d); }
void gm_01_7b1f() { speaker_timer(0x7b1f); }

// ---------------------------------------------------------------------------------------------
// MPU-401 (status and command port 0x331, data port 0x330) in its intelligent mode. The set-up
// finds the interface's interrupt line by hooking six probe stubs on vectors 0Ah to 0Fh and
// sending a reset; the interrupt handler then answers the interface's track-data requests from
// the `MidiMusicFile` in memory. `mpu_ds` (CS:7B2C) holds the game's data segment for the stubs
// and the handler; `mpu_old_vector` (CS:7DF5 offset, CS:7DF7 segment) the found vector's old
// handler. The machine has no interface behind these ports: the status port reads 80h (ready,
// nothing to read) and no interrupt comes, so the set-up fails and nothing else runs.

// The six probe vectors back from the stubs' slots (offset at stub + 11h, segment at stub + 13h),
// 0Ah to 0Fh in this order; DS ends on the last old segment.
static void mpu_restore_probe_vectors(u32 at) {
    AL = 0x0A;
    BX = 0x7C75;
next:
    DX = RD16(cs(BX + 0x11));
    DS = RD16(cs(BX + 0x13));
    AH = 0x25;
    rt_int(0x21, at);
    BX += 21;
    AL = inc8(AL);
    cmp8(AL, 0x10);
    if (jb()) {
        POLL();
        goto next;
    }
}

// 1:7B2E MPU-401 set-up: CF = 0 when an interrupt was seen and the handler 1:7DBF owns its
// vector, CF = 1 when no interface answered (vectors and mask as they were). Keeps DS and ES.
static void mpu_setup(u16 entry) {
    switch (entry) {
        case 0x7bd3: goto L7bd3;
        case 0x7bd6: goto L7bd6;
        case 0x7bf3: goto L7bf3;
        case 0x7bf6: goto L7bf6;
        case 0x7c72: goto L7c72;
        default: break;
    }
    push16(DS);
    push16(ES);
    AX = 0x1F41;
    WR16(cs(0x7B2C), AX);
    DS = CS;
    // A probe stub on each of the vectors 0Ah to 0Fh, the old handler in the stub's slot.
    AL = 0x0A;
    DX = 0x7C75;
hook:
    AH = 0x35;
    rt_int(0x21, AT(0x7B41));
    WR16(cs(DX + 0x11), BX);
    WR16(cs(DX + 0x13), ES);
    AH = 0x25;
    rt_int(0x21, AT(0x7B51));
    DX += 21;
    AL = inc8(AL);
    cmp8(AL, 0x10);
    if (jb()) {
        POLL();
        goto hook;
    }
    // Wait until the interface can take a command: at most 65536 reads.
    DX = 0x331;
    CX = 0;
ready:
    AL = rt_in8(DX, AT(0x7B60));
    test8(AL, 0x40);
    if (loopnz()) {
        POLL();
        goto ready;
    }
    if (CX != 0) goto L7bd6;
    ENTRY(7bd3);  // the status port never showed ready (or only at the last read): mask untouched
    mpu_restore_probe_vectors(AT(0x7BCE));
    goto L7c72;
    ENTRY(7bd6);  // the status port showed ready: DX = 0x331; open IRQ 2 to 7, reset, wait for a stub
    AL = rt_in8(0x21, AT(0x7BD6));
    push16(AX);
    AL = and8(AL, 0x03);
    rt_out8(0x21, AL, AT(0x7BDA));
    AL = 0xFF;
    rt_out8(DX, AL, AT(0x7BDE));
    DS = RD16(cs(0x7B2C));
    CX = 0;
stub:
    cmp8(RD8(ds(0x9953)), 0);
    if (loopz()) {
        POLL();
        goto stub;
    }
    if (CX != 0) goto L7bf6;
    ENTRY(7bf3);  // no stub ran: the saved mask on the stack, DS = `mpu_ds`
    AX = pop16();
    rt_out8(0x21, AL, AT(0x7C5A));
    mpu_restore_probe_vectors(AT(0x7C6C));
    goto L7c72;
    ENTRY(7bf6);  // a stub ran: the saved mask on the stack, DS = `mpu_ds`
    AX = pop16();
    rt_out8(0x21, AL, AT(0x7BF7));
    mpu_restore_probe_vectors(AT(0x7C09));
    DS = RD16(cs(0x7B2C));
    AL = RD8(ds(0x9953));
    AH = 0x35;
    rt_int(0x21, AT(0x7C1B));
    WR16(cs(0x7DF5), BX);
    WR16(cs(0x7DF7), ES);
    DS = CS;
    DX = 0x7DBF;
    AH = 0x25;
    rt_int(0x21, AT(0x7C2F));
    DS = RD16(cs(0x7B2C));
    // Unmask only the found IRQ (vector - 8) at the master controller.
    CL = sub8(RD8(ds(0x9953)), 8);
    AH = rol8(0xFE, CL);
    AL = rt_in8(0x21, AT(0x7C40));
    AL = and8(AL, AH);
    rt_out8(0x21, AL, AT(0x7C44));
    call_near(gm_01_7d1c, 0x7C49);
    cpu.cf = 0;
    ES = pop16();
    DS = pop16();
    RET();
    ENTRY(7c72);  // the failure exit: vectors (and the mask) restored; DS and ES of the caller on the stack
    cpu.cf = 1;
    ES = pop16();
    DS = pop16();
    RET();
}
void gm_01_7b2e() { mpu_setup(0x7b2e); }
void gm_01_7bd3() { mpu_setup(0x7bd3); }
void gm_01_7bd6() { mpu_setup(0x7bd6); }
void gm_01_7bf3() { mpu_setup(0x7bf3); }
void gm_01_7bf6() { mpu_setup(0x7bf6); }
void gm_01_7c72() { mpu_setup(0x7c72); }

// 1:7C75 ... 1:7CDE the six probe stubs, 21 bytes apart (vectors 0Ah to 0Fh): each records its
// vector in `mpu_irq_vector` (DS:9953) and passes the interrupt on to the handler it replaced,
// whose far pointer closes the stub. No end of interrupt, no port read; no register changes.
static void mpu_probe_stub(u16 stub, u8 vec) {
    push16(DS);
    DS = RD16(cs(0x7B2C));
    WR8(ds(0x9953), vec);
    DS = pop16();
    rt_jump_far(RD16(cs(stub + 0x13)), RD16(cs(stub + 0x11)), AT(stub + 0x0C));
}
void gm_01_7c75() { mpu_probe_stub(0x7C75, 0x0A); }
void gm_01_7c8a() { mpu_probe_stub(0x7C8A, 0x0B); }
void gm_01_7c9f() { mpu_probe_stub(0x7C9F, 0x0C); }
void gm_01_7cb4() { mpu_probe_stub(0x7CB4, 0x0D); }
void gm_01_7cc9() { mpu_probe_stub(0x7CC9, 0x0E); }
void gm_01_7cde() { mpu_probe_stub(0x7CDE, 0x0F); }

// 1:7CF3 MPU-401 shutdown: a playing song is asked to stop and waited for (no bound: the
// interrupt handler clears `midi_playing` when the interface reports the end), then the found
// vector gets its old handler back. Keeps DS.
void gm_01_7cf3() {
    push16(DS);
    DS = RD16(cs(0x7B2C));
    cmp8(RD8(ds(0x994A)), 0);
    if (je()) goto restore;
    WR8(ds(0x9955), 1);
    CX = 0;
wait:
    cmp8(RD8(ds(0x994A)), 0);
    if (jne()) {
        POLL();
        goto wait;
    }
restore:
    AL = RD8(ds(0x9953));
    DX = RD16(cs(0x7DF5));
    DS = RD16(cs(0x7DF7));
    AH = 0x25;
    rt_int(0x21, AT(0x7D18));
    DS = pop16();
    RET();
}

// 1:7D1C send `mpu_setup_string` (DS:9956), then clear the song and receive state DS:994A to
// DS:9952. Keeps BX, CX, SI and DS.
void gm_01_7d1c() {
    push16(BX);
    push16(CX);
    push16(SI);
    push16(DS);
    DS = RD16(cs(0x7B2C));
    SI = 0x9956;
    call_near(gm_01_7d6a, 0x7D2B);
    BX = 0x994A;
    CX = 9;
clear:
    WR8(ds(BX), 0);
    BX += 1;
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto clear;
    }
    DS = pop16();
    SI = pop16();
    CX = pop16();
    BX = pop16();
    RET();
}

// 1:7D5D ask for the song to stop: the next track-data request gets the stop reply. Keeps every
// register and flag.
void gm_01_7d5d() {
    push16(DS);
    DS = RD16(cs(0x7B2C));
    WR8(ds(0x9955), 1);
    DS = pop16();
    RET();
}

// 1:7D6A send the `MpuString` at DS:SI: items {count, command, count data bytes} until a count
// of FFh. Each item's result is ignored. Out: SI after the FFh, CF = 0, ZF = 1; keeps AX, CX, DX.
static void mpu_send_string(u16 entry) {
    if (entry == 0x7d79) goto L7d79;
    push16(AX);
    push16(CX);
    push16(DX);
next:
    lodsb();
    cmp8(AL, 0xFF);
    if (je()) goto L7d79;
    AH = AL;
    call_near(gm_01_7d7d, 0x7D77);
    POLL();
    goto next;
    ENTRY(7d79);  // the end of the string: AX, CX, DX of the caller on the stack
    DX = pop16();
    CX = pop16();
    AX = pop16();
    RET();
}
void gm_01_7d6a() { mpu_send_string(0x7d6a); }
void gm_01_7d79() { mpu_send_string(0x7d79); }

// 1:7D7D send one item: AH = its count, DS:SI at its command byte. The command goes to 0x331
// and the interface's acknowledge FEh is awaited, other bytes that arrive meanwhile going to
// the message handler; then up to count data bytes go to 0x330 (none for a count of 0 or 80h
// and above). Every wait reads the status at most 65536 times: CF = 1 when one ran out (SI at
// the first byte not taken), CF = 0 when the item went out whole.
static void mpu_send_item(u16 entry) {
    switch (entry) {
        case 0x7da7: goto L7da7;
        case 0x7dbb: goto L7dbb;
        case 0x7dbd: goto L7dbd;
        default: break;
    }
    DX = 0x331;
    CX = 0;
ready:
    AL = rt_in8(DX, AT(0x7D82));
    test8(AL, 0x40);
    if (loopnz()) {
        POLL();
        goto ready;
    }
    if (CX == 0) goto L7dbd;
    lodsb();
    rt_out8(DX, AL, AT(0x7D8A));
reply:
    CX = 0;
reply_wait:
    AL = rt_in8(DX, AT(0x7D8D));
    test8(AL, 0x80);
    if (loopnz()) {
        POLL();
        goto reply_wait;
    }
    if (CX == 0) goto L7dbd;
    DX -= 1;
    AL = rt_in8(DX, AT(0x7D95));
    DX += 1;
    cmp8(AL, 0xFE);
    if (je()) goto L7da7;
    // Not the acknowledge: a message of the interface, handled now; then wait afresh.
    push16(AX);
    push16(DX);
    push16(SI);
    call_near(gm_01_7df9, 0x7DA1);
    SI = pop16();
    DX = pop16();
    AX = pop16();
    POLL();
    goto reply;
    ENTRY(7da7);  // AH = data bytes still to send (read as signed), DS:SI at the next one, DX = 0x331
    AH = dec8(AH);
    if (jl()) goto L7dbb;
    CX = 0;
data_wait:
    AL = rt_in8(DX, AT(0x7DAD));
    test8(AL, 0x40);
    if (loopnz()) {
        POLL();
        goto data_wait;
    }
    if (CX == 0) goto L7dbd;
    lodsb();
    DX -= 1;
    rt_out8(DX, AL, AT(0x7DB6));
    DX += 1;
    POLL();
    goto L7da7;
    ENTRY(7dbb);  // the item went out whole
    cpu.cf = 0;
    RET();
    ENTRY(7dbd);  // a wait ran out
    cpu.cf = 1;
    RET();
}
void gm_01_7d7d() { mpu_send_item(0x7d7d); }
void gm_01_7da7() { mpu_send_item(0x7da7); }
void gm_01_7dbb() { mpu_send_item(0x7dbb); }
void gm_01_7dbd() { mpu_send_item(0x7dbd); }

// 1:7DBF MPU-401 interrupt handler: one byte of the interface per interrupt, handed to the
// message handler; an interrupt without a byte is another device's and goes on to
// `mpu_old_vector`. Keeps every register.
static void mpu_interrupt(u16 entry) {
    if (entry == 0x7de8) goto L7de8;
    push16(AX);
    push16(BX);
    push16(CX);
    push16(DX);
    push16(SI);
    push16(DI);
    push16(DS);
    push16(ES);
    cpu.df = 0;
    DS = RD16(cs(0x7B2C));
    DX = 0x331;
    AL = rt_in8(DX, AT(0x7DD0));
    test8(AL, 0x80);
    if (jne()) goto L7de8;
    DX -= 1;
    AL = rt_in8(DX, AT(0x7DD6));
    call_near(gm_01_7df9, 0x7DDA);
    AL = 0x20;
    rt_out8(0x20, AL, AT(0x7DDC));
    ES = pop16();
    DS = pop16();
    DI = pop16();
    SI = pop16();
    DX = pop16();
    CX = pop16();
    BX = pop16();
    AX = pop16();
    IRET();
    ENTRY(7de8);  // no byte for the host: the registers on the stack, the interrupt frame under them
    ES = pop16();
    DS = pop16();
    DI = pop16();
    SI = pop16();
    DX = pop16();
    CX = pop16();
    BX = pop16();
    AX = pop16();
    rt_jump_far(RD16(cs(0x7DF7)), RD16(cs(0x7DF5)), AT(0x7DF0));
}
void gm_01_7dbf() { mpu_interrupt(0x7dbf); }
void gm_01_7de8() { mpu_interrupt(0x7de8); }

// One byte of a track event to the data port: an unbounded wait for bit 6 of the status port
// (DX = 0x331) to clear, then the byte at DS:SI. AL = the byte sent.
static void mpu_event_byte(u32 at) {
wait:
    AL = rt_in8(DX, at);
    test8(AL, 0x40);
    if (jne()) {
        POLL();
        goto wait;
    }
    lodsb();
    DX -= 1;
    rt_out8(DX, AL, at + 5);
    DX += 1;
}

// 1:7DF9 message handler for a byte AL of the interface (DS = the game's data segment): clock
// messages FDh step `midi_clock_countdown`, track-data requests F0h to F7h are answered with
// the track's next event (or the stop reply), FCh ends the song, and other bytes are recorded
// while receiving is on. Keeps DS and ES.
static void mpu_message(u16 entry) {
    switch (entry) {
        case 0x7e13: goto L7e13;
        case 0x7e21: goto L7e21;
        case 0x7e28: goto L7e28;
        case 0x7e2f: goto L7e2f;
        case 0x7e86: goto L7e86;
        case 0x7ea5: goto L7ea5;
        case 0x7ec4: goto L7ec4;
        case 0x7eda: goto L7eda;
        default: break;
    }
    cmp8(AL, 0xFD);
    if (jne()) goto L7e21;
    cmp8(RD8(ds(0x9954)), 18);
    if (je()) {
        SI = 0x9961;  // `midi_clock_cue_string`
        call_near(gm_01_7d6a, 0x7E0A);
    }
    // Down by one; a count that was above 1 ends here.
    WR8(ds(0x9954), dec8(RD8(ds(0x9954))));
    if (jg()) RET();
    ENTRY(7e13);  // the clock count stepped down from 1 or less: `midi_clock_end_string`, receiving on
    SI = 0x9966;
    call_near(gm_01_7d6a, 0x7E19);
    WR8(ds(0x9952), 1);
    RET();
    ENTRY(7e21);  // AL = the byte, not FDh
    cmp8(AL, 0xF0);
    if (jb()) goto L7ec4;
    ENTRY(7e28);  // AL = the byte, F0h or above, not FDh
    cmp8(AL, 0xF7);
    if (ja()) goto L7ec4;
    ENTRY(7e2f);  // AL = F0h + t: the interface asks for the next event of track t
    WR8(ds(0x994A), 1);
    DX = 0x331;
    cmp8(RD8(ds(0x9955)), 0);
    if (jne()) goto L7ea5;
    push16(DS);
    BL = sub8(AL, 0xF0);
    BH = 0;
    BX = shl16(BX, 2);
    {
        const u16 off = static_cast<u16>(RD16(ds(BX + 0x9926)));
        const u16 seg = static_cast<u16>(RD16(ds(BX + 0x9928)));
        SI = off;
        DS = seg;
    }
    // A jump event moves the track; the byte found there is not tested again.
    cmp8(RD8(ds(SI)), 0xFF);
    if (je()) SI = RD16(ds(SI + 1));
    mpu_event_byte(AT(0x7E4E));  // the timing byte
    cmp8(AL, 0xF0);
    if (jae()) goto store;
    mpu_event_byte(AT(0x7E5D));
    cmp8(AL, 0xF0);
    if (jae()) goto store;  // an interface mark
    cmp8(AL, 0x80);
    if (jb()) goto L7e86;
    WR8(cs(0x7EED), AL);  // `midi_running_status`, shared by all tracks
    AH = AL;
    mpu_event_byte(AT(0x7E74));  // the first data byte
    goto second;
    ENTRY(7e86);  // a data byte under running status went out: DS:SI the track, BX = 4 t, DS on the stack
    AH = RD8(cs(0x7EED));
second:
    cmp8(AH, 0xC0);
    if (jb()) goto last;
    cmp8(AH, 0xE0);
    if (jb()) goto store;  // program change and channel pressure take one data byte
last:
    mpu_event_byte(AT(0x7E95));
store:
    DS = pop16();
    WR16(ds(BX + 0x9926), SI);
    RET();
    ENTRY(7ea5);  // a stop was asked for: `midi_stop_reply` in place of the event; DX = 0x331
    WR8(ds(0x9955), 0);
    SI = 0x995E;
    mpu_event_byte(AT(0x7EAC));
    mpu_event_byte(AT(0x7EB8));
    RET();
    ENTRY(7ec4);  // AL = a byte that is no request and no clock
    cmp8(AL, 0xFC);
    if (jne()) goto L7eda;
    SI = 0x995B;  // `midi_all_end_string`
    call_near(gm_01_7d6a, 0x7ECE);
    WR8(ds(0x994A), 0);
    WR8(ds(0x9952), 0);
    RET();
    ENTRY(7eda);  // AL = any other byte: recorded while receiving is on
    cmp8(RD8(ds(0x9952)), 0);
    if (je()) RET();
    push16(ES);
    {
        const u16 off = static_cast<u16>(RD16(ds(0x9946)));
        const u16 seg = static_cast<u16>(RD16(ds(0x9948)));
        DI = off;
        ES = seg;
    }
    WR8(es(DI), AL);
    WR16(ds(0x9946), inc16(RD16(ds(0x9946))));
    ES = pop16();
    RET();
}
void gm_01_7df9() { mpu_message(0x7df9); }
void gm_01_7e13() { mpu_message(0x7e13); }
void gm_01_7e21() { mpu_message(0x7e21); }
void gm_01_7e28() { mpu_message(0x7e28); }
void gm_01_7e2f() { mpu_message(0x7e2f); }
void gm_01_7e86() { mpu_message(0x7e86); }
void gm_01_7ea5() { mpu_message(0x7ea5); }
void gm_01_7ec4() { mpu_message(0x7ec4); }
void gm_01_7eda() { mpu_message(0x7eda); }

// 1:7EF5 lies inside the Sound Blaster's port words (CS:7EEE to CS:7EF5); nothing runs there
void gm_01_7ef5() { rt_bad_code(AT(0x7EF5)); }

// ---------------------------------------------------------------------------------------------
// Sound Blaster playback by 8-bit single-cycle DMA on channel 1. A transfer is cut at the ends
// of 64 KB pages (the channel's address has 16 bits and its page register does not advance):
// the play routine starts the first block and the card's interrupt handler 1:82C6 each further
// one. State in the code segment: `sb_block_playing` (CS:8351: 0 idle, 1 output, 2 input),
// `sb_dma_page` (CS:8352), `sb_bytes_left` (CS:8353 low word, CS:8355 high word), the first
// output block's `sb_dma_address` (CS:806F) and `sb_dma_count` (CS:8071, bytes - 1), an input
// block's `sb_in_address` (CS:7FAF) and `sb_in_count` (CS:7FB1).

// Channel 1 for one block: masked, flip-flop cleared, the mode, the address and page, the
// count (bytes - 1), unmasked. AX = the count.
static void sb_dma_program(u8 mode, u16 address, u32 at) {
    push16(AX);
    AL = 0x05;
    rt_out8(0x0A, AL, at);
    AL = 0x00;
    rt_out8(0x0C, AL, at + 4);
    AL = mode;
    rt_out8(0x0B, AL, at + 8);
    AX = address;
    rt_out8(0x02, AL, at + 12);
    AL = AH;
    rt_out8(0x02, AL, at + 16);
    AL = RD8(cs(0x8352));
    rt_out8(0x83, AL, at + 21);
    AX = pop16();
    rt_out8(0x03, AL, at + 24);
    push16(AX);
    AL = AH;
    rt_out8(0x03, AL, at + 28);
    AL = 0x01;
    rt_out8(0x0A, AL, at + 32);
    AX = pop16();
}

// 1:7F3C an input block taking the whole rest of `sb_bytes_left` (BL = the DSP time constant,
// `sb_in_address` and `sb_dma_page` set). No game code starts an input transfer.
void gm_01_7f3c() {
    AX = dec16(RD16(cs(0x8353)));
    WR16(cs(0x7FB1), AX);
    {
        u32 left = static_cast<u32>(RD16(cs(0x8353))) | static_cast<u32>(RD16(cs(0x8355))) << 16;
        left -= static_cast<u32>(AX) + 1;
        WR16(cs(0x8353), left & 0xFFFF);
        WR16(cs(0x8355), left >> 16);
    }
    AL = 0x40;
    call_near(gm_01_839f, 0x7F56);
    AL = BL;
    call_near(gm_01_839f, 0x7F5B);
    AX = RD16(cs(0x7FB1));
    sb_dma_program(0x45, static_cast<u16>(RD16(cs(0x7FAF))), AT(0x7F5E));
    AL = 0x24;
    call_near(gm_01_839f, 0x7F9A);
    AX = RD16(cs(0x7FB1));
    call_near(gm_01_839f, 0x7FA0);
    AL = AH;
    call_near(gm_01_839f, 0x7FA5);
    WR8(cs(0x8351), 2);
    RET();
}

// 1:7FB3 play DX:AX bytes from DS:SI at DSP time constant BL: halts the running block, starts
// the first block of the new transfer (up to the end of its 64 KB page) and returns; the card's
// interrupt handler plays the rest. AX and DX change; CF is the last DSP write's. A length of 0
// plays nothing and leaves a running block alone (the count would wrap to a whole page and the
// rest to 4 GB).
void sb_play_routine(u16 entry) {
    switch (entry) {
        case 0x7ffc: goto L7ffc;
        case 0x8000: goto L8000;
        default: break;
    }
    if (AX == 0 && DX == 0) {
        host_log_once(AT(0x7FB3), "Sound Blaster: a sample of 0 bytes at %04x:%04x is not played (1:7fb3)",
                      static_cast<u16>(DS), static_cast<u16>(SI));
        cpu.cf = 0;
        RET();
    }
    WR16(cs(0x8353), AX);
    WR16(cs(0x8355), DX);
    AL = 0xD0;  // halt DMA
    call_near(gm_01_839f, 0x7FC3);
    {
        // The 20-bit linear address: page = the top four bits of DS plus the carry of the sum.
        const u32 lin = (static_cast<u32>(static_cast<u16>(DS)) << 4) + SI;
        DX = lin >> 16;
        AX = lin & 0xFFFF;
    }
    WR8(cs(0x8352), DL);
    WR16(cs(0x806F), AX);
    cmp16(RD16(cs(0x8355)), 0);
    if (jne()) goto page_end;
    add16(AX, RD16(cs(0x8353)));
    if (jae()) goto L7ffc;
page_end:
    AX = neg16(RD16(cs(0x806F)));  // the bytes to the end of the page (0: all 65536)
    goto L8000;
    ENTRY(7ffc);  // the first block takes the whole rest: `sb_bytes_left`, `sb_dma_address`, page set
    AX = RD16(cs(0x8353));
    ENTRY(8000);  // a block of AX bytes (0: 65536) starts: `sb_bytes_left`, `sb_dma_address`, page set
    AX = dec16(AX);
    WR16(cs(0x8071), AX);
    {
        u32 left = static_cast<u32>(RD16(cs(0x8353))) | static_cast<u32>(RD16(cs(0x8355))) << 16;
        left -= static_cast<u32>(AX) + 1;
        WR16(cs(0x8353), left & 0xFFFF);
        WR16(cs(0x8355), left >> 16);
    }
    AL = 0x40;  // time constant
    call_near(gm_01_839f, 0x800F);
    AL = BL;
    call_near(gm_01_839f, 0x8014);
    AX = RD16(cs(0x8071));
    sb_dma_program(0x49, static_cast<u16>(RD16(cs(0x806F))), AT(0x8017));
    AL = 0x14;  // 8-bit single-cycle output
    call_near(gm_01_839f, 0x8053);
    AX = RD16(cs(0x8071));
    call_near(gm_01_839f, 0x805A);
    AL = AH;
    call_near(gm_01_839f, 0x805F);
    WR8(cs(0x8351), 1);
    RET();
}
void gm_01_7fb3() { sb_play_routine(0x7fb3); }
void gm_01_7ffc() { sb_play_routine(0x7ffc); }

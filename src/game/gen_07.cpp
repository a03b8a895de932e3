// Game code of the code segment's page 1:7000 to 1:7FFF, in offset order.
#include "gm.h"

using namespace gm;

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

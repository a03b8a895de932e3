// Game code of the code segment's page 1:D000 to 1:DFFF, in offset order.
#include "gm.h"

using namespace gm;

namespace {

constexpr u16 kGameDs = 0x0000;       // CS: the game's data segment
constexpr u16 kDrawPage = 0x0008;     // CS
constexpr u16 kFontBankSeg = 0xD57C;  // CS
constexpr u16 kBoxSaveSeg = 0xD586;   // CS
constexpr u16 kInputDevice = 0x0AD5;  // DS
constexpr u16 kKeyLast = 0x988C;      // DS
constexpr u16 kKeyDown = 0x988D;      // DS: 128 bytes by scan code
constexpr u16 kGlyphMap = 0xB6B4;     // DS: 128 bytes, character to font frame

// The message box's five local words below its saved BP.
constexpr u16 kBoxX = 0xFFFE;
constexpr u16 kBoxY = 0xFFFC;
constexpr u16 kBoxWidth = 0xFFFA;
constexpr u16 kBoxHeight = 0xFFF8;
constexpr u16 kBoxOffset = 0xFFF6;

u32 local(u16 off) { return ss(BP + off); }

}  // namespace

// 1:D623 show the MessageBox at DS:SI centred on the displayed page and wait for a button or a
// key; CF = 0 for the left mouse button or joystick button 1, 1 for the other button or a key
static void message_box(u16 entry) {
    switch (entry) {
        case 0xd6c5: goto LD6C5;
        case 0xd6f1: goto LD6F1;
        default: break;
    }
    push16(BP);
    BP = SP;
    SP -= 10;
    push16(DS);
    push16(ES);
    lodsw();
    WR16(local(kBoxWidth), AX);
    WR16(local(kBoxX), (320 - static_cast<u16>(AX)) >> 1 & 0x7FFF);
    lodsw();
    {
        // The box's pixels go to the save block, four planes of width / 4 bytes a row: a box
        // taller than the block holds keeps only the rows that fit.
        const u32 row_bytes = (RD16(local(kBoxWidth)) >> 2) * 4u;
        const u32 room = rt_block_room(RD16(cs(kBoxSaveSeg))) * 16;
        if (row_bytes && static_cast<u16>(AX) * row_bytes > room) AX = room / row_bytes;
    }
    WR16(local(kBoxHeight), AX);
    WR16(local(kBoxY), (200 - static_cast<u16>(AX)) >> 1 & 0x7FFF);
    push16(SI);  // the text
    AX = RD16(local(kBoxY));
    mul16(112);
    AX += RD16(local(kBoxX)) >> 2;
    WR16(local(kBoxOffset), AX);
    // Save what the box covers, clear it, and draw the text into it, on the page shown.
    DS = RD16(cs(kDrawPage)) ^ 0x586;
    ES = RD16(cs(kBoxSaveSeg));
    SI = RD16(local(kBoxOffset));
    AX = RD16(local(kBoxWidth));
    BX = RD16(local(kBoxHeight));
    CX = 448;
    call_near(gm_01_7795, 0xD678);
    ES = RD16(cs(kDrawPage)) ^ 0x586;
    DI = RD16(local(kBoxOffset));
    AX = RD16(local(kBoxWidth));
    BX = RD16(local(kBoxHeight));
    CX = 448;
    call_near(gm_01_7714, 0xD690);
    DS = RD16(cs(kGameDs));
    CX = RD16(local(kBoxY)) + 5;
    BX = RD16(local(kBoxX)) + 8;
    DI = pop16();
    call_near(gm_01_d87a, 0xD6A5);
    DS = RD16(cs(kGameDs));
    WR8(ds(kKeyLast), 0xFF);  // only a key pressed from now on counts
L_wait:
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto LD6C5;
    call_near(gm_01_6b41, 0xD6B9);
    if (BX & 1) goto LD6F1;
    if (BX & 2) goto L_cf1;
    goto L_key;
LD6C5:  // the joystick, when it is the input device
    cmp8(RD8(ds(kInputDevice)), 2);
    if (jne()) goto L_key;
    call_near(gm_01_8c98, 0xD6CF);
    if (BL & 1) goto LD6F1;
    if (BL & 2) goto L_cf1;
L_key:
    AL = RD8(ds(kKeyLast));
    cmp8(AL, 0xFF);
    if (jne()) {
        cbw();
        BX = AX;
        WR8(ds(kKeyDown + BX), 0);  // the key is consumed
        goto L_cf1;
    }
    POLL();
    goto L_wait;
L_cf1:
    cpu.cf = 1;
    goto L_exit;
LD6F1:  // the first button
    cpu.cf = 0;
L_exit:
    pushf();
    DS = RD16(cs(kBoxSaveSeg));
    ES = RD16(cs(kDrawPage)) ^ 0x586;
    DI = RD16(local(kBoxOffset));
    AX = RD16(local(kBoxWidth));
    BX = RD16(local(kBoxHeight));
    CX = 448;
    call_near(gm_01_7747, 0xD710);
    popf();
    ES = pop16();
    DS = pop16();
    SP = BP;
    BP = pop16();
    RET();
}
void gm_01_d623() { message_box(0xd623); }
void gm_01_d6c5() { message_box(0xd6c5); }
void gm_01_d6f1() { message_box(0xd6f1); }

// 1:D87A draw the GameText at DI of the game's data segment into the page ES from x = BX,
// y = CX: 0xFF breaks the line, 0xFE ends the text
static void draw_text(u16 entry) {
    bool read_any = false;
    if (entry == 0xd8c2) goto LD8C2;
    push16(BX);
    CX -= 10;
L_line:
    BX = RD16(ss(SP));
    CX += 10;
L_next:
    DS = RD16(cs(kGameDs));
    // A text without its end mark ends with the data segment.
    if (static_cast<u16>(DI) == 0 && read_any) {
        AL = 0xFE;
        goto LD8C2;
    }
    read_any = true;
    AL = RD8(ds(DI));
    DI += 1;
    if (AL & 0x80) {
        if (AL == 0xFF) {
            POLL();
            goto L_line;
        }
        if (AL == 0xFE) goto LD8C2;
        goto L_advance;  // 0x80 to 0xFD are no characters: nothing is drawn
    }
    SI = AL;
    AL = RD8(ds(kGlyphMap + SI));
    if (AL & 0x80) goto L_advance;  // a character without a glyph
    push16(CX);
    push16(BX);
    DS = RD16(cs(kFontBankSeg));
    SI = static_cast<u32>(AL) * 2;
    DS = DS + RD16(ds(SI));
    SI = 0;
    AX = 0;
    call_near(gm_01_6d8c, 0xD8BA);
    SP += 4;
L_advance:
    BX += 8;
    POLL();
    goto L_next;
LD8C2:  // the end: BX back to the start x
    BX = pop16();
    RET();
}
void gm_01_d87a() { draw_text(0xd87a); }
void gm_01_d8c2() { draw_text(0xd8c2); }

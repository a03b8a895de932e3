// Game code of the code segment's page 1:D000 to 1:DFFF, in offset order.
#include <string>

#include "file_load.h"
#include "gm.h"
#include "host.h"  // host_log: the fatal-error exit says why the game ended

using namespace gm;

namespace {

constexpr u16 kGameDs = 0x0000;            // CS: the game's data segment
constexpr u16 kDrawPage = 0x0008;          // CS
constexpr u16 kIconBankSeg = 0xD57A;       // CS
constexpr u16 kFontBankSeg = 0xD57C;       // CS
constexpr u16 kPanelPictureSeg = 0xD580;   // CS
constexpr u16 kPanelSaveSeg = 0xD584;      // CS
constexpr u16 kBoxSaveSeg = 0xD586;        // CS
constexpr u16 kPalette = 0x0AEF;           // DS: 256 x R, G, B
constexpr u16 kPanelPictureName = 0xB5DB;  // DS
constexpr u16 kFatalMessage = 0xB740;      // DS: the GameText of the fatal-error exit
constexpr u16 kInputDevice = 0x0AD5;       // DS
constexpr u16 kKeyLast = 0x988C;           // DS
constexpr u16 kKeyDown = 0x988D;           // DS: 128 bytes by scan code
constexpr u16 kGlyphMap = 0xB6B4;          // DS: 128 bytes, character to font frame

// The message box's five local words below its saved BP.
constexpr u16 kBoxX = 0xFFFE;
constexpr u16 kBoxY = 0xFFFC;
constexpr u16 kBoxWidth = 0xFFFA;
constexpr u16 kBoxHeight = 0xFFF8;
constexpr u16 kBoxOffset = 0xFFF6;

u32 local(u16 off) { return ss(BP + off); }

// The start-up data loader's two bank loads.
constexpr WholeFileLoad kIconBank{0xB5E4, true,   kIconBankSeg, false,  0xD755, 0xD75B,
                                  0xD781, 0xD78C, 0xD7A5,       0xD7B5, 0xD7BB};
constexpr WholeFileLoad kFontBank{0xB5EE, true,   kFontBankSeg, false,  0xD7C6, 0xD7CC,
                                  0xD7F2, 0xD7FD, 0xD816,       0xD826, 0xD82C};

// The fatal message as one log line: 0xFF line breaks become spaces, bytes outside printable
// ASCII become '?'; it ends at 0xFE, a 0 byte or after 200 bytes.
std::string fatal_text() {
    const u32 base = static_cast<u32>(RD16(cs(kGameDs))) << 4;
    std::string s;
    for (u32 i = 0; i < 200; ++i) {
        const u8 c = static_cast<u8>(RD8(base + ((kFatalMessage + i) & 0xFFFF)));
        if (c == 0xFE || c == 0) break;
        s += c == 0xFF ? ' ' : (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1:D000 to 1:D578: room hooks.

// 1:D598 fatal-error exit, entered by jumps only: fade out, clear the video memory, show the
// fatal message in the game's colours, wait for a key or a button, take the keyboard and timer
// hooks out and end the program with code 0. Timer rate, sound, video mode and blocks stay.
// The game shows the message and logs nothing; the log line tells an unattended run why it
// ended.
static void fatal_error_exit(u16 entry) {
    if (entry == 0xd603) goto LD603;
    host_log("fatal error: %s", fatal_text().c_str());
    DS = RD16(cs(kGameDs));
    AX = 0x0020;
    BX = 0x0100;
    SI = kPalette;
    call_near(gm_01_77e4, 0xD59B);
    DX = 0x3C4;
    AX = 0x0F02;  // map mask: all four planes
    rt_out16(DX, AX, AT(0xD5A1));
    ES = 0xA000;
    DI = 0;
    AX = 0;
    CX = 0x8000;
    rt_rep_stos16(2);
    DI = kFatalMessage;
    BX = 0x006C;
    CX = 0x005F;
    call_near(gm_01_d87a, 0xD5BC);
    DX = 0x3D4;
    AX = 0x000C;  // display start 0: the page just drawn
    rt_out16(DX, AX, AT(0xD5C2));
    AL = 0x0D;
    rt_out16(DX, AX, AT(0xD5C5));
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    AL = rt_in8(DX, AT(0xD5CB));
    test8(AL, 8);
    if (jne()) {
        for (;;) {  // the end of the retrace under way
            AL = rt_in8(DX, AT(0xD5D0));
            test8(AL, 8);
            if (je()) break;
            POLL();
        }
    }
    for (;;) {  // the start of the next one
        AL = rt_in8(DX, AT(0xD5D5));
        test8(AL, 8);
        if (jne()) break;
        POLL();
    }
    DX = pop16();
    AX = pop16();
    DS = RD16(cs(kGameDs));
    AL = 0;
    CX = 0x0100;
    SI = kPalette;
    call_near(gm_01_787e, 0xD5EC);
    WR8(ds(kKeyLast), 0xFF);
LD5F1:
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto LD603;
    call_near(gm_01_6b41, 0xD5FB);
    test16(BX, 3);
    if (jne()) goto LD618;
    goto LD611;
    ENTRY(D603);  // the joystick test of the wait; `key_last` and the registers as found
    cmp8(RD8(ds(kInputDevice)), 2);
    if (jne()) goto LD611;
    call_near(gm_01_8c98, 0xD60D);
    test8(BL, BL);
    if (jne()) goto LD618;
LD611:
    cmp8(RD8(ds(kKeyLast)), 0xFF);
    if (jne()) goto LD618;
    POLL();
    goto LD5F1;
LD618:
    call_near(gm_01_6a77, 0xD61B);
    call_near(gm_01_8c44, 0xD61E);
    AX = 0x4C00;
    rt_int(0x21, AT(0xD621));
}
void gm_01_d598_fatal() { fatal_error_exit(0xd598); }
void gm_01_d603() { fatal_error_exit(0xd603); }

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
        if (row_bytes && static_cast<u16>(AX) * row_bytes > room) {
            host_log_once(AT(0xD623), "message box of %u rows cut to %u: its save block holds no more (1:d623)",
                          static_cast<u16>(AX), room / row_bytes);
            AX = room / row_bytes;
        }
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
    ENTRY(D6C5);  // the joystick, when it is the input device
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
    ENTRY(D6F1);  // the first button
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

// 1:D717 start-up data loader: the panel picture, panel save and message-box save blocks (a
// refusal is fatal), the icon and font banks loaded whole, the packed panel picture unpacked in
// place. DS is kept; ES = `panel_picture_seg` on return
static void startup_data(u16 entry) {
    switch (entry) {
        case 0xd729: goto LD729;
        case 0xd739: goto LD739;
        case 0xd749: goto LD749;
        default: break;
    }
    push16(DS);
    DS = RD16(cs(kGameDs));
    AH = 0x48;
    BX = 0x0281;
    rt_int(0x21, AT(0xD722));
    if (jae()) goto LD729;
    POLL();  // the jump to the fatal-error exit goes backwards
    JUMP(gm_01_d598_fatal);
    ENTRY(D729);  // AX = the panel picture block; the caller's DS pushed, DS = the game's
    WR16(cs(kPanelPictureSeg), AX);
    AH = 0x48;
    BX = 0x0281;
    rt_int(0x21, AT(0xD732));
    if (jae()) goto LD739;
    POLL();
    JUMP(gm_01_d598_fatal);
    ENTRY(D739);  // AX = the panel save block
    WR16(cs(kPanelSaveSeg), AX);
    AH = 0x48;
    BX = 0x0460;
    rt_int(0x21, AT(0xD742));
    if (jae()) goto LD749;
    POLL();
    JUMP(gm_01_d598_fatal);
    ENTRY(D749);  // AX = the message-box save block
    WR16(cs(kBoxSaveSeg), AX);
    whole_file_load(kIconBank);
    whole_file_load(kFontBank);
    // The panel picture: at most 1,885 packed bytes, none of the results tested.
    AX = 0x3D00;
    DX = kPanelPictureName;
    rt_int(0x21, AT(0xD835));
    BX = AX;
    DS = RD16(cs(kPanelPictureSeg));
    AH = 0x3F;
    CX = 0x075D;
    DX = 0;
    rt_int(0x21, AT(0xD845));
    AH = 0x3E;
    rt_int(0x21, AT(0xD849));
    ES = RD16(cs(kPanelPictureSeg));
    call_near(gm_01_64e0, 0xD853);
    DS = pop16();
    RET();
}
void gm_01_d717() { startup_data(0xd717); }
void gm_01_d729() { startup_data(0xd729); }
void gm_01_d739() { startup_data(0xd739); }
void gm_01_d749() { startup_data(0xd749); }

// 1:D855 give back the font bank, icon bank, panel picture and message-box save blocks (the
// quit path's frees; the panel save block stays)
void gm_01_d855() {
    ES = RD16(cs(kFontBankSeg));
    AH = 0x49;
    rt_int(0x21, AT(0xD85C));
    ES = RD16(cs(kIconBankSeg));
    AH = 0x49;
    rt_int(0x21, AT(0xD865));
    ES = RD16(cs(kPanelPictureSeg));
    AH = 0x49;
    rt_int(0x21, AT(0xD86E));
    ES = RD16(cs(kBoxSaveSeg));
    AH = 0x49;
    rt_int(0x21, AT(0xD877));
    RET();
}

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
        host_log_once(AT(0xD87A), "text without its end mark: it ends with the data segment (1:d87a)");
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
    ENTRY(D8C2);  // the end: BX back to the start x
    BX = pop16();
    RET();
}
void gm_01_d87a() { draw_text(0xd87a); }
void gm_01_d8c2() { draw_text(0xd8c2); }

// ---------------------------------------------------------------------------------------------
// 1:DAE2 to 1:DFFF: the icon panel.


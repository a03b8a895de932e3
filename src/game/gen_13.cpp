// Game code of the code segment's page 1:D000 to 1:DFFF, in offset order.
#include <string>

#include "file_load.h"
#include "gm.h"
#include "host.h"  // host_log: the fatal-error exit says why the game ended
#include "panel.h"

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
// 1:D8C4 to 1:DFFF: the icon panel: the slides, the open with its selection loop and close,
// the build, the empty-slot handler and the first command set-ups.

namespace panel_page_vars {

// game_ds, draw_page, icon_bank_seg, panel_picture_seg (the PanelPicture, 320 x 32 chunky
// pixels), panel_save_seg (the band under the panel, chunky), input_device and key_down are
// named at the top of the page.
constexpr u16 kRecordDirty = 0x0BF7;                         // CS
constexpr u16 kPointerX = 0x2C0C;                            // pointer_object's x, then y
constexpr u16 kScriptedLinks[3] = {0x1A36, 0x1A3C, 0x1A42};  // the next words of scripted_target's Waypoints

constexpr u16 kRow = 112;               // bytes a row of a page or of the strip
constexpr u16 kFrameOffset = 3 * kRow;  // the highlight frame's top row, 3

// The slot under highlight_x. The writers keep highlight_x within 0 to 319, but it may come from
// the game image or a saved game: the slot is kept within the ten.
u16 highlight_slot() {
    const s16 x = static_cast<s16>(RD16(ds(panel::kHighlightX)));
    if (x < 0 || x >= 320) {
        host_log_once(AT(0xDB9E), "icon panel: highlight_x %d lies outside the ten slots; slot %d taken",
                      static_cast<int>(x), x < 0 ? 0 : 9);
        return x < 0 ? 0 : 9;
    }
    return static_cast<u16>(x) >> 5;
}

// A wait for the start of a vertical retrace (AX and DX saved): while one is in progress until
// it ends, then until the next begins. Three reads of the status port; no time limit.
void retrace_wait(u16 in_busy, u16 in_end, u16 in_start) {
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    AL = rt_in8(DX, AT(in_busy));
    test8(AL, 8);
    if (jne()) {
        for (;;) {
            AL = rt_in8(DX, AT(in_end));
            test8(AL, 8);
            if (je()) break;
            POLL();
        }
    }
    for (;;) {
        AL = rt_in8(DX, AT(in_start));
        test8(AL, 8);
        if (jne()) break;
        POLL();
    }
    DX = pop16();
    AX = pop16();
}

// Graphics-controller write mode 1 (each byte read loads the latches, each byte written stores
// them) or 0, the other bits of register 5 kept.
void write_mode(u8 mode, u16 out_index, u16 in_value, u16 out_value) {
    DX = 0x3CE;
    AL = 5;
    rt_out8(DX, AL, AT(out_index));
    DX = 0x3CF;
    AL = rt_in8(DX, AT(in_value));
    AL = and8(AL, 0xFC);
    if (mode) AL = or8(AL, mode);
    rt_out8(DX, AL, AT(out_value));
}

// BH rows of 80 bytes from DS:SI to ES:DI, the rows 112 bytes apart, downwards while DF is set.
// The loop's jump-if-above also ends on a carry of DI's step, which these offsets never make.
void copy_rows() {
    for (;;) {
        CX = 0x50;
        rt_rep_movs16(1, cpu.sbase[SR_DS]);
        if (cpu.df) {
            SI = sub16(SI, 32);
            DI = sub16(DI, 32);
        } else {
            SI = add16(SI, 32);
            DI = add16(DI, 32);
        }
        BH = dec8(BH);
        if (!ja()) return;
        POLL();
    }
}

// The highlight after a step of the joystick or an arrow key: within 0 to 319, on the slot's
// centre.
void align_highlight(s16 x) {
    if (x < 0) x = 0;
    if (x > 319) x = 319;
    WR16(ds(panel::kHighlightX), (static_cast<u16>(x) & 0xFFE0) | 0x10);
}

}  // namespace panel_page_vars

// 1:D8C4 slide the panel in: save the 320 x 32 band of the page on display under the panel,
// then copy the strip onto it 4 rows more each retrace, rising from the bottom edge or
// descending from the top. Needs DF = 0; CF = 0 on return, DS and ES kept.
static void slide_in(u16 entry) {
    using namespace panel_page_vars;
    using namespace panel;
    if (entry == 0xd94e) goto LD94E;
    push16(DS);
    push16(ES);
    DS = RD16(cs(kGameDs));
    SI = RD16(ds(kPanelOffset));
    DS = RD16(cs(kPanelPage));
    ES = RD16(cs(kPanelSaveSeg));
    AX = 0x140;
    CX = 0x1C0;
    BX = 0x20;
    call_near(gm_01_7679, 0xD8E5);
    AX = 0x0F02;
    rt_out16(0x3C4, AX, AT(0xD8EB));
    write_mode(1, 0xD8F1, 0xD8F3, 0xD8F8);
    DS = RD16(cs(kGameDs));
    ES = RD16(cs(kPanelPage));
    AH = 8;
    BL = 4;
    cmp16(RD16(ds(kPanelOffset)), 0);
    if (je()) goto LD94E;
    DS = RD16(cs(kPanelStripSeg));
    DI = 0x5780;  // the row below the screen
L_bottom_pass:    // strip rows 0 to BL - 1 onto the page's last BL rows
    SI = 0;
    DI -= 0x1C0;
    retrace_wait(0xD921, 0xD926, 0xD92B);
    push16(DI);
    BH = BL;
    copy_rows();
    DI = pop16();
    BL += 4;
    AH = dec8(AH);
    if (jne()) {
        POLL();
        goto L_bottom_pass;
    }
    goto L_done;
    ENTRY(D94E);  // the top branch: DS = the game's data, ES = panel_page, AH = 8, BL = 4, write mode 1
    DS = RD16(cs(kPanelStripSeg));
    SI = 0x0E00;  // the end of the strip
L_top_pass:       // strip rows 32 - BL to 31 onto page rows 0 to BL - 1
    SI -= 0x1C0;
    DI = 0;
    retrace_wait(0xD961, 0xD966, 0xD96B);
    CX = 0x0FFF;
    while (loop()) POLL();
    push16(SI);
    BH = BL;
    copy_rows();
    SI = pop16();
    BL += 4;
    AH = dec8(AH);
    if (jg()) {
        POLL();
        goto L_top_pass;
    }
L_done:
    write_mode(0, 0xD996, 0xD998, 0xD99B);
    ES = pop16();
    DS = pop16();
    RET();
}
void gm_01_d8c4() { slide_in(0xd8c4); }
void gm_01_d94e() { slide_in(0xd94e); }

// 1:D99F slide the panel out: the saved band goes into the strip area, then the panel leaves by
// the edge it came from, 4 rows each retrace, the band showing behind it. Needs DF = 0; DS and
// ES kept.
static void slide_out(u16 entry) {
    using namespace panel_page_vars;
    using namespace panel;
    switch (entry) {
        case 0xd9e5: goto LD9E5;
        case 0xda6c: goto LDA6C;
        default: break;
    }
    push16(DS);
    push16(ES);
    DS = RD16(cs(kPanelSaveSeg));
    ES = RD16(cs(kPanelStripSeg));
    AX = 0x140;
    CX = 0x1C0;
    BX = 0x20;
    DI = 0;
    call_near(gm_01_7636, 0xD9B9);
    AX = 0x0F02;
    rt_out16(0x3C4, AX, AT(0xD9BF));
    write_mode(1, 0xD9C5, 0xD9C7, 0xD9CC);
    DS = RD16(cs(kGameDs));
    ES = RD16(cs(kPanelPage));
    BL = 0x1C;
    cmp16(RD16(ds(kPanelOffset)), 0);
    if (jne()) goto LD9E5;
    goto LDA6C;
    ENTRY(D9E5);  // the bottom branch: ES = panel_page, BL = 28, write mode 1
    cpu.df = 1;
L_bottom_pass:  // the panel's upper BL rows down by 4, the band's uncovered rows behind them
    retrace_wait(0xD9EB, 0xD9F0, 0xD9F5);
    DS = RD16(cs(kPanelPage));
    SI = 0x559F;  // byte 79 of row 195
    DI = 0x575F;  // byte 79 of row 199
    BH = BL;
    copy_rows();
    DS = RD16(cs(kPanelStripSeg));
    SI -= 0x47C0;  // byte 79 of strip row 31 - BL
    BH = 4;
    copy_rows();
    BL = sub8(BL, 4);
    if (ja()) {
        POLL();
        goto L_bottom_pass;
    }
    retrace_wait(0xDA3C, 0xDA41, 0xDA46);
    DS = RD16(cs(kPanelStripSeg));
    BH = 4;
    SI = 0x0DDF;  // byte 79 of strip row 31
    DI = 0x575F;
    copy_rows();
    cpu.df = 0;
    goto L_done;
    ENTRY(DA6C);  // the top branch: ES = panel_page, BL = 28, write mode 1
L_top_pass:       // the panel's lower BL rows up by 4, the band's uncovered rows behind them
    retrace_wait(0xDA71, 0xDA76, 0xDA7B);
    DS = RD16(cs(kPanelPage));
    BH = BL;
    SI = 0x1C0;
    DI = 0;
    copy_rows();
    DS = RD16(cs(kPanelStripSeg));
    SI = DI;
    BH = 4;
    copy_rows();
    BL = sub8(BL, 4);
    if (ja()) {
        POLL();
        goto L_top_pass;
    }
    DS = RD16(cs(kPanelStripSeg));
    SI = 0;
    DI = 0;
    BH = 4;
    copy_rows();
L_done:
    write_mode(0, 0xDAD9, 0xDADB, 0xDADE);
    ES = pop16();
    DS = pop16();
    RET();
}
void gm_01_d99f() { slide_out(0xd99f); }
void gm_01_d9e5() { slide_out(0xd9e5); }
void gm_01_da6c() { slide_out(0xda6c); }

// 1:DAE2 open the icon panel on the page on display and run it until it closes: the command
// icons in the slots, the panel at the top (at the bottom when the mouse is in the lower half),
// then a pass per retrace: the highlight's colour cycled, its frame and the pointer drawn and
// taken off again, the input read. A chosen slot's handler is called; CF = 1 from it, Esc, the
// right button or joystick button 2 close the panel, which returns to the open's caller with its
// DS and ES. The open's DS and ES lie on the stack until then.
static void panel_run(u16 entry) {
    using namespace panel_page_vars;
    using namespace panel;
    switch (entry) {
        case 0xdb44: goto LDB44;
        case 0xdb49: goto LDB49;
        case 0xdb50: goto LDB50;
        case 0xdcad: goto LDCAD;
        case 0xdcb5: goto LDCB5;
        case 0xdcd1: goto LDCD1;
        case 0xdcdf: goto LDCDF;
        case 0xdcf6: goto LDCF6;
        case 0xdcff: goto LDCFF;
        case 0xdd0b: goto LDD0B;
        case 0xdd18: goto LDD18;
        case 0xddd4: goto LDDD4;
        case 0xde03: goto LDE03;
        case 0xde10: goto LDE10;
        case 0xde56: goto LDE56;
        default: break;
    }
    push16(DS);
    push16(ES);
    AX = xor16(RD16(cs(kDrawPage)), 0x586);
    WR16(cs(kPanelPage), AX);
    ES = RD16(cs(kPanelPage));
    call_near(gm_01_ea85, 0xDAF7);  // the game's pointer off the page on display
    WR8(cs(kRecordDirty), 0);
    DS = RD16(cs(kGameDs));
    for (u16 link : kScriptedLinks) WR16(ds(link), 0);
    call_near(gm_01_de96, 0xDB17);
    DS = RD16(cs(kGameDs));
    WR16(ds(kHighlightDelay), 1);
    WR16(ds(kHighlightIndex), 0);
    WR8(ds(kPanelPassCount), 0);
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto LDB49;
    call_near(gm_01_6b41, 0xDB37);
    WR16(ds(kHighlightX), CX);
    cmp16(DX, 100);
    if (jge()) goto LDB44;
    AX = 0;
    goto L_offset;
    ENTRY(DB44);  // the mouse in the lower half: the panel at the bottom
    AX = 0x4980;
    goto L_offset;
    ENTRY(DB49);  // no mouse: the panel at the top
    AX = 0;
L_offset:
    WR16(ds(kPanelOffset), AX);
    ENTRY(DB50);  // the loop's head: DS = the game's data, the panel built, the open's DS and ES pushed
    call_near(gm_01_d8c4, 0xDB53);

L_pass:  // 1:DB53 one pass
    DS = RD16(cs(kGameDs));
    WR8(ds(kPanelPassCount), inc8(RD8(ds(kPanelPassCount))));
    WR16(ds(kHighlightDelay), dec16(RD16(ds(kHighlightDelay))));
    if (jne()) goto L_frame;
    WR16(ds(kHighlightDelay), 4);  // the next of the highlight colours into DAC entry 255
    DX = 0x3C8;
    AL = 0xFF;
    rt_out8(DX, AL, AT(0xDB85));
    DX = 0x3C9;
    SI = static_cast<u16>(RD16(ds(kHighlightIndex)) * 3 + kHighlightColours);
    lodsb();
    rt_out8(DX, AL, AT(0xDB88));
    lodsb();
    rt_out8(DX, AL, AT(0xDB8B));
    lodsb();
    rt_out8(DX, AL, AT(0xDB8D));
    AX = inc16(RD16(ds(kHighlightIndex)));
    cmp16(AX, 24);
    if (jl()) goto L_index;
    AX = 0;
L_index:
    WR16(ds(kHighlightIndex), AX);
L_frame:  // the highlight frame in colour 255 around the slot, on the page itself
    ES = RD16(cs(kPanelPage));
    DX = 0x3C4;
    AL = 2;
    rt_out8(DX, AL, AT(0xDB98));
    DI = static_cast<u16>(RD16(ds(kPanelOffset)) + kFrameOffset + highlight_slot() * 8);
    DX = 0x3C5;
    AL = 8;
    rt_out8(DX, AL, AT(0xDBB2));
    AL = 0xFF;
    stosb();
    AL = 0x0F;
    rt_out8(DX, AL, AT(0xDBB8));
    AL = 0xFF;
    CX = 6;
    rt_rep_stos16(1);
    AL = 1;
    rt_out8(DX, AL, AT(0xDBC2));
    AL = 0xFF;
    stosb();
    CX = 24;
L_frame_side:  // rows 4 to 27: the left and the right pixel
    DI += 104;
    AL = 8;
    rt_out8(DX, AL, AT(0xDBCE));
    AL = 0xFF;
    stosb();
    DI += 6;
    AL = 1;
    rt_out8(DX, AL, AT(0xDBD7));
    AL = 0xFF;
    stosb();
    if (loop()) {
        POLL();
        goto L_frame_side;
    }
    DI += 104;
    AL = 8;
    rt_out8(DX, AL, AT(0xDBE2));
    AL = 0xFF;
    stosb();
    AL = 0x0F;
    rt_out8(DX, AL, AT(0xDBE8));
    AL = 0xFF;
    CX = 6;
    rt_rep_stos16(1);
    AL = 1;
    rt_out8(DX, AL, AT(0xDBF2));
    AL = 0xFF;
    stosb();
    // The game's pointer on the highlight, in the panel's middle row.
    ES = RD16(cs(kPanelPage));
    DS = RD16(cs(kGameDs));
    AX = RD16(ds(kHighlightX));
    BX = 16;
    cmp16(RD16(ds(kPanelOffset)), 0);
    if (je()) goto L_pointer;
    BX = 184;
L_pointer:
    call_near(gm_01_e9d8, 0xDC14);
    retrace_wait(0xDC19, 0xDC1E, 0xDC23);
    ES = RD16(cs(kPanelPage));
    call_near(gm_01_ea85, 0xDC32);
    // The frame off again: its 64 bytes copied back from the strip, four planes at a time.
    AX = 0x0F02;
    rt_out16(0x3C4, AX, AT(0xDC38));
    write_mode(1, 0xDC3E, 0xDC40, 0xDC45);
    DS = RD16(cs(kGameDs));
    AX = static_cast<u16>(highlight_slot() * 8 + kFrameOffset);
    SI = AX;
    DI = RD16(ds(kPanelOffset)) + AX;
    DS = RD16(cs(kPanelStripSeg));
    CX = 8;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    CX = 24;
L_erase_side:
    AL = RD8(ds(SI + 104));
    WR8(es(DI + 104), AL);
    AL = RD8(ds(SI + 111));
    WR8(es(DI + 111), AL);
    SI += kRow;
    DI += kRow;
    if (loop()) {
        POLL();
        goto L_erase_side;
    }
    SI += 104;
    DI += 104;
    CX = 8;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    write_mode(0, 0xDC90, 0xDC92, 0xDC95);

    // Input: the joystick or the mouse as input_device says, then the keyboard.
    DS = RD16(cs(kGameDs));
    cmp8(RD8(ds(kInputDevice)), 2);
    if (jne()) goto LDCDF;
    call_near(gm_01_8c98, 0xDCA5);
    test8(BL, 2);
    if (je()) goto LDCAD;
    goto LDE56;
    ENTRY(DCAD);  // the joystick read: BL = the buttons newly pressed, CX the x direction
    test8(BL, 1);
    if (je()) goto LDCB5;
    goto LDE10;
    ENTRY(DCB5);  // joystick movement, every eighth pass
    test8(RD8(ds(kPanelPassCount)), 7);
    if (jne()) goto LDCFF;
    or16(CX, CX);
    if (je()) goto LDCFF;
    if (js()) goto LDCD1;
    cmp16(RD16(ds(kHighlightX)), 304);
    if (jge()) goto LDCFF;
    align_highlight(static_cast<s16>(RD16(ds(kHighlightX)) + 32));
    goto LDCFF;
    ENTRY(DCD1);  // the stick held to the left
    cmp16(RD16(ds(kHighlightX)), 16);
    if (jle()) goto LDCFF;
    align_highlight(static_cast<s16>(RD16(ds(kHighlightX)) - 32));
    goto LDCFF;
    ENTRY(DCDF);  // the mouse, when input_device is 1
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto LDCFF;
    call_near(gm_01_6b41, 0xDCE9);
    WR16(ds(kHighlightX), CX);
    test16(BX, 2);
    if (je()) goto LDCF6;
    goto LDE56;
    ENTRY(DCF6);  // the mouse read: BX = the buttons newly pressed
    test16(BX, 1);
    if (je()) goto LDCFF;
    goto LDE10;
    ENTRY(DCFF);  // the keyboard, in every mode: Esc closes (and stays held)
    BX = kKeyDown;
    cmp8(RD8(ds(BX + 0x01)), 0);
    if (je()) goto LDD0B;
    goto LDE56;
    ENTRY(DD0B);  // BX = key_down: Enter selects
    cmp8(RD8(ds(BX + 0x1C)), 0);
    if (je()) goto LDD18;
    WR8(ds(BX + 0x1C), 0);
    goto LDE10;
    ENTRY(DD18);  // BX = key_down: F1 to F10 put the highlight on slots 0 to 9, the last held wins
    for (u16 k = 0; k < kSlots; ++k) {
        if (RD8(ds(BX + 0x3B + k)) == 0) continue;
        WR8(ds(BX + 0x3B + k), 0);
        WR16(ds(kHighlightX), 32 * k + 16);
    }
    test8(RD8(ds(kPanelPassCount)), 7);  // the arrows move a slot every eighth pass
    if (jne()) goto L_keys_done;
    cmp8(RD8(ds(BX + 0x4B)), 0);
    if (je()) goto LDDD4;
    align_highlight(static_cast<s16>(RD16(ds(kHighlightX)) - 32));
    goto L_keys_done;
    ENTRY(DDD4);  // BX = key_down, Left not held: Right
    cmp8(RD8(ds(BX + 0x4D)), 0);
    if (je()) goto L_keys_done;
    align_highlight(static_cast<s16>(RD16(ds(kHighlightX)) + 32));
L_keys_done:
    cmp8(RD8(ds(kInputDevice)), 1);
    if (je()) goto LDE03;
    POLL();
    goto L_pass;
    ENTRY(DE03);  // mouse mode: the game's pointer position onto the highlight
    CX = RD16(ds(kHighlightX));
    DX = 16;
    call_near(gm_01_6b46, 0xDE0D);
    POLL();
    goto L_pass;

    ENTRY(DE10);  // select: the highlighted slot's handler, when it has one
    DS = RD16(cs(kGameDs));
    BX = highlight_slot();
    SI = static_cast<u16>(BX) * 2;
    AX = RD16(ds(kPanelHandlers + SI));
    or16(AX, AX);
    if (jne()) goto L_call;
    POLL();
    goto L_pass;
L_call:  // CF = 0, ZF = 0; a near call through AX
    push16(0xDE2D);
    rt_call_far(load_seg, AX, AT(0xDE2B));
    if (jb()) goto LDE56;
    ES = RD16(cs(kPanelPage));  // the panel stays: the strip, maybe rebuilt, onto the page
    DS = RD16(cs(kGameDs));
    DI = RD16(ds(kPanelOffset));
    DS = RD16(cs(kPanelStripSeg));
    SI = 0;
    AX = 320;
    BX = 32;
    CX = 448;
    DX = 448;
    call_near(gm_01_76bc, 0xDE53);
    POLL();
    goto L_pass;

    ENTRY(DE56);  // the close: SP as the open left it; AX = 0x8000 skips the slide-out
    cmp16(AX, 0x8000);
    if (je()) goto L_no_slide;
    call_near(gm_01_d99f, 0xDE5E);
L_no_slide:
    DS = RD16(cs(kGameDs));
    ES = RD16(cs(kPanelPage));
    DS = RD16(cs(kGameDs));
    AX = RD16(ds(kPointerX));
    BX = RD16(ds(kPointerX + 2));
    call_near(gm_01_e9d8, 0xDE77);  // the game's own pointer, drawn on the page
    WR8(cs(kRecordDirty), 1);
    retrace_wait(0xDE82, 0xDE87, 0xDE8C);
    ES = pop16();
    DS = pop16();
    RET();
}
void gm_01_dae2() { panel_run(0xdae2); }
void gm_01_db44() { panel_run(0xdb44); }
void gm_01_db49() { panel_run(0xdb49); }
void gm_01_db50() { panel_run(0xdb50); }
void gm_01_dcad() { panel_run(0xdcad); }
void gm_01_dcb5() { panel_run(0xdcb5); }
void gm_01_dcd1() { panel_run(0xdcd1); }
void gm_01_dcdf() { panel_run(0xdcdf); }
void gm_01_dcf6() { panel_run(0xdcf6); }
void gm_01_dcff() { panel_run(0xdcff); }
void gm_01_dd0b() { panel_run(0xdd0b); }
void gm_01_dd18() { panel_run(0xdd18); }
void gm_01_ddd4() { panel_run(0xddd4); }
void gm_01_de03() { panel_run(0xde03); }
void gm_01_de10() { panel_run(0xde10); }
void gm_01_de56() { panel_run(0xde56); }

// 1:DE96 the empty-slot handler: the ten command icons 0 to 9, no first object, the panel
// built; while the player's command stream runs, commands 1 and 2 marked and disabled (they
// run this handler again). CF = 0; DS, ES kept.
void gm_01_de96() {
    using namespace panel_page_vars;
    using namespace panel;
    push16(DS);
    push16(ES);
    DS = RD16(cs(kGameDs));
    ES = RD16(cs(kGameDs));
    WR16(ds(kFirstObject), 0xFFFF);
    DI = kPanelSlotIds;
    AX = 0;
    CX = kSlots;
L_id:
    stosw();
    AX = inc16(AX);
    if (loop()) {
        POLL();
        goto L_id;
    }
    call_near(gm_01_defb, 0xDEB7);
    cmp16(RD16(ds(kPlayerStream)), 0);
    if (je()) goto L_done;
    DS = RD16(cs(kGameDs));
    ES = RD16(cs(kPanelStripSeg));
    push16(4);
    push16(36);
    SI = kSelectionMark;
    AX = 0;
    call_near(gm_01_6d8c, 0xDED8);
    SP += 4;
    push16(4);
    push16(68);
    SI = kSelectionMark;
    AX = 0;
    call_near(gm_01_6d8c, 0xDEEB);
    SP += 4;
    WR16(ds(kPanelHandlers + 2), kEmptySlotHandler);
    WR16(ds(kPanelHandlers + 4), kEmptySlotHandler);
L_done:
    ES = pop16();
    DS = pop16();
    cpu.cf = 0;
    RET();
}

// 1:DEFB the panel build: a handler per slot from its id (a command's from command_handlers,
// click_handler for items and objects, the empty-slot handler from the first empty slot on),
// and the strip composed: the panel picture, each slot's icon at (32 x slot + 4, 4), and
// selection_mark over the first object of a two-object command. CF = 0; DS, ES, BP kept.
//
// Ids from 0x8000 to 0xFFFE, which the game would take as command ids and look up outside
// command_handlers, get the empty-slot handler and no icon.
static void panel_build(u16 entry) {
    using namespace panel_page_vars;
    using namespace panel;
    switch (entry) {
        case 0xdf40: goto LDF40;
        case 0xdf48: goto LDF48;
        default: break;
    }
    push16(DS);
    push16(ES);
    ES = RD16(cs(kPanelStripSeg));
    DS = RD16(cs(kPanelPictureSeg));
    AX = 320;
    BX = 32;
    CX = 448;
    DI = 0;
    call_near(gm_01_7636, 0xDF15);
    DS = RD16(cs(kGameDs));
    ES = RD16(cs(kGameDs));
    SI = kPanelSlotIds;
    DI = kPanelHandlers;
    CX = kSlots;
L_handler:
    lodsw();
    cmp16(AX, 0xFFFF);
    if (je()) goto LDF48;
    cmp16(AX, kCommandIds);
    if (jge()) goto LDF40;
    if (static_cast<u16>(AX) >= 0x8000) {
        host_log_once(AT(0xDF31), "icon panel: slot id %04x is no panel id; the slot stays empty",
                      static_cast<u16>(AX));
        AX = kEmptySlotHandler;
    } else {
        BX = static_cast<u16>(AX) * 2;
        AX = RD16(ds(kCommandHandlers + BX));
    }
    stosw();
L_next_handler:
    if (loop()) {
        POLL();
        goto L_handler;
    }
    goto L_draw;
    ENTRY(DF40);  // an item or an object: DI at its handler, CX the slots left
    AX = RD16(ds(kClickHandler));
    stosw();
    goto L_next_handler;
    ENTRY(DF48);  // the first empty slot: DI at its handler, CX the slots left
    AX = kEmptySlotHandler;
    rt_rep_stos16(2);
L_draw:
    ES = RD16(cs(kPanelStripSeg));
    BX = kPanelSlotIds;
    CX = kSlots;
L_icon:
    AX = RD16(ds(BX));
    cmp16(AX, 0xFFFF);
    if (je()) goto L_drawn;
    if (static_cast<u16>(AX) >= 0x8000) goto L_next_icon;
    push16(4);
    AX = kSlots - static_cast<u16>(CX);
    mul8(32);
    AX += 4;
    push16(AX);
    AX = RD16(ds(BX));
    cmp16(AX, 25);
    if (jle()) goto L_icon_number;
    SI = static_cast<u16>((static_cast<u16>(AX) - 26) * 2);
    AL = RD8(ds(kObjectIcons + SI));
    AH = 0;
L_icon_number:  // AX = the icon bank frame
    SI = static_cast<u16>(AX) * 2;
    DS = RD16(cs(kIconBankSeg));
    DS = DS + RD16(ds(SI));
    SI = 0;
    AX = 0;
    call_near(gm_01_6d8c, 0xDF98);
    SP += 4;
    DS = RD16(cs(kGameDs));
    AX = RD16(ds(BX));
    cmp16(AX, 26);
    if (jl()) goto L_next_icon;
    AX -= 26;
    cmp16(AX, RD16(ds(kFirstObject)));
    if (jne()) goto L_next_icon;
    push16(4);
    AX = kSlots - static_cast<u16>(CX);
    mul8(32);
    AX += 4;
    push16(AX);
    SI = kSelectionMark;
    AX = 0;
    call_near(gm_01_6d8c, 0xDFC8);
    SP += 4;
L_next_icon:
    BX += 2;
    if (loop()) {
        POLL();
        goto L_icon;
    }
L_drawn:
    ES = pop16();
    DS = pop16();
    cpu.cf = 0;
    RET();
}
void gm_01_defb() { panel_build(0xdefb); }
void gm_01_df40() { panel_build(0xdf40); }
void gm_01_df48() { panel_build(0xdf48); }

// 1:DFD3 the inventory, to look at: its items as ids item + 26; choosing one goes back to the
// command icons
static void show_inventory(u16 entry) {
    using namespace panel_page_vars;
    using namespace panel;
    if (entry == 0xdff1) goto LDFF1;
    copy_list_to_slots(RD16(cs(kGameDs)), kInventory, 26);
    ENTRY(DFF1);  // the fill: AX = 0xFFFF, DI the first slot left, CX the slots left
    rt_rep_stos16(2);
    WR16(ds(kClickHandler), kEmptySlotHandler);
    JUMP(gm_01_defb);
}
void gm_01_dfd3() { show_inventory(0xdfd3); }
void gm_01_dff1() { show_inventory(0xdff1); }

// 1:DFFC the pick-up command: the objects near the player of class 2
void gm_01_dffc() {
    using namespace panel;
    DI = kPanelSlotIds;
    CX = kSlots;
    DL = 2;
    call_near(gm_01_891e, 0xE007);
    WR16(ds(kClickHandler), 0x563A);
    JUMP(gm_01_defb);
}

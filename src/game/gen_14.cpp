// Game code of the code segment's page 1:E000 to 1:EFFF, in offset order.
#include <bit>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "gm.h"
#include "host.h"  // host_log_once: an unknown shake value is logged
#include "panel.h"

using namespace gm;

namespace {

// Code-segment words.
constexpr u16 kGameDs = 0x0000;
constexpr u16 kDrawPage = 0x0008;
constexpr u16 kBackgroundSeg = 0x000A;
constexpr u16 kStripBufferSeg = 0x0012;
constexpr u16 kPictureBufferSeg = 0x0016;
constexpr u16 kTimerTicks = 0x0275;
constexpr u16 kRecordDirty = 0x0BF7;
constexpr u16 kPointerSaveSegA001 = 0xE9D4;   // the save block of page 0xA001 ...
constexpr u16 kPointerSaveSegOther = 0xE9D6;  // ... and of every other page
constexpr u16 kPointerSaveA001 = 0xEACD;      // PointerSave: offset, then page segment (0: none)
constexpr u16 kPointerSaveOther = 0xEAD1;
constexpr u16 kShakeTable = 0xEB4D;

// Data-segment words.
constexpr u16 kPointerObject = 0x2C0A;  // record 0: state, frame, x at +2, y at +4
constexpr u16 kPlayerObject = 0x2C2B;   // record 1
constexpr u16 kRecordSize = 33;
constexpr u16 kObjectTableEnd = 0x3510;  // = the OverlaySprite table
constexpr u16 kOverlays = 0x3510;
constexpr u16 kOverlayCount = 0x358A;
constexpr u16 kScrollLeftLimit = 0x358D;
constexpr u16 kScrollRightLimit = 0x358F;
constexpr u16 kScrollX = 0x3591;
constexpr u16 kScrollColumn = 0x3597;
constexpr u16 kWalkX = 0x35A0;
constexpr u16 kRoomWidth = 0x0AEC;
constexpr u16 kRoomStripList = 0x0AED;
constexpr u16 kScreenShake = 0x0DEF;
constexpr u16 kDirtyListA001 = 0x0358;
constexpr u16 kDirtyListOther = 0x0616;
constexpr u16 kMouseButtonsPrev = 0x991E;
constexpr u16 kDrawList = 0xBDD2;
constexpr u16 kDrawEntries = 69;

// Waits for the start of a vertical retrace: while one is in progress until it ends, then until
// the next begins, polling before every repeated read of the status port.
void wait_retrace_start(u32 at) {
    DX = 0x3DA;
    AL = rt_in8(0x3DA, at);
    while (AL & 8) {
        POLL();
        AL = rt_in8(0x3DA, at);
    }
    do {
        POLL();
        AL = rt_in8(0x3DA, at);
    } while (!(AL & 8));
}

// One start-address register of the CRTC, index in AL, value in AH (OUT 3D4h, AX).
void crtc_write(u8 index, u8 value, u32 at) {
    DX = 0x3D4;
    AL = index;
    AH = value;
    rt_out16(0x3D4, AX, at);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1:E000 to 1:E19E: the icon panel's command set-ups.

// Each set-up is a slot handler: it puts a new list into the slots, chooses the handler of the
// listed items and ends in the panel build, so that the panel stays open (CF = 0) and the loop
// shows the strip anew.

namespace setup_vars {

constexpr u16 kScore = 0x35C7;
constexpr u16 kScoreBoxes = 0xB74E;  // MessageBox offsets, 0xFFFF at the end
constexpr u16 kScoreDigits = 0xB772;
constexpr u16 kPercentDigits = 0xB78C;
constexpr u16 kFullScore = 478;

// The click handlers the set-ups install for the listed items and objects.
constexpr u16 kExtraItemHandler = 0x32DE, kInteractionDispatch = 0x3B53, kItemHandler = 0x2FCA;
constexpr u16 kNearHandler1 = 0x384A, kNearHandler5 = 0x3143;

// A fixed list of command ids into the slots, 0xFFFF after them.
void fixed_list(std::initializer_list<u16> ids) {
    ES = RD16(cs(kGameDs));
    DI = panel::kPanelSlotIds;
    for (u16 id : ids) {
        AX = id;
        stosw();
    }
    AX = 0xFFFF;
    CX = static_cast<u16>(panel::kSlots - ids.size());
    rt_rep_stos16(2);
}

// The objects near the player whose class bits meet `mask`, into the ten slots.
void near_objects(u8 mask, u16 ret) {
    DI = panel::kPanelSlotIds;
    CX = panel::kSlots;
    DL = mask;
    call_near(gm_01_891e, ret);
}

}  // namespace setup_vars

// 1:E010 the extra items: value v listed as id v + 23, chosen through 1:32DE
static void show_extra_items(u16 entry) {
    using namespace setup_vars;
    using namespace panel;
    if (entry == 0xe02e) goto LE02E;
    copy_list_to_slots(RD16(cs(kGameDs)), kExtraItems, 23);
    ENTRY(E02E);  // the fill: AX = 0xFFFF, DI the first slot left, CX the slots left
    rt_rep_stos16(2);
    WR16(ds(kClickHandler), kExtraItemHandler);
    JUMP(gm_01_defb);
}
void gm_01_e010() { show_extra_items(0xe010); }
void gm_01_e02e() { show_extra_items(0xe02e); }

// 1:E039 the second command page: ids 15 to 22
void gm_01_e039() {
    using namespace setup_vars;
    fixed_list({15, 16, 17, 18, 19, 20, 21, 22});
    JUMP(gm_01_defb);
}

// 1:E05B an interaction command: its slot becomes interaction_kind; kinds 1 and 3 to 7 offer the
// inventory first, the others the objects near the player
void gm_01_e05b() {
    using namespace panel;
    WR16(ds(kInteractionKind), BX);
    for (u16 kind : {1, 3, 4, 5, 6, 7}) {
        cmp16(BX, kind);
        if (je()) JUMP(gm_01_e0c0);
    }
    JUMP(gm_01_e07f);
}

// 1:E07F the candidates of an interaction: the objects near the player of class 1; for kinds
// other than 1 and 6 slot 0 first shows command 0, which switches to the inventory (1:E0C0).
// Also entered from the interaction dispatch for a two-object command's second object.
// CF = 0; ZF = 1 for kinds 1 and 6.
void gm_01_e07f() {
    using namespace setup_vars;
    using namespace panel;
    ES = RD16(cs(kGameDs));
    DI = kPanelSlotIds;
    CX = kSlots;
    DL = 1;
    AX = RD16(ds(kInteractionKind));
    cmp16(AX, 1);
    if (je()) goto L_list;
    cmp16(AX, 6);
    if (je()) goto L_list;
    AX = 0;
    stosw();
    CX = kSlots - 1;
L_list:
    call_near(gm_01_891e, 0xE0A1);
    WR16(ds(kClickHandler), kInteractionDispatch);
    call_near(gm_01_defb, 0xE0AA);
    cmp16(RD16(ds(kInteractionKind)), 1);
    if (je()) goto L_done;
    cmp16(RD16(ds(kInteractionKind)), 6);
    if (je()) goto L_done;
    WR16(ds(kPanelHandlers), kInventorySwitch);
L_done:
    cpu.cf = 0;
    RET();
}

// 1:E0C0 the inventory for an interaction, chosen through the interaction dispatch
static void inventory_for_interaction(u16 entry) {
    using namespace setup_vars;
    using namespace panel;
    if (entry == 0xe0de) goto LE0DE;
    copy_list_to_slots(RD16(cs(kGameDs)), kInventory, 26);
    ENTRY(E0DE);  // the fill: AX = 0xFFFF, DI the first slot left, CX the slots left
    rt_rep_stos16(2);
    WR16(ds(kClickHandler), kInteractionDispatch);
    JUMP(gm_01_defb);
}
void gm_01_e0c0() { inventory_for_interaction(0xe0c0); }
void gm_01_e0de() { inventory_for_interaction(0xe0de); }

// 1:E0E9 the objects near the player of class 1, chosen through 1:384A
void gm_01_e0e9() {
    using namespace setup_vars;
    near_objects(1, 0xE0F4);
    WR16(ds(panel::kClickHandler), kNearHandler1);
    JUMP(gm_01_defb);
}

// 1:E0FD the inventory for an item command, chosen through 1:2FCA
static void inventory_for_item(u16 entry) {
    using namespace setup_vars;
    using namespace panel;
    if (entry == 0xe11b) goto LE11B;
    copy_list_to_slots(RD16(cs(kGameDs)), kInventory, 26);
    ENTRY(E11B);  // the fill: AX = 0xFFFF, DI the first slot left, CX the slots left
    rt_rep_stos16(2);
    WR16(ds(kClickHandler), kItemHandler);
    JUMP(gm_01_defb);
}
void gm_01_e0fd() { inventory_for_item(0xe0fd); }
void gm_01_e11b() { inventory_for_item(0xe11b); }

// 1:E126 the third command page: ids 10 to 12
void gm_01_e126() {
    using namespace setup_vars;
    fixed_list({10, 11, 12});
    JUMP(gm_01_defb);
}

// 1:E14A the objects near the player of class 5, chosen through 1:3143
void gm_01_e14a() {
    using namespace setup_vars;
    near_objects(5, 0xE155);
    WR16(ds(panel::kClickHandler), kNearHandler5);
    JUMP(gm_01_defb);
}

// 1:E15E a command that does nothing
void gm_01_e15e() {
    cpu.cf = 0;
    RET();
}

// 1:E160 the score: score and score x 100 / 478 into their 3-character fields, then the
// score_boxes one after another until one is answered with the second button or a key
void gm_01_e160() {
    using namespace setup_vars;
    AX = RD16(ds(kScore));
    BX = 10;
    CX = 3;
    SI = kScoreDigits;
    call_near(gm_01_7970, 0xE16F);
    AX = RD16(ds(kScore));
    mul16(100);
    BX = kFullScore;
    div16(BX, AT(0xE179));
    BX = 10;
    CX = 3;
    SI = kPercentDigits;
    call_near(gm_01_7970, 0xE187);
    BX = kScoreBoxes;
    SI = RD16(ds(BX));
L_box:
    push16(BX);
    call_near(gm_01_d623, 0xE190);
    BX = pop16();
    if (jb()) goto L_done;
    BX += 2;
    SI = RD16(ds(BX));
    cmp16(SI, 0xFFFF);
    if (je()) goto L_done;
    POLL();
    goto L_box;
L_done:
    cpu.cf = 0;
    RET();
}

// ---------------------------------------------------------------------------------------------
// 1:E19F to 1:E9B5: the save and load panels.

// The restore panel of the title menu, the save and delete panels of the icon panel, the slot
// list they share and the SaveFile: byte 0 the slot mask (bit n: slot n in use), then eight
// slots of a 13-byte name and save_state_size bytes of the data segment from DS:2C0A. Each panel
// opens the file on entry and closes it on every way out; a failed read or write of a slot
// closes it and ends the game through the fatal-error exit, after a log line that says which
// call failed on which file. The panels draw into the 128 x 100 box at (96, 50) of the page on
// display and put back what lay under it.

namespace save_vars {

// Code-segment words.
constexpr u16 kFontBankSeg = 0xD57C;
constexpr u16 kBoxSaveSeg = 0xD586;  // the box's 12800 chunky pixels while a panel is open
constexpr u16 kRoomBankSeg = 0x4AEE;

// Data-segment variables and image data.
constexpr u16 kSaveFileName = 0xB5F7;
constexpr u16 kSlotMask = 0xB602;
constexpr u16 kPointerX = 0xB603, kPointerY = 0xB605;  // the panel pointer, relative to the box
constexpr u16 kStateSize = 0x53B1;                     // N, the bytes of save_region in a slot
constexpr u16 kSaveRegion = 0x2C0A;
constexpr u16 kPointerBank = 0x2C29;  // pointer_object's bank_segment
constexpr u16 kRecord2 = 0x2C4C;
constexpr u16 kEntryExit = 0x3598;
constexpr u16 kInputDevice = 0x0AD5;
constexpr u16 kKeyLast = 0x988C, kKeyDown = 0x988D;
constexpr u16 kScanCharTable = 0xB55C, kGlyphMap = 0xB6B4;
constexpr u16 kRestoreTemplate = 0xB949, kSaveTemplate = 0xB9CF, kDeleteTemplate = 0xBAE9;
constexpr u16 kSlotListText = 0xBB88, kListBytes = 136;
constexpr u16 kFirstRow = 0xBB96, kFirstDeleteRow = 0xBB98;
constexpr u16 kEmptySlotLabel = 0xBB7B;
constexpr u16 kDefaultSlotName = 0xBA55;
constexpr u16 kNameEntryText = 0xBA62;
constexpr u16 kNameGrid = 0xBA70;  // six rows of 15 codes
constexpr u16 kSaveSlotName = 0xBADA, kNameBytes = 13;

// The box: 128 x 100 pixels at (96, 50) of a 448-pixel page; name cell i at (108 + 8i, 135).
constexpr u16 kBoxOffset = 0x15F8, kBoxWidth = 128, kBoxRows = 100, kPitch = 448;
constexpr u16 kNameCells = 0x3B2B;
constexpr u16 kCursorGlyph = 27;  // what a deleted character leaves in its cell

// Frame words below BP: the restore panel's result and handle, the save and delete panels'
// handle, the name editor's cursor and length. The save panel leaves BP-4 and BP-6 unused; it
// keeps the chosen slot's bit and byte 0 as the file holds it in their low bytes, and in the
// high byte of BP-6 the slots the file holds whole, for the mask it writes.
constexpr u16 kResult = 0xFFFE, kRestoreHandle = 0xFFFC;
constexpr u16 kHandle = 0xFFFE, kSlotBit = 0xFFFC, kFileMask = 0xFFFA, kNameCursor = 0xFFF8, kNameLength = 0xFFF6;
constexpr u16 kWholeSlots = 0xFFFB;

// What a restored slot may hold: entry_exit an exit of the room loader (0xFFFF before the first
// exit), at most 10 OverlaySprites.
constexpr u16 kLastExit = 125, kNoExit = 0xFFFF, kOverlaysMax = 10;

u32 frame(u16 off) { return ss(BP + off); }
u16 game_ds() { return static_cast<u16>(RD16(cs(kGameDs))); }
u16 panel_page() { return static_cast<u16>(RD16(cs(panel::kPanelPage))); }
u32 game_data(u16 off) { return (static_cast<u32>(game_ds()) << 4) + off; }

// The SaveFile's DOS name, for the log.
std::string file_name() {
    std::string s;
    for (u16 i = 0; i < 12; ++i) {
        const u8 c = static_cast<u8>(RD8(game_data(static_cast<u16>(kSaveFileName + i))));
        if (c == 0) break;
        s += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return s;
}

// A DOS call's failure as the log tells it: the error code, or the bytes moved of those asked.
std::string dos_outcome(u16 asked) {
    char s[48];
    if (cpu.cf)
        std::snprintf(s, sizeof s, "DOS error %u", static_cast<unsigned>(static_cast<u16>(AX)));
    else
        std::snprintf(s, sizeof s, "%u of %u bytes", static_cast<unsigned>(static_cast<u16>(AX)),
                      static_cast<unsigned>(asked));
    return s;
}
bool moved(u16 asked) { return !cpu.cf && static_cast<u16>(AX) == asked; }

// save_state_size comes with the game image. The slot offsets and the list's relative seeks
// need DS:2C0A + N inside the data segment (which keeps N + 13 within a word too); a panel with
// a size beyond it uses no SaveFile at all.
bool state_size_fits(u32 at, const char* panel) {
    const u16 n = static_cast<u16>(RD16(game_data(kStateSize)));
    if (n <= 0x10000 - kSaveRegion) return true;
    host_log_once(at, "%s: save_state_size %u runs past the data segment; no SaveFile is used", panel, n);
    return false;
}

// The one-byte read of byte 0 (BX = the handle): a file that brings no byte, an empty SaveFile,
// gives the mask 0, so that a panel never goes on with the mask of an earlier one.
void read_mask(u32 at) {
    AH = 0x3F;
    CX = 1;
    DX = kSlotMask;
    rt_int(0x21, at);
    if (!moved(1)) WR8(ds(kSlotMask), 0);
}

// The slots a SaveFile of `size` bytes holds whole: slot k when 1 + (k + 1) * (N + 13) <= size.
u8 whole_slots(u32 size) {
    const u32 slot_bytes = static_cast<u32>(RD16(ds(kStateSize))) + kNameBytes;
    u8 whole = 0;
    for (u32 k = 0; k < 8; ++k)
        if (1 + (k + 1) * slot_bytes <= size) whole = static_cast<u8>(whole | 1u << k);
    return whole;
}

// The slots of a mask as the log names them: "slot 3", "slots 0 and 1", "slots 0, 1 and 3".
std::string slot_names(u8 bits) {
    std::string s = std::popcount(bits) == 1 ? "slot " : "slots ";
    for (int k = 0, left = std::popcount(bits); k < 8; ++k) {
        if (!(bits & 1u << k)) continue;
        s += static_cast<char>('0' + k);
        left -= 1;
        if (left > 1) s += ", ";
        if (left == 1) s += " and ";
    }
    return s;
}

// A save past the file's end zero-fills what lies between: the slots that byte 0 marks there
// would restore as games of zeros. `cut`: the bits that the byte 0 just written has cleared.
void log_cut_slots(u32 at, u8 cut) {
    if (cut == 0) return;
    const bool one = std::popcount(cut) == 1;
    host_log_once(at, "save panel: %s of %s end%s past the file's end; byte 0 no longer marks %s",
                  slot_names(cut).c_str(), file_name().c_str(), one ? "s" : "", one ? "it" : "them");
}

// A name read from the SaveFile, `count` bytes at DS:at, as the text drawer can show it: 0xFE
// would end the list's text, 0xFF break its line (every later name a row below the row that
// chooses it), and a byte without a glyph shows as nothing; each becomes a space. The file
// keeps its bytes until the slot is saved again.
void drawable_name(u16 at, u16 count) {
    for (u16 i = 0; i < count; ++i) {
        const u8 c = static_cast<u8>(RD8(ds(static_cast<u16>(at + i))));
        if (c >= 0x80 || RD8(ds(static_cast<u16>(kGlyphMap + c))) >= 0x80) WR8(ds(static_cast<u16>(at + i)), 0x20);
    }
}

// The panel pointer at (12, 20) of the box; with the mouse the game pointer too, limited to x 8
// to 111 and y 15 to y_max.
void pointer_into_box(u16 y_max, u16 ret_position, u16 ret_limits) {
    DS = game_ds();
    cmp8(RD8(ds(kInputDevice)), 1);
    if (je()) {
        CX = 12;
        DX = 20;
        call_near(gm_01_6b46, ret_position);
        AX = 8;
        CX = 111;
        BX = 15;
        DX = y_max;
        call_near(gm_01_6b82, ret_limits);
    }
    WR16(ds(kPointerX), 12);
    WR16(ds(kPointerY), 20);
}

// With the mouse: the game pointer back on the icon panel's highlighted slot, the whole screen
// its range again. DS = the game's data afterwards.
void pointer_to_panel(u16 ret_position, u16 ret_limits) {
    DS = game_ds();
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) return;
    CX = RD16(ds(panel::kHighlightX));
    DX = 16;
    call_near(gm_01_6b46, ret_position);
    AX = 0;
    CX = 319;
    BX = 0;
    DX = 199;
    call_near(gm_01_6b82, ret_limits);
}

// A panel's template into slot_list_text, then the eight slot names into its rows.
void build_list(u16 list_template, u16 first_row, u16 handle, u16 ret) {
    DS = game_ds();
    ES = game_ds();
    SI = list_template;
    DI = kSlotListText;
    CX = kListBytes;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    AL = RD8(ds(kSlotMask));
    BX = handle;
    DI = first_row;
    call_near(gm_01_e997, ret);
}

// The box of panel_page into box_save_seg, and back.
void box_save(u16 ret) {
    DS = panel_page();
    ES = RD16(cs(kBoxSaveSeg));
    SI = kBoxOffset;
    AX = kBoxWidth;
    BX = kBoxRows;
    CX = kPitch;
    call_near(gm_01_7679, ret);
}
void box_restore(u16 ret) {
    DS = RD16(cs(kBoxSaveSeg));
    ES = panel_page();
    AX = kBoxWidth;
    BX = kBoxRows;
    CX = kPitch;
    DI = kBoxOffset;
    call_near(gm_01_7636, ret);
}

// Name cell n of panel_page cleared to colour 0.
void clear_cell(u16 n, u16 ret) {
    ES = panel_page();
    DI = static_cast<u16>(kNameCells + 2 * n);
    AX = 8;
    BX = 8;
    CX = kPitch;
    call_near(gm_01_7714, ret);
}

// Glyph g of the font bank, unmirrored, at the top-left (x, 135) of the page in ES.
void draw_glyph(u16 g, u16 x, u16 ret) {
    push16(135);
    push16(x);
    DS = RD16(cs(kFontBankSeg));
    DS = static_cast<u16>(DS + RD16(ds(2 * g)));
    SI = 0;
    AX = 0;
    call_near(gm_01_6d8c, ret);
    SP += 4;
}

// Waits for the start of a vertical retrace, the status read at a, then at b until a retrace
// under way has ended, then at c until the next begins.
void retrace_start(u32 a, u32 b, u32 c) {
    DX = 0x3DA;
    AL = rt_in8(0x3DA, a);
    test8(AL, 8);
    if (jne()) {
        for (;;) {
            AL = rt_in8(0x3DA, b);
            test8(AL, 8);
            if (je()) break;
            POLL();
        }
    }
    for (;;) {
        AL = rt_in8(0x3DA, c);
        test8(AL, 8);
        if (jne()) break;
        POLL();
    }
}

// What a slot just read may hold before the room loader takes it: all N bytes, an entry_exit
// the loader knows, the overlay table's 10 sprites at most. AX = the bytes read.
bool slot_state_whole(u8 slot) {
    const u16 n = static_cast<u16>(RD16(ds(kStateSize)));
    const u16 exit = static_cast<u16>(RD16(ds(kEntryExit)));
    const u16 overlays = static_cast<u16>(RD16(ds(kOverlayCount)));
    char cause[64];
    if (static_cast<u16>(AX) != n)
        std::snprintf(cause, sizeof cause, "its state holds %u of %u bytes",
                      static_cast<unsigned>(static_cast<u16>(AX)), static_cast<unsigned>(n));
    else if (exit > kLastExit && exit != kNoExit)
        std::snprintf(cause, sizeof cause, "its entry_exit %u is no exit", static_cast<unsigned>(exit));
    else if (overlays > kOverlaysMax)
        std::snprintf(cause, sizeof cause, "its overlay_count %u exceeds 10", static_cast<unsigned>(overlays));
    else
        return true;
    host_log_once(AT(0xE27A), "restore panel: slot %u of %s is damaged (%s); the game ends",
                  static_cast<unsigned>(slot), file_name().c_str(), cause);
    return false;
}

// glyph_map has 128 entries and the font bank a glyph for each: a character or glyph of 0x80 or
// more (the typed path also refuses 0xFF, a character without a glyph) is dropped.
// `picked`: the grid's path, which takes no glyph 0xFF either.
bool glyph_in_font(u8 code, u8 glyph, u32 at, bool picked) {
    const char* from = picked ? "the grid's character" : "the key's character";
    if (code >= 0x80)
        host_log_once(at, "name entry: %s %02x lies beyond the 128 characters of glyph_map; dropped", from, code);
    else if (glyph >= 0x80 && (picked || glyph != 0xFF))
        host_log_once(at, "name entry: %s %02x has glyph %02x, beyond the 128 of the font; dropped", from, code, glyph);
    return code < 0x80 && glyph < 0x80;
}

}  // namespace save_vars

// 1:E19F the restore panel, from the title menu: the slot list of the SaveFile; a used slot
// chosen is read into save_region and its room entered. AX = 0x8000 with CF = 1 after a
// restore; AX = 0 with CF = 0 and ZF = 1 when nothing was loaded (no SaveFile, a cancel, a free
// slot). DS = the game's data on entry and on return
static void restore_panel(u16 entry) {
    using namespace save_vars;
    u8 slot = 0;
    switch (entry) {
        case 0xe1c2: goto LE1C2;
        case 0xe243: goto LE243;
        case 0xe2c0: goto LE2C0;
        case 0xe2cc: goto LE2CC;
        case 0xe320: goto LE320;
        default: break;
    }
    push16(BP);
    BP = SP;
    SP -= 17;
    WR16(frame(kResult), 0);
    AX = xor16(RD16(cs(kDrawPage)), 0x586);
    WR16(cs(panel::kPanelPage), AX);
    if (!state_size_fits(AT(0xE1B5), "restore panel")) goto L_result;
    AX = 0x3D00;
    DX = kSaveFileName;
    rt_int(0x21, AT(0xE1BB));
    if (jae()) goto LE1C2;
    goto L_result;
    ENTRY(E1C2);  // AX = the SaveFile's handle, BP = the panel's frame
    WR16(frame(kRestoreHandle), AX);
    BX = AX;
    read_mask(AT(0xE1CF));
    pointer_into_box(94, 0xE1E3, 0xE1F2);
    build_list(kRestoreTemplate, kFirstRow, static_cast<u16>(RD16(frame(kRestoreHandle))), 0xE21D);
    box_save(0xE23B);
    call_near(gm_01_e89d, 0xE23E);
    if (jae()) goto LE243;
    goto LE2CC;
    ENTRY(E243);  // AL = the chosen slot, DS = the game's data, the SaveFile open
    slot = AL;
    CL = AL;
    BL = shl8(1, CL);
    test8(RD8(ds(kSlotMask)), BL);
    if (je()) goto LE2CC;
    push16(RD16(ds(kPointerBank)));
    AH = 0;
    BX = add16(RD16(ds(kStateSize)), 13);
    mul16(BX);  // DX:AX = slot x (N + 13); the state follows the name at + 14
    AX = add16(AX, 14);
    DX = adc16(DX, 0);
    CX = DX;
    DX = AX;
    BX = RD16(frame(kRestoreHandle));
    AX = 0x4200;
    rt_int(0x21, AT(0xE26D));
    AH = 0x3F;
    CX = RD16(ds(kStateSize));
    DX = kSaveRegion;
    rt_int(0x21, AT(0xE27A));
    if (jb()) goto LE2C0;
    if (!slot_state_whole(slot)) goto L_failed;
    BX = RD16(ds(kEntryExit));
    AL = 1;  // a restored game: the loader keeps the objects and the control flags
    call_near(gm_01_4af0, 0xE287);
    WR16(ds(kPointerBank), pop16());
    // The segments the state carries from the run that saved it: records 2 to 69 and the
    // overlays draw from the room bank just loaded.
    CX = 68;
    SI = kRecord2;
L_records:
    AX = RD16(cs(kRoomBankSeg));
    WR16(ds(SI + 31), AX);
    SI = add16(SI, kRecordSize);
    if (loop()) {
        POLL();
        goto L_records;
    }
    CX = RD16(ds(kOverlayCount));
    if (static_cast<u16>(CX) == 0) goto L_rebased;
    SI = kOverlays;
L_overlays:
    AX = add16(RD16(cs(kRoomBankSeg)), RD16(ds(SI + 10)));
    WR16(ds(SI + 8), AX);
    SI = add16(SI, 12);
    if (loop()) {
        POLL();
        goto L_overlays;
    }
L_rebased:
    AH = 0x3E;
    BX = RD16(frame(kRestoreHandle));
    rt_int(0x21, AT(0xE2B6));
    WR16(frame(kResult), 0x8000);
    goto L_pointer;
    ENTRY(E2C0);  // BX = the SaveFile's handle, AX = the error: the read of the slot's state failed
    host_log_once(AT(0xE27A), "restore panel: the read of a slot's state from %s failed (%s); the game ends",
                  file_name().c_str(), dos_outcome(static_cast<u16>(RD16(ds(kStateSize)))).c_str());
L_failed:  // BX = the SaveFile's handle
    AH = 0x3E;
    rt_int(0x21, AT(0xE2C2));
    WR16(frame(kResult), 0);
    JUMP(gm_01_d598_fatal);
    ENTRY(E2CC);  // BP = the panel's frame: cancelled or a free slot; the box back, nothing loaded
    box_restore(0xE2E5);
    WR16(frame(kResult), 0);
    AH = 0x3E;
    BX = RD16(frame(kRestoreHandle));
    rt_int(0x21, AT(0xE2EE));
    DS = game_ds();
L_pointer:  // 1:E2F3, a label only
    pointer_to_panel(0xE309, 0xE316);
L_result:  // 1:E316, a label only: the result and its flags
    AX = RD16(frame(kResult));
    or16(AX, AX);
    if (je()) goto LE320;
    cpu.cf = 1;
    goto L_leave;
    ENTRY(E320);  // BP = a panel's frame: left with CF = 0
    cpu.cf = 0;
L_leave:
    SP = BP;
    BP = pop16();
    RET();
}
void gm_01_e19f() { restore_panel(0xe19f); }
void gm_01_e1c2() { restore_panel(0xe1c2); }
void gm_01_e243() { restore_panel(0xe243); }
void gm_01_e2c0() { restore_panel(0xe2c0); }
void gm_01_e2cc() { restore_panel(0xe2cc); }
void gm_01_e320() { restore_panel(0xe320); }

// 1:E325 the save panel, an icon-panel command: the slot list of the SaveFile (opened, or
// created), then for the chosen slot the name editor and the slot write. CF = 0 on every way
// out, so the icon panel stays open.
//
// The name editor (1:E3C4 on) runs in this frame: name_length characters of save_slot_name
// before name_cursor, the rest shown as '-'; one pass of its loop per vertical retrace, or
// straight on after a change of the name. A right click leaves without writing.
static void save_panel(u16 entry) {
    using namespace save_vars;
    switch (entry) {
        case 0xe33a: goto LE33A;
        case 0xe3c4: goto LE3C4;
        case 0xe408: goto LE408;
        case 0xe4c8: goto LE4C8;
        case 0xe4d1: goto LE4D1;
        case 0xe4db: goto LE4DB;
        case 0xe4f6: goto LE4F6;
        case 0xe4fd: goto LE4FD;
        case 0xe504: goto LE504;
        case 0xe50b: goto LE50B;
        case 0xe523: goto LE523;
        case 0xe53b: goto LE53B;
        case 0xe553: goto LE553;
        case 0xe56b: goto LE56B;
        case 0xe587: goto LE587;
        case 0xe595: goto LE595;
        case 0xe5be: goto LE5BE;
        case 0xe5c5: goto LE5C5;
        case 0xe5d0: goto LE5D0;
        case 0xe5df: goto LE5DF;
        case 0xe637: goto LE637;
        case 0xe641: goto LE641;
        case 0xe690: goto LE690;
        case 0xe699: goto LE699;
        case 0xe6c0: goto LE6C0;
        case 0xe6f6: goto LE6F6;
        case 0xe709: goto LE709;
        case 0xe78c: goto LE78C;
        default: break;
    }
    push16(BP);
    BP = SP;
    SP -= 10;
    if (!state_size_fits(AT(0xE32B), "save panel")) goto L_leave;
    AX = 0x3D02;
    DX = kSaveFileName;
    rt_int(0x21, AT(0xE331));
    if (jb()) goto LE33A;
    WR16(frame(kHandle), AX);
    goto L_opened;
    ENTRY(E33A);  // BP = the panel's frame, AX = the open's error: a SaveFile not there is created
    // Any other failure (no free handle, access denied) leaves the file alone: a create would
    // empty it, and every save in it would be lost.
    if (static_cast<u16>(AX) != 2) {
        host_log_once(AT(0xE331),
                      "save panel: %s cannot be opened (DOS error %u); nothing saved, the file left as it is",
                      file_name().c_str(), static_cast<unsigned>(static_cast<u16>(AX)));
        goto L_leave;
    }
    AH = 0x3C;
    CX = 0;
    DX = kSaveFileName;
    rt_int(0x21, AT(0xE342));
    if (jb()) {
        // The error code would stand in as the handle, and handle 2 takes writes and drops them.
        host_log_once(AT(0xE342), "save panel: %s can be neither opened nor created (DOS error %u); nothing saved",
                      file_name().c_str(), static_cast<unsigned>(static_cast<u16>(AX)));
        goto L_leave;
    }
    WR16(frame(kHandle), AX);
L_opened:
    BX = RD16(frame(kHandle));
    read_mask(AT(0xE352));
    if (jb()) {
        // Without byte 0 a save would write a mask that has lost the other slots' bits.
        host_log_once(AT(0xE352), "save panel: the slot mask of %s cannot be read (DOS error %u); nothing saved",
                      file_name().c_str(), static_cast<unsigned>(static_cast<u16>(AX)));
        AH = 0x3E;
        BX = RD16(frame(kHandle));
        rt_int(0x21, AT(0xE3C1));
        goto L_leave;
    }
    pointer_into_box(94, 0xE366, 0xE375);
    build_list(kSaveTemplate, kFirstRow, static_cast<u16>(RD16(frame(kHandle))), 0xE3A0);
    box_save(0xE3BC);
    call_near(gm_01_e89d, 0xE3BF);
    if (jae()) goto LE3C4;
    goto L_cancel;

    ENTRY(E3C4);  // AL = the chosen slot, DS = the game's data, the SaveFile open
    CL = AL;
    BL = shl8(1, CL);
    WR16(frame(kSlotBit), BL);
    WR16(frame(kFileMask), RD8(ds(kSlotMask)));
    push16(BX);
    AH = 0;
    BX = add16(RD16(ds(kStateSize)), 13);
    mul16(BX);
    AX = add16(AX, 1);
    DX = adc16(DX, 0);
    CX = DX;
    DX = AX;
    {
        // The slot's own offset, for the move back after its name is read.
        const u16 at_high = static_cast<u16>(CX), at_low = static_cast<u16>(DX);
        BX = RD16(frame(kHandle));
        // The file's size first: a slot that starts past the file's end is written after a gap
        // of zeros, and byte 0 then keeps only the slots the file holds whole. A size that DOS
        // does not give leaves every bit as it is.
        AX = 0x4202;
        CX = 0;
        DX = 0;
        rt_int(0x21, AT(0xE3E6));
        WR8(frame(kWholeSlots),
            cpu.cf ? 0xFF : whole_slots(static_cast<u32>(static_cast<u16>(DX)) << 16 | static_cast<u16>(AX)));
        AX = 0x4200;
        CX = at_high;
        DX = at_low;
        rt_int(0x21, AT(0xE3E6));
        AX = pop16();
        test8(RD8(ds(kSlotMask)), AL);
        if (je()) goto LE408;
        // A used slot: its name, and the file back at the slot's start. A file cut inside the
        // name (a copy cut short, a save once made on a full disk) brings fewer than 13 bytes: a
        // move back by 13 from where the read stopped would put the slot's write over the slot
        // before it. So the move goes to the slot's own offset, and such a slot is named as a
        // new one.
        AH = 0x3F;
        CX = kNameBytes;
        DX = kSaveSlotName;
        rt_int(0x21, AT(0xE3F9));
        const bool whole = moved(kNameBytes);
        char got[32];
        if (cpu.cf)
            std::snprintf(got, sizeof got, "DOS error %u", static_cast<unsigned>(static_cast<u16>(AX)));
        else
            std::snprintf(got, sizeof got, "%u of 13 bytes", static_cast<unsigned>(static_cast<u16>(AX)));
        AX = 0x4200;
        CX = at_high;
        DX = at_low;
        rt_int(0x21, AT(0xE404));
        if (!whole) {
            AX = RD16(frame(kSlotBit));
            host_log_once(AT(0xE3F9), "save panel: slot %d of %s ends inside its name (%s); it is named as a new slot",
                          std::countr_zero(static_cast<unsigned>(AL)), file_name().c_str(), got);
            goto LE408;
        }
        drawable_name(kSaveSlotName, kNameBytes);
    }
    goto L_prepare;
    ENTRY(E408);  // AL = the slot's bit, clear in save_slot_mask: a new slot, the default name
    WR8(ds(kSlotMask), or8(RD8(ds(kSlotMask)), AL));
    ES = DS;
    SI = kDefaultSlotName;
    DI = kSaveSlotName;
    CX = kNameBytes;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
L_prepare:  // the name's end before its trailing spaces; the places after it shown as '-'
    ES = DS;
    DI = kSaveSlotName + kNameBytes;
    CX = kNameBytes;
L_trim:
    cmp8(RD8(ds(DI - 1)), 0x20);
    if (jne()) goto L_trimmed;
    DI -= 1;
    if (loop()) {
        POLL();
        goto L_trim;
    }
L_trimmed:
    WR16(frame(kNameCursor), DI);
    AX = sub16(DI, kSaveSlotName);
    WR16(frame(kNameLength), AX);
    CX = sub16(kNameBytes, AX);
    AL = 0x2D;
    rt_rep_stos16(1);
    pointer_into_box(74, 0xE44C, 0xE45B);
    ES = panel_page();
    DI = kBoxOffset;
    AX = kBoxWidth;
    BX = kBoxRows;
    CX = kPitch;
    call_near(gm_01_7714, 0xE488);
    DI = kNameEntryText;
    BX = 100;
    CX = 55;
    call_near(gm_01_d87a, 0xE494);
    DS = game_ds();
    WR8(ds(kKeyLast), 0xFF);  // a key pressed before the box opened is not taken

L_input:  // 1:E4A3, a label only: the input step at the start of every pass
    DS = game_ds();
    ES = panel_page();
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto LE4D1;
    call_near(gm_01_6b41, 0xE4B7);
    WR16(ds(kPointerX), CX);
    WR16(ds(kPointerY), DX);
    test16(BX, 2);
    if (je()) goto LE4C8;
    goto L_cancel;
    ENTRY(E4C8);  // BX = the buttons newly pressed, the right one not among them
    test16(BX, 1);
    if (je()) goto LE4D1;
    goto LE595;
    ENTRY(E4D1);  // DS = the game's data: the keys; none waiting ends the pass
    cmp8(RD8(ds(kKeyLast)), 0xFF);
    if (jne()) goto LE4DB;
    goto L_pass_end;
    ENTRY(E4DB);  // a key waiting in key_last: taken, then the command keys in turn
    AL = RD8(ds(kKeyLast));
    AH = 0;
    BX = AX;
    WR8(ds(kKeyDown + BX), 0);
    WR8(ds(kKeyLast), 0xFF);
    cmp8(AL, 0x39);
    if (jne()) goto LE4F6;
    goto LE690;
    ENTRY(E4F6);  // AL = the key's scan code, not Space
    cmp8(AL, 0x0E);
    if (jne()) goto LE4FD;
    goto LE637;
    ENTRY(E4FD);  // AL = the scan code: Enter?
    cmp8(AL, 0x1C);
    if (jne()) goto LE504;
    goto LE6F6;
    ENTRY(E504);  // AL = the scan code: Insert picks from the grid
    cmp8(AL, 0x52);
    if (jne()) goto LE50B;
    goto LE595;
    ENTRY(E50B);  // AL = the scan code: Left
    cmp8(AL, 0x4B);
    if (jne()) goto LE523;
    WR16(ds(kPointerX), sub16(RD16(ds(kPointerX)), 16));
    cmp16(RD16(ds(kPointerX)), 12);
    if (jge()) goto L_pass_end;
    WR16(ds(kPointerX), 12);
    goto L_pass_end;
    ENTRY(E523);  // AL = the scan code: Right
    cmp8(AL, 0x4D);
    if (jne()) goto LE53B;
    WR16(ds(kPointerX), add16(RD16(ds(kPointerX)), 16));
    cmp16(RD16(ds(kPointerX)), 108);
    if (jle()) goto L_pass_end;
    WR16(ds(kPointerX), 108);
    goto L_pass_end;
    ENTRY(E53B);  // AL = the scan code: Up
    cmp8(AL, 0x48);
    if (jne()) goto LE553;
    WR16(ds(kPointerY), sub16(RD16(ds(kPointerY)), 10));
    cmp16(RD16(ds(kPointerY)), 20);
    if (jge()) goto L_pass_end;
    WR16(ds(kPointerY), 20);
    goto L_pass_end;
    ENTRY(E553);  // AL = the scan code: Down
    cmp8(AL, 0x50);
    if (jne()) goto LE56B;
    WR16(ds(kPointerY), add16(RD16(ds(kPointerY)), 10));
    cmp16(RD16(ds(kPointerY)), 70);
    if (jle()) goto L_pass_end;
    WR16(ds(kPointerY), 70);
    goto L_pass_end;
    ENTRY(E56B);  // AL = the scan code of no command key: the character it types, if any
    BX = kScanCharTable;
    AL = RD8(ds(BX + AL));
    cmp8(AL, 2);
    if (jbe()) goto L_pass_end;
    AH = AL;
    BX = kGlyphMap;
    if (AH < 0x80) AL = RD8(ds(BX + AL));
    if (!glyph_in_font(AH, AL, AT(0xE56B), false)) goto L_pass_end;
    goto L_length;
L_pass_end:  // 1:E57D, a label only
    cmp8(RD8(ds(kInputDevice)), 1);
    if (je()) goto LE587;
    goto LE6C0;
    ENTRY(E587);  // mouse mode: the game pointer onto the panel pointer, then the pointer pass
    CX = RD16(ds(kPointerX));
    DX = RD16(ds(kPointerY));
    call_near(gm_01_6b46, 0xE592);
    goto LE6C0;

    ENTRY(E595);  // the pick from the letter grid under the panel pointer
    DS = game_ds();
    AX = RD16(ds(kPointerX));
    BL = 8;
    div8(BL, AT(0xE59F));  // the column
    CL = AL;
    AX = sub16(RD16(ds(kPointerY)), 15);
    BL = 10;
    div8(BL, AT(0xE5AB));  // the row
    BL = 15;
    mul8(BL);
    AL = add8(AL, CL);
    BL = AL;
    BH = 0;
    AL = RD8(ds(kNameGrid + BX));
    cmp8(AL, 0x20);
    if (jne()) goto LE5BE;
    goto LE6C0;
    ENTRY(E5BE);  // AL = the picked code, not blank: 0 the space key
    cmp8(AL, 0);
    if (jne()) goto LE5C5;
    goto LE690;
    ENTRY(E5C5);  // AL = the picked code: 1 the delete key, 2 the done key
    cmp8(AL, 1);
    if (je()) goto LE637;
    cmp8(AL, 2);
    if (jne()) goto LE5D0;
    goto LE6F6;
    ENTRY(E5D0);  // AL = a picked character code: its glyph
    AH = AL;
    BX = kGlyphMap;
    if (AH < 0x80) AL = RD8(ds(BX + AL));
    if (!glyph_in_font(AH, AL, AT(0xE5D0), true)) goto L_pass_end;
L_length:  // 1:E5D6 AH = the character, AL = its glyph: taken while the name has room
    cmp16(RD16(frame(kNameLength)), kNameBytes);
    if (jl()) goto LE5DF;
    POLL();
    goto L_input;
    ENTRY(E5DF);  // AH = the character, AL = its glyph, name_length below 13: appended and drawn
    push16(AX);
    clear_cell(static_cast<u16>(RD16(frame(kNameLength))), 0xE5F9);
    AX = pop16();
    DI = RD16(frame(kNameCursor));
    WR8(ds(DI), AH);
    WR16(frame(kNameCursor), inc16(RD16(frame(kNameCursor))));
    BX = static_cast<u16>(RD16(frame(kNameLength)) * 8 + 108);
    WR16(frame(kNameLength), inc16(RD16(frame(kNameLength))));
    draw_glyph(AL, BX, 0xE62F);
    POLL();
    goto L_input;

    ENTRY(E637);  // delete: only when the name has a character
    AX = RD16(frame(kNameLength));
    cmp16(AX, 0);
    if (jg()) goto LE641;
    goto LE6C0;
    ENTRY(E641);  // AX = name_length, 1 or more: the last character off, the cursor glyph in its cell
    AX = dec16(AX);
    WR16(frame(kNameLength), AX);
    WR16(frame(kNameCursor), dec16(RD16(frame(kNameCursor))));
    DI = RD16(frame(kNameCursor));
    WR8(ds(DI), 0x20);
    clear_cell(AX, 0xE666);
    draw_glyph(kCursorGlyph, static_cast<u16>(RD16(frame(kNameLength)) * 8 + 108), 0xE68A);
    POLL();
    goto L_input;
    ENTRY(E690);  // a space: only when the name has room
    cmp16(RD16(frame(kNameLength)), kNameBytes);
    if (jl()) goto LE699;
    goto LE6C0;
    ENTRY(E699);  // name_length below 13: the cell left blank, a space in the name
    clear_cell(static_cast<u16>(RD16(frame(kNameLength))), 0xE6B1);
    WR16(frame(kNameLength), inc16(RD16(frame(kNameLength))));
    DI = RD16(frame(kNameCursor));
    WR8(ds(DI), 0x20);
    WR16(frame(kNameCursor), inc16(RD16(frame(kNameCursor))));
    POLL();
    goto L_input;
    ENTRY(E6C0);  // the pointer pass: the pointer on the page for one retrace, then the input step
    ES = panel_page();
    AX = static_cast<u16>(RD16(ds(kPointerX)) + 96);
    BX = static_cast<u16>(RD16(ds(kPointerY)) + 50);
    call_near(gm_01_e9d8, 0xE6D5);
    push16(AX);
    push16(DX);
    retrace_start(AT(0xE6DA), AT(0xE6DF), AT(0xE6E4));
    DX = pop16();
    AX = pop16();
    ES = panel_page();
    call_near(gm_01_ea85, 0xE6F3);
    POLL();
    goto L_input;
    ENTRY(E6F6);  // done: a name of one character or more is written into the slot
    DS = game_ds();
    ES = game_ds();
    cmp16(RD16(frame(kNameLength)), 0);
    if (jg()) goto LE709;
    POLL();
    goto L_input;

    ENTRY(E709);  // DS = ES = the game's data, the SaveFile at the slot's start: the slot written
    CX = sub16(kNameBytes, RD16(frame(kNameLength)));
    if (jne()) {
        AL = 0x20;
        DI = RD16(frame(kNameCursor));
        rt_rep_stos16(1);
    }
    // Every write is tested with its count, and a failure ends the game; the file is left
    // with no other slot changed and no slot offered that does not hold its save whole. A
    // failed name write leaves byte 0 as it is: a free slot stays free, a used one keeps its
    // state and its bit. A failed state write frees the slot if it was in use (its old state
    // is partly overwritten); a free slot stays free. A failed mask write leaves byte 0 as it
    // was, the slot written whole. The byte 0 written keeps, besides the slot's bit, only the
    // bits of slots the file held whole before: the others lay past its end, and a write past
    // the end fills the gap with zeros.
    AH = 0x40;
    BX = RD16(frame(kHandle));
    CX = kNameBytes;
    DX = kSaveSlotName;
    rt_int(0x21, AT(0xE723));
    if (!moved(kNameBytes)) {
        host_log_once(AT(0xE723),
                      "save panel: the slot's name was not written to %s (%s); byte 0 left as it was, the game ends",
                      file_name().c_str(), dos_outcome(kNameBytes).c_str());
        goto L_close_failed;
    }
    AH = 0x40;
    CX = RD16(ds(kStateSize));
    DX = kSaveRegion;
    rt_int(0x21, AT(0xE72E));
    if (jb()) goto LE78C;
    if (static_cast<u16>(AX) != static_cast<u16>(RD16(ds(kStateSize)))) goto LE78C;
    AX = 0x4200;
    CX = 0;
    DX = 0;
    rt_int(0x21, AT(0xE73B));
    WR8(ds(kSlotMask), (RD8(frame(kFileMask)) & RD8(frame(kWholeSlots))) | RD8(frame(kSlotBit)));
    AH = 0x40;
    CX = 1;
    DX = kSlotMask;
    rt_int(0x21, AT(0xE745));
    if (!moved(1)) {
        host_log_once(AT(0xE745), "save panel: the slot mask was not written to %s (%s); the game ends",
                      file_name().c_str(), dos_outcome(1).c_str());
        goto L_close_failed;
    }
    log_cut_slots(AT(0xE745),
                  static_cast<u8>(RD8(frame(kFileMask)) & ~RD8(frame(kWholeSlots)) & ~RD8(frame(kSlotBit))));
    AH = 0x3E;
    rt_int(0x21, AT(0xE749));
L_exit:  // 1:E74B, a label only: the box back, the pointer on the icon panel
    box_restore(0xE75F);
    pointer_to_panel(0xE778, 0xE787);
L_leave:  // 1:E787
    cpu.cf = 0;
    SP = BP;
    BP = pop16();
    RET();
    ENTRY(E78C);  // BX = the SaveFile's handle: the write of the game state failed
    host_log_once(AT(0xE72E), "save panel: the game state was not written to %s (%s); the game ends",
                  file_name().c_str(), dos_outcome(static_cast<u16>(RD16(ds(kStateSize)))).c_str());
    // BX = the handle. Byte 0 as the file holds it loses the slot's bit (a used slot's old
    // state is partly overwritten) and the bits of the slots the file did not hold whole (the
    // write past the end zero-filled them); no other bit changes. It is written only when that
    // changes it: a slot free on file, with no slot past the end marked, leaves it alone.
    WR8(ds(kSlotMask), RD8(frame(kFileMask)) & RD8(frame(kWholeSlots)) & ~RD8(frame(kSlotBit)));
    {
        const bool used = (RD8(frame(kFileMask)) & RD8(frame(kSlotBit))) != 0;
        const u8 cut = static_cast<u8>(RD8(frame(kFileMask)) & ~RD8(frame(kWholeSlots)) & ~RD8(frame(kSlotBit)));
        if (!used)
            host_log_once(AT(0xE78C), "save panel: the slot written in part stays free in %s", file_name().c_str());
        if (!used && cut == 0) goto L_close_failed;
        AX = 0x4200;
        CX = 0;
        DX = 0;
        rt_int(0x21, AT(0xE78C));
        AH = 0x40;
        CX = 1;
        DX = kSlotMask;
        rt_int(0x21, AT(0xE78C));
        if (moved(1)) {
            if (used)
                host_log_once(AT(0xE78C), "save panel: the slot written in part is marked free in %s",
                              file_name().c_str());
            log_cut_slots(AT(0xE78C), cut);
        } else if (used) {
            host_log_once(AT(0xE78C), "save panel: the slot written in part could not be marked free in %s (%s)",
                          file_name().c_str(), dos_outcome(1).c_str());
        } else {
            host_log_once(AT(0xE78C),
                          "save panel: byte 0 of %s was not written (%s); it still marks %s past the file's end",
                          file_name().c_str(), dos_outcome(1).c_str(), slot_names(cut).c_str());
        }
    }
L_close_failed:  // BX = the handle
    AH = 0x3E;
    rt_int(0x21, AT(0xE78E));
    JUMP(gm_01_d598_fatal);
L_cancel:  // the slot list cancelled, or a right click in the editor: nothing written
    AH = 0x3E;
    BX = RD16(frame(kHandle));
    rt_int(0x21, AT(0xE3C1));
    goto L_exit;
}
void gm_01_e325() { save_panel(0xe325); }
void gm_01_e33a() { save_panel(0xe33a); }
void gm_01_e3c4() { save_panel(0xe3c4); }
void gm_01_e408() { save_panel(0xe408); }
void gm_01_e4c8() { save_panel(0xe4c8); }
void gm_01_e4d1() { save_panel(0xe4d1); }
void gm_01_e4db() { save_panel(0xe4db); }
void gm_01_e4f6() { save_panel(0xe4f6); }
void gm_01_e4fd() { save_panel(0xe4fd); }
void gm_01_e504() { save_panel(0xe504); }
void gm_01_e50b() { save_panel(0xe50b); }
void gm_01_e523() { save_panel(0xe523); }
void gm_01_e53b() { save_panel(0xe53b); }
void gm_01_e553() { save_panel(0xe553); }
void gm_01_e56b() { save_panel(0xe56b); }
void gm_01_e587() { save_panel(0xe587); }
void gm_01_e595() { save_panel(0xe595); }
void gm_01_e5be() { save_panel(0xe5be); }
void gm_01_e5c5() { save_panel(0xe5c5); }
void gm_01_e5d0() { save_panel(0xe5d0); }
void gm_01_e5df() { save_panel(0xe5df); }
void gm_01_e637() { save_panel(0xe637); }
void gm_01_e641() { save_panel(0xe641); }
void gm_01_e690() { save_panel(0xe690); }
void gm_01_e699() { save_panel(0xe699); }
void gm_01_e6c0() { save_panel(0xe6c0); }
void gm_01_e6f6() { save_panel(0xe6f6); }
void gm_01_e709() { save_panel(0xe709); }
void gm_01_e78c() { save_panel(0xe78c); }

// 1:E793 the delete panel, an icon-panel command: the slot list of an existing SaveFile; a used
// slot chosen is freed in byte 0 (its name and state stay in the file). CF = 0 on every way out
static void delete_panel(u16 entry) {
    using namespace save_vars;
    switch (entry) {
        case 0xe7a6: goto LE7A6;
        case 0xe896: goto LE896;
        default: break;
    }
    push16(BP);
    BP = SP;
    SP -= 2;
    if (!state_size_fits(AT(0xE799), "delete panel")) goto L_leave;
    AX = 0x3D02;
    DX = kSaveFileName;
    rt_int(0x21, AT(0xE79F));
    if (jae()) goto LE7A6;
    goto L_leave;
    ENTRY(E7A6);  // AX = the SaveFile's handle, BP = the panel's frame
    WR16(frame(kHandle), AX);
    BX = AX;
    read_mask(AT(0xE7B3));
    pointer_into_box(94, 0xE7C7, 0xE7D6);
    build_list(kDeleteTemplate, kFirstDeleteRow, static_cast<u16>(RD16(frame(kHandle))), 0xE801);
    box_save(0xE81F);
    call_near(gm_01_e89d, 0xE822);
    if (jb()) goto L_close;
    CL = AL;
    AL = shl8(1, CL);
    test8(RD8(ds(kSlotMask)), AL);
    if (je()) goto L_close;
    WR8(ds(kSlotMask), and8(RD8(ds(kSlotMask)), ~static_cast<u32>(AL)));
    AX = 0x4200;
    BX = RD16(frame(kHandle));
    CX = 0;
    DX = 0;
    rt_int(0x21, AT(0xE843));
    AH = 0x40;
    CX = 1;
    DX = kSlotMask;
    rt_int(0x21, AT(0xE84D));
    if (jb()) goto LE896;
    if (static_cast<u16>(AX) != 1) goto LE896;
L_close:
    AH = 0x3E;
    BX = RD16(frame(kHandle));
    rt_int(0x21, AT(0xE853));
    // 1:E855, a label only: the box back, the pointer on the icon panel
    box_restore(0xE869);
    pointer_to_panel(0xE882, 0xE891);
L_leave:  // 1:E891
    cpu.cf = 0;
    SP = BP;
    BP = pop16();
    RET();
    ENTRY(E896);  // BX = the SaveFile's handle: the write of the slot mask failed
    host_log_once(AT(0xE84D), "delete panel: the slot mask was not written to %s (%s); the game ends",
                  file_name().c_str(), dos_outcome(1).c_str());
    AH = 0x3E;
    rt_int(0x21, AT(0xE898));
    JUMP(gm_01_d598_fatal);
}
void gm_01_e793() { delete_panel(0xe793); }
void gm_01_e7a6() { delete_panel(0xe7a6); }
void gm_01_e896() { delete_panel(0xe896); }

// 1:E89D the slot list: slot_list_text drawn into the blanked box, the panel pointer moved over
// its eight rows by the mouse or Up and Down, one pass per retrace. CF = 0 with AL = the row of
// the pointer (left button, Enter), AH the rest, DL = 10; CF = 1 cancelled (right button, Esc).
// DS = the game's data, ES = panel_page on both ways
static void slot_list(u16 entry) {
    using namespace save_vars;
    switch (entry) {
        case 0xe8e2: goto LE8E2;
        case 0xe8eb: goto LE8EB;
        case 0xe8fb: goto LE8FB;
        case 0xe908: goto LE908;
        case 0xe988: goto LE988;
        case 0xe994: goto LE994;
        default: break;
    }
    ES = panel_page();
    DI = kBoxOffset;
    AX = kBoxWidth;
    BX = kBoxRows;
    CX = kPitch;
    call_near(gm_01_7714, 0xE8B1);
    DS = game_ds();
    DI = kSlotListText;
    BX = 100;
    CX = 55;
    call_near(gm_01_d87a, 0xE8C2);
L_pass:  // 1:E8C2
    DS = game_ds();
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto LE8EB;
    call_near(gm_01_6b41, 0xE8D1);
    WR16(ds(kPointerX), CX);
    WR16(ds(kPointerY), DX);
    test16(BX, 2);
    if (je()) goto LE8E2;
    goto LE994;
    ENTRY(E8E2);  // BX = the buttons newly pressed, the right one not among them
    test16(BX, 1);
    if (je()) goto LE8EB;
    goto LE988;
    ENTRY(E8EB);  // DS = the game's data: the keys, Esc first
    BX = kKeyDown;
    cmp8(RD8(ds(BX + 0x01)), 0);
    if (je()) goto LE8FB;
    WR8(ds(BX + 0x01), 0);
    goto LE994;
    ENTRY(E8FB);  // BX = key_down: Enter
    cmp8(RD8(ds(BX + 0x1C)), 0);
    if (je()) goto LE908;
    WR8(ds(BX + 0x1C), 0);
    goto LE988;
    ENTRY(E908);  // BX = key_down: Up and Down, a row each, both in one pass
    cmp8(RD8(ds(BX + 0x48)), 0);
    if (je()) goto L_down;
    WR8(ds(BX + 0x48), 0);
    WR16(ds(kPointerY), sub16(RD16(ds(kPointerY)), 10));
    cmp16(RD16(ds(kPointerY)), 20);
    if (jge()) goto L_down;
    WR16(ds(kPointerY), 20);
L_down:
    cmp8(RD8(ds(BX + 0x50)), 0);
    if (je()) goto L_keys_done;
    WR8(ds(BX + 0x50), 0);
    WR16(ds(kPointerY), add16(RD16(ds(kPointerY)), 10));
    cmp16(RD16(ds(kPointerY)), 90);
    if (jle()) goto L_keys_done;
    WR16(ds(kPointerY), 90);
L_keys_done:
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto L_draw;
    CX = RD16(ds(kPointerX));
    DX = RD16(ds(kPointerY));
    call_near(gm_01_6b46, 0xE952);
L_draw:  // the pointer on the page during the wait for the next retrace
    ES = panel_page();
    AX = static_cast<u16>(RD16(ds(kPointerX)) + 96);
    BX = static_cast<u16>(RD16(ds(kPointerY)) + 50);
    call_near(gm_01_e9d8, 0xE967);
    push16(AX);
    push16(DX);
    retrace_start(AT(0xE96C), AT(0xE971), AT(0xE976));
    DX = pop16();
    AX = pop16();
    ES = panel_page();
    call_near(gm_01_ea85, 0xE985);
    POLL();
    goto L_pass;
    ENTRY(E988);  // DS = the game's data: the row under panel_pointer_y chosen
    AX = sub16(RD16(ds(kPointerY)), 15);
    DL = 10;
    div8(DL, AT(0xE990));
    cpu.cf = 0;
L_return:  // 1:E993
    RET();
    ENTRY(E994);  // cancelled
    cpu.cf = 1;
    goto L_return;
}
void gm_01_e89d() { slot_list(0xe89d); }
void gm_01_e8e2() { slot_list(0xe8e2); }
void gm_01_e8eb() { slot_list(0xe8eb); }
void gm_01_e8fb() { slot_list(0xe8fb); }
void gm_01_e908() { slot_list(0xe908); }
void gm_01_e988() { slot_list(0xe988); }
void gm_01_e994() { slot_list(0xe994); }

// 1:E997 the eight slot names into a list: AL = the slot mask, BX = the SaveFile's handle at
// byte 1, ES:DI = slot 0's row (ES = DS = the game's data). A used slot's 13-byte name is read
// from the file (each byte the text drawer cannot draw, a line break or end mark among them,
// shown as a space), a free slot gets empty_slot_label; the file moves on by a whole slot each
// time and DI by 15. CF = 1 when a name read failed: the rows from there keep what they held
static void fill_names(u16 entry) {
    using namespace save_vars;
    if (entry == 0xe9b5) goto LE9B5;
    CX = 8;
    SI = AX;
L_slot:
    push16(CX);
    CX = kNameBytes;
    SI = shr16(SI, 1);
    if (jae()) goto LE9B5;
    AH = 0x3F;
    DX = DI;
    rt_int(0x21, AT(0xE9A8));
    if (jb()) goto L_failed;
    drawable_name(static_cast<u16>(DI), static_cast<u16>(AX));
    DI = add16(DI, kNameBytes);
    DX = RD16(ds(kStateSize));
    goto L_seek;
    ENTRY(E9B5);  // a free slot: CX = 13, the loop count on the stack
    DX = add16(RD16(ds(kStateSize)), kNameBytes);
    push16(SI);
    SI = kEmptySlotLabel;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    SI = pop16();
L_seek:  // on over the rest of the slot
    AX = 0x4201;
    CX = 0;
    rt_int(0x21, AT(0xE9C9));
    CX = pop16();
    DI = add16(DI, 2);
    if (loop()) {
        POLL();
        goto L_slot;
    }
    RET();
L_failed:  // 1:E9D2
    CX = pop16();
    RET();
}
void gm_01_e997() { fill_names(0xe997); }
void gm_01_e9b5() { fill_names(0xe9b5); }

// 1:E9D4 the two pointer_save_seg words: data of the game image, never entered
void gm_01_e9d4() { rt_bad_code(AT(0xE9D4)); }

// 1:E9D8 the game's pointer routine: save the 20 x 16 pixels under (AX, BX) of page ES and draw
// pointer_object's frame there; with the pointer inactive only forget the page's saved block
static void game_pointer(u16 entry) {
    switch (entry) {
        case 0xe9e8: goto LE9E8;
        case 0xea1f: goto LEA1F;
        case 0xea6c: goto LEA6C;
        case 0xea7c: goto LEA7C;
        default: break;
    }
    push16(DS);
    DS = RD16(cs(kGameDs));
    if (RD8(ds(kPointerObject)) != 0) goto LE9E8;
    goto LEA6C;
    ENTRY(E9E8);  // the pointer is active; DS pushed
    DL = RD8(cs(kRecordDirty));
    push16(DX);
    WR8(cs(kRecordDirty), 0);  // the pointer is no dirty rectangle
    push16(BX);
    push16(AX);
    DS = ES;
    SI = (static_cast<u16>(AX) >> 2) + static_cast<u16>(BX) * 112;
    cmp16(ES, 0xA001);
    if (jne()) goto LEA1F;
    ES = RD16(cs(kPointerSaveSegA001));
    WR16(cs(kPointerSaveA001 + 2), DS);
    WR16(cs(kPointerSaveA001), SI);
    goto L_save;
    ENTRY(EA1F);  // a page other than 0xA001: DS = the page, SI = the block's offset
    ES = RD16(cs(kPointerSaveSegOther));
    WR16(cs(kPointerSaveOther + 2), DS);
    WR16(cs(kPointerSaveOther), SI);
L_save:
    AX = 20;
    CX = 448;
    DX = 20;
    BX = 16;
    DI = 0;
    call_near(gm_01_76bc, 0xEA3F);
    ES = DS;
    DS = RD16(cs(kGameDs));
    SI = static_cast<u32>(RD8(ds(kPointerObject + 1))) * 2;  // the whole frame byte
    AX = RD16(ds(kPointerObject + 31));
    DS = AX;
    DS = AX + RD16(ds(SI));
    SI = 0;
    AX = 0;
    call_near(gm_01_6d8c, 0xEA61);
    SP += 4;
    DX = pop16();
    WR8(cs(kRecordDirty), DL);
    DS = pop16();
    RET();
    ENTRY(EA6C);  // the pointer is inactive: nothing saved on this page
    AX = ES;
    cmp16(AX, 0xA001);
    if (jne()) goto LEA7C;
    WR16(cs(kPointerSaveA001 + 2), 0);
    DS = pop16();
    RET();
    ENTRY(EA7C);  // the other page: forget its saved block; DS on the stack
    WR16(cs(kPointerSaveOther + 2), 0);
    DS = pop16();
    RET();
}
void gm_01_e9d8_orig() { game_pointer(0xe9d8); }
void gm_01_e9e8() { game_pointer(0xe9e8); }
void gm_01_ea1f() { game_pointer(0xea1f); }
void gm_01_ea6c() { game_pointer(0xea6c); }
void gm_01_ea7c() { game_pointer(0xea7c); }

// 1:EA85 put back the block saved under the pointer on page ES, when one is saved
static void pointer_restore(u16 entry) {
    if (entry == 0xea9e) goto LEA9E;
    AX = ES;
    cmp16(AX, 0xA001);
    if (jne()) goto LEA9E;
    DS = RD16(cs(kPointerSaveSegA001));
    AX = RD16(cs(kPointerSaveA001 + 2));
    DI = RD16(cs(kPointerSaveA001));
    goto L_test;
    ENTRY(EA9E);  // a page other than 0xA001
    DS = RD16(cs(kPointerSaveSegOther));
    AX = RD16(cs(kPointerSaveOther + 2));
    DI = RD16(cs(kPointerSaveOther));
L_test:
    or16(AX, AX);
    if (je()) RET();
    ES = AX;
    SI = 0;
    AX = 20;
    CX = 20;
    DX = 448;
    BX = 16;
    call_near(gm_01_76bc, 0xEAC1);
    RET();
}
void gm_01_ea85() { pointer_restore(0xea85); }
void gm_01_ea9e() { pointer_restore(0xea9e); }

// 1:EAC2 forget the blocks saved under the pointer on both pages
void gm_01_eac2() {
    AX = 0;
    WR16(cs(kPointerSaveA001 + 2), 0);
    WR16(cs(kPointerSaveOther + 2), 0);
    RET();
}

// 1:EAD5 the screen update: restore and redraw the back page, scroll the room when the player
// nears an edge, place the pointer, wait for the frame time and show the page
static void screen_update(u16 entry) {
    switch (entry) {
        case 0xeb14: goto LEB14;
        case 0xeb53: goto LEB53;
        case 0xeb57: goto LEB57;
        case 0xeb61: goto LEB61;
        case 0xeb89: goto LEB89;
        case 0xeb8b: goto LEB8B;
        case 0xeb92: goto LEB92;
        case 0xeb94: goto LEB94;
        default: break;
    }
    push16(BP);
    BP = SP;
    SP -= 2;
    push16(DS);
    ES = RD16(cs(kDrawPage));
    call_near(gm_01_ea85, 0xEAE4);
    DS = RD16(cs(kBackgroundSeg));
    ES = RD16(cs(kDrawPage));
    call_near(gm_01_759c, 0xEAF1);
    DS = RD16(cs(kGameDs));
L_render:  // 1:EAF6
    call_near(gm_01_ebbd, 0xEAF9);
    DS = RD16(cs(kGameDs));
    AX = (RD16(ds(kPlayerObject + 6)) >> 1) + RD16(ds(kPlayerObject + 2));  // the player's centre
    cmp16(AX, RD16(ds(kScrollLeftLimit)));
    if (jg()) goto LEB14;
    call_near(gm_01_ef7f, 0xEB0C);
    if (jb()) goto LEB1F;
    POLL();
    goto L_render;
    ENTRY(EB14);  // AX = the player's centre, right of the left limit
    cmp16(AX, RD16(ds(kScrollRightLimit)));
    if (jl()) goto LEB1F;
    call_near(gm_01_ec8a, 0xEB1D);
    if (jb()) goto LEB1F;
    POLL();
    goto L_render;
LEB1F:
    ES = RD16(cs(kDrawPage));
    DS = RD16(cs(kGameDs));
    AX = RD16(ds(kPointerObject + 2));
    BX = RD16(ds(kPointerObject + 4));
    call_near(gm_01_e9d8, 0xEB33);
    while (RD8(cs(kTimerTicks)) < 5) POLL();  // at least five timer ticks a frame
    DS = RD16(cs(kGameDs));
    BX = RD8(ds(kScreenShake));
    // The writers store 0, 1 and 2, and the table has three paths; any other value flips
    // without a shake.
    if (static_cast<u16>(BX) > 2) {
        host_log_once(AT(0xEB48), "screen shake %u unknown: the page flips without a shake (1:eb48)",
                      static_cast<u16>(BX));
        BX = 0;
    }
    BX = static_cast<u16>(BX) * 2;
    rt_jump(RD16(cs(kShakeTable + BX)), AT(0xEB48));
    return;
    ENTRY(EB53);  // no shake
    BX = 0;
    goto L_flip;
    ENTRY(EB57);  // shake phase 1: two rows lower
    WR8(ds(kScreenShake), 2);
    BX = 224;
    goto L_flip;
    ENTRY(EB61);  // shake phase 2
    WR8(ds(kScreenShake), 1);
    BX = 0;
L_flip:  // 1:EB68 the start address of the page just drawn
    AX = static_cast<u32>(RD16(cs(kDrawPage))) << 4;
    BX += AX;
    DX = 0x3DA;
    AL = rt_in8(0x3DA, AT(0xEB72));
    while (AL & 8) {  // until a retrace in progress has ended
        POLL();
        AL = rt_in8(0x3DA, AT(0xEB72));
    }
    crtc_write(0x0C, BH, AT(0xEB86));
    goto LEB89;
    ENTRY(EB89);  // the high start byte written: the low one next
    goto LEB8B;
    ENTRY(EB8B);  // the start address's low byte
    crtc_write(0x0D, BL, AT(0xEB8F));
    goto LEB92;
    ENTRY(EB92);  // the low start byte written: the retrace wait next
    goto LEB94;
    ENTRY(EB94);  // the new start takes effect at the next retrace
    push16(AX);
    push16(DX);
    wait_retrace_start(AT(0xEB97));
    DX = pop16();
    AX = pop16();
    WR8(cs(kTimerTicks), 0);
    WR16(cs(kDrawPage), RD16(cs(kDrawPage)) ^ 0x586);
    DS = pop16();
    SP = BP;
    BP = pop16();
    RET();
}
void gm_01_ead5() { screen_update(0xead5); }
void gm_01_eb14() { screen_update(0xeb14); }
// 1:EB4D, 1:EB50, 1:EB52 lie on the words of shake_table and 1:EB54 inside an instruction;
// nothing transfers to them
void gm_01_eb4d() { rt_bad_code(AT(0xEB4D)); }
void gm_01_eb50() { rt_bad_code(AT(0xEB50)); }
void gm_01_eb52() { rt_bad_code(AT(0xEB52)); }
void gm_01_eb53() { screen_update(0xeb53); }
void gm_01_eb54() { rt_bad_code(AT(0xEB54)); }
void gm_01_eb57() { screen_update(0xeb57); }
void gm_01_eb61() { screen_update(0xeb61); }
void gm_01_eb89() { screen_update(0xeb89); }
void gm_01_eb8b() { screen_update(0xeb8b); }
void gm_01_eb92() { screen_update(0xeb92); }
void gm_01_eb94() { screen_update(0xeb94); }

// 1:EBBD draw the scene into draw_page: the objects back to front by depth, then each overlay
// picture that an object in state 1 overlaps
static void scene(u16 entry) {
    if (entry == 0xec7b) goto LEC7B;
    DS = RD16(cs(kGameDs));
    call_near(gm_01_f29a, 0xEBC5);
    ES = RD16(cs(kDrawPage));
    BX = kDrawList + 2;
    CX = kDrawEntries;
L_object:
    DI = RD16(ds(BX));
    AL = RD8(ds(DI));
    if (AL == 0 || (AL & 2)) goto L_next_object;
    AL = RD8(ds(DI + 1));
    if (AL == 0xFF) goto L_next_object;
    push16(RD16(ds(DI + 4)));  // y
    push16(RD16(ds(DI + 2)));  // x
    DL = AL;
    SI = static_cast<u32>(DL & 0x7F) * 2;
    DS = RD16(ds(DI + 31));  // the bank: its table word gives the frame's paragraph
    DI = DS + RD16(ds(SI));
    DS = DI;
    SI = 0;
    AX = DL & 0x80;  // bit 7 of the frame draws mirrored
    call_near(gm_01_6d8c, 0xEC05);
    DS = RD16(cs(kGameDs));
    SP += 4;
L_next_object:
    BX += 4;
    if (loop()) {
        POLL();
        goto L_object;
    }
    CX = RD16(ds(kOverlayCount));
    if (static_cast<u16>(CX) == 0) RET();
    SI = kOverlays;
L_overlay:
    push16(CX);
    push16(SI);
    AX = RD16(ds(SI));
    cmp16(AX, 319);
    if (jg()) goto L_next_overlay;
    AX = add16(AX, RD16(ds(SI + 4)));
    cmp16(AX, 0);
    if (jle()) goto L_next_overlay;
    BX = AX - 1;                                   // right
    AX = RD16(ds(SI));                             // left
    CX = RD16(ds(SI + 2));                         // top
    DX = RD16(ds(SI + 2)) + RD16(ds(SI + 6)) - 1;  // bottom
    DI = kPlayerObject;
L_record:
    if (RD8(ds(DI)) != 1) goto LEC7B;
    if (static_cast<s16>(BX) < static_cast<s16>(RD16(ds(DI + 2)))) goto LEC7B;
    if (static_cast<s16>(AX) >= static_cast<s16>(RD16(ds(DI + 2)) + RD16(ds(DI + 6)))) goto LEC7B;
    if (static_cast<s16>(DX) < static_cast<s16>(RD16(ds(DI + 4)))) goto LEC7B;
    if (static_cast<s16>(CX) >= static_cast<s16>(RD16(ds(DI + 4)) + RD16(ds(DI + 8)))) goto LEC7B;
    push16(CX);
    push16(AX);
    DS = RD16(ds(SI + 8));
    SI = 0;
    AX = 0;
    call_near(gm_01_6d8c, 0xEC71);
    SP += 4;
    DS = RD16(cs(kGameDs));
    goto L_next_overlay;
    ENTRY(EC7B);  // the next object record of the overlay test
    DI += kRecordSize;
    cmp16(DI, kObjectTableEnd);
    if (jb()) {
        POLL();
        goto L_record;
    }
L_next_overlay:
    SI = pop16();
    CX = pop16();
    SI += 12;
    if (loop()) {
        POLL();
        goto L_overlay;
    }
    RET();
}
void gm_01_ebbd() { scene(0xebbd); }
void gm_01_ec7b() { scene(0xec7b); }

namespace {

// ---- the room scroll transitions: the steps both directions share ----

// Set-up steps 4 to 10 after the background shift and the kept column: the new column's strip
// unpacked into strip_buffer_seg and copied to background byte column `column_byte`, the new
// view into the back page, every screen x shifted by `shift`, the pointer position, both dirty
// lists and pointer blocks emptied, and the objects drawn. `strip` is the room column brought in.
void scroll_rebuild(u16 strip_index, u16 column_byte, s16 shift, u16 ret_base) {
    DS = RD16(cs(kGameDs));
    ES = RD16(cs(kStripBufferSeg));
    AL = RD8(ds(RD16(ds(kRoomStripList)) + strip_index));
    AH = 0;
    if (AL == 0xFF) {
        // A blank column is colour 0, as the room loader builds it; it has no packed strip.
        DI = 0;
        AX = 0;
        CX = 3200;
        rt_rep_stos16(2);
    } else {
        BX = static_cast<u32>(AL) * 2;
        DS = RD16(cs(kPictureBufferSeg));
        AX = DS + RD16(ds(BX));
        DS = AX;
        call_near(gm_01_67bc, ret_base);
    }
    DS = RD16(cs(kStripBufferSeg));
    ES = RD16(cs(kBackgroundSeg));
    AX = 32;
    CX = 320;
    BX = 200;
    DI = column_byte;
    call_near(gm_01_7636, ret_base + 0x17);
    DS = RD16(cs(kBackgroundSeg));
    ES = RD16(cs(kDrawPage));
    AX = 320;
    CX = 320;
    DX = 448;
    BX = 200;
    SI = 0;
    DI = 0;
    call_near(gm_01_76bc, ret_base + 0x34);
    // Every screen x the game keeps moves with the view.
    DS = RD16(cs(kGameDs));
    WR16(ds(kWalkX), RD16(ds(kWalkX)) + shift);
    WR16(ds(0x1A38), RD16(ds(0x1A38)) + shift);
    WR16(ds(0x1A3E), RD16(ds(0x1A3E)) + shift);
    WR16(ds(0x1A44), RD16(ds(0x1A44)) + shift);
    WR16(ds(kScrollX), RD16(ds(kScrollX)) - shift);
    SI = kPlayerObject + 2;
    CX = kDrawEntries;
    do {
        WR16(ds(SI), RD16(ds(SI)) + shift);
        SI += kRecordSize;
        if (!loop()) break;
        POLL();
    } while (true);
    CX = RD16(ds(kOverlayCount));
    if (static_cast<u16>(CX) != 0) {
        SI = kOverlays;
        do {
            WR16(ds(SI), RD16(ds(SI)) + shift);
            SI += 12;
            if (!loop()) break;
            POLL();
        } while (true);
    }
    CX = RD16(ds(kPointerObject + 2));
    DX = RD16(ds(kPointerObject + 4));
    call_near(gm_01_6b46, ret_base + 0x9D);
    DS = RD16(cs(kGameDs));
    WR16(ds(kDirtyListA001), 0);
    WR16(ds(kDirtyListOther), 0);
    call_near(gm_01_eac2, ret_base + 0xAE);
    ES = RD16(cs(kDrawPage));
    call_near(gm_01_ebbd, ret_base + 0xB7);
}

// The slide of eight 4-pixel steps, one per retrace, and the finish. BX holds the start address
// B, the routine's DS is pushed. The steps are one straight run of code with entries at each
// part: `from` names the part to resume at; `dir` is +1 (right) or -1 (left); `d1` is the first
// delay entry of step 0, from which the OUT instructions of each step lie 0x2E bytes apart.
enum class Slide { kHigh, kDelay1, kLow, kDelay2, kWait, kFinish };

void scroll_slide(Slide from, int dir, u16 d1) {
    const u16 end = static_cast<u16>(RD16(cs(kDrawPage)) << 4);  // P: the page's own start
    auto step_of = [&] { return static_cast<u16>((static_cast<u16>(BX) - end) * dir + 8); };
    switch (from) {
        case Slide::kHigh: goto L_high;
        case Slide::kDelay1: goto L_delay1;
        case Slide::kLow: goto L_low;
        case Slide::kDelay2: goto L_delay2;
        case Slide::kWait: goto L_wait;
        case Slide::kFinish: goto L_finish;
    }
L_wait:  // a step: the next retrace, then the next start
    ENTRY_PASS(d1 + 0x2E * step_of() + 0x0B);
    wait_retrace_start(AT(d1 + 0x2E * step_of() + 0x0B));
    BX += dir;
L_high:
    crtc_write(0x0C, BH, AT(d1 + 0x2E * step_of() - 3));
L_delay1:  // the step's high start byte written
    ENTRY_PASS(d1 + 0x2E * step_of());
L_low:  // the step's low start byte next
    ENTRY_PASS(d1 + 0x2E * step_of() + 2);
    crtc_write(0x0D, BL, AT(d1 + 0x2E * step_of() + 6));
L_delay2:  // the step's start written: the last step's, or a wait
    ENTRY_PASS(d1 + 0x2E * step_of() + 9);
    if (static_cast<u16>(BX) != end) goto L_wait;
L_finish:  // the page shows the new view; the other page gets it too, without objects
    ENTRY_PASS(d1 + 0x2E * 8 + 0x0B);
    wait_retrace_start(AT(d1 + 0x2E * 9 - 0x20));
    WR8(cs(kTimerTicks), 0);
    DS = RD16(cs(kBackgroundSeg));
    ES = RD16(cs(kDrawPage)) ^ 0x586;
    AX = 320;
    CX = 320;
    DX = 448;
    BX = 200;
    SI = 0;
    DI = 0;
    call_near(gm_01_76bc, d1 + 0x2E * 9 - 0x08);
    WR16(cs(kDrawPage), RD16(cs(kDrawPage)) ^ 0x586);
    DS = pop16();
    cpu.cf = 0;
    ret_near();
}

// A slide entry of the right (first delay of step 0 at 1:EDB8) or the left (1:F0D3) routine.
bool slide_entry(u16 entry, u16 d1, Slide* part) {
    if (entry < d1 || entry > d1 + 0x2E * 8 + 0x0B) return false;
    switch ((entry - d1) % 0x2E) {
        case 0x00: *part = Slide::kDelay1; return true;
        case 0x02: *part = Slide::kLow; return true;
        case 0x09: *part = Slide::kDelay2; return true;
        case 0x0B: *part = entry == d1 + 0x2E * 8 + 0x0B ? Slide::kFinish : Slide::kWait; return true;
        default: return false;
    }
}

}  // namespace

// 1:EC8A scroll the view one 32-pixel column to the right: CF = 1 when it already ends at the
// room's last column
static void scroll_right(u16 entry) {
    Slide part = Slide::kHigh;
    if (entry == 0xec99) goto LEC99;
    if (entry == 0xef7c) goto LEF7C;
    if (slide_entry(entry, 0xEDB8, &part)) {
        scroll_slide(part, 1, 0xEDB8);
        return;
    }
    push16(DS);
    AL = sub8(RD8(ds(kRoomWidth)), RD8(ds(kScrollColumn)));
    cmp8(AL, 10);
    if (jg()) goto LEC99;  // a column lies beyond the ten shown
    goto LEF7C;
    ENTRY(EC99);  // a column beyond the view: scroll it in; DS on the stack
    WR8(ds(kScrollColumn), RD8(ds(kScrollColumn)) + 1);
    WR16(ds(kMouseButtonsPrev), 0);
    // The background 32 pixels to the left.
    DS = RD16(cs(kBackgroundSeg));
    ES = DS;
    AX = 288;
    CX = 320;
    DX = 320;
    BX = 200;
    SI = 8;
    DI = 0;
    call_near(gm_01_76bc, 0xECBF);
    // The back page's old left column into the 8 bytes in front of each row.
    AX = RD16(cs(kDrawPage)) - 1;
    DS = AX;
    ES = AX;
    AX = 32;
    CX = 448;
    DX = 448;
    BX = 200;
    SI = 0x10;
    DI = 8;
    call_near(gm_01_76bc, 0xECE1);
    DS = RD16(cs(kGameDs));
    scroll_rebuild((RD8(ds(kScrollColumn)) + 9) & 0xFF, 72, -32, 0xECFD);
    BX = (static_cast<u16>(RD16(cs(kDrawPage)) << 4)) - 8;  // the old view, shown through the kept column
    scroll_slide(Slide::kHigh, 1, 0xEDB8);
    return;
    ENTRY(EF7C);  // the room ends here
    cpu.cf = 1;
    DS = pop16();
    RET();
}
void gm_01_ec8a() { scroll_right(0xec8a); }
void gm_01_ec99() { scroll_right(0xec99); }
void gm_01_edb8() { scroll_right(0xedb8); }
void gm_01_edba() { scroll_right(0xedba); }
void gm_01_edc1() { scroll_right(0xedc1); }
void gm_01_edc3() { scroll_right(0xedc3); }
void gm_01_ede6() { scroll_right(0xede6); }
void gm_01_ede8() { scroll_right(0xede8); }
void gm_01_edef() { scroll_right(0xedef); }
void gm_01_edf1() { scroll_right(0xedf1); }
void gm_01_ee14() { scroll_right(0xee14); }
void gm_01_ee16() { scroll_right(0xee16); }
void gm_01_ee1d() { scroll_right(0xee1d); }
void gm_01_ee1f() { scroll_right(0xee1f); }
void gm_01_ee42() { scroll_right(0xee42); }
void gm_01_ee44() { scroll_right(0xee44); }
void gm_01_ee4b() { scroll_right(0xee4b); }
void gm_01_ee4d() { scroll_right(0xee4d); }
void gm_01_ee70() { scroll_right(0xee70); }
void gm_01_ee72() { scroll_right(0xee72); }
void gm_01_ee79() { scroll_right(0xee79); }
void gm_01_ee7b() { scroll_right(0xee7b); }
void gm_01_ee9e() { scroll_right(0xee9e); }
void gm_01_eea0() { scroll_right(0xeea0); }
void gm_01_eea7() { scroll_right(0xeea7); }
void gm_01_eea9() { scroll_right(0xeea9); }
void gm_01_eecc() { scroll_right(0xeecc); }
void gm_01_eece() { scroll_right(0xeece); }
void gm_01_eed5() { scroll_right(0xeed5); }
void gm_01_eed7() { scroll_right(0xeed7); }
void gm_01_eefa() { scroll_right(0xeefa); }
void gm_01_eefc() { scroll_right(0xeefc); }
void gm_01_ef03() { scroll_right(0xef03); }
void gm_01_ef05() { scroll_right(0xef05); }
void gm_01_ef28() { scroll_right(0xef28); }
void gm_01_ef2a() { scroll_right(0xef2a); }
void gm_01_ef31() { scroll_right(0xef31); }
void gm_01_ef33() { scroll_right(0xef33); }
void gm_01_ef7c() { scroll_right(0xef7c); }

// 1:EF7F scroll the view one 32-pixel column to the left: CF = 1 when it already starts at the
// room's first column. Its slide and its refusal lie in the next page (gen_15.cpp).
void scroll_left(u16 entry) {
    Slide part = Slide::kHigh;
    switch (entry) {
        case 0xef8a: goto LEF8A;
        case 0xef9d: goto LEF9D;
        case 0xef9f: goto LEF9F;
        case 0xefa7: goto LEFA7;
        case 0xefa9: goto LEFA9;
        case 0xefb2: goto LEFB2;
        case 0xefb4: goto LEFB4;
        case 0xefdc: goto LEFDC;
        case 0xefde: goto LEFDE;
        case 0xf297: goto LF297;
        default: break;
    }
    if (slide_entry(entry, 0xF0D3, &part)) {
        scroll_slide(part, -1, 0xF0D3);
        return;
    }
    push16(DS);
    if (RD8(ds(kScrollColumn)) != 0) goto LEF8A;
    goto LF297;
    ENTRY(EF8A);  // a column before the view: scroll it in; DS on the stack
    WR8(ds(kScrollColumn), RD8(ds(kScrollColumn)) - 1);
    WR16(ds(kMouseButtonsPrev), 0);
    // The background 32 pixels to the right, row by row from the bottom, through the latches.
    AX = 0x0F02;
    rt_out16(0x3C4, AX, AT(0xEF9A));
    goto LEF9D;
    ENTRY(EF9D);  // the map mask set to all planes
    goto LEF9F;
    ENTRY(EF9F);  // graphics controller register 5
    DX = 0x3CE;
    AL = 5;
    rt_out8(0x3CE, AL, AT(0xEFA4));
    goto LEFA7;
    ENTRY(EFA7);  // register 5 selected
    goto LEFA9;
    ENTRY(EFA9);  // write mode 1, the mode register's value kept in AH
    DX = 0x3CF;
    AL = rt_in8(0x3CF, AT(0xEFAC));
    AH = AL;
    AL = (AL & 0xFD) | 1;
    rt_out8(0x3CF, AL, AT(0xEFAF));
    goto LEFB2;
    ENTRY(EFB2);  // write mode 1 set; the old mode in AH
    goto LEFB4;
    ENTRY(EFB4);  // the backward copy: bytes 0 to 71 of each row to 8 to 79
    cpu.df = 1;
    DS = RD16(cs(kBackgroundSeg));
    ES = DS;
    SI = 0x3E77;
    DI = 0x3E7F;
    BX = 200;
    for (;;) {
        CX = 72;
        rt_rep_movs16(1, cpu.sbase[SR_DS]);
        SI -= 8;
        DI -= 8;
        BX -= 1;
        if (static_cast<u16>(BX) == 0) break;
        POLL();
    }
    cpu.df = 0;
    AL = AH & 0xFC;  // write mode 0
    rt_out8(0x3CF, AL, AT(0xEFD9));
    goto LEFDC;
    ENTRY(EFDC);  // write mode 0 again
    goto LEFDE;
    ENTRY(EFDE);  // the back page's old right column into bytes 80 to 87 of each row
    DS = RD16(cs(kDrawPage));
    ES = DS;
    AX = 32;
    CX = 448;
    DX = 448;
    BX = 200;
    SI = 72;
    DI = 80;
    call_near(gm_01_76bc, 0xEFF4);
    DS = RD16(cs(kGameDs));
    scroll_rebuild(RD8(ds(kScrollColumn)), 0, 32, 0xF010);
    BX = (static_cast<u16>(RD16(cs(kDrawPage)) << 4)) + 8;  // the old view, the kept column behind it
    scroll_slide(Slide::kHigh, -1, 0xF0D3);
    return;
    ENTRY(F297);  // the room starts here
    cpu.cf = 1;
    DS = pop16();
    RET();
}
void gm_01_ef7f() { scroll_left(0xef7f); }
void gm_01_ef8a() { scroll_left(0xef8a); }
void gm_01_ef9d() { scroll_left(0xef9d); }
void gm_01_ef9f() { scroll_left(0xef9f); }
void gm_01_efa7() { scroll_left(0xefa7); }
void gm_01_efa9() { scroll_left(0xefa9); }
void gm_01_efb2() { scroll_left(0xefb2); }
void gm_01_efb4() { scroll_left(0xefb4); }
void gm_01_efdc() { scroll_left(0xefdc); }
void gm_01_efde() { scroll_left(0xefde); }

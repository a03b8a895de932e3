// Game code of the code segment's page 1:E000 to 1:EFFF, in offset order.
#include <initializer_list>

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

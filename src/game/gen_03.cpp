// Game code of the code segment's page 1:3000 to 1:3FFF, in offset order.
#include "gm.h"
#include "interaction.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:3000 to 1:3FFF: the interaction dispatch and click handlers.

using namespace ia;

// The inventory click handler's body (gen_02.cpp): its entries from 1:300B on lie in this page.
void inventory_click(u16 entry);

void gm_01_300b() { inventory_click(0x300b); }
void gm_01_3013() { inventory_click(0x3013); }
void gm_01_30d6() { inventory_click(0x30d6); }
void gm_01_30de() { inventory_click(0x30de); }
void gm_01_30e6() { inventory_click(0x30e6); }
void gm_01_30ee() { inventory_click(0x30ee); }
void gm_01_30f6() { inventory_click(0x30f6); }
void gm_01_30fe() { inventory_click(0x30fe); }
void gm_01_3106() { inventory_click(0x3106); }
void gm_01_310e() { inventory_click(0x310e); }
void gm_01_3116() { inventory_click(0x3116); }
void gm_01_311e() { inventory_click(0x311e); }
void gm_01_3126() { inventory_click(0x3126); }
void gm_01_312e() { inventory_click(0x312e); }
void gm_01_3136() { inventory_click(0x3136); }
void gm_01_313e() { inventory_click(0x313e); }
void gm_01_3141() { inventory_click(0x3141); }

// 1:3143 the click handler of the class-5 nearby objects (`click_handler` 0x3143): BX = the
// slot. Objects 24, 59, 60, 92 and 96 have their reactions here, 135, 146 and 160 go to their
// responses; every other object is refused. Every road ends with CF = 1.
static void class5_click(u16 entry) {
    switch (entry) {
        case 0x315b: goto L315b;
        case 0x3196: goto L3196;
        case 0x31ae: goto L31ae;
        case 0x320b: goto L320b;
        case 0x321a: goto L321a;
        case 0x324c: goto L324c;
        case 0x325b: goto L325b;
        case 0x3280: goto L3280;
        case 0x329c: goto L329c;
        case 0x32c1: goto L32c1;
        case 0x32c9: goto L32c9;
        case 0x32d1: goto L32d1;
        case 0x32d9: goto L32d9;
        case 0x32dc: goto L32dc;
        default: break;
    }
    BX = shl16(BX, 1);
    AX = sub16(RD16(ds(BX + kPanelSlotIds)), 26);
    cmp16(AX, 24);
    if (jne()) goto L3196;
    // Object 24 needs record 17 showing frame 12.
    cmp8(RD8(ds(record(17) + kFrame)), 12);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(315b);  // object 24 accepted
    for (int c = 0; c < 3; ++c) WR8(ds(record(17) + chan(c) + kCountdown), 20);
    WR16(ds(kTargetX), add16(RD16(ds(record(17) + kX)), 61));
    WR16(ds(kTargetY), add16(RD16(ds(record(17) + kY)), 21));
    set_arrival(0x225B, 0x226C, 0x2276);
    add_score(5);
    JUMP(gm_01_886b);

    ENTRY(3196);  // AX the object number
    cmp16(AX, 59);
    if (jne()) goto L320b;
    // Object 59 needs item 57 or item 70 (neither is taken).
    AX = 57;
    call_near(gm_01_88bc, 0x31A1);
    if (jae()) goto L31ae;
    AX = 70;
    call_near(gm_01_88bc, 0x31A9);
    if (jae()) goto L31ae;
    JUMP(gm_01_88a0);
    ENTRY(31ae);  // object 59 accepted: new player streams, the two templates set for later
    set_stream(kPlayer, 0, 0x2280);
    set_stream(kPlayer, 1, 0x228D);
    set_stream(kPlayer, 2, 0x2293);
    WR8(ds(0x3E7C), 7);
    WR16(ds(RD16(ds(0x3E81))), 0xFFF4);  // the first template's MotionBlock `extra10`
    WR16(ds(kCompanion + kExtra10), 0xFFF4);
    WR16(ds(0x3E7D), 133);
    WR16(ds(0x3E7F), 110);
    WR8(ds(0x3E8E), 11);
    WR8(ds(0x3E8D), and8(RD8(ds(0x3E8D)), 0xFD));
    WR16(ds(RD16(ds(0x3E93))), 0xFFFC);  // the second template's MotionBlock `extra10`
    WR16(ds(record(4) + kExtra10), 0xFFFC);
    WR16(ds(0x3E8F), RD16(ds(record(4) + kX)));
    WR16(ds(0x3E91), RD16(ds(record(4) + kY)));
    add_score(5);
    JUMP(gm_01_886b);

    ENTRY(320b);  // AX the object number
    cmp16(AX, 60);
    if (jne()) goto L324c;
    cmp8(RD8(ds(kPlayerBank)), 14);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(321a);  // object 60 accepted: a walk below the companion
    WR16(ds(kCompanion + kExtra10), 0xFFEC);
    WR16(ds(kTargetX), sub16(RD16(ds(kCompanion + kX)), 18));
    WR16(ds(kTargetY), add16(RD16(ds(kCompanion + kY)), 183));
    set_arrival(0x2299, 0x22AB, 0x22B1);
    add_score(5);
    JUMP(gm_01_886b);

    ENTRY(324c);  // AX the object number
    cmp16(AX, 92);
    if (jne()) goto L3280;
    cmp16(RD16(ds(record(5) + kY)), 76);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(325b);  // object 92 accepted: a walk to world x 469
    WR16(ds(kTargetX), sub16(469, RD16(ds(kScrollX))));
    WR16(ds(kTargetY), 112);
    set_arrival(0x22B8, 0x22D0, 0x22E3);
    JUMP(gm_01_886b);

    ENTRY(3280);  // AX the object number; object 96 needs the player within 30 of world x 1591
    cmp16(AX, 96);
    if (jne()) goto L32c1;
    AX = sub16(sub16(1591, RD16(ds(kScrollX))), RD16(ds(kPlayer + kX)));
    if (jl()) AX = neg16(AX);
    cmp16(AX, 30);
    if (jg()) JUMP(gm_01_88a0);
    ENTRY(329c);  // object 96 accepted: a walk to world x 1598
    WR16(ds(kTargetX), sub16(1598, RD16(ds(kScrollX))));
    WR16(ds(kTargetY), 113);
    set_arrival(0x22F0, 0x2356, 0x23BB);
    JUMP(gm_01_886b);

    IA_ROW(32c1, 135, gm_01_b579);
    IA_ROW(32c9, 146, gm_01_ba76);
    IA_ROW(32d1, 160, gm_01_bcdf);
    ENTRY(32d9);  // no row named the object
    JUMP(gm_01_88a0);

    ENTRY(32dc);  // a return with CF = 1 that no road of the handler ends in
    cpu.cf = 1;
    RET();
}
void gm_01_3143() { class5_click(0x3143); }
void gm_01_315b() { class5_click(0x315b); }
void gm_01_3196() { class5_click(0x3196); }
void gm_01_31ae() { class5_click(0x31ae); }
void gm_01_320b() { class5_click(0x320b); }
void gm_01_321a() { class5_click(0x321a); }
void gm_01_324c() { class5_click(0x324c); }
void gm_01_325b() { class5_click(0x325b); }
void gm_01_3280() { class5_click(0x3280); }
void gm_01_329c() { class5_click(0x329c); }
void gm_01_32c1() { class5_click(0x32c1); }
void gm_01_32c9() { class5_click(0x32c9); }
void gm_01_32d1() { class5_click(0x32d1); }
void gm_01_32d9() { class5_click(0x32d9); }
void gm_01_32dc() { class5_click(0x32dc); }

// Channel 0 of the record at rec := {stream 0x1A2F, index 0, countdown 1, period 40}: the
// reaction of a room object to special action 1.
static void react_to_action_1(u16 rec) { set_channel(rec, 0, 0x1A2F, 0, 1, 40); }

// D = |A - B| as the rooms' distance tests take it: A - B, negated when A is less than B
// (signed); the flags are those of the negation or of the subtraction.
static u16 distance(u16 a, u16 b) {
    u16 d = sub16(a, b);
    if (jl()) d = neg16(d);
    return d;
}

// 1:32DE the click handler of the special actions (`click_handler` 0x32DE, panel id = action
// number + 23): BX = the slot. Action 0 by room (0, 37, 40; elsewhere sound effect 0 at the
// player), action 1 by room, action 2 once per grant. Every road returns CF = 1.
static void special_action_click(u16 entry) {
    switch (entry) {
        case 0x32ef: goto L32ef;
        case 0x32f9: goto L32f9;
        case 0x3303: goto L3303;
        case 0x337d: goto L337d;
        case 0x3387: goto L3387;
        case 0x3391: goto L3391;
        case 0x34d9: goto L34d9;
        case 0x3508: goto L3508;
        case 0x350f: goto L350f;
        case 0x3533: goto L3533;
        case 0x3545: goto L3545;
        case 0x3550: goto L3550;
        case 0x3558: goto L3558;
        case 0x3572: goto L3572;
        case 0x358a: goto L358a;
        case 0x359b: goto L359b;
        case 0x35b3: goto L35b3;
        case 0x35c4: goto L35c4;
        case 0x35dc: goto L35dc;
        case 0x35fb: goto L35fb;
        case 0x361a: goto L361a;
        case 0x3624: goto L3624;
        case 0x3636: goto L3636;
        case 0x372a: goto L372a;
        case 0x373b: goto L373b;
        case 0x374e: goto L374e;
        case 0x3766: goto L3766;
        case 0x3777: goto L3777;
        case 0x3781: goto L3781;
        case 0x37a8: goto L37a8;
        case 0x37ff: goto L37ff;
        case 0x3809: goto L3809;
        case 0x3848: goto L3848;
        default: break;
    }
    BX = shl16(BX, 1);
    AX = sub16(RD16(ds(BX + kPanelSlotIds)), 23);
    cmp16(AX, 0);
    if (jne()) goto L3550;
    ENTRY(32ef);  // special action 0
    cmp16(RD16(ds(kCurrentRoom)), 0);
    if (jne()) goto L337d;
    ENTRY(32f9);  // special action 0 in room 0
    cmp8(RD8(ds(0x3607)), 0);
    if (je()) goto L3545;
    ENTRY(3303);  // the room-0 reaction, once: the player and records 8, 5 and 11 animate
    set_stream(kPlayer, 0, 0x241A);
    set_stream(record(8), 0, 0x2495);
    WR8(ds(record(8) + chan(0) + kIndex), 0);
    WR8(ds(record(8) + chan(0) + kCountdown), 1);
    set_stream(record(8), 1, 0x24DC);
    WR8(ds(record(8) + chan(1) + kIndex), 0);
    WR8(ds(record(8) + chan(1) + kCountdown), 42);
    set_stream(record(8), 2, 0x24F7);
    WR8(ds(record(8) + chan(2) + kIndex), 0);
    WR8(ds(record(8) + chan(2) + kCountdown), 42);
    set_stream(record(5), 0, 0x2512);
    WR8(ds(record(5) + chan(0) + kCountdown), 40);
    set_stream(record(5), 1, 0x2521);
    WR8(ds(record(5) + chan(1) + kCountdown), 40);
    set_stream(record(11), 0, 0x252C);
    WR8(ds(record(11) + chan(0) + kCountdown), 84);
    set_stream(record(11), 1, 0x2537);
    WR8(ds(record(11) + chan(1) + kCountdown), 86);
    set_stream(record(11), 2, 0x254B);
    WR8(ds(record(11) + chan(2) + kCountdown), 86);
    WR8(ds(0x3607), 0);
    WR8(ds(0x3622), 0);
    JUMP(gm_01_886b);

    ENTRY(337d);  // special action 0 outside room 0
    cmp16(RD16(ds(kCurrentRoom)), 37);
    if (jne()) goto L34d9;
    ENTRY(3387);  // special action 0 in room 37: record 15 must be in state 3
    cmp8(RD8(ds(record(15) + kState)), 3);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(3391);  // the room-37 reaction: records 2 to 15 start after the player's walk
    set_target(159, 176);
    set_stream(kPlayer, 0, 0);
    set_arrival(0x262E, 0x263F);
    WR8(ds(0x4794), 1);
    for (u16 k = 0; k <= 12; ++k) WR8(ds(0x471F + 9 * k), 0);
    set_stream(record(15), 0, 0x1A2C);
    WR8(ds(record(15) + chan(0) + kIndex), 0);
    WR8(ds(record(15) + chan(0) + kPeriod), 1);
    {
        static constexpr u16 kCommand[13] = {0x2647, 0x1A2E, 0x2647, 0x2647, 0x1A2E, 0x2647, 0x1A2E,
                                             0x1A2E, 0x2647, 0x1A2E, 0x1A2E, 0x1A2E, 0x2647};
        static constexpr u16 kVertical[8] = {0x2658, 0x2658, 0x2658, 0x2663, 0x266D, 0x2663, 0x266D, 0x2663};
        for (int r = 2; r <= 14; ++r) set_stream(record(r), 0, kCommand[r - 2]);
        for (int r = 2; r <= 9; ++r) set_stream(record(r), 2, kVertical[r - 2]);
    }
    call_near(gm_01_886b, 0x3486);
    // Countdowns from the walk's length n (AL): 8-bit sums.
    AL = add8(AL, 4);  // n + 4
    for (int r = 2; r <= 9; ++r) WR8(ds(record(r) + chan(2) + kCountdown), AL);
    AL = add8(AL, 5);  // n + 9
    for (int r : {15, 10, 11, 12, 13, 14}) WR8(ds(record(r) + chan(0) + kCountdown), AL);
    AL = add8(AL, 1);  // n + 10
    for (int r : {5, 7, 9}) WR8(ds(record(r) + chan(0) + kCountdown), AL);
    AL = add8(AL, 2);  // n + 12
    for (int r : {6, 8}) WR8(ds(record(r) + chan(0) + kCountdown), AL);
    AL = add8(AL, 1);  // n + 13
    WR8(ds(record(3) + chan(0) + kCountdown), AL);
    AL = add8(AL, 1);  // n + 14
    for (int r : {2, 4}) WR8(ds(record(r) + chan(0) + kCountdown), AL);
    goto L3848;

    ENTRY(34d9);  // special action 0 in a room other than 0 and 37
    cmp16(RD16(ds(kCurrentRoom)), 40);
    if (jne()) goto L3545;
    cmp16(RD16(ds(kPlayer + kY)), 72);
    if (jg()) goto L3545;
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 240);
    if (jg()) goto L3545;
    // The room-40 reaction: items 101 and 70 go, the player walks to world (165, 114).
    WR16(ds(kScrollLeftLimit), 0);
    AX = 101;
    call_near(gm_01_88f3, 0x34FF);
    AX = 70;
    call_near(gm_01_88f3, 0x3505);
    AX = 165;
    ENTRY(3508);  // AX the world x of the walk target
    AX = sub16(AX, RD16(ds(kScrollX)));
    WR16(ds(kTargetX), AX);
    ENTRY(350f);  // the walk target's x written
    WR16(ds(kTargetY), 114);
    set_arrival(0x2675, 0x268D, 0x269C);
    BX = 0x009C;
    WR16(ds(BX), record(5));
    WR16(ds(BX + 2), 0x080B);
    ENTRY(3533);  // BX the `ArrivalCue` entry whose stream words are written
    WR16(ds(BX + 4), 0x26AC);
    WR16(ds(BX + 6), 0x26D7);
    WR16(ds(BX + 8), 0x26E5);
    JUMP(gm_01_886b);

    ENTRY(3545);  // sound effect 0 at the player
    AL = 0;
    SI = kPlayer;
    call_near(gm_01_5288, 0x354D);
    goto L3848;

    ENTRY(3550);  // AX the special-action number, not 0
    cmp16(AX, 1);
    if (jne()) goto L3809;
    // Special action 1: the room chain.
    ENTRY(3558);  // the room-3 row
    cmp16(RD16(ds(kCurrentRoom)), 3);
    if (jne()) goto L358a;
    AX = distance(RD16(ds(kPlayer + kX)), RD16(ds(record(7) + kX)));
    cmp16(AX, 64);
    if (jge()) goto L37ff;
    ENTRY(3572);  // room 3: record 13 reacts
    react_to_action_1(record(13));
    goto L37ff;

    ENTRY(358a);  // the room-22 row
    cmp16(RD16(ds(kCurrentRoom)), 22);
    if (jne()) goto L35b3;
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) goto L37ff;
    ENTRY(359b);  // room 22: record 6 reacts
    react_to_action_1(record(6));
    goto L37ff;

    ENTRY(35b3);  // the room-24 row
    cmp16(RD16(ds(kCurrentRoom)), 24);
    if (jne()) goto L35dc;
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) goto L37ff;
    ENTRY(35c4);  // room 24: record 5 reacts
    react_to_action_1(record(5));
    goto L37ff;

    ENTRY(35dc);  // the room-26 row: record 3 reacts
    cmp16(RD16(ds(kCurrentRoom)), 26);
    if (jne()) goto L35fb;
    react_to_action_1(record(3));
    goto L37ff;

    ENTRY(35fb);  // the room-29 row: record 3 reacts
    cmp16(RD16(ds(kCurrentRoom)), 29);
    if (jne()) goto L361a;
    react_to_action_1(record(3));
    goto L37ff;

    ENTRY(361a);  // the room-31 row
    cmp16(RD16(ds(kCurrentRoom)), 31);
    if (jne()) goto L372a;
    ENTRY(3624);  // the room-31 reaction: a walk to (123, 186) and seven or eight cues
    test8(RD8(ds(kStoryFlags)), 1);
    if (je()) goto L3636;
    WR16(ds(kArrival1), 0x247A);
    BX = 0x009C;
    goto room31_walk;
    ENTRY(3636);  // room 31 the first time (`story_flags` bit 0 clear)
    WR8(ds(kStoryFlags), or8(RD8(ds(kStoryFlags)), 1));
    WR8(ds(0x41EC), 3);
    WR8(ds(0x41F5), 3);
    WR16(ds(kArrival1), 0x2442);
    BX = 0x009C;
    set_cue(BX, record(3), 0x1E0B, 0x256C);
    BX = add16(BX, 10);
room31_walk:
    set_target(123, 186);
    WR16(ds(kArrival0), 0x241D);
    WR16(ds(kArrival2), 0x245D);
    set_cue(BX, kCompanion, 0x010B, 0x2571);
    for (u16 i = 0; i < 5; ++i)
        set_cue(static_cast<u16>(BX + 10 + 10 * i), record(4 + i), 0x0247, 0x25E0, 0x25E6 + 12 * i, 0x25EC + 12 * i);
    set_cue(static_cast<u16>(BX + 60), record(9), 0x0273, 0x25E0, 0x2622, 0x2628);
    BX = add16(BX, 60);
    JUMP(gm_01_886b);

    ENTRY(372a);  // the room-32 row
    cmp16(RD16(ds(kCurrentRoom)), 32);
    if (jne()) goto L3766;
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) goto L37ff;
    ENTRY(373b);  // room 32, the companion active: its distance from the player
    AX = distance(RD16(ds(kCompanion + kX)), RD16(ds(kPlayer + kX)));
    cmp16(AX, 64);
    if (jg()) goto L37ff;
    ENTRY(374e);  // room 32: record 8 reacts
    react_to_action_1(record(8));
    goto L37ff;

    ENTRY(3766);  // the room-41 row
    cmp16(RD16(ds(kCurrentRoom)), 41);
    if (jne()) goto L37a8;
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) goto L37ff;
    ENTRY(3777);  // room 41, the companion active: it must show frame 17
    cmp8(RD8(ds(kCompanion + kFrame)), 17);
    if (jne()) goto L37ff;
    ENTRY(3781);  // room 41: the distance, compared without sign
    AX = distance(RD16(ds(kPlayer + kX)), RD16(ds(kCompanion + kX)));
    cmp16(AX, 64);
    if (ja()) goto L37ff;
    react_to_action_1(record(6));
    goto L37ff;

    ENTRY(37a8);  // the room-42 row
    cmp16(RD16(ds(kCurrentRoom)), 42);
    if (jne()) goto L37ff;
    cmp8(RD8(ds(0x490F)), 0);
    if (je()) goto L37ff;
    AX = distance(RD16(ds(kPlayer + kX)), RD16(ds(kCompanion + kX)));
    cmp16(AX, 64);
    if (jg()) goto L37ff;
    WR8(ds(0x490F), 0);
    WR8(ds(0x4918), 0);
    set_channel(kCompanion, 0, 0x26F3, 0, 7, 2);
    set_channel(kCompanion, 2, 0x2702, 0, 7, 2);
    call_near(gm_01_6323, 0x37FD);

    ENTRY(37ff);  // the shared exit: sound effect 1 at the player
    AL = 1;
    SI = kPlayer;
    call_near(gm_01_5288, 0x3807);
    goto L3848;

    ENTRY(3809);  // AX the special-action number, not 0 or 1
    cmp16(AX, 2);
    if (jne()) goto L3848;
    // Special action 2, used up: records 24 and 25 animate, sound effect 19 at the player.
    WR16(ds(kExtraItems + 4), 0xFFFF);
    set_channel(record(24), 0, 0x1A2C, 0, 5, 1);
    set_channel(record(25), 0, 0x2561, 0, 1, 4);
    AL = 0x13;
    SI = kPlayer;
    call_near(gm_01_5288, 0x3846);

    ENTRY(3848);  // the return: CF = 1
    cpu.cf = 1;
    RET();
}
void gm_01_32de() { special_action_click(0x32de); }
void gm_01_32ef() { special_action_click(0x32ef); }
void gm_01_32f9() { special_action_click(0x32f9); }
void gm_01_3303() { special_action_click(0x3303); }
void gm_01_337d() { special_action_click(0x337d); }
void gm_01_3387() { special_action_click(0x3387); }
void gm_01_3391() { special_action_click(0x3391); }
void gm_01_34d9() { special_action_click(0x34d9); }
void gm_01_3508() { special_action_click(0x3508); }
void gm_01_350f() { special_action_click(0x350f); }
void gm_01_3533() { special_action_click(0x3533); }
void gm_01_3545() { special_action_click(0x3545); }
void gm_01_3550() { special_action_click(0x3550); }
void gm_01_3558() { special_action_click(0x3558); }
void gm_01_3572() { special_action_click(0x3572); }
void gm_01_358a() { special_action_click(0x358a); }
void gm_01_359b() { special_action_click(0x359b); }
void gm_01_35b3() { special_action_click(0x35b3); }
void gm_01_35c4() { special_action_click(0x35c4); }
void gm_01_35dc() { special_action_click(0x35dc); }
void gm_01_35fb() { special_action_click(0x35fb); }
void gm_01_361a() { special_action_click(0x361a); }
void gm_01_3624() { special_action_click(0x3624); }
void gm_01_3636() { special_action_click(0x3636); }
void gm_01_372a() { special_action_click(0x372a); }
void gm_01_373b() { special_action_click(0x373b); }
void gm_01_374e() { special_action_click(0x374e); }
void gm_01_3766() { special_action_click(0x3766); }
void gm_01_3777() { special_action_click(0x3777); }
void gm_01_3781() { special_action_click(0x3781); }
void gm_01_37a8() { special_action_click(0x37a8); }
void gm_01_37ff() { special_action_click(0x37ff); }
void gm_01_3809() { special_action_click(0x3809); }
void gm_01_3848() { special_action_click(0x3848); }

// The companion at the player's x and 30 above its y, its channel 0 restarted on stream s
// (index 0, countdown 1, period 10); its channels 1 and 2 are left alone.
static void place_companion(u16 s) {
    WR16(ds(kCompanion + kX), RD16(ds(kPlayer + kX)));
    WR16(ds(kCompanion + kY), sub16(RD16(ds(kPlayer + kY)), 30));
    set_channel(kCompanion, 0, s, 0, 1, 10);
}
// The walk to (x + dx, y + 42) of the record at rec, with the arrival streams a0 and a1.
static void walk_beside(u16 rec, u16 dx, u16 a0, u16 a1) {
    WR16(ds(kTargetX), add16(RD16(ds(rec + kX)), dx));
    WR16(ds(kTargetY), add16(RD16(ds(rec + kY)), 42));
    set_arrival(a0, a1);
}
// The stream words of the record's three channels.
static void stream_triple(u16 rec, u16 t0, u16 t1, u16 t2) {
    set_stream(rec, 0, t0);
    set_stream(rec, 1, t1);
    set_stream(rec, 2, t2);
}

// 1:384A the click handler of the class-1 nearby objects (`click_handler` 0x384A): BX = the
// slot. Objects 8, 16, 62, 65, 66, 67, 68 and 97 have their reactions in line, 143 and 146 go
// to their responses; these return CF = 1 and the panel closes. Any other object changes
// nothing and returns CF = 0: the panel stays open.
static void class1_click(u16 entry) {
    switch (entry) {
        case 0x389f: goto L389f;
        case 0x38d3: goto L38d3;
        case 0x3908: goto L3908;
        case 0x3934: goto L3934;
        case 0x3985: goto L3985;
        case 0x399a: goto L399a;
        case 0x39f3: goto L39f3;
        case 0x3a08: goto L3a08;
        case 0x3a61: goto L3a61;
        case 0x3a76: goto L3a76;
        case 0x3a7e: goto L3a7e;
        case 0x3af5: goto L3af5;
        case 0x3afd: goto L3afd;
        case 0x3b3f: goto L3b3f;
        case 0x3b47: goto L3b47;
        case 0x3b4f: goto L3b4f;
        case 0x3b51: goto L3b51;
        default: break;
    }
    BX = shl16(BX, 1);
    AX = sub16(RD16(ds(BX + kPanelSlotIds)), 26);
    cmp16(AX, 8);
    if (jne()) goto L389f;
    // Object 8: a walk under record 4; records 4 and 5 cued.
    WR16(ds(kTargetX), RD16(ds(record(4) + kX)));
    WR16(ds(kTargetY), 160);
    set_arrival(0x1AA1, 0x1AAC);
    set_cue(kArrivalCues, record(4), 0x0209, 0x1BE0, 0x1BE9, 0x1BF1);
    set_cue(kArrivalCues + 10, record(5), 0x0213, 0x1BD1);
    JUMP(gm_01_886b);

    ENTRY(389f);  // AX the object number
    cmp16(AX, 16);
    if (jne()) goto L38d3;
    // Object 16: a walk beside record 4; record 5 cued.
    WR16(ds(kTargetX), add16(RD16(ds(record(4) + kX)), 4));
    WR16(ds(kTargetY), RD16(ds(record(4) + kY)));
    set_arrival(0x1A84, 0x1A96);
    set_cue(kArrivalCues, record(5), 0x0207, 0x1BFA);
    JUMP(gm_01_886b);

    ENTRY(38d3);  // AX the object number
    cmp16(AX, 62);
    if (jne()) goto L3934;
    walk_beside(record(3), 19, 0xA018, 0xA02A);
    call_near(gm_01_886b, 0x38F9);
    WR8(ds(kZonesEnabled), 1);
    cmp8(RD8(ds(record(4) + kState)), 0);
    if (je()) goto L3b51;
    ENTRY(3908);  // object 62 with record 4 active: the companion placed, record 4 marked
    place_companion(0x1DB0);
    WR8(ds(record(4) + kState), or8(RD8(ds(record(4) + kState)), 0x04));
    goto L3b51;

    ENTRY(3934);  // AX the object number
    cmp16(AX, 65);
    if (jne()) goto L399a;
    place_companion(0x1DA8);
    walk_beside(record(7), 19, 0x1ACF, 0x1AF3);
    test8(RD8(ds(record(4) + kState)), 0x02);
    if (je()) JUMP(gm_01_886b);
    ENTRY(3985);  // object 65 with record 4's bit 1 set: record 4's streams
    stream_triple(record(4), 0x1CF6, 0x1D67, 0x1CB5);
    JUMP(gm_01_886b);

    ENTRY(399a);  // AX the object number
    cmp16(AX, 66);
    if (jne()) goto L3a08;
    place_companion(0x1DA8);
    walk_beside(record(8), 19, 0xA018, 0xA02A);
    call_near(gm_01_886b, 0x39E4);
    WR8(ds(kZonesEnabled), 1);
    test8(RD8(ds(record(3) + kState)), 0x02);
    if (je()) goto L3b51;
    ENTRY(39f3);  // object 66 with record 3's bit 1 set: record 3's streams
    stream_triple(record(3), 0x1C03, 0x1C74, 0x1CB5);
    goto L3b51;

    ENTRY(3a08);  // AX the object number
    cmp16(AX, 67);
    if (jne()) goto L3a76;
    place_companion(0x1DA8);
    walk_beside(record(9), 19, 0xA018, 0xA02A);
    call_near(gm_01_886b, 0x3A52);
    WR8(ds(kZonesEnabled), 1);
    test8(RD8(ds(record(5) + kState)), 0x02);
    if (je()) goto L3b51;
    ENTRY(3a61);  // object 67 with record 5's bit 1 set: record 5's streams
    stream_triple(record(5), 0x1CF6, 0x1D67, 0x1CB5);
    goto L3b51;

    ENTRY(3a76);  // AX the object number
    cmp16(AX, 68);
    if (jne()) goto L3afd;
    ENTRY(3a7e);  // object 68: the companion placed, a walk beside record 10
    WR16(ds(kCompanion + kX), RD16(ds(kPlayer + kX)));
    WR16(ds(kCompanion + kY), sub16(RD16(ds(kPlayer + kY)), 30));
    WR8(ds(kCompanion + chan(0) + kIndex), 0);
    WR8(ds(kCompanion + chan(0) + kCountdown), 1);
    WR8(ds(kCompanion + chan(0) + kPeriod), 10);
    walk_beside(record(10), 4, 0x1AE1, 0x1AF3);
    call_near(gm_01_886b, 0x3ABD);
    WR8(ds(kZonesEnabled), 1);
    for (int r = 3; r <= 5; ++r) {
        test8(RD8(ds(record(r) + kState)), 0x02);
        if (jne()) goto L3af5;
    }
    test8(RD8(ds(record(6) + kState)), 0x01);
    if (je()) goto L3af5;
    // None of records 3 to 5 with bit 1 and record 6 with bit 0: object 64 joins class 1.
    set_stream(kCompanion, 0, 0x1DAC);
    WR8(ds(kClassFlags + 2 * 64), or8(RD8(ds(kClassFlags + 2 * 64)), 0x01));
    WR8(ds(record(6) + kState), or8(RD8(ds(record(6) + kState)), 0x04));
    goto L3b51;
    ENTRY(3af5);  // object 68 otherwise: the companion's stream 0x1DA8
    set_stream(kCompanion, 0, 0x1DA8);
    goto L3b51;

    ENTRY(3afd);  // the tail: AX the object number
    cmp16(AX, 97);
    if (jne()) goto L3b3f;
    // Object 97: special action 2 granted unless record 24 is in state 1; record 17 starts
    // four passes after the walk to world x 2080.
    cmp8(RD8(ds(record(24) + kState)), 1);
    if (jne()) WR16(ds(kExtraItems + 4), 2);
    WR16(ds(kTargetX), sub16(0x0820, RD16(ds(kScrollX))));
    WR16(ds(kTargetY), 113);
    WR16(ds(kArrival0), 0x270D);
    set_stream(record(17), 0, 0x1A2F);
    WR8(ds(record(17) + chan(0) + kIndex), 0);
    WR8(ds(record(17) + chan(0) + kPeriod), 30);
    call_near(gm_01_886b, 0x3B38);
    AL = add8(AL, 4);
    WR8(ds(record(17) + chan(0) + kCountdown), AL);
    goto L3b51;

    IA_ROW(3b3f, 143, gm_01_b93d);
    IA_ROW(3b47, 146, gm_01_b9ce);
    ENTRY(3b4f);  // no row named the object: the panel stays open
    cpu.cf = 0;
    RET();
    ENTRY(3b51);  // the return of the reactions that go on after the accept response
    cpu.cf = 1;
    RET();
}
void gm_01_384a() { class1_click(0x384a); }
void gm_01_389f() { class1_click(0x389f); }
void gm_01_38d3() { class1_click(0x38d3); }
void gm_01_3908() { class1_click(0x3908); }
void gm_01_3934() { class1_click(0x3934); }
void gm_01_3985() { class1_click(0x3985); }
void gm_01_399a() { class1_click(0x399a); }
void gm_01_39f3() { class1_click(0x39f3); }
void gm_01_3a08() { class1_click(0x3a08); }
void gm_01_3a61() { class1_click(0x3a61); }
void gm_01_3a76() { class1_click(0x3a76); }
void gm_01_3a7e() { class1_click(0x3a7e); }
void gm_01_3af5() { class1_click(0x3af5); }
void gm_01_3afd() { class1_click(0x3afd); }
void gm_01_3b3f() { class1_click(0x3b3f); }
void gm_01_3b47() { class1_click(0x3b47); }
void gm_01_3b4f() { class1_click(0x3b4f); }
void gm_01_3b51() { class1_click(0x3b51); }

// 1:3B53 the interaction dispatch (`click_handler` 0x3B53): BX = the slot. The object picked
// again lists the nearby objects anew; with a first object stored the pair goes down the
// two-object cascade (kinds 0, 1, 6, 7; every other kind refuses it); kinds 3, 2, 5 and 4 map
// the one object to its reaction; every other kind stores the first object and lists the
// nearby objects for the second pick. It ends in one tail jump, so the routine it reaches
// returns straight to the panel. The compares take all 16 bits.
void interaction_dispatch(u16 entry) {
    switch (entry) {
        case 0x3b67: goto L3b67;
        case 0x3b6f: goto L3b6f;
        case 0x3b7e: goto L3b7e;
        case 0x3b86: goto L3b86;
        case 0x3b89: goto L3b89;
        case 0x3b93: goto L3b93;
        case 0x3b9b: goto L3b9b;
        case 0x3ba3: goto L3ba3;
        case 0x3bab: goto L3bab;
        case 0x3bb3: goto L3bb3;
        case 0x3bbb: goto L3bbb;
        case 0x3bc3: goto L3bc3;
        case 0x3bcb: goto L3bcb;
        case 0x3bd3: goto L3bd3;
        case 0x3bdb: goto L3bdb;
        case 0x3be3: goto L3be3;
        case 0x3beb: goto L3beb;
        case 0x3bf3: goto L3bf3;
        case 0x3bfb: goto L3bfb;
        case 0x3c03: goto L3c03;
        case 0x3c0b: goto L3c0b;
        case 0x3c13: goto L3c13;
        case 0x3c1b: goto L3c1b;
        case 0x3c23: goto L3c23;
        case 0x3c2b: goto L3c2b;
        case 0x3c33: goto L3c33;
        case 0x3c3b: goto L3c3b;
        case 0x3c43: goto L3c43;
        case 0x3c46: goto L3c46;
        case 0x3c55: goto L3c55;
        case 0x3c5d: goto L3c5d;
        case 0x3c65: goto L3c65;
        case 0x3c6d: goto L3c6d;
        case 0x3c75: goto L3c75;
        case 0x3c7d: goto L3c7d;
        case 0x3c85: goto L3c85;
        case 0x3c8d: goto L3c8d;
        case 0x3c95: goto L3c95;
        case 0x3c9d: goto L3c9d;
        case 0x3ca5: goto L3ca5;
        case 0x3cad: goto L3cad;
        case 0x3cb5: goto L3cb5;
        case 0x3cbd: goto L3cbd;
        case 0x3cc0: goto L3cc0;
        case 0x3ccf: goto L3ccf;
        case 0x3cd7: goto L3cd7;
        case 0x3cdf: goto L3cdf;
        case 0x3ce7: goto L3ce7;
        case 0x3cef: goto L3cef;
        case 0x3cf7: goto L3cf7;
        case 0x3cff: goto L3cff;
        case 0x3d02: goto L3d02;
        case 0x3d07: goto L3d07;
        case 0x3d0a: goto L3d0a;
        case 0x3d10: goto L3d10;
        case 0x3d24: goto L3d24;
        case 0x3d31: goto L3d31;
        case 0x3d3e: goto L3d3e;
        case 0x3d4b: goto L3d4b;
        case 0x3d58: goto L3d58;
        case 0x3d65: goto L3d65;
        case 0x3d68: goto L3d68;
        case 0x3d72: goto L3d72;
        case 0x3d7f: goto L3d7f;
        case 0x3d8c: goto L3d8c;
        case 0x3d99: goto L3d99;
        case 0x3da6: goto L3da6;
        case 0x3db3: goto L3db3;
        case 0x3dc0: goto L3dc0;
        case 0x3dcd: goto L3dcd;
        case 0x3dda: goto L3dda;
        case 0x3de7: goto L3de7;
        case 0x3df4: goto L3df4;
        case 0x3e01: goto L3e01;
        case 0x3e0e: goto L3e0e;
        case 0x3e1c: goto L3e1c;
        case 0x3e2a: goto L3e2a;
        case 0x3e38: goto L3e38;
        case 0x3e46: goto L3e46;
        case 0x3e54: goto L3e54;
        case 0x3e62: goto L3e62;
        case 0x3e65: goto L3e65;
        case 0x3e6f: goto L3e6f;
        case 0x3e77: goto L3e77;
        case 0x3e7c: goto L3e7c;
        case 0x3e7f: goto L3e7f;
        case 0x3e89: goto L3e89;
        case 0x3e96: goto L3e96;
        case 0x3e9e: goto L3e9e;
        case 0x3ea6: goto L3ea6;
        case 0x3eae: goto L3eae;
        case 0x3eb6: goto L3eb6;
        case 0x3ebe: goto L3ebe;
        case 0x3ecb: goto L3ecb;
        case 0x3ed3: goto L3ed3;
        case 0x3edb: goto L3edb;
        case 0x3ee3: goto L3ee3;
        case 0x3eeb: goto L3eeb;
        case 0x3ef3: goto L3ef3;
        case 0x3f00: goto L3f00;
        case 0x3f08: goto L3f08;
        case 0x3f10: goto L3f10;
        case 0x3f18: goto L3f18;
        case 0x3f20: goto L3f20;
        case 0x3f28: goto L3f28;
        case 0x3f35: goto L3f35;
        case 0x3f42: goto L3f42;
        case 0x3f4f: goto L3f4f;
        case 0x3f5c: goto L3f5c;
        case 0x3f69: goto L3f69;
        case 0x3f76: goto L3f76;
        case 0x3f84: goto L3f84;
        case 0x3f87: goto L3f87;
        case 0x3f91: goto L3f91;
        case 0x3f9e: goto L3f9e;
        case 0x3fab: goto L3fab;
        case 0x3fb8: goto L3fb8;
        case 0x3fc5: goto L3fc5;
        case 0x3fd2: goto L3fd2;
        case 0x3fdf: goto L3fdf;
        case 0x3fec: goto L3fec;
        case 0x3ff9: goto L3ff9;
        case 0x4006: goto L4006;
        case 0x400e: goto L400e;
        case 0x4016: goto L4016;
        case 0x4019: goto L4019;
        case 0x4026: goto L4026;
        case 0x402e: goto L402e;
        case 0x4036: goto L4036;
        case 0x4039: goto L4039;
        case 0x4046: goto L4046;
        case 0x404e: goto L404e;
        case 0x4056: goto L4056;
        case 0x4059: goto L4059;
        case 0x4066: goto L4066;
        case 0x4073: goto L4073;
        case 0x4080: goto L4080;
        case 0x408e: goto L408e;
        case 0x409c: goto L409c;
        case 0x40aa: goto L40aa;
        case 0x40b8: goto L40b8;
        case 0x40c6: goto L40c6;
        case 0x40d4: goto L40d4;
        case 0x40e2: goto L40e2;
        case 0x40f0: goto L40f0;
        case 0x40fe: goto L40fe;
        case 0x410c: goto L410c;
        case 0x411a: goto L411a;
        case 0x4128: goto L4128;
        case 0x4136: goto L4136;
        case 0x4144: goto L4144;
        case 0x4152: goto L4152;
        case 0x4160: goto L4160;
        case 0x416e: goto L416e;
        case 0x417c: goto L417c;
        case 0x418a: goto L418a;
        case 0x4198: goto L4198;
        case 0x419b: goto L419b;
        default: break;
    }
    BX = shl16(BX, 1);
    AX = sub16(RD16(ds(BX + kPanelSlotIds)), 26);
    BX = RD16(ds(kFirstObject));
    cmp16(AX, BX);
    if (je()) JUMP(gm_01_e07f);  // the first object picked again
    ENTRY(3b67);                 // AX the object picked, BX the first object (0xFFFF: none)
    cmp16(BX, 0xFFFF);
    if (jne()) goto L3d10;
    ENTRY(3b6f);  // AX the object: kind 3
    cmp16(RD16(ds(kInteractionKind)), 3);
    if (jne()) goto L3b89;
    cmp16(AX, 84);
    if (je()) JUMP(gm_01_419e);
    IA_ROW(3b7e, 170, gm_01_4680);
    ENTRY(3b86);  // kind 3, no row named the object
    JUMP(gm_01_88a0);
    ENTRY(3b89);  // AX the object: kind 2
    cmp16(RD16(ds(kInteractionKind)), 2);
    if (jne()) goto L3c46;
    IA_ROW(3b93, 2, gm_01_9900);
    IA_ROW(3b9b, 15, gm_01_9a48);
    IA_ROW(3ba3, 48, gm_01_9de4);
    IA_ROW(3bab, 92, gm_01_a406);
    IA_ROW(3bb3, 88, gm_01_a4a3);
    IA_ROW(3bbb, 89, gm_01_a4ad);
    IA_ROW(3bc3, 90, gm_01_a4b7);
    IA_ROW(3bcb, 91, gm_01_a4c1);
    IA_ROW(3bd3, 117, gm_01_ac8f);
    IA_ROW(3bdb, 118, gm_01_ae29);
    IA_ROW(3be3, 108, gm_01_abd5);
    IA_ROW(3beb, 119, gm_01_b000);
    IA_ROW(3bf3, 122, gm_01_b065);
    IA_ROW(3bfb, 136, gm_01_b68d);
    IA_ROW(3c03, 137, gm_01_b6a0);
    IA_ROW(3c0b, 138, gm_01_b6c4);
    IA_ROW(3c13, 139, gm_01_b6e3);
    IA_ROW(3c1b, 172, gm_01_4605);
    IA_ROW(3c23, 174, gm_01_4838);
    IA_ROW(3c2b, 176, gm_01_48b0);
    IA_ROW(3c33, 161, gm_01_bdd8);
    IA_ROW(3c3b, 164, gm_01_4953);
    ENTRY(3c43);  // kind 2, no row named the object
    JUMP(gm_01_88a0);
    ENTRY(3c46);  // AX the object: kind 5
    cmp16(RD16(ds(kInteractionKind)), 5);
    if (jne()) goto L3cc0;
    cmp16(AX, 47);
    if (je()) JUMP(gm_01_9e21);
    IA_ROW(3c55, 61, gm_01_a0db);
    IA_ROW(3c5d, 70, gm_01_a3b8);
    IA_ROW(3c65, 94, gm_01_a599);
    IA_ROW(3c6d, 95, gm_01_a7bc);
    IA_ROW(3c75, 120, gm_01_afbe);
    IA_ROW(3c7d, 121, gm_01_b0a9);
    IA_ROW(3c85, 115, gm_01_b101);
    IA_ROW(3c8d, 125, gm_01_b217);
    IA_ROW(3c95, 131, gm_01_b5d4);
    IA_ROW(3c9d, 140, gm_01_b740);
    IA_ROW(3ca5, 117, gm_01_ac8f);
    IA_ROW(3cad, 118, gm_01_ae29);
    IA_ROW(3cb5, 134, gm_01_b432);
    ENTRY(3cbd);  // kind 5, no row named the object
    JUMP(gm_01_88a0);
    ENTRY(3cc0);  // AX the object: kind 4
    cmp16(RD16(ds(kInteractionKind)), 4);
    if (jne()) goto L3d0a;
    cmp16(AX, 6);
    if (je()) JUMP(gm_01_9994);
    IA_ROW(3ccf, 53, gm_01_9cbe);
    IA_ROW(3cd7, 74, gm_01_a2d8);
    IA_ROW(3cdf, 79, gm_01_430f);
    IA_ROW(3ce7, 86, gm_01_a46a);
    IA_ROW(3cef, 87, gm_01_a52b);
    IA_ROW(3cf7, 132, gm_01_b1f8);
    ENTRY(3cff);  // AX the object
    cmp16(AX, 144);
    ENTRY(3d02);  // ZF the last kind-4 row's compare
    if (je()) JUMP(gm_01_bd00);
    ENTRY(3d07);  // kind 4, no row named the object
    JUMP(gm_01_88a0);
    ENTRY(3d0a);  // AX the first object of a two-object kind; ZF passes through
    WR16(ds(kFirstObject), AX);
    JUMP(gm_01_e07f);

    // The two-object cascade: AX the second object, BX the first.
    ENTRY(3d10);  // kind 0
    cmp16(RD16(ds(kInteractionKind)), 0);
    if (jne()) goto L3d68;
    cmp16(AX, 0);
    if (je()) {
        cmp16(BX, 1);
        if (je()) JUMP(gm_01_989e_reaction);
    }
    IA_PAIR(3d24, 1, 0, gm_01_989e_reaction);
    IA_PAIR(3d31, 4, 3, gm_01_9954);
    IA_PAIR(3d3e, 3, 4, gm_01_9954);
    IA_PAIR(3d4b, 123, 3, gm_01_b16d);
    IA_PAIR(3d58, 3, 123, gm_01_b16d);
    ENTRY(3d65);  // kind 0, no row named the pair
    JUMP(gm_01_88a0);
    ENTRY(3d68);  // kind 1
    cmp16(RD16(ds(kInteractionKind)), 1);
    if (jne()) goto L3e65;
    IA_PAIR(3d72, 25, 23, gm_01_9bb8);
    IA_PAIR(3d7f, 23, 25, gm_01_9bb8);
    IA_PAIR(3d8c, 62, 70, gm_01_a3b8);
    IA_PAIR(3d99, 70, 62, gm_01_a3b8);
    IA_PAIR(3da6, 102, 110, gm_01_a81a);
    IA_PAIR(3db3, 110, 102, gm_01_a81a);
    IA_PAIR(3dc0, 114, 112, gm_01_aaa3);
    IA_PAIR(3dcd, 112, 114, gm_01_aaa3);
    IA_PAIR(3dda, 113, 105, gm_01_ab60);
    IA_PAIR(3de7, 105, 113, gm_01_ab60);
    IA_PAIR(3df4, 116, 99, gm_01_ac5e);
    IA_PAIR(3e01, 99, 116, gm_01_ac5e);
    IA_PAIR(3e0e, 142, 151, gm_01_b968);
    IA_PAIR(3e1c, 151, 142, gm_01_b968);
    IA_PAIR(3e2a, 159, 149, gm_01_bc71);
    IA_PAIR(3e38, 149, 159, gm_01_bc71);
    IA_PAIR(3e46, 163, 162, gm_01_bd73);
    IA_PAIR(3e54, 162, 163, gm_01_bd73);
    ENTRY(3e62);  // kind 1, no row named the pair
    JUMP(gm_01_88a0);

    ENTRY(3e65);  // kind 6: ordered pairs, groups on the second object 54
    cmp16(RD16(ds(kInteractionKind)), 6);
    if (jne()) goto L3f87;
    ENTRY(3e6f);  // AX the second object, BX the first
    cmp16(AX, 20);
    if (jne()) goto L3e7c;
    cmp16(BX, 17);
    ENTRY(3e77);  // ZF row 1's compare of BX
    if (je()) JUMP(gm_01_9aa8);
    ENTRY(3e7c);  // AX the second object, BX the first
    cmp16(AX, 22);
    ENTRY(3e7f);  // ZF row 2's compare of AX
    if (je()) {
        cmp16(BX, 18);
        if (je()) JUMP(gm_01_9b86);
    }
    ENTRY(3e89);  // a group row: AX the second object, BX the first
    cmp16(AX, 54);
    if (jne()) goto L3ebe;
    cmp16(BX, 27);
    if (je()) JUMP(gm_01_9f39);
    IA_MEMBER(3e96, 34, gm_01_9f39);
    IA_MEMBER(3e9e, 39, gm_01_9f39);
    IA_MEMBER(3ea6, 41, gm_01_9f39);
    IA_MEMBER(3eae, 43, gm_01_9f39);
    IA_MEMBER(3eb6, 46, gm_01_9f39);
    ENTRY(3ebe);  // a group row: AX the second object, BX the first
    cmp16(AX, 54);
    if (jne()) goto L3ef3;
    cmp16(BX, 28);
    if (je()) JUMP(gm_01_9f85);
    IA_MEMBER(3ecb, 30, gm_01_9f85);
    IA_MEMBER(3ed3, 32, gm_01_9f85);
    IA_MEMBER(3edb, 35, gm_01_9f85);
    IA_MEMBER(3ee3, 40, gm_01_9f85);
    IA_MEMBER(3eeb, 45, gm_01_9f85);
    ENTRY(3ef3);  // a group row: AX the second object, BX the first
    cmp16(AX, 54);
    if (jne()) goto L3f28;
    cmp16(BX, 29);
    if (je()) JUMP(gm_01_9fcd);
    IA_MEMBER(3f00, 31, gm_01_9fcd);
    IA_MEMBER(3f08, 33, gm_01_9fcd);
    IA_MEMBER(3f10, 38, gm_01_9fcd);
    IA_MEMBER(3f18, 42, gm_01_9fcd);
    IA_MEMBER(3f20, 44, gm_01_9fcd);
    IA_PAIR(3f28, 83, 76, gm_01_41da);
    IA_PAIR(3f35, 81, 76, gm_01_420f);
    IA_PAIR(3f42, 77, 76, gm_01_43b4);
    IA_PAIR(3f4f, 78, 76, gm_01_44ab);
    IA_PAIR(3f5c, 98, 105, gm_01_a8ae);
    IA_PAIR(3f69, 98, 106, gm_01_a8df);
    IA_PAIR(3f76, 126, 128, gm_01_b265);
    ENTRY(3f84);  // kind 6, no row named the pair; ZF as it came
    JUMP(gm_01_88a0);

    ENTRY(3f87);  // kind 7: pairs, three groups that end in a refusal
    cmp16(RD16(ds(kInteractionKind)), 7);
    if (jne()) goto L419b;
    IA_PAIR(3f91, 36, 63, gm_01_9c73);
    IA_PAIR(3f9e, 58, 56, gm_01_a07e);
    IA_PAIR(3fab, 57, 55, gm_01_a383);
    IA_PAIR(3fb8, 55, 57, gm_01_a383);
    IA_PAIR(3fc5, 111, 109, gm_01_aa6c);
    IA_PAIR(3fd2, 109, 111, gm_01_aa6c);
    IA_PAIR(3fdf, 100, 107, gm_01_a952);
    IA_PAIR(3fec, 107, 100, gm_01_a952);
    ENTRY(3ff9);  // a group row: AX the second object, BX the first
    cmp16(AX, 37);
    if (jne()) goto L4019;
    cmp16(BX, 64);
    if (je()) JUMP(gm_01_a1d4);
    IA_MEMBER(4006, 49, gm_01_a1fa);
    IA_MEMBER(400e, 73, gm_01_a28f);
    ENTRY(4016);  // the group's end: ZF as it came
    JUMP(gm_01_88a0);
    ENTRY(4019);  // a group row: AX the second object, BX the first
    cmp16(AX, 64);
    if (jne()) goto L4039;
    cmp16(BX, 37);
    if (je()) JUMP(gm_01_a1d4);
    IA_MEMBER(4026, 49, gm_01_a220);
    IA_MEMBER(402e, 72, gm_01_a26a);
    ENTRY(4036);  // the group's end: ZF as it came
    JUMP(gm_01_88a0);
    ENTRY(4039);  // a group row: AX the second object, BX the first
    cmp16(AX, 49);
    if (jne()) goto L4059;
    cmp16(BX, 37);
    if (je()) JUMP(gm_01_a1fa);
    IA_MEMBER(4046, 64, gm_01_a220);
    IA_MEMBER(404e, 71, gm_01_a245);
    ENTRY(4056);  // the group's end: ZF as it came
    JUMP(gm_01_88a0);
    IA_PAIR(4059, 73, 37, gm_01_a28f);
    IA_PAIR(4066, 72, 64, gm_01_a26a);
    IA_PAIR(4073, 71, 49, gm_01_a245);
    IA_PAIR(4080, 147, 152, gm_01_b9f4);
    IA_PAIR(408e, 152, 147, gm_01_b9f4);
    IA_PAIR(409c, 155, 150, gm_01_bb8d);
    IA_PAIR(40aa, 156, 150, gm_01_bb98);
    IA_PAIR(40b8, 157, 150, gm_01_bba3);
    IA_PAIR(40c6, 158, 150, gm_01_bbae);
    IA_PAIR(40d4, 155, 153, gm_01_bbb8);
    IA_PAIR(40e2, 156, 153, gm_01_bbc2);
    IA_PAIR(40f0, 157, 153, gm_01_bbcc);
    IA_PAIR(40fe, 158, 153, gm_01_bbd6);
    IA_PAIR(410c, 155, 154, gm_01_bbe0);
    IA_PAIR(411a, 156, 154, gm_01_bbea);
    IA_PAIR(4128, 157, 154, gm_01_bbf4);
    IA_PAIR(4136, 158, 154, gm_01_bbfe);
    IA_PAIR(4144, 155, 145, gm_01_bc08);
    IA_PAIR(4152, 156, 145, gm_01_bc12);
    IA_PAIR(4160, 157, 145, gm_01_bc1c);
    IA_PAIR(416e, 158, 145, gm_01_bc26);
    IA_PAIR(417c, 163, 162, gm_01_bd73);
    IA_PAIR(418a, 177, 175, gm_01_4a1d);
    ENTRY(4198);  // kind 7, no row named the pair; ZF as it came
    JUMP(gm_01_88a0);
    ENTRY(419b);  // a kind that takes no pair; ZF as it came
    JUMP(gm_01_88a0);
}
void gm_01_3b53() { interaction_dispatch(0x3b53); }
void gm_01_3b67() { interaction_dispatch(0x3b67); }
void gm_01_3b6f() { interaction_dispatch(0x3b6f); }
void gm_01_3b7e() { interaction_dispatch(0x3b7e); }
void gm_01_3b86() { interaction_dispatch(0x3b86); }
void gm_01_3b89() { interaction_dispatch(0x3b89); }
void gm_01_3b93() { interaction_dispatch(0x3b93); }
void gm_01_3b9b() { interaction_dispatch(0x3b9b); }
void gm_01_3ba3() { interaction_dispatch(0x3ba3); }
void gm_01_3bab() { interaction_dispatch(0x3bab); }
void gm_01_3bb3() { interaction_dispatch(0x3bb3); }
void gm_01_3bbb() { interaction_dispatch(0x3bbb); }
void gm_01_3bc3() { interaction_dispatch(0x3bc3); }
void gm_01_3bcb() { interaction_dispatch(0x3bcb); }
void gm_01_3bd3() { interaction_dispatch(0x3bd3); }
void gm_01_3bdb() { interaction_dispatch(0x3bdb); }
void gm_01_3be3() { interaction_dispatch(0x3be3); }
void gm_01_3beb() { interaction_dispatch(0x3beb); }
void gm_01_3bf3() { interaction_dispatch(0x3bf3); }
void gm_01_3bfb() { interaction_dispatch(0x3bfb); }
void gm_01_3c03() { interaction_dispatch(0x3c03); }
void gm_01_3c0b() { interaction_dispatch(0x3c0b); }
void gm_01_3c13() { interaction_dispatch(0x3c13); }
void gm_01_3c1b() { interaction_dispatch(0x3c1b); }
void gm_01_3c23() { interaction_dispatch(0x3c23); }
void gm_01_3c2b() { interaction_dispatch(0x3c2b); }
void gm_01_3c33() { interaction_dispatch(0x3c33); }
void gm_01_3c3b() { interaction_dispatch(0x3c3b); }
void gm_01_3c43() { interaction_dispatch(0x3c43); }
void gm_01_3c46() { interaction_dispatch(0x3c46); }
void gm_01_3c55() { interaction_dispatch(0x3c55); }
void gm_01_3c5d() { interaction_dispatch(0x3c5d); }
void gm_01_3c65() { interaction_dispatch(0x3c65); }
void gm_01_3c6d() { interaction_dispatch(0x3c6d); }
void gm_01_3c75() { interaction_dispatch(0x3c75); }
void gm_01_3c7d() { interaction_dispatch(0x3c7d); }
void gm_01_3c85() { interaction_dispatch(0x3c85); }
void gm_01_3c8d() { interaction_dispatch(0x3c8d); }
void gm_01_3c95() { interaction_dispatch(0x3c95); }
void gm_01_3c9d() { interaction_dispatch(0x3c9d); }
void gm_01_3ca5() { interaction_dispatch(0x3ca5); }
void gm_01_3cad() { interaction_dispatch(0x3cad); }
void gm_01_3cb5() { interaction_dispatch(0x3cb5); }
void gm_01_3cbd() { interaction_dispatch(0x3cbd); }
void gm_01_3cc0() { interaction_dispatch(0x3cc0); }
void gm_01_3ccf() { interaction_dispatch(0x3ccf); }
void gm_01_3cd7() { interaction_dispatch(0x3cd7); }
void gm_01_3cdf() { interaction_dispatch(0x3cdf); }
void gm_01_3ce7() { interaction_dispatch(0x3ce7); }
void gm_01_3cef() { interaction_dispatch(0x3cef); }
void gm_01_3cf7() { interaction_dispatch(0x3cf7); }
void gm_01_3cff() { interaction_dispatch(0x3cff); }
void gm_01_3d02() { interaction_dispatch(0x3d02); }
void gm_01_3d07() { interaction_dispatch(0x3d07); }
void gm_01_3d0a() { interaction_dispatch(0x3d0a); }
void gm_01_3d10() { interaction_dispatch(0x3d10); }
void gm_01_3d24() { interaction_dispatch(0x3d24); }
void gm_01_3d31() { interaction_dispatch(0x3d31); }
void gm_01_3d3e() { interaction_dispatch(0x3d3e); }
void gm_01_3d4b() { interaction_dispatch(0x3d4b); }
void gm_01_3d58() { interaction_dispatch(0x3d58); }
void gm_01_3d65() { interaction_dispatch(0x3d65); }
void gm_01_3d68() { interaction_dispatch(0x3d68); }
void gm_01_3d72() { interaction_dispatch(0x3d72); }
void gm_01_3d7f() { interaction_dispatch(0x3d7f); }
void gm_01_3d8c() { interaction_dispatch(0x3d8c); }
void gm_01_3d99() { interaction_dispatch(0x3d99); }
void gm_01_3da6() { interaction_dispatch(0x3da6); }
void gm_01_3db3() { interaction_dispatch(0x3db3); }
void gm_01_3dc0() { interaction_dispatch(0x3dc0); }
void gm_01_3dcd() { interaction_dispatch(0x3dcd); }
void gm_01_3dda() { interaction_dispatch(0x3dda); }
void gm_01_3de7() { interaction_dispatch(0x3de7); }
void gm_01_3df4() { interaction_dispatch(0x3df4); }
void gm_01_3e01() { interaction_dispatch(0x3e01); }
void gm_01_3e0e() { interaction_dispatch(0x3e0e); }
void gm_01_3e1c() { interaction_dispatch(0x3e1c); }
void gm_01_3e2a() { interaction_dispatch(0x3e2a); }
void gm_01_3e38() { interaction_dispatch(0x3e38); }
void gm_01_3e46() { interaction_dispatch(0x3e46); }
void gm_01_3e54() { interaction_dispatch(0x3e54); }
void gm_01_3e62() { interaction_dispatch(0x3e62); }
void gm_01_3e65() { interaction_dispatch(0x3e65); }
void gm_01_3e6f() { interaction_dispatch(0x3e6f); }
void gm_01_3e77() { interaction_dispatch(0x3e77); }
void gm_01_3e7c() { interaction_dispatch(0x3e7c); }
void gm_01_3e7f() { interaction_dispatch(0x3e7f); }
void gm_01_3e89() { interaction_dispatch(0x3e89); }
void gm_01_3e96() { interaction_dispatch(0x3e96); }
void gm_01_3e9e() { interaction_dispatch(0x3e9e); }
void gm_01_3ea6() { interaction_dispatch(0x3ea6); }
void gm_01_3eae() { interaction_dispatch(0x3eae); }
void gm_01_3eb6() { interaction_dispatch(0x3eb6); }
void gm_01_3ebe() { interaction_dispatch(0x3ebe); }
void gm_01_3ecb() { interaction_dispatch(0x3ecb); }
void gm_01_3ed3() { interaction_dispatch(0x3ed3); }
void gm_01_3edb() { interaction_dispatch(0x3edb); }
void gm_01_3ee3() { interaction_dispatch(0x3ee3); }
void gm_01_3eeb() { interaction_dispatch(0x3eeb); }
void gm_01_3ef3() { interaction_dispatch(0x3ef3); }
void gm_01_3f00() { interaction_dispatch(0x3f00); }
void gm_01_3f08() { interaction_dispatch(0x3f08); }
void gm_01_3f10() { interaction_dispatch(0x3f10); }
void gm_01_3f18() { interaction_dispatch(0x3f18); }
void gm_01_3f20() { interaction_dispatch(0x3f20); }
void gm_01_3f28() { interaction_dispatch(0x3f28); }
void gm_01_3f35() { interaction_dispatch(0x3f35); }
void gm_01_3f42() { interaction_dispatch(0x3f42); }
void gm_01_3f4f() { interaction_dispatch(0x3f4f); }
void gm_01_3f5c() { interaction_dispatch(0x3f5c); }
void gm_01_3f69() { interaction_dispatch(0x3f69); }
void gm_01_3f76() { interaction_dispatch(0x3f76); }
void gm_01_3f84() { interaction_dispatch(0x3f84); }
void gm_01_3f87() { interaction_dispatch(0x3f87); }
void gm_01_3f91() { interaction_dispatch(0x3f91); }
void gm_01_3f9e() { interaction_dispatch(0x3f9e); }
void gm_01_3fab() { interaction_dispatch(0x3fab); }
void gm_01_3fb8() { interaction_dispatch(0x3fb8); }
void gm_01_3fc5() { interaction_dispatch(0x3fc5); }
void gm_01_3fd2() { interaction_dispatch(0x3fd2); }
void gm_01_3fdf() { interaction_dispatch(0x3fdf); }
void gm_01_3fec() { interaction_dispatch(0x3fec); }
void gm_01_3ff9() { interaction_dispatch(0x3ff9); }

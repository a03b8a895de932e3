// Game code of the code segment's page 1:B000 to 1:BFFF, in offset order.
#include "gm.h"
#include "host.h"  // host_log_once: a drawn value without an outcome
#include "responses.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:B000 to 1:BE26: response handlers.

// 1:B000 kind 2 on item 119 in room 39 with record 6 in state 1: item 0x77 goes, a walk to
// (39, 155) with records 6 and 5 cued; `score` + 5
static void item_77_in_room_39(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb00a: goto Lb00a;
        case 0xb014: goto Lb014;
        case 0xb032: goto Lb032;
        default: break;
    }
    cmp16(word(kCurrentRoom), 39);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b00a);  // room 39
    cmp8(byte(record(6) + kState), 1);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b014);  // record 6 in state 1
    take_item(0x77, 0xB01A);
    set_target(39, 155);
    set_arrival(0xA447, 0xA450);
    ENTRY(b032);  // record 6's state tested again: the cues and the score only in state 1
    cmp8(byte(record(6) + kState), 1);
    if (jne()) JUMP(gm_01_886b);
    set_cue(kArrivalCues, record(6), 0x0107, 0x1A2E);
    set_cue(kArrivalCues + 10, record(5), 0x0107, 0x1A2C);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b000() { item_77_in_room_39(0xb000); }
void gm_01_b00a() { item_77_in_room_39(0xb00a); }
void gm_01_b014() { item_77_in_room_39(0xb014); }
void gm_01_b032() { item_77_in_room_39(0xb032); }

// 1:B065 kind 2 on item 122: a walk to (22, 155) with record 3's channel 2 and the companion's
// channel 0 cued; `score` + 5
static void item_7a(u16 entry) {
    using namespace rs;
    if (entry == 0xb071) goto Lb071;
    set_target(22, 155);
    ENTRY(b071);  // the arrival
    set_arrival(0xA456, 0xA467);
    set_cue(kArrivalCues, record(3), 0x010D, kKeep, kKeep, 0xA565);
    set_cue(kArrivalCues + 10, kCompanion, 0x010D, 0xA4EC);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b065() { item_7a(0xb065); }
void gm_01_b071() { item_7a(0xb071); }

// 1:B0A9 kind 5 on item 121 in room 39 with record 3 at a y not 0: item 0x79 goes, a walk to
// (103, 177) with record 7 cued; `score` + 5
static void item_79_in_room_39(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb0b3: goto Lb0b3;
        case 0xb0bd: goto Lb0bd;
        case 0xb0ed: goto Lb0ed;
        default: break;
    }
    cmp16(word(kCurrentRoom), 39);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b0b3);  // room 39
    cmp16(word(record(3) + kY), 0);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(b0bd);  // record 3 placed
    take_item(0x79, 0xB0C3);
    set_target(103, 177);
    set_arrival(0xA46D, 0xA47A);
    put_word(kArrivalCues, record(7));
    put_word(kArrivalCues + 2, 0x0207);
    put_word(kArrivalCues + 4, 0xA5B6);
    ENTRY(b0ed);  // the cue's channels 1 and 2
    put_word(kArrivalCues + 6, 0xA5C1);
    put_word(kArrivalCues + 8, 0xA5CA);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b0a9() { item_79_in_room_39(0xb0a9); }
void gm_01_b0b3() { item_79_in_room_39(0xb0b3); }
void gm_01_b0bd() { item_79_in_room_39(0xb0bd); }
void gm_01_b0ed() { item_79_in_room_39(0xb0ed); }

// 1:B101 kind 5 on item 115 in room 39 with record 7 in state 1: item 0x73 goes, a walk to
// (112, 171) with records 8 and 7 cued; `score` + 5
static void item_73_in_room_39(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb10b: goto Lb10b;
        case 0xb115: goto Lb115;
        default: break;
    }
    cmp16(word(kCurrentRoom), 39);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b10b);  // room 39
    cmp8(byte(record(7) + kState), 1);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b115);  // record 7 in state 1
    take_item(0x73, 0xB11B);
    set_target(112, 171);
    set_arrival(0xA482, 0xA498, 0xA4B9);
    set_cue(kArrivalCues, record(8), 0x0205, 0xA5E5, 0xA5ED);
    set_cue(kArrivalCues + 10, record(7), 0x010F, 0xA5D3, 0xA5D6);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b101() { item_73_in_room_39(0xb101); }
void gm_01_b10b() { item_73_in_room_39(0xb10b); }
void gm_01_b115() { item_73_in_room_39(0xb115); }

// 1:B16D kind 0 on the pair (123, 3): items 3 and 0x63 go, `story_flags` bit 1, twelve bytes of
// the game state, a walk to (264, 166) with record 4 cued; `score` + 5
static void pair_123_and_3(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb18d: goto Lb18d;
        case 0xb197: goto Lb197;
        case 0xb19c: goto Lb19c;
        default: break;
    }
    take_item(0x03, 0xB173);
    take_item(0x63, 0xB179);
    put_byte(kStoryFlags, or8(byte(kStoryFlags), 0x02));
    put_byte(0x402E, 0);
    put_byte(0x41EC, 3);
    put_byte(0x41F5, 3);
    ENTRY(b18d);  // from DS:4025 on
    put_byte(0x4025, 0);
    put_byte(0x4066, 0);
    ENTRY(b197);  // from DS:4083 on
    put_byte(0x4083, 0);
    ENTRY(b19c);  // from DS:40D6 on
    put_byte(0x40D6, 0);
    put_byte(0x418E, 0);
    put_byte(0x41E1, 0);
    put_byte(0x41FE, 0);
    put_byte(0x4236, 0);
    put_byte(0x42DC, 0);
    set_target(264, 166);
    set_arrival(0xA4CA, 0xA4DF);
    set_cue(kArrivalCues, record(4), 0x0115, 0xA5F0, 0xA5F4, 0xA5FF);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b16d() { pair_123_and_3(0xb16d); }
void gm_01_b18d() { pair_123_and_3(0xb18d); }
void gm_01_b197() { pair_123_and_3(0xb197); }
void gm_01_b19c() { pair_123_and_3(0xb19c); }

// 1:B1F8 kind 4 on item 132: item 0x84 goes, `story_flags` bit 7, two player streams at once;
// `score` + 5
void gm_01_b1f8() {
    using namespace rs;
    take_item(0x84, 0xB1FE);
    put_byte(kStoryFlags, or8(byte(kStoryFlags), 0x80));
    set_stream(kPlayer, 0, 0xA60A);
    set_stream(kPlayer, 1, 0xA626);
    add_score(5);
    JUMP(gm_01_886b);
}

// 1:B217 kind 5 on item 125 in room 41: item 0x7D goes, a template changes, a walk to world x
// 274; `score` + 5
static void item_7d_in_room_41(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb221: goto Lb221;
        case 0xb227: goto Lb227;
        default: break;
    }
    cmp16(word(kCurrentRoom), 41);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b221);  // room 41
    AX = 0x7D;
    call_near(gm_01_88f3, 0xB227);
    ENTRY(b227);  // the item taken
    put_byte(0x48B4, 52);
    sub_word(0x48B5, 6);
    add_word(0x48B7, 7);
    put_word(0x48B9, 0xA683);
    put_byte(0x48BC, 1);
    AX = screen_x(274);
    set_target(AX, 143);
    set_arrival(0xA639, 0xA63D);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b217() { item_7d_in_room_41(0xb217); }
void gm_01_b221() { item_7d_in_room_41(0xb221); }
void gm_01_b227() { item_7d_in_room_41(0xb227); }

// 1:B265 kind 6 on the objects 126 and 128 with `story_flags` bit 7 and the companion at frame
// 17: a walk to 24 right of the companion, round it (one or two more points) when the player
// stands above its foot line; item 0x80 goes, the companion and record 5 cued; `score` + 5
static void objects_126_and_128(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb26f: goto Lb26f;
        case 0xb279: goto Lb279;
        case 0xb2d0: goto Lb2d0;
        default: break;
    }
    test8(byte(kStoryFlags), 0x80);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(b26f);  // bit 7 set
    cmp8(byte(kCompanion + kFrame), 17);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b279);  // the companion at frame 17
    put_word(kTargetX, add16(word(kCompanion + kX), 24));
    put_word(kTargetY, 171);
    AX = word(kCompanion + kY);
    AX = add16(AX, word(kCompanion + kHeight));
    AX = sub16(AX, 8);
    AX = sub16(AX, word(kPlayer + kY));
    cmp16(AX, word(kPlayer + kHeight));
    if (jl()) goto take;
    AX = word(kPlayer + kX);
    AX = add16(AX, word(kPlayer + kWidth));
    cmp16(AX, word(kCompanion + kX));
    if (jl()) goto detour_a;
    AX = word(kPlayer + kX);
    AX = sub16(AX, word(kCompanion + kX));
    cmp16(AX, word(kCompanion + kWidth));
    if (jl()) goto Lb2d0;
detour_a:
    put_word(kSecondX, word(kTargetX));
    put_word(kSecondY, word(kTargetY));
    put_word(kTargetNext, kSecondWaypoint);
    put_word(kTargetX, word(kPlayer + kX));
    goto take;
    ENTRY(b2d0);  // over the companion: three points
    put_word(kThirdX, word(kTargetX));
    AX = word(kTargetY);
    put_word(kSecondY, AX);
    put_word(kThirdY, AX);
    put_word(kTargetNext, kSecondWaypoint);
    put_word(kSecondWaypoint, kThirdWaypoint);
    AX = sub16(word(kCompanion + kX), 16);
    put_word(kTargetX, AX);
    put_word(kSecondX, AX);
    put_word(kTargetY, add16(word(kPlayer + kY), 47));
take:
    take_item(0x80, 0xB306);
    put_byte(0x48AA, 0);
    put_byte(0x48C5, 1);
    set_arrival(0xA640, 0xA64B);
    set_cue(kArrivalCues, kCompanion, 0x0205, 0xA653, 0xA669, 0xA676);
    set_cue(kArrivalCues + 10, record(5), 0x0205, 0x1A2C);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b265() { objects_126_and_128(0xb265); }
void gm_01_b26f() { objects_126_and_128(0xb26f); }
void gm_01_b279() { objects_126_and_128(0xb279); }
void gm_01_b2d0() { objects_126_and_128(0xb2d0); }

// 1:B350 item 127 in room 42: item 0x7F goes, a walk to world x 550, from a point above or left
// of record 5 when the player stands in its box; six bytes of the game state; records 5, 7
// and 6 cued; `score` + 5
static void item_7f_in_room_42(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb35a: goto Lb35a;
        case 0xb36a: goto Lb36a;
        case 0xb390: goto Lb390;
        case 0xb3c0: goto Lb3c0;
        case 0xb3ea: goto Lb3ea;
        case 0xb40a: goto Lb40a;
        case 0xb419: goto Lb419;
        default: break;
    }
    cmp16(word(kCurrentRoom), 42);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b35a);  // room 42
    take_item(0x7F, 0xB360);
    put_word(kTargetX, screen_x(550));
    ENTRY(b36a);  // the target's y
    put_word(kTargetY, 166);
    set_arrival(0xA695, 0xA6B3);
    AX = word(kPlayer + kX);
    AX = sub16(AX, word(record(5) + kX));
    cmp16(AX, word(record(5) + kWidth));
    if (jge()) goto Lb3c0;
    AX = word(kPlayer + kY);
    AX = add16(AX, word(kPlayer + kHeight));
    ENTRY(b390);  // AX = the player's foot line
    AX = sub16(AX, word(record(5) + kY));
    cmp16(AX, word(record(5) + kHeight));
    if (jge()) goto Lb3c0;
    put_word(kTargetNext, kSecondWaypoint);
    put_word(kSecondX, word(kTargetX));
    put_word(kSecondY, word(kTargetY));
    AX = word(kPlayer + kX);
    AX = add16(AX, word(kPlayer + kWidth));
    cmp16(AX, word(record(5) + kX));
    if (jl()) goto left;
    sub_word(kTargetY, 15);
    goto Lb3c0;
left:
    sub_word(kTargetX, 40);
    ENTRY(b3c0);  // the game state and the cues
    put_byte(0x492A, 0);
    put_byte(0x4933, 1);
    put_byte(0x493C, 1);
    put_byte(0x493D, 25);
    add_word(0x493E, 8);
    sub_word(0x4940, 3);
    BX = kArrivalCues;
    put_word(BX, record(5));
    ENTRY(b3ea);  // BX = the first cue, its record written
    put_word(BX + 2, 0x0833);
    put_word(BX + 4, 0xA6CB);
    put_word(BX + 6, 0xA6EE);
    put_word(BX + 8, 0xA703);
    BX = add16(BX, 10);
    put_word(BX, record(7));
    put_word(BX + 2, 0x021B);
    ENTRY(b40a);  // BX = the second cue, its record and timing written
    put_word(BX + 4, 0xA718);
    put_word(BX + 6, 0xA77F);
    put_word(BX + 8, 0xA783);
    ENTRY(b419);  // BX = the second cue
    BX = add16(BX, 10);
    put_word(BX, record(6));
    put_word(BX + 2, 0x014B);
    put_word(BX + 4, 0x1A2C);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b350() { item_7f_in_room_42(0xb350); }
void gm_01_b35a() { item_7f_in_room_42(0xb35a); }
void gm_01_b36a() { item_7f_in_room_42(0xb36a); }
void gm_01_b390() { item_7f_in_room_42(0xb390); }
void gm_01_b3c0() { item_7f_in_room_42(0xb3c0); }
void gm_01_b3ea() { item_7f_in_room_42(0xb3ea); }
void gm_01_b40a() { item_7f_in_room_42(0xb40a); }
void gm_01_b419() { item_7f_in_room_42(0xb419); }

// 1:B432 item 134 in room 43: 1:6323's item test, item 0x86 goes, the room scrolls right from
// 128, a walk to world x 581 round the companion's right edge when the player stands right of
// it; the tail 1:B4C3
static void item_86_in_room_43(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb43c: goto Lb43c;
        case 0xb445: goto Lb445;
        case 0xb479: goto Lb479;
        case 0xb490: goto Lb490;
        case 0xb498: goto Lb498;
        default: break;
    }
    cmp16(word(kCurrentRoom), 43);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b43c);  // room 43
    call_near(gm_01_6323, 0xB43F);
    take_item(0x86, 0xB445);
    ENTRY(b445);  // the item taken
    put_word(kScrollRightLimit, 128);
    set_target(screen_x(581), 147);
    AX = word(kPlayer + kX);
    cmp16(AX, word(kCompanion + kX));
    if (jle()) JUMP(gm_01_b4c3);
    AX = word(kPlayer + kY);
    cmp16(AX, word(kCompanion + kY));
    if (jge()) goto Lb498;
    put_word(kTargetNext, kSecondWaypoint);
    put_word(kSecondX, word(kTargetX));
    ENTRY(b479);  // above the companion: the second point's y on
    put_word(kSecondY, word(kTargetY));
    put_word(kTargetX, add16(word(kCompanion + kX), word(kCompanion + kWidth)));
    AX = word(kCompanion + kY);
    AX = add16(AX, word(kCompanion + kHeight));
    ENTRY(b490);  // AX = the companion's foot line
    AX = sub16(AX, 10);
    put_word(kTargetY, AX);
    JUMP(gm_01_b4c3);
    ENTRY(b498);  // at or below the companion's top
    put_word(kTargetNext, kSecondWaypoint);
    put_word(kSecondX, word(kTargetX));
    put_word(kSecondY, word(kTargetY));
    put_word(kTargetX, add16(word(kCompanion + kX), word(kCompanion + kWidth)));
    AX = word(kCompanion + kY);
    AX = add16(AX, word(kCompanion + kHeight));
    AX = add16(AX, 4);
    put_word(kTargetY, AX);
    JUMP(gm_01_b4c3);
}
void gm_01_b432() { item_86_in_room_43(0xb432); }
void gm_01_b43c() { item_86_in_room_43(0xb43c); }
void gm_01_b445() { item_86_in_room_43(0xb445); }
void gm_01_b479() { item_86_in_room_43(0xb479); }
void gm_01_b490() { item_86_in_room_43(0xb490); }
void gm_01_b498() { item_86_in_room_43(0xb498); }

// 1:B4C3 item 134's tail: the player's arrival, the companion's extra10, a template changes,
// records 3 and 4 come into place; the companion and records 3 and 4 cued; `score` + 5
static void item_86_tail(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb4ee: goto Lb4ee;
        case 0xb520: goto Lb520;
        case 0xb523: goto Lb523;
        case 0xb531: goto Lb531;
        default: break;
    }
    set_arrival(0xA795, 0xA7AE, 0xA7C3);
    put_word(kCompanion + kExtra10, 2);
    put_byte(0x4948, 32);
    sub_word(0x4949, 215);
    add_word(0x494B, 43);
    AX = 616;
    ENTRY(b4ee);  // AX = record 3's world x
    put_word(record(3) + kX, sub16(AX, word(kScrollX)));
    put_word(record(3) + kY, 108);
    put_byte(record(3) + kState, 3);
    put_word(record(3) + kExtra10, 200);
    put_word(record(4) + kX, screen_x(501));
    put_word(record(4) + kY, 140);
    put_byte(record(4) + kState, 3);
    put_byte(record(4) + kFrame, 13);
    ENTRY(b520);  // the cues
    BX = kArrivalCues;
    ENTRY(b523);  // BX = the first cue
    put_word(BX, kCompanion);
    put_word(BX + 2, 0x0213);
    put_word(BX + 4, 0xA7ED);
    ENTRY(b531);  // BX = the first cue: its channels 1 and 2 on
    put_word(BX + 6, 0xA81A);
    put_word(BX + 8, 0xA838);
    BX = add16(BX, 10);
    set_cue(BX, record(3), 0x010B, 0xA7D8, 0xA7E1, 0xA7E7);
    BX = add16(BX, 10);
    set_cue(BX, record(4), 0x0147, 0xA856, 0xA86C, 0xA880);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b4c3() { item_86_tail(0xb4c3); }
void gm_01_b4ee() { item_86_tail(0xb4ee); }
void gm_01_b520() { item_86_tail(0xb520); }
void gm_01_b523() { item_86_tail(0xb523); }
void gm_01_b531() { item_86_tail(0xb531); }

// 1:B579 panel id 161: a walk to world x 91 with the companion and record 3 cued; `score` + 2
void gm_01_b579() {
    using namespace rs;
    set_target(screen_x(91), 180);
    set_arrival(0xA912, 0xA943, 0xA96B);
    set_cue(kArrivalCues, kCompanion, 0x020F, 0xA8AB, 0xA8C6, 0xA8DD);
    set_cue(kArrivalCues + 10, record(3), 0x0215, 0xA8F4, kKeep, 0xA906);
    add_score(2);
    JUMP(gm_01_886b);
}

// 1:B5D4 kind 5 on item 0x83 in room 44: item 0x83 goes, the room scrolls from 0 to 500, a walk
// to world x 102 with records 4 to 8 cued; `score` + 5
static void item_83_in_room_44(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xb5db: goto Lb5db;
        case 0xb5de: goto Lb5de;
        case 0xb5e4: goto Lb5e4;
        case 0xb5f7: goto Lb5f7;
        case 0xb60c: goto Lb60c;
        default: break;
    }
    cmp16(word(kCurrentRoom), 44);
    if (je()) goto Lb5de;
    ENTRY(b5db);  // another room: the refusal
    JUMP(gm_01_88a0);
    ENTRY(b5de);  // room 44
    AX = 0x83;
    call_near(gm_01_88f3, 0xB5E4);
    ENTRY(b5e4);  // the item taken
    put_word(kScrollLeftLimit, 0);
    put_word(kScrollRightLimit, 500);
    AX = screen_x(102);
    ENTRY(b5f7);  // AX = the target x
    set_target(AX, 177);
    set_arrival(0xA993, 0xA9B5);
    ENTRY(b60c);  // the arrival's channel 2
    set_arrival(kKeep, kKeep, 0xA9D7);
    set_cue(kArrivalCues, record(4), 0x022B, 0xA9F7, 0xAA29, 0xAA41);
    set_cue(kArrivalCues + 10, record(5), 0x0215, 0xA8F4, kKeep, 0xA906);
    set_cue(kArrivalCues + 20, record(6), 0x0231, 0xAA59, 0xAA6C, 0xAA83);
    set_cue(kArrivalCues + 30, record(7), 0x021B, 0xA8F4, kKeep, 0xA906);
    set_cue(kArrivalCues + 40, record(8), 0x2E33, 0x1A32);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b5d4() { item_83_in_room_44(0xb5d4); }
void gm_01_b5db() { item_83_in_room_44(0xb5db); }
void gm_01_b5de() { item_83_in_room_44(0xb5de); }
void gm_01_b5e4() { item_83_in_room_44(0xb5e4); }
void gm_01_b5f7() { item_83_in_room_44(0xb5f7); }
void gm_01_b60c() { item_83_in_room_44(0xb60c); }

// The four-step sequence (kind 2, panel ids 162 to 165): each walks the player below record 5,
// 6, 7 or 8 and keeps its progress in bits 1 and 2 of `story_state`; 162, 163, 164, 165 in this
// order cue the companion and record 3 at the last step. SI the record, DI its arrival stream.
constexpr u16 kSequenceBits = 0x06;

// The sequence count: bits 1 and 2 of `story_state`.
static void set_sequence(u8 v) {
    using namespace rs;
    AL = and8(byte(kStoryState), static_cast<u8>(~kSequenceBits));
    if (v) AL = or8(AL, static_cast<u8>(v << 1));
    put_byte(kStoryState, AL);
}
static bool sequence_is(u8 v) {
    using namespace rs;
    AL = and8(byte(kStoryState), kSequenceBits);
    cmp8(AL, static_cast<u8>(v << 1));
    return je();
}

// 1:B68D panel id 162: record 5, the count to 1
void gm_01_b68d() {
    SI = ia::record(5);
    DI = 0xAAFA;
    set_sequence(1);
    JUMP(gm_01_b724);
}

// 1:B6A0 panel id 163: record 6, the count from 1 to 2 (else 0)
static void sequence_163(u16 entry) {
    if (entry == 0xb6bd) goto Lb6bd;
    SI = ia::record(6);
    DI = 0xAB03;
    if (!sequence_is(1)) goto Lb6bd;
    set_sequence(2);
    JUMP(gm_01_b724);
    ENTRY(b6bd);  // out of order: the count to 0
    set_sequence(0);
    JUMP(gm_01_b724);
}
void gm_01_b6a0() { sequence_163(0xb6a0); }
void gm_01_b6bd() { sequence_163(0xb6bd); }

// 1:B6C4 panel id 164: record 7, the count from 2 to 3 (else 0)
static void sequence_164(u16 entry) {
    if (entry == 0xb6dc) goto Lb6dc;
    SI = ia::record(7);
    DI = 0xAB0C;
    if (!sequence_is(2)) goto Lb6dc;
    rs::put_byte(ia::kStoryState, or8(rs::byte(ia::kStoryState), kSequenceBits));
    JUMP(gm_01_b724);
    ENTRY(b6dc);  // out of order: the count to 0
    set_sequence(0);
    JUMP(gm_01_b724);
}
void gm_01_b6c4() { sequence_164(0xb6c4); }
void gm_01_b6dc() { sequence_164(0xb6dc); }

// 1:B6E3 panel id 165: record 8; with the count at 3 it stays and the companion and record 3 are
// cued (else the count to 0)
static void sequence_165(u16 entry) {
    using namespace rs;
    if (entry == 0xb71d) goto Lb71d;
    SI = record(8);
    DI = 0xAB15;
    if (!sequence_is(3)) goto Lb71d;
    set_cue(kArrivalCues, kCompanion, 0x0109, 0xAA98, kKeep, 0xAA9C);
    set_cue(kArrivalCues + 10, record(3), 0x0109, kKeep, kKeep, 0xAACB);
    JUMP(gm_01_b724);
    ENTRY(b71d);  // out of order: the count to 0
    set_sequence(0);
    JUMP(gm_01_b724);
}
void gm_01_b6e3() { sequence_165(0xb6e3); }
void gm_01_b71d() { sequence_165(0xb71d); }

// 1:B724 the sequence's tail: a walk to (x of the record at SI + 7, 145), the arrival DI
void gm_01_b724() {
    using namespace rs;
    set_target(add16(RD16(ds(SI + kX)), 7), 145);
    set_arrival(DI, 0x96E7);
    JUMP(gm_01_886b);
}

// 1:B740 kind 5 on item 0x8C: three random values 0 to 5 become the frames (+ 1) of records 4, 5
// and 6; a pair or a triple among them sets outcome bytes, among them the conditions of the exit
// zones 91 to 101; then one walk to (232, 159) with records 2 to 6 and 8 cued, whatever the draw.
// DL, DH and AL hold the three values. A pair's outcome routine comes from the six words at
// CS:B7F7; a value past them (from a caller's AL or DL) has none: no outcome byte is set then.
static void random_draw(u16 entry) {
    using namespace rs;
    // The outcome bytes of the values 0 to 5 (their first byte is an exit zone's condition);
    // three equal even values set those of 0, 2 and 4, odd ones those of 1, 3 and 5.
    static constexpr u16 kCleared[] = {0x4B50, 0x4B3E, 0x4B2C, 0x4B59, 0x4B47, 0x4B35, 0x4B88,
                                       0x4B76, 0x4B91, 0x4B7F, 0x4B6D, 0x4BD2, 0x4BDB, 0x4BC9};
    static constexpr u16 kEven[] = {0x4B50, 0x4B88, 0x4BD2, 0x4B2C, 0x4B47, 0x4B7F, 0x4BC9};
    static constexpr u16 kOdd[] = {0x4B3E, 0x4B76, 0x4B59, 0x4B91, 0x4BDB, 0x4B35, 0x4B6D};
    switch (entry) {
        case 0xb78c: goto Lb78c;
        case 0xb7a8: goto Lb7a8;
        case 0xb7c4: goto Lb7c4;
        case 0xb7e0: goto Lb7e0;
        case 0xb7e4: goto Lb7e4;
        case 0xb7e8: goto Lb7e8;
        case 0xb803: goto Lb803;
        case 0xb815: goto Lb815;
        case 0xb822: goto Lb822;
        case 0xb829: goto Lb829;
        case 0xb83a: goto Lb83a;
        case 0xb84b: goto Lb84b;
        case 0xb857: goto Lb857;
        case 0xb880: goto Lb880;
        default: break;
    }
    take_item(0x8C, 0xB746);
    for (u16 b : kCleared) put_byte(b, 0);
    ENTRY(b78c);  // the draws
    AX = 6;
    call_near(gm_01_788e, 0xB792);
    DL = AL;
    put_byte(record(4) + kFrame, inc8(AL));
    AX = 100;
    call_near(gm_01_788e, 0xB79F);
    cmp16(AX, 50);
    if (jge()) goto Lb7a8;
    DH = DL;
    goto record_5;
    ENTRY(b7a8);  // DL = the first value: a new draw for record 5
    AX = 6;
    call_near(gm_01_788e, 0xB7AE);
    DH = AL;
record_5:
    put_byte(record(5) + kFrame, inc8(DH));
    AX = 100;
    call_near(gm_01_788e, 0xB7BB);
    cmp16(AX, 50);
    if (jge()) goto Lb7c4;
    AL = DL;
    goto record_6;
    ENTRY(b7c4);  // DL and DH the first two values: a new draw for record 6
    AX = 6;
    call_near(gm_01_788e, 0xB7CA);
record_6:
    put_byte(record(6) + kFrame, inc8(AL));
    cmp8(AL, DL);
    if (je()) goto Lb7e8;
    cmp8(AL, DH);
    if (je()) goto Lb7e4;
    cmp8(DL, DH);
    if (jne()) goto common;
    ENTRY(b7e0);  // the first two equal: DL the value
    AL = DL;
    ENTRY(b7e4);  // AL the pair's value
    goto pair;
    ENTRY(b7e8);  // the last equal to the first: AL the value, DH the second
    cmp8(AL, DH);
    if (je()) goto Lb857;
pair:
    cmp8(AL, 5);
    if (ja()) {
        host_log_once(AT(0xB7EC), "random draw: value %u has no outcome in the six words at CS:B7F7; none set",
                      static_cast<unsigned>(AL));
        goto common;
    }
    BL = AL;
    BH = 0;
    BX = shl16(BX, 1);
    rt_jump(AT(RD16(cs(BX + 0xB7F7))), AT(0xB7F2));
    return;
    ENTRY(b803);  // a pair of 0
    put_byte(0x4B50, 1);
    put_byte(0x4B88, 1);
    put_byte(0x4BD2, 1);
    goto common;
    ENTRY(b815);  // a pair of 1
    put_byte(0x4B3E, 1);
    put_byte(0x4B76, 1);
    goto common;
    ENTRY(b822);  // a pair of 2
    put_byte(0x4B2C, 1);
    goto common;
    ENTRY(b829);  // a pair of 3
    put_byte(0x4B59, 1);
    put_byte(0x4B91, 1);
    put_byte(0x4BDB, 1);
    goto common;
    ENTRY(b83a);  // a pair of 4
    put_byte(0x4B47, 1);
    put_byte(0x4B7F, 1);
    put_byte(0x4BC9, 1);
    goto common;
    ENTRY(b84b);  // a pair of 5
    put_byte(0x4B35, 1);
    put_byte(0x4B6D, 1);
    goto common;
    ENTRY(b857);  // three equal values: AL's parity decides
    test8(AL, 1);
    if (jne()) goto Lb880;
    for (u16 b : kEven) put_byte(b, 1);
    goto common;
    ENTRY(b880);  // three equal odd values
    for (u16 b : kOdd) put_byte(b, 1);
common:
    put_byte(0x4AA3, 1);
    put_byte(kCompanion + kState, 3);
    set_target(232, 159);
    set_arrival(0xAB1E, 0xAB33);
    set_cue(kArrivalCues, kCompanion, 0x0211, 0xAB41, 0xAB4E, 0xAB57);
    for (int r = 3; r <= 6; ++r) set_cue(static_cast<u16>(kArrivalCues + 10 * (r - 2)), record(r), 0x321F, 0x1A2F);
    set_cue(kArrivalCues + 50, record(8), 0x0111, 0xAB60, kKeep, 0xAB63);
    JUMP(gm_01_886b);
}
void gm_01_b740() { random_draw(0xb740); }
void gm_01_b78c() { random_draw(0xb78c); }
void gm_01_b7a8() { random_draw(0xb7a8); }
void gm_01_b7c4() { random_draw(0xb7c4); }
void gm_01_b7e0() { random_draw(0xb7e0); }
void gm_01_b7e4() { random_draw(0xb7e4); }
void gm_01_b7e8() { random_draw(0xb7e8); }
void gm_01_b803() { random_draw(0xb803); }
void gm_01_b815() { random_draw(0xb815); }
void gm_01_b822() { random_draw(0xb822); }
void gm_01_b829() { random_draw(0xb829); }
void gm_01_b83a() { random_draw(0xb83a); }
void gm_01_b84b() { random_draw(0xb84b); }
void gm_01_b857() { random_draw(0xb857); }
void gm_01_b880() { random_draw(0xb880); }

// 1:B93D the companion at frame 9: a walk to (231, 182)
static void companion_at_frame_9(u16 entry) {
    using namespace rs;
    if (entry == 0xb947) goto Lb947;
    cmp8(byte(kCompanion + kFrame), 9);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(b947);  // the companion at frame 9
    set_target(231, 182);
    set_arrival(0xAB9F, 0xABAA, 0xABB0);
    JUMP(gm_01_886b);
}
void gm_01_b93d() { companion_at_frame_9(0xb93d); }
void gm_01_b947() { companion_at_frame_9(0xb947); }

// 1:B968 the pair 142 and 151: item 0x97 goes, four bytes of the game state, records 4 and 5 in
// state 7, a walk to (89, 180) with the companion and record 3 cued; `score` + 5
void gm_01_b968() {
    using namespace rs;
    take_item(0x97, 0xB96E);
    put_byte(0x4B00, 12);
    add_word(0x4B0C, 24);
    put_byte(0x4B11, 7);
    put_byte(0x4B1A, 7);
    put_byte(record(4) + kState, 7);
    put_byte(record(5) + kState, 7);
    set_target(89, 180);
    set_arrival(0x96DE, 0x96E7);
    set_cue(kArrivalCues, kCompanion, 0x0209, 0xABB6);
    set_cue(kArrivalCues + 10, record(3), 0x0209, kKeep, kKeep, 0xABC0);
    add_score(5);
    JUMP(gm_01_886b);
}

// 1:B9CE object 146 by the handler 1:3AFD: a walk to (159, 164) with record 3 cued
void gm_01_b9ce() {
    using namespace rs;
    set_target(159, 164);
    set_arrival(0xABC4);
    set_cue(kArrivalCues, record(3), 0x0203, 0xABCA);
    JUMP(gm_01_886b);
}

// 1:B9F4 the items 147 and 152: items 0x93 and 0x98 into 0x94 (refused without 0x93), two player
// streams at once; `score` + 5
static void items_93_and_98(u16 entry) {
    using namespace rs;
    if (entry == 0xb9ff) goto Lb9ff;
    take_item(0x93, 0xB9FA);
    if (jb()) JUMP(gm_01_88a0);
    ENTRY(b9ff);  // item 0x93 taken
    take_item(0x98, 0xBA05);
    give_item(0x94, 0xBA0B);
    set_stream(kPlayer, 0, 0x96DE);
    set_stream(kPlayer, 1, 0x96E7);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_b9f4() { items_93_and_98(0xb9f4); }
void gm_01_b9ff() { items_93_and_98(0xb9ff); }

// 1:BA1F item 148 with the companion in state 1: item 0x94 goes, a walk to (142, 165) with
// record 5 and the companion cued; `score` + 5
static void item_94(u16 entry) {
    using namespace rs;
    if (entry == 0xba29) goto Lba29;
    cmp8(byte(kCompanion + kState), 1);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(ba29);  // the companion in state 1
    take_item(0x94, 0xBA2F);
    put_byte(0x4B9C, 0);
    set_target(142, 165);
    set_arrival(0xABD6, 0xABE1);
    set_cue(kArrivalCues, record(5), 0x2805, 0x1A32);
    set_cue(kArrivalCues + 10, kCompanion, 0x0211, 0xABE9);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_ba1f() { item_94(0xba1f); }
void gm_01_ba29() { item_94(0xba29); }

// 1:BA76 panel id 172 with the companion away: a walk to (171, 165); `score` + 5
static void companion_away(u16 entry) {
    using namespace rs;
    if (entry == 0xba80) goto Lba80;
    cmp8(byte(kCompanion + kState), 0);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(ba80);  // the companion away
    set_target(171, 165);
    set_arrival(0xABFC, 0xAC0A, 0xAC13);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_ba76() { companion_away(0xba76); }
void gm_01_ba80() { companion_away(0xba80); }

// 1:BAA6 item 141 in room 52 or 55 with the companion in state 1 at y 89: a word of the room's
// game state + 62, a walk to the room's point with record 3 and the companion cued; `score` + 5.
// The two rooms have a copy each.
static void item_141(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xbab7: goto Lbab7;
        case 0xbac1: goto Lbac1;
        case 0xbae7: goto Lbae7;
        case 0xbb18: goto Lbb18;
        case 0xbb22: goto Lbb22;
        case 0xbb2c: goto Lbb2c;
        case 0xbb36: goto Lbb36;
        case 0xbb7b: goto Lbb7b;
        default: break;
    }
    cmp16(word(kCurrentRoom), 52);
    if (jne()) goto Lbb18;
    cmp8(byte(kCompanion + kState), 1);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(bab7);  // room 52: the companion's y
    cmp16(word(kCompanion + kY), 89);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(bac1);  // room 52, the companion in place
    add_word(0x4C12, 62);
    set_target(141, 151);
    set_arrival(0xAC1C, 0xAC2A, 0xAC31);
    BX = kArrivalCues;
    ENTRY(bae7);  // room 52: BX = the first cue
    set_cue(BX, record(3), 0x0203, 0xAC38, kKeep, 0xAC3C);
    BX = add16(BX, 10);
    set_cue(BX, kCompanion, 0x0109, 0xAC49, kKeep, 0xAC50);
    add_score(5);
    JUMP(gm_01_886b);
    ENTRY(bb18);  // not room 52
    cmp16(word(kCurrentRoom), 55);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(bb22);  // room 55: the companion's state
    cmp8(byte(kCompanion + kState), 1);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(bb2c);  // room 55: the companion's y
    cmp16(word(kCompanion + kY), 89);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(bb36);  // room 55, the companion in place
    add_word(0x4C60, 62);
    set_target(157, 159);
    set_arrival(0xAC1C, 0xAC2A, 0xAC31);
    BX = kArrivalCues;
    set_cue(BX, record(3), 0x0203, 0xAC38, kKeep, 0xAC3C);
    BX = add16(BX, 10);
    put_word(BX, kCompanion);
    put_word(BX + 2, 0x0109);
    ENTRY(bb7b);  // room 55: BX = the second cue, its streams
    put_word(BX + 4, 0xAC41);
    put_word(BX + 8, 0xAC50);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_baa6() { item_141(0xbaa6); }
void gm_01_bab7() { item_141(0xbab7); }
void gm_01_bac1() { item_141(0xbac1); }
void gm_01_bae7() { item_141(0xbae7); }
void gm_01_bb18() { item_141(0xbb18); }
void gm_01_bb22() { item_141(0xbb22); }
void gm_01_bb2c() { item_141(0xbb2c); }
void gm_01_bb36() { item_141(0xbb36); }
void gm_01_bb7b() { item_141(0xbb7b); }

// The placements: one of the items 0x96, 0x99, 0x9A and 0x91 onto one of records 6 to 9 by a
// stub that loads AX = the item, BL = the frame the record then shows, SI = the record, and
// jumps to 1:BC30.
static void placement_stub(u16 item, u8 frame, int rec) {
    AX = item;
    BL = frame;
    SI = ia::record(rec);
}
// 1:BB8D to 1:BBAE item 0x96 at frame 30, records 6 to 9
void gm_01_bb8d() {
    placement_stub(0x96, 30, 6);
    JUMP(gm_01_bc30);
}
void gm_01_bb98() {
    placement_stub(0x96, 30, 7);
    JUMP(gm_01_bc30);
}
void gm_01_bba3() {
    placement_stub(0x96, 30, 8);
    JUMP(gm_01_bc30);
}
void gm_01_bbae() {
    placement_stub(0x96, 30, 9);
    JUMP(gm_01_bc30);
}
// 1:BBB8 to 1:BBD6 item 0x99 at frame 27
void gm_01_bbb8() {
    placement_stub(0x99, 27, 6);
    JUMP(gm_01_bc30);
}
void gm_01_bbc2() {
    placement_stub(0x99, 27, 7);
    JUMP(gm_01_bc30);
}
void gm_01_bbcc() {
    placement_stub(0x99, 27, 8);
    JUMP(gm_01_bc30);
}
void gm_01_bbd6() {
    placement_stub(0x99, 27, 9);
    JUMP(gm_01_bc30);
}
// 1:BBE0 to 1:BBFE item 0x9A at frame 34
void gm_01_bbe0() {
    placement_stub(0x9A, 34, 6);
    JUMP(gm_01_bc30);
}
void gm_01_bbea() {
    placement_stub(0x9A, 34, 7);
    JUMP(gm_01_bc30);
}
void gm_01_bbf4() {
    placement_stub(0x9A, 34, 8);
    JUMP(gm_01_bc30);
}
void gm_01_bbfe() {
    placement_stub(0x9A, 34, 9);
    JUMP(gm_01_bc30);
}

// 1:BC08 to 1:BC26 item 0x91 at frame 14; the jump of the first is an entry of its own
static void place_91_on_6(u16 entry) {
    if (entry == 0xbc10) goto Lbc10;
    placement_stub(0x91, 14, 6);
    ENTRY(bc10);  // AX the item, BL the frame, SI the record
    JUMP(gm_01_bc30);
}
void gm_01_bc08() { place_91_on_6(0xbc08); }
void gm_01_bc10() { place_91_on_6(0xbc10); }
void gm_01_bc12() {
    placement_stub(0x91, 14, 7);
    JUMP(gm_01_bc30);
}
void gm_01_bc1c() {
    placement_stub(0x91, 14, 8);
    JUMP(gm_01_bc30);
}
void gm_01_bc26() {
    placement_stub(0x91, 14, 9);
    JUMP(gm_01_bc30);
}

// 1:BC30 the placement, AX the item, BL the frame, SI the record (not in state 1): the item
// goes and the record takes it as its kind, the frame and state 3; a walk to it with a cue
// for it
static void placement(u16 entry) {
    using namespace rs;
    if (entry == 0xbc38) goto Lbc38;
    cmp8(RD8(ds(SI + kState)), 1);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(bc38);  // AX the item, BL the frame, SI the record
    call_near(gm_01_88f3, 0xBC3B);
    WR16(ds(SI + kKind), AX);
    WR8(ds(SI + kFrame), BL);
    WR8(ds(SI + kState), 3);
    put_word(kTargetX, static_cast<u16>(RD16(ds(SI + kX))));
    put_word(kTargetY, add16(RD16(ds(SI + kY)), 7));
    set_arrival(0x96CF, 0x96D8);
    set_cue(kArrivalCues, SI, 0x0107, 0xACBE);
    JUMP(gm_01_886b);
}
void gm_01_bc30() { placement(0xbc30); }
void gm_01_bc38() { placement(0xbc38); }

// 1:BC71 the pair 149 and 159 with record 12 free: item 0x95 goes, a walk to (251, 163) with
// records 17 to 19 cued; `score` + 5
static void pair_149_and_159(u16 entry) {
    using namespace rs;
    if (entry == 0xbc7b) goto Lbc7b;
    cmp8(byte(record(12) + kState), 0);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(bc7b);  // record 12 free
    take_item(0x95, 0xBC81);
    set_target(251, 163);
    set_arrival(0xAC5A, 0xAC76, 0xAC8B);
    set_cue(kArrivalCues, record(17), 0x080F, kKeep, kKeep, 0xACA0);
    set_cue(kArrivalCues + 10, record(18), 0x0403, 0xACA3, 0xACB0);
    set_cue(kArrivalCues + 20, record(19), 0x0403, 0xACB7);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_bc71() { pair_149_and_159(0xbc71); }
void gm_01_bc7b() { pair_149_and_159(0xbc7b); }

// 1:BCDF panel id 186: the player stops and plays three streams at once
void gm_01_bcdf() {
    using namespace rs;
    put_word(kWalkSteps, 0);
    put_word(kWalkTarget, 0);
    set_stream(kPlayer, 0, 0xACC2);
    set_stream(kPlayer, 1, 0xACD8);
    set_stream(kPlayer, 2, 0xACE7);
    JUMP(gm_01_886b);
}

// 1:BD00 item 144 with the player's bank 23 at frame 29: item 0x90 goes, the player and the
// companion play together; `score` + 5
static void item_90(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xbd0a: goto Lbd0a;
        case 0xbd14: goto Lbd14;
        default: break;
    }
    cmp8(byte(kPlayerBank), 23);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(bd0a);  // bank 23
    cmp8(byte(kPlayer + kFrame), 29);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(bd14);  // the player at frame 29
    take_item(0x90, 0xBD1A);
    set_stream(kPlayer, 0, 0xACF6);
    set_stream(kPlayer, 1, 0xAD0E);
    set_stream(kPlayer, 2, 0xAD21);
    channel(kCompanion, 0, 0xAD34, 0, 29, 1);
    channel(kCompanion, 1, 0xAD3A, 0, 29, 1);
    channel(kCompanion, 2, 0xAD45, 0, 29, 1);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_bd00() { item_90(0xbd00); }
void gm_01_bd0a() { item_90(0xbd0a); }
void gm_01_bd14() { item_90(0xbd14); }

// The twins 1:BD73 and 1:BDD8: with `dwell_counter` above 0, a walk to (242, 163); a walk that
// ends (its step count + 6, in AL alone) before the counter has run down takes the item and
// cues, one that does not only plays the 0xAD50 arrival.

// 1:BD73 the pair 162 and 163: item 0xA2, record 4 cued
static void pair_162_and_163(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xbd7d: goto Lbd7d;
        case 0xbdba: goto Lbdba;
        default: break;
    }
    cmp16(word(kDwellCounter), 0);
    if (jle()) JUMP(gm_01_88a0);
    ENTRY(bd7d);  // the counter above 0
    set_target(242, 163);
    set_arrival(0xAD53, 0xAD61, 0xAD6C);
    call_near(gm_01_886b, 0xBD9E);
    AL = add8(AL, 6);
    cmp16(AX, word(kDwellCounter));
    if (jl()) goto Lbdba;
    set_arrival(0xAD50, 0, 0);
    cpu.cf = 1;
    RET();
    ENTRY(bdba);  // in time
    take_item(0xA2, 0xBDC0);
    set_cue(kArrivalCues, record(4), 0x0107, 0x1A2C);
    add_score(5);
    cpu.cf = 1;
    RET();
}
void gm_01_bd73() { pair_162_and_163(0xbd73); }
void gm_01_bd7d() { pair_162_and_163(0xbd7d); }
void gm_01_bdba() { pair_162_and_163(0xbdba); }

// 1:BDD8 item 161: item 0xA1, records 4, 6, 3, 2, 8 and 7 cued
static void item_161(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xbde2: goto Lbde2;
        case 0xbe20: goto Lbe20;
        default: break;
    }
    cmp16(word(kDwellCounter), 0);
    if (jle()) JUMP(gm_01_88a0);
    ENTRY(bde2);  // the counter above 0
    set_target(242, 163);
    set_arrival(0xAD53, 0xAD61, 0xAD6C);
    call_near(gm_01_886b, 0xBE03);
    AL = add8(AL, 6);
    cmp16(AX, word(kDwellCounter));
    if (jl()) goto Lbe20;
    set_arrival(0xAD50, 0, 0);
    cpu.cf = 1;
    RET();
    ENTRY(be20);  // in time
    take_item(0xA1, 0xBE26);
    set_cue(kArrivalCues, record(4), 0x0107, 0xAD77);
    set_cue(kArrivalCues + 10, record(6), 0x012D, 0x1A2C);
    set_cue(kArrivalCues + 20, record(3), 0x0211, 0xAD9E);
    set_cue(kArrivalCues + 30, kCompanion, 0x0213, 0xADA8, 0xADB8, 0xADBC);
    set_cue(kArrivalCues + 40, record(8), 0x022D, 0xADCA);
    set_cue(kArrivalCues + 50, record(7), 0x022B, 0xADC0, 0xADC4, 0xADC7);
    add_score(5);
    cpu.cf = 1;
    RET();
}
void gm_01_bdd8() { item_161(0xbdd8); }
void gm_01_bde2() { item_161(0xbde2); }
void gm_01_be20() { item_161(0xbe20); }

// ---------------------------------------------------------------------------------------------
// 1:BEA8 to 1:BFFF: room hooks.

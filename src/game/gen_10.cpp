// Game code of the code segment's page 1:A000 to 1:AFFF, in offset order.
#include "gm.h"
#include "responses.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:A000 to 1:AFFF: response handlers.

// 1:A00A the object groups' reward: item 0x37, a walk beside the companion with a cue for it;
// `score` + 5
static void groups_done(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa016: goto La016;
        case 0xa035: goto La035;
        default: break;
    }
    give_item(0x37, 0xA010);
    AX = sub16(word(kCompanion + kX), 10);
    ENTRY(a016);  // AX = the target x
    put_word(kTargetX, AX);
    put_word(kTargetY, add16(word(kCompanion + kY), 34));
    set_arrival(0x9EFD, 0x9F0A);
    BX = kArrivalCues;
    put_word(BX, kCompanion);
    ENTRY(a035);  // BX = the cue
    put_word(BX + 2, 0x0203);
    put_word(BX + 4, 0x9F10);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_a00a() { groups_done(0xa00a); }
void gm_01_a016() { groups_done(0xa016); }
void gm_01_a035() { groups_done(0xa035); }

// 1:A047 an object group's use: a walk beside the companion with a cue for it; `score` + 5
static void group_used(u16 entry) {
    using namespace rs;
    if (entry == 0xa04d) goto La04d;
    AX = sub16(word(kCompanion + kX), 10);
    ENTRY(a04d);  // AX = the target x
    put_word(kTargetX, AX);
    put_word(kTargetY, add16(word(kCompanion + kY), 34));
    set_arrival(0x9EE2, 0x9EEF);
    BX = kArrivalCues;
    set_cue(BX, kCompanion, 0x0203, 0x9EF5);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_a047() { group_used(0xa047); }
void gm_01_a04d() { group_used(0xa04d); }

// 1:A07E kind 7 on the items 56 and 58: item 0x38 goes, the player plays where it stands, the
// companion moves to (124, 121) at frame 6, its template with it; `score` + 5
static void items_56_and_58(u16 entry) {
    using namespace rs;
    if (entry == 0xa0af) goto La0af;
    take_item(0x38, 0xA084);
    put_byte(kProximityDisabled, 0);
    set_stream(kPlayer, 0, 0x9F1D);
    set_stream(kPlayer, 1, 0x9F25);
    set_stream(kPlayer, 2, 0x9F42);
    // The companion's template DS:3E7A: frame, x, y and its MotionBlock's extra10.
    put_byte(0x3E7C, 6);
    AX = 124;
    put_word(0x3E7D, AX);
    put_word(kCompanion + kX, AX);
    AX = 121;
    put_word(0x3E7F, AX);
    ENTRY(a0af);  // AX = the companion's y
    put_word(kCompanion + kY, AX);
    put_word(kCompanion + kExtra10, 10);
    BX = word(0x3E81);
    put_word(BX, 10);
    channel(kCompanion, 0, 0x9F5F, 0, 58, 1);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_a07e() { items_56_and_58(0xa07e); }
void gm_01_a0af() { items_56_and_58(0xa0af); }

// 1:A0DB kind 5 on object 61 beside the companion at frame 6 (x within 60, the feet within 5):
// item 0x3D goes, object 57 joins class 1, record 4 comes beside the companion; both start 8
// and 26 passes after a walk below it; `score` + 5
static void object_61(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa0e5: goto La0e5;
        case 0xa0f8: goto La0f8;
        case 0xa107: goto La107;
        case 0xa113: goto La113;
        case 0xa136: goto La136;
        case 0xa152: goto La152;
        case 0xa1a2: goto La1a2;
        case 0xa1ae: goto La1ae;
        default: break;
    }
    cmp8(byte(kCompanion + kFrame), 6);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(a0e5);  // the companion at frame 6
    AX = word(kPlayer + kX);
    AX = sub16(AX, word(kCompanion + kX));
    if (jl()) AX = neg16(AX);
    cmp16(AX, 60);
    if (jg()) JUMP(gm_01_88a0);
    ENTRY(a0f8);  // the distance of the feet
    AX = word(kPlayer + kY);
    AX = add16(AX, word(kPlayer + kHeight));
    AX = sub16(AX, word(kCompanion + kY));
    AX = sub16(AX, word(kCompanion + kHeight));
    ENTRY(a107);  // AX = that distance, the flags of its last subtraction
    if (jl()) AX = neg16(AX);
    cmp16(AX, 5);
    if (jg()) JUMP(gm_01_88a0);
    ENTRY(a113);  // beside the companion
    take_item(0x3D, 0xA119);
    put_byte(kClassFlags + 2 * 57, or8(byte(kClassFlags + 2 * 57), 0x02));
    put_word(kTargetX, sub16(word(kCompanion + kX), 1));
    put_word(record(4) + kX, add16(word(kCompanion + kX), 5));
    AX = add16(word(kCompanion + kY), 39);
    put_word(kTargetY, AX);
    ENTRY(a136);  // AX = the target y
    put_word(record(4) + kY, sub16(AX, 35));
    channel(record(4), 0, 0x9FA1, 0, kKeep, 1);
    set_stream(record(4), 1, 0x9FA8);
    ENTRY(a152);  // record 4 channel 1's index and period
    channel(record(4), 1, kKeep, 0, kKeep, 1);
    channel(record(4), 2, 0x9FBC, 0, kKeep, 1);
    put_word(kCompanion + kExtra10, 180);
    channel(kCompanion, 0, 0x9FD0, 0, kKeep, 1);
    channel(kCompanion, 1, 0x9FD2, 0, kKeep, 1);
    channel(kCompanion, 2, 0x9FD4, 0, kKeep, 1);
    ENTRY(a1a2);  // the arrival
    set_arrival(0x9F64, 0x9F7D);
    ENTRY(a1ae);  // the arrival's channel 2
    set_arrival(kKeep, kKeep, 0x9F8F);
    call_near(gm_01_886b, 0xA1B7);
    countdowns(record(4), add8(AL, 8));
    countdowns(kCompanion, add8(AL, 26));
    add_score(5);
    cpu.cf = 1;
    RET();
}
void gm_01_a0db() { object_61(0xa0db); }
void gm_01_a0e5() { object_61(0xa0e5); }
void gm_01_a0f8() { object_61(0xa0f8); }
void gm_01_a107() { object_61(0xa107); }
void gm_01_a113() { object_61(0xa113); }
void gm_01_a136() { object_61(0xa136); }
void gm_01_a152() { object_61(0xa152); }
void gm_01_a1a2() { object_61(0xa1a2); }
void gm_01_a1ae() { object_61(0xa1ae); }

// The item joins of kind 7: items 0x25, 0x31 and 0x40 two at a time into 0x47, 0x48 and 0x49,
// each of these with the third into 0x4A. A join needs the player's bank 14 or walking on; both
// items go and the new one comes (none of the three results tested), then the tail 1:A2B4.

// 1:A1D4 items 0x25 and 0x40 into 0x47
static void join_47(u16 entry) {
    using namespace rs;
    if (entry == 0xa1e5) goto La1e5;
    cmp8(byte(kPlayerBank), 14);
    if (je()) goto La1e5;
    cmp8(byte(kWalkEnabled), 0);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(a1e5);  // the join allowed
    take_item(0x25, 0xA1EB);
    take_item(0x40, 0xA1F1);
    give_item(0x47, 0xA1F7);
    JUMP(gm_01_a2b4);
}
void gm_01_a1d4() { join_47(0xa1d4); }
void gm_01_a1e5() { join_47(0xa1e5); }

// 1:A1FA items 0x25 and 0x31 into 0x48
static void join_48(u16 entry) {
    using namespace rs;
    if (entry == 0xa20b) goto La20b;
    cmp8(byte(kPlayerBank), 14);
    if (je()) goto La20b;
    cmp8(byte(kWalkEnabled), 0);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(a20b);  // the join allowed
    take_item(0x25, 0xA211);
    take_item(0x31, 0xA217);
    give_item(0x48, 0xA21D);
    JUMP(gm_01_a2b4);
}
void gm_01_a1fa() { join_48(0xa1fa); }
void gm_01_a20b() { join_48(0xa20b); }

// 1:A220 items 0x40 and 0x31 into 0x49
static void join_49(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa22e: goto La22e;
        case 0xa231: goto La231;
        case 0xa240: goto La240;
        default: break;
    }
    cmp8(byte(kPlayerBank), 14);
    if (je()) goto La231;
    cmp8(byte(kWalkEnabled), 0);
    if (jne()) goto La231;
    ENTRY(a22e);  // neither: the refusal
    JUMP(gm_01_88a0);
    ENTRY(a231);  // the join allowed
    take_item(0x40, 0xA237);
    take_item(0x31, 0xA23D);
    AX = 0x49;
    ENTRY(a240);  // AX = the item given
    call_near(gm_01_88d9, 0xA243);
    JUMP(gm_01_a2b4);
}
void gm_01_a220() { join_49(0xa220); }
void gm_01_a22e() { join_49(0xa22e); }
void gm_01_a231() { join_49(0xa231); }
void gm_01_a240() { join_49(0xa240); }

// 1:A245 items 0x31 and 0x47 into 0x4A
static void join_4a_from_47(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa256: goto La256;
        case 0xa265: goto La265;
        default: break;
    }
    cmp8(byte(kPlayerBank), 14);
    if (je()) goto La256;
    cmp8(byte(kWalkEnabled), 0);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(a256);  // the join allowed
    take_item(0x31, 0xA25C);
    take_item(0x47, 0xA262);
    AX = 0x4A;
    ENTRY(a265);  // AX = the item given
    call_near(gm_01_88d9, 0xA268);
    JUMP(gm_01_a2b4);
}
void gm_01_a245() { join_4a_from_47(0xa245); }
void gm_01_a256() { join_4a_from_47(0xa256); }
void gm_01_a265() { join_4a_from_47(0xa265); }

// 1:A26A items 0x40 and 0x48 into 0x4A
static void join_4a_from_48(u16 entry) {
    using namespace rs;
    if (entry == 0xa27b) goto La27b;
    cmp8(byte(kPlayerBank), 14);
    if (je()) goto La27b;
    cmp8(byte(kWalkEnabled), 0);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(a27b);  // the join allowed
    take_item(0x40, 0xA281);
    take_item(0x48, 0xA287);
    give_item(0x4A, 0xA28D);
    JUMP(gm_01_a2b4);
}
void gm_01_a26a() { join_4a_from_48(0xa26a); }
void gm_01_a27b() { join_4a_from_48(0xa27b); }

// 1:A28F items 0x25 and 0x49 into 0x4A
static void join_4a_from_49(u16 entry) {
    using namespace rs;
    if (entry == 0xa2a0) goto La2a0;
    cmp8(byte(kPlayerBank), 14);
    if (je()) goto La2a0;
    cmp8(byte(kWalkEnabled), 0);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(a2a0);  // the join allowed
    take_item(0x25, 0xA2A6);
    take_item(0x49, 0xA2AC);
    give_item(0x4A, 0xA2B2);
    JUMP(gm_01_a2b4);
}
void gm_01_a28f() { join_4a_from_49(0xa28f); }
void gm_01_a2a0() { join_4a_from_49(0xa2a0); }

// 1:A2B4 the joins' tail: `score` + 5; the player's streams of a join by the bank (0xFF: two)
static void join_tail(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa2c0: goto La2c0;
        case 0xa2cf: goto La2cf;
        default: break;
    }
    add_score(5);
    cmp8(byte(kPlayerBank), 0xFF);
    if (jne()) goto La2cf;
    ENTRY(a2c0);  // the player's own bank
    set_stream(kPlayer, 0, 0x9FD6);
    set_stream(kPlayer, 1, 0x9FE3);
    JUMP(gm_01_886b);
    ENTRY(a2cf);  // another bank
    set_stream(kPlayer, 0, 0x9FED);
    JUMP(gm_01_886b);
}
void gm_01_a2b4() { join_tail(0xa2b4); }
void gm_01_a2c0() { join_tail(0xa2c0); }
void gm_01_a2cf() { join_tail(0xa2cf); }

// 1:A2D8 kind 4 on item 0x4A with the player's bank 14: items 0x4A, 1 and 0x1B to 0x2E but 0x24
// and 0x25 go (none tested), the player and the companion play; `score` + 5
static void item_4a_set(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa2e2: goto La2e2;
        case 0xa306: goto La306;
        case 0xa309: goto La309;
        case 0xa30c: goto La30c;
        case 0xa30f: goto La30f;
        case 0xa312: goto La312;
        default: break;
    }
    cmp8(byte(kPlayerBank), 14);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(a2e2);  // bank 14
    take_item(0x4A, 0xA2E8);
    take_item(0x01, 0xA2EE);
    take_item(0x1B, 0xA2F4);
    take_item(0x22, 0xA2FA);
    take_item(0x27, 0xA300);
    take_item(0x29, 0xA306);
    ENTRY(a306);  // item 0x2B next
    AX = 0x2B;
    ENTRY(a309);  // AX = the item taken
    call_near(gm_01_88f3, 0xA30C);
    ENTRY(a30c);  // item 0x2E next
    AX = 0x2E;
    ENTRY(a30f);  // AX = the item taken
    call_near(gm_01_88f3, 0xA312);
    ENTRY(a312);  // item 0x1C next
    take_item(0x1C, 0xA318);
    take_item(0x1E, 0xA31E);
    take_item(0x20, 0xA324);
    take_item(0x23, 0xA32A);
    take_item(0x28, 0xA330);
    take_item(0x2D, 0xA336);
    take_item(0x1D, 0xA33C);
    take_item(0x1F, 0xA342);
    take_item(0x21, 0xA348);
    take_item(0x26, 0xA34E);
    take_item(0x2A, 0xA354);
    take_item(0x2C, 0xA35A);
    set_stream(kPlayer, 0, 0x9FF8);
    set_stream(kPlayer, 2, 0xA00A);
    channel(kCompanion, 2, 0xA016, 0, 21, 2);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_a2d8() { item_4a_set(0xa2d8); }
void gm_01_a2e2() { item_4a_set(0xa2e2); }
void gm_01_a306() { item_4a_set(0xa306); }
void gm_01_a309() { item_4a_set(0xa309); }
void gm_01_a30c() { item_4a_set(0xa30c); }
void gm_01_a30f() { item_4a_set(0xa30f); }
void gm_01_a312() { item_4a_set(0xa312); }

// 1:A383 kind 7: items 0x39 and 0x37 into 0x46 while walking is on; refused without item 0x39
static void join_46(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa38d: goto La38d;
        case 0xa390: goto La390;
        case 0xa398: goto La398;
        default: break;
    }
    cmp8(byte(kWalkEnabled), 0);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(a38d);  // walking on
    AX = 0x39;
    ENTRY(a390);  // AX = the item that must be carried
    call_near(gm_01_88f3, 0xA393);
    if (jb()) JUMP(gm_01_88a0);
    ENTRY(a398);  // item 0x39 taken
    take_item(0x37, 0xA39E);
    give_item(0x46, 0xA3A4);
    set_stream(kPlayer, 0, 0x9FD6);
    set_stream(kPlayer, 1, 0x9FE3);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_a383() { join_46(0xa383); }
void gm_01_a38d() { join_46(0xa38d); }
void gm_01_a390() { join_46(0xa390); }
void gm_01_a398() { join_46(0xa398); }

// 1:A3B8 in room 13: a walk below record 3, the zones on again at once; while record 4 is in
// use it goes and item 0x3F comes, `score` + 5
static void room_13_record_4(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa3c2: goto La3c2;
        case 0xa3ed: goto La3ed;
        default: break;
    }
    cmp16(word(kCurrentRoom), 13);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(a3c2);  // room 13
    put_word(kTargetX, add16(word(record(3) + kX), 19));
    put_word(kTargetY, add16(word(record(3) + kY), 42));
    set_arrival(0xA018, 0xA02A);
    call_near(gm_01_886b, 0xA3E3);
    put_byte(kZonesEnabled, 1);
    cmp8(byte(record(4) + kState), 0);
    ENTRY(a3ed);  // ZF = 1: record 4 free
    if (je()) goto done;
    give_item(0x3F, 0xA3F5);
    put_byte(0x3ED9, 0);
    put_byte(record(4) + kState, 0);
    add_score(5);
done:
    cpu.cf = 1;
    RET();
}
void gm_01_a3b8() { room_13_record_4(0xa3b8); }
void gm_01_a3c2() { room_13_record_4(0xa3c2); }
void gm_01_a3ed() { room_13_record_4(0xa3ed); }

// 1:A406 kind 2 on panel id 118 with record 5 at y 76: a walk to world x 453, records 5 and 21
// cued; `score` + 5
static void record_5_at_76(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa410: goto La410;
        case 0xa42f: goto La42f;
        case 0xa438: goto La438;
        case 0xa447: goto La447;
        case 0xa467: goto La467;
        default: break;
    }
    cmp16(word(record(5) + kY), 76);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(a410);  // record 5 at y 76
    set_target(screen_x(453), 113);
    set_arrival(0xA035, 0xA04D);
    BX = kArrivalCues;
    ENTRY(a42f);  // BX = the first cue
    put_word(BX, record(5));
    put_word(BX + 2, 0x0205);
    ENTRY(a438);  // BX = the first cue: its streams
    put_word(BX + 4, 0xA0D2);
    put_word(BX + 6, 0xA0DC);
    put_word(BX + 8, 0xA0ED);
    ENTRY(a447);  // BX = the first cue: the second after it
    BX = add16(BX, 10);
    set_cue(BX, record(21), 0x0229, 0xA196, 0xA19A, 0xA19E);
    add_score(5);
    ENTRY(a467);  // the accept response
    JUMP(gm_01_886b);
}
void gm_01_a406() { record_5_at_76(0xa406); }
void gm_01_a410() { record_5_at_76(0xa410); }
void gm_01_a42f() { record_5_at_76(0xa42f); }
void gm_01_a438() { record_5_at_76(0xa438); }
void gm_01_a447() { record_5_at_76(0xa447); }
void gm_01_a467() { record_5_at_76(0xa467); }

// 1:A46A item 0x56 with the companion at most 40 right of the player (signed): a walk to world
// x 974; `score` + 5
static void item_56(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa46d: goto La46d;
        case 0xa479: goto La479;
        case 0xa482: goto La482;
        default: break;
    }
    AX = word(kCompanion + kX);
    ENTRY(a46d);  // AX = the companion's x
    AX = sub16(AX, word(kPlayer + kX));
    cmp16(AX, 40);
    if (jg()) JUMP(gm_01_88a0);
    ENTRY(a479);  // near enough
    take_item(0x56, 0xA47F);
    AX = 974;
    ENTRY(a482);  // AX = the target's world x
    AX = sub16(AX, word(kScrollX));
    set_target(AX, 122);
    set_arrival(0xA061, 0xA072);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_a46a() { item_56(0xa46a); }
void gm_01_a46d() { item_56(0xa46d); }
void gm_01_a479() { item_56(0xa479); }
void gm_01_a482() { item_56(0xa482); }

// The four toggles of kind 2 (panel ids 114 to 117): each flips its bit of `story_flags` (3 to
// 6) and sends the player to its record (9 to 12) through the tail 1:A4CB.

// 1:A4A3 bit 3, record 9
void gm_01_a4a3() {
    using namespace rs;
    put_byte(kStoryFlags, xor8(byte(kStoryFlags), 0x08));
    SI = record(9);
    JUMP(gm_01_a4cb);
}
// 1:A4AD bit 4, record 10
void gm_01_a4ad() {
    using namespace rs;
    put_byte(kStoryFlags, xor8(byte(kStoryFlags), 0x10));
    SI = record(10);
    JUMP(gm_01_a4cb);
}
// 1:A4B7 bit 5, record 11
void gm_01_a4b7() {
    using namespace rs;
    put_byte(kStoryFlags, xor8(byte(kStoryFlags), 0x20));
    SI = record(11);
    JUMP(gm_01_a4cb);
}
// 1:A4C1 bit 6, record 12
void gm_01_a4c1() {
    using namespace rs;
    put_byte(kStoryFlags, xor8(byte(kStoryFlags), 0x40));
    SI = record(12);
    JUMP(gm_01_a4cb);
}

// 1:A4CB the toggles' tail, SI = the record: a walk below it with a cue of its own (by its
// frame 20 or not); the bits 3 to 6 at 1011b cue record 8 as well
static void toggle_tail(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa4ec: goto La4ec;
        case 0xa500: goto La500;
        case 0xa517: goto La517;
        default: break;
    }
    put_word(kTargetX, add16(RD16(ds(SI + kX)), 4));
    put_word(kTargetY, add16(RD16(ds(SI + kY)), 19));
    set_arrival(0xA082, 0xA08C);
    BX = kArrivalCues;
    ENTRY(a4ec);  // BX = the cue, SI the record
    put_word(BX, SI);
    put_word(BX + 2, 0x0107);
    cmp8(RD8(ds(SI + kFrame)), 20);
    if (jne()) goto La500;
    put_word(BX + 4, 0xA105);
    goto pattern;
    ENTRY(a500);  // BX = the cue: the record at another frame
    put_word(BX + 4, 0xA107);
pattern:
    AL = byte(kStoryFlags);
    AL = shr8(AL, 3);
    AL = and8(AL, 0x0F);
    cmp8(AL, 11);
    if (jne()) goto reply;
    ENTRY(a517);  // BX = the cue before record 8's
    BX = add16(BX, 10);
    set_cue(BX, record(8), 0x020B, 0xA12C);
reply:
    JUMP(gm_01_886b);
}
void gm_01_a4cb() { toggle_tail(0xa4cb); }
void gm_01_a4ec() { toggle_tail(0xa4ec); }
void gm_01_a500() { toggle_tail(0xa500); }
void gm_01_a517() { toggle_tail(0xa517); }

// 1:A52B item 0x57 within 30 of record 15 (either side): record 4 comes at world x 1354 and
// starts 4 passes after a walk below record 15; `score` + 5
static void item_57(u16 entry) {
    using namespace rs;
    if (entry == 0xa53e) goto La53e;
    AX = word(record(15) + kX);
    AX = sub16(AX, word(kPlayer + kX));
    if (jl()) AX = neg16(AX);
    cmp16(AX, 30);
    if (ja()) JUMP(gm_01_88a0);
    ENTRY(a53e);  // near enough
    take_item(0x57, 0xA544);
    set_target(add16(word(record(15) + kX), 2), 114);
    set_arrival(0xA09A, 0xA09F);
    put_word(record(4) + kX, screen_x(1354));
    put_word(record(4) + kY, 92);
    put_word(record(4) + kExtra10, 100);
    put_byte(record(4) + kState, 3);
    channel(record(4), 0, 0x1A2C, 0, kKeep, 1);
    call_near(gm_01_886b, 0xA58D);
    countdown(record(4), 0, add8(AL, 4));
    add_score(5);
    cpu.cf = 1;
    RET();
}
void gm_01_a52b() { item_57(0xa52b); }
void gm_01_a53e() { item_57(0xa53e); }

// 1:A599 item 0x5E within 30 of world x 1361: records 15, 6, 23, 19 and 20 play and five
// objects are spawned from the template DS:A17B; their first steps come 6 to 24 passes after
// the walk to world x 1368 ends; `score` + 5. The spawned records' offsets wait on the stack
// until the walk's length is known; a spawn that made no record (CF = 1, DI then stale: the
// record before, or DS:3510 behind the table) leaves 0 there and gets no countdowns.
static void item_5e(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa5af: goto La5af;
        case 0xa626: goto La626;
        case 0xa669: goto La669;
        case 0xa676: goto La676;
        case 0xa703: goto La703;
        case 0xa795: goto La795;
        default: break;
    }
    AX = word(kPlayer + kX);
    AX = add16(AX, word(kScrollX));
    AX = sub16(AX, 1361);
    if (jl()) AX = neg16(AX);
    cmp16(AX, 30);
    if (jg()) JUMP(gm_01_88a0);
    ENTRY(a5af);  // near enough
    take_item(0x5E, 0xA5B5);
    set_target(screen_x(1368), 113);
    set_arrival(0xA0A4, 0xA0AF);
    put_word(record(15) + kX, screen_x(1388));
    put_word(record(15) + kY, 87);
    put_byte(record(15) + kState, 3);
    channel(record(15), 0, 0xA136, 0, kKeep, 1);
    channel(record(15), 1, 0xA146, 0, kKeep, 1);
    channel(record(15), 2, 0xA152, 0, kKeep, 1);
    channel(record(6), 1, 0xA163, 0, kKeep, 1);
    ENTRY(a626);  // record 6 channel 2 on
    channel(record(6), 2, 0xA169, 0, kKeep, 1);
    channel(record(23), 0, 0xA1AE, 0, kKeep, 2);
    channel(record(23), 1, 0xA1B6, 0, kKeep, 2);
    channel(record(23), 2, 0xA1BA, 0, kKeep, 2);
    AX = 1372;
    ENTRY(a669);  // AX = record 19's world x
    put_word(record(19) + kX, sub16(AX, word(kScrollX)));
    put_word(record(19) + kY, 112);
    ENTRY(a676);  // record 20's place
    put_word(record(20) + kX, screen_x(1457));
    put_word(record(20) + kY, 111);
    channel(record(19), 0, 0xA196, 0, kKeep, 2);
    channel(record(19), 1, 0xA1A6, 0, kKeep, 2);
    channel(record(19), 2, 0xA1A2, 0, kKeep, 2);
    channel(record(20), 0, 0xA196, 0, kKeep, 2);
    channel(record(20), 1, 0xA1AA, 0, kKeep, 2);
    channel(record(20), 2, 0xA1A2, 0, kKeep, 2);
    BX = 0xA17B;  // the template; the spawn keeps BX
    AX = screen_x(1378);
    WR16(ds(BX + 3), AX);
    WR16(ds(BX + 5), 55);
    call_near(gm_01_8b6f, 0xA6FB);
    push16(jb() ? 0 : DI);
    AX = screen_x(1445);
    ENTRY(a703);  // AX = the second spawn's x, BX the template, the first's record pushed
    WR16(ds(BX + 3), AX);
    WR16(ds(BX + 5), 67);
    call_near(gm_01_8b6f, 0xA70E);
    push16(jb() ? 0 : DI);
    AX = screen_x(1406);
    WR16(ds(BX + 3), AX);
    WR16(ds(BX + 5), 80);
    call_near(gm_01_8b6f, 0xA721);
    push16(jb() ? 0 : DI);
    AX = screen_x(1433);
    WR16(ds(BX + 3), AX);
    WR16(ds(BX + 5), 79);
    call_near(gm_01_8b6f, 0xA734);
    push16(jb() ? 0 : DI);
    AX = screen_x(1386);
    WR16(ds(BX + 3), AX);
    WR16(ds(BX + 5), 70);
    call_near(gm_01_8b6f, 0xA747);
    push16(jb() ? 0 : DI);
    call_near(gm_01_886b, 0xA74B);
    AL = add8(AL, 6);
    countdowns(record(15), AL);
    AL = add8(AL, 4);
    countdown(record(6), 1, AL);
    countdown(record(6), 2, AL);
    DI = pop16();  // the fifth spawn
    if (is_record(DI)) countdowns(DI, AL);
    AL = add8(AL, 2);
    DI = pop16();  // the fourth
    if (is_record(DI)) countdowns(DI, AL);
    AL = add8(AL, 2);
    DI = pop16();  // the third
    if (is_record(DI)) countdowns(DI, AL);
    AL = add8(AL, 2);
    countdowns(record(23), AL);
    DI = pop16();  // the second
    if (is_record(DI)) countdowns(DI, AL);
    ENTRY(a795);  // AL two below the first spawn's countdown, its record on the stack
    AL = add8(AL, 2);
    DI = pop16();
    if (is_record(DI)) countdowns(DI, AL);
    AL = add8(AL, 6);
    countdowns(record(19), AL);
    countdowns(record(20), AL);
    add_score(5);
    cpu.cf = 1;
    RET();
}
void gm_01_a599() { item_5e(0xa599); }
void gm_01_a5af() { item_5e(0xa5af); }
void gm_01_a626() { item_5e(0xa626); }
void gm_01_a669() { item_5e(0xa669); }
void gm_01_a676() { item_5e(0xa676); }
void gm_01_a703() { item_5e(0xa703); }
void gm_01_a795() { item_5e(0xa795); }

// 1:A7BC item 0x5F within 40 of world x 1567: record 18 becomes kind 96 with reach 30 and is
// cued after a walk to world x 1574; `score` + 5
static void item_5f(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa7c3: goto La7c3;
        case 0xa7d3: goto La7d3;
        default: break;
    }
    AX = screen_x(1567);
    ENTRY(a7c3);  // AX = the place on the screen
    AX = sub16(AX, word(kPlayer + kX));
    if (jl()) AX = neg16(AX);
    cmp16(AX, 40);
    if (jg()) JUMP(gm_01_88a0);
    ENTRY(a7d3);  // near enough
    take_item(0x5F, 0xA7D9);
    put_word(record(18) + kKind, 96);
    put_word(record(18) + kReach, 30);
    set_target(screen_x(1574), 112);
    set_arrival(0xA0B9, 0xA0C7);
    set_cue(kArrivalCues, record(18), 0x0109, 0xA179);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_a7bc() { item_5f(0xa7bc); }
void gm_01_a7c3() { item_5f(0xa7c3); }
void gm_01_a7d3() { item_5f(0xa7d3); }

// 1:A81A kind 1 on the objects 102 and 110 unless the player stands at record 4: item 0x6E
// goes, records 5 and 6 go, three templates change, a walk to world x 332 with record 4 cued;
// `score` + 5
static void objects_102_and_110(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa83e: goto La83e;
        case 0xa8ab: goto La8ab;
        default: break;
    }
    AX = word(kPlayer + kX);
    AX = add16(AX, word(kPlayer + kWidth));
    AX = sub16(AX, 6);
    cmp16(AX, word(record(4) + kX));
    if (jl()) goto La83e;
    AX = word(kPlayer + kY);
    AX = add16(AX, word(kPlayer + kHeight));
    AX = sub16(AX, word(record(4) + kY));
    cmp16(AX, word(record(4) + kHeight));
    if (jge()) goto La83e;
    JUMP(gm_01_88a0);
    ENTRY(a83e);  // not at record 4
    take_item(0x6E, 0xA844);
    put_byte(0x45E7, 0);
    set_target(screen_x(332), 141);
    set_arrival(0xA1BE, 0xA1CC);
    put_byte(record(5) + kState, 0);
    put_byte(record(6) + kState, 0);
    put_byte(0x450C, 29);
    add_word(0x450D, 55);
    sub_word(0x450F, 39);
    put_byte(0x4514, 0);
    put_byte(0x451D, 0);
    set_cue(kArrivalCues, record(4), 0x0115, 0xA1D6, 0xA1FC, 0xA215);
    add_score(5);
    ENTRY(a8ab);  // the accept response
    JUMP(gm_01_886b);
}
void gm_01_a81a() { objects_102_and_110(0xa81a); }
void gm_01_a83e() { objects_102_and_110(0xa83e); }
void gm_01_a8ab() { objects_102_and_110(0xa8ab); }

// 1:A8AE kind 6 on the objects 98 and 105: a walk to world x 141 with record 8 cued
void gm_01_a8ae() {
    using namespace rs;
    set_target(screen_x(141), 165);
    set_arrival(0x96DE, 0x96E7);
    set_cue(kArrivalCues, record(8), 0x2805, 0x1A2F);
    JUMP(gm_01_886b);
}

// 1:A8DF kind 6 on the objects 98 and 106: item 0x6A goes, a walk to world x 141 with the
// companion cued; with the companion at frame 4 item 0x63 comes and object 99's high class byte
// becomes 0x90; `score` + 5
static void objects_98_and_106(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa8f4: goto La8f4;
        case 0xa906: goto La906;
        case 0xa912: goto La912;
        case 0xa92d: goto La92d;
        default: break;
    }
    take_item(0x6A, 0xA8E5);
    put_byte(0x44F9, 0);
    put_word(kTargetX, screen_x(141));
    ENTRY(a8f4);  // the target's y and the arrival
    put_word(kTargetY, 165);
    set_arrival(0x96DE, 0x96E7);
    ENTRY(a906);  // the cue's record and timing
    put_word(kArrivalCues, kCompanion);
    put_word(kArrivalCues + 2, 0x020D);
    ENTRY(a912);  // the companion's frame decides
    cmp8(byte(kCompanion + kFrame), 4);
    if (je()) goto La92d;
    put_word(kArrivalCues + 4, 0xA245);
    put_word(kArrivalCues + 6, 0xA265);
    put_word(kArrivalCues + 8, 0xA27F);
    goto done;
    ENTRY(a92d);  // frame 4
    give_item(0x63, 0xA933);
    put_byte(kClassFlags + 2 * 99 + 1, 0x90);
    put_word(kArrivalCues + 4, 0xA22E);
    put_word(kArrivalCues + 6, 0xA23B);
    put_word(kArrivalCues + 8, 0xA240);
done:
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_a8df() { objects_98_and_106(0xa8df); }
void gm_01_a8f4() { objects_98_and_106(0xa8f4); }
void gm_01_a906() { objects_98_and_106(0xa906); }
void gm_01_a912() { objects_98_and_106(0xa912); }
void gm_01_a92d() { objects_98_and_106(0xa92d); }

// 1:A952 kind 7 on the items 100 and 107: item 0x64 for item 0x68, a walk to world x 552;
// `score` + 5
void gm_01_a952() {
    using namespace rs;
    take_item(0x64, 0xA958);
    give_item(0x68, 0xA95E);
    set_target(screen_x(552), 163);
    set_arrival(0xA2C0, 0xA2CF);
    add_score(5);
    JUMP(gm_01_886b);
}

// 1:A982 item 104 in room 33 within 40 of the companion: item 0x68 goes, two templates change,
// the companion becomes kind 0xFFFF, a walk to world x 360 with records 2 to 6 cued; `score` + 5
static void item_68_in_room_33(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xa98c: goto La98c;
        case 0xa993: goto La993;
        case 0xa99f: goto La99f;
        default: break;
    }
    cmp16(word(kCurrentRoom), 33);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(a98c);  // room 33
    AX = word(kPlayer + kX);
    AX = sub16(AX, word(kCompanion + kX));
    ENTRY(a993);  // AX = the distance, the flags of its subtraction
    if (jl()) AX = neg16(AX);
    cmp16(AX, 40);
    if (jg()) JUMP(gm_01_88a0);
    ENTRY(a99f);  // near enough
    take_item(0x68, 0xA9A5);
    put_byte(0x457A, 19);
    sub_word(0x457B, 2);
    add_word(0x457D, 21);
    put_word(0x457F, 0xA314);
    put_byte(0x4582, 1);
    add_word(0x4586, 24);
    set_target(screen_x(360), 154);
    set_arrival(0xA299, 0xA2A8, 0xA2B4);
    put_word(kCompanion + kKind, 0xFFFF);
    set_cue(kArrivalCues, kCompanion, 0x010D, 0xA2DB, 0xA2E6, 0xA2EF);
    set_cue(kArrivalCues + 10, record(3), 0x0121, 0xA2F8, kKeep, 0xA2FE);
    set_cue(kArrivalCues + 20, record(4), 0x0121, 0xA306, kKeep, 0xA309);
    set_cue(kArrivalCues + 30, record(5), 0x0121, 0xA30C, kKeep, 0xA30F);
    set_cue(kArrivalCues + 40, record(6), 0x0121, 0xA312);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_a982() { item_68_in_room_33(0xa982); }
void gm_01_a98c() { item_68_in_room_33(0xa98c); }
void gm_01_a993() { item_68_in_room_33(0xa993); }
void gm_01_a99f() { item_68_in_room_33(0xa99f); }

// 1:AA6C kind 7 on the items 111 and 109: items 0x6F and 0x6D for item 0x70 (refused without
// 0x6F), a template's MotionBlock and the companion's kind change, two player streams
static void items_6f_and_6d(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xaa77: goto Laa77;
        case 0xaa83: goto Laa83;
        default: break;
    }
    take_item(0x6F, 0xAA72);
    if (jb()) JUMP(gm_01_88a0);
    ENTRY(aa77);  // item 0x6F taken
    take_item(0x6D, 0xAA7D);
    give_item(0x70, 0xAA83);
    ENTRY(aa83);  // item 0x70 given
    put_word(0x4625, 0xA33D);
    put_word(kCompanion + kKind, 112);
    set_stream(kPlayer, 0, 0x96DE);
    set_stream(kPlayer, 1, 0x96E7);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_aa6c() { items_6f_and_6d(0xaa6c); }
void gm_01_aa77() { items_6f_and_6d(0xaa77); }
void gm_01_aa83() { items_6f_and_6d(0xaa83); }

// 1:AAA3 kind 1 on the objects 112 and 114: item 0x70 goes after a walk to world x 427 that
// goes round record 8 (up to three Waypoints) when the player stands above its bottom; a
// template byte changes by DS:44F9; `score` + 5. 1:AB33 is the shared end.
static void objects_112_and_114(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xaaae: goto Laaae;
        case 0xab03: goto Lab03;
        case 0xab0c: goto Lab0c;
        case 0xab1e: goto Lab1e;
        case 0xab33: goto Lab33;
        case 0xab47: goto Lab47;
        default: break;
    }
    cmp16(word(kPlayer + kY), 161);
    if (jge()) goto Lab33;
    ENTRY(aaae);  // the player above y 161
    set_target(screen_x(427), 174);
    AX = word(record(8) + kY);
    AX = add16(AX, word(record(8) + kHeight));
    AX = sub16(AX, word(kPlayer + kY));
    cmp16(AX, word(kPlayer + kHeight));
    if (jl()) goto Lab33;
    AX = word(kPlayer + kX);
    AX = add16(AX, word(kPlayer + kWidth));
    cmp16(AX, word(record(8) + kX));
    if (jl()) goto two_points;
    AX = word(kPlayer + kX);
    AX = sub16(AX, word(record(8) + kX));
    cmp16(AX, word(record(8) + kWidth));
    if (jge()) goto two_points;
    ENTRY(ab03);  // over record 8: three points
    put_word(kThirdX, word(kTargetX));
    AX = word(kTargetY);
    ENTRY(ab0c);  // AX = the y of the second and third points
    put_word(kSecondY, AX);
    put_word(kThirdY, AX);
    put_word(kTargetNext, kSecondWaypoint);
    put_word(kSecondWaypoint, kThirdWaypoint);
    ENTRY(ab1e);  // the first point beside record 8
    AX = sub16(word(record(8) + kX), 16);
    put_word(kTargetX, AX);
    put_word(kSecondX, AX);
    put_word(kTargetY, add16(word(kPlayer + kY), 47));
    ENTRY(ab33);  // the shared end
    take_item(0x70, 0xAB39);
    cmp8(byte(0x44F9), 0);
    if (je()) goto Lab47;
    put_byte(0x44FA, 4);
    goto arrival;
    ENTRY(ab47);  // DS:44F9 clear
    put_byte(0x4526, 1);
arrival:
    set_arrival(0xA326, 0xA335);
    add_score(5);
    JUMP(gm_01_886b);
two_points:
    put_word(kSecondX, word(kTargetX));
    put_word(kSecondY, word(kTargetY));
    put_word(kTargetNext, kSecondWaypoint);
    put_word(kTargetX, word(kPlayer + kX));
    goto Lab33;
}
void gm_01_aaa3() { objects_112_and_114(0xaaa3); }
void gm_01_aaae() { objects_112_and_114(0xaaae); }
void gm_01_ab03() { objects_112_and_114(0xab03); }
void gm_01_ab0c() { objects_112_and_114(0xab0c); }
void gm_01_ab1e() { objects_112_and_114(0xab1e); }
void gm_01_ab33() { objects_112_and_114(0xab33); }
void gm_01_ab47() { objects_112_and_114(0xab47); }

// 1:AB60 kind 1 on the objects 0x69 and 0x71 unless the player stands in record 7's box (only
// its right and bottom edges tested): item 0x69 goes, a walk to world x 752 with record 3 cued;
// `score` + 5
static void objects_69_and_71(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xab63: goto Lab63;
        case 0xab84: goto Lab84;
        default: break;
    }
    AX = word(kPlayer + kX);
    ENTRY(ab63);  // AX = the player's x
    AX = add16(AX, 8);
    AX = sub16(AX, word(record(7) + kX));
    cmp16(AX, word(record(7) + kWidth));
    if (jge()) goto Lab84;
    AX = word(kPlayer + kY);
    AX = add16(AX, word(kPlayer + kHeight));
    AX = sub16(AX, word(record(7) + kY));
    cmp16(AX, word(record(7) + kHeight));
    if (jge()) goto Lab84;
    JUMP(gm_01_88a0);
    ENTRY(ab84);  // outside the box
    take_item(0x69, 0xAB8A);
    put_byte(0x4628, 1);
    put_byte(0x4629, 0x47);
    add_word(0x462C, 7);
    set_target(screen_x(752), 172);
    set_arrival(0xA362, 0xA370);
    set_cue(kArrivalCues, record(3), 0x0209, 0xA34F, kKeep, 0xA355);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_ab60() { objects_69_and_71(0xab60); }
void gm_01_ab63() { objects_69_and_71(0xab63); }
void gm_01_ab84() { objects_69_and_71(0xab84); }

// 1:ABD5 kind 2 on item 0x6C while record 3 is in state 1, the player right of world x 735 and
// below y 123, or in or near record 7 below y 123: item 0x6C for item 0x6A, a walk to world x
// 752 with record 3 cued; `score` + 5
static void item_6c(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xabdf: goto Labdf;
        case 0xabe9: goto Labe9;
        case 0xac07: goto Lac07;
        case 0xac11: goto Lac11;
        case 0xac38: goto Lac38;
        case 0xac50: goto Lac50;
        default: break;
    }
    cmp8(byte(record(3) + kState), 1);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(abdf);  // record 3 in state 1
    AX = word(kPlayer + kX);
    AX = add16(AX, word(kScrollX));
    cmp16(AX, 735);
    ENTRY(abe9);  // the flags of the world x against 735
    if (jl()) goto near_record_7;
    cmp16(word(kPlayer + kY), 123);
    if (jge()) goto Lac11;
near_record_7:
    AX = word(kPlayer + kX);
    AX = sub16(AX, word(record(7) + kX));
    cmp16(AX, word(record(7) + kWidth));
    if (jge()) goto Lac11;
    AX = sub16(AX, word(record(7) + kWidth));
    cmp16(AX, static_cast<u16>(-50));
    if (jl()) JUMP(gm_01_88a0);
    ENTRY(ac07);  // the y test
    cmp16(word(kPlayer + kY), 123);
    if (jge()) goto Lac11;
    JUMP(gm_01_88a0);
    ENTRY(ac11);  // the place allowed
    take_item(0x6C, 0xAC17);
    give_item(0x6A, 0xAC1D);
    put_byte(0x4628, 0);
    set_target(screen_x(752), 172);
    set_arrival(0xA379);
    ENTRY(ac38);  // the arrival's channel 1
    set_arrival(kKeep, 0xA390);
    put_word(kArrivalCues, record(3));
    put_word(kArrivalCues + 2, 0x023B);
    put_word(kArrivalCues + 4, 0xA359);
    ENTRY(ac50);  // the cue's channel 2
    put_word(kArrivalCues + 8, 0xA35F);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_abd5() { item_6c(0xabd5); }
void gm_01_abdf() { item_6c(0xabdf); }
void gm_01_abe9() { item_6c(0xabe9); }
void gm_01_ac07() { item_6c(0xac07); }
void gm_01_ac11() { item_6c(0xac11); }
void gm_01_ac38() { item_6c(0xac38); }
void gm_01_ac50() { item_6c(0xac50); }

// 1:AC5E kind 1 on the objects 0x63 and 0x74: a walk to world x 910 with record 6 cued
void gm_01_ac5e() {
    using namespace rs;
    set_target(screen_x(910), 140);
    set_arrival(0xA3A2, 0xA3B8);
    set_cue(kArrivalCues, record(6), 0x0109, 0x1A2C);
    JUMP(gm_01_886b);
}

// The item twins: item 0x75 moves the companion (1:AC8F), item 0x76 record 3 (1:AE29), into the
// first box, the second box or beside the player, by where the player stands; the item's bytes
// of the game state (a byte, x, y and a stream word) follow. Each twin hands over to the other
// when only the other item is carried.
struct Twin {
    u16 own_class, other_class;  // the low bytes of the two items' `object_class_flags`
    u16 bytes;                   // the item's byte, then its x, y and stream words
    u16 rec;                     // the record moved
};
constexpr Twin kTwin75 = {ia::kClassFlags + 2 * 0x75, ia::kClassFlags + 2 * 0x76, 0x46E8, ia::record(2)};
constexpr Twin kTwin76 = {ia::kClassFlags + 2 * 0x76, ia::kClassFlags + 2 * 0x75, 0x46F1, ia::record(3)};

// Step 5.1 on: the first box's stores, up to the accept response.
static void first_box(const Twin& t) {
    using namespace rs;
    put_byte(t.own_class, and8(byte(t.own_class), 0xFD));
    put_word(t.bytes + 5, 0xA3FE);
    put_byte(t.bytes, 9);
    put_word(t.bytes + 1, 131);
    put_word(t.bytes + 3, 156);
    put_word(kTargetX, add16(shr16(word(kPlayer + kWidth), 1), 122));
    put_word(kTargetY, add16(word(kPlayer + kHeight), 93));
    set_arrival(0xA3C7, 0xA3CD, 0xA3D0);
    put_word(t.rec + kExtra10, 0xFE70);
    put_word(t.rec + kX, 130);
    put_word(t.rec + kY, 113);
    set_cue(kArrivalCues, t.rec, 0x0201, 0xA3DF, 0xA3E5, 0xA3E9);
}
// The second box's stores up to its arrival (step 2.4).
static void second_box_place(const Twin& t) {
    using namespace rs;
    put_byte(t.own_class, and8(byte(t.own_class), 0xFD));
    put_byte(t.bytes, 10);
    put_word(t.bytes + 1, 160);
    put_word(t.bytes + 3, 132);
    put_word(kTargetX, add16(shr16(word(kPlayer + kWidth), 1), 155));
    put_word(kTargetY, add16(word(kPlayer + kHeight), 90));
}
// The fallback's stores: the player's streams, the record 29 left of and 68 below the
// player's corner, the item's x and y with it.
static void beside_player(const Twin& t) {
    using namespace rs;
    set_stream(kPlayer, 0, 0xA422);
    set_stream(kPlayer, 1, 0xA42A);
    set_stream(kPlayer, 2, 0xA42F);
    AX = sub16(word(kPlayer + kX), 29);
    put_word(t.rec + kX, AX);
    put_word(t.bytes + 1, AX);
    AX = add16(word(kPlayer + kY), 68);
    put_word(t.rec + kY, AX);
    put_word(t.bytes + 3, AX);
    channel(t.rec, 0, 0xA434, 0, 3, 2);
}

// 1:AC8F item 0x75 (kind 2 on panel id 143, kind 5 on object 0x75)
static void item_75(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xaca2: goto Laca2;
        case 0xaca5: goto Laca5;
        case 0xacb0: goto Lacb0;
        case 0xacb5: goto Lacb5;
        case 0xacbf: goto Lacbf;
        case 0xacc9: goto Lacc9;
        case 0xacd4: goto Lacd4;
        case 0xacde: goto Lacde;
        case 0xace8: goto Lace8;
        default: break;
    }
    find_item(0x75, 0xAC95);
    if (jae()) goto Laca5;
    find_item(0x76, 0xAC9D);
    if (jae()) JUMP(gm_01_ae29);
    ENTRY(aca2);  // neither item carried
    JUMP(gm_01_88a0);
    ENTRY(aca5);  // item 0x75 carried
    take_item(0x75, 0xACAB);
    ENTRY(acb0);  // CF = 1: item 0x75 not taken
    if (jb()) JUMP(gm_01_ae29);
    ENTRY(acb5);  // item 0x76's class bit decides the box
    test8(byte(kTwin75.other_class), 0x02);
    if (je()) JUMP(gm_01_ad5d);
    ENTRY(acbf);  // the first box's left edge
    cmp16(word(kPlayer + kX), 119);
    if (jl()) JUMP(gm_01_ade7);
    ENTRY(acc9);  // its right edge
    cmp16(word(kPlayer + kX), 139);
    if (jg()) JUMP(gm_01_ade7);
    ENTRY(acd4);  // its top
    cmp16(word(kPlayer + kY), 90);
    if (jl()) JUMP(gm_01_ade7);
    ENTRY(acde);  // its bottom
    cmp16(word(kPlayer + kY), 100);
    if (jg()) JUMP(gm_01_ade7);
    ENTRY(ace8);  // in the first box
    first_box(kTwin75);
    JUMP(gm_01_886b);
}
void gm_01_ac8f() { item_75(0xac8f); }
void gm_01_aca2() { item_75(0xaca2); }
void gm_01_aca5() { item_75(0xaca5); }
void gm_01_acb0() { item_75(0xacb0); }
void gm_01_acb5() { item_75(0xacb5); }
void gm_01_acbf() { item_75(0xacbf); }
void gm_01_acc9() { item_75(0xacc9); }
void gm_01_acd4() { item_75(0xacd4); }
void gm_01_acde() { item_75(0xacde); }
void gm_01_ace8() { item_75(0xace8); }

// 1:AD5D item 0x75's second box: player x 146 to 166, y 90 to 100
static void item_75_second_box(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xad68: goto Lad68;
        case 0xad77: goto Lad77;
        case 0xada8: goto Lada8;
        case 0xadc0: goto Ladc0;
        default: break;
    }
    cmp16(word(kPlayer + kX), 146);
    if (jl()) JUMP(gm_01_ade7);
    ENTRY(ad68);  // the box's right edge
    cmp16(word(kPlayer + kX), 166);
    if (jg()) JUMP(gm_01_ade7);
    cmp16(word(kPlayer + kY), 90);
    if (jl()) JUMP(gm_01_ade7);
    ENTRY(ad77);  // its bottom
    cmp16(word(kPlayer + kY), 100);
    if (jg()) JUMP(gm_01_ade7);
    second_box_place(kTwin75);
    ENTRY(ada8);  // the arrival
    set_arrival(0xA3D3, 0xA3D9, 0xA3DC);
    put_word(kTwin75.rec + kX, 161);
    ENTRY(adc0);  // the record's y
    put_word(kTwin75.rec + kY, 92);
    set_cue(kArrivalCues, kTwin75.rec, 0x0201, 0xA3ED, 0xA3F4, 0xA3F9);
    JUMP(gm_01_886b);
}
void gm_01_ad5d() { item_75_second_box(0xad5d); }
void gm_01_ad68() { item_75_second_box(0xad68); }
void gm_01_ad77() { item_75_second_box(0xad77); }
void gm_01_ada8() { item_75_second_box(0xada8); }
void gm_01_adc0() { item_75_second_box(0xadc0); }

// 1:ADE7 item 0x75 beside the player
void gm_01_ade7() {
    beside_player(kTwin75);
    JUMP(gm_01_886b);
}

// 1:AE29 item 0x76 (kind 2 on panel id 144, kind 5 on object 0x76)
static void item_76(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xae3c: goto Lae3c;
        case 0xae3f: goto Lae3f;
        case 0xae4a: goto Lae4a;
        case 0xae54: goto Lae54;
        case 0xae5e: goto Lae5e;
        case 0xae69: goto Lae69;
        case 0xae6e: goto Lae6e;
        case 0xae73: goto Lae73;
        case 0xae7d: goto Lae7d;
        default: break;
    }
    find_item(0x76, 0xAE2F);
    if (jae()) goto Lae3f;
    find_item(0x75, 0xAE37);
    if (jae()) JUMP(gm_01_ac8f);
    ENTRY(ae3c);  // neither item carried
    JUMP(gm_01_88a0);
    ENTRY(ae3f);  // item 0x76 carried
    take_item(0x76, 0xAE45);
    if (jb()) JUMP(gm_01_88a0);
    ENTRY(ae4a);  // item 0x75's class bit decides the box
    test8(byte(kTwin76.other_class), 0x02);
    if (je()) JUMP(gm_01_aef2);
    ENTRY(ae54);  // the first box's left edge
    cmp16(word(kPlayer + kX), 119);
    if (jl()) JUMP(gm_01_af7c);
    ENTRY(ae5e);  // its right edge
    cmp16(word(kPlayer + kX), 139);
    if (jg()) JUMP(gm_01_af7c);
    ENTRY(ae69);  // its top
    cmp16(word(kPlayer + kY), 90);
    ENTRY(ae6e);  // the flags of the top's test
    if (jl()) JUMP(gm_01_af7c);
    ENTRY(ae73);  // its bottom
    cmp16(word(kPlayer + kY), 100);
    if (jg()) JUMP(gm_01_af7c);
    ENTRY(ae7d);  // in the first box
    first_box(kTwin76);
    JUMP(gm_01_886b);
}
void gm_01_ae29() { item_76(0xae29); }
void gm_01_ae3c() { item_76(0xae3c); }
void gm_01_ae3f() { item_76(0xae3f); }
void gm_01_ae4a() { item_76(0xae4a); }
void gm_01_ae54() { item_76(0xae54); }
void gm_01_ae5e() { item_76(0xae5e); }
void gm_01_ae69() { item_76(0xae69); }
void gm_01_ae6e() { item_76(0xae6e); }
void gm_01_ae73() { item_76(0xae73); }
void gm_01_ae7d() { item_76(0xae7d); }

// 1:AEF2 item 0x76's second box: player x 146 to 166, y 90 to 100
static void item_76_second_box(u16 entry) {
    using namespace rs;
    if (entry == 0xaefd) goto Laefd;
    cmp16(word(kPlayer + kX), 146);
    if (jl()) JUMP(gm_01_af7c);
    ENTRY(aefd);  // the box's right edge
    cmp16(word(kPlayer + kX), 166);
    if (jg()) JUMP(gm_01_af7c);
    cmp16(word(kPlayer + kY), 90);
    if (jl()) JUMP(gm_01_af7c);
    cmp16(word(kPlayer + kY), 100);
    if (jg()) JUMP(gm_01_af7c);
    second_box_place(kTwin76);
    set_arrival(0xA3D3, 0xA3D9, 0xA3DC);
    put_word(kTwin76.rec + kX, 161);
    put_word(kTwin76.rec + kY, 92);
    set_cue(kArrivalCues, kTwin76.rec, 0x0201, 0xA3ED, 0xA3F4, 0xA3F9);
    JUMP(gm_01_886b);
}
void gm_01_aef2() { item_76_second_box(0xaef2); }
void gm_01_aefd() { item_76_second_box(0xaefd); }

// 1:AF7C item 0x76 beside the player
void gm_01_af7c() {
    beside_player(kTwin76);
    JUMP(gm_01_886b);
}

// 1:AFBE kind 5 on item 0x78 in room 39: item 0x78 goes, a walk to (39, 155) with record 6
// cued; `score` + 5
static void item_78_in_room_39(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0xafc8: goto Lafc8;
        case 0xafec: goto Lafec;
        case 0xaff2: goto Laff2;
        default: break;
    }
    cmp16(word(kCurrentRoom), 39);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(afc8);  // room 39
    take_item(0x78, 0xAFCE);
    set_target(39, 155);
    set_arrival(0xA438, 0xA441);
    put_word(kArrivalCues, record(6));
    ENTRY(afec);  // the cue's timing
    put_word(kArrivalCues + 2, 0x0107);
    ENTRY(aff2);  // the cue's stream
    put_word(kArrivalCues + 4, 0x1A2C);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_afbe() { item_78_in_room_39(0xafbe); }
void gm_01_afc8() { item_78_in_room_39(0xafc8); }
void gm_01_afec() { item_78_in_room_39(0xafec); }
void gm_01_aff2() { item_78_in_room_39(0xaff2); }

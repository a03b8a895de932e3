// Game code of the code segment's page 1:9000 to 1:9FFF, in offset order.
#include "gm.h"
#include "host.h"  // host_log_once: a group counter out of its range
#include "interaction.h"
#include "responses.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// AdLib register access: the table load's loop (its head is in gen_08.cpp), the OPL2 register
// write with the delays the initialisation measured, and key on and key off of one channel.

// The table load's body (gen_08.cpp): its loop runs on into this page.
void adlib_table_load(u16 entry);

// 1:9007 the table load at its register write: AX = a table word, SI past it, DS = CS
void gm_01_9007() { adlib_table_load(0x9007); }

// 1:900C OPL2 register AL := AH through ports 0x388 and 0x389, each write followed by its delay
// loop (`adlib_index_delay`, `adlib_data_delay`). Keeps AX, CX, DX and CF.
void gm_01_900c() {
    push16(AX);
    push16(CX);
    push16(DX);
    DX = 0x388;
    rt_out8(DX, AL, AT(0x9012));
    CX = RD16(cs(0x8FFA));
index_delay:
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto index_delay;
    }
    DX = inc16(DX);
    AL = AH;
    rt_out8(DX, AL, AT(0x901C));
    CX = RD16(cs(0x8FF8));
data_delay:
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto data_delay;
    }
    DX = pop16();
    CX = pop16();
    AX = pop16();
    RET();
}

// 1:902E key on channel BL with the `AdlibInstrument` at DS:SI and the note word CX: the
// instrument's ten operator registers and its feedback/connection, then the frequency and
// the key bit. Out: BH = the channel, BL = its modulator offset, AX = the last write; keeps CX,
// DX and SI. The entry 1:902C first takes the note word from the record's bytes 0 and 1.
static void adlib_key_on(u16 entry) {
    if (entry == 0x902e) goto L902e;
    CX = RD16(ds(SI));
    ENTRY(902e);  // CX = the note word, DS:SI the instrument
    BH = 0;
    AL = RD8(cs(BX + 0x90BB));  // `adlib_operator_table`
    BH = BL;
    BL = AL;
    {
        // Thirteen straight-line writes in the game's code: the modulator's registers at op,
        // the carrier's at op + 3, in this order, from these bytes of the record.
        static constexpr struct {
            u8 reg, byte;
        } kOps[] = {{0x20, 4}, {0x23, 9},  {0x40, 5},  {0x43, 10}, {0x60, 6},
                    {0x80, 7}, {0x63, 11}, {0x83, 12}, {0xE0, 8},  {0xE3, 13}};
        for (u16 i = 0; i < 10; ++i) {
            AL = add8(BL, kOps[i].reg);
            AH = RD8(ds(SI + kOps[i].byte));
            call_near(gm_01_900c, static_cast<u16>(0x9041 + 10 * i));
        }
    }
    AL = add8(BH, 0xC0);
    AH = RD8(ds(SI + 14));
    call_near(gm_01_900c, 0x90A5);
    AL = add8(BH, 0xA0);
    AH = CL;
    call_near(gm_01_900c, 0x90AE);
    AL = add8(BH, 0xB0);
    AH = or8(CH, 0x20);  // key on
    call_near(gm_01_900c, 0x90BA);
    RET();
}
void gm_01_902c() { adlib_key_on(0x902c); }
void gm_01_902e() { adlib_key_on(0x902e); }

// 1:90BB `adlib_operator_table`: nine operator offsets; no routine starts here
void gm_01_90bb() { rt_bad_code(AT(0x90BB)); }

// 1:90C4 key off channel BL: register B0h + channel := AH (its last note word's high byte)
// without the key bit. Out: AL = B0h + channel, AH = AH AND DFh.
void gm_01_90c4() {
    AL = add8(BL, 0xB0);
    AH = and8(AH, 0xDF);
    call_near(gm_01_900c, 0x90CE);
    RET();
}

// ---------------------------------------------------------------------------------------------
// 1:989E to 1:98FF: the reaction 1:989E.

// 1:989E kind 0 on the objects 0 and 1, with the player in bank file 0: item 1 to the end of
// the inventory, new player streams and record 11's channel 0, `score` + 5; when the player
// shows a frame other than 0 its channels start at index 3 after the accept response. The
// routine has no entry of its own; the two rows of the pair enter it through
// gm_01_989e_reaction.
static void reaction_989e(u16 entry) {
    using namespace ia;
    if (entry == 0x98ec) goto L98ec;
    cmp8(RD8(ds(kPlayerBank)), 0);
    if (jne()) JUMP(gm_01_88a0);
    WR8(ds(0x3622), 0);
    set_channel(record(11), 0, 0x1A2E, 0, 3, 1);
    AX = 1;
    call_near(gm_01_88f3, 0x98C8);
    call_near(gm_01_88d9, 0x98CB);
    set_stream(kPlayer, 0, 0x99CB);
    set_stream(kPlayer, 1, 0x99E8);
    set_stream(kPlayer, 2, 0x99FE);
    add_score(5);
    cmp8(RD8(ds(kPlayer + kFrame)), 0);
    if (je()) JUMP(gm_01_886b);
    ENTRY(98ec);  // the player's frame not 0: the accept response, then the index bytes
    call_near(gm_01_886b, 0x98EF);
    for (int c = 0; c < 3; ++c) WR8(ds(kPlayer + chan(c) + kIndex), 3);
    cpu.cf = 1;
    RET();
}
void gm_01_989e_reaction() { reaction_989e(0x989e); }
void gm_01_98ec() { reaction_989e(0x98ec); }

// ---------------------------------------------------------------------------------------------
// 1:9900 to 1:9FFF: response handlers.

// 1:9900 record 4 at frame 3: records 4 and 9 start, three bytes of the game state change, a
// walk to (210, 157); `score` + 5
static void record_4_at_frame_3(u16 entry) {
    using namespace rs;
    if (entry == 0x990a) goto L990a;
    cmp8(byte(record(4) + kFrame), 3);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(990a);  // record 4 at frame 3
    channel(record(4), 0, 0x9A59, kKeep, 10);
    channel(record(4), 2, 0x9A64, kKeep, 10);
    put_byte(0x35E4, 10);
    add_word(0x35E7, 27);
    put_byte(0x3611, 42);
    put_byte(record(9) + kState, 1);
    set_target(210, 157);
    set_arrival(0x9A14, 0x9A26);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_9900() { record_4_at_frame_3(0x9900); }
void gm_01_990a() { record_4_at_frame_3(0x990a); }

// 1:9954 two bytes of the game state change, a walk to (55, 156) with record 5 cued; `score` + 5
static void cue_record_5(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0x995e: goto L995e;
        case 0x9976: goto L9976;
        default: break;
    }
    put_byte(0x35ED, 16);
    add_word(0x35EE, 17);
    ENTRY(995e);  // the walk and its arrival
    set_target(55, 156);
    set_arrival(0x9A2C, 0x9A46);
    ENTRY(9976);  // the cue
    BX = kArrivalCues;
    set_cue(BX, record(5), 0x0215, 0x9A6C, 0x9A73);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_9954() { cue_record_5(0x9954); }
void gm_01_995e() { cue_record_5(0x995e); }
void gm_01_9976() { cue_record_5(0x9976); }

// 1:9994 in room 3, items 6 and 7 go: the companion starts where the player stands, with record
// 19 and two new player streams; `score` + 5
static void items_6_and_7_in_room_3(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0x999e: goto L999e;
        case 0x99cb: goto L99cb;
        default: break;
    }
    cmp16(word(kCurrentRoom), 3);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(999e);  // room 3
    take_item(6, 0x99A4);
    take_item(7, 0x99AA);
    put_word(kCompanion + kX, word(kPlayer + kX));
    put_word(kCompanion + kY, word(kPlayer + kY));
    channel(kCompanion, 0, 0x9A91, 0, 7, 2);
    ENTRY(99cb);  // the companion's channels 1 and 2 on
    channel(kCompanion, 1, 0x9A95, 0, 7, 2);
    channel(kCompanion, 2, 0x9A9B, 0, 7, 2);
    channel(record(19), 0, 0x9BC8, 0, 7, 2);
    channel(record(19), 1, 0x9BCC, 0, 7, 2);
    channel(record(19), 2, 0x9BCE, 0, 7, 2);
    set_stream(kPlayer, 0, 0x9A78);
    set_stream(kPlayer, 1, 0x9A87);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_9994() { items_6_and_7_in_room_3(0x9994); }
void gm_01_999e() { items_6_and_7_in_room_3(0x999e); }
void gm_01_99cb() { items_6_and_7_in_room_3(0x99cb); }

// 1:9A48 record 3 in use: its three channels start 15 passes late, a walk to 16 left of and 24
// below its corner; `score` + 5
static void start_record_3(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0x9a52: goto L9a52;
        case 0x9a78: goto L9a78;
        case 0x9a91: goto L9a91;
        default: break;
    }
    cmp8(byte(record(3) + kState), 0);
    if (je()) JUMP(gm_01_88a0);
    ENTRY(9a52);  // record 3 in use
    channel(record(3), 0, 0x9B21, 0, 15);
    channel(record(3), 1, 0x9B26, 0, 15);
    set_stream(record(3), 2, 0x9B2B);
    ENTRY(9a78);  // channel 2's index and countdown
    channel(record(3), 2, kKeep, 0, 15);
    put_word(kTargetX, sub16(word(record(3) + kX), 16));
    AX = add16(word(record(3) + kY), 24);
    ENTRY(9a91);  // AX = the target y
    put_word(kTargetY, AX);
    set_arrival(0x9AA1, 0x9AB2);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_9a48() { start_record_3(0x9a48); }
void gm_01_9a52() { start_record_3(0x9a52); }
void gm_01_9a78() { start_record_3(0x9a78); }
void gm_01_9a91() { start_record_3(0x9a91); }

// 1:9AA8 item 0x11 goes: record 12 comes and starts, records 7 to 10 start late, record 13
// goes; a walk below record 7; `score` + 5
static void item_11(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0x9b12: goto L9b12;
        case 0x9b21: goto L9b21;
        default: break;
    }
    take_item(0x11, 0x9AAE);
    put_byte(record(12) + kState, 1);
    channel(record(12), 0, 0x9B35, 0, 1, 2);
    channel(record(12), 1, 0x9B50, 0, 1, 1);
    channel(record(9), 0, 0x1A2E, 0, 58, 1);
    channel(record(10), 0, 0x1A2E, 0, 50, 1);
    put_byte(record(13) + kState, 0);
    set_stream(record(7), 1, 0x9B85);
    ENTRY(9b12);  // record 7 channel 1's bytes
    channel(record(7), 1, kKeep, 0, 50, 1);
    ENTRY(9b21);  // record 7 channel 2 on
    channel(record(7), 2, 0x9B8F, 0, 50, 1);
    channel(record(8), 1, 0x9B85, 8, 64, 1);
    channel(record(8), 2, 0x9B8F, 8, 64, 1);
    put_word(kTargetX, add16(word(record(7) + kX), 12));
    put_word(kTargetY, add16(word(record(7) + kY), 52));
    set_arrival(0x9ABC, 0x9AD6);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_9aa8() { item_11(0x9aa8); }
void gm_01_9b12() { item_11(0x9b12); }
void gm_01_9b21() { item_11(0x9b21); }

// 1:9B86 item 0x12 goes: the room scrolls from x 160, record 12 becomes kind 1035, a walk beside
// record 16; `score` + 5
static void item_12(u16 entry) {
    using namespace rs;
    if (entry == 0x9ba7) goto L9ba7;
    take_item(0x12, 0x9B8C);
    put_word(kScrollLeftLimit, 160);
    put_word(record(12) + kKind, 0x040B);
    put_word(kTargetX, add16(word(record(16) + kX), 38));
    AX = add16(word(record(16) + kY), 40);
    ENTRY(9ba7);  // AX = the target y
    put_word(kTargetY, AX);
    set_arrival(0x99C8);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_9b86() { item_12(0x9b86); }
void gm_01_9ba7() { item_12(0x9ba7); }

// 1:9BB8 items 0x17 and 1 go: records 18 and 14 start 14 passes after a walk beside record 18;
// `score` + 5
void gm_01_9bb8() {
    using namespace rs;
    take_item(0x17, 0x9BBE);
    take_item(1, 0x9BC4);
    put_word(record(18) + kExtra10, 100);
    channel(record(18), 0, 0x9B99, 0, kKeep, 2);
    channel(record(18), 2, 0x9BA0, 0, kKeep, 2);
    put_byte(record(14) + kState, 3);
    put_word(record(14) + kExtra10, 100);
    channel(record(14), 0, 0x9BA7, 0, kKeep, 2);
    channel(record(14), 1, 0x9BB2, 0, kKeep, 2);
    channel(record(14), 2, 0x9BBD, 0, kKeep, 2);
    put_word(kTargetX, add16(word(record(18) + kX), 68));
    put_word(record(14) + kX, add16(word(record(18) + kX), 61));
    put_word(kTargetY, add16(word(record(18) + kY), 30));
    put_word(record(14) + kY, add16(word(record(18) + kY), 8));
    set_arrival(0x9AEB, 0x9B03, 0x9B12);
    call_near(gm_01_886b, 0x9C58);
    // The walk's length from `walk_steps` itself, its low byte only.
    AL = add8(byte(kWalkSteps), 14);
    countdown(record(18), 0, AL);
    countdown(record(18), 2, AL);
    countdowns(record(14), AL);
    add_score(5);
    cpu.cf = 1;
    RET();
}

// 1:9C73 item 0x3F goes: record 10 starts 36 passes after a walk below record 8; `score` + 5
void gm_01_9c73() {
    using namespace rs;
    take_item(0x3F, 0x9C79);
    put_byte(0x3AE2, 1);
    channel(record(10), 0, 0x1A2C, 0, kKeep, 1);
    put_word(kTargetX, word(record(8) + kX));
    put_word(kTargetY, add16(word(record(8) + kY), 15));
    set_arrival(0x9BD6, 0x9C0C, 0x9C2F);
    call_near(gm_01_886b, 0x9CB2);
    countdown(record(10), 0, add8(AL, 36));
    add_score(5);
    cpu.cf = 1;
    RET();
}

// 1:9CBE in room 6, item 0x35 goes: a walk to world x 820; records 7, 10, 8 and 9 start 8, 40 and
// 50 passes after it; `score` + 5
static void item_35_in_room_6(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0x9cc8: goto L9cc8;
        case 0x9d2b: goto L9d2b;
        case 0x9d7b: goto L9d7b;
        case 0x9dc0: goto L9dc0;
        case 0x9dce: goto L9dce;
        default: break;
    }
    cmp16(word(kCurrentRoom), 6);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(9cc8);  // room 6
    take_item(0x35, 0x9CCE);
    set_target(screen_x(820), 160);
    set_arrival(0x9C4B, 0x9C8D, 0x9CC2);
    channel(record(7), 0, 0x9CF7, 0, kKeep, 2);
    channel(record(7), 1, 0x9D02, 0, kKeep, 2);
    channel(record(7), 2, 0x9D2B, 0, kKeep, 2);
    channel(record(10), 0, 0x1A2C, 0);
    ENTRY(9d2b);  // record 10 channel 0's period on
    channel(record(10), 0, kKeep, kKeep, kKeep, 1);
    channel(record(10), 1, 0x9D54, 0, kKeep, 1);
    channel(record(10), 2, 0x9D67, 0, kKeep, 1);
    channel(record(8), 0, 0x1A2C, 0, kKeep, 1);
    channel(record(8), 1, 0x9D83, 0, kKeep, 1);
    channel(record(8), 2, 0x9D7B, 0);
    ENTRY(9d7b);  // record 8 channel 2's period on
    channel(record(8), 2, kKeep, kKeep, kKeep, 1);
    channel(record(9), 0, 0x1A2C, 0, kKeep, 1);
    channel(record(9), 1, 0x9D8A, 0, kKeep, 1);
    channel(record(9), 2, 0x9D7B, 0, kKeep, 1);
    call_near(gm_01_886b, 0x9DB3);
    AL = add8(AL, 8);
    countdowns(record(7), AL);
    AL = add8(AL, 32);
    ENTRY(9dc0);  // AL = record 10's countdown
    countdowns(record(10), AL);
    AL = add8(AL, 10);
    countdown(record(8), 0, AL);
    ENTRY(9dce);  // AL = the countdown of record 8's channels 1 and 2 and of record 9
    countdown(record(8), 1, AL);
    countdown(record(8), 2, AL);
    countdowns(record(9), AL);
    add_score(5);
    cpu.cf = 1;
    RET();
}
void gm_01_9cbe() { item_35_in_room_6(0x9cbe); }
void gm_01_9cc8() { item_35_in_room_6(0x9cc8); }
void gm_01_9d2b() { item_35_in_room_6(0x9d2b); }
void gm_01_9d7b() { item_35_in_room_6(0x9d7b); }
void gm_01_9dc0() { item_35_in_room_6(0x9dc0); }
void gm_01_9dce() { item_35_in_room_6(0x9dce); }

// 1:9DE4 the companion at frame 6: its new stream starts 12 passes after a walk below record 3;
// `score` + 5
static void companion_at_frame_6(u16 entry) {
    using namespace rs;
    if (entry == 0x9dee) goto L9dee;
    cmp8(byte(kCompanion + kFrame), 6);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(9dee);  // the companion at frame 6
    set_stream(kCompanion, 0, 0x9DC0);
    put_word(kTargetX, sub16(word(record(3) + kX), 15));
    put_word(kTargetY, add16(word(record(3) + kY), 33));
    set_arrival(0x9D91, 0x9DB2);
    call_near(gm_01_886b, 0x9E15);
    countdown(kCompanion, 0, add8(AL, 12));
    add_score(5);
    cpu.cf = 1;
    RET();
}
void gm_01_9de4() { companion_at_frame_6(0x9de4); }
void gm_01_9dee() { companion_at_frame_6(0x9dee); }

// 1:9E21 in room 9 with the companion away, item 0x2F goes: records 3 to 6 start after a walk to
// (118, 167), each with a group of objects spawned around it (7 around record 3, 8 around each
// of records 4, 5 and 6), 25, 57, 69 and 81 passes after the walk; `score` + 5
static void item_2f_in_room_9(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0x9e2b: goto L9e2b;
        case 0x9e35: goto L9e35;
        case 0x9ee2: goto L9ee2;
        case 0x9f0a: goto L9f0a;
        case 0x9f10: goto L9f10;
        default: break;
    }
    cmp16(word(kCurrentRoom), 9);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(9e2b);  // room 9
    cmp8(byte(kCompanion + kState), 0);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(9e35);  // the companion away
    take_item(0x2F, 0x9E3B);
    put_byte(kProximityDisabled, 1);
    set_arrival(0x9DCE, 0x9DE5);
    set_target(118, 167);
    channel(record(3), 0, 0x9DF6, 0, kKeep, 1);
    channel(record(3), 1, 0x9E18, 0, kKeep, 1);
    channel(record(3), 2, 0x9E2B, 0, kKeep, 1);
    for (int r = 4; r <= 6; ++r) channel(record(r), 0, 0x1A2C, 0, kKeep, 2);
    call_near(gm_01_886b, 0x9EBB);
    AL = add8(AL, 8);
    countdowns(record(3), AL);
    AL = add8(AL, 17);
    CX = 7;
    BX = 0x9E3E;  // the group's template
    SI = 0x9E6A;  // seven entries, then the eight of DS:9EA2
    DI = record(3);
    call_near(gm_01_9f11, 0x9ED7);
    AL = add8(AL, 32);
    countdown(record(4), 0, AL);
    SI = 0x9EA2;
    DI = record(4);
    ENTRY(9ee2);  // AL the countdown, BX the template, SI the list, DI the record
    CX = 8;
    call_near(gm_01_9f11, 0x9EE8);
    AL = add8(AL, 12);
    countdown(record(5), 0, AL);
    CX = 8;
    SI = 0x9EA2;
    DI = record(5);
    call_near(gm_01_9f11, 0x9EF9);
    AL = add8(AL, 12);
    countdown(record(6), 0, AL);
    CX = 8;
    SI = 0x9EA2;
    DI = record(6);
    call_near(gm_01_9f11, 0x9F0A);
    ENTRY(9f0a);  // the groups made
    add_score(5);
    cpu.cf = 1;
    ENTRY(9f10);  // the return
    RET();
}
void gm_01_9e21() { item_2f_in_room_9(0x9e21); }
void gm_01_9e2b() { item_2f_in_room_9(0x9e2b); }
void gm_01_9e35() { item_2f_in_room_9(0x9e35); }
void gm_01_9ee2() { item_2f_in_room_9(0x9ee2); }
void gm_01_9f0a() { item_2f_in_room_9(0x9f0a); }
void gm_01_9f10() { item_2f_in_room_9(0x9f10); }

// 1:9F11 spawn a group: for each of the CX `SpawnListEntry`s at DS:SI (dx, dy, the streams of
// channels 1 and 2) the template at BX moves to the record at DI plus (dx, dy), its MotionBlock
// takes the two streams and one object is spawned from it, whose channel 0 then waits AL passes.
// Out: AX, BX and DI as on entry, CX = 0, DL = AL, SI past the list; the template and its block
// keep the last entry's values. A spawn that makes no record (CF = 1: an optional template with
// optional objects off, or no free record, DI then not a new record) gets no countdown.
void gm_01_9f11() {
    push16(AX);
    DL = AL;
entry:
    lodsw();
    AX = add16(AX, RD16(ds(DI + 2)));
    WR16(ds(BX + 3), AX);
    lodsw();
    AX = add16(AX, RD16(ds(DI + 4)));
    WR16(ds(BX + 5), AX);
    push16(DI);
    DI = RD16(ds(BX + 7));
    lodsw();
    WR16(ds(DI + 10), AX);
    lodsw();
    WR16(ds(DI + 14), AX);
    call_near(gm_01_8b6f, 0x9F31);
    if (jae()) WR8(ds(DI + 19), DL);
    DI = pop16();
    if (loop()) {
        POLL();
        goto entry;
    }
    AX = pop16();
    RET();
}

// The object-group puzzle: twelve objects (records 3 to 14) in three groups of four, each
// counted by its byte of `group_remaining`; a fitting item used on object 54 takes one object
// of its group away for good (its record's and its template's state 0) and the last of all
// twelve brings item 0x37 (1:A00A); every other use plays 1:A047.

// The object a group's counter names after its decrement: 0 to 3 while the counter keeps its
// range. A start value from the image or a save above 4 names none: no template or record is
// changed then (the game would clear a byte of the next group's templates or records, or of
// the game state behind them).
static bool names_group_object(u16 counter, u32 at) {
    using namespace rs;
    const u8 n = byte(counter);
    if (n <= 3) return true;
    host_log_once(at, "group counter DS:%04x is %d: no object of its group of four; none removed", counter, n);
    return false;
}

// 1:9F39 group 1 (items 27, 34, 39, 41, 43 and 46 on object 54): item BX goes; records 3 to 6,
// templates DS:3D8E + 9n
static void group_1(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0x9f42: goto L9f42;
        case 0x9f47: goto L9f47;
        case 0x9f5f: goto L9f5f;
        case 0x9f64: goto L9f64;
        case 0x9f6e: goto L9f6e;
        case 0x9f78: goto L9f78;
        case 0x9f7d: goto L9f7d;
        case 0x9f82: goto L9f82;
        default: break;
    }
    AX = BX;
    call_near(gm_01_88f3, 0x9F3E);
    put_byte(kGroupRemaining, dec8(byte(kGroupRemaining)));
    ENTRY(9f42);  // the flags of the decrement: below 0 plays 1:A047
    if (jl()) JUMP(gm_01_a047);
    ENTRY(9f47);  // the counter names the object
    if (!names_group_object(kGroupRemaining, AT(0x9F47))) goto L9f64;
    AL = byte(kGroupRemaining);
    AH = 9;
    mul8(AH);
    BX = AX;
    put_byte(BX + 0x3D8F, 0);
    AL = byte(kGroupRemaining);
    AH = 33;
    mul8(AH);
    BX = record(3);
    ENTRY(9f5f);  // AX = 33n, BX = record 3
    BX = add16(BX, AX);
    put_byte(BX, 0);
    ENTRY(9f64);  // any object left in a group plays 1:A047
    cmp8(byte(kGroupRemaining), 0);
    if (jg()) JUMP(gm_01_a047);
    ENTRY(9f6e);  // group 2's counter
    cmp8(byte(kGroupRemaining + 1), 0);
    if (jg()) JUMP(gm_01_a047);
    ENTRY(9f78);  // group 3's counter
    cmp8(byte(kGroupRemaining + 2), 0);
    ENTRY(9f7d);  // the flags of the last test
    if (jle()) goto L9f82;
    JUMP(gm_01_a047);
    ENTRY(9f82);  // all twelve gone
    JUMP(gm_01_a00a);
}
void gm_01_9f39() { group_1(0x9f39); }
void gm_01_9f42() { group_1(0x9f42); }
void gm_01_9f47() { group_1(0x9f47); }
void gm_01_9f5f() { group_1(0x9f5f); }
void gm_01_9f64() { group_1(0x9f64); }
void gm_01_9f6e() { group_1(0x9f6e); }
void gm_01_9f78() { group_1(0x9f78); }
void gm_01_9f7d() { group_1(0x9f7d); }
void gm_01_9f82() { group_1(0x9f82); }

// 1:9F85 group 2 (items 28, 30, 32, 35, 40 and 45 on object 54): item BX goes; records 7 to
// 10, templates DS:3DB2 + 9n
static void group_2(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0x9f93: goto L9f93;
        case 0x9fa8: goto L9fa8;
        case 0x9fba: goto L9fba;
        case 0x9fc4: goto L9fc4;
        default: break;
    }
    AX = BX;
    call_near(gm_01_88f3, 0x9F8A);
    put_byte(kGroupRemaining + 1, dec8(byte(kGroupRemaining + 1)));
    if (jl()) JUMP(gm_01_a047);
    ENTRY(9f93);  // the counter names the object
    if (!names_group_object(kGroupRemaining + 1, AT(0x9F93))) goto tests;
    AL = byte(kGroupRemaining + 1);
    AH = 9;
    mul8(AH);
    BX = AX;
    put_byte(BX + 0x3DB3, 0);
    AL = byte(kGroupRemaining + 1);
    AH = 33;
    mul8(AH);
    ENTRY(9fa8);  // AX = 33n
    BX = record(7);
    BX = add16(BX, AX);
    put_byte(BX, 0);
tests:
    cmp8(byte(kGroupRemaining), 0);
    if (jg()) JUMP(gm_01_a047);
    ENTRY(9fba);  // group 2's counter
    cmp8(byte(kGroupRemaining + 1), 0);
    if (jg()) JUMP(gm_01_a047);
    ENTRY(9fc4);  // group 3's counter
    cmp8(byte(kGroupRemaining + 2), 0);
    if (jg()) JUMP(gm_01_a047);
    JUMP(gm_01_a00a);
}
void gm_01_9f85() { group_2(0x9f85); }
void gm_01_9f93() { group_2(0x9f93); }
void gm_01_9fa8() { group_2(0x9fa8); }
void gm_01_9fba() { group_2(0x9fba); }
void gm_01_9fc4() { group_2(0x9fc4); }

// 1:9FCD group 3 (items 29, 31, 33, 38, 42 and 44 on object 54): item BX goes; records 11 to
// 14, templates DS:3DD6 + 9n; the record's number is read from the counter again
static void group_3(u16 entry) {
    using namespace rs;
    switch (entry) {
        case 0x9fd2: goto L9fd2;
        case 0x9fd6: goto L9fd6;
        case 0x9fe3: goto L9fe3;
        case 0x9fed: goto L9fed;
        default: break;
    }
    AX = BX;
    call_near(gm_01_88f3, 0x9FD2);
    ENTRY(9fd2);  // the item taken
    put_byte(kGroupRemaining + 2, dec8(byte(kGroupRemaining + 2)));
    ENTRY(9fd6);  // the flags of the decrement: below 0 plays 1:A047
    if (jl()) JUMP(gm_01_a047);
    if (!names_group_object(kGroupRemaining + 2, AT(0x9FDB))) goto tests;
    AL = byte(kGroupRemaining + 2);
    AH = 9;
    mul8(AH);
    AX = add16(AX, 0x3DD6);
    BX = AX;
    ENTRY(9fe3);  // BX = the template
    put_byte(BX + 1, 0);
    if (!names_group_object(kGroupRemaining + 2, AT(0x9FE7))) goto tests;
    AL = byte(kGroupRemaining + 2);
    AH = 33;
    mul8(AH);
    ENTRY(9fed);  // AX = 33n
    BX = record(11);
    BX = add16(BX, AX);
    put_byte(BX, 0);
tests:
    cmp8(byte(kGroupRemaining), 0);
    if (jg()) JUMP(gm_01_a047);
    cmp8(byte(kGroupRemaining + 1), 0);
    if (jg()) JUMP(gm_01_a047);
    cmp8(byte(kGroupRemaining + 2), 0);
    if (jg()) JUMP(gm_01_a047);
    JUMP(gm_01_a00a);
}
void gm_01_9fcd() { group_3(0x9fcd); }
void gm_01_9fd2() { group_3(0x9fd2); }
void gm_01_9fd6() { group_3(0x9fd6); }
void gm_01_9fe3() { group_3(0x9fe3); }
void gm_01_9fed() { group_3(0x9fed); }

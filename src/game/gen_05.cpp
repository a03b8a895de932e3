// Game code of the code segment's page 1:5000 to 1:5FFF, in offset order.
#include "gm.h"
#include "interaction.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:5000 to 1:5287: the room loader's later entries and the room block release.

// The room change's body (gen_04.cpp): its stretch from 1:5000 to its return at 1:525B lies in
// this page.
void room_change(u16 entry);

// 1:5081 the room change at its zone step for a room with zones: BX = the open ZoneFile,
// `zone_count` = the room's list offset
void gm_01_5081() { room_change(0x5081); }
// 1:50B8 the zone step after its allocation: AX = the zone block, CX = 10 x the count, DX = the
// open ZoneFile
void gm_01_50b8() { room_change(0x50b8); }
// 1:510B the strip loop's blank column: ES = the strip buffer, the column's BX on the stack
void gm_01_510b() { room_change(0x510b); }
// 1:5239 the wait for the start of the retrace before the DAC load: DX = 0x3DA, AX and DX pushed
void gm_01_5239() { room_change(0x5239); }

// 1:525C the room loader's way out when a room's picture file cannot be opened
void gm_01_525c() { JUMP(gm_01_d598_fatal); }

// 1:525F give the current room's four blocks back at the game's end: the picture block, the
// room SpriteBank, the room SampleBank and the zone block (0 for the last two when the room has
// none, which frees nothing); the segment words keep their values
void gm_01_525f() {
    ES = RD16(cs(0x0016));
    AH = 0x49;
    rt_int(0x21, AT(0x5266));
    ES = RD16(cs(0x4AEE));
    AH = 0x49;
    rt_int(0x21, AT(0x526F));
    ES = RD16(cs(0x5286));
    AH = 0x49;
    rt_int(0x21, AT(0x5278));
    ES = RD16(cs(0x0018));
    AH = 0x49;
    rt_int(0x21, AT(0x5281));
    RET();
}

// ---------------------------------------------------------------------------------------------
// Sound effects. Effect numbers 0 to 14 are global, 15 to 254 belong to the current room's sound
// class (`room_sound_class`, DS:9048, by the low byte of `current_room`, DS:8082), 255 asks the
// MPU-401 to stop. Each back end has a global table followed by a word table of the classes'
// arrays: the speaker's 3-byte {priority, `SpeakerEffect`} entries (DS:8E14, DS:8E41), the
// Sound Blaster's 5-byte {priority, time constant, trim, sample number} entries (DS:8FD3,
// DS:901E) with the sample banks at `global_sample_bank_seg` (CS:5284) and
// `room_sample_bank_seg` (CS:5286), and the MPU-401's value bytes (DS:92EF, DS:92FE) for
// `midi_effect_string` (DS:92E9). The speaker and the Sound Blaster play one effect at a time:
// while busy, a new one replaces it only with a higher priority than `speaker_effect_priority`
// (CS:5306) or `sb_effect_priority` (CS:5375).

// BX := 2 x the current room's sound class, the index into a back end's class table.
static void room_sound_class_index() {
    BL = RD8(ds(0x8082));
    BH = 0;
    BL = RD8(ds(BX + 0x9048));
    BX = shl16(BX, 1);
}

// 1:5288 play sound effect AL for the `ObjectRecord` at DS:SI, on the back end that
// `effects_device` (DS:0AD4) chooses through `effect_dispatch_table` (CS:52B2): only while the
// object's box overlaps the 320 x 200 screen. Keeps BX and SI (on the Sound Blaster's way also
// DX and DS); AX and the flags are undefined.
//
// A device byte above 4 (GLOAM.CFG is the player's file) has no entry in the table, whose next
// word lies in another routine's code: it counts as no device. A sample bank that is missing
// (either bank's segment 0) or an entry whose sample lies outside its bank, whose trim leaves
// no byte to play, plays nothing: the card would otherwise play whatever memory follows.
static void sound_effect(u16 entry) {
    switch (entry) {
        case 0x52bd: goto L52bd;
        case 0x52bf: goto L52bf;
        case 0x52cd: goto L52cd;
        case 0x5307: goto L5307;
        case 0x531e: goto L531e;
        case 0x5376: goto L5376;
        case 0x5383: goto L5383;
        case 0x538c: goto L538c;
        default: break;
    }
    push16(BX);
    push16(AX);
    // Off screen: x > 319, x + width <= 0, y > 199 or y + height <= 0 (signed; the sums are
    // tested by sign and overflow, so they never wrap).
    AX = RD16(ds(SI + 2));
    cmp16(AX, 319);
    if (jg()) goto off_screen;
    AX = add16(AX, RD16(ds(SI + 6)));
    if (jle()) goto off_screen;
    AX = RD16(ds(SI + 4));
    cmp16(AX, 199);
    if (jg()) goto off_screen;
    AX = add16(AX, RD16(ds(SI + 8)));
    if (jle()) goto off_screen;
    AX = pop16();
    BL = RD8(ds(0x0AD4));
    BH = 0;
    cmp16(BX, 4);
    if (ja()) goto L52bd;
    BX = shl16(BX, 1);
    rt_jump(RD16(cs(BX + 0x52B2)), AT(0x52AD));
    return;
off_screen:
    AX = pop16();
    BX = pop16();
    RET();

L52bd:  // no device (0 or 2): BX of the caller on the stack
    BX = pop16();
    RET();

L52bf:  // PC speaker: AL = the effect, BX of the caller on the stack
    push16(SI);
    cmp8(AL, 0xFF);
    if (je()) goto speaker_done;
    cmp8(AL, 15);
    if (jae()) goto L52cd;
    AH = 0;
    BX = AX;
    BX = add16(BX, BX);
    BX = add16(BX, AX);
    SI = add16(BX, 0x8E14);  // `speaker_effect_table`
    goto speaker_entry;
L52cd:  // PC speaker, a room effect (AL = 15 to 254): SI and BX of the caller on the stack
    room_sound_class_index();
    SI = RD16(ds(BX + 0x8E41));
    AL = sub8(AL, 15);
    AH = 0;
    BX = AX;
    BX = add16(BX, BX);
    BX = add16(BX, AX);
    SI = add16(SI, BX);
speaker_entry:
    AL = RD8(ds(SI));       // priority
    SI = RD16(ds(SI + 1));  // the `SpeakerEffect`
    test16(SI, SI);
    if (je()) goto speaker_done;
    cmp8(RD8(ds(0x9924)), 0);
    if (je()) goto speaker_start;
    cmp8(AL, RD8(cs(0x5306)));
    if (jbe()) goto speaker_done;
speaker_start:
    WR8(cs(0x5306), AL);
    call_near(gm_01_7a46, 0x5301);
speaker_done:
    SI = pop16();
    BX = pop16();
    RET();

L5307:  // Sound Blaster: AL = the effect, BX of the caller on the stack
    push16(DX);
    push16(SI);
    push16(DS);
    cmp8(AL, 0xFF);
    if (je()) goto sb_done;
    cmp8(AL, 15);
    if (jae()) goto L531e;
    DX = RD16(cs(0x5284));
    AH = 0;
    BX = AX;
    BX = shl16(BX, 2);
    BX = add16(BX, AX);
    SI = add16(BX, 0x8FD3);  // `sample_effect_table`
    goto sb_entry;
L531e:  // Sound Blaster, a room effect (AL = 15 to 254): DX, SI, DS and BX on the stack
    DX = RD16(cs(0x5286));
    test16(DX, DX);
    if (je()) goto sb_done;
    room_sound_class_index();
    SI = RD16(ds(BX + 0x901E));
    AL = sub8(AL, 15);
    AH = 0;
    BX = AX;
    BX = shl16(BX, 2);
    BX = add16(BX, AX);
    SI = add16(SI, BX);
sb_entry:  // DX = the bank's segment, DS:SI at the `SampleEffectEntry`
    test16(DX, DX);
    if (je()) goto sb_done;
    AL = RD8(ds(SI));  // priority
    cmp8(RD8(cs(0x8351)), 0);
    if (je()) goto sb_free;
    cmp8(AL, RD8(cs(0x5375)));
    if (jbe()) goto sb_done;
sb_free:
    BH = AL;
    BL = RD8(ds(SI + 1));      // time constant
    push16(RD16(ds(SI + 2)));  // trim
    AL = RD8(ds(SI + 4));      // sample number
    AH = 0;
    SI = shl16(AX, 1);
    DS = DX;
    {
        // The sample's offset word, length word and bytes must lie in the bank's block.
        const u32 bank = rt_block_room(DS) * 16;
        const u32 at = static_cast<u16>(SI);
        const u32 off = at + 2 <= bank ? RD16(ds(SI)) : 0xFFFFFu;
        const u32 len = off + 2 <= bank ? RD16(ds(off)) : 0xFFFFFu;
        if (off + 2 > 0xFFFF || off + 2 + len > bank) {
            DX = pop16();
            goto sb_done;
        }
    }
    SI = RD16(ds(SI));
    AX = RD16(ds(SI));  // length
    DX = pop16();
    AX = sub16(AX, DX);  // length - trim
    if (jbe()) goto sb_done;
    WR8(cs(0x5375), BH);
    SI = add16(SI, 2);
    DX = 0;
    call_near(gm_01_7fb3, 0x5371);
sb_done:
    DS = pop16();
    SI = pop16();
    DX = pop16();
    BX = pop16();
    RET();

L5376:  // MPU-401: AL = the effect, BX of the caller on the stack
    push16(SI);
    cmp8(AL, 0xFF);
    if (jne()) goto L5383;
    SI = 0x8C90;  // `midi_stop_string`
    call_near(gm_01_7d6a, 0x5381);
    goto mpu_done;
L5383:  // AL = 0 to 254: SI and BX of the caller on the stack
    cmp8(AL, 15);
    if (jae()) goto L538c;
    BL = AL;
    BH = 0;
    AL = RD8(ds(BX + 0x92EF));  // `midi_effect_table`
    goto mpu_entry;
L538c:  // a room effect (AL = 15 to 254): SI and BX of the caller on the stack
    AH = sub8(AL, 15);
    room_sound_class_index();
    SI = RD16(ds(BX + 0x92FE));
    BL = AH;
    BH = 0;
    AL = RD8(ds(SI + BX));
mpu_entry:
    cmp8(AL, 0xFF);
    if (je()) goto mpu_done;
    WR8(ds(0x92EC), AL);
    SI = 0x92E9;  // `midi_effect_string`
    call_near(gm_01_7d6a, 0x53AD);
mpu_done:
    SI = pop16();
    BX = pop16();
    RET();
}
void gm_01_5288() { sound_effect(0x5288); }

// 1:52B2 `effect_dispatch_table`: five words; no routine starts here
void gm_01_52b2() { rt_bad_code(AT(0x52B2)); }

void gm_01_52bd() { sound_effect(0x52bd); }
void gm_01_52bf() { sound_effect(0x52bf); }
void gm_01_52cd() { sound_effect(0x52cd); }

// 1:5306 `speaker_effect_priority`; no routine starts here
void gm_01_5306() { rt_bad_code(AT(0x5306)); }

void gm_01_5307() { sound_effect(0x5307); }
void gm_01_531e() { sound_effect(0x531e); }

// 1:5375 `sb_effect_priority`; no routine starts here
void gm_01_5375() { rt_bad_code(AT(0x5375)); }

void gm_01_5376() { sound_effect(0x5376); }
void gm_01_5383() { sound_effect(0x5383); }
void gm_01_538c() { sound_effect(0x538c); }

// ---------------------------------------------------------------------------------------------
// 1:53B4 to 1:5639: the event-zone handler.

// 1:53B4 the event of an event zone, BL = the zone's id, the same event in every room: ids 0,
// 1, 2 and 4 walk the player through the accept response to a point with an animation on
// arrival; ids 3, 9, 10 and 11 stop the player where it stands with new streams; any other id
// does nothing. The frame loop reads nothing it returns.
static void event_zone(u16 entry) {
    using namespace ia;
    // The player's streams of events 9 and 10 by its frame: 0 to 8, 9 to 17, 18 to 26, above.
    static constexpr u16 kFrameSets[4][3] = {
        {0x9634, 0x963D, 0x9641}, {0x9656, 0x965F, 0x9663}, {0x9667, 0x9670, 0x9674}, {0x9645, 0x964E, 0x9652}};
    int set = 0;
    switch (entry) {
        case 0x53e9: goto L53e9;
        case 0x541c: goto L541c;
        case 0x5482: goto L5482;
        case 0x54f0: goto L54f0;
        case 0x54f7: goto L54f7;
        case 0x5525: goto L5525;
        case 0x5550: goto L5550;
        case 0x557b: goto L557b;
        case 0x559f: goto L559f;
        case 0x55c1: goto L55c1;
        case 0x55dc: goto L55dc;
        case 0x55f7: goto L55f7;
        case 0x560b: goto L560b;
        default: break;
    }
    AL = BL;
    cmp8(AL, 0);
    if (jne()) goto L53e9;
    set_target(100, 122);
    set_arrival(0x93DC, 0x944D, 0x94B9);
    call_near(gm_01_886b, 0x53DB);
    WR8(ds(kPointer + kFrame), 0);
    set_stream(kPointer, 0, 0);
    goto done;

    ENTRY(53e9);  // AL the id
    cmp8(AL, 1);
    if (jne()) goto L541c;
    set_target(183, 96);
    set_arrival(0x9525, 0x9584, 0x95DC);
    call_near(gm_01_886b, 0x540E);
    WR8(ds(kPointer + kFrame), 0);
    set_stream(kPointer, 0, 0);
    goto done;

    ENTRY(541c);  // AL the id
    cmp8(AL, 2);
    if (jne()) goto L5482;
    set_channel(kCompanion, 0, 0x96B5, 0, 1, 2);
    set_channel(kCompanion, 1, 0x96BC, 0, 1, 2);
    set_channel(record(3), 0, 0x1A2E, 0, 1, 1);
    set_target(4, 190);
    set_arrival(0x93A0);
    call_near(gm_01_886b, 0x5474);
    WR8(ds(kPointer + kFrame), 0);
    set_stream(kPointer, 0, 0);
    goto done;

    ENTRY(5482);  // AL the id
    cmp8(AL, 3);
    if (jne()) goto test_4;
    call_near(gm_01_8822, 0x5489);
    set_stream(kPlayer, 0, 0x93C0);
    WR8(ds(kPlayer + chan(0) + kPeriod), 1);
    set_stream(kPlayer, 1, 0x93CA);
    WR8(ds(kPlayer + chan(1) + kPeriod), 1);
    set_stream(kPlayer, 2, 0x93D3);
    WR8(ds(kPlayer + chan(2) + kPeriod), 1);
    // On to the test for id 4: AL is still 3, so no later test matches.
test_4:
    cmp8(AL, 4);
    if (jne()) goto L54f0;
    WR8(ds(kCompanion + kFrame), 19);
    AX = add16(RD16(ds(kCompanion + kX)), 20);
    WR16(ds(kTargetX), AX);
    AX = add16(RD16(ds(kCompanion + kY)), 50);
    WR16(ds(kTargetY), AX);
    set_arrival(0x93A4, 0x93AE, 0x93B7);
    call_near(gm_01_886b, 0x54DA);
    WR8(ds(kPointer + kFrame), 0);
    set_stream(kPointer, 0, 0);
    AL = 7;  // sound effect 7 at the player, at once
    SI = kPlayer;
    call_near(gm_01_5288, 0x54ED);
    goto done;

    ENTRY(54f0);  // AL the id
    cmp8(AL, 9);
    if (jne()) goto L559f;
    ENTRY(54f7);  // event 9: the player stopped, its streams by frame with period 8
    call_near(gm_01_8822, 0x54FA);
    AL = RD8(ds(kPlayer + kFrame));
    cmp8(AL, 8);
    if (ja()) goto L5525;
    set = 0;
    goto event_9_set;
    ENTRY(5525);  // event 9, a frame above 8
    AL = RD8(ds(kPlayer + kFrame));
    cmp8(AL, 17);
    if (ja()) goto L5550;
    set = 1;
    goto event_9_set;
    ENTRY(5550);  // event 9, a frame above 17
    AL = RD8(ds(kPlayer + kFrame));
    cmp8(AL, 26);
    if (ja()) goto L557b;
    set = 2;
    goto event_9_set;
    ENTRY(557b);  // event 9, a frame above 26
    set = 3;
event_9_set:
    for (int c = 0; c < 3; ++c) {
        set_stream(kPlayer, c, kFrameSets[set][c]);
        WR8(ds(kPlayer + chan(c) + kPeriod), 8);
    }
    goto done;

    ENTRY(559f);  // AL the id
    cmp8(AL, 10);
    if (jne()) goto L560b;
    // Event 10: the player stopped, its streams by frame; the periods stay 2.
    call_near(gm_01_8822, 0x55A6);
    AL = RD8(ds(kPlayer + kFrame));
    cmp8(AL, 8);
    if (ja()) goto L55c1;
    set = 0;
    goto event_10_set;
    ENTRY(55c1);  // event 10, a frame above 8
    AL = RD8(ds(kPlayer + kFrame));
    cmp8(AL, 17);
    if (ja()) goto L55dc;
    set = 1;
    goto event_10_set;
    ENTRY(55dc);  // event 10, a frame above 17
    AL = RD8(ds(kPlayer + kFrame));
    cmp8(AL, 26);
    if (ja()) goto L55f7;
    set = 2;
    goto event_10_set;
    ENTRY(55f7);  // event 10, a frame above 26
    set = 3;
event_10_set:
    for (int c = 0; c < 3; ++c) set_stream(kPlayer, c, kFrameSets[set][c]);
    goto done;

    ENTRY(560b);  // AL the id
    cmp8(AL, 11);
    if (jne()) goto done;
    call_near(gm_01_8822, 0x5612);
    set_stream(kPlayer, 0, 0x9678);
    set_stream(kPlayer, 1, 0x968C);
    set_stream(kPlayer, 2, 0x9697);
    set_channel(kCompanion, 0, 0x1A2F, 0, 1, 50);
done:
    RET();
}
void gm_01_53b4() { event_zone(0x53b4); }
void gm_01_53e9() { event_zone(0x53e9); }
void gm_01_541c() { event_zone(0x541c); }
void gm_01_5482() { event_zone(0x5482); }
void gm_01_54f0() { event_zone(0x54f0); }
void gm_01_54f7() { event_zone(0x54f7); }
void gm_01_5525() { event_zone(0x5525); }
void gm_01_5550() { event_zone(0x5550); }
void gm_01_557b() { event_zone(0x557b); }
void gm_01_559f() { event_zone(0x559f); }
void gm_01_55c1() { event_zone(0x55c1); }
void gm_01_55dc() { event_zone(0x55dc); }
void gm_01_55f7() { event_zone(0x55f7); }
void gm_01_560b() { event_zone(0x560b); }

// ---------------------------------------------------------------------------------------------
// 1:563A to 1:5FFF: the pick-up click handler and its object chains.

// 1:563A the pick-up click handler (`click_handler` 0x563A) and its object chains, one
// routine; here its last stretch, 1:600F to 1:6153, the links for the objects that no earlier
// link took (the entry functions lie in gen_06.cpp). AX is the object number throughout; in
// room 56 SI is the record the object was found in. Every road ends in a routine that
// returns CF = 1; a final miss takes the object out of the inventory again and refuses.
void pickup_click(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x600f: goto L600f;
        case 0x601a: goto L601a;
        case 0x6025: goto L6025;
        case 0x6036: goto L6036;
        case 0x6044: goto L6044;
        case 0x6052: goto L6052;
        case 0x6060: goto L6060;
        case 0x6062: goto L6062;
        case 0x6076: goto L6076;
        case 0x608a: goto L608a;
        case 0x609e: goto L609e;
        case 0x60b2: goto L60b2;
        case 0x60c6: goto L60c6;
        case 0x60ce: goto L60ce;
        case 0x60e1: goto L60e1;
        case 0x60f1: goto L60f1;
        case 0x6101: goto L6101;
        case 0x6111: goto L6111;
        case 0x6121: goto L6121;
        case 0x6131: goto L6131;
        case 0x6141: goto L6141;
        default: break;
    }
    // The handler's head and its chains up to the room test 1:5FFD stand in front of the tail.
    rt_pending(entry);

    ENTRY(600f);  // room 56, AX the object, not record 6's kind
    cmp16(AX, RD16(ds(record(7) + kKind)));
    if (jne()) goto L601a;
    SI = record(7);
    goto L6028;
    ENTRY(601a);  // room 56, AX the object, not record 7's kind
    cmp16(AX, RD16(ds(record(9) + kKind)));
    if (jne()) goto L6025;
    SI = record(9);
    goto L6028;
    ENTRY(6025);  // room 56, AX the object, in none of records 6, 7 and 9
    SI = record(8);
L6028:  // room 56: the four objects taken from record SI
    cmp16(AX, 0x96);
    if (jne()) goto L6036;
    AX = 5;
    BX = 1;
    JUMP(gm_01_61a7);
    ENTRY(6036);  // room 56, AX the object, SI the record
    cmp16(AX, 0x99);
    if (jne()) goto L6044;
    AX = 5;
    BX = 1;
    JUMP(gm_01_61a7);
    ENTRY(6044);  // room 56, AX the object, SI the record
    cmp16(AX, 0x91);
    if (jne()) goto L6052;
    AX = 5;
    BX = 1;
    JUMP(gm_01_61a7);
    ENTRY(6052);  // room 56, AX the object, SI the record
    cmp16(AX, 0x9A);
    if (jne()) goto L6060;
    AX = 5;
    BX = 1;
    JUMP(gm_01_61a7);
    ENTRY(6060);  // room 56, AX the object: on with the second list from object 0xA1
    goto L60b2;

    // The second list: AX the object.
    ENTRY(6062);  // AX the object
    cmp16(AX, 0x96);
    if (jne()) goto L6076;
    call_near(gm_01_6285, 0x606A);
    AX = 5;
    BX = 0xFFFC;
    SI = kCompanion;
    JUMP(gm_01_615c);
    ENTRY(6076);  // AX the object
    cmp16(AX, 0x99);
    if (jne()) goto L608a;
    call_near(gm_01_6285, 0x607E);
    AX = 5;
    BX = 0xFFFB;
    SI = kCompanion;
    JUMP(gm_01_615c);
    ENTRY(608a);  // AX the object
    cmp16(AX, 0x91);
    if (jne()) goto L609e;
    call_near(gm_01_6285, 0x6092);
    AX = 5;
    BX = 33;
    SI = record(4);
    JUMP(gm_01_61f2);
    ENTRY(609e);  // AX the object
    cmp16(AX, 0x9A);
    if (jne()) goto L60b2;
    call_near(gm_01_6285, 0x60A6);
    AX = 5;
    BX = 0xFFFE;
    SI = kCompanion;
    JUMP(gm_01_615c);
    ENTRY(60b2);  // AX the object; object 0xA1 also brings item 0xA2
    cmp16(AX, 0xA1);
    if (jne()) goto L60c6;
    call_near(gm_01_62c9, 0x60BA);
    if (jb()) {
        // No slot was left for item 0xA2: rather than lose it for good, object 0xA1 goes
        // back out of the inventory and the request is refused.
        AX = 0xA1;
        JUMP(gm_01_6154);
    }
    AX = 5;
    BX = 0xFFFE;
    SI = kCompanion;
    JUMP(gm_01_615c);
    ENTRY(60c6);  // AX the object
    cmp16(AX, 0xA4);
    if (jne()) goto L60ce;
    JUMP(gm_01_62cf);
    ENTRY(60ce);  // AX the object
    cmp16(AX, 0xA5);
    if (jne()) goto L60e1;
    WR8(ds(record(3) + kState), 0);
    set_stream(kPlayer, 0, 0x9858);
    JUMP(gm_01_886b);
    ENTRY(60e1);  // AX the object
    cmp16(AX, 0xAA);
    if (jne()) goto L60f1;
    AX = 5;
    BX = 0xFFFE;
    SI = record(11);
    JUMP(gm_01_615c);
    ENTRY(60f1);  // AX the object
    cmp16(AX, 0xA7);
    if (jne()) goto L6101;
    AX = 5;
    BX = 0xFFFE;
    SI = record(12);
    JUMP(gm_01_615c);
    ENTRY(6101);  // AX the object
    cmp16(AX, 0xA8);
    if (jne()) goto L6111;
    AX = 5;
    BX = 0xFFFE;
    SI = record(13);
    JUMP(gm_01_615c);
    ENTRY(6111);  // AX the object
    cmp16(AX, 0xA9);
    if (jne()) goto L6121;
    AX = 5;
    BX = 0xFFFE;
    SI = record(14);
    JUMP(gm_01_615c);
    ENTRY(6121);  // AX the object
    cmp16(AX, 0xAD);
    if (jne()) goto L6131;
    AX = 5;
    BX = 0xFFFE;
    SI = record(10);
    JUMP(gm_01_615c);
    ENTRY(6131);  // AX the object
    cmp16(AX, 0xAB);
    if (jne()) goto L6141;
    AX = 5;
    BX = 0xFFFE;
    SI = record(9);
    JUMP(gm_01_615c);
    ENTRY(6141);  // AX the object; object 0xAF gives object 0xB0 class bit 0
    cmp16(AX, 0xAF);
    if (jne()) JUMP(gm_01_6154);
    call_near(gm_01_633f, 0x6149);
    AX = 5;
    BX = 1;
    SI = kCompanion;
    JUMP(gm_01_61a7);
}

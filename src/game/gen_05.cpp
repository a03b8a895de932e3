// Game code of the code segment's page 1:5000 to 1:5FFF, in offset order.
#include "gm.h"
#include "host.h"  // host_log_once: an effect the data cannot play is logged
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
    if (ja()) {
        host_log_once(AT(0x52AD), "GLOAM.CFG effects device %u has no driver: no effect plays (1:52ad)",
                      static_cast<u16>(BX));
        goto L52bd;
    }
    BX = shl16(BX, 1);
    rt_jump(RD16(cs(BX + 0x52B2)), AT(0x52AD));
    return;
off_screen:
    AX = pop16();
    BX = pop16();
    RET();

    ENTRY(52bd);  // no device (0 or 2): BX of the caller on the stack
    BX = pop16();
    RET();

    ENTRY(52bf);  // PC speaker: AL = the effect, BX of the caller on the stack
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
    ENTRY(52cd);  // PC speaker, a room effect (AL = 15 to 254): SI and BX of the caller on the stack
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

    ENTRY(5307);  // Sound Blaster: AL = the effect, BX of the caller on the stack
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
    ENTRY(531e);  // Sound Blaster, a room effect (AL = 15 to 254): DX, SI, DS and BX on the stack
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
            host_log_once(AT(0x5307), "sample %u of the bank at %04x lies outside its block: not played (1:5307)",
                          at / 2, static_cast<u16>(DS));
            DX = pop16();
            goto sb_done;
        }
    }
    SI = RD16(ds(SI));
    AX = RD16(ds(SI));  // length
    DX = pop16();
    AX = sub16(AX, DX);  // length - trim
    if (jbe()) {
        host_log_once(AT(0x5307), "sample at %04x:%04x: a trim of %u leaves nothing to play (1:5307)",
                      static_cast<u16>(DS), static_cast<u16>(SI), static_cast<u16>(DX));
        goto sb_done;
    }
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

    ENTRY(5376);  // MPU-401: AL = the effect, BX of the caller on the stack
    push16(SI);
    cmp8(AL, 0xFF);
    if (jne()) goto L5383;
    SI = 0x8C90;  // `midi_stop_string`
    call_near(gm_01_7d6a, 0x5381);
    goto mpu_done;
    ENTRY(5383);  // AL = 0 to 254: SI and BX of the caller on the stack
    cmp8(AL, 15);
    if (jae()) goto L538c;
    BL = AL;
    BH = 0;
    AL = RD8(ds(BX + 0x92EF));  // `midi_effect_table`
    goto mpu_entry;
    ENTRY(538c);  // a room effect (AL = 15 to 254): SI and BX of the caller on the stack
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

// A link of the object chains that sends the player to a record: AX (the object) equal to
// `object`: SI := record `rec`, AX := dx, BX := dy (the offsets from the record's left edge and
// foot line) and a tail jump to the approach routine; else on to the next link with ZF = 0.
#define PICKUP_APPROACH(off, object, rec, dx, dy, approach) \
    ENTRY(off); /* AX the object */                         \
    cmp16(AX, object);                                      \
    if (je()) {                                             \
        SI = record(rec);                                   \
        AX = dx;                                            \
        BX = dy;                                            \
        JUMP(approach);                                     \
    }
// The same link with a near call first (return offset ret), whose registers are not read.
#define PICKUP_CALL_APPROACH(off, object, callee, ret, rec, dx, dy, approach) \
    ENTRY(off); /* AX the object */                                           \
    cmp16(AX, object);                                                        \
    if (je()) {                                                               \
        call_near(callee, ret);                                               \
        SI = record(rec);                                                     \
        AX = dx;                                                              \
        BX = dy;                                                              \
        JUMP(approach);                                                       \
    }

// 1:563A the pick-up click handler (`click_handler` 0x563A, BX the panel slot) and its object
// chains, one routine: the object (the slot's panel id - 26) raises `score` by 1 or 2 when its
// pick-up byte (the high byte of its `object_class_flags` word, DS:524E + 2 x object) is 31 or
// 34, else it goes into the inventory (object 47 always; objects 51 and 52 neither), and then
// one compare chain over AX gives each object its reaction: the links 1:5679 to 1:5A79 for the
// objects 1 to 53, the second chain 1:5B60 to 1:5FE9 for 56 to 152, the room test 1:5FFD and
// the last stretch from 1:600F (the entry functions of 1:600F on lie in gen_06.cpp). In room 56
// SI is the record the object was found in. Every road ends in a routine that returns CF = 1
// and pops the panel's return offset; the final miss takes the object out of the inventory
// again and refuses, while a raised score stands.
void pickup_click(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x5663: goto L5663;
        case 0x5671: goto L5671;
        case 0x5679: goto L5679;
        case 0x56a1: goto L56a1;
        case 0x56cb: goto L56cb;
        case 0x56dc: goto L56dc;
        case 0x574e: goto L574e;
        case 0x577b: goto L577b;
        case 0x5780: goto L5780;
        case 0x578c: goto L578c;
        case 0x579d: goto L579d;
        case 0x57ae: goto L57ae;
        case 0x57e0: goto L57e0;
        case 0x57f1: goto L57f1;
        case 0x5802: goto L5802;
        case 0x581e: goto L581e;
        case 0x5827: goto L5827;
        case 0x5838: goto L5838;
        case 0x5849: goto L5849;
        case 0x585a: goto L585a;
        case 0x586b: goto L586b;
        case 0x587c: goto L587c;
        case 0x588d: goto L588d;
        case 0x589e: goto L589e;
        case 0x58af: goto L58af;
        case 0x58c0: goto L58c0;
        case 0x58d1: goto L58d1;
        case 0x58e2: goto L58e2;
        case 0x58f4: goto L58f4;
        case 0x590b: goto L590b;
        case 0x591c: goto L591c;
        case 0x592d: goto L592d;
        case 0x593e: goto L593e;
        case 0x594f: goto L594f;
        case 0x5960: goto L5960;
        case 0x5971: goto L5971;
        case 0x5982: goto L5982;
        case 0x5993: goto L5993;
        case 0x59a4: goto L59a4;
        case 0x59b5: goto L59b5;
        case 0x59cc: goto L59cc;
        case 0x5a47: goto L5a47;
        case 0x5a79: goto L5a79;
        case 0x5a81: goto L5a81;
        case 0x5a8b: goto L5a8b;
        case 0x5b4f: goto L5b4f;
        case 0x5b60: goto L5b60;
        case 0x5bb1: goto L5bb1;
        case 0x5bde: goto L5bde;
        case 0x5bf0: goto L5bf0;
        case 0x5c2e: goto L5c2e;
        case 0x5c44: goto L5c44;
        case 0x5c8f: goto L5c8f;
        case 0x5caf: goto L5caf;
        case 0x5cf6: goto L5cf6;
        case 0x5d07: goto L5d07;
        case 0x5d1e: goto L5d1e;
        case 0x5d2f: goto L5d2f;
        case 0x5d40: goto L5d40;
        case 0x5d51: goto L5d51;
        case 0x5d62: goto L5d62;
        case 0x5d78: goto L5d78;
        case 0x5d89: goto L5d89;
        case 0x5d98: goto L5d98;
        case 0x5da4: goto L5da4;
        case 0x5dba: goto L5dba;
        case 0x5dcb: goto L5dcb;
        case 0x5ddc: goto L5ddc;
        case 0x5def: goto L5def;
        case 0x5df4: goto L5df4;
        case 0x5e07: goto L5e07;
        case 0x5e46: goto L5e46;
        case 0x5e57: goto L5e57;
        case 0x5e68: goto L5e68;
        case 0x5e9a: goto L5e9a;
        case 0x5eab: goto L5eab;
        case 0x5f06: goto L5f06;
        case 0x5f0b: goto L5f0b;
        case 0x5f17: goto L5f17;
        case 0x5f20: goto L5f20;
        case 0x5f31: goto L5f31;
        case 0x5f42: goto L5f42;
        case 0x5f56: goto L5f56;
        case 0x5f67: goto L5f67;
        case 0x5f8e: goto L5f8e;
        case 0x5f9f: goto L5f9f;
        case 0x5fb3: goto L5fb3;
        case 0x5fc4: goto L5fc4;
        case 0x5fd8: goto L5fd8;
        case 0x5fe9: goto L5fe9;
        case 0x5ffd: goto L5ffd;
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
    // The head: the object from the slot's panel id. An object number comes from game data, so
    // every offset made from it wraps inside the data segment (ds()).
    BX = shl16(BX, 1);
    AX = RD16(ds(kPanelSlotIds + BX));
    AX = sub16(AX, 26);
    cmp16(AX, 47);
    if (je()) goto L5671;  // object 47 goes into the inventory whatever its pick-up byte holds
    cmp16(AX, 51);
    if (je()) goto L5679;  // objects 51 and 52: neither score nor inventory
    cmp16(AX, 52);
    if (je()) goto L5679;
    BX = AX;
    BX = shl16(BX, 1);
    cmp8(RD8(ds(kClassFlags + 1 + BX)), 31);
    if (jne()) goto L5663;
    WR16(ds(kScore), inc16(RD16(ds(kScore))));
    goto L5679;
    ENTRY(5663);  // AX the object, BX 2 x the object: pick-up byte 34 scores 2
    cmp8(RD8(ds(kClassFlags + 1 + BX)), 34);
    if (jne()) goto L5671;
    add_score(2);
    goto L5679;
    ENTRY(5671);  // AX the object: into the inventory, a full one refuses
    call_near(gm_01_88d9, 0x5674);
    if (jb()) JUMP(gm_01_88a0);

    // The first chain: AX the object at every link.
    ENTRY(5679);  // AX the object
    cmp16(AX, 1);
    if (jne()) goto L56a1;
    // Object 1: record 11 taken out of its room for good and started on stream 0x1A2E, the
    // player given stream 0x9723 (the accept response restarts its channels).
    WR8(ds(0x3622), 0);
    set_channel(record(11), 0, 0x1A2E, 0, 3, 1);
    set_stream(kPlayer, 0, 0x9723);
    JUMP(gm_01_886b);

    ENTRY(56a1);  // AX the object
    cmp16(AX, 3);
    if (jne()) goto L56cb;
    // Object 3: record 9 goes at once and for good; a walk to (200, 157).
    WR8(ds(0x3610), 0);
    WR8(ds(record(9) + kState), 0);
    WR16(ds(kTargetX), 200);
    WR16(ds(kTargetY), 157);
    set_arrival(0x972C, 0x9738);
    JUMP(gm_01_886b);

    PICKUP_APPROACH(56cb, 5, 6, 5, 0xFFFE, gm_01_615c);

    ENTRY(56dc);  // AX the object
    cmp16(AX, 6);
    if (jne()) goto L574e;
    // Object 6 brings item 0x07. With no slot left for it (the first step took the last one,
    // or the inventory was full and object 6 scored), the game went on and lost the item for
    // good; the pick-up is refused instead and leaves nothing of the first step: object 6 goes
    // back out of the inventory when the first step put it there, and the score it added when
    // it scored is taken back, so that a retry scores no more than one pick-up.
    AX = 7;
    call_near(gm_01_88d9, 0x56E7);
    if (jb()) {
        AX = 6;
        const u8 rule = static_cast<u8>(RD8(ds(kClassFlags + 1 + 2 * 6)));
        if (rule == 31 || rule == 34) {
            WR16(ds(kScore), sub16(RD16(ds(kScore)), rule == 31 ? 1 : 2));
            JUMP(gm_01_88a0);
        }
        JUMP(gm_01_6154);
    }
    // Records 2, 3 and 6 out of their room for good; record 6's x motion in step with its
    // command channel, records 2 and 3 started on stream 0x1A2E; a walk beside record 2.
    WR8(ds(0x3690), 0);
    WR16(ds(record(6) + chan(1)), 0x97A2);
    WR8(ds(record(6) + chan(1) + kIndex), and8(RD8(ds(record(6) + chan(2) + kIndex)), 3));
    WR8(ds(record(6) + chan(1) + kCountdown), RD8(ds(record(6) + chan(0) + kCountdown)));
    WR8(ds(record(6) + chan(1) + kPeriod), RD8(ds(record(6) + chan(0) + kPeriod)));
    WR8(ds(0x366C), 0);
    WR8(ds(0x3675), 0);
    for (int r : {2, 3}) {
        WR16(ds(record(r) + chan(0)), 0x1A2E);
        WR8(ds(record(r) + chan(0) + kIndex), 0);
        WR8(ds(record(r) + chan(0) + kCountdown), 6);
    }
    AX = add16(RD16(ds(record(2) + kX)), 11);
    WR16(ds(kTargetX), AX);
    WR16(ds(kTargetY), 171);
    set_arrival(0x96DE, 0x96E7);
    JUMP(gm_01_886b);

    ENTRY(574e);  // AX the object
    cmp16(AX, 9);
    if (jne()) goto L577b;
    // Object 9: record 8 goes at once and for good; a walk to 44 below its top.
    WR8(ds(0x36A2), 0);
    WR8(ds(record(8) + kState), 0);
    AX = RD16(ds(record(8) + kX));
    WR16(ds(kTargetX), AX);
    AX = add16(RD16(ds(record(8) + kY)), 44);
    WR16(ds(kTargetY), AX);
    set_arrival(0x96DE, 0x96E7);
    JUMP(gm_01_886b);

    ENTRY(577b);  // AX the object
    cmp16(AX, 10);
    if (jne()) goto L578c;
    ENTRY(5780);  // object 10's approach of record 9
    SI = record(9);
    AX = 5;
    BX = 0xFFFE;
    JUMP(gm_01_615c);

    PICKUP_APPROACH(578c, 11, 10, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(579d, 12, 11, 5, 0xFFF9, gm_01_615c);

    ENTRY(57ae);  // AX the object
    cmp16(AX, 13);
    if (jne()) goto L57e0;
    // Object 13: record 12 goes at once and for good; a walk to 12 below its foot line with
    // the second reach animation.
    SI = record(12);
    call_near(gm_01_623d, 0x57B9);
    WR8(ds(SI + kState), 0);
    AX = add16(RD16(ds(SI + kX)), 5);
    WR16(ds(kTargetX), AX);
    AX = add16(RD16(ds(SI + kY)), RD16(ds(SI + kHeight)));
    AX = add16(AX, 12);
    WR16(ds(kTargetY), AX);
    set_arrival(0x96CF, 0x96D8);
    JUMP(gm_01_886b);

    PICKUP_APPROACH(57e0, 14, 13, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(57f1, 17, 5, 5, 0xFFFE, gm_01_615c);

    ENTRY(5802);  // AX the object
    cmp16(AX, 18);
    if (jne()) goto L5827;
    // Object 18: refused (item 0x12 out again) while any channel of record 6 runs.
    SI = record(6);
    AX = RD16(ds(SI + chan(0)));
    AX = or16(AX, RD16(ds(SI + chan(1))));
    AX = or16(AX, RD16(ds(SI + chan(2))));
    if (je()) goto L581e;
    AX = 0x12;
    call_near(gm_01_88f3, 0x581B);
    JUMP(gm_01_88a0);
    ENTRY(581e);  // object 18, record 6 still: the approach of record SI
    AX = 5;
    BX = 0xFFFE;
    JUMP(gm_01_615c);

    PICKUP_APPROACH(5827, 23, 14, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(5838, 26, 11, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(5849, 27, 2, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(585a, 28, 3, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(586b, 29, 4, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(587c, 30, 5, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(588d, 31, 2, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(589e, 32, 3, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(58af, 33, 4, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(58c0, 34, 5, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(58d1, 35, 6, 5, 0xFFFE, gm_01_615c);

    ENTRY(58e2);  // AX the object
    cmp16(AX, 37);
    if (jne()) goto L590b;
    // Object 37: with item 0x40 or else item 0x49 carried, room 9's first templates are set;
    // then the approach of record 12.
    AX = 0x40;
    call_near(gm_01_88bc, 0x58ED);
    if (jb()) goto L58f4;
    call_near(gm_01_6260, 0x58F2);
    goto approach_12;
    ENTRY(58f4);  // object 37 without item 0x40: the test for item 0x49
    AX = 0x49;
    call_near(gm_01_88bc, 0x58FA);
    if (jae()) call_near(gm_01_6260, 0x58FF);
approach_12:
    SI = record(12);
    AX = 5;
    BX = 0xFFFE;
    JUMP(gm_01_615c);

    PICKUP_APPROACH(590b, 38, 2, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(591c, 39, 3, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(592d, 40, 4, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(593e, 41, 5, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(594f, 42, 6, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(5960, 43, 2, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(5971, 44, 3, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(5982, 45, 4, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(5993, 46, 5, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(59a4, 47, 6, 5, 0xFFFE, gm_01_615c);

    ENTRY(59b5);  // AX the object
    cmp16(AX, 49);
    if (jne()) goto L59cc;
    // Object 49: record 3 stands for object 48 from now on; the approach of record 4.
    WR16(ds(record(3) + kKind), 48);
    AX = 5;
    BX = 0xFFF7;
    SI = record(4);
    JUMP(gm_01_61a7);

    ENTRY(59cc);  // AX the object
    cmp16(AX, 51);
    if (jne()) goto L5a47;
    // Object 51: a group of eight around record 4, which starts three new streams at once; the
    // player's two new streams wait nine ticks. No walk of its own.
    AL = 1;
    CX = 8;
    BX = 0x9E3E;  // `group_template`
    SI = 0x9EA2;  // `group_list_8`
    DI = record(4);
    call_near(gm_01_9f11, 0x59E2);
    set_channel(record(4), 0, 0x97A7, 0, 1, 1);
    set_channel(record(4), 1, 0x97AE, 0, 1, 1);
    set_channel(record(4), 2, 0x97B0, 0, 1, 1);
    set_stream(kPlayer, 0, 0x973D);
    set_stream(kPlayer, 1, 0x974B);
    call_near(gm_01_886b, 0x5A30);
    for (int c : {0, 1}) {
        WR8(ds(kPlayer + chan(c) + kCountdown), 9);
        WR8(ds(kPlayer + chan(c) + kPeriod), 1);
    }
    JUMP(gm_01_615a);

    ENTRY(5a47);  // AX the object
    cmp16(AX, 52);
    if (jne()) goto L5a79;
    // Object 52: groups around record 5 and around the player (the same template, BX as the
    // first group left it); record 5 goes; the player's new stream.
    AL = 1;
    CX = 8;
    BX = 0x9E3E;
    SI = 0x9EA2;
    DI = record(5);
    call_near(gm_01_9f11, 0x5A5D);
    AL = 1;
    CX = 7;
    SI = 0x9E6A;  // `group_list_7`
    DI = kPlayer;
    call_near(gm_01_9f11, 0x5A6B);
    WR8(ds(record(5) + kState), 0);
    set_stream(kPlayer, 0, 0x974E);
    JUMP(gm_01_886b);

    ENTRY(5a79);  // AX the object: the first chain's last link
    cmp16(AX, 53);
    if (jne()) goto L5b60;
    ENTRY(5a81);  // object 53: the full response only while record 6 shows frame 17
    cmp8(RD8(ds(record(6) + kFrame)), 17);
    if (jne()) goto L5b4f;
    ENTRY(5a8b);  // object 53 at record 6's frame 17: used at once
    WR8(ds(kProximityDisabled), 0);
    AX = 0x35;
    call_near(gm_01_88f3, 0x5A96);
    AL = 1;
    CX = 7;
    BX = 0x9E3E;
    SI = 0x9E6A;
    DI = record(3);
    call_near(gm_01_9f11, 0x5AA7);
    WR8(ds(record(3) + kState), 0);
    // Records 4 and 5, where they are in use, go before their groups are placed.
    cmp8(RD8(ds(record(4) + kState)), 0);
    if (jne()) {
        WR8(ds(record(4) + kState), 0);
        AL = 1;
        CX = 8;
        BX = 0x9E3E;
        SI = 0x9EA2;
        DI = record(4);
        call_near(gm_01_9f11, 0x5AC9);
    }
    cmp8(RD8(ds(record(5) + kState)), 0);
    if (jne()) {
        WR8(ds(record(5) + kState), 0);
        AL = 1;
        CX = 8;
        BX = 0x9E3E;
        SI = 0x9EA2;
        DI = record(5);
        call_near(gm_01_9f11, 0x5AE6);
    }
    AL = 1;
    CX = 8;
    BX = 0x9E3E;
    SI = 0x9EA2;
    DI = record(6);
    call_near(gm_01_9f11, 0x5AF7);
    set_channel(record(6), 0, 0x97BB, 0, 1, 1);
    set_channel(record(6), 1, 0x97C0, 0, 1, 1);
    set_channel(record(6), 2, 0x97C2, 0, 1, 1);
    // The `ObjectTemplate` at DS:3D4D: state 1, frame 21, at (188, 151).
    WR8(ds(0x3D4E), 1);
    WR8(ds(0x3D4F), 21);
    WR16(ds(0x3D50), 188);
    WR16(ds(0x3D52), 151);
    JUMP(gm_01_886b);
    ENTRY(5b4f);  // object 53 at any other frame: that template's state 0, the approach of record 6
    WR8(ds(0x3D4E), 0);
    SI = record(6);
    AX = 5;
    BX = 0xFFFE;
    JUMP(gm_01_615c);

    // The second chain: AX the object at every link.
    ENTRY(5b60);  // AX the object
    cmp16(AX, 56);
    if (jne()) goto L5bb1;
    // Object 56: no longer offered for pick-up; the nearby list lists everything; the
    // companion's stream starts six ticks after the walk beside it.
    WR8(ds(0x52BD), and8(RD8(ds(0x52BD)), 0xFD));
    WR8(ds(kProximityDisabled), 1);
    WR16(ds(kCompanion + chan(0)), 0x1A34);
    WR8(ds(kCompanion + chan(0) + kIndex), 0);
    WR8(ds(kCompanion + chan(0) + kPeriod), 1);
    AX = add16(RD16(ds(kCompanion + kX)), 5);
    WR16(ds(kTargetX), AX);
    AX = add16(RD16(ds(kCompanion + kY)), 2);
    WR16(ds(kTargetY), AX);
    set_arrival(0x975A, 0x9765, 0x976B);
    call_near(gm_01_886b, 0x5BA6);
    AX = RD16(ds(kWalkSteps));
    AL = add8(AL, 6);
    WR8(ds(kCompanion + chan(0) + kCountdown), AL);
    JUMP(gm_01_615a);

    ENTRY(5bb1);  // AX the object
    cmp16(AX, 57);
    if (jne()) goto L5bde;
    // Object 57: record 3 out of its room for good and started six ticks on; the player's two
    // new streams. No walk of its own.
    WR8(ds(0x3E84), 0);
    SI = record(3);
    WR16(ds(SI + chan(0)), 0x1A2E);
    WR8(ds(SI + chan(0) + kCountdown), 6);
    WR8(ds(SI + chan(0) + kIndex), 0);
    WR8(ds(SI + chan(0) + kPeriod), 1);
    set_stream(kPlayer, 0, 0x96ED);
    set_stream(kPlayer, 1, 0x96C9);
    JUMP(gm_01_886b);

    ENTRY(5bde);  // AX the object
    cmp16(AX, 64);
    if (jne()) goto L5c2e;
    // Object 64: room 9's first templates set when item 0x25 or else 0x48 is carried; record 6
    // goes at once and for good; a walk below record 10 with the zones left on.
    AX = 0x25;
    call_near(gm_01_88bc, 0x5BE9);
    if (jb()) goto L5bf0;
    call_near(gm_01_6260, 0x5BEE);
    goto object_64_rest;
    ENTRY(5bf0);  // object 64 without item 0x25: the test for item 0x48
    AX = 0x48;
    call_near(gm_01_88bc, 0x5BF6);
    if (jae()) call_near(gm_01_6260, 0x5BFB);
object_64_rest:
    WR8(ds(0x3F11), 0);
    WR8(ds(record(6) + kState), 0);
    AX = add16(RD16(ds(record(10) + kX)), 4);
    WR16(ds(kTargetX), AX);
    AX = add16(RD16(ds(record(10) + kY)), 42);
    WR16(ds(kTargetY), AX);
    set_arrival(0x1AE1, 0x1AF3);
    call_near(gm_01_886b, 0x5C26);
    WR8(ds(kZonesEnabled), 1);
    JUMP(gm_01_615a);

    ENTRY(5c2e);  // AX the object
    cmp16(AX, 61);
    if (jne()) goto L5c44;
    // Object 61: no longer offered for pick-up; the approach of record 5.
    WR8(ds(0x52C7), and8(RD8(ds(0x52C7)), 0xFD));
    AX = 5;
    BX = 0xFFFC;
    SI = record(5);
    JUMP(gm_01_615c);

    ENTRY(5c44);  // AX the object
    cmp16(AX, 75);
    if (jne()) goto L5c8f;
    // Object 75: records 2 and 3 change places in depth; record 3's stream starts six ticks
    // after the walk to its foot. Its template entry stays.
    WR16(ds(kCompanion + kExtra10), 0xFFE7);
    WR16(ds(record(3) + kExtra10), 0);
    WR16(ds(record(3) + chan(0)), 0x1A2E);
    WR8(ds(record(3) + chan(0) + kIndex), 0);
    WR8(ds(record(3) + chan(0) + kPeriod), 1);
    AX = add16(RD16(ds(record(3) + kX)), 4);
    WR16(ds(kTargetX), AX);
    AX = add16(RD16(ds(record(3) + kY)), RD16(ds(record(3) + kHeight)));
    WR16(ds(kTargetY), AX);
    set_arrival(0x9771, 0x977F);
    call_near(gm_01_886b, 0x5C87);
    AL = add8(AL, 6);
    WR8(ds(record(3) + chan(0) + kCountdown), AL);
    JUMP(gm_01_615a);

    ENTRY(5c8f);  // AX the object
    cmp16(AX, 76);
    if (jne()) goto L5caf;
    // Object 76: the approach of record 3 in room 21, of record 4 elsewhere.
    WR8(ds(0x4132), 0);
    SI = record(4);
    cmp16(RD16(ds(kCurrentRoom)), 21);
    if (je()) SI = record(3);
    AX = 5;
    BX = 1;
    JUMP(gm_01_61a7);

    ENTRY(5caf);  // AX the object
    cmp16(AX, 79);
    if (jne()) goto L5cf6;
    // Object 79: record 3 goes at once; the companion's stream starts six ticks after the walk
    // to (128, 151).
    WR8(ds(record(3) + kState), 0);
    WR8(ds(0x41EC), 0);
    WR8(ds(0x41F5), 0);
    WR16(ds(kCompanion + chan(0)), 0x97D7);
    WR8(ds(kCompanion + chan(0) + kIndex), 0);
    WR8(ds(kCompanion + chan(0) + kPeriod), 2);
    WR16(ds(kTargetX), 128);
    WR16(ds(kTargetY), 151);
    set_arrival(0x96DE, 0x96E7);
    call_near(gm_01_886b, 0x5CEE);
    AL = add8(AL, 6);
    WR8(ds(kCompanion + chan(0) + kCountdown), AL);
    JUMP(gm_01_615a);

    PICKUP_APPROACH(5cf6, 86, 3, 4, 1, gm_01_61a7);

    ENTRY(5d07);  // AX the object
    cmp16(AX, 87);
    if (jne()) goto L5d1e;
    WR16(ds(record(4) + kKind), 0xFFFF);  // record 4 stands for no object any more
    AX = 5;
    BX = 2;
    SI = record(4);
    JUMP(gm_01_61a7);

    PICKUP_APPROACH(5d1e, 95, 16, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(5d2f, 100, 11, 15, 0xFFFC, gm_01_615c);
    PICKUP_APPROACH(5d40, 101, 10, 35, 0xFFFC, gm_01_615c);
    PICKUP_APPROACH(5d51, 109, 9, 45, 0xFFFC, gm_01_615c);

    ENTRY(5d62);  // AX the object
    cmp16(AX, 99);
    if (jne()) goto L5d78;
    WR8(ds(kClassFlags + 1 + 2 * 99), 0x90);  // object 99's pick-up byte
    AX = 5;
    BX = 1;
    SI = record(7);
    JUMP(gm_01_61a7);

    PICKUP_APPROACH(5d78, 105, 7, 3, 1, gm_01_61a7);

    ENTRY(5d89);  // AX the object
    cmp16(AX, 108);
    if (jne()) goto L5da4;
    // Object 108: refused (out of the inventory again) while the companion's record is in use.
    cmp8(RD8(ds(kCompanion + kState)), 0);
    if (jne()) JUMP(gm_01_6154);
    ENTRY(5d98);  // object 108, the companion's record free: the approach of record 3
    AX = 45;
    BX = 0xFFEA;
    SI = record(3);
    JUMP(gm_01_615c);

    ENTRY(5da4);  // AX the object: one link for objects 111 and 112
    cmp16(AX, 111);
    if (je()) goto object_111;
    cmp16(AX, 112);
    if (jne()) goto L5dba;
object_111:
    AX = 7;
    BX = 1;
    SI = kCompanion;
    JUMP(gm_01_61a7);

    PICKUP_APPROACH(5dba, 110, 9, 45, 0xFFF4, gm_01_615c);
    PICKUP_APPROACH(5dcb, 115, 4, 5, 0xFFFE, gm_01_615c);

    // Objects 117 and 118 exclude each other: either is refused (out of the inventory again)
    // while the other is carried; else the walk beside record 2 (117) or 3 (118), whose stream
    // starts eight ticks after it.
    ENTRY(5ddc);  // AX the object
    cmp16(AX, 117);
    if (jne()) goto L5df4;
    AX = 118;
    call_near(gm_01_88bc, 0x5DE7);
    AX = 117;
    if (jb()) goto L5def;
    JUMP(gm_01_6154);
    ENTRY(5def);  // object 117 without item 118: the walk beside record 2
    SI = kCompanion;
    goto object_117_118;
    ENTRY(5df4);  // AX the object
    cmp16(AX, 118);
    if (jne()) goto L5e46;
    AX = 117;
    call_near(gm_01_88bc, 0x5DFF);
    AX = 118;
    if (jb()) goto L5e07;
    JUMP(gm_01_6154);
    ENTRY(5e07);  // object 118 without item 117: the walk beside record 3
    SI = record(3);
object_117_118:
    AX = add16(RD16(ds(SI + kX)), 35);
    WR16(ds(kTargetX), AX);
    AX = add16(RD16(ds(SI + kY)), 2);
    WR16(ds(kTargetY), AX);
    set_arrival(0x97EE, 0x97FA, 0x9801);
    WR16(ds(SI + chan(0)), 0x1A34);
    WR8(ds(SI + chan(0) + kIndex), 0);
    WR8(ds(SI + chan(0) + kPeriod), 2);
    call_near(gm_01_886b, 0x5E3E);
    AL = add8(AL, 8);
    WR8(ds(SI + chan(0) + kCountdown), AL);
    JUMP(gm_01_615a);

    PICKUP_APPROACH(5e46, 119, 4, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(5e57, 120, 15, 5, 1, gm_01_61a7);

    ENTRY(5e68);  // AX the object
    cmp16(AX, 121);
    if (jne()) goto L5e9a;
    // Object 121: the companion out of its room for good and started six ticks after the walk
    // still pending (none of its own); the player's two new streams.
    SI = kCompanion;
    call_near(gm_01_623d, 0x5E73);
    WR16(ds(SI + chan(0)), 0x1A2E);
    WR8(ds(SI + chan(0) + kIndex), 0);
    WR8(ds(SI + chan(0) + kPeriod), 1);
    set_stream(kPlayer, 0, 0x9808);
    set_stream(kPlayer, 1, 0x9814);
    call_near(gm_01_886b, 0x5E8F);
    AX = RD16(ds(kWalkSteps));
    AL = add8(AL, 6);
    WR8(ds(SI + chan(0) + kCountdown), AL);
    JUMP(gm_01_615a);

    PICKUP_APPROACH(5e9a, 124, 9, 5, 1, gm_01_61a7);

    ENTRY(5eab);  // AX the object
    cmp16(AX, 125);
    if (jne()) goto L5f06;
    // Object 125: a walk to world x 533 (on the screen as the room is scrolled), y 146; on
    // arrival records 3 and 4 start their cued streams.
    WR8(ds(0x4857), 0);
    AX = sub16(0x0215, RD16(ds(kScrollX)));
    WR16(ds(kTargetX), AX);
    WR16(ds(kTargetY), 146);
    set_arrival(0x9789, 0x9796, 0x979C);
    BX = kArrivalCues;
    set_cue(BX, record(3), 0x0207, 0x1A2E);
    BX = add16(BX, 10);
    set_cue(BX, record(4), 0x0209, 0x97E2, 0x97E6, 0x97EA);
    JUMP(gm_01_886b);

    ENTRY(5f06);  // AX the object
    cmp16(AX, 128);
    if (jne()) goto L5f20;
    ENTRY(5f0b);  // object 128: refused (out of the inventory again) while record 3's command runs
    SI = record(3);
    cmp16(RD16(ds(SI + chan(0))), 0);
    if (jne()) JUMP(gm_01_6154);
    ENTRY(5f17);  // object 128, record SI idle: its approach
    AX = 5;
    BX = 0xFFFE;
    JUMP(gm_01_615c);

    PICKUP_APPROACH(5f20, 127, 5, 15, 0xFFF9, gm_01_615c);
    PICKUP_APPROACH(5f31, 132, 4, 5, 0xFFFE, gm_01_615c);
    PICKUP_CALL_APPROACH(5f42, 131, gm_01_6323, 0x5F4A, 7, 5, 0xFFFE, gm_01_615c);
    PICKUP_APPROACH(5f56, 134, 3, 5, 0xFFFE, gm_01_615c);

    ENTRY(5f67);  // AX the object
    cmp16(AX, 140);
    if (jne()) goto L5f8e;
    // Object 140: on arrival record 8 starts its command and y motion streams.
    BX = kArrivalCues;
    set_cue(BX, record(8), 0x0109, 0x9819, -1, 0x981C);
    AX = 5;
    BX = 25;
    SI = kCompanion;
    JUMP(gm_01_61f2);

    PICKUP_APPROACH(5f8e, 141, 7, 9, 3, gm_01_61a7);
    PICKUP_CALL_APPROACH(5f9f, 144, gm_01_6285, 0x5FA7, 5, 5, 33, gm_01_61f2);
    PICKUP_APPROACH(5fb3, 147, 4, 5, 0xFFFC, gm_01_615c);
    PICKUP_CALL_APPROACH(5fc4, 149, gm_01_6285, 0x5FCC, 2, 5, 0xFFF0, gm_01_615c);
    PICKUP_APPROACH(5fd8, 151, 2, 5, 0xFFFC, gm_01_615c);
    PICKUP_CALL_APPROACH(5fe9, 152, gm_01_6285, 0x5FF1, 2, 5, 0xFFFC, gm_01_615c);

    ENTRY(5ffd);  // AX an object that no link took: the room test
    cmp16(RD16(ds(kCurrentRoom)), 56);
    if (jne()) goto L6062;
    SI = record(6);
    cmp16(AX, RD16(ds(SI + kKind)));
    if (je()) goto L6028;
    // On with records 7, 9 and 8.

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
void gm_01_563a() { pickup_click(0x563a); }
void gm_01_5663() { pickup_click(0x5663); }
void gm_01_5671() { pickup_click(0x5671); }
void gm_01_5679() { pickup_click(0x5679); }
void gm_01_56a1() { pickup_click(0x56a1); }
void gm_01_56cb() { pickup_click(0x56cb); }
void gm_01_56dc() { pickup_click(0x56dc); }
void gm_01_574e() { pickup_click(0x574e); }
void gm_01_577b() { pickup_click(0x577b); }
void gm_01_5780() { pickup_click(0x5780); }
void gm_01_578c() { pickup_click(0x578c); }
void gm_01_579d() { pickup_click(0x579d); }
void gm_01_57ae() { pickup_click(0x57ae); }
void gm_01_57e0() { pickup_click(0x57e0); }
void gm_01_57f1() { pickup_click(0x57f1); }
void gm_01_5802() { pickup_click(0x5802); }
void gm_01_581e() { pickup_click(0x581e); }
void gm_01_5827() { pickup_click(0x5827); }
void gm_01_5838() { pickup_click(0x5838); }
void gm_01_5849() { pickup_click(0x5849); }
void gm_01_585a() { pickup_click(0x585a); }
void gm_01_586b() { pickup_click(0x586b); }
void gm_01_587c() { pickup_click(0x587c); }
void gm_01_588d() { pickup_click(0x588d); }
void gm_01_589e() { pickup_click(0x589e); }
void gm_01_58af() { pickup_click(0x58af); }
void gm_01_58c0() { pickup_click(0x58c0); }
void gm_01_58d1() { pickup_click(0x58d1); }
void gm_01_58e2() { pickup_click(0x58e2); }
void gm_01_58f4() { pickup_click(0x58f4); }
void gm_01_590b() { pickup_click(0x590b); }
void gm_01_591c() { pickup_click(0x591c); }
void gm_01_592d() { pickup_click(0x592d); }
void gm_01_593e() { pickup_click(0x593e); }
void gm_01_594f() { pickup_click(0x594f); }
void gm_01_5960() { pickup_click(0x5960); }
void gm_01_5971() { pickup_click(0x5971); }
void gm_01_5982() { pickup_click(0x5982); }
void gm_01_5993() { pickup_click(0x5993); }
void gm_01_59a4() { pickup_click(0x59a4); }
void gm_01_59b5() { pickup_click(0x59b5); }
void gm_01_59cc() { pickup_click(0x59cc); }
void gm_01_5a47() { pickup_click(0x5a47); }
void gm_01_5a79() { pickup_click(0x5a79); }
void gm_01_5a81() { pickup_click(0x5a81); }
void gm_01_5a8b() { pickup_click(0x5a8b); }
void gm_01_5b4f() { pickup_click(0x5b4f); }
void gm_01_5b60() { pickup_click(0x5b60); }
void gm_01_5bb1() { pickup_click(0x5bb1); }
void gm_01_5bde() { pickup_click(0x5bde); }
void gm_01_5bf0() { pickup_click(0x5bf0); }
void gm_01_5c2e() { pickup_click(0x5c2e); }
void gm_01_5c44() { pickup_click(0x5c44); }
void gm_01_5c8f() { pickup_click(0x5c8f); }
void gm_01_5caf() { pickup_click(0x5caf); }
void gm_01_5cf6() { pickup_click(0x5cf6); }
void gm_01_5d07() { pickup_click(0x5d07); }
void gm_01_5d1e() { pickup_click(0x5d1e); }
void gm_01_5d2f() { pickup_click(0x5d2f); }
void gm_01_5d40() { pickup_click(0x5d40); }
void gm_01_5d51() { pickup_click(0x5d51); }
void gm_01_5d62() { pickup_click(0x5d62); }
void gm_01_5d78() { pickup_click(0x5d78); }
void gm_01_5d89() { pickup_click(0x5d89); }
void gm_01_5d98() { pickup_click(0x5d98); }
void gm_01_5da4() { pickup_click(0x5da4); }
void gm_01_5dba() { pickup_click(0x5dba); }
void gm_01_5dcb() { pickup_click(0x5dcb); }
void gm_01_5ddc() { pickup_click(0x5ddc); }
void gm_01_5def() { pickup_click(0x5def); }
void gm_01_5df4() { pickup_click(0x5df4); }
void gm_01_5e07() { pickup_click(0x5e07); }
void gm_01_5e46() { pickup_click(0x5e46); }
void gm_01_5e57() { pickup_click(0x5e57); }
void gm_01_5e68() { pickup_click(0x5e68); }
void gm_01_5e9a() { pickup_click(0x5e9a); }
void gm_01_5eab() { pickup_click(0x5eab); }
void gm_01_5f06() { pickup_click(0x5f06); }
void gm_01_5f0b() { pickup_click(0x5f0b); }
void gm_01_5f17() { pickup_click(0x5f17); }
void gm_01_5f20() { pickup_click(0x5f20); }
void gm_01_5f31() { pickup_click(0x5f31); }
void gm_01_5f42() { pickup_click(0x5f42); }
void gm_01_5f56() { pickup_click(0x5f56); }
void gm_01_5f67() { pickup_click(0x5f67); }
void gm_01_5f8e() { pickup_click(0x5f8e); }
void gm_01_5f9f() { pickup_click(0x5f9f); }
void gm_01_5fb3() { pickup_click(0x5fb3); }
void gm_01_5fc4() { pickup_click(0x5fc4); }
void gm_01_5fd8() { pickup_click(0x5fd8); }
void gm_01_5fe9() { pickup_click(0x5fe9); }
void gm_01_5ffd() { pickup_click(0x5ffd); }

#undef PICKUP_APPROACH
#undef PICKUP_CALL_APPROACH

// Game code of the code segment's page 1:5000 to 1:5FFF, in offset order.
#include "gm.h"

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

// ---------------------------------------------------------------------------------------------
// 1:563A to 1:5FFF: the pick-up click handler and its object chains.

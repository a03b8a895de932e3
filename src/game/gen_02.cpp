// Game code of the code segment's page 1:2000 to 1:2FFF, in offset order.
#include "gm.h"
#include "interaction.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:2000 to 1:2549: room hooks.

// ---------------------------------------------------------------------------------------------
// 1:254A to 1:28B1: the zone test.

namespace zone_test_vars {

constexpr u16 kGameData = 0x1F41;     // the relocated data segment the head loads
constexpr u16 kGameDs = 0x0000;       // CS: the game's data segment
constexpr u16 kZoneSegment = 0x0018;  // CS: the current room's zone block

// Data-segment variables; while DS holds the zone block they are read and written through ES.
constexpr u16 kZoneCount = 0x0DF0;
constexpr u16 kZoneHitId = 0x18F0;     // u8: 0xFF nothing, else the last blocking id touched
constexpr u16 kZoneScanLeft = 0x18F1;  // s16: the records still to test, this one included
constexpr u16 kBlockRect = 0x18F4;     // u8 id, then s16 x1, y1, x2, y2
constexpr u16 kWalkTarget = 0x0DFA;
constexpr u16 kPlayerChannels = 0x2C3B;  // player_object's three AnimChannels, 5 bytes each
constexpr u16 kPlayerBank = 0x358C;
constexpr u16 kScrollX = 0x3591;
constexpr u16 kWalkEnabled = 0x3594;
constexpr u16 kPanelEnabled = 0x3595;
constexpr u16 kZonesEnabled = 0x3596;
constexpr u16 kWalkSteps = 0x359A;
constexpr u16 kStoryFlags = 0x35C9;

// ZoneRecord: u8 type, u8 id, then s16 x1 (+2), y1 (+4), x2 (+6), y2 (+8).
constexpr u16 kZoneRecordSize = 10;

// Fields of record n of object_table, which the exit conditions read.
constexpr u16 object_state(u16 n) { return static_cast<u16>(0x2C0A + 33 * n); }
constexpr u16 object_frame(u16 n) { return static_cast<u16>(0x2C0A + 33 * n + 1); }
constexpr u16 object_x(u16 n) { return static_cast<u16>(0x2C0A + 33 * n + 2); }
constexpr u16 object_y(u16 n) { return static_cast<u16>(0x2C0A + 33 * n + 4); }

// The bytes a response handler sets, one per exit 91, 93, ..., 101, nine bytes apart.
constexpr u16 exit_permit(u16 k) { return static_cast<u16>(0x4B2C + 9 * k); }

// The walk-off streams of exits 0x38, 0x4C, 0x4E and 0x50, and their two motion streams.
constexpr u16 kWalkOff38 = 0x18FD, kWalkOff4C = 0x1907, kWalkOff4E = 0x1911, kWalkOff50 = 0x191B;
constexpr u16 kWalkOffX = 0x1925, kWalkOffY = 0x192E;

// Index 0, countdown 1, period 1 into channel k of the player (its stream word left alone).
void restart_player_channel(u16 k) {
    const u16 ch = static_cast<u16>(kPlayerChannels + 5 * k);
    WR8(es(ch + 2), 0);
    WR8(es(ch + 3), 1);
    WR8(es(ch + 4), 1);
}

}  // namespace zone_test_vars

// 1:254A the zone test: what the player's foot band (AX left, BX top, CX right, DX bottom,
// signed world coordinates, edges included) touches in the current room. AX = 0 nothing, or an
// exit that started a walk-off; 1 the blocking rectangle or a plain zone, BL its id; 2 an exit,
// BL the exit to take; 4 an end zone and 8 an event zone, BL the id. DI = the left edge, SI the
// deciding record's offset (10 x the records tested after a whole scan); BH, CX, DX, DS, ES kept.
// The records are tested in table order; a plain zone only notes its id, an end zone, a taken
// exit or an accepted event zone ends the scan, every other record is passed over.
static void zone_test(u16 entry) {
    using namespace zone_test_vars;
    switch (entry) {
        case 0x254b: goto L254B;
        case 0x2561: goto L2561;
        case 0x2571: goto L2571;
        case 0x2585: goto L2585;
        case 0x2599: goto L2599;
        case 0x25a1: goto L25A1;
        case 0x25a9: goto L25A9;
        case 0x25b1: goto L25B1;
        case 0x25c2: goto L25C2;
        case 0x25cf: goto L25CF;
        case 0x25d2: goto L25D2;
        case 0x25d9: goto L25D9;
        case 0x25e8: goto L25E8;
        case 0x25eb: goto L25EB;
        case 0x25fa: goto L25FA;
        case 0x25fd: goto L25FD;
        case 0x260c: goto L260C;
        case 0x260f: goto L260F;
        case 0x261e: goto L261E;
        case 0x2621: goto L2621;
        case 0x2630: goto L2630;
        case 0x2633: goto L2633;
        case 0x263f: goto L263F;
        case 0x2642: goto L2642;
        case 0x2645: goto L2645;
        case 0x2647: goto L2647;
        case 0x2654: goto L2654;
        case 0x2657: goto L2657;
        case 0x2663: goto L2663;
        case 0x2666: goto L2666;
        case 0x2669: goto L2669;
        case 0x266d: goto L266D;
        case 0x2679: goto L2679;
        case 0x267c: goto L267C;
        case 0x268b: goto L268B;
        case 0x268e: goto L268E;
        case 0x269d: goto L269D;
        case 0x26a0: goto L26A0;
        case 0x26ac: goto L26AC;
        case 0x26af: goto L26AF;
        case 0x26b2: goto L26B2;
        case 0x26c1: goto L26C1;
        case 0x26c4: goto L26C4;
        case 0x26d3: goto L26D3;
        case 0x26d6: goto L26D6;
        case 0x26e5: goto L26E5;
        case 0x26e8: goto L26E8;
        case 0x26f7: goto L26F7;
        case 0x26f9: goto L26F9;
        case 0x2708: goto L2708;
        case 0x270a: goto L270A;
        case 0x2714: goto L2714;
        case 0x2719: goto L2719;
        case 0x271b: goto L271B;
        case 0x272a: goto L272A;
        case 0x272c: goto L272C;
        case 0x273b: goto L273B;
        case 0x273d: goto L273D;
        case 0x274c: goto L274C;
        case 0x2752: goto L2752;
        case 0x2757: goto L2757;
        case 0x2759: goto L2759;
        case 0x275e: goto L275E;
        case 0x2770: goto L2770;
        case 0x2772: goto L2772;
        case 0x277d: goto L277D;
        case 0x277f: goto L277F;
        case 0x278c: goto L278C;
        case 0x2799: goto L2799;
        case 0x279b: goto L279B;
        case 0x27a4: goto L27A4;
        case 0x27a6: goto L27A6;
        case 0x27b2: goto L27B2;
        case 0x27ba: goto L27BA;
        case 0x27cc: goto L27CC;
        case 0x27e5: goto L27E5;
        case 0x27f3: goto L27F3;
        case 0x27f9: goto L27F9;
        case 0x2805: goto L2805;
        case 0x2861: goto L2861;
        case 0x2868: goto L2868;
        case 0x287c: goto L287C;
        case 0x2882: goto L2882;
        case 0x288a: goto L288A;
        case 0x2891: goto L2891;
        case 0x289e: goto L289E;
        default: break;
    }
    push16(DS);
    ENTRY(254B);  // the caller's DS pushed (or not, entered here); AX to DX the band
    push16(ES);
    DI = AX;
    AX = kGameData;
    DS = AX;
    ES = AX;
    WR8(ds(kZoneHitId), 0xFF);
    // The blocking rectangle, tested whatever it holds: a cleared one is the point (0, 0).
    cmp16(DI, RD16(ds(kBlockRect + 5)));  // left against x2
    if (jg()) goto L_count;
    ENTRY(2561);  // DS = ES = the game's data, DI = left: top against the rectangle's y2
    cmp16(BX, RD16(ds(kBlockRect + 7)));
    if (jg()) goto L_count;
    cmp16(CX, RD16(ds(kBlockRect + 1)));  // right against x1
    if (jl()) goto L_count;
    cmp16(DX, RD16(ds(kBlockRect + 3)));  // bottom against y1
    ENTRY(2571);                          // the flags of the bottom's compare with y1
    if (jl()) goto L_count;
    AL = RD8(ds(kBlockRect));
    WR8(ds(kZoneHitId), AL);
L_count:
    SI = RD16(ds(kZoneCount));
    or16(SI, SI);
    if (je()) goto L289E;
    ENTRY(2585);  // SI = zone_count (not 0), DS = ES = the game's data
    WR16(ds(kZoneScanLeft), SI);
    DS = RD16(cs(kZoneSegment));
    SI = 0;
L_record:                         // the record at DS:SI against the band; ES = the game's data from here on
    cmp16(DI, RD16(ds(SI + 6)));  // left against x2
    if (jg()) goto L2891;
    ENTRY(2599);  // top against the record's y2
    cmp16(BX, RD16(ds(SI + 8)));
    if (jg()) goto L2891;
    ENTRY(25A1);  // right against x1
    cmp16(CX, RD16(ds(SI + 2)));
    if (jl()) goto L2891;
    ENTRY(25A9);  // bottom against y1
    cmp16(DX, RD16(ds(SI + 4)));
    if (jl()) goto L2891;
    ENTRY(25B1);  // the band touches the record at DS:SI: its type decides
    AX = RD16(ds(SI));
    xchg(AH, AL);  // AL = id, AH = type
    cmp8(AH, 0);
    if (je()) goto L25D2;
    cmp8(AH, 1);
    if (jne()) goto L25C2;
    goto L2861;
    ENTRY(25C2);  // AL = id, AH = a type other than 0 and 1
    cmp8(AH, 2);
    if (je()) goto L25D9;
    cmp8(AH, 3);
    if (jne()) goto L25CF;
    goto L2868;
    ENTRY(25CF);  // a type above 3: passed over
    goto L2891;
    ENTRY(25D2);  // a plain zone, AL its id: noted, and the scan goes on
    WR8(es(kZoneHitId), AL);
    goto L2891;

    // The exit conditions: AL = the exit number. A held condition (or none) goes on to the
    // exit actions at 1:2772, a failed one passes the record over.
    ENTRY(25D9);  // exit 0: record 5's frame 0x10
    cmp8(AL, 0x00);
    if (jne()) goto L25EB;
    cmp8(RD8(es(object_frame(5))), 0x10);
    if (je()) goto L25E8;
    goto L2891;
    ENTRY(25E8);  // a condition held: AL = the exit number
    goto L2772;
    ENTRY(25EB);  // exit 17: the companion's frame 0x0D
    cmp8(AL, 0x11);
    if (jne()) goto L25FD;
    cmp8(RD8(es(object_frame(2))), 0x0D);
    if (je()) goto L25FA;
    goto L2891;
    ENTRY(25FA);
    goto L2772;
    ENTRY(25FD);  // exit 35: the companion's state not 1
    cmp8(AL, 0x23);
    if (jne()) goto L260F;
    cmp8(RD8(es(object_state(2))), 0x01);
    if (jne()) goto L260C;
    goto L2891;
    ENTRY(260C);
    goto L2772;
    ENTRY(260F);  // exit 36: story_flags bit 2 clear
    cmp8(AL, 0x24);
    if (jne()) goto L2621;
    test8(RD8(es(kStoryFlags)), 0x04);
    if (je()) goto L261E;
    goto L2891;
    ENTRY(261E);
    goto L2772;
    ENTRY(2621);  // exit 38: the companion's state not 1
    cmp8(AL, 0x26);
    if (jne()) goto L2633;
    cmp8(RD8(es(object_state(2))), 0x01);
    if (jne()) goto L2630;
    goto L2891;
    ENTRY(2630);
    goto L2772;
    ENTRY(2633);  // exit 63: player_bank 0xFF
    cmp8(AL, 0x3F);
    if (jne()) goto L2645;
    cmp8(RD8(es(kPlayerBank)), 0xFF);
    if (je()) goto L2642;
    ENTRY(263F);  // the condition of exit 63 failed
    goto L2891;
    ENTRY(2642);
    goto L2772;
    ENTRY(2645);  // exit 66: record 6's state 1
    cmp8(AL, 0x42);
    ENTRY(2647);  // the flags of the compare with 66
    if (jne()) goto L2657;
    cmp8(RD8(es(object_state(6))), 0x01);
    if (je()) goto L2654;
    goto L2891;
    ENTRY(2654);
    goto L2772;
    ENTRY(2657);  // exit 68: record 3's state 1
    cmp8(AL, 0x44);
    if (jne()) goto L2669;
    cmp8(RD8(es(object_state(3))), 0x01);
    if (je()) goto L2666;
    ENTRY(2663);  // the condition of exit 68 failed
    goto L2891;
    ENTRY(2666);
    goto L2772;
    ENTRY(2669);  // exit 69: record 4's x 0x0127, the whole word
    cmp8(AL, 0x45);
    if (jne()) goto L267C;
    ENTRY(266D);  // exit 69's condition, AL not compared again
    cmp16(RD16(es(object_x(4))), 0x0127);
    if (je()) goto L2679;
    goto L2891;
    ENTRY(2679);
    goto L2772;
    ENTRY(267C);  // exit 72: record 25's frame 0x44
    cmp8(AL, 0x48);
    if (jne()) goto L268E;
    cmp8(RD8(es(object_frame(25))), 0x44);
    if (je()) goto L268B;
    goto L2891;
    ENTRY(268B);
    goto L2772;
    ENTRY(268E);  // exit 74: record 4's state 1
    cmp8(AL, 0x4A);
    if (jne()) goto L26A0;
    cmp8(RD8(es(object_state(4))), 0x01);
    if (je()) goto L269D;
    goto L2891;
    ENTRY(269D);
    goto L2772;
    ENTRY(26A0);  // exit 83: record 3's state 0
    cmp8(AL, 0x53);
    if (jne()) goto L26B2;
    cmp8(RD8(es(object_state(3))), 0x00);
    if (je()) goto L26AF;
    ENTRY(26AC);  // the condition of exit 83 failed
    goto L2891;
    ENTRY(26AF);
    goto L2772;
    ENTRY(26B2);  // exit 84: record 8's y 0x001E
    cmp8(AL, 0x54);
    if (jne()) goto L26C4;
    cmp16(RD16(es(object_y(8))), 0x001E);
    if (je()) goto L26C1;
    goto L2891;
    ENTRY(26C1);
    goto L2772;
    ENTRY(26C4);  // exits 91 to 101: their bytes set to 1
    cmp8(AL, 0x5B);
    if (jne()) goto L26D6;
    cmp8(RD8(es(exit_permit(0))), 0x01);
    if (je()) goto L26D3;
    goto L2891;
    ENTRY(26D3);
    goto L2772;
    ENTRY(26D6);
    cmp8(AL, 0x5D);
    if (jne()) goto L26E8;
    cmp8(RD8(es(exit_permit(1))), 0x01);
    if (je()) goto L26E5;
    goto L2891;
    ENTRY(26E5);
    goto L2772;
    ENTRY(26E8);
    cmp8(AL, 0x5F);
    if (jne()) goto L26F9;
    cmp8(RD8(es(exit_permit(2))), 0x01);
    if (je()) goto L26F7;
    goto L2891;
    ENTRY(26F7);
    goto L2772;
    ENTRY(26F9);
    cmp8(AL, 0x61);
    if (jne()) goto L270A;
    cmp8(RD8(es(exit_permit(3))), 0x01);
    if (je()) goto L2708;
    goto L2891;
    ENTRY(2708);
    goto L2772;
    ENTRY(270A);
    cmp8(AL, 0x63);
    if (jne()) goto L271B;
    cmp8(RD8(es(exit_permit(4))), 0x01);
    ENTRY(2714);  // the flags of exit 99's byte compare
    if (je()) goto L2719;
    goto L2891;
    ENTRY(2719);
    goto L2772;
    ENTRY(271B);
    cmp8(AL, 0x65);
    if (jne()) goto L272C;
    cmp8(RD8(es(exit_permit(5))), 0x01);
    if (je()) goto L272A;
    goto L2891;
    ENTRY(272A);
    goto L2772;
    ENTRY(272C);  // exit 103: player_bank 0x18
    cmp8(AL, 0x67);
    if (jne()) goto L273D;
    cmp8(RD8(es(kPlayerBank)), 0x18);
    if (je()) goto L273B;
    goto L2891;
    ENTRY(273B);
    goto L2772;
    ENTRY(273D);  // exit 116: record 6's frame not 0x16, then the companion's state 0
    cmp8(AL, 0x74);
    if (jne()) goto L2759;
    cmp8(RD8(es(object_frame(6))), 0x16);
    if (jne()) goto L274C;
    goto L2891;
    ENTRY(274C);  // exit 116's second step, AL not compared again
    cmp8(RD8(es(object_state(2))), 0x00);
    ENTRY(2752);  // the flags of the companion's state compare
    if (je()) goto L2757;
    goto L2891;
    ENTRY(2757);
    goto L2772;
    ENTRY(2759);  // exit 124: record 3's x plus scroll_x, the room x, 0x009B
    cmp8(AL, 0x7C);
    if (jne()) goto L2770;
    push16(AX);
    ENTRY(275E);  // AX pushed: the sum, its compare, then AX popped
    AX = RD16(es(object_x(3)));
    AX = add16(AX, RD16(es(kScrollX)));
    cmp16(AX, 0x009B);
    AX = pop16();
    if (je()) goto L2770;
    goto L2891;
    ENTRY(2770);  // exit 124 held, or an exit without a condition
    goto L2772;

    // The exit actions: four exits start a walk-off, four may be taken as another exit.
    ENTRY(2772);  // an exit to take: AL = its number
    cmp8(AL, 0x38);
    if (jne()) goto L277F;
    WR16(es(kPlayerChannels), kWalkOff38);
    ENTRY(277D);  // the walk-off stream of exit 0x38 set
    goto L27F9;
    ENTRY(277F);
    cmp8(AL, 0x4C);
    if (jne()) goto L278C;
    WR16(es(kPlayerChannels), kWalkOff4C);
    goto L27F9;
    ENTRY(278C);
    cmp8(AL, 0x4E);
    if (jne()) goto L2799;
    WR16(es(kPlayerChannels), kWalkOff4E);
    goto L27F9;
    ENTRY(2799);
    cmp8(AL, 0x50);
    ENTRY(279B);  // the flags of the compare with 0x50
    if (jne()) goto L27A6;
    WR16(es(kPlayerChannels), kWalkOff50);
    ENTRY(27A4);  // the walk-off stream of exit 0x50 set
    goto L27F9;
    ENTRY(27A6);  // no walk-off: BL = the exit number, unless a random draw or the item changes it
    BL = AL;
    cmp8(AL, 0x46);
    if (jne()) goto L27BA;
    AX = 2;
    call_near(gm_01_788e, 0x27B2);
    ENTRY(27B2);  // AX = the draw of exit 0x46: 1 takes exit 0x34
    or16(AX, AX);
    if (je()) goto L27F3;
    BL = 0x34;
    goto L27F3;
    ENTRY(27BA);
    cmp8(AL, 0x69);
    if (jne()) goto L27CC;
    AX = 2;
    call_near(gm_01_788e, 0x27C4);
    or16(AX, AX);
    if (je()) goto L27F3;
    BL = inc8(BL);
    goto L27F3;
    ENTRY(27CC);  // exit 0x6B needs item 0xA1, else it is taken as 0x6C
    cmp8(AL, 0x6B);
    if (jne()) goto L_exit_6c;
    push16(DS);
    DS = RD16(cs(kGameDs));
    AX = 0x00A1;
    call_near(gm_01_88bc, 0x27DC);
    DS = pop16();
    if (jae()) goto L27F3;
    BL = inc8(BL);  // AL = 0xA1 now: the test for 0x6C fails, and no draw is made
L_exit_6c:
    cmp8(AL, 0x6C);
    if (jne()) goto L27F3;
    ENTRY(27E5);  // exit 0x6C: a draw of 1 takes 0x6D
    AX = 2;
    call_near(gm_01_788e, 0x27EB);
    or16(AX, AX);
    if (je()) goto L27F3;
    BL = inc8(BL);
    ENTRY(27F3);  // the exit return: BL = the exit to take
    ES = pop16();
    DS = pop16();
    AX = 2;
    RET();
    ENTRY(27F9);  // a walk-off: the player's command stream set. Control is taken from the player
    WR8(es(kWalkEnabled), 0);
    WR8(es(kPanelEnabled), 0);
    ENTRY(2805);  // the walk-off from the zones_enabled clear on
    WR8(es(kZonesEnabled), 0);
    WR16(es(kWalkSteps), 0);
    WR16(es(kWalkTarget), 0);
    restart_player_channel(0);
    WR16(es(kPlayerChannels + 5), kWalkOffX);
    restart_player_channel(1);
    WR16(es(kPlayerChannels + 10), kWalkOffY);
    restart_player_channel(2);
    AX = 0;
    ES = pop16();
    DS = pop16();
    RET();

    ENTRY(2861);  // an end zone: AL = its id
    BL = AL;
    AX = 4;
    goto L_out;
    ENTRY(2868);  // an event zone: AL = its id; only 0 to 4 and 9 to 11 count
    cmp8(AL, 0);
    if (je()) goto L288A;
    cmp8(AL, 1);
    if (je()) goto L288A;
    cmp8(AL, 2);
    if (je()) goto L288A;
    cmp8(AL, 3);
    if (je()) goto L288A;
    cmp8(AL, 4);
    if (je()) goto L288A;
    ENTRY(287C);  // the event-zone filter from its test for 9 on
    cmp8(AL, 9);
    if (je()) goto L288A;
    cmp8(AL, 10);
    ENTRY(2882);  // the flags of the compare with 10
    if (je()) goto L288A;
    cmp8(AL, 11);
    if (je()) goto L288A;
    goto L2891;
    ENTRY(288A);  // an event zone that counts: AL = its id
    BL = AL;
    AX = 8;
    goto L_out;

    ENTRY(2891);  // the next record: SI at the one just tested, DS = the zone block
    SI = add16(SI, kZoneRecordSize);
    WR16(es(kZoneScanLeft), dec16(RD16(es(kZoneScanLeft))));
    if (jle()) goto L289E;  // signed: a count of 0x8000 or more ends after record 0
    POLL();
    goto L_record;
    ENTRY(289E);  // the end of the scan: a noted blocking id, else nothing
    AX = 0;
    cmp8(RD8(es(kZoneHitId)), 0xFF);
    if (je()) goto L_out;
    BL = RD8(es(kZoneHitId));
    AX = 1;
L_out:
    ES = pop16();
    DS = pop16();
    RET();
}
void gm_01_254a() { zone_test(0x254a); }
void gm_01_254b() { zone_test(0x254b); }
void gm_01_2561() { zone_test(0x2561); }
void gm_01_2571() { zone_test(0x2571); }
void gm_01_2585() { zone_test(0x2585); }
void gm_01_2599() { zone_test(0x2599); }
void gm_01_25a1() { zone_test(0x25a1); }
void gm_01_25a9() { zone_test(0x25a9); }
void gm_01_25b1() { zone_test(0x25b1); }
void gm_01_25c2() { zone_test(0x25c2); }
void gm_01_25cf() { zone_test(0x25cf); }
void gm_01_25d2() { zone_test(0x25d2); }
void gm_01_25d9() { zone_test(0x25d9); }
void gm_01_25e8() { zone_test(0x25e8); }
void gm_01_25eb() { zone_test(0x25eb); }
void gm_01_25fa() { zone_test(0x25fa); }
void gm_01_25fd() { zone_test(0x25fd); }
void gm_01_260c() { zone_test(0x260c); }
void gm_01_260f() { zone_test(0x260f); }
void gm_01_261e() { zone_test(0x261e); }
void gm_01_2621() { zone_test(0x2621); }
void gm_01_2630() { zone_test(0x2630); }
void gm_01_2633() { zone_test(0x2633); }
void gm_01_263f() { zone_test(0x263f); }
void gm_01_2642() { zone_test(0x2642); }
void gm_01_2645() { zone_test(0x2645); }
void gm_01_2647() { zone_test(0x2647); }
void gm_01_2654() { zone_test(0x2654); }
void gm_01_2657() { zone_test(0x2657); }
void gm_01_2663() { zone_test(0x2663); }
void gm_01_2666() { zone_test(0x2666); }
void gm_01_2669() { zone_test(0x2669); }
void gm_01_266d() { zone_test(0x266d); }
void gm_01_2679() { zone_test(0x2679); }
void gm_01_267c() { zone_test(0x267c); }
void gm_01_268b() { zone_test(0x268b); }
void gm_01_268e() { zone_test(0x268e); }
void gm_01_269d() { zone_test(0x269d); }
void gm_01_26a0() { zone_test(0x26a0); }
void gm_01_26ac() { zone_test(0x26ac); }
void gm_01_26af() { zone_test(0x26af); }
void gm_01_26b2() { zone_test(0x26b2); }
void gm_01_26c1() { zone_test(0x26c1); }
void gm_01_26c4() { zone_test(0x26c4); }
void gm_01_26d3() { zone_test(0x26d3); }
void gm_01_26d6() { zone_test(0x26d6); }
void gm_01_26e5() { zone_test(0x26e5); }
void gm_01_26e8() { zone_test(0x26e8); }
void gm_01_26f7() { zone_test(0x26f7); }
void gm_01_26f9() { zone_test(0x26f9); }
void gm_01_2708() { zone_test(0x2708); }
void gm_01_270a() { zone_test(0x270a); }
void gm_01_2714() { zone_test(0x2714); }
void gm_01_2719() { zone_test(0x2719); }
void gm_01_271b() { zone_test(0x271b); }
void gm_01_272a() { zone_test(0x272a); }
void gm_01_272c() { zone_test(0x272c); }
void gm_01_273b() { zone_test(0x273b); }
void gm_01_273d() { zone_test(0x273d); }
void gm_01_274c() { zone_test(0x274c); }
void gm_01_2752() { zone_test(0x2752); }
void gm_01_2757() { zone_test(0x2757); }
void gm_01_2759() { zone_test(0x2759); }
void gm_01_275e() { zone_test(0x275e); }
void gm_01_2770() { zone_test(0x2770); }
void gm_01_2772() { zone_test(0x2772); }
void gm_01_277d() { zone_test(0x277d); }
void gm_01_277f() { zone_test(0x277f); }
void gm_01_278c() { zone_test(0x278c); }
void gm_01_2799() { zone_test(0x2799); }
void gm_01_279b() { zone_test(0x279b); }
void gm_01_27a4() { zone_test(0x27a4); }
void gm_01_27a6() { zone_test(0x27a6); }
void gm_01_27b2() { zone_test(0x27b2); }
void gm_01_27ba() { zone_test(0x27ba); }
void gm_01_27cc() { zone_test(0x27cc); }
void gm_01_27e5() { zone_test(0x27e5); }
void gm_01_27f3() { zone_test(0x27f3); }
void gm_01_27f9() { zone_test(0x27f9); }
void gm_01_2805() { zone_test(0x2805); }
void gm_01_2861() { zone_test(0x2861); }
void gm_01_2868() { zone_test(0x2868); }
void gm_01_287c() { zone_test(0x287c); }
void gm_01_2882() { zone_test(0x2882); }
void gm_01_288a() { zone_test(0x288a); }
void gm_01_2891() { zone_test(0x2891); }
void gm_01_289e() { zone_test(0x289e); }

// ---------------------------------------------------------------------------------------------
// 1:28B2 to 1:2FC9: the intro.

// ---------------------------------------------------------------------------------------------
// 1:2FCA to 1:2FFF: the interaction dispatch.

// 1:2FCA the click handler of the inventory listing (`click_handler` 0x2FCA): BX = the slot.
// Item 23 and item 75 have their reactions here; every other item goes down the compare chain
// 1:30D6 to its response, or to the refuse response. Every road returns CF = 1.
void inventory_click(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x2fe2: goto L2fe2;
        case 0x300b: goto L300b;
        case 0x3013: goto L3013;
        case 0x30d6: goto L30d6;
        case 0x30de: goto L30de;
        case 0x30e6: goto L30e6;
        case 0x30ee: goto L30ee;
        case 0x30f6: goto L30f6;
        case 0x30fe: goto L30fe;
        case 0x3106: goto L3106;
        case 0x310e: goto L310e;
        case 0x3116: goto L3116;
        case 0x311e: goto L311e;
        case 0x3126: goto L3126;
        case 0x312e: goto L312e;
        case 0x3136: goto L3136;
        case 0x313e: goto L313e;
        case 0x3141: goto L3141;
        default: break;
    }
    BX = shl16(BX, 1);
    AX = sub16(RD16(ds(BX + kPanelSlotIds)), 26);
    cmp16(AX, 23);
    if (jne()) goto L300b;
    // Item 23 needs record 15 in state 1.
    cmp8(RD8(ds(record(15) + kState)), 1);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(2fe2);  // item 23 accepted: a walk under way stops, the player's streams restart
    WR16(ds(kWalkSteps), 0);
    WR16(ds(kWalkTarget), 0);
    set_stream(kPlayer, 0, 0x1AB2);
    set_stream(kPlayer, 1, 0x1AC3);
    set_stream(kPlayer, 2, 0);
    call_near(gm_01_886b, 0x3003);
    WR8(ds(kZonesEnabled), 1);
    goto L3141;

    ENTRY(300b);  // AX the item number
    cmp16(AX, 75);
    if (jne()) goto L30d6;
    ENTRY(3013);  // item 75 (AX = 75): record 4 beside the companion, forty objects spawned
    WR8(ds(0x3FC0), 0);
    WR8(ds(0x3FC9), 0);
    call_near(gm_01_88f3, 0x3020);
    WR16(ds(record(4) + kX), add16(RD16(ds(kCompanion + kX)), 18));
    WR16(ds(record(4) + kY), add16(RD16(ds(kCompanion + kY)), 4));
    WR8(ds(record(4) + kState), and8(RD8(ds(record(4) + kState)), 0xFD));
    WR16(ds(kTargetX), add16(RD16(ds(kCompanion + kX)), 74));
    WR16(ds(kTargetY), add16(RD16(ds(kCompanion + kY)), 25));
    set_arrival(0x1AFE, 0x1B13, 0x1B21);
    for (int c = 0; c < 3; ++c) {
        static constexpr u16 kStreams[3] = {0x1DB4, 0x1DB8, 0x1DBC};
        set_stream(kCompanion, c, kStreams[c]);
        WR8(ds(kCompanion + chan(c) + kIndex), 0);
        WR8(ds(kCompanion + chan(c) + kPeriod), 2);
    }
    call_near(gm_01_886b, 0x308E);
    // The companion starts 18 passes after the walk's last step (an 8-bit sum).
    AL = add8(AL, 18);
    for (int c = 0; c < 3; ++c) WR8(ds(kCompanion + chan(c) + kCountdown), AL);
    DL = AL;
    BX = 0x1DC0;  // the `ObjectTemplate` of the forty objects
    SI = RD16(ds(0x1DC7));
    CX = 40;
spawn:
    AX = 30;
    call_near(gm_01_788e, 0x30AB);
    WR16(ds(0x1DC3), add16(AX, 200));
    AX = 10;
    call_near(gm_01_788e, 0x30B7);
    WR16(ds(0x1DC5), add16(AX, 160));
    AX = 10;
    call_near(gm_01_788e, 0x30C3);
    AL = add8(AL, DL);
    WR8(ds(SI + 16), AL);  // the MotionBlock's channel 2 and channel 0 countdowns
    WR8(ds(SI + 8), AL);
    call_near(gm_01_8b6f, 0x30CE);  // a refused spawn places nothing; the loop goes on
    if (loop()) {
        POLL();
        goto spawn;
    }
    add_score(5);
    goto L3141;

    // The compare chain: AX the item number.
    IA_ROW(30d6, 86, gm_01_a46a);
    IA_ROW(30de, 104, gm_01_a982);
    IA_ROW(30e6, 134, gm_01_b432);
    IA_ROW(30ee, 127, gm_01_b350);
    IA_ROW(30f6, 141, gm_01_baa6);
    IA_ROW(30fe, 148, gm_01_ba1f);
    IA_ROW(3106, 161, gm_01_bdd8);
    IA_ROW(310e, 165, gm_01_4502);
    IA_ROW(3116, 168, gm_01_4555);
    IA_ROW(311e, 173, gm_01_4730);
    IA_ROW(3126, 169, gm_01_47d6);
    IA_ROW(312e, 171, gm_01_4925);
    IA_ROW(3136, 124, gm_01_49da);
    ENTRY(313e);  // no row named the item
    JUMP(gm_01_88a0);

    ENTRY(3141);  // the shared return of the two reactions
    cpu.cf = 1;
    RET();
}
void gm_01_2fca() { inventory_click(0x2fca); }
void gm_01_2fe2() { inventory_click(0x2fe2); }

// Game code of the code segment's page 1:2000 to 1:2FFF, in offset order.
#include "gm.h"
#include "interaction.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:2000 to 1:2549: room hooks.
//
// The event-code chain's entries of this page (its body is in gen_01.cpp) and the companion
// scene of room 72: phase 0 in the hook 1:20CD with its record 8 check 1:21C0, phases 1 to 3
// in 1:225A. The phase is bits 7-6 of `story_state`.

#include "room_hooks.h"

void gm_01_2006() { room_hooks::event_chain(0x2006); }
void gm_01_2033() { room_hooks::event_chain(0x2033); }
void gm_01_203a() { room_hooks::event_chain(0x203a); }
void gm_01_2044() { room_hooks::event_chain(0x2044); }
void gm_01_204e() { room_hooks::event_chain(0x204e); }
void gm_01_2072() { room_hooks::event_chain(0x2072); }
void gm_01_20c7() { room_hooks::event_chain(0x20c7); }

namespace room_hooks {

constexpr u16 kScatterTemplate = 0x1765, kScatterPositions = 0x17A8;  // 11 x {x, y}

// 1:20CD the companion scene of room 72, phase 0: the scroll limits 0 and 96 while the panel
// is on; once the player, the companion and record 8 are idle, the scene's channels; with
// record 8 still running, its check 1:21C0. Phases 1 to 3 go to 1:225A with AL = the phase.
static void scene_hook(u16 entry) {
    switch (entry) {
        case 0x20f7: goto L20f7;
        case 0x2101: goto L2101;
        case 0x210b: goto L210b;
        case 0x2115: goto L2115;
        default: break;
    }
    cmp8(RD8(ds(kStoryState)), 0x3F);
    if (ja()) goto phase;
    cmp8(RD8(ds(kPanelEnabled)), 1);
    if (jne()) goto phase;
    WR16(ds(kScrollLeftLimit), 0);
    WR16(ds(kScrollRightLimit), 96);
phase:
    AL = RD8(ds(kStoryState));
    AL = shr8(AL, 6);
    if (jne()) JUMP(gm_01_225a);
    ENTRY(20f7);  // phase 0: the player's command stream
    cmp16(RD16(ds(kPlayer + kCh0)), 0);
    if (je()) goto L2101;
    RET();
    ENTRY(2101);  // the player idle: the companion's
    cmp16(RD16(ds(kCompanion + kCh0)), 0);
    if (je()) goto L210b;
    RET();
    ENTRY(210b);  // the companion idle too: record 8's
    cmp16(RD16(ds(rec(8) + kCh0)), 0);
    if (je()) goto L2115;
    JUMP(gm_01_21c0);
    ENTRY(2115);  // all three idle: the scene's channels
    start_channel(kCompanion + kCh0, 0x1667, 1, 2);
    start_channel(kCompanion + kCh1, 0x1671, 1, 2);
    start_channel(kCompanion + kCh2, 0x1679, 1, 2);
    start_channel(rec(4) + kCh0, 0x1681, 5, 2);
    start_channel(rec(5) + kCh0, 0x1681, 5, 2);
    start_channel(rec(8) + kCh0, 0x16A2, 21, 2);
    start_channel(rec(8) + kCh1, 0x16AD, 21, 2);
    start_channel(rec(8) + kCh2, 0x16C0, 21, 2);
    RET();
}

// 1:21C0 phase 0's record 8 check: with the player on bank 27, record 8 at x 120 or less moves
// the scene to phase 1 with new animations of the player and record 8; on any other bank,
// record 8 at exactly x 85 stops the player and gives it three streams.
static void scene_record8(u16 entry) {
    switch (entry) {
        case 0x21d1: goto L21d1;
        case 0x21fc: goto L21fc;
        case 0x2211: goto L2211;
        case 0x2230: goto L2230;
        case 0x2238: goto L2238;
        case 0x2242: goto L2242;
        default: break;
    }
    cmp8(RD8(ds(kPlayerBank)), 27);
    if (jne()) goto L2238;
    cmp16(RD16(ds(rec(8) + kX)), 120);
    if (jle()) goto L21d1;
    RET();
    ENTRY(21d1);  // record 8 at the mark: the next phase
    WR8(ds(kStoryState), xor8(RD8(ds(kStoryState)), 0x40));
    restart_channel(kPlayer + kCh0, 0x16D3, 13);
    restart_channel(kPlayer + kCh1, 0x16D8, 13);
    WR16(ds(rec(8) + kCh0), 0x16DA);
    ENTRY(21fc);  // record 8's channel 0 from its index
    WR8(ds(rec(8) + kCh0 + kIndex), 0);
    WR8(ds(rec(8) + kCh0 + kCountdown), 1);
    WR8(ds(rec(8) + kCh0 + kPeriod), 2);
    WR16(ds(rec(8) + kCh1), 0x16E2);
    ENTRY(2211);  // record 8's channel 1 from its index
    WR8(ds(rec(8) + kCh1 + kIndex), 0);
    WR8(ds(rec(8) + kCh1 + kCountdown), 1);
    WR8(ds(rec(8) + kCh1 + kPeriod), 2);
    restart_channel(rec(8) + kCh2, 0x16E8, 1);
    ENTRY(2230);  // the last write
    WR8(ds(rec(8) + kCh2 + kPeriod), 2);
    RET();
    ENTRY(2238);  // another bank: record 8 at x 85 stops the player
    cmp16(RD16(ds(rec(8) + kX)), 85);
    if (je()) goto L2242;
    RET();
    ENTRY(2242);  // the stop
    call_near(gm_01_8822, 0x2245);
    WR16(ds(kPlayer + kCh0), 0x162D);
    WR16(ds(kPlayer + kCh1), 0x1647);
    WR16(ds(kPlayer + kCh2), 0x1657);
    RET();
}

// 1:225A the scene's phases 1 to 3 (AL = the phase; anything but 1 and 2 runs phase 3).
// Phase 1 restarts the companion and records 4 and 5 while the player and the companion are
// idle, spawns at one of eleven places while record 4 is in state 1, and stops the player on
// the companion's countdown 3. Phase 2 restarts the companion and records 6 and 7, and when
// record 7's stream reaches index 4 either moves on to phase 3 (record 9 in state 1) or stops
// the player. Phase 3 closes the right scroll, stops the player with three streams and starts
// records 9 and 3.
static void scene_phases(u16 entry) {
    switch (entry) {
        case 0x2261: goto L2261;
        case 0x2299: goto L2299;
        case 0x230d: goto L230d;
        case 0x2325: goto L2325;
        case 0x232c: goto L232c;
        case 0x2336: goto L2336;
        case 0x2340: goto L2340;
        case 0x234a: goto L234a;
        case 0x2411: goto L2411;
        case 0x241b: goto L241b;
        case 0x247a: goto L247a;
        case 0x24df: goto L24df;
        case 0x24f6: goto L24f6;
        case 0x250a: goto L250a;
        case 0x250d: goto L250d;
        default: break;
    }
    cmp8(AL, 1);
    if (je()) goto L2261;
    goto L2325;

    ENTRY(2261);  // phase 1
    cmp16(RD16(ds(kPlayer + kCh0)), 0);
    if (jne()) goto scatter;
    cmp16(RD16(ds(kCompanion + kCh0)), 0);
    if (jne()) goto scatter;
    start_channel(kCompanion + kCh0, 0x16EE, 1, 2);
    start_channel(kCompanion + kCh1, 0x16F8, 1, 2);
    ENTRY(2299);  // from the companion's channel 2
    start_channel(kCompanion + kCh2, 0x1700, 1, 2);
    start_channel(rec(4) + kCh0, 0x1708, 5, 2);
    start_channel(rec(5) + kCh0, 0x1708, 5, 2);
scatter:
    cmp8(RD8(ds(rec(4) + kState)), 1);
    if (jne()) goto cue;
    CX = 1;
    BX = kScatterTemplate;
scatter_pass:
    AX = 11;
    call_near(gm_01_788e, 0x22EB);
    AH = xor8(AH, AH);
    AX = shl16(AX, 1);
    AX = shl16(AX, 1);
    AX = add16(AX, kScatterPositions);
    SI = AX;
    WR16(ds(kScatterTemplate + 3), lodsw());
    WR16(ds(kScatterTemplate + 5), lodsw());
    call_near(gm_01_8b6f, 0x2301);
    if (loop()) {
        POLL();
        goto scatter_pass;
    }
cue:
    cmp8(RD8(ds(kCompanion + kCh0 + kCountdown)), 3);
    if (je()) goto L230d;
    RET();
    ENTRY(230d);  // the companion's cue: the player stopped with three streams
    call_near(gm_01_8822, 0x2310);
    WR16(ds(kPlayer + kCh0), 0x162D);
    WR16(ds(kPlayer + kCh1), 0x1647);
    WR16(ds(kPlayer + kCh2), 0x1657);
    RET();

    ENTRY(2325);  // AL = a phase other than 1
    cmp8(AL, 2);
    if (je()) goto L232c;
    goto L24f6;
    ENTRY(232c);  // phase 2
    cmp16(RD16(ds(kPlayer + kCh0)), 0);
    if (je()) goto L2336;
    RET();
    ENTRY(2336);  // the player idle
    cmp16(RD16(ds(kCompanion + kCh0)), 0);
    if (je()) goto L2340;
    goto index4;
    ENTRY(2340);  // the companion idle
    cmp16(RD16(ds(rec(6) + kCh0)), 0);
    if (je()) goto L234a;
    goto index4;
    ENTRY(234a);  // set A
    start_channel(kCompanion + kCh0, 0x17D4, 1, 2);
    start_channel(kCompanion + kCh1, 0x17E1, 1, 2);
    start_channel(kCompanion + kCh2, 0x17EC, 1, 2);
    start_channel(rec(6) + kCh0, 0x17F7, 11, 2);
    start_channel(rec(6) + kCh1, 0x1801, 11, 2);
    start_channel(rec(6) + kCh2, 0x1808, 11, 2);
    start_channel(rec(7) + kCh0, 0x17F7, 11, 2);
    start_channel(rec(7) + kCh1, 0x1801, 11, 2);
    start_channel(rec(7) + kCh2, 0x1808, 11, 2);
index4:
    cmp8(RD8(ds(rec(7) + kCh0 + kIndex)), 4);
    if (je()) goto L2411;
    RET();
    ENTRY(2411);  // record 7's stream at index 4
    cmp8(RD8(ds(rec(9) + kState)), 1);
    if (je()) goto L241b;
    goto L24df;
    ENTRY(241b);  // record 9 in state 1: phase 3 and set B
    WR8(ds(kStoryState), xor8(RD8(ds(kStoryState)), 0x40));
    start_channel(kCompanion + kCh0, 0x1829, 2, 2);
    start_channel(kCompanion + kCh1, 0x183F, 2, 2);
    start_channel(kCompanion + kCh2, 0x1853, 2, 2);
    start_channel(rec(6) + kCh0, 0x180F, 2, 2);
    WR16(ds(rec(6) + kCh1), 0x1819);
    ENTRY(247a);  // record 6's channel 1 from its index, then the rest of set B
    WR8(ds(rec(6) + kCh1 + kIndex), 0);
    WR8(ds(rec(6) + kCh1 + kCountdown), 2);
    WR8(ds(rec(6) + kCh1 + kPeriod), 2);
    start_channel(rec(6) + kCh2, 0x1821, 2, 2);
    start_channel(rec(7) + kCh0, 0x180F, 2, 2);
    start_channel(rec(7) + kCh1, 0x1819, 2, 2);
    start_channel(rec(7) + kCh2, 0x1821, 2, 2);
    RET();
    ENTRY(24df);  // the player stopped with three streams
    call_near(gm_01_8822, 0x24E2);
    WR16(ds(kPlayer + kCh0), 0x162D);
    WR16(ds(kPlayer + kCh1), 0x1647);
    WR16(ds(kPlayer + kCh2), 0x1657);
    RET();

    ENTRY(24f6);  // phase 3
    cmp8(RD8(ds(rec(3) + kState)), 0);
    if (je()) RET();
    cmp16(RD16(ds(kCompanion + kCh0)), 0);
    if (jne()) RET();
    WR16(ds(kScrollRightLimit), 999);
    ENTRY(250a);  // the stop
    call_near(gm_01_8822, 0x250D);
    ENTRY(250d);  // the player's streams and records 9 and 3
    WR16(ds(kPlayer + kCh0), 0x1867);
    WR16(ds(kPlayer + kCh1), 0x1897);
    WR16(ds(kPlayer + kCh2), 0x18C3);
    start_channel(rec(9) + kCh0, 0x1A2E, 1, 2);
    start_channel(rec(3) + kCh0, 0x1A2E, 1, 2);
    RET();
}

}  // namespace room_hooks

void gm_01_20cd() { room_hooks::scene_hook(0x20cd); }
void gm_01_20f7() { room_hooks::scene_hook(0x20f7); }
void gm_01_2101() { room_hooks::scene_hook(0x2101); }
void gm_01_210b() { room_hooks::scene_hook(0x210b); }
void gm_01_2115() { room_hooks::scene_hook(0x2115); }
void gm_01_21c0() { room_hooks::scene_record8(0x21c0); }
void gm_01_21d1() { room_hooks::scene_record8(0x21d1); }
void gm_01_21fc() { room_hooks::scene_record8(0x21fc); }
void gm_01_2211() { room_hooks::scene_record8(0x2211); }
void gm_01_2230() { room_hooks::scene_record8(0x2230); }
void gm_01_2238() { room_hooks::scene_record8(0x2238); }
void gm_01_2242() { room_hooks::scene_record8(0x2242); }
void gm_01_225a() { room_hooks::scene_phases(0x225a); }
void gm_01_2261() { room_hooks::scene_phases(0x2261); }
void gm_01_2299() { room_hooks::scene_phases(0x2299); }
void gm_01_230d() { room_hooks::scene_phases(0x230d); }
void gm_01_2325() { room_hooks::scene_phases(0x2325); }
void gm_01_232c() { room_hooks::scene_phases(0x232c); }
void gm_01_2336() { room_hooks::scene_phases(0x2336); }
void gm_01_2340() { room_hooks::scene_phases(0x2340); }
void gm_01_234a() { room_hooks::scene_phases(0x234a); }
void gm_01_2411() { room_hooks::scene_phases(0x2411); }
void gm_01_241b() { room_hooks::scene_phases(0x241b); }
void gm_01_247a() { room_hooks::scene_phases(0x247a); }
void gm_01_24df() { room_hooks::scene_phases(0x24df); }
void gm_01_24f6() { room_hooks::scene_phases(0x24f6); }
void gm_01_250a() { room_hooks::scene_phases(0x250a); }
void gm_01_250d() { room_hooks::scene_phases(0x250d); }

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
//
// Sixteen 320 x 200 pictures in four places of video memory (plane offsets 0x0000, 0x4000,
// 0x8000 and 0xC000, 80-byte rows), shown by writes of the CRTC start address high byte and
// lit by three palettes. The three routines 1:28B2, 1:2A27 and 1:2BA1 run into each other with
// no call between them, so they are one body here; the shared end at 1:2F18 pops the DS that the
// head pushed and returns to the main routine. BX carries the start word (BL = 0x0C, the CRTC
// index of the start address high byte; BH = the place's high byte) across the jumps.
//
// The intro is paced by the retrace alone. A retrace wait pushes AX and DX, sets DX = 3DAh and
// reads the input status at R (bit 3 clear: on to R + 10), at R + 5 while bit 3 is set (the end
// of a retrace under way) and at R + 10 while it is clear (the start of the next), then pops DX
// and AX; in a run of waits the pops of one and the pushes of the next lie back to back (the
// reload). Every read and every turn of a read loop polls, so no wait needs a time-out.

namespace {
namespace intro {

// Code-segment words.
constexpr u16 kGameDs = 0x0000;
constexpr u16 kPictureBufferSeg = 0x0016;  // the block of one picture: packed, then unpacked

// Data-segment bytes and the intro's file names.
constexpr u16 kInputDevice = 0x0AD5;  // 1 mouse, 2 joystick, other keyboard
constexpr u16 kPalette = 0x0AEF;
constexpr u16 kKeyLast = 0x988C;  // 0xFF: no key
constexpr u16 kPaletteName1 = 0x1938, kPaletteName2 = 0x1944, kPaletteName3 = 0x1950;

// The IntroPicture name of slot n (13-byte slots).
constexpr u16 picture_name(int slot) { return static_cast<u16>(0x195D + 13 * slot); }

// The input status read at `at` into AL, its retrace bit tested: ZF = 1 outside a retrace.
void status(u16 at) {
    AL = rt_in8(DX, AT(at));
    test8(AL, 8);
}

// A wait for the end of a retrace under way: DX = 3DAh, reads at `at` while bit 3 is set.
void retrace_end(u16 at) {
    DX = 0x3DA;
    for (;;) {
        status(at);
        if (je()) return;
        POLL();
    }
}

// The reads of a retrace wait whose first read is at r; ends at the start of a retrace.
void frame_wait(u16 r) {
    status(r);
    if (jne()) {
        for (;;) {
            status(r + 5);
            if (je()) break;
            POLL();
        }
    }
    for (;;) {
        status(r + 10);
        if (jne()) return;
        POLL();
    }
}

// A whole retrace wait with AX and DX saved around it.
void retrace_wait(u16 r) {
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    frame_wait(r);
    DX = pop16();
    AX = pop16();
}

// CX retrace waits (a LOOP around the wait, which polls at its jump back).
void counted_waits(u16 r) {
    for (;;) {
        retrace_wait(r);
        if (!loop()) return;
        POLL();
    }
}

// The reload between two waits of a run: the saved pair popped and pushed back, DX = 3DAh.
void reload() {
    DX = pop16();
    AX = pop16();
    push16(AX);
    push16(DX);
    DX = 0x3DA;
}

// The start word in BX written to the CRTC: AX = BX, a word out to 3D4h at `at`.
void show(u16 at) {
    DX = 0x3D4;
    AX = BX;
    rt_out16(DX, AX, AT(at));
}

// One picture: DX = its name, DI = its place, a near call of the loader.
void load(int slot, u16 place, u16 ret) {
    DX = picture_name(slot);
    DI = place;
    call_near(gm_01_2f50, ret);
}

// The 768 bytes of a PaletteFile read into `palette`; no result is tested.
void read_palette(u16 name, u16 at_open, u16 at_read, u16 at_close) {
    AX = 0x3D00;
    DX = name;
    rt_int(0x21, AT(at_open));
    BX = AX;  // a failed open's error code becomes the handle: 2 to 4, never an open file
    AH = 0x3F;
    CX = 0x0300;
    DX = kPalette;
    rt_int(0x21, AT(at_read));
    AH = 0x3E;
    rt_int(0x21, AT(at_close));
}

// A fade of all 256 colours from `palette` to black in 32 retrace steps.
void fade_out(u16 ret) {
    AX = 0x0020;
    BX = 0x0100;
    SI = kPalette;
    call_near(gm_01_77e4, ret);
}

// All 256 colours of `palette` into the DAC at once.
void dac_load(u16 ret) {
    AL = 0;
    CX = 0x0100;
    SI = kPalette;
    call_near(gm_01_787e, ret);
}

// 1:28B2 the intro: the picture buffer, the title faded out, the intro layout and slots 0 to 3,
// the first palette and a cycle of 39 passes over the four places; on at 1:2A27 (slots 4 to 6,
// the second palette, 29 passes over three places) and 1:2BA1 (slots 7 to 15 shown in turn, the
// third palette, the closing flips from 1:2E10) into the end at 1:2F18, which every skip reaches
void body(u16 entry) {
    switch (entry) {
        case 0x28c4: goto L28c4;
        case 0x28d0: goto L28d0;
        case 0x2920: goto L2920;
        case 0x2938: goto L2938;
        case 0x295f: goto L295f;
        case 0x2996: goto L2996;
        case 0x29a1: goto L29a1;
        case 0x29cd: goto L29cd;
        case 0x29d8: goto L29d8;
        case 0x29de: goto L29de;
        case 0x29e4: goto L29e4;
        case 0x2a1c: goto L2a1c;
        case 0x2a24: goto L2a24;
        case 0x2a27: goto L2a27;
        case 0x2a4d: goto L2a4d;
        case 0x2a65: goto L2a65;
        case 0x2a9b: goto L2a9b;
        case 0x2aa6: goto L2aa6;
        case 0x2acb: goto L2acb;
        case 0x2b01: goto L2b01;
        case 0x2b05: goto L2b05;
        case 0x2b10: goto L2b10;
        case 0x2b34: goto L2b34;
        case 0x2b40: goto L2b40;
        case 0x2b65: goto L2b65;
        case 0x2b67: goto L2b67;
        case 0x2b6c: goto L2b6c;
        case 0x2b6f: goto L2b6f;
        case 0x2b79: goto L2b79;
        case 0x2b85: goto L2b85;
        case 0x2b8c: goto L2b8c;
        case 0x2b98: goto L2b98;
        case 0x2b9e: goto L2b9e;
        case 0x2ba1: goto L2ba1;
        case 0x2bc0: goto L2bc0;
        case 0x2bd2: goto L2bd2;
        case 0x2bf4: goto L2bf4;
        case 0x2bff: goto L2bff;
        case 0x2c0a: goto L2c0a;
        case 0x2c2b: goto L2c2b;
        case 0x2c3b: goto L2c3b;
        case 0x2c4c: goto L2c4c;
        case 0x2c6d: goto L2c6d;
        case 0x2c8c: goto L2c8c;
        case 0x2cd0: goto L2cd0;
        case 0x2ce1: goto L2ce1;
        case 0x2d33: goto L2d33;
        case 0x2d75: goto L2d75;
        case 0x2d88: goto L2d88;
        case 0x2d96: goto L2d96;
        case 0x2dd8: goto L2dd8;
        case 0x2ded: goto L2ded;
        case 0x2df9: goto L2df9;
        case 0x2e10: goto L2e10;
        case 0x2e33: goto L2e33;
        case 0x2e3b: goto L2e3b;
        case 0x2e7d: goto L2e7d;
        case 0x2ebf: goto L2ebf;
        default: break;
    }
    push16(DS);               // the intro frame: this DS over the return offset into the main routine
    WR8(ds(kKeyLast), 0xFF);  // a key of the title menu is no skip
    AH = 0x48;
    BX = 0x1001;
    rt_int(0x21, AT(0x28BD));
    if (jb()) JUMP(gm_01_d598_fatal);
    ENTRY(28c4);  // AX = the picture buffer just allocated
    WR16(cs(kPictureBufferSeg), AX);
    call_near(gm_01_2f8e, 0x28CB);
    if (jb()) goto intro_end;
    ENTRY(28d0);  // the first skip test asked for nothing; the intro frame on the stack
    fade_out(0x28DC);
    DX = 0x3D4;
    AX = 0x2813;  // CRTC offset 0x28: 80-byte rows
    rt_out16(DX, AX, AT(0x28E2));
    load(0, 0x0000, 0x28EB);
    load(1, 0x4000, 0x28F4);
    load(2, 0x8000, 0x28FD);
    load(3, 0xC000, 0x2906);
    retrace_end(0x2909);
    DX = 0x3D4;
    AX = 0x000C;
    rt_out16(DX, AX, AT(0x2914));
    AL = 0x0D;
    rt_out16(DX, AX, AT(0x2917));
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x291D);
    ENTRY(2920);  // ZF from the test of the read at 291D, DX = 3DAh, the wait's pair pushed
    if (je()) goto r2927;
r2922:
    status(0x2922);
    if (jne()) {
        POLL();
        goto r2922;
    }
r2927:
    status(0x2927);
    if (je()) {
        POLL();
        goto r2927;
    }
    DX = pop16();
    AX = pop16();
    AX = 0x3D00;
    DX = kPaletteName1;
    rt_int(0x21, AT(0x2934));
    BX = AX;
    ENTRY(2938);  // BX = the handle of the first palette file (or the open's error code)
    AH = 0x3F;
    CX = 0x0300;
    DX = kPalette;
    rt_int(0x21, AT(0x2940));
    AH = 0x3E;
    rt_int(0x21, AT(0x2944));
    dac_load(0x2951);
    CX = 0x0027;
    BX = 0x400C;

    // The picture cycle: 39 passes of a skip test, a start and eight retraces.
cycle1:
    call_near(gm_01_2f8e, 0x295A);
    if (jb()) goto intro_end;
    ENTRY(295f);  // BX = this pass's start word, CX = the passes left, this one included
    retrace_end(0x2962);
    show(0x296C);
    BH = add8(BH, 0x40);
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    frame_wait(0x2975);
    reload();
    status(0x298B);
    if (je()) goto r2995;
r2990:
    status(0x2990);
    if (jne()) {
        POLL();
        goto r2990;
    }
r2995:
    AL = rt_in8(DX, AT(0x2995));
    ENTRY(2996);  // AL = the status read at 2995, DX = 3DAh, the pass's pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2995;
    }
    reload();
    ENTRY(29a1);  // the first read of the third wait: DX = 3DAh, the pass's pair pushed
    frame_wait(0x29A1);
    reload();
    frame_wait(0x29B7);
    reload();
    ENTRY(29cd);  // the first read of the fifth wait: DX = 3DAh, the pass's pair pushed
    status(0x29CD);
    if (je()) goto r29d7;
r29d2:
    status(0x29D2);
    if (jne()) {
        POLL();
        goto r29d2;
    }
r29d7:
    AL = rt_in8(DX, AT(0x29D7));
    ENTRY(29d8);  // AL = the status read at 29D7, DX = 3DAh, the pass's pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r29d7;
    }
    DX = pop16();
    AX = pop16();
    ENTRY(29de);  // the sixth wait's push of AX: AX = the pass's start word, DX = 3D4h
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    AL = rt_in8(DX, AT(0x29E3));
    ENTRY(29e4);  // AL = the status read at 29E3, DX = 3DAh, the pass's pair pushed
    test8(AL, 8);
    if (je()) goto r29ed;
r29e8:
    status(0x29E8);
    if (jne()) {
        POLL();
        goto r29e8;
    }
r29ed:
    status(0x29ED);
    if (je()) {
        POLL();
        goto r29ed;
    }
    reload();
    frame_wait(0x29F9);
    reload();
    status(0x2A0F);
    if (je()) goto r2a19;
r2a14:
    status(0x2A14);
    if (jne()) {
        POLL();
        goto r2a14;
    }
r2a19:
    status(0x2A19);
    ENTRY(2a1c);  // ZF from the test of the read at 2A19, DX = 3DAh, the pass's pair pushed
    if (je()) {
        POLL();
        goto r2a19;
    }
    DX = pop16();
    AX = pop16();
    if (!loop()) goto L2a27;
    ENTRY(2a24);  // the jump back to the top of the pass: CX = the passes left, BX their word
    POLL();
    goto cycle1;

    // 1:2A27 the second routine: slots 4 to 6 into the places 0x0000 to 0x8000 while 0xC000 is
    // shown, a fade, place 0x0000 in the second palette, then 29 passes over 0x4000, 0x8000 and
    // 0x0000, ten retraces each
    ENTRY(2a27);  // the intro frame on the stack, DS = the game's data
    load(4, 0x0000, 0x2A2F);
    load(5, 0x4000, 0x2A38);
    load(6, 0x8000, 0x2A41);
    fade_out(0x2A4D);
    ENTRY(2a4d);  // the fade's return: DAC black, the intro frame on the stack
    retrace_end(0x2A50);
    DX = 0x3D4;
    AX = 0x000C;
    rt_out16(DX, AX, AT(0x2A5B));
    AL = 0x0D;
    rt_out16(DX, AX, AT(0x2A5E));
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    AL = rt_in8(DX, AT(0x2A64));
    ENTRY(2a65);  // AL = the status read at 2A64, DX = 3DAh, the pair 000Dh, 3D4h pushed
    test8(AL, 8);
    if (je()) goto r2a6e;
r2a69:
    status(0x2A69);
    if (jne()) {
        POLL();
        goto r2a69;
    }
r2a6e:
    status(0x2A6E);
    if (je()) {
        POLL();
        goto r2a6e;
    }
    DX = pop16();
    AX = pop16();
    read_palette(kPaletteName2, 0x2A7B, 0x2A87, 0x2A8B);
    SI = kPalette;
    CX = 0x0100;
    AL = 0;
    call_near(gm_01_787e, 0x2A98);
    BX = 0x400C;
    ENTRY(2a9b);  // BX = the start word of the first pass
    CX = 0x001D;
cycle2:
    call_near(gm_01_2f8e, 0x2AA1);
    if (jb()) goto intro_end;
    ENTRY(2aa6);  // BX = this pass's start word, CX = the passes left, this one included
    retrace_end(0x2AA9);
    show(0x2AB3);
    BH = add8(BH, 0x40);
    cmp8(BH, 0xC0);  // the place 0xC000 is left out
    if (je()) BH = 0;
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x2AC3);
    if (je()) goto r2acd;
r2ac8:
    status(0x2AC8);
    ENTRY(2acb);  // ZF from the test of the read at 2AC8 (0: the retrace goes on); the pair pushed
    if (jne()) {
        POLL();
        goto r2ac8;
    }
r2acd:
    status(0x2ACD);
    if (je()) {
        POLL();
        goto r2acd;
    }
    reload();
    frame_wait(0x2AD9);
    reload();
    frame_wait(0x2AEF);
    DX = pop16();
    AX = pop16();
    push16(AX);
    ENTRY(2b01);  // DX = 3D4h, only the pass's start word pushed above the intro frame
    push16(DX);
    DX = 0x3DA;
    ENTRY(2b05);  // the first read of the fourth wait, on the port in DX; the pair pushed
    status(0x2B05);
    if (je()) goto r2b0f;
r2b0a:
    status(0x2B0A);
    if (jne()) {
        POLL();
        goto r2b0a;
    }
r2b0f:
    AL = rt_in8(DX, AT(0x2B0F));
    ENTRY(2b10);  // AL = the status read at 2B0F, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2b0f;
    }
    reload();
    frame_wait(0x2B1B);
    reload();
    status(0x2B31);
    ENTRY(2b34);  // ZF from the test of the read at 2B31, DX = 3DAh, the pair pushed
    if (je()) goto r2b3b;
r2b36:
    status(0x2B36);
    if (jne()) {
        POLL();
        goto r2b36;
    }
r2b3b:
    status(0x2B3B);
    if (je()) {
        POLL();
        goto r2b3b;
    }
    ENTRY(2b40);  // the reload after the sixth wait: the pair on the intro frame
    reload();
    frame_wait(0x2B47);
    reload();
    status(0x2B5D);
    if (je()) goto L2b67;
r2b62:
    status(0x2B62);
    ENTRY(2b65);  // ZF from the test of the read at 2B62 (0: the retrace goes on); the pair pushed
    if (jne()) {
        POLL();
        goto r2b62;
    }
    ENTRY(2b67);  // the eighth wait's read while no retrace, on the port in DX; the pair pushed
    status(0x2B67);
    if (je()) {
        POLL();
        goto L2b67;
    }
    ENTRY(2b6c);  // the reload after the eighth wait: the pair on the intro frame
    DX = pop16();
    AX = pop16();
    push16(AX);
    ENTRY(2b6f);  // DX = 3D4h, only the pass's start word pushed above the intro frame
    push16(DX);
    DX = 0x3DA;
    status(0x2B73);
    if (je()) goto r2b7d;
r2b78:
    AL = rt_in8(DX, AT(0x2B78));
    ENTRY(2b79);  // AL = the status read at 2B78, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2b78;
    }
r2b7d:
    status(0x2B7D);
    if (je()) {
        POLL();
        goto r2b7d;
    }
    DX = pop16();
    AX = pop16();
    push16(AX);
    ENTRY(2b85);  // DX = 3D4h, only the pass's start word pushed above the intro frame
    push16(DX);
    DX = 0x3DA;
    status(0x2B89);
    ENTRY(2b8c);  // ZF from the test of the read at 2B89, DX = 3DAh, the pair pushed
    if (je()) goto r2b93;
r2b8e:
    status(0x2B8E);
    if (jne()) {
        POLL();
        goto r2b8e;
    }
r2b93:
    status(0x2B93);
    if (je()) {
        POLL();
        goto r2b93;
    }
    ENTRY(2b98);  // the pass's end: the pair on the intro frame, CX = the passes left
    DX = pop16();
    AX = pop16();
    if (!loop()) goto L2ba1;
    ENTRY(2b9e);  // the jump back to the top of the pass: CX = the passes left, BX their word
    POLL();
    goto cycle2;

    // 1:2BA1 the third routine: slots 7 and 8, each shown after its load, slot 9 in the third
    // palette after a fade, slots 10 to 12 for nine retraces each, then slots 13 to 15 loaded for
    // the closing flips; five skip tests on the way
    ENTRY(2ba1);  // BX = the start word of slot 7's place (000Ch from the second routine)
    load(7, 0x0000, 0x2BA9);
    load(8, 0x4000, 0x2BB2);
    retrace_end(0x2BB5);
    show(0x2BBF);
    ENTRY(2bc0);  // BX = the start word just written; the intro frame on the stack
    BH = add8(BH, 0x40);
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x2BC8);
    if (je()) goto L2bd2;
r2bcd:
    status(0x2BCD);
    if (jne()) {
        POLL();
        goto r2bcd;
    }
    ENTRY(2bd2);  // the first wait's read while no retrace, on the port in DX; the pair pushed
    status(0x2BD2);
    if (je()) {
        POLL();
        goto L2bd2;
    }
    reload();
    frame_wait(0x2BDE);
    reload();
    ENTRY(2bf4);  // the first read of the third wait: DX = 3DAh, the pair pushed
    status(0x2BF4);
    if (je()) goto r2bfe;
r2bf9:
    status(0x2BF9);
    if (jne()) {
        POLL();
        goto r2bf9;
    }
r2bfe:
    AL = rt_in8(DX, AT(0x2BFE));
    ENTRY(2bff);  // AL = the status read at 2BFE, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2bfe;
    }
    reload();
    ENTRY(2c0a);  // the first read of the fourth wait: DX = 3DAh, the pair pushed
    frame_wait(0x2C0A);
    reload();
    status(0x2C20);
    if (je()) goto r2c2a;
r2c25:
    status(0x2C25);
    if (jne()) {
        POLL();
        goto r2c25;
    }
r2c2a:
    AL = rt_in8(DX, AT(0x2C2A));
    ENTRY(2c2b);  // AL = the status read at 2C2A, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2c2a;
    }
    reload();
    status(0x2C36);
    if (je()) goto r2c40;
    ENTRY(2c3b);  // the sixth wait's read while a retrace lasts, on the port in DX; the pair pushed
    status(0x2C3B);
    if (jne()) {
        POLL();
        goto L2c3b;
    }
r2c40:
    status(0x2C40);
    if (je()) {
        POLL();
        goto r2c40;
    }
    reload();
    ENTRY(2c4c);  // the first read of the seventh wait: DX = 3DAh, BX = the next start word, the pair pushed
    frame_wait(0x2C4C);
    reload();
    status(0x2C62);
    if (je()) goto r2c6c;
r2c67:
    status(0x2C67);
    if (jne()) {
        POLL();
        goto r2c67;
    }
r2c6c:
    AL = rt_in8(DX, AT(0x2C6C));
    ENTRY(2c6d);  // AL = the status read at 2C6C, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (je()) {
        POLL();
        goto r2c6c;
    }
    DX = pop16();
    AX = pop16();
    retrace_end(0x2C76);
    show(0x2C80);
    BH = add8(BH, 0x40);
    call_near(gm_01_2f8e, 0x2C87);
    if (jb()) goto intro_end;
    ENTRY(2c8c);  // BX = the next start word; the intro frame alone on the stack
    load(9, 0x8000, 0x2C95);
    push16(BX);
    fade_out(0x2CA2);
    BX = pop16();
    retrace_end(0x2CA6);
    show(0x2CB0);
    BH = add8(BH, 0x40);
    push16(BX);
    read_palette(kPaletteName3, 0x2CBB, 0x2CC7, 0x2CCB);
    SI = kPalette;
    ENTRY(2cd0);  // SI = `palette`, the next start word pushed above the intro frame
    AL = 0;
    CX = 0x0100;
    call_near(gm_01_787e, 0x2CD8);
    BX = pop16();
    call_near(gm_01_2f8e, 0x2CDC);
    if (jb()) goto intro_end;
    ENTRY(2ce1);  // BX = the next start word; the intro frame alone on the stack
    load(10, 0xC000, 0x2CEA);
    load(11, 0x0000, 0x2CF3);
    load(12, 0x4000, 0x2CFC);
    CX = 0x0046;  // slot 9 for about a second
    counted_waits(0x2D04);
    retrace_end(0x2D1A);
    show(0x2D24);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    status(0x2D2D);
    if (je()) goto r2d37;
r2d32:
    AL = rt_in8(DX, AT(0x2D32));
    ENTRY(2d33);  // AL = the status read at 2D32, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2d32;
    }
r2d37:
    status(0x2D37);
    if (je()) {
        POLL();
        goto r2d37;
    }
    DX = pop16();
    AX = pop16();
    CX = 8;
    counted_waits(0x2D46);
    retrace_end(0x2D5C);
    show(0x2D66);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    status(0x2D6F);
    if (je()) goto r2d79;
r2d74:
    AL = rt_in8(DX, AT(0x2D74));
    ENTRY(2d75);  // AL = the status read at 2D74, DX = 3DAh, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2d74;
    }
r2d79:
    status(0x2D79);
    if (je()) {
        POLL();
        goto r2d79;
    }
    DX = pop16();
    AX = pop16();
    call_near(gm_01_2f8e, 0x2D83);
    if (jb()) goto intro_end;
    ENTRY(2d88);  // BX = the next start word; the intro frame alone on the stack
    CX = 8;
w2d8b:
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x2D90);
    if (je()) goto r2d9a;
r2d95:
    AL = rt_in8(DX, AT(0x2D95));
    ENTRY(2d96);  // AL = the status read at 2D95, DX = 3DAh, CX = the waits left, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2d95;
    }
r2d9a:
    status(0x2D9A);
    if (je()) {
        POLL();
        goto r2d9a;
    }
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2d8b;
    }
    retrace_end(0x2DA6);
    show(0x2DB0);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    frame_wait(0x2DB9);
    DX = pop16();
    AX = pop16();
    CX = 8;
w2dcd:
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    status(0x2DD2);
    if (je()) goto r2ddc;
r2dd7:
    AL = rt_in8(DX, AT(0x2DD7));
    ENTRY(2dd8);  // AL = the status read at 2DD7, DX = 3DAh, CX = the waits left, the pair pushed
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto r2dd7;
    }
r2ddc:
    status(0x2DDC);
    if (je()) {
        POLL();
        goto r2ddc;
    }
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2dcd;
    }
    call_near(gm_01_2f8e, 0x2DE8);
    if (jb()) goto intro_end;
    ENTRY(2ded);  // BX = the start word of the first closing picture; the intro frame alone
    DX = picture_name(13);
    DI = 0x8000;
    call_near(gm_01_2f50, 0x2DF6);
    DX = picture_name(14);
    ENTRY(2df9);  // DX = the name of slot 14
    DI = 0xC000;
    call_near(gm_01_2f50, 0x2DFF);
    load(15, 0x0000, 0x2E08);
    call_near(gm_01_2f8e, 0x2E0B);
    if (jb()) goto intro_end;

    // 1:2E10 the closing flips, with no skip test: the places of BH, BH - 0x40, BH + 0x40 and
    // BH + 0x80 for 9, 9, 9 and 141 retraces, then the end
    ENTRY(2e10);  // BX = the start word of the first closing picture; the intro frame alone
    retrace_end(0x2E13);
    show(0x2E1D);
    push16(AX);
    push16(DX);
    BH = sub8(BH, 0x40);
    DX = 0x3DA;
    status(0x2E26);
    if (je()) goto r2e30;
r2e2b:
    status(0x2E2B);
    if (jne()) {
        POLL();
        goto r2e2b;
    }
r2e30:
    status(0x2E30);
    ENTRY(2e33);  // ZF from the test of the read at 2E30, DX = 3DAh, the pair pushed
    if (je()) {
        POLL();
        goto r2e30;
    }
    DX = pop16();
    AX = pop16();
    CX = 8;
w2e3a:
    push16(AX);
    ENTRY(2e3b);  // AX saved, CX = the waits left
    push16(DX);
    DX = 0x3DA;
    frame_wait(0x2E3F);
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2e3a;
    }
    retrace_end(0x2E55);
    show(0x2E5F);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x80);
    DX = 0x3DA;
    frame_wait(0x2E68);
    DX = pop16();
    AX = pop16();
    CX = 8;
w2e7c:
    push16(AX);
    ENTRY(2e7d);  // AX saved, CX = the waits left
    push16(DX);
    DX = 0x3DA;
    frame_wait(0x2E81);
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2e7c;
    }
    retrace_end(0x2E97);
    show(0x2EA1);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    frame_wait(0x2EAA);
    DX = pop16();
    AX = pop16();
    CX = 8;
w2ebe:
    push16(AX);
    ENTRY(2ebf);  // AX saved, CX = the waits left
    push16(DX);
    DX = 0x3DA;
    frame_wait(0x2EC3);
    DX = pop16();
    AX = pop16();
    if (loop()) {
        POLL();
        goto w2ebe;
    }
    retrace_end(0x2ED9);
    show(0x2EE3);
    push16(AX);
    push16(DX);
    BH = add8(BH, 0x40);
    DX = 0x3DA;
    frame_wait(0x2EEC);
    DX = pop16();
    AX = pop16();
    CX = 0x008C;  // the last picture for about two seconds
    counted_waits(0x2F05);

    // 1:2F18 the intro's end, reached with only the intro frame on the stack: a fade from
    // `palette`, all video memory cleared, the buffer freed, the play layout's 112-byte rows
intro_end:
    DS = RD16(cs(kGameDs));
    SI = kPalette;
    BX = 0x0100;
    AX = 0x0020;
    call_near(gm_01_77e4, 0x2F29);
    DX = 0x3C4;
    AX = 0x0F02;  // map mask: all four planes
    rt_out16(DX, AX, AT(0x2F2F));
    ES = 0xA000;
    DI = 0;
    CX = 0x8000;
    AX = xor16(AX, AX);
    rt_rep_stos16(2);
    ES = RD16(cs(kPictureBufferSeg));
    AH = 0x49;
    rt_int(0x21, AT(0x2F45));
    DX = 0x3D4;
    AX = 0x3813;
    rt_out16(DX, AX, AT(0x2F4D));
    DS = pop16();
    RET();
}

// 1:2F8E the skip test: CF = 1 (and `key_last` = 0xFF) when a key was pressed, or a mouse or
// joystick button newly pressed as `input_device` chooses; keeps BX, CX and DS
void skip_test(u16 entry) {
    switch (entry) {
        case 0x2fad: goto L2fad;
        case 0x2fbd: goto L2fbd;
        case 0x2fc2: goto L2fc2;
        default: break;
    }
    push16(BX);
    push16(CX);
    push16(DS);
    DS = RD16(cs(kGameDs));
    cmp8(RD8(ds(kKeyLast)), 0xFF);
    if (jne()) goto L2fc2;
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto L2fad;
    call_near(gm_01_6adc, 0x2FA7);
    BL = or8(BL, BL);
    if (je()) goto L2fbd;
    goto L2fc2;
    ENTRY(2fad);  // the skip test's three words pushed, DS = the game's data: the joystick's turn
    cmp8(RD8(ds(kInputDevice)), 2);
    if (jne()) goto L2fbd;
    call_near(gm_01_8c98, 0x2FB7);
    BL = or8(BL, BL);
    if (je()) goto L2fbd;
    goto L2fc2;
    ENTRY(2fbd);  // nothing pressed: BX, CX and DS of the caller pushed
    cpu.cf = 0;
leave:
    DS = pop16();
    CX = pop16();
    BX = pop16();
    RET();
    ENTRY(2fc2);  // a skip: BX, CX and DS of the caller pushed, DS = the game's data
    WR8(ds(kKeyLast), 0xFF);
    cpu.cf = 1;
    POLL();
    goto leave;
}

}  // namespace intro
}  // namespace

void gm_01_28b2() { intro::body(0x28b2); }
void gm_01_28c4() { intro::body(0x28c4); }
void gm_01_28d0() { intro::body(0x28d0); }
void gm_01_2920() { intro::body(0x2920); }
void gm_01_2938() { intro::body(0x2938); }
void gm_01_295f() { intro::body(0x295f); }
void gm_01_2996() { intro::body(0x2996); }
void gm_01_29a1() { intro::body(0x29a1); }
void gm_01_29cd() { intro::body(0x29cd); }
void gm_01_29d8() { intro::body(0x29d8); }
void gm_01_29de() { intro::body(0x29de); }
void gm_01_29e4() { intro::body(0x29e4); }
void gm_01_2a1c() { intro::body(0x2a1c); }
void gm_01_2a24() { intro::body(0x2a24); }
void gm_01_2a27() { intro::body(0x2a27); }
void gm_01_2a4d() { intro::body(0x2a4d); }
void gm_01_2a65() { intro::body(0x2a65); }
void gm_01_2a9b() { intro::body(0x2a9b); }
void gm_01_2aa6() { intro::body(0x2aa6); }
void gm_01_2acb() { intro::body(0x2acb); }
void gm_01_2b01() { intro::body(0x2b01); }
void gm_01_2b05() { intro::body(0x2b05); }
void gm_01_2b10() { intro::body(0x2b10); }
void gm_01_2b34() { intro::body(0x2b34); }
void gm_01_2b40() { intro::body(0x2b40); }
void gm_01_2b65() { intro::body(0x2b65); }
void gm_01_2b67() { intro::body(0x2b67); }
void gm_01_2b6c() { intro::body(0x2b6c); }
void gm_01_2b6f() { intro::body(0x2b6f); }
void gm_01_2b79() { intro::body(0x2b79); }
void gm_01_2b85() { intro::body(0x2b85); }
void gm_01_2b8c() { intro::body(0x2b8c); }
void gm_01_2b98() { intro::body(0x2b98); }
void gm_01_2b9e() { intro::body(0x2b9e); }
void gm_01_2ba1() { intro::body(0x2ba1); }
void gm_01_2bc0() { intro::body(0x2bc0); }
void gm_01_2bd2() { intro::body(0x2bd2); }
void gm_01_2bf4() { intro::body(0x2bf4); }
void gm_01_2bff() { intro::body(0x2bff); }
void gm_01_2c0a() { intro::body(0x2c0a); }
void gm_01_2c2b() { intro::body(0x2c2b); }
void gm_01_2c3b() { intro::body(0x2c3b); }
void gm_01_2c4c() { intro::body(0x2c4c); }
void gm_01_2c6d() { intro::body(0x2c6d); }
void gm_01_2c8c() { intro::body(0x2c8c); }
void gm_01_2cd0() { intro::body(0x2cd0); }
void gm_01_2ce1() { intro::body(0x2ce1); }
void gm_01_2d33() { intro::body(0x2d33); }
void gm_01_2d75() { intro::body(0x2d75); }
void gm_01_2d88() { intro::body(0x2d88); }
void gm_01_2d96() { intro::body(0x2d96); }
void gm_01_2dd8() { intro::body(0x2dd8); }
void gm_01_2ded() { intro::body(0x2ded); }
void gm_01_2df9() { intro::body(0x2df9); }
void gm_01_2e10() { intro::body(0x2e10); }
void gm_01_2e33() { intro::body(0x2e33); }
void gm_01_2e3b() { intro::body(0x2e3b); }
void gm_01_2e7d() { intro::body(0x2e7d); }
void gm_01_2ebf() { intro::body(0x2ebf); }

// 1:2F50 load an IntroPicture: the file named at DS:DX read into the picture buffer, unpacked
// there and copied to the place DI of video memory (320 x 200, 80-byte rows); keeps BX and DS.
// No DOS result is tested: a failed open's error code (2 to 4) becomes the handle, and no open
// file has a handle below 5, so the read and the close then do nothing.
void gm_01_2f50() {
    push16(BX);
    push16(DS);
    AX = 0x3D00;
    rt_int(0x21, AT(0x2F55));
    BX = AX;
    DS = RD16(cs(intro::kPictureBufferSeg));
    AH = 0x3F;
    CX = 0xFFFF;
    DX = 0;
    rt_int(0x21, AT(0x2F65));
    AH = 0x3E;
    rt_int(0x21, AT(0x2F69));
    push16(DI);
    ES = RD16(cs(intro::kPictureBufferSeg));
    call_near(gm_01_67bc, 0x2F74);
    DI = pop16();
    DS = RD16(cs(intro::kPictureBufferSeg));
    ES = 0xA000;
    AX = 0x0140;  // 320 pixels a row ...
    CX = 0x0140;  // ... and no gap between the rows
    BX = 0x00C8;
    call_near(gm_01_7636, 0x2F8B);
    DS = pop16();
    BX = pop16();
    RET();
}

void gm_01_2f8e() { intro::skip_test(0x2f8e); }
void gm_01_2fad() { intro::skip_test(0x2fad); }
void gm_01_2fbd() { intro::skip_test(0x2fbd); }
void gm_01_2fc2() { intro::skip_test(0x2fc2); }

// ---------------------------------------------------------------------------------------------
// 1:2FCA to 1:2FFF: the inventory listing's click handler.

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

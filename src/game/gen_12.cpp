// Game code of the code segment's page 1:C000 to 1:CFFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:C000 to 1:CFFF: room hooks.
//
// The hook 1:C093 (one routine to 1:C4DB: the companion cue, record 5's contact, record 13
// carrying the player, record 8's box, record 14's approach and contact, the shaking cycle with
// its spawns, record 15's trigger, record 6's box, the random spawn, the companion's and record
// 22's contacts) and the player stop 1:C4DC it runs into; the hooks 1:C5E0 to 1:CFD2.

#include "host.h"  // host_log_once: a slanted line past 16 bits
#include "room_hooks.h"

namespace room_hooks {

// 1:C4DC the player stop with its three-figure animation: control taken from the player, the
// player, record 7 (beside it) and record 13 (below it) on fixed streams. It acts only while
// `walk_enabled` is set, which it clears, so a second call changes nothing.
static void player_stop(u16 entry) {
    if (entry == 0xc4e6) goto Lc4e6;
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (jne()) goto Lc4e6;
    RET();
    ENTRY(c4e6);  // the player has control: take it
    WR8(ds(kWalkEnabled), 0);
    WR8(ds(kPanelEnabled), 0);
    WR8(ds(kZonesEnabled), 0);
    WR16(ds(kWalkSteps), 0);
    WR16(ds(kWalkTarget), 0);
    start_channel(kPlayer + kCh0, 0xAFF7, 1, 1);
    start_channel(kPlayer + kCh1, 0xB015, 1, 1);
    start_channel(kPlayer + kCh2, 0xB021, 1, 1);
    AX = sub16(RD16(ds(kPlayer + kX)), 2);
    WR16(ds(rec(7) + kX), AX);
    AX = add16(RD16(ds(kPlayer + kY)), 13);
    WR16(ds(rec(7) + kY), AX);
    start_channel(rec(7) + kCh0, 0xB04E, 10, 2);
    start_channel(rec(7) + kCh1, 0xB054, 10, 2);
    start_channel(rec(7) + kCh2, 0xB058, 10, 2);
    AX = sub16(RD16(ds(kPlayer + kX)), 10);
    WR16(ds(rec(13) + kX), AX);
    WR16(ds(rec(13) + kY), 210);
    start_channel(rec(13) + kCh0, 0xB05C, 20, 1);
    start_channel(rec(13) + kCh1, 0xB06A, 22, 1);
    start_channel(rec(13) + kCh2, 0xB071, 22, 1);
    RET();
}

// 1:C093 the hook to 1:C4DB. From the head: the companion's cue on bank 20, frame 90; record 5
// 0 to 10 pixels right of the player ends the pass in the player stop; record 13 is skipped
// once it has left the picture. From 1:C145: record 13 drifts toward y 50 carrying the player
// until the player's world x comes down to 175; record 8's box; record 14's approach and
// contact. From 1:C27A: the 181-pass shaking cycle in `room_timer` with its sound and spawns,
// record 15's trigger and item 0x5E, record 6's box, a random spawn, the companion's and record
// 22's contacts.
static void shaking_hook(u16 entry) {
    switch (entry) {
        case 0xc12a: goto Lc12a;
        case 0xc134: goto Lc134;
        case 0xc145: goto Lc145;
        case 0xc156: goto Lc156;
        case 0xc1d7: goto Lc1d7;
        case 0xc1fa: goto Lc1fa;
        case 0xc251: goto Lc251;
        case 0xc27a: goto Lc27a;
        case 0xc317: goto Lc317;
        case 0xc322: goto Lc322;
        case 0xc32d: goto Lc32d;
        case 0xc345: goto Lc345;
        case 0xc454: goto Lc454;
        case 0xc45e: goto Lc45e;
        case 0xc4b5: goto Lc4b5;
        default: break;
    }
    // The companion's cue, once: while its command stream is not the cue's first.
    cmp8(RD8(ds(kPlayerBank)), 20);
    if (jne()) goto record5;
    cmp8(RD8(ds(kPlayer + kFrame)), 90);
    if (jne()) goto record5;
    cmp16(RD16(ds(kCompanion + kCh0)), 0xB0ED);
    if (je()) goto record5;
    start_channel(kCompanion + kCh0, 0xB0ED, 2, 2);
    start_channel(kCompanion + kCh1, 0xB0F6, 2, 2);
    start_channel(kCompanion + kCh2, 0xB0FD, 2, 2);
record5:
    AX = sub16(RD16(ds(rec(5) + kX)), RD16(ds(kPlayer + kX)));
    if (jl()) goto Lc12a;
    cmp16(AX, 10);
    if (jg()) goto Lc12a;
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) goto Lc12a;
    start_channel(rec(5) + kCh0, 0xB0E5, 1, 1);
    start_channel(rec(5) + kCh1, 0xB0E8, 1, 1);
    JUMP(gm_01_c4dc);
    ENTRY(c12a);  // record 13 marked finished: skip its steps
    test8(RD8(ds(rec(13) + kState)), 0x02);
    if (je()) goto Lc134;
    goto Lc1d7;
    ENTRY(c134);  // record 13 gone past the left edge: mark it
    AX = add16(RD16(ds(rec(13) + kX)), RD16(ds(rec(13) + kWidth)));
    if (jg()) goto Lc145;
    WR8(ds(rec(13) + kState), or8(RD8(ds(rec(13) + kState)), 0x02));
    goto Lc1d7;

    ENTRY(c145);  // record 13 drifts 4 rows a pass toward y 50
    AX = RD16(ds(rec(13) + kY));
    cmp16(AX, 50);
    if (je()) goto ride;
    if (jg()) goto Lc156;
    WR16(ds(rec(13) + kY), add16(RD16(ds(rec(13) + kY)), 4));
    goto ride;
    ENTRY(c156);  // below row 50
    WR16(ds(rec(13) + kY), sub16(RD16(ds(rec(13) + kY)), 4));
ride:  // the player rides on record 13 until it is set down
    cmp16(RD16(ds(kPlayer + kCh0)), 0xB02D);
    if (je()) goto Lc1d7;
    cmp8(RD8(ds(kWalkEnabled)), 1);
    if (je()) goto Lc1d7;
    BL = sub8(RD8(ds(rec(13) + kFrame)), 22);
    BH = xor8(BH, BH);
    BX = shl16(BX, 1);
    BX = shl16(BX, 1);
    AX = add16(RD16(ds(BX + 0xB036)), RD16(ds(rec(13) + kX)));
    WR16(ds(kPlayer + kX), AX);
    AX = add16(RD16(ds(BX + 0xB038)), RD16(ds(rec(13) + kY)));
    WR16(ds(kPlayer + kY), AX);
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 175);
    if (ja()) goto Lc1d7;
    AX = sub16(175, RD16(ds(kScrollX)));
    WR16(ds(kPlayer + kX), AX);
    WR16(ds(kPlayer + kY), 79);
    start_channel(kPlayer + kCh0, 0xB02D, 1, 2);
    start_channel(kPlayer + kCh2, 0xB032, 1, 2);
    RET();
    ENTRY(c1d7);  // record 8's box while bit 1 of its state is set
    test8(RD8(ds(rec(8) + kState)), 0x02);
    if (je()) goto record14;
    WR16(ds(kBlockX1), 714);
    WR16(ds(kBlockX2), 825);
    WR16(ds(kBlockY2), 199);
record14:
    cmp8(RD8(ds(rec(14) + kState)), 0);
    if (jne()) goto Lc1fa;
    goto Lc27a;
    ENTRY(c1fa);  // record 14 active: its approach, or once approaching its contact
    cmp16(RD16(ds(rec(14) + kCh0)), 0xB0A8);
    if (je()) goto Lc251;
    AX = sub16(RD16(ds(rec(14) + kX)), RD16(ds(kPlayer + kX)));
    if (jl()) goto Lc27a;
    cmp16(AX, 16);
    if (jg()) goto Lc27a;
    start_channel(rec(14) + kCh0, 0xB0A8, 1, 1);
    start_channel(rec(14) + kCh1, 0xB0D0, 1, 1);
    start_channel(rec(14) + kCh2, 0xB0D7, 1, 1);
    goto Lc27a;
    ENTRY(c251);  // record 14's contact: inside the player's rows, its left part over the player
    AX = sub16(RD16(ds(rec(14) + kY)), RD16(ds(kPlayer + kY)));
    if (jl()) goto Lc27a;
    cmp16(AX, RD16(ds(kPlayer + kHeight)));
    if (jg()) goto Lc27a;
    AX = sub16(RD16(ds(rec(14) + kX)), RD16(ds(kPlayer + kX)));
    AX = sub16(AX, RD16(ds(kPlayer + kWidth)));
    cmp16(AX, static_cast<u16>(-4));
    if (jg()) goto Lc27a;
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) goto Lc27a;
    JUMP(gm_01_c4dc);

    ENTRY(c27a);  // the shaking cycle: 180 down to 51 quiet, 50 down to 0 active
    WR8(ds(kRoomTimer), dec8(RD8(ds(kRoomTimer))));
    cmp8(RD8(ds(kRoomTimer)), 180);
    if (jb()) goto active;
    WR8(ds(kRoomTimer), 180);
    WR8(ds(kScreenShake), 0);
active:
    cmp8(RD8(ds(kRoomTimer)), 50);
    if (ja()) goto record15;
    cmp8(RD8(ds(kScrollColumn)), 21);
    if (jb()) goto odd;
    cmp8(RD8(ds(kScrollColumn)), 40);
    if (ja()) goto odd;
    AX = 3;
    call_near(gm_01_788e, 0xC2AA);
    or8(AL, AL);
    if (jne()) goto shake;
    AL = 6;
    SI = kPlayer;
    call_near(gm_01_5288, 0xC2B6);
shake:
    cmp8(RD8(ds(kScreenShake)), 0);
    if (jne()) goto odd;
    WR8(ds(kScreenShake), 1);
odd:
    test8(RD8(ds(kRoomTimer)), 0x01);
    if (je()) goto record15;
    CX = 3;
spawn3:  // three objects from the two templates at random places
    AX = 2;
    call_near(gm_01_788e, 0xC2D2);
    BL = 9;
    mul8(BL);
    AX = add16(AX, 0xAF37);
    BX = AX;
    AX = 260;
    call_near(gm_01_788e, 0xC2E1);
    AX = add16(AX, 1000);
    AX = sub16(AX, RD16(ds(kScrollX)));
    WR16(ds(BX + 3), AX);
    AX = 30;
    call_near(gm_01_788e, 0xC2F1);
    AX = sub16(AX, 15);
    WR16(ds(BX + 5), AX);
    SI = RD16(ds(BX + 7));
    AX = 2;
    call_near(gm_01_788e, 0xC300);
    AX = shl16(AX, 1);
    AX = add16(AX, 0xAFE8);
    WR16(ds(SI + 10), AX);
    call_near(gm_01_8b6f, 0xC30B);
    if (loop()) {
        POLL();
        goto spawn3;
    }
record15:
    cmp8(RD8(ds(rec(15) + kState)), 0);
    if (jne()) goto Lc317;
    goto record6;
    ENTRY(c317);  // record 15 active
    cmp16(RD16(ds(rec(15) + kCh0)), 0xB104);
    if (jne()) goto Lc322;
    goto record6;
    ENTRY(c322);  // not on its trigger stream
    cmp16(RD16(ds(rec(15) + kCh0)), 0xB11C);
    if (jne()) goto Lc32d;
    goto record6;
    ENTRY(c32d);  // within 3 of the player's x + 4
    AX = sub16(RD16(ds(rec(15) + kX)), RD16(ds(kPlayer + kX)));
    AX = sub16(AX, 4);
    or16(AX, AX);
    if (jns()) goto distance;
    AX = neg16(AX);
distance:
    cmp16(AX, 3);
    if (jle()) goto Lc345;
    goto record6;
    ENTRY(c345);  // the trigger
    AX = sub16(RD16(ds(kPlayer + kY)), 89);
    WR16(ds(rec(15) + kY), AX);
    start_channel(rec(15) + kCh0, 0xB104, 1, 1);
    start_channel(rec(15) + kCh2, 0xB10F, 1, 1);
    cmp16(RD16(ds(rec(4) + kKind)), 0xFFFF);
    if (jne()) goto record6;
    cmp8(RD8(ds(rec(4) + kState)), 1);
    if (jne()) goto record6;
    AX = 0x5E;
    call_near(gm_01_88d9, 0xC38C);
    start_channel(rec(4) + kCh0, 0x1A2E, 12, 1);
    WR16(ds(rec(15) + kCh0), 0xB11C);
    WR16(ds(rec(15) + kCh2), 0xB120);
    start_channel(kPlayer + kCh0, 0xAFEC, 8, 2);
    start_channel(kPlayer + kCh1, 0xAFF2, 8, 2);
record6:  // record 6's box unless an earlier step of the pass set one
    cmp16(RD16(ds(kBlockX1)), 0);
    if (jne()) goto random_spawn;
    cmp16(RD16(ds(rec(6) + kY)), 57);
    if (jne()) goto random_spawn;
    WR16(ds(kBlockX1), 1386);
    WR16(ds(kBlockX2), 1443);
    WR16(ds(kBlockY2), 199);
random_spawn:  // on about one pass in ten
    AX = 10;
    call_near(gm_01_788e, 0xC3FD);
    or16(AX, AX);
    if (jne()) goto companion;
    AX = 2;
    call_near(gm_01_788e, 0xC407);
    BL = 9;
    mul8(BL);
    AX = add16(AX, 0xB125);
    BX = AX;
    AX = 150;
    call_near(gm_01_788e, 0xC416);
    AX = add16(AX, 25);
    WR16(ds(BX + 5), AX);
    SI = RD16(ds(BX + 7));
    AX = 4;
    call_near(gm_01_788e, 0xC425);
    AX = shl16(AX, 1);
    AX = add16(AX, RD16(ds(SI + 6)));
    AX = add16(AX, 8);
    WR16(ds(SI + 10), AX);
    call_near(gm_01_8b6f, 0xC433);
companion:  // the player reaching the companion ends the pass in the player stop
    cmp8(RD8(ds(kCompanion + kState)), 0);
    if (je()) goto Lc454;
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kPlayer + kWidth)));
    AX = sub16(AX, 10);
    cmp16(AX, RD16(ds(kCompanion + kX)));
    if (jl()) goto Lc454;
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) goto Lc454;
    JUMP(gm_01_c4dc);
    ENTRY(c454);  // record 22
    cmp8(RD8(ds(rec(22) + kState)), 0);
    if (jne()) goto Lc45e;
    RET();
    ENTRY(c45e);  // record 22 active: its approach, or once approaching its contact
    cmp16(RD16(ds(rec(22) + kCh0)), 0xB0A8);
    if (je()) goto Lc4b5;
    AX = sub16(RD16(ds(rec(22) + kX)), RD16(ds(kPlayer + kX)));
    if (jl()) RET();
    cmp16(AX, 14);
    if (jg()) RET();
    start_channel(rec(22) + kCh0, 0xB0A8, 1, 1);
    start_channel(rec(22) + kCh1, 0xB0D0, 1, 1);
    start_channel(rec(22) + kCh2, 0xB0D7, 1, 1);
    RET();
    ENTRY(c4b5);  // record 22's contact
    AX = sub16(RD16(ds(rec(22) + kY)), RD16(ds(kPlayer + kY)));
    if (jl()) RET();
    cmp16(AX, RD16(ds(kPlayer + kHeight)));
    if (jg()) RET();
    AX = sub16(RD16(ds(rec(22) + kX)), RD16(ds(kPlayer + kX)));
    AX = sub16(AX, RD16(ds(kPlayer + kWidth)));
    cmp16(AX, static_cast<u16>(-4));
    if (jg()) RET();
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (jne()) JUMP(gm_01_c4dc);
    RET();
}

// 1:C5E0 a box on the companion (player world x 250 or less) or on record 4 (right of it),
// replaced by record 3's while record 3 is active; with record 3 inactive at column 8 or less
// and items 0x79, 0x77, 0x78 and 0x73 carried, record 3's channels start.
static void item_gate(u16 entry) {
    switch (entry) {
        case 0xc610: goto Lc610;
        case 0xc649: goto Lc649;
        case 0xc654: goto Lc654;
        case 0xc65f: goto Lc65f;
        case 0xc66a: goto Lc66a;
        case 0xc675: goto Lc675;
        case 0xc6b6: goto Lc6b6;
        case 0xc6ef: goto Lc6ef;
        default: break;
    }
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 250);
    if (jg()) goto Lc610;
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) goto record3;
    AX = add16(RD16(ds(kCompanion + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(kCompanion + kWidth)));
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(kCompanion + kY)), RD16(ds(kCompanion + kHeight)));
    WR16(ds(kBlockY2), AX);
    goto record3;
    ENTRY(c610);  // right of world x 250: record 4's lower band
    cmp8(RD8(ds(rec(4) + kState)), 1);
    if (jne()) goto record3;
    AX = add16(RD16(ds(rec(4) + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(rec(4) + kWidth)));
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(rec(4) + kY)), RD16(ds(rec(4) + kHeight)));
    WR16(ds(kBlockY2), AX);
    AX = sub16(AX, 15);
    WR16(ds(kBlockY1), AX);
record3:
    cmp8(RD8(ds(rec(3) + kState)), 1);
    if (je()) goto Lc6b6;
    cmp8(RD8(ds(kScrollColumn)), 8);
    if (jle()) goto Lc649;
    RET();
    ENTRY(c649);  // the four items, each one needed
    AX = 0x79;
    call_near(gm_01_88bc, 0xC64F);
    if (jb()) RET();
    ENTRY(c654);  // as 1:C649, from the second item
    AX = 0x77;
    call_near(gm_01_88bc, 0xC65A);
    if (jb()) RET();
    ENTRY(c65f);  // from the third item
    AX = 0x78;
    call_near(gm_01_88bc, 0xC665);
    if (jb()) RET();
    ENTRY(c66a);  // from the fourth item
    AX = 0x73;
    call_near(gm_01_88bc, 0xC670);
    if (jb()) RET();
    ENTRY(c675);  // all carried: record 3 starts
    start_channel(rec(3) + kCh0, 0xB181, 1, 2);
    start_channel(rec(3) + kCh1, 0xB18D, 1, 2);
    start_channel(rec(3) + kCh2, 0xB197, 1, 2);
    RET();
    ENTRY(c6b6);  // record 3 active: its box by where it stands against the player
    AX = add16(RD16(ds(rec(3) + kY)), RD16(ds(rec(3) + kHeight)));
    AX = sub16(AX, RD16(ds(kPlayer + kY)));
    AX = sub16(AX, 5);
    cmp16(AX, RD16(ds(kPlayer + kHeight)));
    if (jg()) goto Lc6ef;
    AX = add16(RD16(ds(rec(3) + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = shr16(RD16(ds(rec(3) + kWidth)), 1);
    AX = add16(AX, RD16(ds(kBlockX1)));
    AX = sub16(AX, 4);
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(rec(3) + kY)), RD16(ds(rec(3) + kHeight)));
    AX = dec16(AX);
    WR16(ds(kBlockY2), AX);
    RET();
    ENTRY(c6ef);  // record 3 stands lower than the player: its whole width to the bottom
    AX = add16(RD16(ds(rec(3) + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(rec(3) + kWidth)));
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(rec(3) + kY)), RD16(ds(rec(3) + kHeight)));
    AX = sub16(AX, 10);
    WR16(ds(kBlockY1), AX);
    WR16(ds(kBlockY2), 199);
    RET();
}

// 1:C714 a box on the companion unless it shows frame 19.
static void companion_box(u16) {
    cmp8(RD8(ds(kCompanion + kFrame)), 19);
    if (je()) RET();
    AX = add16(RD16(ds(kCompanion + kY)), RD16(ds(kCompanion + kHeight)));
    WR16(ds(kBlockY2), AX);
    AX = add16(RD16(ds(kCompanion + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(kCompanion + kWidth)));
    WR16(ds(kBlockX2), AX);
    RET();
}

// 1:C737 the companion starts while it is idle and the player stands at x 65 to 200, y 110 or
// more (unsigned).
static void companion_start(u16) {
    cmp16(RD16(ds(kCompanion + kCh0)), 0);
    if (jne()) RET();
    AX = RD16(ds(kPlayer + kX));
    cmp16(AX, 65);
    if (jb()) RET();
    cmp16(AX, 200);
    if (ja()) RET();
    cmp16(RD16(ds(kPlayer + kY)), 110);
    if (jb()) RET();
    start_channel(kCompanion + kCh0, 0xB19C, 1, 1);
    start_channel(kCompanion + kCh1, 0xB1A8, 1, 1);
    start_channel(kCompanion + kCh2, 0xB1B2, 1, 1);
    RET();
}

constexpr u16 kEntranceTemplate = 0x461E;  // its state, frame, x and y are rewritten
constexpr u16 kSpawnerTemplates = 0xB26C;  // three ObjectTemplates, 9 bytes apart

// 1:C794 the companion enters (item 0x6F or 0x70 carried, the player's world x below 320 or
// 600 and more, unsigned) from the side away from the player, taking both items; every pass one
// object from one of three templates, frame 51 to 59, world x 40 to 319, just above the screen.
static void entrance_spawner(u16 entry) {
    switch (entry) {
        case 0xc79e: goto Lc79e;
        case 0xc7b1: goto Lc7b1;
        case 0xc7c5: goto Lc7c5;
        case 0xc7ec: goto Lc7ec;
        default: break;
    }
    cmp8(RD8(ds(kCompanion + kState)), 0);
    if (je()) goto Lc79e;
    goto spawner;
    ENTRY(c79e);  // the companion away: either item
    AX = 0x6F;
    call_near(gm_01_88bc, 0xC7A4);
    if (jae()) goto Lc7b1;
    AX = 0x70;
    call_near(gm_01_88bc, 0xC7AC);
    if (jae()) goto Lc7b1;
    goto spawner;
    ENTRY(c7b1);  // an item carried: the player's world x decides the side
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 320);
    if (jb()) goto Lc7ec;
    cmp16(AX, 600);
    if (jae()) goto Lc7c5;
    goto spawner;
    ENTRY(c7c5);  // from the left, toward the player on the right
    AX = sub16(600, RD16(ds(kScrollX)));
    WR16(ds(kCompanion + kX), AX);
    AX = sub16(AX, 129);
    AX = add16(AX, RD16(ds(kScrollX)));
    WR16(ds(kEntranceTemplate + 3), AX);
    WR8(ds(kEntranceTemplate + 2), 0x1F);
    WR16(ds(kCompanion + kCh0), 0xB1BC);
    WR16(ds(kCompanion + kCh1), 0xB1DA);
    goto take_items;
    ENTRY(c7ec);  // from the right, toward the player on the left
    AX = sub16(320, RD16(ds(kScrollX)));
    WR16(ds(kCompanion + kX), AX);
    AX = add16(AX, 129);
    AX = add16(AX, RD16(ds(kScrollX)));
    WR16(ds(kEntranceTemplate + 3), AX);
    WR8(ds(kEntranceTemplate + 2), 0x9F);
    WR16(ds(kCompanion + kCh0), 0xB227);
    WR16(ds(kCompanion + kCh1), 0xB245);
take_items:
    AX = 0x6F;
    call_near(gm_01_88f3, 0xC817);
    AX = 0x70;
    call_near(gm_01_88f3, 0xC81D);
    WR8(ds(kCompanion + kState), 3);
    AX = add16(RD16(ds(kPlayer + kY)), 30);
    WR16(ds(kCompanion + kY), AX);
    AX = add16(AX, 6);
    WR16(ds(kEntranceTemplate + 5), AX);
    WR8(ds(kEntranceTemplate + 1), 1);
    WR8(ds(kCompanion + kCh0 + kIndex), 0);
    WR8(ds(kCompanion + kCh0 + kCountdown), 1);
    WR8(ds(kCompanion + kCh0 + kPeriod), 1);
    WR8(ds(kCompanion + kCh1 + kIndex), 0);
    WR8(ds(kCompanion + kCh1 + kCountdown), 1);
    WR8(ds(kCompanion + kCh1 + kPeriod), 1);
    start_channel(kCompanion + kCh2, 0xB201, 1, 1);
spawner:  // the template r (DL), its frame 3r + 51 + s, then x and a y in r's band
    AX = 3;
    call_near(gm_01_788e, 0xC878);
    DX = AX;
    AH = 9;
    mul8(AH);
    AX = add16(AX, kSpawnerTemplates);
    BX = AX;
    AL = DL;
    AH = 3;
    mul8(AH);
    WR8(ds(BX + 2), AL);
    AX = 3;
    call_near(gm_01_788e, 0xC88E);
    AL = add8(AL, 51);
    WR8(ds(BX + 2), add8(RD8(ds(BX + 2)), AL));
    AX = 280;
    call_near(gm_01_788e, 0xC89A);
    AX = add16(AX, 40);
    AX = sub16(AX, RD16(ds(kScrollX)));
    WR16(ds(BX + 3), AX);
    AL = inc8(DL);
    AH = 15;
    mul8(AH);
    DX = AX;
    call_near(gm_01_788e, 0xC8AA);
    AX = sub16(AX, DX);
    WR16(ds(BX + 5), AX);
    call_near(gm_01_8b6f, 0xC8B0);
    RET();
}

// 1:C8B1 a fixed box while the companion or record 3 shows frame 2 (a larger one lower down
// when both do).
static void frame2_box(u16 entry) {
    if (entry == 0xc8d9) goto Lc8d9;
    cmp8(RD8(ds(kCompanion + kFrame)), 2);
    if (jne()) goto Lc8d9;
    cmp8(RD8(ds(rec(3) + kFrame)), 2);
    if (jne()) goto one;
    WR16(ds(kBlockX1), 151);
    WR16(ds(kBlockY1), 159);
    WR16(ds(kBlockX2), 186);
    WR16(ds(kBlockY2), 165);
    RET();
    ENTRY(c8d9);  // the companion not on frame 2: record 3's frame
    cmp8(RD8(ds(rec(3) + kFrame)), 2);
    if (jne()) RET();
one:
    WR16(ds(kBlockX1), 154);
    WR16(ds(kBlockY1), 135);
    WR16(ds(kBlockX2), 182);
    WR16(ds(kBlockY2), 159);
    RET();
}

// Steps 6.4 to 6.6 of 1:C8F9 for the record at `r`: a new frame, a new y in its strip, one of
// two x motion streams (the three draws return at `ret` + 0x0C, + 0x18 and + 0x24).
static void renew_drifter(u16 r, u16 y_base, u16 ret) {
    AX = 3;
    call_near(gm_01_788e, ret + 0x0C);
    AX = add16(AX, 4);
    WR8(ds(r + kFrame), AL);
    AX = 50;
    call_near(gm_01_788e, ret + 0x18);
    AX = add16(AX, y_base);
    WR16(ds(r + kY), AX);
    AX = 2;
    call_near(gm_01_788e, ret + 0x24);
    AX = shl16(AX, 1);
    AX = add16(AX, 0xB2E0);
    start_channel(r + kCh1, AX, 1, 1);
}

// One tenth of (a recorded player x - 150), the quotient truncated toward 0.
static void pull_of(u16 history_word) {
    AX = sub16(RD16(ds(history_word)), 150);
    cwd();
    BX = 10;
    idiv16(BX, AT(0xC8FF));
}

// 1:C8F9 the drift: the player is pulled toward x 150 by a tenth of its x nine passes ago (the
// default bank stops its walk when the pull is against its facing), records 3 to 6 by a tenth
// of its x two passes ago; a record outside -159 to 480 wraps by 600 with a new frame, y and
// motion.
static void drift(u16 entry) {
    switch (entry) {
        case 0xc9aa: goto Lc9aa;
        case 0xc9fd: goto Lc9fd;
        case 0xca50: goto Lca50;
        case 0xcaa3: goto Lcaa3;
        default: break;
    }
    pull_of(kPlayerXHistory + 18);
    WR16(ds(kPlayer + kX), sub16(RD16(ds(kPlayer + kX)), AX));
    cmp16(RD16(ds(kPlayer + kCh0)), 0x9808);
    if (je()) goto records;
    cmp8(RD8(ds(kPlayerBank)), 0xFF);
    if (jne()) goto records;
    cmp8(RD8(ds(kPlayer + kFrame)), 8);
    if (ja()) goto mirrored;
    cmp16(AX, 4);
    if (jl()) goto records;
    WR16(ds(kWalkSteps), 0);
    WR16(ds(kWalkTarget), 0);
    WR16(ds(kPlayer + kCh0), 0);
    WR16(ds(kPlayer + kCh1), 0);
    WR16(ds(kPlayer + kCh2), 0);
    WR8(ds(kPlayer + kFrame), 0);
    goto records;
mirrored:
    cmp8(RD8(ds(kPlayer + kFrame)), 0x80);
    if (jb()) goto records;
    cmp16(AX, static_cast<u16>(-4));
    if (jg()) goto records;
    WR16(ds(kWalkSteps), 0);
    WR16(ds(kWalkTarget), 0);
    WR16(ds(kPlayer + kCh0), 0);
    WR16(ds(kPlayer + kCh1), 0);
    WR16(ds(kPlayer + kCh2), 0);
    WR8(ds(kPlayer + kFrame), 0x80);
records:
    pull_of(kPlayerXHistory + 4);
    for (int r = 3; r <= 6; ++r) WR16(ds(rec(r) + kX), sub16(RD16(ds(rec(r) + kX)), AX));

    cmp16(RD16(ds(rec(3) + kX)), 480);
    if (jg()) goto Lc9aa;
    cmp16(RD16(ds(rec(3) + kX)), static_cast<u16>(-160));
    if (jg()) goto record4;
    WR16(ds(rec(3) + kX), add16(RD16(ds(rec(3) + kX)), 600));
    goto renew3;
    ENTRY(c9aa);  // record 3 past x 480
    WR16(ds(rec(3) + kX), sub16(RD16(ds(rec(3) + kX)), 600));
renew3:
    renew_drifter(rec(3), static_cast<u16>(-5), 0xC9AA);
record4:
    cmp16(RD16(ds(rec(4) + kX)), 480);
    if (jg()) goto Lc9fd;
    cmp16(RD16(ds(rec(4) + kX)), static_cast<u16>(-160));
    if (jg()) goto record5;
    WR16(ds(rec(4) + kX), add16(RD16(ds(rec(4) + kX)), 600));
    goto renew4;
    ENTRY(c9fd);  // record 4 past x 480
    WR16(ds(rec(4) + kX), sub16(RD16(ds(rec(4) + kX)), 600));
renew4:
    renew_drifter(rec(4), 45, 0xC9FD);
record5:
    cmp16(RD16(ds(rec(5) + kX)), 480);
    if (jg()) goto Lca50;
    cmp16(RD16(ds(rec(5) + kX)), static_cast<u16>(-160));
    if (jg()) goto record6;
    WR16(ds(rec(5) + kX), add16(RD16(ds(rec(5) + kX)), 600));
    goto renew5;
    ENTRY(ca50);  // record 5 past x 480
    WR16(ds(rec(5) + kX), sub16(RD16(ds(rec(5) + kX)), 600));
renew5:
    renew_drifter(rec(5), 95, 0xCA50);
record6:
    cmp16(RD16(ds(rec(6) + kX)), 480);
    if (jg()) goto Lcaa3;
    cmp16(RD16(ds(rec(6) + kX)), static_cast<u16>(-160));
    if (jg()) RET();
    WR16(ds(rec(6) + kX), add16(RD16(ds(rec(6) + kX)), 600));
    goto renew6;
    ENTRY(caa3);  // record 6 past x 480
    WR16(ds(rec(6) + kX), sub16(RD16(ds(rec(6) + kX)), 600));
renew6:
    renew_drifter(rec(6), 145, 0xCAA3);
    RET();
}

// The player's control taken: walking, panel, zones and the walk under way.
static void take_control_cae1() {
    WR8(ds(kZonesEnabled), 0);
    WR8(ds(kPanelEnabled), 0);
    WR8(ds(kWalkEnabled), 0);
    WR16(ds(kWalkSteps), 0);
    WR16(ds(kWalkTarget), 0);
}

// One slanted line: `base` + ((player y - 102) * `slope`) / 49, signed, truncated toward 0.
// A player y some 23000 rows off the picture (a damaged record) gives the right-hand line a
// quotient past 16 bits, which faults on the machine: the line is clamped to the signed range
// instead, logged once.
static void slanted_line(u16 base, u16 slope, u16 at) {
    AX = sub16(RD16(ds(kPlayer + kY)), 102);
    BX = slope;
    imul16(BX);
    BX = 49;
    const s32 n = static_cast<s32>(static_cast<u32>(static_cast<u16>(DX)) << 16 | static_cast<u16>(AX));
    if (const s32 q = n / 49; q > 32767 || q < -32768) {
        host_log_once(AT(at), "slanted line past the 16-bit range: the quotient is clamped (1:%04x)", at);
        AX = static_cast<u32>((q > 0 ? 32767 : -32768) - static_cast<s16>(base));  // the line at the end
        DX = static_cast<u32>(n % 49);
    } else {
        idiv16(BX, AT(at));
    }
    AX = add16(AX, base);
}

// 1:CAE1 a box whose x follows the player's y while record 3 is at y -70 or more; control
// taken when the player's point lies between two slanted lines left and right of x 160; a
// fixed box while record 9 is in state 1 and the player is at x 160 or more.
static void slanted_band(u16 entry) {
    switch (entry) {
        case 0xcb0c: goto Lcb0c;
        case 0xcb35: goto Lcb35;
        default: break;
    }
    cmp16(RD16(ds(rec(3) + kY)), static_cast<u16>(-70));
    if (jl()) goto control;
    AX = sub16(RD16(ds(kPlayer + kY)), 127);
    AX = sar16(AX, 1);
    AX = add16(AX, 92);
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, 50);
    WR16(ds(kBlockX2), AX);
    WR16(ds(kBlockY2), 199);
control:
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (jne()) goto Lcb0c;
    goto record9;
    ENTRY(cb0c);  // the left-hand line, left of x 160
    cmp16(RD16(ds(kPlayer + kX)), 160);
    if (jge()) goto Lcb35;
    slanted_line(72, 45, 0xCB22);
    cmp16(AX, RD16(ds(kPlayer + kX)));
    if (jg()) goto record9;
    WR16(ds(kPlayer + kCh1), 0x0E36);
    goto take;
    ENTRY(cb35);  // the right-hand line
    slanted_line(177, 69, 0xCB43);
    cmp16(AX, RD16(ds(kPlayer + kX)));
    if (jl()) goto record9;
    WR16(ds(kPlayer + kCh1), 0x0E26);
take:
    take_control_cae1();
    start_channel(kPlayer + kCh0, 0xB2E4, 1, 1);
    WR8(ds(kPlayer + kCh1 + kIndex), 0);
    WR8(ds(kPlayer + kCh1 + kCountdown), 1);
    WR8(ds(kPlayer + kCh1 + kPeriod), 1);
    start_channel(kPlayer + kCh2, 0x0E46, 1, 1);
record9:
    cmp8(RD8(ds(rec(9) + kState)), 1);
    if (jne()) RET();
    cmp16(RD16(ds(kPlayer + kX)), 160);
    if (jl()) RET();
    WR16(ds(kBlockX1), 259);
    WR16(ds(kBlockX2), 319);
    WR16(ds(kBlockY1), 163);
    WR16(ds(kBlockY2), 175);
    RET();
}

// 1:CBD0 control taken while the companion is in state 1 and the player reaches world x 160
// to 170 at y 72 to 100.
static void position_take(u16) {
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) RET();
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) RET();
    cmp16(RD16(ds(kPlayer + kY)), 72);
    if (jl()) RET();
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    AX = sub16(AX, 165);
    if (jl()) AX = neg16(AX);
    cmp16(AX, 5);
    if (ja()) RET();
    cmp16(RD16(ds(kPlayer + kY)), 100);
    if (ja()) RET();
    WR16(ds(kWalkTarget), 0);
    WR8(ds(kWalkEnabled), 0);
    WR8(ds(kPanelEnabled), 0);
    WR16(ds(kWalkSteps), 0);
    WR8(ds(kZonesEnabled), 0);
    start_channel(kPlayer + kCh0, 0xB2FC, 1, 1);
    WR16(ds(kPlayer + kCh1), 0);
    start_channel(kPlayer + kCh2, 0xB30F, 1, 1);
    RET();
}

// 1:CC4B the companion's channels restarted on frame 17 near the player (while bit 7 of
// `story_flags` is clear), a joint animation of the player and records 3 and 4 on record 3's
// frame 39 and the player's 28, and a box on the lower part of the companion.
static void joint_animation(u16 entry) {
    switch (entry) {
        case 0xccbc: goto Lccbc;
        case 0xcd7d: goto Lcd7d;
        case 0xcda5: goto Lcda5;
        default: break;
    }
    test8(RD8(ds(kStoryFlags)), 0x80);
    if (jne()) goto frame39;
    cmp8(RD8(ds(kCompanion + kState)), 0);
    if (je()) goto frame39;
    cmp8(RD8(ds(kCompanion + kFrame)), 17);
    if (jne()) goto frame39;
    AX = sub16(RD16(ds(kPlayer + kX)), RD16(ds(kCompanion + kX)));
    cmp16(AX, 20);
    if (jge()) {
        AX = sub16(AX, 20);
    } else {
        AX = neg16(AX);
        AX = add16(AX, 20);
    }
    cmp16(AX, 120);
    if (jge()) goto frame39;
    start_channel(kCompanion + kCh0, 0xB32A, 1, 2);
    start_channel(kCompanion + kCh1, 0xB338, 1, 2);
    start_channel(kCompanion + kCh2, 0xB33C, 1, 2);
frame39:
    cmp8(RD8(ds(rec(3) + kFrame)), 39);
    if (je()) goto Lccbc;
    goto box;
    ENTRY(ccbc);  // the joint animation once the player shows frame 28, idle
    cmp8(RD8(ds(kPlayer + kFrame)), 28);
    if (jne()) goto box;
    cmp16(RD16(ds(kPlayer + kCh0)), 0);
    if (jne()) goto box;
    restart_channel(kPlayer + kCh0, 0xB321, 2);
    restart_channel(kPlayer + kCh1, 0xB327, 2);
    start_channel(rec(3) + kCh0, 0xB344, 2, 2);
    start_channel(rec(3) + kCh1, 0xB352, 2, 2);
    start_channel(rec(3) + kCh2, 0xB35E, 2, 2);
    start_channel(rec(4) + kCh0, 0x1A2C, 2, 2);
box:
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) goto Lcda5;
    cmp8(RD8(ds(kCompanion + kFrame)), 17);
    if (jne()) goto Lcd7d;
    cmp16(RD16(ds(kCompanion + kCh0)), 0xB32A);
    if (je()) goto Lcd7d;
    AX = add16(RD16(ds(kCompanion + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(kCompanion + kWidth)));
    AX = sub16(AX, 8);
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(kCompanion + kY)), RD16(ds(kCompanion + kHeight)));
    AX = sub16(AX, 8);
    WR16(ds(kBlockY2), AX);
    AX = sub16(AX, 10);
    WR16(ds(kBlockY1), AX);
    goto Lcda5;
    ENTRY(cd7d);  // the companion's lower band
    AX = add16(RD16(ds(kCompanion + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(kCompanion + kWidth)));
    AX = sub16(AX, 8);
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(kCompanion + kY)), RD16(ds(kCompanion + kHeight)));
    AX = sub16(AX, 2);
    WR16(ds(kBlockY2), AX);
    AX = sub16(AX, 16);
    WR16(ds(kBlockY1), AX);
    ENTRY(cda5);  // the return
    RET();
}

// 1:CDA6 record 5's box while the player's world x is 900 or less (unsigned), beyond it a band
// from the companion's x as wide as the companion and record 3 together.
static void record5_box(u16 entry) {
    switch (entry) {
        case 0xcde3: goto Lcde3;
        case 0xce0c: goto Lce0c;
        default: break;
    }
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 900);
    if (ja()) goto Lce0c;
    cmp8(RD8(ds(rec(5) + kState)), 1);
    if (jne()) RET();
    cmp8(RD8(ds(rec(5) + kFrame)), 36);
    if (jne()) goto Lcde3;
    AX = add16(RD16(ds(rec(5) + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(rec(5) + kWidth)));
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(rec(5) + kY)), RD16(ds(rec(5) + kHeight)));
    WR16(ds(kBlockY2), AX);
    AX = sub16(AX, 6);
    WR16(ds(kBlockY1), AX);
    RET();
    ENTRY(cde3);  // record 5 on another frame
    AX = add16(RD16(ds(rec(5) + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(rec(5) + kWidth)));
    AX = sub16(AX, 4);
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(rec(5) + kY)), 6);
    WR16(ds(kBlockY1), AX);
    AX = add16(RD16(ds(rec(5) + kY)), RD16(ds(rec(5) + kHeight)));
    WR16(ds(kBlockY2), AX);
    RET();
    ENTRY(ce0c);  // beyond world x 900: the companion's band
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) RET();
    AX = add16(RD16(ds(kCompanion + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(kCompanion + kWidth)));
    AX = add16(AX, RD16(ds(rec(3) + kWidth)));
    WR16(ds(kBlockX2), AX);
    WR16(ds(kBlockY2), 165);
    WR16(ds(kBlockY1), 142);
    RET();
}

// 1:CE35 the companion's entry streams, once (bit 0 of `story_state`), at the first pass it
// lies wholly on the screen; a box on it while its state is 1.
static void entry_streams(u16 entry) {
    switch (entry) {
        case 0xce3f: goto Lce3f;
        case 0xce49: goto Lce49;
        case 0xce55: goto Lce55;
        case 0xcf0c: goto Lcf0c;
        default: break;
    }
    test8(RD8(ds(kStoryState)), 0x01);
    if (je()) goto Lce3f;
    goto box;
    ENTRY(ce3f);  // not yet: the companion's left edge
    AX = RD16(ds(kCompanion + kX));
    or16(AX, AX);
    if (jns()) goto Lce49;
    goto box;
    ENTRY(ce49);  // AX = the left edge: the right edge
    AX = add16(AX, RD16(ds(kCompanion + kWidth)));
    cmp16(AX, 320);
    if (jle()) goto Lce55;
    goto box;
    ENTRY(ce55);  // the streams of the companion and record 4
    WR8(ds(kStoryState), or8(RD8(ds(kStoryState)), 0x01));
    start_channel(kCompanion + kCh0, 0xB36A, 10, 2);
    start_channel(kCompanion + kCh1, 0xB377, 10, 2);
    start_channel(kCompanion + kCh2, 0xB381, 10, 2);
    start_channel(rec(4) + kCh0, 0xB38B, 12, 2);
    start_channel(rec(4) + kCh1, 0xB390, 12, 2);
    start_channel(rec(4) + kCh2, 0xB393, 12, 2);
box:
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) RET();
    AX = add16(RD16(ds(kCompanion + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(kCompanion + kWidth)));
    cmp8(RD8(ds(kCompanion + kFrame)), 32);
    if (je()) goto Lcf0c;
    AX = sub16(AX, 8);
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(kCompanion + kY)), RD16(ds(kCompanion + kHeight)));
    WR16(ds(kBlockY2), AX);
    AX = sub16(AX, 12);
    WR16(ds(kBlockY1), AX);
    RET();
    ENTRY(cf0c);  // frame 32: AX = the right edge
    AX = sub16(AX, 12);
    WR16(ds(kBlockX2), AX);
    AX = add16(RD16(ds(kCompanion + kY)), 16);
    WR16(ds(kBlockY1), AX);
    AX = add16(RD16(ds(kCompanion + kY)), RD16(ds(kCompanion + kHeight)));
    WR16(ds(kBlockY2), AX);
    RET();
}

// 1:CF26 the room no longer scrolls right while record 6 shows frame 34.
static void scroll_stop(u16) {
    cmp8(RD8(ds(rec(6) + kFrame)), 34);
    if (jne()) RET();
    WR16(ds(kScrollRightLimit), 0);
    RET();
}

// 1:CF34 records 9 to 12 back left of the screen, their streams from the start, once record 12
// has reached x 600.
static void group_wrap(u16) {
    cmp16(RD16(ds(rec(12) + kX)), 600);
    if (jl()) RET();
    const s16 xs[4] = {-20, -30, -40, -50};
    const u16 ys[4] = {152, 153, 155, 157};
    for (int k = 0; k < 4; ++k) {
        const u16 r = rec(9 + k);
        WR16(ds(r + kX), static_cast<u16>(xs[k]));
        WR16(ds(r + kY), ys[k]);
        WR8(ds(r + kCh0 + kIndex), 0);
        WR8(ds(r + kCh1 + kIndex), 0);
        WR8(ds(r + kCh2 + kIndex), 0);
    }
    RET();
}

// 1:CFA9 record 8's y kept between 30 and 89, its y motion stopped at either bound.
static void vertical_clamp(u16 entry) {
    if (entry == 0xcfbe) goto Lcfbe;
    cmp16(RD16(ds(rec(8) + kY)), 30);
    if (jge()) goto Lcfbe;
    WR16(ds(rec(8) + kY), 30);
    WR16(ds(rec(8) + kCh2), 0);
    RET();
    ENTRY(cfbe);  // the lower bound
    cmp16(RD16(ds(rec(8) + kY)), 89);
    if (jle()) RET();
    WR16(ds(rec(8) + kY), 89);
    WR16(ds(rec(8) + kCh2), 0);
    RET();
}

constexpr u16 kStageTemplate = 0xB396, kStageBlock = 0xB39F, kStagePositions = 0xB3C2;
constexpr u16 kReleasedClasses[4] = {0x5379, 0x537F, 0x5381, 0x536F};  // objects 150, 153, 154, 145

// 1:CFD2 four stages (records 6 to 9 in state 1 on frames 30, 27, 34, 14), counted in order:
// records 13 to 15 show the stages reached, the marker record 11 stands at each stage's place,
// the fourth sets record 16; the next pass removes the marker, starts records 12 to 16, clears
// class bit 1 of four objects and spawns six figures with staggered delays. The last step
// stores AX and BX into record 11 on every path, a freed record 11 included.
void stage_hook(u16 entry) {
    switch (entry) {
        case 0xcfdc: goto Lcfdc;
        case 0xcfe6: goto Lcfe6;
        case 0xd09c: goto Ld09c;
        default: break;
    }
    cmp8(RD8(ds(rec(11) + kState)), 0);
    if (jne()) goto Lcfdc;
    goto marker;
    ENTRY(cfdc);  // the marker stands: has the fourth stage held?
    cmp8(RD8(ds(rec(16) + kState)), 1);
    if (je()) goto Lcfe6;
    goto Ld09c;
    ENTRY(cfe6);  // the release
    WR8(ds(rec(11) + kState), 0);
    for (int r = 12; r <= 16; ++r) start_channel(rec(r) + kCh0, 0x1A2E, 18, 1);
    for (u16 at : kReleasedClasses) WR8(ds(at), and8(RD8(ds(at)), 0xFD));
    CX = 6;
    SI = kStagePositions;
    BX = kStageTemplate;
    DI = kStageBlock;
    do {
        WR16(ds(BX + 3), lodsw());
        WR16(ds(BX + 5), lodsw());
        AL = 10;
        AL = sub8(AL, CL);
        AH = AL;
        AL = add8(AL, AL);
        AL = add8(AL, AH);
        WR8(ds(DI + 8), AL);
        WR8(ds(DI + 12), AL);
        WR8(ds(DI + 16), AL);
        push16(CX);
        push16(SI);
        push16(DI);
        call_near(gm_01_8b6f, 0xD095);
        DI = pop16();
        SI = pop16();
        CX = pop16();
        if (!loop()) break;
        POLL();
    } while (true);
    goto marker;
    ENTRY(d09c);  // the stage test
    WR8(ds(rec(13) + kState), 3);
    WR8(ds(rec(14) + kState), 3);
    WR8(ds(rec(15) + kState), 3);
    AX = 257;
    BX = 163;
    cmp8(RD8(ds(rec(6) + kState)), 1);
    if (jne()) goto marker;
    cmp8(RD8(ds(rec(6) + kFrame)), 30);
    if (jne()) goto marker;
    WR8(ds(rec(13) + kState), 1);
    AX = 74;
    BX = 153;
    cmp8(RD8(ds(rec(7) + kState)), 1);
    if (jne()) goto marker;
    cmp8(RD8(ds(rec(7) + kFrame)), 27);
    if (jne()) goto marker;
    WR8(ds(rec(14) + kState), 1);
    AX = 34;
    BX = 188;
    cmp8(RD8(ds(rec(8) + kState)), 1);
    if (jne()) goto marker;
    cmp8(RD8(ds(rec(8) + kFrame)), 34);
    if (jne()) goto marker;
    WR8(ds(rec(15) + kState), 1);
    AX = 273;
    cmp8(RD8(ds(rec(9) + kState)), 1);
    if (jne()) goto marker;
    cmp8(RD8(ds(rec(9) + kFrame)), 14);
    if (jne()) goto marker;
    WR8(ds(rec(16) + kState), 1);
marker:
    WR16(ds(rec(11) + kX), AX);
    WR16(ds(rec(11) + kY), BX);
    RET();
}

}  // namespace room_hooks

void gm_01_c093() { room_hooks::shaking_hook(0xc093); }
void gm_01_c12a() { room_hooks::shaking_hook(0xc12a); }
void gm_01_c134() { room_hooks::shaking_hook(0xc134); }
void gm_01_c145() { room_hooks::shaking_hook(0xc145); }
void gm_01_c156() { room_hooks::shaking_hook(0xc156); }
void gm_01_c1d7() { room_hooks::shaking_hook(0xc1d7); }
void gm_01_c1fa() { room_hooks::shaking_hook(0xc1fa); }
void gm_01_c251() { room_hooks::shaking_hook(0xc251); }
void gm_01_c27a() { room_hooks::shaking_hook(0xc27a); }
void gm_01_c317() { room_hooks::shaking_hook(0xc317); }
void gm_01_c322() { room_hooks::shaking_hook(0xc322); }
void gm_01_c32d() { room_hooks::shaking_hook(0xc32d); }
void gm_01_c345() { room_hooks::shaking_hook(0xc345); }
void gm_01_c454() { room_hooks::shaking_hook(0xc454); }
void gm_01_c45e() { room_hooks::shaking_hook(0xc45e); }
void gm_01_c4b5() { room_hooks::shaking_hook(0xc4b5); }
void gm_01_c4dc() { room_hooks::player_stop(0xc4dc); }
void gm_01_c4e6() { room_hooks::player_stop(0xc4e6); }
void gm_01_c5e0() { room_hooks::item_gate(0xc5e0); }
void gm_01_c610() { room_hooks::item_gate(0xc610); }
void gm_01_c649() { room_hooks::item_gate(0xc649); }
void gm_01_c654() { room_hooks::item_gate(0xc654); }
void gm_01_c65f() { room_hooks::item_gate(0xc65f); }
void gm_01_c66a() { room_hooks::item_gate(0xc66a); }
void gm_01_c675() { room_hooks::item_gate(0xc675); }
void gm_01_c6b6() { room_hooks::item_gate(0xc6b6); }
void gm_01_c6ef() { room_hooks::item_gate(0xc6ef); }
void gm_01_c714() { room_hooks::companion_box(0xc714); }
void gm_01_c737() { room_hooks::companion_start(0xc737); }
void gm_01_c794() { room_hooks::entrance_spawner(0xc794); }
void gm_01_c79e() { room_hooks::entrance_spawner(0xc79e); }
void gm_01_c7b1() { room_hooks::entrance_spawner(0xc7b1); }
void gm_01_c7c5() { room_hooks::entrance_spawner(0xc7c5); }
void gm_01_c7ec() { room_hooks::entrance_spawner(0xc7ec); }
void gm_01_c8b1() { room_hooks::frame2_box(0xc8b1); }
void gm_01_c8d9() { room_hooks::frame2_box(0xc8d9); }
void gm_01_c8f9() { room_hooks::drift(0xc8f9); }
void gm_01_c9aa() { room_hooks::drift(0xc9aa); }
void gm_01_c9fd() { room_hooks::drift(0xc9fd); }
void gm_01_ca50() { room_hooks::drift(0xca50); }
void gm_01_caa3() { room_hooks::drift(0xcaa3); }
void gm_01_cae1() { room_hooks::slanted_band(0xcae1); }
void gm_01_cb0c() { room_hooks::slanted_band(0xcb0c); }
void gm_01_cb35() { room_hooks::slanted_band(0xcb35); }
void gm_01_cbd0() { room_hooks::position_take(0xcbd0); }
void gm_01_cc4b() { room_hooks::joint_animation(0xcc4b); }
void gm_01_ccbc() { room_hooks::joint_animation(0xccbc); }
void gm_01_cd7d() { room_hooks::joint_animation(0xcd7d); }
void gm_01_cda5() { room_hooks::joint_animation(0xcda5); }
void gm_01_cda6() { room_hooks::record5_box(0xcda6); }
void gm_01_cde3() { room_hooks::record5_box(0xcde3); }
void gm_01_ce0c() { room_hooks::record5_box(0xce0c); }
void gm_01_ce35() { room_hooks::entry_streams(0xce35); }
void gm_01_ce3f() { room_hooks::entry_streams(0xce3f); }
void gm_01_ce49() { room_hooks::entry_streams(0xce49); }
void gm_01_ce55() { room_hooks::entry_streams(0xce55); }
void gm_01_cf0c() { room_hooks::entry_streams(0xcf0c); }
void gm_01_cf26() { room_hooks::scroll_stop(0xcf26); }
void gm_01_cf34() { room_hooks::group_wrap(0xcf34); }
void gm_01_cfa9() { room_hooks::vertical_clamp(0xcfa9); }
void gm_01_cfbe() { room_hooks::vertical_clamp(0xcfbe); }
void gm_01_cfd2() { room_hooks::stage_hook(0xcfd2); }
void gm_01_cfdc() { room_hooks::stage_hook(0xcfdc); }
void gm_01_cfe6() { room_hooks::stage_hook(0xcfe6); }

// Game code of the code segment's page 1:1000 to 1:1FFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:1001 to 1:17A2: the walk set-up's later entries and the object update loop.
//
// The object update loop runs at the end of every pass of the frame loop: it clears
// `block_rect`, gives every record 2 to 69 whose `state` is 1 the behaviour of its `kind`
// (1024 to 1042; a chain of compares, segment after segment) and then enters the current room's
// hook through `room_hook_table`. A behaviour has SI = the record, CX = the records left and
// ES = DS, may change AX, BX, DX, DI and the flags, and ends at the next-record step 1:1786.

#include "host.h"  // host_log_once: a room number past the hook table
#include "walking.h"

namespace walking {

constexpr u16 kRoomHookTable = 0x17A3;  // CS: 78 hook offsets by room, 0 none
constexpr u16 kRoomHookCount = 78;
constexpr u16 kFirstRecord = 0x2C4C;  // record 2, `companion_object`
constexpr u16 kRecordsVisited = 68;   // records 2 to 69

// `block_rect` (world coordinates, inclusive) and the byte in front of it.
constexpr u16 kBlockPad = 0x18F3, kBlockId = 0x18F4, kBlockX1 = 0x18F5, kBlockY1 = 0x18F7;
constexpr u16 kBlockX2 = 0x18F9, kBlockY2 = 0x18FB;

constexpr u16 kScrollX = 0x3591;
constexpr u16 kCompanionState = 0x2C4C;
constexpr u16 kChaserReturnEnabled = 0x389E;
constexpr u16 kScriptedTarget = 0x1A36;  // a Waypoint: link, x, y

// Game data the behaviours address: tables, templates and streams.
constexpr u16 kFollowOffsetTable = 0x0E56;  // 4 bytes by player_bank + 1: x table, y table
constexpr u16 kKind1031Template = 0x0FED, kScatterTemplate = 0x132E, kKind1042Template = 0x135E;
constexpr u16 kFendOffCommand = 0x11C6, kFendOffMotion = 0x11DC;
constexpr u16 kCatchCommand = 0x10F8, kCatchMotion = 0x1104;
constexpr u16 kApproachCommand = 0x1324, kApproachMotion = 0x132A;

// One AnimChannel at `at`, its four fields in order.
static void set_channel(u32 at, u16 stream, u8 index, u8 countdown, u8 period) {
    WR16(ds(at), stream);
    WR8(ds(at + kIndex), index);
    WR8(ds(at + kCountdown), countdown);
    WR8(ds(at + kPeriod), period);
}

// 1:10EC object update loop (to its dispatch at 1:1790 and the return at 1:17A2)
static void update_loop(u16 entry) {
    switch (entry) {
        case 0x110d: goto L110d;
        case 0x1121: goto L1121;
        case 0x112c: goto L112c;
        case 0x1154: goto L1154;
        case 0x115e: goto L115e;
        case 0x1171: goto L1171;
        case 0x1186: goto L1186;
        case 0x118b: goto L118b;
        case 0x119e: goto L119e;
        case 0x11c0: goto L11c0;
        case 0x11d2: goto L11d2;
        case 0x11e3: goto L11e3;
        case 0x11f0: goto L11f0;
        case 0x121f: goto L121f;
        case 0x1227: goto L1227;
        case 0x1231: goto L1231;
        case 0x1245: goto L1245;
        case 0x124d: goto L124d;
        case 0x1280: goto L1280;
        case 0x1286: goto L1286;
        case 0x128f: goto L128f;
        case 0x129d: goto L129d;
        case 0x12a5: goto L12a5;
        case 0x12c8: goto L12c8;
        case 0x12f0: goto L12f0;
        case 0x12f6: goto L12f6;
        case 0x12fe: goto L12fe;
        case 0x131a: goto L131a;
        case 0x1324: goto L1324;
        case 0x132a: goto L132a;
        case 0x132f: goto L132f;
        case 0x1338: goto L1338;
        case 0x133f: goto L133f;
        case 0x1354: goto L1354;
        case 0x135d: goto L135d;
        case 0x1365: goto L1365;
        case 0x1370: goto L1370;
        case 0x137b: goto L137b;
        case 0x138a: goto L138a;
        case 0x138f: goto L138f;
        case 0x13ae: goto L13ae;
        case 0x13b6: goto L13b6;
        case 0x13bf: goto L13bf;
        case 0x13e6: goto L13e6;
        case 0x13ee: goto L13ee;
        case 0x13f8: goto L13f8;
        case 0x1407: goto L1407;
        case 0x1485: goto L1485;
        case 0x148f: goto L148f;
        case 0x1498: goto L1498;
        case 0x149d: goto L149d;
        case 0x14c2: goto L14c2;
        case 0x14ca: goto L14ca;
        case 0x14d7: goto L14d7;
        case 0x14e9: goto L14e9;
        case 0x14fc: goto L14fc;
        case 0x1506: goto L1506;
        case 0x150f: goto L150f;
        case 0x151c: goto L151c;
        case 0x151f: goto L151f;
        case 0x152a: goto L152a;
        case 0x154d: goto L154d;
        case 0x156b: goto L156b;
        case 0x156e: goto L156e;
        case 0x157f: goto L157f;
        case 0x158a: goto L158a;
        case 0x15bd: goto L15bd;
        case 0x15c2: goto L15c2;
        case 0x15cb: goto L15cb;
        case 0x15cf: goto L15cf;
        case 0x15f8: goto L15f8;
        case 0x15fe: goto L15fe;
        case 0x161c: goto L161c;
        case 0x1625: goto L1625;
        case 0x1647: goto L1647;
        case 0x1667: goto L1667;
        case 0x1673: goto L1673;
        case 0x1682: goto L1682;
        case 0x1691: goto L1691;
        case 0x169d: goto L169d;
        case 0x16a3: goto L16a3;
        case 0x16c8: goto L16c8;
        case 0x16d2: goto L16d2;
        case 0x16da: goto L16da;
        case 0x16dc: goto L16dc;
        case 0x16e8: goto L16e8;
        case 0x16ee: goto L16ee;
        case 0x16f6: goto L16f6;
        case 0x16ff: goto L16ff;
        case 0x1708: goto L1708;
        case 0x1786: goto L1786;
        case 0x178d: goto L178d;
        case 0x1790: goto L1790;
        case 0x17a2: goto L17a2;
        default: break;
    }
    push16(ES);
    AX = DS;
    ES = AX;
    WR8(ds(kBlockPad), 0);
    WR8(ds(kBlockId), 0);
    WR16(ds(kBlockX1), 0);
    WR16(ds(kBlockY1), 0);
    WR16(ds(kBlockX2), 0);
    ENTRY(110d);  // the last word of block_rect, then the records
    WR16(ds(kBlockY2), 0);
    SI = kFirstRecord;
    CX = kRecordsVisited;

record:  // 1:1119: only a record whose state is exactly 1 has a behaviour
    cmp8(RD8(ds(SI + kState)), 1);
    if (jne()) goto L1786;
    ENTRY(1121);  // SI = a record with state 1
    AX = RD16(ds(SI + kKind));
    cmp16(AX, 1024);
    if (jl()) goto L1786;  // an object id, or no kind
    ENTRY(112c);           // AX = kind
    cmp16(AX, 1024);
    if (jne()) goto L115e;

    // Kind 1024: beside the record in front of it, one pixel toward the player when the
    // player is more than 50 pixels from that record's centre.
    AX = add16(RD16(ds(SI - kRecordSize + kX)), shr16(RD16(ds(SI - kRecordSize + kWidth)), 1));
    BX = sub16(AX, RD16(ds(kPlayerX)));
    if (jl()) BX = neg16(BX);
    DX = 21;
    cmp16(BX, 50);
    if (jle()) goto place_1024;
    cmp16(AX, RD16(ds(kPlayerX)));
    if (jge()) goto L1154;
    DX = 22;
    goto place_1024;
    ENTRY(1154);  // DX = one more than the offset from the record in front
    DX = dec16(DX);
place_1024:
    DX = add16(DX, RD16(ds(SI - kRecordSize + kX)));
    WR16(ds(SI + kX), DX);
    goto L1786;

    ENTRY(115e);  // AX = kind
    cmp16(AX, 1025);
    if (jne()) goto L11c0;
    // Kind 1025: kept at an offset from the player by its bank and frame while its own
    // channels are idle.
    cmp16(RD16(ds(SI + kCh0)), 0);
    if (jne()) goto L1786;
    cmp16(RD16(ds(SI + kCh1)), 0);
    if (jne()) goto L1786;
    cmp16(RD16(ds(SI + kCh2)), 0);
    if (jne()) goto L1786;
    ENTRY(1171);  // the offset tables of the player's bank
    AL = RD8(ds(kPlayerFrame));
    AH = 0;
    BL = inc8(RD8(ds(kPlayerBank)));
    BH = 0;
    BX = shl16(BX, 2);
    DI = RD16(ds(kFollowOffsetTable + BX));
    test16(DI, DI);
    ENTRY(1186);  // ZF = 1: no x table for this bank
    if (je()) goto L1786;
    ENTRY(118b);  // BX = 4 × (player_bank + 1), DI = the x table
    BX = RD16(ds(kFollowOffsetTable + 2 + BX));
    cmp8(RD8(ds(kPlayerBank)), 0xFF);
    if (jne()) goto L119e;
    test8(AL, 0x80);
    if (je()) goto L119e;
    AL = sub8(AL, 94);  // a mirrored frame of the default bank: (frame & 0x7F) + 34
    goto offsets;
    ENTRY(119e);  // AL = the frame index so far
    cmp8(RD8(ds(kPlayerBank)), 2);
    if (jne()) goto offsets;
    AL = and8(AL, 0x7F);
offsets:
    push16(AX);
    AL = RD8(ds(BX + AL));  // the y table's signed byte
    cbw();
    AX = add16(AX, RD16(ds(kPlayerY)));
    WR16(ds(SI + kY), AX);
    AX = pop16();
    BX = DI;
    AL = RD8(ds(BX + AL));  // the x table's signed byte
    cbw();
    AX = add16(AX, RD16(ds(kPlayerX)));
    WR16(ds(SI + kX), AX);
    goto L1786;

    ENTRY(11c0);  // AX = kind
    cmp16(AX, 1030);
    if (jne()) goto L121f;
    // Kind 1030: freed below the screen; in room 8, low enough, turned at random into a
    // fixed animation.
    cmp16(RD16(ds(SI + kY)), 200);
    if (jl()) goto L11d2;
    WR8(ds(SI + kState), 0);
    goto L1786;
    ENTRY(11d2);  // the room test
    cmp16(RD16(ds(kCurrentRoom)), 8);
    if (jne()) goto L1786;
    cmp16(RD16(ds(SI + kY)), 145);
    if (jl()) goto L1786;
    ENTRY(11e3);  // one chance in four
    AX = 4;
    call_near(gm_01_788e, 0x11E9);
    test8(AL, AL);
    if (jne()) goto L1786;
    ENTRY(11f0);  // the fixed animation; the loop leaves the record alone from now on
    WR16(ds(SI + kKind), 0xFFFF);
    set_channel(SI + kCh0, 0x131B, 0, 1, 2);
    set_channel(SI + kCh1, 0x1322, 0, 1, 2);
    WR16(ds(SI + kCh2), 0);
    goto L1786;

    ENTRY(121f);  // AX = kind
    cmp16(AX, 1031);
    if (jne()) goto L12c8;
    ENTRY(1227);  // kind 1031: waits for the player while walking is enabled
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) goto L1786;
    ENTRY(1231);  // an idle command channel: the approach
    cmp16(RD16(ds(SI + kCh0)), 0);
    if (jne()) goto L1286;
    AX = sub16(RD16(ds(kPlayerX)), RD16(ds(SI + kX)));
    cmp16(AX, 0xFFE8);  // -24
    if (jle()) goto L1786;
    ENTRY(1245);  // AX = player x - x
    cmp16(AX, 24);
    if (jge()) goto L1786;
    ENTRY(124d);  // the player within 23 pixels: the animation and a second object
    WR16(ds(SI + kCh0), 0x1008);
    WR8(ds(SI + kCh0 + kIndex), 0);
    WR8(ds(SI + kCh0 + kCountdown), 6);
    WR16(ds(SI + kCh1), 0x101F);
    WR8(ds(SI + kCh1 + kIndex), 0);
    WR8(ds(SI + kCh1 + kCountdown), 6);
    WR16(ds(SI + kCh2), 0x1032);
    WR8(ds(SI + kCh2 + kIndex), 0);
    WR8(ds(SI + kCh2 + kCountdown), 6);
    AX = sub16(RD16(ds(SI + kX)), 28);
    WR16(ds(kKind1031Template + 3), AX);
    BX = kKind1031Template;
    ENTRY(1280);  // BX = the template to spawn
    call_near(gm_01_8b6f, 0x1283);
    goto L1786;
    ENTRY(1286);  // the animation runs: the catch at its index 5
    cmp8(RD8(ds(SI + kCh0 + kIndex)), 5);
    if (jne()) goto L1786;
    ENTRY(128f);  // the player within 15 pixels
    AX = sub16(RD16(ds(kPlayerX)), RD16(ds(SI + kX)));
    cmp16(AX, 0xFFF0);  // -16
    if (jle()) goto L1786;
    ENTRY(129d);  // AX = player x - x
    cmp16(AX, 16);
    if (jge()) goto L1786;
    ENTRY(12a5);  // the player is taken over; the record leaves the behaviours
    WR16(ds(SI + kKind), 0xFFFF);
    call_near(gm_01_8822, 0x12AD);
    WR16(ds(kPlayerY), 138);
    WR16(ds(kPlayerCh0), 0x0F94);
    WR16(ds(kPlayerCh1), 0x0FAA);
    WR16(ds(kPlayerCh2), 0x0FB9);
    goto L1786;

    ENTRY(12c8);  // AX = kind
    cmp16(AX, 1032);
    if (jne()) goto L12f6;
    // Kind 1032: a full-height band that blocks the player; freed 64 pixels off the left.
    AX = add16(RD16(ds(kScrollX)), RD16(ds(SI + kX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(SI + kWidth)));
    WR16(ds(kBlockX2), AX);
    WR16(ds(kBlockY2), 199);
    AX = add16(RD16(ds(SI + kX)), RD16(ds(SI + kWidth)));
    AX = add16(AX, 64);
    if (jg()) goto L1786;
    ENTRY(12f0);  // the record is freed
    WR8(ds(SI + kState), 0);
    goto L1786;

    ENTRY(12f6);  // AX = kind
    cmp16(AX, 1033);
    if (jne()) goto L135d;
    // Kind 1033: the same band, closing in on the player 2 pixels a pass; near it, the
    // player is stopped.
    AX = RD16(ds(kScrollX));
    ENTRY(12fe);  // AX = scroll_x
    AX = add16(AX, RD16(ds(SI + kX)));
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(SI + kWidth)));
    WR16(ds(kBlockX2), AX);
    WR16(ds(kBlockY2), 199);
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) goto L1786;
    ENTRY(131a);  // the distance to the player
    AX = sub16(RD16(ds(SI + kX)), RD16(ds(kPlayerX)));
    cmp16(AX, 28);
    ENTRY(1324);  // the flags of the comparison with 28
    if (jl()) goto L133f;
    cmp8(RD8(ds(SI + kCh0 + kIndex)), 0);
    ENTRY(132a);  // ZF = 1: the command channel stands at index 0
    if (je()) goto L1786;
    ENTRY(132f);
    cmp8(RD8(ds(SI + kCh0 + kIndex)), 3);
    if (je()) goto L1786;
    ENTRY(1338);  // two pixels left
    WR16(ds(SI + kX), sub16(RD16(ds(SI + kX)), 2));
    goto L1786;
    ENTRY(133f);  // the player is stopped and given three streams
    call_near(gm_01_8822, 0x1342);
    WR16(ds(kPlayerY), 138);
    WR16(ds(kPlayerCh0), 0x0FC8);
    WR16(ds(kPlayerCh1), 0x0FD9);
    ENTRY(1354);  // the last of the player's streams
    WR16(ds(kPlayerCh2), 0x0FE3);
    goto L1786;

    ENTRY(135d);  // AX = kind
    cmp16(AX, 1034);
    if (jne()) goto L13e6;
    ENTRY(1365);  // kind 1034: stops the player it overlaps, unless a reaction runs
    cmp16(RD16(ds(kPlayerCh0)), 0x11F0);
    if (je()) goto L1786;
    ENTRY(1370);
    cmp16(RD16(ds(kPlayerCh0)), 0x104A);
    if (je()) goto L1786;
    ENTRY(137b);  // which side of the player the object starts on
    AX = sub16(RD16(ds(SI + kX)), RD16(ds(kPlayerX)));
    if (jge()) goto L13b6;
    AX = add16(AX, RD16(ds(SI + kWidth)));
    cmp16(AX, 10);
    ENTRY(138a);  // the flags of AX - 10: greater takes the stop
    if (!jg()) goto L1786;
    ENTRY(138f);  // the object reaches in from the left
    call_near(gm_01_8822, 0x1392);
    AX = 0x0E26;
    WR16(ds(kPlayerCh0), 0x11F0);
    WR8(ds(kPlayerCh0 + kPeriod), 1);
    WR16(ds(kPlayerCh1), AX);
    WR8(ds(kPlayerCh1 + kPeriod), 1);
    WR16(ds(kPlayerCh2), 0x0E46);
    ENTRY(13ae);  // the last write of the reaction
    WR8(ds(kPlayerCh2 + kPeriod), 1);
    goto L1786;
    ENTRY(13b6);  // AX = x - player x, the object at or right of the player's x
    cmp16(AX, RD16(ds(kPlayerWidth)));
    if (jge()) goto L1786;
    ENTRY(13bf);  // the object starts inside the player's width
    call_near(gm_01_8822, 0x13C2);
    AX = 0x0E36;
    WR16(ds(kPlayerCh0), 0x11F0);
    WR8(ds(kPlayerCh0 + kPeriod), 1);
    WR16(ds(kPlayerCh1), AX);
    WR8(ds(kPlayerCh1 + kPeriod), 1);
    WR16(ds(kPlayerCh2), 0x0E46);
    WR8(ds(kPlayerCh2 + kPeriod), 1);
    goto L1786;

    ENTRY(13e6);  // AX = kind
    cmp16(AX, 1035);
    if (jne()) goto L14c2;
    ENTRY(13ee);  // kind 1035: nothing more once landed
    cmp16(RD16(ds(SI + kCh0)), 0x1111);
    if (je()) goto L1786;
    ENTRY(13f8);  // 26 pixels or more below the player: landing
    AX = sub16(RD16(ds(SI + kY)), RD16(ds(kPlayerY)));
    cmp16(AX, 26);
    if (jl()) goto L1485;
    ENTRY(1407);  // landing: exactly 26 below, the record's and the player's reactions
    AX = add16(RD16(ds(kPlayerY)), 26);
    WR16(ds(SI + kY), AX);
    set_channel(SI + kCh0, 0x1111, 0, 19, 2);
    set_channel(SI + kCh1, 0x1143, 0, 19, 1);
    set_channel(SI + kCh2, 0x1186, 0, 19, 1);
    set_channel(kPlayerCh0, 0x104A, 0, 1, 1);
    set_channel(kPlayerCh1, 0x106A, 0, 1, 1);
    set_channel(kPlayerCh2, 0x10B1, 0, 1, 1);
    goto L1786;
    ENTRY(1485);  // above that: the switch at index 13, once
    cmp16(RD16(ds(SI + kCh2)), 0x110F);
    if (je()) goto L1786;
    ENTRY(148f);
    cmp8(RD8(ds(SI + kCh0 + kIndex)), 13);
    if (jne()) goto L1786;
    ENTRY(1498);  // the switch
    WR16(ds(SI + kCh0), 0x110D);
    ENTRY(149d);  // the switch after its first write
    WR8(ds(SI + kCh0 + kIndex), 0);
    WR8(ds(SI + kCh0 + kCountdown), 1);
    WR8(ds(SI + kCh0 + kPeriod), 1);
    WR16(ds(SI + kCh1), 0);
    set_channel(SI + kCh2, 0x110F, 0, 1, 1);
    goto L1786;

    ENTRY(14c2);  // AX = kind
    cmp16(AX, 1036);
    if (jne()) goto L15bd;
    ENTRY(14ca);  // kind 1036: crosses toward the player; hidden at x 320
    cmp16(RD16(ds(SI + kX)), 320);
    if (jl()) goto L14d7;
    WR8(ds(SI + kState), 3);
    goto L1786;
    ENTRY(14d7);  // 8 pixels right
    AX = RD16(ds(SI + kX));
    WR16(ds(SI + kX), add16(AX, 8));
    ENTRY(14e9);  // AX = x before the step: at most 96 left of the player, it passes
    AX = add16(AX, 96);
    cmp16(AX, RD16(ds(kPlayerX)));
    if (jl()) goto L14fc;
    WR16(ds(SI + kY), dec16(RD16(ds(SI + kY))));
    WR16(ds(SI + kX), add16(RD16(ds(SI + kX)), 8));
    goto L1786;
    ENTRY(14fc);  // y steers toward 20 above the player
    AX = sub16(RD16(ds(SI + kY)), RD16(ds(kPlayerY)));
    cmp16(AX, 0xFFEC);  // -20
    ENTRY(1506);        // the flags of the comparison of y - player y with -20
    if (je()) goto steered;
    if (jg()) goto L150f;
    WR16(ds(SI + kY), inc16(RD16(ds(SI + kY))));
    goto steered;
    ENTRY(150f);  // one up
    WR16(ds(SI + kY), dec16(RD16(ds(SI + kY))));
steered:
    cmp16(RD16(ds(SI + kCh0)), kFendOffCommand);
    if (je()) goto L1786;
    ENTRY(151c);  // the distance to the player
    AX = RD16(ds(kPlayerX));
    ENTRY(151f);  // AX = player x
    AX = sub16(AX, RD16(ds(SI + kX)));
    cmp16(AX, 144);
    if (jg()) goto L1786;
    ENTRY(152a);  // AX = player x - x: fended off by frame 1 or 2 of bank 8 from 124 on
    cmp16(AX, 124);
    if (jl()) goto L156e;
    cmp8(RD8(ds(kPlayerBank)), 8);
    if (jne()) goto L156e;
    cmp8(RD8(ds(kPlayerFrame)), 1);
    if (jl()) goto L156e;
    cmp8(RD8(ds(kPlayerFrame)), 2);
    if (jg()) goto L156e;
    WR16(ds(SI + kCh0), kFendOffCommand);
    WR8(ds(SI + kCh0 + kIndex), 0);
    ENTRY(154d);  // the fend-off from channel 0's countdown on
    WR8(ds(SI + kCh0 + kCountdown), 1);
    WR8(ds(SI + kCh0 + kPeriod), 1);
    set_channel(SI + kCh2, kFendOffMotion, 0, 1, 1);
    WR8(ds(kChaserReturnEnabled), 0);
    ENTRY(156b);  // the end of the fend-off
    goto L1786;
    ENTRY(156e);  // the catch: in bank 8 or while walking is enabled
    cmp8(RD8(ds(kPlayerBank)), 8);
    if (je()) goto L157f;
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) goto L1786;
    ENTRY(157f);  // not while the catch runs
    cmp16(RD16(ds(kPlayerCh0)), kCatchCommand);
    if (je()) goto L1786;
    ENTRY(158a);  // the catch
    call_near(gm_01_8822, 0x158D);
    WR16(ds(kPlayerCh0), kCatchCommand);
    WR8(ds(kPlayerCh0 + kPeriod), 1);
    WR16(ds(kPlayerCh1), kCatchMotion);
    WR8(ds(kPlayerCh1 + kPeriod), 1);
    WR16(ds(kPlayerCh2), 0);
    set_channel(SI + kCh1, kCatchMotion, 0, 1, 1);
    goto L1786;

    ENTRY(15bd);  // AX = kind
    cmp16(AX, 1037);
    if (jne()) goto L15fe;
    ENTRY(15c2);  // kind 1037: five spawns a pass while its command channel runs
    cmp16(RD16(ds(SI + kCh0)), 0);
    if (je()) goto L1786;
    ENTRY(15cb);  // the loop count kept on the stack
    push16(CX);
    CX = 5;
    ENTRY(15cf);  // CX = the spawns to make
    BX = kScatterTemplate;
scatter:  // a random frame 26 to 29 at a random point of the record's box
    AX = 4;
    call_near(gm_01_788e, 0x15D8);
    WR8(ds(BX + 2), add8(AL, 26));
    AX = RD16(ds(SI + kWidth));
    call_near(gm_01_788e, 0x15E3);
    WR16(ds(BX + 3), add16(AX, RD16(ds(SI + kX))));
    AX = RD16(ds(SI + kHeight));
    call_near(gm_01_788e, 0x15EF);
    WR16(ds(BX + 5), add16(AX, RD16(ds(SI + kY))));
    call_near(gm_01_8b6f, 0x15F8);
    ENTRY(15f8);  // CX = the spawns left with this one, BX = the template
    if (loop()) {
        POLL();
        goto scatter;
    }
    CX = pop16();
    goto L1786;

    ENTRY(15fe);  // AX = kind
    cmp16(AX, 1039);
    if (jne()) goto L1673;
    // Kind 1039: a band right of it while the companion is hidden; otherwise, the player in
    // reach, its reaction and a walk of the player to x 15.
    AX = add16(RD16(ds(SI + kX)), RD16(ds(SI + kWidth)));
    test8(RD8(ds(kCompanionState)), 2);
    if (jne()) goto L1667;
    AX = add16(AX, 16);
    cmp16(RD16(ds(kPlayerX)), AX);
    if (jg()) goto L1786;
    ENTRY(161c);  // only from an idle command channel
    cmp16(RD16(ds(SI + kCh0)), 0);
    if (jne()) goto L1786;
    ENTRY(1625);  // the reaction's streams
    set_channel(SI + kCh0, kApproachCommand, 0, 1, 2);
    set_channel(SI + kCh1, kApproachMotion, 0, 1, 2);
    ENTRY(1647);  // the walk along the player's bottom row to x 15
    WR16(ds(kScriptedTarget + 2), 15);
    AX = add16(RD16(ds(kPlayerY)), RD16(ds(kPlayerHeight)));
    AX = dec16(AX);
    WR16(ds(kScriptedTarget + 4), AX);
    push16(SI);
    SI = kScriptedTarget;
    WR16(ds(kWalkTarget), SI);
    call_near(gm_01_0f5f, 0x1663);
    SI = pop16();
    goto L1786;
    ENTRY(1667);  // AX = the band's right edge
    WR16(ds(kBlockX2), AX);
    WR16(ds(kBlockY2), 199);
    goto L1786;

    ENTRY(1673);  // AX = kind
    cmp16(AX, 1041);
    if (jne()) goto L16a3;
    // Kind 1041: the scripted reaction while the player, below row 69, overlaps it.
    cmp16(RD16(ds(kPlayerY)), 69);
    if (jle()) goto L1786;
    ENTRY(1682);  // the player's right end past the record's left edge
    AX = add16(RD16(ds(kPlayerX)), RD16(ds(kPlayerWidth)));
    AX = sub16(AX, RD16(ds(SI + kX)));
    if (jle()) goto L1786;
    ENTRY(1691);  // AX = the overlap from the left: the player's x before the right end
    AX = sub16(AX, RD16(ds(kPlayerWidth)));
    AX = sub16(AX, RD16(ds(SI + kWidth)));
    if (jge()) goto L1786;
    ENTRY(169d);
    call_near(gm_01_c4dc, 0x16A0);
    goto L1786;

    ENTRY(16a3);  // AX = kind
    cmp16(AX, 1040);
    if (jne()) goto L16ee;
    // Kind 1040: a follower at an offset from the player, a frame for each facing group.
    BX = add16(RD16(ds(kPlayerX)), 8);
    DX = sub16(RD16(ds(kPlayerY)), 7);
    AL = RD8(ds(kPlayerFrame));
    cmp8(AL, 9);
    if (jae()) goto L16c8;
    WR8(ds(SI + kFrame), 0);
    BX = add16(BX, 3);
    DX = dec16(DX);
    DX = dec16(DX);
    goto place_1040;
    ENTRY(16c8);  // AL = the player's frame, BX and DX the place so far
    cmp8(AL, 18);
    if (jae()) goto L16d2;
    WR8(ds(SI + kFrame), 3);
    goto place_1040;
    ENTRY(16d2);  // as 1:16C8
    cmp8(AL, 0x80);
    if (jae()) goto L16dc;
    WR8(ds(SI + kFrame), 1);
    ENTRY(16da);  // BX, DX = the place
    goto place_1040;
    ENTRY(16dc);  // a mirrored player frame
    WR8(ds(SI + kFrame), 2);
    BX = sub16(BX, 5);
    DX = sub16(DX, 2);
place_1040:
    WR16(ds(SI + kX), BX);
    ENTRY(16e8);  // DX = the y
    WR16(ds(SI + kY), DX);
    goto L1786;

    ENTRY(16ee);  // AX = kind; any kind not matched here has no behaviour
    cmp16(AX, 1042);
    if (jne()) goto L1786;
    ENTRY(16f6);  // kind 1042: while it shows frame 60
    cmp8(RD8(ds(SI + kFrame)), 60);
    if (jne()) goto L1786;
    ENTRY(16ff);  // within 20 pixels of the player's x
    AX = sub16(RD16(ds(SI + kX)), RD16(ds(kPlayerX)));
    if (jge()) goto within_x;
    ENTRY(1708);  // AX = the distance to negate
    AX = neg16(AX);
within_x:
    cmp16(AX, 20);
    if (jg()) goto L1786;
    // The bottom edges within 10 pixels.
    AX = add16(RD16(ds(SI + kY)), RD16(ds(SI + kHeight)));
    AX = sub16(AX, RD16(ds(kPlayerY)));
    AX = sub16(AX, RD16(ds(kPlayerHeight)));
    if (jge()) goto within_y;
    AX = neg16(AX);
within_y:
    cmp16(AX, 10);
    if (jg()) goto L1786;
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) goto L1786;
    call_near(gm_01_8822, 0x1730);
    WR16(ds(kKind1042Template + 3), add16(RD16(ds(kPlayerX)), 4));
    WR16(ds(kKind1042Template + 5), add16(RD16(ds(kPlayerY)), 5));
    BX = kKind1042Template;
    call_near(gm_01_8b6f, 0x1748);
    WR16(ds(BX + 3), add16(RD16(ds(kPlayerX)), 12));
    WR16(ds(BX + 5), add16(RD16(ds(kPlayerY)), 10));
    call_near(gm_01_8b6f, 0x175D);
    WR16(ds(BX + 3), add16(RD16(ds(kPlayerX)), 8));
    WR16(ds(BX + 5), add16(RD16(ds(kPlayerY)), 15));
    call_near(gm_01_8b6f, 0x1772);
    WR16(ds(kPlayerCh0), 0x1349);
    WR16(ds(kPlayerCh1), 0x1354);
    WR16(ds(kPlayerCh2), 0x1359);
    goto L1786;

    ENTRY(1786);  // SI = the record just handled, CX = its count
    SI = add16(SI, kRecordSize);
    if (!loop()) goto L1790;
    ENTRY(178d);  // SI = the next record, CX = the records left with it
    POLL();
    goto record;

    ENTRY(1790);  // the room hook of `current_room`; the saved ES on the stack
    ES = pop16();
    BX = RD16(ds(kCurrentRoom));
    // The table has a word for rooms 0 to 77 only; past it (a restored save, a damaged exit
    // record) the game would read its own code as a hook offset: no hook.
    if (BX >= kRoomHookCount) {
        host_log_once(AT(0x1797), "current_room past the 78 words of the room hook table: no hook (1:1797)");
        BX = 0;
    } else {
        BX = shl16(BX, 1);
        BX = RD16(cs(kRoomHookTable + BX));
    }
    BX = or16(BX, BX);
    if (je()) goto L17a2;
    rt_jump(BX, AT(0x17A0));
    return;
    ENTRY(17a2);  // no hook: back to the frame loop
    RET();
}

}  // namespace walking

void gm_01_1001() { walking::walk_setup(0x1001); }
void gm_01_1006() { walking::walk_setup(0x1006); }
void gm_01_105d() { walking::walk_setup(0x105d); }
void gm_01_108c() { walking::walk_setup(0x108c); }
void gm_01_10b1() { walking::walk_setup(0x10b1); }
void gm_01_10ec() { walking::update_loop(0x10ec); }
void gm_01_110d() { walking::update_loop(0x110d); }
void gm_01_1121() { walking::update_loop(0x1121); }
void gm_01_112c() { walking::update_loop(0x112c); }
void gm_01_1154() { walking::update_loop(0x1154); }
void gm_01_115e() { walking::update_loop(0x115e); }
void gm_01_1171() { walking::update_loop(0x1171); }
void gm_01_1186() { walking::update_loop(0x1186); }
void gm_01_118b() { walking::update_loop(0x118b); }
void gm_01_119e() { walking::update_loop(0x119e); }
void gm_01_11c0() { walking::update_loop(0x11c0); }
void gm_01_11d2() { walking::update_loop(0x11d2); }
void gm_01_11e3() { walking::update_loop(0x11e3); }
void gm_01_11f0() { walking::update_loop(0x11f0); }
void gm_01_121f() { walking::update_loop(0x121f); }
void gm_01_1227() { walking::update_loop(0x1227); }
void gm_01_1231() { walking::update_loop(0x1231); }
void gm_01_1245() { walking::update_loop(0x1245); }
void gm_01_124d() { walking::update_loop(0x124d); }
void gm_01_1280() { walking::update_loop(0x1280); }
void gm_01_1286() { walking::update_loop(0x1286); }
void gm_01_128f() { walking::update_loop(0x128f); }
void gm_01_129d() { walking::update_loop(0x129d); }
void gm_01_12a5() { walking::update_loop(0x12a5); }
void gm_01_12c8() { walking::update_loop(0x12c8); }
void gm_01_12f0() { walking::update_loop(0x12f0); }
void gm_01_12f6() { walking::update_loop(0x12f6); }
void gm_01_12fe() { walking::update_loop(0x12fe); }
void gm_01_131a() { walking::update_loop(0x131a); }
void gm_01_1324() { walking::update_loop(0x1324); }
void gm_01_132a() { walking::update_loop(0x132a); }
void gm_01_132f() { walking::update_loop(0x132f); }
void gm_01_1338() { walking::update_loop(0x1338); }
void gm_01_133f() { walking::update_loop(0x133f); }
void gm_01_1354() { walking::update_loop(0x1354); }
void gm_01_135d() { walking::update_loop(0x135d); }
void gm_01_1365() { walking::update_loop(0x1365); }
void gm_01_1370() { walking::update_loop(0x1370); }
void gm_01_137b() { walking::update_loop(0x137b); }
void gm_01_138a() { walking::update_loop(0x138a); }
void gm_01_138f() { walking::update_loop(0x138f); }
void gm_01_13ae() { walking::update_loop(0x13ae); }
void gm_01_13b6() { walking::update_loop(0x13b6); }
void gm_01_13bf() { walking::update_loop(0x13bf); }
void gm_01_13e6() { walking::update_loop(0x13e6); }
void gm_01_13ee() { walking::update_loop(0x13ee); }
void gm_01_13f8() { walking::update_loop(0x13f8); }
void gm_01_1407() { walking::update_loop(0x1407); }
void gm_01_1485() { walking::update_loop(0x1485); }
void gm_01_148f() { walking::update_loop(0x148f); }
void gm_01_1498() { walking::update_loop(0x1498); }
void gm_01_149d() { walking::update_loop(0x149d); }
void gm_01_14c2() { walking::update_loop(0x14c2); }
void gm_01_14ca() { walking::update_loop(0x14ca); }
void gm_01_14d7() { walking::update_loop(0x14d7); }
void gm_01_14e9() { walking::update_loop(0x14e9); }
void gm_01_14fc() { walking::update_loop(0x14fc); }
void gm_01_1506() { walking::update_loop(0x1506); }
void gm_01_150f() { walking::update_loop(0x150f); }
void gm_01_151c() { walking::update_loop(0x151c); }
void gm_01_151f() { walking::update_loop(0x151f); }
void gm_01_152a() { walking::update_loop(0x152a); }
void gm_01_154d() { walking::update_loop(0x154d); }
void gm_01_156b() { walking::update_loop(0x156b); }
void gm_01_156e() { walking::update_loop(0x156e); }
void gm_01_157f() { walking::update_loop(0x157f); }
void gm_01_158a() { walking::update_loop(0x158a); }
void gm_01_15bd() { walking::update_loop(0x15bd); }
void gm_01_15c2() { walking::update_loop(0x15c2); }
void gm_01_15cb() { walking::update_loop(0x15cb); }
void gm_01_15cf() { walking::update_loop(0x15cf); }
void gm_01_15f8() { walking::update_loop(0x15f8); }
void gm_01_15fe() { walking::update_loop(0x15fe); }
void gm_01_161c() { walking::update_loop(0x161c); }
void gm_01_1625() { walking::update_loop(0x1625); }
void gm_01_1647() { walking::update_loop(0x1647); }
void gm_01_1667() { walking::update_loop(0x1667); }
void gm_01_1673() { walking::update_loop(0x1673); }
void gm_01_1682() { walking::update_loop(0x1682); }
void gm_01_1691() { walking::update_loop(0x1691); }
void gm_01_169d() { walking::update_loop(0x169d); }
void gm_01_16a3() { walking::update_loop(0x16a3); }
void gm_01_16c8() { walking::update_loop(0x16c8); }
void gm_01_16d2() { walking::update_loop(0x16d2); }
void gm_01_16da() { walking::update_loop(0x16da); }
void gm_01_16dc() { walking::update_loop(0x16dc); }
void gm_01_16e8() { walking::update_loop(0x16e8); }
void gm_01_16ee() { walking::update_loop(0x16ee); }
void gm_01_16f6() { walking::update_loop(0x16f6); }
void gm_01_16ff() { walking::update_loop(0x16ff); }
void gm_01_1708() { walking::update_loop(0x1708); }
void gm_01_1786() { walking::update_loop(0x1786); }
void gm_01_178d() { walking::update_loop(0x178d); }
void gm_01_1790() { walking::update_loop(0x1790); }
void gm_01_17a2() { walking::update_loop(0x17a2); }

// ---------------------------------------------------------------------------------------------
// 1:183F to 1:1FFF: room hooks.
//
// The hooks of the first range: record 7 restarted beside record 8 (1:183F), the shake band
// and the shake spawns (1:1905, 1:1963), three blocking rectangles (1:1993, 1:19A7, 1:19C1),
// the companion as an obstacle with bursts (1:19DF), room 25's staggered spawns and frame-cycle
// bursts (1:1A74), and the hook of rooms 65 and 77 (1:1BA3): edge spawns, the watched points'
// bursts, then the companion's event-code chain (1:1E13) or its follow step with the foot-line
// step (1:1DD4). The scene of room 72 (1:20CD) lies in gen_02.cpp.

#include "room_hooks.h"

namespace room_hooks {

constexpr u16 kCycleEndFlag = 0x1BA2;  // CS, u8: which end of the player's frame cycle came last

// Templates, blocks and streams of the game image the hooks of this page rewrite or start.
constexpr u16 kShakeBandTemplate = 0x1208, kShakeSpawnTemplate = 0x12FE;
constexpr u16 kBurstTemplate24 = 0x138A, kCompanionStream24 = 0x1383, kStream24Flag = 0x41EC;
constexpr u16 kStaggered[3] = {0x13AE, 0x13B7, 0x13C0}, kCycleTemplate = 0x149D;
constexpr u16 kEdgeTemplate = 0x159D, kEdgeStreamA = 0x15AC, kEdgeStreamB = 0x15B0;
constexpr u16 kProximityTemplate = 0x15D7, kProximityCountdowns[3] = {0x15E8, 0x15EC, 0x15F0};

// 1:183F the anchored restart: whenever record 7's command stream has ended while the player
// has control, record 7 goes back to record 8 + (121, 25) with its three channels restarted;
// with record 10 in state 1 the restart takes a second form that starts records 11 and 12.
static void anchored_restart(u16 entry) {
    switch (entry) {
        case 0x1849: goto L1849;
        case 0x1853: goto L1853;
        case 0x185d: goto L185d;
        default: break;
    }
    cmp8(RD8(ds(rec(7) + kState)), 0);
    if (je()) RET();
    ENTRY(1849);  // record 7 in use
    cmp16(RD16(ds(rec(7) + kCh0)), 0);
    if (jne()) RET();
    ENTRY(1853);  // record 7's command stream has ended
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) RET();
    ENTRY(185d);  // the restart itself
    AX = add16(RD16(ds(rec(8) + kX)), 121);
    WR16(ds(rec(7) + kX), AX);
    AX = add16(RD16(ds(rec(8) + kY)), 25);
    WR16(ds(rec(7) + kY), AX);
    start_channel(rec(7) + kCh0, 0x1211, 1, 2);
    start_channel(rec(7) + kCh1, 0x124B, 1, 2);
    start_channel(rec(7) + kCh2, 0x1280, 1, 2);
    cmp8(RD8(ds(rec(10) + kState)), 1);
    if (jne()) RET();
    WR8(ds(0x3AC7), 0);
    WR8(ds(0x3AF4), 1);
    WR16(ds(rec(7) + kCh0), 0x12B5);
    start_channel(rec(12) + kCh0, 0x1A2C, 53, 2);
    start_channel(rec(11) + kCh0, 0x12EE, 47, 2);
    start_channel(rec(11) + kCh2, 0x12F7, 47, 2);
    RET();
}

// 1:1905 the shake band: the screen shakes while the player's world x is 832 to 896 (a running
// shake keeps its phase); on about two passes in three an object from the template DS:1208,
// frame 2 to 5, mirrored at random, at a world x of 832 to 894.
static void shake_band(u16 entry) {
    switch (entry) {
        case 0x1911: goto L1911;
        case 0x191b: goto L191b;
        case 0x1924: goto L1924;
        default: break;
    }
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 0x340);
    if (jl()) goto L1924;
    ENTRY(1911);  // AX = the player's world x, not left of the band
    cmp16(AX, 0x380);
    if (jg()) goto L1924;
    cmp8(RD8(ds(kScreenShake)), 0);
    ENTRY(191b);  // ZF: the screen stands still
    if (jne()) goto spawn;
    WR8(ds(kScreenShake), 1);
    goto spawn;
    ENTRY(1924);  // outside the band
    WR8(ds(kScreenShake), 0);
spawn:
    AX = 3;
    call_near(gm_01_788e, 0x192F);
    or16(AX, AX);
    if (je()) RET();
    BX = kShakeBandTemplate;
    AX = 4;
    call_near(gm_01_788e, 0x193D);
    AL = add8(AL, 2);
    WR8(ds(BX + 2), AL);
    AX = 2;
    call_near(gm_01_788e, 0x1948);
    CL = 7;
    AL = shl8(AL, CL);
    WR8(ds(BX + 2), or8(RD8(ds(BX + 2)), AL));
    AX = 63;
    call_near(gm_01_788e, 0x1955);
    AX = add16(AX, 832);
    AX = sub16(AX, RD16(ds(kScrollX)));
    WR16(ds(BX + 3), AX);
    call_near(gm_01_8b6f, 0x1962);
    RET();
}

// 1:1963 the shake spawn: while the screen shakes, on about one pass in two an object from the
// template DS:12FE at screen x 50 to 249 and y -20 to -11, above the picture's top edge.
static void shake_spawn(u16 entry) {
    switch (entry) {
        case 0x196a: goto L196a;
        case 0x1977: goto L1977;
        default: break;
    }
    cmp8(RD8(ds(kScreenShake)), 0);
    if (je()) RET();
    ENTRY(196a);  // the screen shakes
    AX = 2;
    call_near(gm_01_788e, 0x1970);
    or16(AX, AX);
    if (jne()) RET();
    BX = kShakeSpawnTemplate;
    ENTRY(1977);  // BX = the template
    AX = 200;
    call_near(gm_01_788e, 0x197D);
    AX = add16(AX, 50);
    WR16(ds(BX + 3), AX);
    AX = 10;
    call_near(gm_01_788e, 0x1989);
    AX = sub16(AX, 20);
    WR16(ds(BX + 5), AX);
    call_near(gm_01_8b6f, 0x1992);
    RET();
}

// 1:1993 the left part up to world x 228 closed while the companion is present.
static void block_left(u16) {
    cmp8(RD8(ds(kCompanion + kState)), 0);
    if (je()) RET();
    WR16(ds(kBlockX2), 228);
    WR16(ds(kBlockY2), 199);
    RET();
}

// 1:19A7 a strip along the bottom closed while record 3 is in state 1.
static void block_bottom(u16) {
    cmp8(RD8(ds(rec(3) + kState)), 1);
    if (jne()) RET();
    WR16(ds(kBlockX2), 319);
    WR16(ds(kBlockY1), 190);
    WR16(ds(kBlockY2), 199);
    RET();
}

// 1:19C1 the strip left of world x 60 closed, down to row 199 while record 3 shows frame 23,
// down to record 3's foot line otherwise.
static void block_strip(u16 entry) {
    if (entry == 0x19d2) goto L19d2;
    WR16(ds(kBlockX2), 60);
    WR16(ds(kBlockY2), 199);
    cmp8(RD8(ds(rec(3) + kFrame)), 23);
    ENTRY(19d2);  // ZF: record 3 shows frame 23
    if (je()) RET();
    AX = add16(RD16(ds(rec(3) + kY)), RD16(ds(rec(3) + kHeight)));
    WR16(ds(kBlockY2), AX);
    RET();
}

// 1:19DF the companion as an obstacle: the bottom band of its box blocks walking; once bit 2
// of `story_flags` is set its idle command channel gets the stream DS:1383 again, and while it
// plays any other stream a burst of 15 objects is spawned around the player.
static void companion_obstacle(u16 entry) {
    switch (entry) {
        case 0x19e9: goto L19e9;
        case 0x19ec: goto L19ec;
        case 0x19f9: goto L19f9;
        case 0x1a06: goto L1a06;
        case 0x1a13: goto L1a13;
        case 0x1a2c: goto L1a2c;
        case 0x1a36: goto L1a36;
        case 0x1a38: goto L1a38;
        case 0x1a42: goto L1a42;
        default: break;
    }
    cmp8(RD8(ds(kCompanion + kState)), 0);
    if (jne()) goto L19e9;
    goto L1a36;
    ENTRY(19e9);  // the companion is present
    AX = RD16(ds(kCompanion + kX));
    ENTRY(19ec);  // AX = the companion's x
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, RD16(ds(kCompanion + kWidth)));
    WR16(ds(kBlockX2), AX);
    AX = RD16(ds(kCompanion + kY));
    ENTRY(19f9);  // AX = the companion's y
    AX = add16(AX, RD16(ds(kCompanion + kHeight)));
    WR16(ds(kBlockY2), AX);
    AX = sub16(AX, 5);
    WR16(ds(kBlockY1), AX);
    ENTRY(1a06);  // the rectangle written
    test8(RD8(ds(kStoryFlags)), 0x04);
    if (je()) goto L1a36;
    cmp16(RD16(ds(kCompanion + kCh0)), kCompanionStream24);
    ENTRY(1a13);  // ZF: the companion plays DS:1383
    if (je()) goto L1a36;
    cmp16(RD16(ds(kCompanion + kCh0)), 0);
    if (jne()) goto L1a38;
    WR8(ds(kStream24Flag), 0);
    WR16(ds(kCompanion + kCh0), kCompanionStream24);
    WR8(ds(kCompanion + kCh0 + kIndex), 0);
    ENTRY(1a2c);  // the stream and index written
    WR8(ds(kCompanion + kCh0 + kCountdown), 5);
    WR8(ds(kCompanion + kCh0 + kPeriod), 2);
    ENTRY(1a36);  // the return
    RET();
    ENTRY(1a38);  // the companion plays another stream
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) goto L1a36;
    CX = 15;
    ENTRY(1a42);  // a pass of the burst, CX = the passes left with it
    AX = 0x18;
    call_near(gm_01_788e, 0x1A48);
    AX = add16(AX, RD16(ds(kPlayer + kX)));
    AX = add16(AX, 4);
    WR16(ds(kBurstTemplate24 + 3), AX);
    AX = 0x2F;
    call_near(gm_01_788e, 0x1A58);
    AX = add16(AX, RD16(ds(kPlayer + kY)));
    AX = inc16(AX);
    WR16(ds(kBurstTemplate24 + 5), AX);
    AX = 4;
    call_near(gm_01_788e, 0x1A66);
    AL = add8(AL, 0x11);
    WR8(ds(kBurstTemplate24 + 2), AL);
    BX = kBurstTemplate24;
    call_near(gm_01_8b6f, 0x1A71);
    if (loop()) {
        POLL();
        goto L1a42;
    }
    RET();
}

// 1:1A74 room 25: seven staggered spawns while the companion shows frame 12; while the player
// wears bank 0x13, its frames 0 and 3 mark the ends of its cycle in `cycle_end_flag`, frame 1
// after frame 0 spawns burst A (around the player and record 3) and frame 2 after frame 3 burst
// B (record 4, the player, record 3).
static void cycle_bursts(u16 entry) {
    switch (entry) {
        case 0x1a96: goto L1a96;
        case 0x1ac3: goto L1ac3;
        case 0x1ac8: goto L1ac8;
        case 0x1acf: goto L1acf;
        case 0x1ad8: goto L1ad8;
        case 0x1ae8: goto L1ae8;
        case 0x1afa: goto L1afa;
        case 0x1afc: goto L1afc;
        case 0x1b06: goto L1b06;
        case 0x1b11: goto L1b11;
        case 0x1b21: goto L1b21;
        case 0x1b6f: goto L1b6f;
        case 0x1b8e: goto L1b8e;
        default: break;
    }
    cmp8(RD8(ds(kCompanion + kFrame)), 12);
    if (jne()) goto bank;
    // Each spawn copies the channel-0 countdown just written into its block.
    BX = kStaggered[0];
    SI = RD16(ds(BX + 7));
    WR8(ds(SI + 8), 1);
    call_near(gm_01_8b6f, 0x1A88);
    WR8(ds(SI + 8), 5);
    call_near(gm_01_8b6f, 0x1A8F);
    WR8(ds(SI + 8), 9);
    call_near(gm_01_8b6f, 0x1A96);
    ENTRY(1a96);  // the spawns of the second and third templates
    BX = kStaggered[1];
    SI = RD16(ds(BX + 7));
    WR8(ds(SI + 8), 1);
    call_near(gm_01_8b6f, 0x1AA3);
    WR8(ds(SI + 8), 4);
    call_near(gm_01_8b6f, 0x1AAA);
    BX = kStaggered[2];
    SI = RD16(ds(BX + 7));
    WR8(ds(SI + 8), 1);
    call_near(gm_01_8b6f, 0x1AB7);
    WR8(ds(SI + 8), 4);
    call_near(gm_01_8b6f, 0x1ABE);
bank:
    cmp8(RD8(ds(kPlayerBank)), 0x13);
    ENTRY(1ac3);  // ZF: the player wears bank 0x13
    if (je()) goto L1ac8;
    RET();
    ENTRY(1ac8);  // the player's frame decides
    cmp8(RD8(ds(kPlayer + kFrame)), 0);
    if (jne()) goto L1ad8;
    ENTRY(1acf);  // frame 0: the low end of the cycle
    WR8(cs(kCycleEndFlag), 0);
    RET();
    ENTRY(1ad8);  // a frame other than 0
    cmp8(RD8(ds(kPlayer + kFrame)), 3);
    if (jne()) goto L1ae8;
    WR8(cs(kCycleEndFlag), 1);
    RET();
    ENTRY(1ae8);  // a frame other than 0 and 3
    cmp8(RD8(ds(kPlayer + kFrame)), 1);
    if (jne()) goto L1afc;
    cmp8(RD8(cs(kCycleEndFlag)), 0);
    if (je()) goto L1afa;
    RET();
    ENTRY(1afa);  // burst A: loops 2 and 3
    goto loop2;
    ENTRY(1afc);  // a frame other than 0, 3 and 1
    cmp8(RD8(ds(kPlayer + kFrame)), 2);
    if (je()) goto L1b06;
    RET();
    ENTRY(1b06);  // frame 2
    cmp8(RD8(cs(kCycleEndFlag)), 1);
    if (je()) goto L1b11;
    RET();
    ENTRY(1b11);  // burst B: loops 1, 2 and 3
    CX = 6;
loop1:  // around record 4, inside its box
    AX = RD16(ds(rec(4) + kWidth));
    BX = kCycleTemplate;
    call_near(gm_01_788e, 0x1B1D);
    AX = add16(AX, RD16(ds(rec(4) + kX)));
    ENTRY(1b21);  // AX = the x, BX = the template, CX = the passes left with this one
    WR16(ds(BX + 3), AX);
    AX = RD16(ds(rec(4) + kHeight));
    call_near(gm_01_788e, 0x1B2A);
    AX = add16(AX, RD16(ds(rec(4) + kY)));
    WR16(ds(BX + 5), AX);
    AX = 3;
    call_near(gm_01_788e, 0x1B37);
    AL = add8(AL, 15);
    WR8(ds(BX + 2), AL);
    call_near(gm_01_8b6f, 0x1B3F);
    if (loop()) {
        POLL();
        goto loop1;
    }
loop2:  // around the player
    CX = 10;
pass2:
    AX = 0x13;
    BX = kCycleTemplate;
    call_near(gm_01_788e, 0x1B4D);
    AX = add16(AX, RD16(ds(kPlayer + kX)));
    WR16(ds(BX + 3), AX);
    AX = 0x2B;
    call_near(gm_01_788e, 0x1B5A);
    AX = add16(AX, RD16(ds(kPlayer + kY)));
    WR16(ds(BX + 5), AX);
    AX = 3;
    call_near(gm_01_788e, 0x1B67);
    AL = add8(AL, 15);
    WR8(ds(BX + 2), AL);
    call_near(gm_01_8b6f, 0x1B6F);
    ENTRY(1b6f);  // CX = the passes of loop 2 left with this one
    if (loop()) {
        POLL();
        goto pass2;
    }
    CX = 6;
loop3:  // around record 3, inside its box
    AX = RD16(ds(rec(3) + kWidth));
    BX = kCycleTemplate;
    call_near(gm_01_788e, 0x1B7D);
    AX = add16(AX, RD16(ds(rec(3) + kX)));
    WR16(ds(BX + 3), AX);
    AX = RD16(ds(rec(3) + kHeight));
    call_near(gm_01_788e, 0x1B8A);
    AX = add16(AX, RD16(ds(rec(3) + kY)));
    ENTRY(1b8e);  // AX = the y, BX = the template, CX = the passes left with this one
    WR16(ds(BX + 5), AX);
    AX = 3;
    call_near(gm_01_788e, 0x1B97);
    AL = add8(AL, 15);
    WR8(ds(BX + 2), AL);
    call_near(gm_01_8b6f, 0x1B9F);
    if (loop()) {
        POLL();
        goto loop3;
    }
    RET();
}

// 1:1BA3 the hook of rooms 65 and 77, to its return at 1:1DD3: an edge spawn on one pass in
// twenty, the burst at a watched point once the player comes within 4 pixels of it, then the
// companion: by its event code (bits 5-3 of `story_state`) the chain 1:1E13, with code 0 the
// follow step from 1:1C94 (the strip x 270 to 400 closed, the companion sent off, joining the
// player or following its foot line).
//
// 1:1BA2 is the byte `cycle_end_flag` of room 25's hook run as code: with its 0 the bytes from
// there are ADD [BX+SI+14h],BH and then the hook from behind its first instruction, with the
// incoming AX as the first random range; with its 1, ADD [BX+SI+14h],DI.
static void edge_hook(u16 entry) {
    switch (entry) {
        case 0x1ba2: goto stray_add;
        case 0x1bb3: goto L1bb3;
        case 0x1bd9: goto L1bd9;
        case 0x1bfa: goto L1bfa;
        case 0x1c19: goto L1c19;
        case 0x1c2b: goto L1c2b;
        case 0x1c3d: goto L1c3d;
        case 0x1c74: goto L1c74;
        case 0x1c94: goto L1c94;
        case 0x1cb0: goto L1cb0;
        case 0x1cbb: goto L1cbb;
        case 0x1cd3: goto L1cd3;
        case 0x1cdd: goto L1cdd;
        case 0x1d25: goto L1d25;
        case 0x1d2f: goto L1d2f;
        case 0x1da1: goto L1da1;
        case 0x1dac: goto L1dac;
        case 0x1dbc: goto L1dbc;
        default: break;
    }
    AX = 20;
first_draw:
    call_near(gm_01_788e, 0x1BA9);
    or16(AX, AX);
    if (jne()) goto watch;
    AX = 150;
    call_near(gm_01_788e, 0x1BB3);
    ENTRY(1bb3);  // AX = the random height
    AX = sub16(AX, 5);
    WR16(ds(kEdgeTemplate + 5), AX);
    AX = 2;
    call_near(gm_01_788e, 0x1BBF);
    or16(AX, AX);
    if (jne()) goto L1bd9;
    WR16(ds(kEdgeTemplate + 3), 0xFFF8);  // the left edge
    WR8(ds(kEdgeTemplate + 2), 0x65);
    WR16(ds(kEdgeStreamA), 0x15BD);
    BX = 0x15C2;
    goto pick_stream;
    ENTRY(1bd9);  // the right edge, mirrored
    WR16(ds(kEdgeTemplate + 3), 0x0148);
    WR8(ds(kEdgeTemplate + 2), 0xE5);
    WR16(ds(kEdgeStreamA), 0x15CA);
    BX = 0x15CF;
pick_stream:
    AX = 4;
    call_near(gm_01_788e, 0x1BF3);
    AX = shl16(AX, 1);
    AX = add16(AX, BX);
    WR16(ds(kEdgeStreamB), AX);
    ENTRY(1bfa);  // the edge template as it stands
    BX = kEdgeTemplate;
    call_near(gm_01_8b6f, 0x1C00);

watch:  // the first active candidate: SI its state byte, AX its world x, BX its y
    cmp16(RD16(ds(kCurrentRoom)), 65);
    if (jne()) goto L1c2b;
    cmp8(RD8(ds(rec(8) + kState)), 0);
    if (je()) goto L1c19;
    SI = rec(8);
    AX = 374;
    BX = 105;
    goto near_point;
    ENTRY(1c19);  // room 65's second candidate, record 9
    cmp8(RD8(ds(rec(9) + kState)), 0);
    if (je()) goto event_code;
    SI = rec(9);
    AX = 500;
    BX = 71;
    goto near_point;
    ENTRY(1c2b);  // the other rooms' first candidate, record 7
    cmp8(RD8(ds(rec(7) + kState)), 0);
    if (je()) goto L1c3d;
    SI = rec(7);
    AX = 26;
    BX = 140;
    goto near_point;
    ENTRY(1c3d);  // the other rooms' second candidate, record 8
    cmp8(RD8(ds(rec(8) + kState)), 0);
    if (je()) goto event_code;
    SI = rec(8);
    AX = 496;
    BX = 97;
near_point:
    AX = sub16(AX, RD16(ds(kScrollX)));
    WR16(ds(kProximityTemplate + 3), AX);
    AX = sub16(AX, RD16(ds(kPlayer + kX)));
    if (jl()) AX = neg16(AX);
    cmp16(AX, 4);
    if (ja()) goto event_code;
    WR8(ds(SI), 0);  // the watched record goes
    WR16(ds(kProximityTemplate + 5), BX);
    BX = kProximityTemplate;
    CX = 6;
burst:
    AX = 30;
    call_near(gm_01_788e, 0x1C74);
    ENTRY(1c74);  // AL = the countdowns, BX = the template, CX = the spawns left with this one
    for (u16 at : kProximityCountdowns) WR8(ds(at), AL);
    call_near(gm_01_8b6f, 0x1C80);
    if (loop()) {
        POLL();
        goto burst;
    }

event_code:
    AL = RD8(ds(kStoryState));
    AL = shr8(AL, 3);
    AL = and8(AL, 7);
    if (jne()) JUMP(gm_01_1e13);

    ENTRY(1c94);  // the follow step: the strip closed, then the companion by its stream
    WR16(ds(kBlockX1), 270);
    WR16(ds(kBlockX2), 400);
    WR16(ds(kBlockY2), 199);
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (je()) goto L1cb0;
    RET();
    ENTRY(1cb0);  // the companion in state 1
    cmp16(RD16(ds(kCompanion + kCh0)), 0x14C4);
    if (jne()) goto L1cbb;
    RET();
    ENTRY(1cbb);  // not on its way to row 169
    cmp16(RD16(ds(kCompanion + kCh0)), 0x14E9);
    if (jne()) goto L1d25;
    // Waiting for the player: until the player's right edge reaches the companion's left edge.
    AX = RD16(ds(kCompanion + kX));
    AX = sub16(AX, RD16(ds(kPlayer + kX)));
    AX = sub16(AX, RD16(ds(kPlayer + kWidth)));
    if (jle()) goto L1cd3;
    RET();
    ENTRY(1cd3);  // the player has caught up
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (jne()) goto L1cdd;
    RET();
    ENTRY(1cdd);  // the joint animation
    restart_channel(kCompanion + kCh0, 0x14F7, 1);
    restart_channel(kCompanion + kCh1, 0x14FC, 1);
    restart_channel(kCompanion + kCh2, 0x1501, 1);
    call_near(gm_01_8822, 0x1D10);
    WR16(ds(kPlayer + kCh0), 0x14B8);
    WR16(ds(kPlayer + kCh1), 0x14C1);
    WR16(ds(kPlayer + kCh2), 0);
    RET();
    ENTRY(1d25);  // any other stream: the foot-line step
    cmp16(RD16(ds(kCompanion + kCh0)), 0);
    if (je()) goto L1d2f;
    JUMP(gm_01_1dd4);
    ENTRY(1d2f);  // the companion is idle
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 200);
    if (jg()) goto L1da1;
    AX = add16(RD16(ds(kCompanion + kY)), RD16(ds(kCompanion + kHeight)));
    AX = sub16(AX, 169);
    if (jl()) AX = neg16(AX);
    cmp16(AX, 4);
    if (ja()) goto L1da1;
    // Its foot line within 4 rows of row 169: code 1 for the next pass.
    WR8(ds(kStoryState), or8(RD8(ds(kStoryState)), 0x08));
    WR16(ds(0x4E77), 0x54E1);
    restart_channel(kCompanion + kCh0, 0x14C4, 1);
    restart_channel(kCompanion + kCh1, 0x14D5, 1);
    restart_channel(kCompanion + kCh2, 0x14DF, 1);
    start_channel(rec(3) + kCh0, 0x1A2F, 7, 2);
    RET();
    ENTRY(1da1);  // the 0x14E9 set
    WR16(ds(kCompanion + kCh0), 0x14E9);
    WR8(ds(kCompanion + kCh0 + kIndex), 0);
    ENTRY(1dac);  // channel 0's stream and index written
    WR8(ds(kCompanion + kCh0 + kCountdown), 1);
    WR16(ds(kCompanion + kCh1), 0x14EF);
    WR8(ds(kCompanion + kCh1 + kIndex), 0);
    ENTRY(1dbc);  // channel 1's stream and index written
    WR8(ds(kCompanion + kCh1 + kCountdown), 1);
    restart_channel(kCompanion + kCh2, 0x14F3, 1);
    RET();

stray_add:
    if (const u8 op = static_cast<u8>(RD8(cs(kCycleEndFlag))); op == 0) {
        const u32 at = ds(BX + SI + 0x14);
        WR8(at, add8(RD8(at), BH));
    } else if (op == 1) {
        const u16 off = static_cast<u16>(BX + SI + 0x14);
        const u16 v = add16(RD8(ds(off)) | RD8(ds(off + 1)) << 8, DI);
        WR8(ds(off), v & 0xFF);
        WR8(ds(off + 1), v >> 8);
    } else {
        rt_bad_code(AT(0x1BA2));
    }
    goto first_draw;
}

// 1:1DD4 the companion's foot-line step: while it shows frame 39 to 41 (signed) and its
// command stream does not step on the next tick, it moves 2 rows toward the player's foot
// line, up when its own lies level with it or lower.
static void foot_line_step(u16 entry) {
    switch (entry) {
        case 0x1dde: goto L1dde;
        case 0x1de8: goto L1de8;
        case 0x1def: goto L1def;
        case 0x1df2: goto L1df2;
        case 0x1e0b: goto L1e0b;
        default: break;
    }
    cmp8(RD8(ds(kCompanion + kFrame)), 39);
    if (jge()) goto L1dde;
    RET();
    ENTRY(1dde);  // frame 39 or more
    cmp8(RD8(ds(kCompanion + kFrame)), 41);
    if (jle()) goto L1de8;
    RET();
    ENTRY(1de8);  // frame 39 to 41
    cmp8(RD8(ds(kCompanion + kCh0 + kCountdown)), 1);
    if (jne()) goto L1df2;
    ENTRY(1def);  // the command stream steps next: no move
    RET();
    ENTRY(1df2);  // the move
    AX = add16(RD16(ds(kCompanion + kY)), RD16(ds(kCompanion + kHeight)));
    AX = sub16(AX, RD16(ds(kPlayer + kY)));
    AX = sub16(AX, RD16(ds(kPlayer + kHeight)));
    if (jge()) goto L1e0b;
    WR16(ds(kCompanion + kY), add16(RD16(ds(kCompanion + kY)), 2));
    RET();
    ENTRY(1e0b);  // up
    WR16(ds(kCompanion + kY), sub16(RD16(ds(kCompanion + kY)), 2));
    RET();
}

// 1:1E13 the companion's event-code chain (AL = the code, to 1:20CC): codes 1 to 6 place the
// companion at fixed world positions with fixed streams in their rooms and states, and block
// the room up to the companion's x (rectangles A and B).
void event_chain(u16 entry) {
    switch (entry) {
        case 0x1e2d: goto L1e2d;
        case 0x1e4e: goto L1e4e;
        case 0x1e91: goto L1e91;
        case 0x1e9f: goto L1e9f;
        case 0x1ea9: goto L1ea9;
        case 0x1ecf: goto L1ecf;
        case 0x1f02: goto L1f02;
        case 0x1f0c: goto L1f0c;
        case 0x1f25: goto L1f25;
        case 0x1f2c: goto L1f2c;
        case 0x1f36: goto L1f36;
        case 0x1f4c: goto L1f4c;
        case 0x1f56: goto L1f56;
        case 0x1faa: goto L1faa;
        case 0x1fb1: goto L1fb1;
        case 0x1fbb: goto L1fbb;
        case 0x1fd1: goto L1fd1;
        case 0x2006: goto L2006;
        case 0x2033: goto L2033;
        case 0x203a: goto L203a;
        case 0x2044: goto L2044;
        case 0x204e: goto L204e;
        case 0x2072: goto L2072;
        case 0x20c7: goto L20c7;
        default: break;
    }
    cmp8(AL, 1);
    if (jne()) goto L1e91;
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (je()) goto L1f0c;
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 270);
    if (jl()) RET();
    ENTRY(1e2d);  // placement 1
    AX = sub16(322, RD16(ds(kScrollX)));
    WR16(ds(kCompanion + kX), AX);
    WR16(ds(kCompanion + kY), 127);
    WR8(ds(kCompanion + kFrame), 0x20);
    WR16(ds(kCompanion + kExtra10), 200);
    WR16(ds(kCompanion + kCh0), 0x1506);
    ENTRY(1e4e);  // placement 1 from channel 0's index
    WR8(ds(kCompanion + kCh0 + kIndex), 0);
    WR8(ds(kCompanion + kCh0 + kCountdown), 1);
    restart_channel(kCompanion + kCh1, 0x150C, 1);
    restart_channel(kCompanion + kCh2, 0x150F, 1);
    goto L1f0c;

    ENTRY(1e91);  // AL = a code other than 1
    cmp8(AL, 2);
    if (jne()) goto code3;
    cmp16(RD16(ds(kCurrentRoom)), 65);
    if (jne()) RET();
    ENTRY(1e9f);  // code 2 in room 65
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (je()) RET();
    ENTRY(1ea9);  // placement 2
    AX = sub16(447, RD16(ds(kScrollX)));
    WR16(ds(kCompanion + kX), AX);
    WR16(ds(kCompanion + kY), 101);
    WR8(ds(kCompanion + kFrame), 0x1F);
    WR16(ds(kCompanion + kExtra10), 0);
    WR16(ds(kCompanion + kCh0), 0x1515);
    WR8(ds(kCompanion + kCh0 + kIndex), 0);
    ENTRY(1ecf);  // placement 2 from channel 0's countdown; then the code tests on AL
    WR8(ds(kCompanion + kCh0 + kCountdown), 1);
    restart_channel(kCompanion + kCh1, 0x151A, 1);
    restart_channel(kCompanion + kCh2, 0x151F, 1);
code3:
    cmp8(AL, 3);
    if (jne()) goto L1f25;
    cmp16(RD16(ds(kCurrentRoom)), 77);
    if (je()) goto L1f02;
    RET();
    ENTRY(1f02);  // code 3 in room 77
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (je()) goto L1f0c;
    RET();
    ENTRY(1f0c);  // rectangle A: from the companion's world x to world x 320
    AX = add16(RD16(ds(kCompanion + kX)), RD16(ds(kScrollX)));
    WR16(ds(kBlockX1), AX);
    WR16(ds(kBlockX2), 320);
    WR16(ds(kBlockY2), 199);
    RET();

    ENTRY(1f25);  // AL = a code other than 1 to 3
    cmp8(AL, 4);
    if (je()) goto L1f2c;
    goto L1faa;
    ENTRY(1f2c);  // code 4
    cmp16(RD16(ds(kCurrentRoom)), 77);
    if (je()) goto L1f36;
    RET();
    ENTRY(1f36);  // code 4 in room 77
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (je()) goto L1f0c;
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 120);
    if (jl()) RET();
    ENTRY(1f4c);  // placement 4
    AX = sub16(203, RD16(ds(kScrollX)));
    WR16(ds(kCompanion + kX), AX);
    ENTRY(1f56);  // placement 4 from the companion's y
    WR16(ds(kCompanion + kY), 109);
    WR8(ds(kCompanion + kFrame), 0x1F);
    restart_channel(kCompanion + kCh0, 0x1515, 1);
    restart_channel(kCompanion + kCh1, 0x151A, 1);
    restart_channel(kCompanion + kCh2, 0x151F, 1);
    goto L1f0c;

    ENTRY(1faa);  // AL = a code other than 1 to 4
    cmp8(AL, 5);
    if (je()) goto L1fb1;
    goto L2033;
    ENTRY(1fb1);  // code 5
    cmp16(RD16(ds(kCurrentRoom)), 77);
    if (je()) goto L1fbb;
    RET();
    ENTRY(1fbb);  // code 5 in room 77
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (je()) goto rect_b;
    AX = add16(RD16(ds(kPlayer + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 350);
    if (jge()) goto L1fd1;
    RET();
    ENTRY(1fd1);  // placement 5
    AX = sub16(273, RD16(ds(kScrollX)));
    WR16(ds(kCompanion + kX), AX);
    WR16(ds(kCompanion + kY), 93);
    WR8(ds(kCompanion + kFrame), 0x1F);
    restart_channel(kCompanion + kCh0, 0x1524, 1);
    restart_channel(kCompanion + kCh1, 0x152C, 1);
    ENTRY(2006);  // placement 5 from channel 2's stream
    restart_channel(kCompanion + kCh2, 0x1532, 1);
rect_b:  // from world x 0 to the companion's right edge
    WR16(ds(kBlockX1), 0);
    AX = add16(RD16(ds(kCompanion + kX)), RD16(ds(kCompanion + kWidth)));
    AX = add16(AX, RD16(ds(kScrollX)));
    WR16(ds(kBlockX2), AX);
    WR16(ds(kBlockY2), 199);
    RET();

    ENTRY(2033);  // AL = a code other than 1 to 5
    cmp8(AL, 6);
    if (je()) goto L203a;
    RET();
    ENTRY(203a);  // code 6
    cmp16(RD16(ds(kCurrentRoom)), 77);
    if (je()) goto L2044;
    RET();
    ENTRY(2044);  // code 6 in room 77
    cmp8(RD8(ds(kCompanion + kState)), 1);
    if (jne()) goto L204e;
    RET();
    ENTRY(204e);  // the scroll and the item
    cmp8(RD8(ds(kScrollColumn)), 8);
    if (jl()) RET();
    AX = 0x00AB;
    call_near(gm_01_88bc, 0x205B);
    if (jb()) RET();
    AX = sub16(458, RD16(ds(kScrollX)));
    WR16(ds(kCompanion + kX), AX);
    WR16(ds(kCompanion + kY), 92);
    WR8(ds(kCompanion + kFrame), 0x1F);
    ENTRY(2072);  // placement 6's channels
    restart_channel(kCompanion + kCh0, 0x154D, 1);
    restart_channel(kCompanion + kCh1, 0x156B, 1);
    restart_channel(kCompanion + kCh2, 0x1581, 1);
    start_channel(rec(6) + kCh0, 0x1597, 5, 2);
    restart_channel(rec(6) + kCh2, 0x159B, 5);
    ENTRY(20c7);  // the last write
    WR8(ds(rec(6) + kCh2 + kPeriod), 2);
    RET();
}

}  // namespace room_hooks

void gm_01_183f() { room_hooks::anchored_restart(0x183f); }
void gm_01_1849() { room_hooks::anchored_restart(0x1849); }
void gm_01_1853() { room_hooks::anchored_restart(0x1853); }
void gm_01_185d() { room_hooks::anchored_restart(0x185d); }
void gm_01_1905() { room_hooks::shake_band(0x1905); }
void gm_01_1911() { room_hooks::shake_band(0x1911); }
void gm_01_191b() { room_hooks::shake_band(0x191b); }
void gm_01_1924() { room_hooks::shake_band(0x1924); }
void gm_01_1963() { room_hooks::shake_spawn(0x1963); }
void gm_01_196a() { room_hooks::shake_spawn(0x196a); }
void gm_01_1977() { room_hooks::shake_spawn(0x1977); }
void gm_01_1993() { room_hooks::block_left(0x1993); }
void gm_01_19a7() { room_hooks::block_bottom(0x19a7); }
void gm_01_19c1() { room_hooks::block_strip(0x19c1); }
void gm_01_19d2() { room_hooks::block_strip(0x19d2); }
void gm_01_19df() { room_hooks::companion_obstacle(0x19df); }
void gm_01_19e9() { room_hooks::companion_obstacle(0x19e9); }
void gm_01_19ec() { room_hooks::companion_obstacle(0x19ec); }
void gm_01_19f9() { room_hooks::companion_obstacle(0x19f9); }
void gm_01_1a06() { room_hooks::companion_obstacle(0x1a06); }
void gm_01_1a13() { room_hooks::companion_obstacle(0x1a13); }
void gm_01_1a2c() { room_hooks::companion_obstacle(0x1a2c); }
void gm_01_1a36() { room_hooks::companion_obstacle(0x1a36); }
void gm_01_1a38() { room_hooks::companion_obstacle(0x1a38); }
void gm_01_1a42() { room_hooks::companion_obstacle(0x1a42); }
void gm_01_1a74() { room_hooks::cycle_bursts(0x1a74); }
void gm_01_1a96() { room_hooks::cycle_bursts(0x1a96); }
void gm_01_1ac3() { room_hooks::cycle_bursts(0x1ac3); }
void gm_01_1ac8() { room_hooks::cycle_bursts(0x1ac8); }
void gm_01_1acf() { room_hooks::cycle_bursts(0x1acf); }
void gm_01_1ad8() { room_hooks::cycle_bursts(0x1ad8); }
void gm_01_1ae8() { room_hooks::cycle_bursts(0x1ae8); }
void gm_01_1afa() { room_hooks::cycle_bursts(0x1afa); }
void gm_01_1afc() { room_hooks::cycle_bursts(0x1afc); }
void gm_01_1b06() { room_hooks::cycle_bursts(0x1b06); }
void gm_01_1b11() { room_hooks::cycle_bursts(0x1b11); }
void gm_01_1b21() { room_hooks::cycle_bursts(0x1b21); }
void gm_01_1b6f() { room_hooks::cycle_bursts(0x1b6f); }
void gm_01_1b8e() { room_hooks::cycle_bursts(0x1b8e); }
void gm_01_1ba2() { room_hooks::edge_hook(0x1ba2); }
void gm_01_1ba3() { room_hooks::edge_hook(0x1ba3); }
void gm_01_1bb3() { room_hooks::edge_hook(0x1bb3); }
void gm_01_1bd9() { room_hooks::edge_hook(0x1bd9); }
void gm_01_1bfa() { room_hooks::edge_hook(0x1bfa); }
void gm_01_1c19() { room_hooks::edge_hook(0x1c19); }
void gm_01_1c2b() { room_hooks::edge_hook(0x1c2b); }
void gm_01_1c3d() { room_hooks::edge_hook(0x1c3d); }
void gm_01_1c74() { room_hooks::edge_hook(0x1c74); }
void gm_01_1c94() { room_hooks::edge_hook(0x1c94); }
void gm_01_1cb0() { room_hooks::edge_hook(0x1cb0); }
void gm_01_1cbb() { room_hooks::edge_hook(0x1cbb); }
void gm_01_1cd3() { room_hooks::edge_hook(0x1cd3); }
void gm_01_1cdd() { room_hooks::edge_hook(0x1cdd); }
void gm_01_1d25() { room_hooks::edge_hook(0x1d25); }
void gm_01_1d2f() { room_hooks::edge_hook(0x1d2f); }
void gm_01_1da1() { room_hooks::edge_hook(0x1da1); }
void gm_01_1dac() { room_hooks::edge_hook(0x1dac); }
void gm_01_1dbc() { room_hooks::edge_hook(0x1dbc); }
void gm_01_1dd4() { room_hooks::foot_line_step(0x1dd4); }
void gm_01_1dde() { room_hooks::foot_line_step(0x1dde); }
void gm_01_1de8() { room_hooks::foot_line_step(0x1de8); }
void gm_01_1def() { room_hooks::foot_line_step(0x1def); }
void gm_01_1df2() { room_hooks::foot_line_step(0x1df2); }
void gm_01_1e0b() { room_hooks::foot_line_step(0x1e0b); }
void gm_01_1e13() { room_hooks::event_chain(0x1e13); }
void gm_01_1e2d() { room_hooks::event_chain(0x1e2d); }
void gm_01_1e4e() { room_hooks::event_chain(0x1e4e); }
void gm_01_1e91() { room_hooks::event_chain(0x1e91); }
void gm_01_1e9f() { room_hooks::event_chain(0x1e9f); }
void gm_01_1ea9() { room_hooks::event_chain(0x1ea9); }
void gm_01_1ecf() { room_hooks::event_chain(0x1ecf); }
void gm_01_1f02() { room_hooks::event_chain(0x1f02); }
void gm_01_1f0c() { room_hooks::event_chain(0x1f0c); }
void gm_01_1f25() { room_hooks::event_chain(0x1f25); }
void gm_01_1f2c() { room_hooks::event_chain(0x1f2c); }
void gm_01_1f36() { room_hooks::event_chain(0x1f36); }
void gm_01_1f4c() { room_hooks::event_chain(0x1f4c); }
void gm_01_1f56() { room_hooks::event_chain(0x1f56); }
void gm_01_1faa() { room_hooks::event_chain(0x1faa); }
void gm_01_1fb1() { room_hooks::event_chain(0x1fb1); }
void gm_01_1fbb() { room_hooks::event_chain(0x1fbb); }
void gm_01_1fd1() { room_hooks::event_chain(0x1fd1); }

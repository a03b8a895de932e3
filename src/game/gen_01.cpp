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

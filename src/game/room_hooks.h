// What the room hooks share (gen_01, gen_02 and gen_11 to gen_13): the fields of an
// ObjectRecord and its channels, the game variables the hooks read and write, the channel
// starts they all make, and the bodies whose continuation entries lie in another page than
// their head.
//
// A room hook is entered by the object update loop's jump at 1:17A0 with BX = its own offset,
// CX = 0, SI = 0x3510 and the frame loop's return offset 1:0BC4 on top of the stack; it ends
// with a near return there, its own or that of a routine it jumps into. The frame loop reads
// none of the registers or flags a hook leaves: only its writes to the data segment matter.
#pragma once

#include "gm.h"

namespace room_hooks {

// ObjectRecord n of `object_table` and its fields; the three AnimChannels are u16 stream,
// u8 index, u8 countdown, u8 period.
constexpr u16 rec(int n) { return static_cast<u16>(0x2C0A + 33 * n); }
constexpr u16 kState = 0, kFrame = 1, kX = 2, kY = 4, kWidth = 6, kHeight = 8, kExtra10 = 10, kKind = 14;
constexpr u16 kCh0 = 16, kCh1 = 21, kCh2 = 26;
constexpr u16 kIndex = 2, kCountdown = 3, kPeriod = 4;

// Record 1 (`player_object`) and record 2 (`companion_object`).
constexpr u16 kPlayer = rec(1), kCompanion = rec(2);

// `block_rect`: u8 id, then s16 x1, y1, x2, y2 in world coordinates; the object update loop
// clears it at the start of every pass, before the hook runs.
constexpr u16 kBlockX1 = 0x18F5, kBlockY1 = 0x18F7, kBlockX2 = 0x18F9, kBlockY2 = 0x18FB;

// Game variables of the data segment.
constexpr u16 kScreenShake = 0x0DEF;       // u8: 0 still, 1 and 2 the shake's two phases
constexpr u16 kWalkTarget = 0x0DFA;        // u16: the Waypoint walked to, 0 none
constexpr u16 kScriptedTarget = 0x1A36;    // a Waypoint: next, x, y
constexpr u16 kFirstDynamicSlot = 0x3588;  // u16
constexpr u16 kPlayerBank = 0x358C;        // u8
constexpr u16 kScrollLeftLimit = 0x358D;   // s16
constexpr u16 kScrollRightLimit = 0x358F;  // s16
constexpr u16 kScrollX = 0x3591;           // s16: world x = screen x + scroll_x
constexpr u16 kListingDisabled = 0x3593;   // u8
constexpr u16 kWalkEnabled = 0x3594, kPanelEnabled = 0x3595, kZonesEnabled = 0x3596;  // u8 each
constexpr u16 kScrollColumn = 0x3597;                                                 // u8
constexpr u16 kWalkSteps = 0x359A;       // u16: the first word of WalkState
constexpr u16 kPlayerXHistory = 0x35B3;  // ten s16: word n is the player's x n passes ago
constexpr u16 kStoryFlags = 0x35C9;      // u8
constexpr u16 kStoryState = 0x35CA;      // u8: bits 7-6 the scene phase, 5-3 the event code
constexpr u16 kDwellCounter = 0x35CE;    // s16
constexpr u16 kInventory = 0x5225;       // ten u16 item numbers, 0xFFFF empty
constexpr u16 kCurrentRoom = 0x8082;     // u16
constexpr u16 kRoomTimer = 0xADCE;       // u8: the hooks' countdown; the room reset sets it to 1
constexpr u16 kArrivalAction = 0x0AD7;   // three AnimChannel images for the player
constexpr u16 kArrivalCues = 0x009C;     // 10-byte ArrivalCue entries

// A channel started: stream, index 0, countdown and period, in this order.
inline void start_channel(u16 at, u16 stream, u8 countdown, u8 period) {
    WR16(gm::ds(at), stream);
    WR8(gm::ds(at + kIndex), 0);
    WR8(gm::ds(at + kCountdown), countdown);
    WR8(gm::ds(at + kPeriod), period);
}
// A channel started on the period it has.
inline void restart_channel(u16 at, u16 stream, u8 countdown) {
    WR16(gm::ds(at), stream);
    WR8(gm::ds(at + kIndex), 0);
    WR8(gm::ds(at + kCountdown), countdown);
}

// Bodies with entries in a page after their head's (gen_01.cpp and gen_12.cpp).
void event_chain(u16 entry);  // 1:1E13, entries to 1:20C7
void stage_hook(u16 entry);   // 1:CFD2, entries to 1:D09C

}  // namespace room_hooks

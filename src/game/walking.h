// What the player's walking (gen_00.cpp: the direction animations and the walk set-up) and the
// object update loop (gen_01.cpp) share: the fields of an ObjectRecord, the player's record and
// its animation channels, the walk state and the game variables both read.
#pragma once

#include "cpu.h"

namespace walking {

// ObjectRecord fields, from the record's offset: three AnimChannels of five bytes each
// (u16 stream, u8 index, u8 countdown, u8 period).
constexpr u16 kState = 0, kFrame = 1, kX = 2, kY = 4, kWidth = 6, kHeight = 8, kKind = 14;
constexpr u16 kCh0 = 16, kCh1 = 21, kCh2 = 26;
constexpr u16 kIndex = 2, kCountdown = 3, kPeriod = 4;
constexpr u16 kRecordSize = 33;

// `player_object`, record 1 of `object_table`.
constexpr u16 kPlayer = 0x2C2B;
constexpr u16 kPlayerFrame = kPlayer + kFrame, kPlayerX = kPlayer + kX, kPlayerY = kPlayer + kY;
constexpr u16 kPlayerWidth = kPlayer + kWidth, kPlayerHeight = kPlayer + kHeight;
constexpr u16 kPlayerCh0 = kPlayer + kCh0, kPlayerCh1 = kPlayer + kCh1, kPlayerCh2 = kPlayer + kCh2;

// Game variables.
constexpr u16 kCurrentRoom = 0x8082;  // u16
constexpr u16 kPlayerBank = 0x358C;   // u8: 0xFF the default bank, 0xFE the room's, 20 the slow walk
constexpr u16 kWalkEnabled = 0x3594;  // u8
constexpr u16 kWalkTarget = 0x0DFA;   // u16: the Waypoint walked to, 0 none

// WalkState: ten words from DS:0x359A; the steps are 8.8 (a whole word, a fraction word whose
// high byte holds the fraction).
constexpr u16 kWalkSteps = 0x359A, kWalkStallCount = 0x359C;
constexpr u16 kWalkXFrac = 0x359E, kWalkX = 0x35A0, kWalkYFrac = 0x35A2, kWalkY = 0x35A4;
constexpr u16 kWalkStepXFrac = 0x35A6, kWalkStepX = 0x35A8, kWalkStepYFrac = 0x35AA, kWalkStepY = 0x35AC;

// The walk set-up's body (gen_00.cpp); its entries from 1:1001 on lie in gen_01.cpp.
void walk_setup(u16 entry);

}  // namespace walking

// The response handlers 1:9900 to 1:BE26 (gen_09 to gen_11): the data-segment words they share
// besides those of interaction.h, and the small stores they are written with. A response tests
// the game state, stores channels, the walk target, the arrival action and cues, changes the
// inventory and the score, and ends in the accept or refuse response (1:886B, 1:88A0).
#pragma once

#include "interaction.h"

namespace rs {

using namespace ia;

constexpr u16 kScrollRightLimit = 0x358F;
constexpr u16 kTargetNext = 0x1A36;  // `scripted_target` next word
constexpr u16 kSecondX = 0x1A3E, kSecondY = 0x1A40;
constexpr u16 kThirdWaypoint = 0x1A42, kThirdX = 0x1A44, kThirdY = 0x1A46;
constexpr u16 kGroupRemaining = 0x35CB;  // `group_remaining`: three signed counters
constexpr u16 kDwellCounter = 0x35CE;    // `dwell_counter`: a room hook's signed counter
constexpr u16 kReach = 12;

// Which fields of a channel a store names; the others are left as they are.
constexpr int kKeep = -1;

// Channel c of the record at rec: the stream word, then the index, countdown and period bytes,
// each written only when it is not kKeep.
inline void channel(u16 rec, int c, int stream, int index = kKeep, int countdown = kKeep, int period = kKeep) {
    const u16 ch = static_cast<u16>(rec + chan(c));
    if (stream != kKeep) WR16(gm::ds(ch), static_cast<u32>(stream));
    if (index != kKeep) WR8(gm::ds(ch + kIndex), static_cast<u32>(index));
    if (countdown != kKeep) WR8(gm::ds(ch + kCountdown), static_cast<u32>(countdown));
    if (period != kKeep) WR8(gm::ds(ch + kPeriod), static_cast<u32>(period));
}
// The countdown byte of channel c of the record at rec.
inline void countdown(u16 rec, int c, u8 v) { WR8(gm::ds(rec + chan(c) + kCountdown), v); }
// The countdown bytes of all three channels of the record at rec.
inline void countdowns(u16 rec, u8 v) {
    for (int c = 0; c < 3; ++c) countdown(rec, c, v);
}

// A word and a byte of the data segment, read and written in place.
inline u16 word(u16 off) { return static_cast<u16>(RD16(gm::ds(off))); }
inline u8 byte(u16 off) { return static_cast<u8>(RD8(gm::ds(off))); }
inline void put_word(u16 off, u16 v) { WR16(gm::ds(off), v); }
inline void put_byte(u16 off, u8 v) { WR8(gm::ds(off), v); }
inline void add_word(u16 off, u16 v) { WR16(gm::ds(off), gm::add16(word(off), v)); }
inline void sub_word(u16 off, u16 v) { WR16(gm::ds(off), gm::sub16(word(off), v)); }

// x - `scroll_x` in 16 bits: a place of a wide room as the records and Waypoints hold it.
inline u16 screen_x(u16 world_x) { return gm::sub16(world_x, word(kScrollX)); }

// The inventory services as a response calls them: AX := item, a near call returning to ret.
inline void take_item(u16 item, u16 ret) {
    gm::AX = item;
    gm::call_near(gm_01_88f3, ret);
}
inline void give_item(u16 item, u16 ret) {
    gm::AX = item;
    gm::call_near(gm_01_88d9, ret);
}
inline void find_item(u16 item, u16 ret) {
    gm::AX = item;
    gm::call_near(gm_01_88bc, ret);
}

// True for the DS offset of a record of `object_table` (0 to 69): the only places a response
// writes a spawned record's countdowns to.
inline bool is_record(u16 off) {
    return off >= kObjectTable && off < kObjectTableEnd && (off - kObjectTable) % 33 == 0;
}

}  // namespace rs

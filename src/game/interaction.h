// Data-segment offsets and small helpers of the interaction dispatch, the click handlers, the
// interaction handlers and the event zones (gen_02 to gen_06, gen_09): the words and bytes of
// the game's data segment these routines read and write, the fields of an `ObjectRecord` and
// of its `AnimChannel`s, and the writes they all make (channel words, `ArrivalCue` entries,
// `score`). Every offset is one of the data segment; addresses go through gm.h's ds(), which
// wraps at 16 bits.
#pragma once

#include <initializer_list>

#include "gm.h"

namespace ia {

// ---- the data segment ----

constexpr u16 kArrivalCues = 0x009C;  // `ArrivalCue` entries of 10 bytes: record, timing, 3 streams
constexpr u16 kArrival0 = 0x0AD7;     // `arrival_action` stream words of the player's channels 0 to 2
constexpr u16 kArrival1 = 0x0ADC;
constexpr u16 kArrival2 = 0x0AE1;
constexpr u16 kOptionalObjects = 0x0AD6;
constexpr u16 kWalkTarget = 0x0DFA;      // `walk_target`
constexpr u16 kScriptedTarget = 0x1A36;  // `scripted_target`: next, x, y
constexpr u16 kTargetX = 0x1A38;
constexpr u16 kTargetY = 0x1A3A;
constexpr u16 kSecondWaypoint = 0x1A3C;  // a second Waypoint: next, x, y
constexpr u16 kObjectTable = 0x2C0A;     // 70 `ObjectRecord`s of 33 bytes
constexpr u16 kObjectTableEnd = 0x3510;
constexpr u16 kFirstDynamicSlot = 0x3588;
constexpr u16 kPlayerBank = 0x358C;
constexpr u16 kScrollLeftLimit = 0x358D;
constexpr u16 kScrollX = 0x3591;
constexpr u16 kProximityDisabled = 0x3593;  // `proximity_disabled`: the nearby list lists everything
constexpr u16 kWalkEnabled = 0x3594;
constexpr u16 kPanelEnabled = 0x3595;
constexpr u16 kZonesEnabled = 0x3596;
constexpr u16 kWalkSteps = 0x359A;
constexpr u16 kScore = 0x35C7;
constexpr u16 kStoryFlags = 0x35C9;
constexpr u16 kStoryState = 0x35CA;         // `story_state`: stage fields in bits 3 to 5 and 6 to 7
constexpr u16 kInventory = 0x5225;          // ten item words, 0xFFFF empty
constexpr u16 kExtraItems = 0x5239;         // `extra_items`: ten special-action words, 0xFFFF empty
constexpr u16 kClassFlags = 0x524D;         // `object_class_flags`: one word per object
constexpr u16 kRoomTemplateLists = 0x53B5;  // one word per room: its `ObjectTemplate` list
constexpr u16 kCurrentRoom = 0x8082;
constexpr u16 kPanelSlotIds = 0xB620;
constexpr u16 kInteractionKind = 0xB634;
constexpr u16 kFirstObject = 0xB638;

// ---- `ObjectRecord` and `AnimChannel` ----

constexpr u16 record(int n) { return static_cast<u16>(kObjectTable + 33 * n); }
constexpr u16 kPointer = record(0);
constexpr u16 kPlayer = record(1);
constexpr u16 kCompanion = record(2);

constexpr u16 kState = 0, kFrame = 1, kX = 2, kY = 4, kWidth = 6, kHeight = 8, kExtra10 = 10, kKind = 14;
// Channel c of a record: stream word, then the index, countdown and period bytes.
constexpr u16 chan(int c) { return static_cast<u16>(16 + 5 * c); }
constexpr u16 kIndex = 2, kCountdown = 3, kPeriod = 4;

// ---- writes ----

// The stream word of channel c of the record at rec.
inline void set_stream(u16 rec, int c, u16 stream) { WR16(gm::ds(rec + chan(c)), stream); }
// Channel c of the record at rec, field by field: stream, index, countdown, period.
inline void set_channel(u16 rec, int c, u16 stream, u8 index, u8 countdown, u8 period) {
    const u16 ch = static_cast<u16>(rec + chan(c));
    WR16(gm::ds(ch), stream);
    WR8(gm::ds(ch + kIndex), index);
    WR8(gm::ds(ch + kCountdown), countdown);
    WR8(gm::ds(ch + kPeriod), period);
}
// The three `arrival_action` stream words; a negative value is not written.
inline void set_arrival(int s0, int s1 = -1, int s2 = -1) {
    if (s0 >= 0) WR16(gm::ds(kArrival0), static_cast<u32>(s0));
    if (s1 >= 0) WR16(gm::ds(kArrival1), static_cast<u32>(s1));
    if (s2 >= 0) WR16(gm::ds(kArrival2), static_cast<u32>(s2));
}
// `scripted_target` x and y (its next word is not written).
inline void set_target(u16 x, u16 y) {
    WR16(gm::ds(kTargetX), x);
    WR16(gm::ds(kTargetY), y);
}
// The `ArrivalCue` entry at `at`: record word, countdown | period << 8, then the stream words
// of channels 0, 1 and 2; a negative stream is not written.
inline void set_cue(u16 at, u16 rec, u16 timing, int s0 = -1, int s1 = -1, int s2 = -1) {
    WR16(gm::ds(at), rec);
    WR16(gm::ds(at + 2), timing);
    if (s0 >= 0) WR16(gm::ds(at + 4), static_cast<u32>(s0));
    if (s1 >= 0) WR16(gm::ds(at + 6), static_cast<u32>(s1));
    if (s2 >= 0) WR16(gm::ds(at + 8), static_cast<u32>(s2));
}
// `score` += n, a word add with its flags.
inline void add_score(u16 n) { WR16(gm::ds(kScore), gm::add16(RD16(gm::ds(kScore)), n)); }

}  // namespace ia

// A row of a single-object compare chain: AX (the object number) equal to `value`: a tail jump
// to `target` with ZF = 1; else on to the next row with ZF = 0. Each row is an entry.
#define IA_ROW(off, value, target)  \
    ENTRY(off); /* AX the object */ \
    gm::cmp16(AX, value);           \
    if (gm::je()) JUMP(target)

// A row of a two-object chain: AX (the second object) and BX (the first) both equal: a tail
// jump to `target` with ZF = 1; else on to the next row with the ZF of the compare that failed.
#define IA_PAIR(off, second, first, target)              \
    ENTRY(off); /* AX the second object, BX the first */ \
    gm::cmp16(AX, second);                               \
    if (gm::je()) {                                      \
        gm::cmp16(BX, first);                            \
        if (gm::je()) JUMP(target);                      \
    }

// A member row of a group: BX (the first object) alone decides, whatever AX holds.
#define IA_MEMBER(off, first, target)     \
    ENTRY(off); /* BX the first object */ \
    gm::cmp16(BX, first);                 \
    if (gm::je()) JUMP(target)

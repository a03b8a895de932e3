// Game code of the code segment's page 1:6000 to 1:6FFF, in offset order.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gm.h"
#include "host.h"  // host_log_once: a refused or damaged block, a record without a template entry
#include "interaction.h"

using namespace gm;

namespace {

// ---------------------------------------------------------------------------------------------
// Bounds of one call of an RNC ProPack decoder (1:64E0 method 1, 1:67BC method 2).
//
// The game's decoders trust their blocks: they stop only at the stream's own end marks and
// write wherever the stream leads. Packed blocks come from the player's files, so each call is
// held to what its header and its buffers allow: the output may not pass the unpacked size nor
// the end of the DOS block that holds it, the in-place move of the packed block must end inside
// that block, the stream may not be read past its packed size, a copy may not reach back before
// the first output byte, and a pointer may not wrap inside a chunk. A block whose header does
// not fit is refused before anything is written; a stream found damaged on the way is given up,
// and what the call had written is put back, so that its caller finds the buffer as a refused
// block leaves it. Valid blocks decode exactly as the routines decode them.
//
// The move of an in-place block goes up to the output's first paragraph plus the unpacked size,
// the header's leeway and the slack; with a real file's leeway that end can lie past the DOS
// block even though the output fits it, and the game then spills the moved bytes into the
// memory behind (the next block, still empty at the time). Such a block is unpacked as the game
// unpacks it: the bytes behind the block that the move covers are kept in a host copy and put
// back when the call ends, so that nothing outside the block changes and the block holds what
// the game's decoder leaves there. Only an output that does not fit is refused. Every refusal
// and every damaged stream is logged once per cause and routine.
struct RncGuard {
    u16 routine = 0;      // the decoder's offset, for the log
    bool active = false;  // set from the set-up to the routine's end
    bool broken = false;  // a subroutine found the stream damaged
    u32 unpacked = 0;     // header sizes
    u32 packed = 0;
    u32 out_start = 0;  // linear: the first output byte ...
    u32 out_end = 0;    // ... and the end the output may not pass
    u32 out_pos = 0;    // linear: where the next output byte must go (catches a wrapped DI)
    u32 in_end = 0;     // linear: end of the packed stream
    u32 in_pos = 0;     // linear: the stream is never read behind this (catches a wrapped SI)
    u32 saved_at = 0;   // linear start of the bytes kept for a refusal
    std::vector<u8> saved;
    u32 spill_at = 0;       // linear start of the bytes behind the block that the move covers ...
    std::vector<u8> spill;  // ... kept while the call runs
};

RncGuard guard_of(u16 routine) {
    RncGuard g;
    g.routine = routine;
    return g;
}
RncGuard m1g = guard_of(0x64E0), m2g = guard_of(0x67BC);

u32 be32(u32 a) { return RD8(a) << 24 | RD8(a + 1) << 16 | RD8(a + 2) << 8 | RD8(a + 3); }

u32 lin(u16 seg, u32 off) { return (static_cast<u32>(seg) << 4) + (off & 0xFFFF); }

// At the routine's size step: the header sizes of the block at DS:0.
void rnc_header(RncGuard& g) {
    g.active = false;
    g.broken = false;
    g.unpacked = be32(ds(4));
    g.packed = be32(ds(8));
    g.saved.clear();
    g.spill.clear();
}

// The bytes behind the block that the move borrowed, back as they were.
void rnc_put_back_spill(RncGuard& g) {
    if (!g.spill.empty()) std::memcpy(MEM + g.spill_at, g.spill.data(), g.spill.size());
    g.spill.clear();
}

// At the move test: may the block at in_seg be unpacked to out_seg, with the packed block first
// moved up to end move_paras paragraphs above out_seg (0: no move)? Keeps what the call may
// overwrite when it may.
bool rnc_admit(RncGuard& g, u16 in_seg, u16 out_seg, u32 move_paras) {
    const u32 room = rt_block_room(out_seg) * 16;
    const u32 in_len = 18 + std::min<u32>(g.packed, 0x100000);
    const u32 in_room = rt_block_room(in_seg) * 16;
    const u32 out_at = lin(out_seg, 0), in_at = lin(in_seg, 0);
    const u32 span = std::max(g.unpacked, move_paras * 16);
    if (g.unpacked > room) {
        host_log_once(AT(g.routine),
                      "packed block at %04x refused: %u unpacked bytes do not fit the %u of its block (1:%04x)", in_seg,
                      g.unpacked, room, g.routine);
        return false;
    }
    if (in_room ? in_len > in_room : in_len >= 0x100000) {
        host_log_once(AT(g.routine), "packed block at %04x refused: its %u bytes run past its block (1:%04x)", in_seg,
                      in_len, g.routine);
        return false;
    }
    // A block that lies inside its output area must start where the output starts: the
    // routines then unpack it in place; any other overlap has no defined output.
    if (in_seg != out_seg && in_at < out_at + span && out_at < in_at + in_len) {
        host_log_once(AT(g.routine), "packed block at %04x refused: it overlaps its output at %04x (1:%04x)", in_seg,
                      out_seg, g.routine);
        return false;
    }
    // The move's end past the block: the bytes it covers there are borrowed (see above). They
    // must be ordinary memory, not the video window.
    if (out_at + span > out_at + room) {
        if (out_at + span > VGA_WINDOW) {
            host_log_once(AT(g.routine), "packed block at %04x refused: its move runs into the video memory (1:%04x)",
                          in_seg, g.routine);
            return false;
        }
        g.spill_at = out_at + room;
        g.spill.assign(MEM + out_at + room, MEM + out_at + span);
    }
    g.saved_at = out_at;
    g.saved.assign(MEM + out_at, MEM + out_at + span);
    return true;
}

// At the stream start: DS = the packed block, ES = the output.
void rnc_start(RncGuard& g) {
    g.active = true;
    g.out_start = g.out_pos = cpu.sbase[SR_ES];
    g.out_end = g.out_start + g.unpacked;
    g.in_pos = cpu.sbase[SR_DS] + 18;
    g.in_end = cpu.sbase[SR_DS] + 18 + std::min<u32>(g.packed, 0x100000);
}

// A continuation entry inside the decoding entered on its own: the output may fill the DOS
// block that holds ES and the stream may run to the end of the block that holds DS; nothing
// can be put back.
void rnc_cold(RncGuard& g) {
    if (g.active) return;
    g.active = true;
    g.broken = false;
    g.saved.clear();
    g.spill.clear();
    g.out_start = g.out_pos = cpu.sbase[SR_ES];
    g.out_end = g.out_start + rt_block_room(ES) * 16;
    const u32 in_room = rt_block_room(DS) * 16;
    g.in_pos = cpu.sbase[SR_DS] + static_cast<u16>(SI);
    g.in_end = cpu.sbase[SR_DS] + (in_room ? in_room : 0x10000);
}

// The stream is damaged: put back what the call wrote.
void rnc_give_up(RncGuard& g) {
    host_log_once(AT(g.routine), "packed block at %04x damaged: the unpacking is given up (1:%04x)",
                  static_cast<u16>(DS), g.routine);
    if (!g.saved.empty()) std::memcpy(MEM + g.saved_at, g.saved.data(), g.saved.size());
    g.saved.clear();
    rnc_put_back_spill(g);
    g.active = false;
}

void rnc_end(RncGuard& g) {
    g.active = false;
    g.saved.clear();
    rnc_put_back_spill(g);
}

// The next n stream bytes at DS:SI may be taken.
bool rnc_in_ok(RncGuard& g, u32 n) {
    const u32 at = cpu.sbase[SR_DS] + static_cast<u16>(SI);
    if (static_cast<u16>(SI) + n > 0x10000 || at < g.in_pos || at + n > g.in_end) return false;
    g.in_pos = at + n;
    return true;
}
// The next n output bytes may go to ES:DI.
bool rnc_out_ok(RncGuard& g, u32 n) {
    const u32 at = cpu.sbase[SR_ES] + static_cast<u16>(DI);
    if (static_cast<u16>(DI) + n > 0x10000 || at < g.out_pos || at + n > g.out_end) return false;
    g.out_pos = at + n;
    return true;
}
// A copy may read from dist bytes behind ES:DI.
bool rnc_back_ok(const RncGuard& g, u32 dist) {
    return dist <= static_cast<u16>(DI) && cpu.sbase[SR_ES] + static_cast<u16>(DI) - dist >= g.out_start;
}

// ---- method 1: code-segment variables and tables ----
constexpr u16 kM1UnpackedLo = 0x64CA;
constexpr u16 kM1UnpackedHi = 0x64CC;
constexpr u16 kM1MoveParas = 0x64D2;
constexpr u16 kM1Subchunks = 0x64D4;
constexpr u16 kM1Chunks = 0x64D6;
constexpr u16 kM1BitsLo = 0x64D7;
constexpr u16 kM1BitsHi = 0x64D9;
constexpr u16 kM1InputSeg = 0x64DB;
constexpr u16 kM1OutputSeg = 0x64DD;
constexpr u16 kM1BitsHiCount = 0x64DF;
constexpr u16 kM1LiteralTable = 0x6346;
constexpr u16 kM1DistanceTable = 0x63C6;
constexpr u16 kM1LengthTable = 0x6446;
constexpr u32 kHuffEntries = 16;

// The method-1 stream has been read no further than its packed size, and SI has not wrapped.
bool m1_in_ok() {
    const u32 at = cpu.sbase[SR_DS] + static_cast<u16>(SI);
    if (m1g.broken || at < m1g.in_pos) return false;
    m1g.in_pos = at;
    // SI holds the word that forms the window's top 16 bits; the h bits below it are unread.
    const u32 next_bit = at * 8 - RD8(cs(kM1BitsHiCount));
    return next_bit <= m1g.in_end * 8;
}

// ---- method 2: code-segment variables ----
constexpr u16 kM2UnpackedLo = 0x67B2;
constexpr u16 kM2UnpackedHi = 0x67B4;
constexpr u16 kM2MoveParas = 0x67BA;

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1:6000 to 1:64DF: the pick-up chain's tail, approach routines, item and flag routines.

// The pick-up click handler's body (gen_05.cpp): the entries of its last stretch lie here.
void pickup_click(u16 entry);

void gm_01_600f() { pickup_click(0x600f); }
void gm_01_601a() { pickup_click(0x601a); }
void gm_01_6025() { pickup_click(0x6025); }
void gm_01_6036() { pickup_click(0x6036); }
void gm_01_6044() { pickup_click(0x6044); }
void gm_01_6052() { pickup_click(0x6052); }
void gm_01_6060() { pickup_click(0x6060); }
void gm_01_6062() { pickup_click(0x6062); }
void gm_01_6076() { pickup_click(0x6076); }
void gm_01_608a() { pickup_click(0x608a); }
void gm_01_609e() { pickup_click(0x609e); }
void gm_01_60b2() { pickup_click(0x60b2); }
void gm_01_60c6() { pickup_click(0x60c6); }
void gm_01_60ce() { pickup_click(0x60ce); }
void gm_01_60e1() { pickup_click(0x60e1); }
void gm_01_60f1() { pickup_click(0x60f1); }
void gm_01_6101() { pickup_click(0x6101); }
void gm_01_6111() { pickup_click(0x6111); }
void gm_01_6121() { pickup_click(0x6121); }
void gm_01_6131() { pickup_click(0x6131); }
void gm_01_6141() { pickup_click(0x6141); }

// 1:6154 take item AX out of the inventory again, then the refuse response
void gm_01_6154() {
    call_near(gm_01_88f3, 0x6157);
    JUMP(gm_01_88a0);
}

// 1:615A return with CF = 1
void gm_01_615a() {
    cpu.cf = 1;
    RET();
}

// Steps 1 to 4 of an approach routine: `scripted_target` := (record x + AX, record y + height
// + BX) of the record at SI; its template entry removed (through 1:623D, return offset ret);
// its channel 0 set to the stream 0x1A2E, index 0, period 1.
static void approach_start(u16 ret) {
    using namespace ia;
    AX = add16(AX, RD16(ds(SI + kX)));
    WR16(ds(kTargetX), AX);
    BX = add16(BX, RD16(ds(SI + kY)));
    BX = add16(BX, RD16(ds(SI + kHeight)));
    WR16(ds(kTargetY), BX);
    call_near(gm_01_623d, ret);
    WR16(ds(SI + chan(0)), 0x1A2E);
    WR8(ds(SI + chan(0) + kIndex), 0);
    WR8(ds(SI + chan(0) + kPeriod), 1);
}
// Steps 6 to 8: the accept response walks the player there (return offset ret); the record's
// stream starts six passes after the walk (an 8-bit sum); CF = 1.
static void approach_end(u16 ret) {
    using namespace ia;
    call_near(gm_01_886b, ret);
    AL = add8(AL, 6);
    WR8(ds(SI + chan(0) + kCountdown), AL);
    cpu.cf = 1;
}

// 1:615C walk the player to the record at SI (AX, BX the offsets from its left edge and its
// foot line), take its object out of the room, and give the player the first reach animation
static void approach_1(u16 entry) {
    using namespace ia;
    if (entry == 0x6191) goto L6191;
    approach_start(0x616F);
    cmp8(RD8(ds(kPlayerBank)), 20);
    if (je()) goto L6191;
    set_arrival(0x96C0, 0x96C9);
    goto walk;
    ENTRY(6191);  // SI the record: the pair of `player_bank` 20
    set_arrival(0x96F6, 0x96FF);
walk:
    approach_end(0x61A0);
    RET();
}
void gm_01_615c() { approach_1(0x615c); }
void gm_01_6191() { approach_1(0x6191); }

// 1:61A7 the same approach with the second reach animation
static void approach_2(u16 entry) {
    using namespace ia;
    if (entry == 0x61dc) goto L61dc;
    approach_start(0x61BA);
    cmp8(RD8(ds(kPlayerBank)), 20);
    if (je()) goto L61dc;
    set_arrival(0x96CF, 0x96D8);
    goto walk;
    ENTRY(61dc);  // SI the record: the pair of `player_bank` 20
    set_arrival(0x9705, 0x970E);
walk:
    approach_end(0x61EB);
    RET();
}
void gm_01_61a7() { approach_2(0x61a7); }
void gm_01_61dc() { approach_2(0x61dc); }

// 1:61F2 the same approach with the third reach animation, whatever `player_bank` holds
static void approach_3(u16 entry) {
    using namespace ia;
    if (entry == 0x6227) goto L6227;
    approach_start(0x6205);
    cmp8(RD8(ds(kPlayerBank)), 20);
    if (je()) goto L6227;
    set_arrival(0x96DE, 0x96E7);
    goto walk;
    ENTRY(6227);  // SI the record: the second (identical) pair
    set_arrival(0x96DE, 0x96E7);
walk:
    approach_end(0x6236);
    RET();
}
void gm_01_61f2() { approach_3(0x61f2); }
void gm_01_6227() { approach_3(0x6227); }

// 1:623D take the object of the record at SI out of the current room's `ObjectTemplate` list,
// so that the room's next set-up does not make it again: the state byte of its entry := 0.
// AX = BX = the entry, CX = 33, DX = the high word of (k - 2) x 9 (k the record number), CF =
// OF = DX != 0.
//
// The entry is found as the room set-up numbers the records: from record 2 on, one for each
// entry up to the list's end (flags 0xFF), passing over overlays (flags 0) and, with
// `optional_objects` 0, the optional entries (flags bit 7). Where none of those comes first
// this is entry k - 2, as counting entries gives. A record that no entry made (spawned,
// records 0 and 1, or an address that is no record) has no entry to change: nothing is written
// (counting entries would write past the list's end or before it, or divide out of range).
void gm_01_623d() {
    using namespace ia;
    const u16 list = static_cast<u16>(RD16(ds(kRoomTemplateLists + 2 * RD16(ds(kCurrentRoom)))));
    const u16 d = static_cast<u16>(SI - kObjectTable);
    CX = 33;
    if (d >= 0x8000) {  // no record: the game's division would overflow
        host_log_once(AT(0x6246), "record DS:%04x is no record of the object table; no template entry changed",
                      static_cast<u16>(SI));
        AX = BX = list;
        DX = 0;
        cpu.cf = cpu.of = 0;
        RET();
    }
    const u16 k = static_cast<u16>(d / 33);
    const u32 p = static_cast<u32>(static_cast<u16>(k - 2)) * 9;
    DX = p >> 16;
    cpu.cf = cpu.of = (p >> 16) != 0;
    u16 entry = static_cast<u16>(list + p);  // the entry counting entries gives
    bool found = false;
    if (k >= 2 && k <= 69 && d % 33 == 0) {
        const bool optional_on = RD8(ds(kOptionalObjects)) != 0;
        u16 made = 2;
        for (u32 n = 0; n < 0x10000u / 9; ++n) {
            const u16 at = static_cast<u16>(list + 9 * n);
            const u8 flags = static_cast<u8>(RD8(ds(at)));
            if (flags == 0xFF) break;
            if (flags == 0 || ((flags & 0x80) && !optional_on)) continue;
            if (made == k) {
                entry = at;
                found = true;
                break;
            }
            if (++made > 69) break;
        }
    }
    AX = BX = entry;
    if (found) {
        WR8(ds(entry + 1), 0);
    } else {
        host_log_once(AT(0x623D), "record %u has no entry in room %u's template list; nothing removed", k,
                      static_cast<u16>(RD16(ds(kCurrentRoom))));
    }
    RET();
}

// 1:6260 the state bytes of room 9's first five `ObjectTemplate` entries := 0, 3, 3, 3, 3
void gm_01_6260() {
    BX = RD16(ds(0x53C7));
    WR8(ds(BX + 1), 0);
    for (int i = 0; i < 4; ++i) {
        BX = add16(BX, 9);
        WR8(ds(BX + 1), 3);
    }
    RET();
}

// 1:6285 with all seven items 0x99, 0x9A, 0x98, 0x95, 0x96, 0x90 and 0x91 carried: item 0x8D
// goes and the byte DS:4BAE := 1; at the first item not carried it returns (CF = 1)
void gm_01_6285() {
    static constexpr u16 kSet[7] = {0x99, 0x9A, 0x98, 0x95, 0x96, 0x90, 0x91};
    for (int i = 0; i < 7; ++i) {
        AX = kSet[i];
        call_near(gm_01_88bc, static_cast<u16>(0x628B + 8 * i));
        if (jb()) RET();
    }
    AX = 0x8D;
    call_near(gm_01_88f3, 0x62C3);
    WR8(ds(0x4BAE), 1);
    RET();
}

// 1:62C9 item 0xA2 into the inventory (the add routine returns to this routine's caller)
void gm_01_62c9() {
    AX = 0xA2;
    JUMP(gm_01_88d9);
}

// 1:62CF picking up object 0xA4: `story_flags` bit 2, a walk below record 5, records 5 and 9
// cued, the accept response
void gm_01_62cf() {
    using namespace ia;
    WR8(ds(kStoryFlags), or8(RD8(ds(kStoryFlags)), 4));
    WR8(ds(0x41EC), 3);
    WR16(ds(kTargetX), add16(RD16(ds(record(5) + kX)), 2));
    AX = add16(RD16(ds(record(5) + kY)), RD16(ds(record(5) + kHeight)));
    WR16(ds(kTargetY), AX);
    set_arrival(0x985F, 0x9872, 0x9878);
    BX = 0x009C;
    set_cue(BX, record(5), 0x0107, 0x1A2E);
    BX = 0x00A6;
    set_cue(BX, record(9), 0x0211, 0x987C);
    JUMP(gm_01_886b);
}

// 1:6323 with item 0x83 carried, the byte DS:490F 0 and the byte DS:4948 not 0x13: the byte
// DS:484E := 1
void gm_01_6323() {
    AX = 0x83;
    call_near(gm_01_88bc, 0x6329);
    if (jb()) RET();
    cmp8(RD8(ds(0x490F)), 0);
    if (jne()) RET();
    cmp8(RD8(ds(0x4948)), 0x13);
    if (je()) RET();
    WR8(ds(0x484E), 1);
    RET();
}

// 1:633F class bit 0 for object 0xB0 in `object_class_flags`; registers and flags unchanged
void gm_01_633f() {
    WR8(ds(0x53AD), RD8(ds(0x53AD)) | 1);
    RET();
}

// 1:64E0 unpack the RNC ProPack method-1 block at DS:0 to ES:0 (three Huffman tables a chunk)
static void unpack_m1(u16 entry) {
    switch (entry) {
        case 0x64f7: goto L64F7;
        case 0x6500: goto L6500;
        case 0x65c4: rnc_cold(m1g); goto L65C4;
        case 0x6652: goto L6652;
        case 0x665e: goto L665E;
        case 0x6663: goto L6663;
        case 0x6668: goto L6668;
        default: break;
    }
    push16(AX);
    push16(BX);
    push16(CX);
    push16(DX);
    push16(SI);
    push16(DI);
    push16(DS);
    push16(ES);
    push16(BP);
    cpu.df = 0;
    DI = 0;
    SI = 0;
    lodsw();
    cmp16(AX, 0x4E52);  // "RN"
    if (jne()) goto L665E;
    ENTRY(64F7);  // SI = 2: "C" and the method byte
    lodsw();
    cmp16(AX, 0x0143);
    if (jne()) goto L665E;
    ENTRY(6500);  // SI = 4: the sizes, the move, and the whole decoding
    rnc_header(m1g);
    call_near(gm_01_6676, 0x6503);
    WR16(cs(kM1UnpackedLo), AX);
    WR16(cs(kM1UnpackedHi), BX);
    call_near(gm_01_6676, 0x650D);
    AX = add16(AX, 18);
    BX = adc16(BX, 0);
    call_near(gm_01_667f, 0x6516);
    WR16(cs(kM1MoveParas), AX);
    // The block ends at or below the output's first paragraph: no move.
    DX = add16(DS, AX);
    cmp16(DX, ES);
    if (jbe()) {
        if (!rnc_admit(m1g, DS, ES, 0)) goto L665E;
        goto L_stream;
    }
    // In place: the room the output needs, U paragraphs from ES.
    CX = and16(neg16(CX), 0x000F);
    AL = RD8(ds(16));
    AH = 0;
    AX = add16(AX, CX);
    AX = add16(AX, RD16(cs(kM1UnpackedLo)));
    BX = adc16(RD16(cs(kM1UnpackedHi)), 0);
    call_near(gm_01_667f, 0x6541);
    BX = add16(ES, AX);
    cmp16(BX, DX);
    if (jbe()) {  // the block already ends at or beyond the end of the room
        if (!rnc_admit(m1g, DS, ES, 0)) goto L665E;
        goto L_stream;
    }
    if (!rnc_admit(m1g, DS, ES, AX)) goto L665E;
    // Move the block up to end at ES + U, from its top down, 0x1000 paragraphs at a time.
    cpu.df = 1;
L_move:
    AX = RD16(cs(kM1MoveParas));
    CX = AX > 0x1000 ? 0x1000 : static_cast<u16>(AX);
    WR16(cs(kM1MoveParas), sub16(AX, CX));
    DX = sub16(DX, CX);
    BX = sub16(BX, CX);
    DS = DX;
    ES = BX;
    SI = static_cast<u32>(static_cast<u16>(CX)) * 16 - 2;
    DI = SI;
    CX = static_cast<u32>(static_cast<u16>(CX)) * 8;
    rt_rep_movs16(2, cpu.sbase[SR_DS]);
    if (RD16(cs(kM1MoveParas)) != 0) {
        POLL();
        goto L_move;
    }
    ES = DX;  // the output starts where the block started
    DS = BX;  // the block at its new place
    cpu.df = 0;
L_stream:
    rnc_start(m1g);
    DI = 0;
    SI = 0x11;
    lodsb();
    WR8(cs(kM1Chunks), AL);
    WR8(cs(kM1BitsHiCount), 0);
    WR16(cs(kM1BitsLo), RD16(ds(SI)));
    push16(ES);
    AL = 2;  // the lock and key flags, skipped
    call_near(gm_01_66ce, 0x6599);
    if (!m1_in_ok()) goto L_damaged;
L_chunk:  // 1:659D three tables and the sub-chunk count, then the sub-chunks
    WR16(cs(kM1InputSeg), DS);
    WR16(cs(kM1OutputSeg), ES);
    DX = kM1LiteralTable;
    call_near(gm_01_672e, 0x65AA);
    DX = kM1DistanceTable;
    call_near(gm_01_672e, 0x65B0);
    DX = kM1LengthTable;
    call_near(gm_01_672e, 0x65B6);
    AL = 16;
    call_near(gm_01_66ce, 0x65BB);
    WR16(cs(kM1Subchunks), AX);
    if (!m1_in_ok()) goto L_damaged;
    goto L_literal;
    ENTRY(65C4);  // the match step: a distance and a length, then the copy
    DX = kM1DistanceTable;
    call_near(gm_01_6692, 0x65C7);
    push16(CX);
    DX = kM1LengthTable;
    call_near(gm_01_6692, 0x65CE);
    CX = add16(CX, 2);
    BX = pop16();
    if (!m1_in_ok() || !rnc_back_ok(m1g, static_cast<u32>(static_cast<u16>(BX)) + 1) ||
        !rnc_out_ok(m1g, static_cast<u16>(CX)))
        goto L_damaged;
    DS = RD16(cs(kM1OutputSeg));
    DX = SI;
    SI = DI - BX - 1;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    SI = DX;
    DS = RD16(cs(kM1InputSeg));
L_literal:  // a literal run, then the next sub-chunk
    DX = kM1LiteralTable;
    call_near(gm_01_6692, 0x65EE);
    if (!m1_in_ok()) goto L_damaged;
    if (static_cast<u16>(CX) != 0) {
        if (!rnc_in_ok(m1g, static_cast<u16>(CX)) || !rnc_out_ok(m1g, static_cast<u16>(CX))) goto L_damaged;
        rt_rep_movs16(1, cpu.sbase[SR_DS]);
        // The window keeps its oldest h bits; the word behind the literal bytes becomes its top.
        const u32 h = RD8(cs(kM1BitsHiCount));
        const u32 w = RD16(ds(SI)), w2 = RD16(ds(SI + 2));
        WR16(cs(kM1BitsLo), (RD16(cs(kM1BitsLo)) & ((1u << h) - 1)) | (w << h));
        WR16(cs(kM1BitsHi), h ? (w2 << h) | (w >> (16 - h)) : w2);
    }
    WR16(cs(kM1Subchunks), dec16(RD16(cs(kM1Subchunks))));
    if (jne()) {
        POLL();
        goto L65C4;
    }
    // End of the chunk: the same linear positions as ES:8000+ and DS:0-15.
    ES = ES + (DI >> 4) - 0x800;
    DI = (DI & 0xF) + 0x8000;
    DS = DS + (SI >> 4);
    SI = SI & 0xF;
    WR8(cs(kM1Chunks), dec8(RD8(cs(kM1Chunks))));
    if (jne()) {
        POLL();
        goto L_chunk;
    }
    ENTRY(6652);  // the normal end: drop the word pushed before the first chunk
    SP += 2;
    ENTRY(665E);  // the end after a failed header test (and of a refused block)
    ENTRY(6663);  // the shared tail: the saved registers on the stack
    ENTRY(6668);  // the shared tail: the saved registers on the stack
    rnc_end(m1g);
    BP = pop16();
    ES = pop16();
    DS = pop16();
    DI = pop16();
    SI = pop16();
    DX = pop16();
    CX = pop16();
    BX = pop16();
    AX = pop16();
    RET();
L_damaged:
    rnc_give_up(m1g);
    goto L6652;
}
void gm_01_64e0() { unpack_m1(0x64e0); }
void gm_01_64f7() { unpack_m1(0x64f7); }
void gm_01_6500() { unpack_m1(0x6500); }
void gm_01_65c4() { unpack_m1(0x65c4); }
void gm_01_6652() { unpack_m1(0x6652); }
void gm_01_665e() { unpack_m1(0x665e); }
void gm_01_6663() { unpack_m1(0x6663); }
void gm_01_6668() { unpack_m1(0x6668); }

// 1:6676 the big-endian u32 at DS:SI into BX:AX
void gm_01_6676() {
    call_near(gm_01_667b, 0x6679);
    BX = AX;
    JUMP(gm_01_667b);
}

// 1:667B the big-endian u16 at DS:SI into AX
void gm_01_667b() {
    lodsw();
    AX = static_cast<u32>(static_cast<u16>(AX) >> 8 | static_cast<u16>(AX) << 8);
    RET();
}

// 1:667F byte count BX:AX to paragraphs in AX, rounded up; CX = the count's last four bits
void gm_01_667f() {
    push16(AX);
    CX = and16(AX, 0x000F);
    BX = static_cast<u32>((BL & 0xF) << 12 | BL >> 4);
    AX = static_cast<u32>((BX & 0xF000) | static_cast<u16>(pop16()) >> 4);
    if (static_cast<u16>(CX) != 0) AX += 1;
    test16(CX, CX);
    RET();
}

// 1:6692 decode a number of the method-1 stream through the Huffman table at CS:DX into CX
void gm_01_6692() {
    AX = RD16(cs(kM1BitsLo));
    DS = CS;
    BX = DX;
    for (u32 k = 0;; ++k) {
        // A valid table always matches one of its 16 entries; a window that matches none
        // belongs to a damaged stream.
        if (k == kHuffEntries) {
            m1g.broken = true;
            DS = RD16(cs(kM1InputSeg));
            CX = 0;
            RET();
        }
        if ((AX & RD16(ds(BX))) == RD16(ds(BX + 2))) break;
        BX += 4;
        POLL();
    }
    AX = RD16(ds(BX + 64));  // AL = the symbol, AH = its code length
    DS = RD16(cs(kM1InputSeg));
    if (AL > 15 || AH > 16) {  // not a value the table reader writes
        m1g.broken = true;
        CX = 0;
        RET();
    }
    push16(AX);
    AL = AH;
    call_near(gm_01_66ce, 0x66B6);
    AX = pop16();
    AH = 0;
    CX = AX;
    if (AL < 2) RET();
    AL -= 1;
    push16(AX);
    call_near(gm_01_66ce, 0x66C3);
    BX = pop16();
    CX = static_cast<u32>(1u << BL | static_cast<u16>(AX));
    RET();
}

// 1:66CE the next AL bits of the method-1 stream into AX
void gm_01_66ce() {
    const u32 n = std::min<u32>(AL, 16);
    u32 h = RD8(cs(kM1BitsHiCount));
    u32 win = RD16(cs(kM1BitsLo)) | RD16(cs(kM1BitsHi)) << 16;
    AX = win & ((1u << n) - 1);
    if (h >= n) {
        win >>= n;
        h -= n;
    } else {
        win = (win >> h) & 0xFFFF;
        SI += 2;
        win |= RD16(ds(SI)) << 16;
        win >>= n - h;
        h = 16 - (n - h);
    }
    WR16(cs(kM1BitsLo), win);
    WR16(cs(kM1BitsHi), win >> 16);
    WR8(cs(kM1BitsHiCount), h);
    BX = win;
    DX = win >> 16;
    RET();
}

// 1:672E read a Huffman table of the method-1 stream into the table at CS:DX
void gm_01_672e() {
    push16(ES);
    push16(DI);
    push16(DX);
    SP -= 16;  // the code lengths, symbol 0 first
    AL = 5;
    call_near(gm_01_66ce, 0x6738);
    if (static_cast<u16>(AX) == 0) goto done;  // no symbols: the table stays as it was
    if (static_cast<u16>(AX) > 16) {           // more symbols than the list holds
        m1g.broken = true;
        goto done;
    }
    CX = AX;
    DI = SP;
read_length:
    AL = 4;
    call_near(gm_01_66ce, 0x674A);
    WR8(ss(DI), AL);
    DI += 1;
    if (loop()) {
        POLL();
        goto read_length;
    }
    CH = static_cast<u8>(static_cast<u16>(DI) - static_cast<u16>(SP));  // n
    ES = CS;
    DI = RD16(ss(SP + 16));  // the table
    BX = 0;                  // the code of the next symbol, from the top bit down
    DX = 0x8000;             // the step of one code of this length
    AH = 1;                  // the length
next_length:
    CL = 0;  // the symbol
next_symbol:
    if (RD8(ss(SP + CL)) == AH) {
        const u32 len = AH;
        u32 code = static_cast<u16>(BX) >> (16 - len), rev = 0;
        for (u32 b = 0; b < len; ++b, code >>= 1) rev = rev << 1 | (code & 1);
        WR16(es(DI), (1u << len) - 1);
        WR16(es(DI + 2), rev);
        WR8(es(DI + 64), CL);
        WR8(es(DI + 65), len);
        DI += 4;
        BX += DX;
    }
    CL += 1;
    if (CL < CH) {
        POLL();
        goto next_symbol;
    }
    DX = static_cast<u16>(DX) >> 1;
    AH += 1;
    if (AH <= 16) {
        POLL();
        goto next_length;
    }
done:
    SP += 16;
    DX = pop16();
    DI = pop16();
    ES = pop16();
    RET();
}

// 1:67BC unpack the RNC ProPack method-2 block at DS:0 to ES:0 (byte-oriented LZ)
static void unpack_m2(u16 entry) {
    switch (entry) {
        case 0x67d3: goto L67D3;
        case 0x67dc: goto L67DC;
        case 0x6980: goto L6980;
        case 0x698b: goto L698B;
        case 0x698f: goto L698F;
        case 0x6994: goto L6994;
        default: break;
    }
    if (entry != 0x67bc) {
        rnc_cold(m2g);
        switch (entry) {
            case 0x686b: goto L686B;
            case 0x6870: goto L6870;
            case 0x6884: goto L6884;
            case 0x6889: goto L6889;
            case 0x688e: goto L688E;
            case 0x6893: goto L6893;
            case 0x6898: goto L6898;
            case 0x689d: goto L689D;
            case 0x68a2: goto L68A2;
            case 0x68a7: goto L68A7;
            case 0x68f0: goto L68F0;
            case 0x6925: goto L6925;
            case 0x6936: goto L6936;
            case 0x693b: goto L693B;
            case 0x6940: goto L6940;
            case 0x6945: goto L6945;
            case 0x694a: goto L694A;
            case 0x694f: goto L694F;
            default: break;
        }
    }
    push16(AX);
    push16(BX);
    push16(CX);
    push16(DX);
    push16(SI);
    push16(DI);
    push16(DS);
    push16(ES);
    push16(BP);
    cpu.df = 0;
    SI = 0;
    DI = 0;
    lodsw();
    cmp16(AX, 0x4E52);  // "RN"
    if (jne()) goto L698B;
    ENTRY(67D3);  // SI = 2: "C" and the method byte
    lodsw();
    cmp16(AX, 0x0243);
    if (jne()) goto L698B;
    ENTRY(67DC);  // SI = 4: the sizes, the move, and the whole decoding
    rnc_header(m2g);
    call_near(gm_01_69a2, 0x67DF);
    WR16(cs(kM2UnpackedLo), AX);
    WR16(cs(kM2UnpackedHi), BX);
    call_near(gm_01_69a2, 0x67E9);
    AX = add16(AX, 18);
    BX = adc16(BX, 0);
    call_near(gm_01_69ab, 0x67F2);
    WR16(cs(kM2MoveParas), AX);
    // The block ends at or below the output's first paragraph: no move.
    DX = add16(DS, AX);
    cmp16(DX, ES);
    if (jbe()) {
        if (!rnc_admit(m2g, DS, ES, 0)) goto L698B;
        goto L_stream;
    }
    // In place: the room the output needs, U paragraphs from ES.
    CX = and16(neg16(CX), 0x000F);
    AL = RD8(ds(16));
    AH = 0;
    AX = add16(AX, CX);
    AX = add16(AX, RD16(cs(kM2UnpackedLo)));
    BX = adc16(RD16(cs(kM2UnpackedHi)), 0);
    call_near(gm_01_69ab, 0x681D);
    BX = add16(ES, AX);
    cmp16(BX, DX);
    if (jbe()) {  // the block already ends at or beyond the end of the room
        if (!rnc_admit(m2g, DS, ES, 0)) goto L698B;
        goto L_stream;
    }
    if (!rnc_admit(m2g, DS, ES, AX)) goto L698B;
    // Move the block up to end at ES + U, from its top down, 0x1000 paragraphs at a time.
    cpu.df = 1;
L_move:
    AX = RD16(cs(kM2MoveParas));
    CX = AX > 0x1000 ? 0x1000 : static_cast<u16>(AX);
    WR16(cs(kM2MoveParas), sub16(AX, CX));
    DX = sub16(DX, CX);
    BX = sub16(BX, CX);
    DS = DX;
    ES = BX;
    SI = static_cast<u32>(static_cast<u16>(CX)) * 16 - 2;
    DI = SI;
    CX = static_cast<u32>(static_cast<u16>(CX)) * 8;
    rt_rep_movs16(2, cpu.sbase[SR_DS]);
    if (RD16(cs(kM2MoveParas)) != 0) {
        POLL();
        goto L_move;
    }
    ES = DX;  // the output starts where the block started
    DS = BX;  // the block at its new place
    cpu.df = 0;
L_stream:  // the first bit-buffer byte: its two flag bits dropped, then the marker
    rnc_start(m2g);
    SI = 0x12;
    DI = 0;
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = static_cast<u32>(AL) << 2 | 2;
    goto L_top;

    // A bit read is ADD AL,AL: the bit goes to CF; ZF says the marker left and the buffer is
    // empty, and the load takes the next byte: AL = 2 x byte + CF, its bit 7 the bit read.
    ENTRY(686B);  // load for a count bit of a literal run
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    goto L_run_bit;
    ENTRY(6870);  // a literal run: four count bits into BH, then 12 + 4n bytes as words
    CL = 4;
L_run_next:
    AL = add8(AL, AL);
    if (je()) {
        POLL();
        goto L686B;
    }
L_run_bit:
    BH = rcl8(BH, 1);
    if (loop()) {
        POLL();
        goto L_run_next;
    }
    CX = (static_cast<u32>(BH) + 3) * 2;
    if (!rnc_in_ok(m2g, static_cast<u16>(CX) * 2u) || !rnc_out_ok(m2g, static_cast<u16>(CX) * 2u)) goto L_damaged;
    rt_rep_movs16(2, cpu.sbase[SR_DS]);
    goto L_top;
    ENTRY(6884);  // load for the first length bit of a 1 0 command
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    goto L_len_a;
    ENTRY(6889);  // load for the second length bit
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    goto L_len_2;
    ENTRY(688E);  // load for the third length bit
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    goto L_len_b;
    ENTRY(6893);  // load for the first distance bit
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    goto L_dist_1;
    ENTRY(6898);  // load for the second distance bit
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    goto L_dist_2;
    ENTRY(689D);  // load for the third distance bit
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    goto L_dist_3;
    ENTRY(68A2);  // load for the last distance bit of the short or the long form
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    goto L_last_bit;
    ENTRY(68A7);  // the length bits of a 1 0 command: CX = 2, BH = 0
    AL = add8(AL, AL);
    if (je()) {
        POLL();
        goto L6884;
    }
L_len_a:
    CL = adc8(CL, CL);  // 4 + a
    AL = add8(AL, AL);
    if (je()) {
        POLL();
        goto L6889;
    }
L_len_2:
    if (jae()) goto L_distance;  // length 4 or 5
    CX = dec16(CX);
    AL = add8(AL, AL);
    if (je()) {
        POLL();
        goto L688E;
    }
L_len_b:
    CX = adc16(CX, CX);  // 6 + 2a + b
    cmp8(CL, 9);
    if (je()) {
        POLL();
        goto L6870;
    }
L_distance:  // the distance bits into BH (0 on arrival)
    AL = add8(AL, AL);
    if (je()) {
        POLL();
        goto L6893;
    }
L_dist_1:
    if (jae()) goto L_copy;
    AL = add8(AL, AL);
    if (je()) {
        POLL();
        goto L6898;
    }
L_dist_2:
    BH = rcl8(BH, 1);
    AL = add8(AL, AL);
    if (je()) {
        POLL();
        goto L689D;
    }
L_dist_3:
    if (jb()) goto L6925;  // the long form
    test8(BH, BH);
    if (jne()) goto L_copy;  // 1 1 0: high part 1
    BH = 1;
    // 1 0 0 x: high part 2 + x, by way of the last distance bit
L_last_read:
    AL = add8(AL, AL);
    if (je()) {
        POLL();
        goto L68A2;
    }
L_last_bit:
    BH = rcl8(BH, 1);
L_copy:  // the distance's low byte, then CX bytes from BX + 1 behind, byte after byte
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    BL = RD8(ds(SI));
    SI += 1;
    if (!rnc_back_ok(m2g, static_cast<u32>(static_cast<u16>(BX)) + 1) || !rnc_out_ok(m2g, static_cast<u16>(CX)))
        goto L_damaged;
    BP = SI;
    SI = DI - 1 - BX;
    rt_rep_movs16(1, cpu.sbase[SR_ES]);
    SI = BP;
    goto L_top;
    ENTRY(68F0);  // load for a command's first bit
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    if (jb()) goto L_match;
L_literal:
    if (!rnc_in_ok(m2g, 1) || !rnc_out_ok(m2g, 1)) goto L_damaged;
    movsb(cpu.sbase[SR_DS]);
L_top:  // the command loop: a command's first bit
    AL = add8(AL, AL);
    if (jb()) goto L_one;
    if (!rnc_in_ok(m2g, 1) || !rnc_out_ok(m2g, 1)) goto L_damaged;
    movsb(cpu.sbase[SR_DS]);
    AL = add8(AL, AL);
    if (jae()) {
        POLL();
        goto L_literal;
    }
L_one:
    if (je()) {  // the marker: the buffer is empty
        POLL();
        goto L68F0;
    }
L_match:  // 1: the match bits
    BH = 0;
    CX = 2;
    AL = add8(AL, AL);
    if (je()) goto L6936;
L_m2:
    if (jae()) {  // 1 0: the length bits
        POLL();
        goto L68A7;
    }
    AL = add8(AL, AL);
    if (je()) goto L693B;
L_m3:
    if (jae()) {  // 1 1 0: a copy of 2
        POLL();
        goto L_copy;
    }
    CX = 3;
    AL = add8(AL, AL);
    if (je()) goto L6940;
L_m4:
    if (jae()) {  // 1 1 1 0: a copy of 3
        POLL();
        goto L_distance;
    }
    // 1 1 1 1: the length byte; 0 ends the chunk
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    CL = RD8(ds(SI));
    SI += 1;
    test8(CL, CL);
    if (je()) goto L694F;
    CX += 8;
    POLL();
    goto L_distance;
    ENTRY(6925);  // the long form of the distance bits: d4, d5 and perhaps d6
    AL = add8(AL, AL);
    if (je()) goto L6945;
L_d4:
    BH = rcl8(BH, 1);
    BH = or8(BH, 4);
    AL = add8(AL, AL);
    if (je()) goto L694A;
L_d5:
    POLL();
    if (jb()) goto L_copy;
    goto L_last_read;
    ENTRY(6936);  // load for the second bit of a match command
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    POLL();
    goto L_m2;
    ENTRY(693B);  // load for the third bit of a match command
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    POLL();
    goto L_m3;
    ENTRY(6940);  // load for the fourth bit of a match command
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    POLL();
    goto L_m4;
    ENTRY(6945);  // load for d4 of the long form
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    POLL();
    goto L_d4;
    ENTRY(694A);  // load for d5 of the long form
    if (!rnc_in_ok(m2g, 1)) goto L_damaged;
    lodsb();
    AL = adc8(AL, AL);
    POLL();
    goto L_d5;
    ENTRY(694F);  // the chunk end: the same linear positions as ES:8000+ and DS:0-15, then the continuation bit
    push16(AX);
    BX = SI >> 4;
    ES = ES + (DI >> 4) - 0x800;
    DI = (DI & 0xF) + 0x8000;
    DS = DS + BX;
    SI = SI & 0xF;
    AX = pop16();
    CL = 4;
    AL = add8(AL, AL);
    if (je()) {
        if (!rnc_in_ok(m2g, 1)) goto L_damaged;
        lodsb();
        AL = adc8(AL, AL);
    }
    if (jb()) {
        POLL();
        goto L_top;
    }
    ENTRY(6980);  // the normal end
    goto L6994;
    ENTRY(698B);  // the end after a failed signature test (and of a refused block)
    xor16(AX, AX);
    ENTRY(698F);  // the shared tail: the saved registers on the stack
    ENTRY(6994);  // the shared tail: the saved registers on the stack
    rnc_end(m2g);
    BP = pop16();
    ES = pop16();
    DS = pop16();
    DI = pop16();
    SI = pop16();
    DX = pop16();
    CX = pop16();
    BX = pop16();
    AX = pop16();
    RET();
L_damaged:
    rnc_give_up(m2g);
    goto L698B;
}
void gm_01_67bc() { unpack_m2(0x67bc); }
void gm_01_67d3() { unpack_m2(0x67d3); }
void gm_01_67dc() { unpack_m2(0x67dc); }
void gm_01_686b() { unpack_m2(0x686b); }
void gm_01_6870() { unpack_m2(0x6870); }
void gm_01_6884() { unpack_m2(0x6884); }
void gm_01_6889() { unpack_m2(0x6889); }
void gm_01_688e() { unpack_m2(0x688e); }
void gm_01_6893() { unpack_m2(0x6893); }
void gm_01_6898() { unpack_m2(0x6898); }
void gm_01_689d() { unpack_m2(0x689d); }
void gm_01_68a2() { unpack_m2(0x68a2); }
void gm_01_68a7() { unpack_m2(0x68a7); }
void gm_01_68f0() { unpack_m2(0x68f0); }
void gm_01_6925() { unpack_m2(0x6925); }
void gm_01_6936() { unpack_m2(0x6936); }
void gm_01_693b() { unpack_m2(0x693b); }
void gm_01_6940() { unpack_m2(0x6940); }
void gm_01_6945() { unpack_m2(0x6945); }
void gm_01_694a() { unpack_m2(0x694a); }
void gm_01_694f() { unpack_m2(0x694f); }
void gm_01_6980() { unpack_m2(0x6980); }
void gm_01_698b() { unpack_m2(0x698b); }
void gm_01_698f() { unpack_m2(0x698f); }
void gm_01_6994() { unpack_m2(0x6994); }

// 1:69A2 the big-endian u32 at DS:SI into BX:AX
void gm_01_69a2() {
    call_near(gm_01_69a7, 0x69A5);
    BX = AX;
    JUMP(gm_01_69a7);
}

// 1:69A7 the big-endian u16 at DS:SI into AX
void gm_01_69a7() {
    lodsw();
    AX = static_cast<u32>(static_cast<u16>(AX) >> 8 | static_cast<u16>(AX) << 8);
    RET();
}

// 1:69AB byte count BX:AX to paragraphs in AX, rounded up; CX = the count's last four bits
void gm_01_69ab() {
    push16(AX);
    CX = and16(AX, 0x000F);
    BX = static_cast<u32>((BL & 0xF) << 12 | BL >> 4);
    AX = static_cast<u32>((BX & 0xF000) | static_cast<u16>(pop16()) >> 4);
    if (static_cast<u16>(CX) != 0) AX += 1;
    test16(CX, CX);
    RET();
}

// ---------------------------------------------------------------------------------------------
// Joystick port: buttons and axis timing. The joystick link of the timer chain (1:8C51) calls
// both while the joystick is the input device. Two short jumps to the next instruction follow
// each port access (an I/O delay on the PC); the code after each of them is an entry of its own
// and only goes on.

// 1:69BE read the joystick's two buttons: AL = bit 4 button 1, bit 5 button 2, 1 = held
static void joy_buttons_read(u16 entry) {
    switch (entry) {
        case 0x69c5: goto L69c5;
        case 0x69c7: goto L69c7;
        default: break;
    }
    push16(DX);
    DX = 0x201;
    AL = rt_in8(DX, AT(0x69C2));
    ENTRY(69c5);  // AL = the game port byte; the second delay jump
    ENTRY(69c7);  // AL = the game port byte (a button bit reads 0 while held)
    AL = and8(AL ^ 0xFFu, 0x30);
    DX = pop16();
    RET();
}
void gm_01_69be() { joy_buttons_read(0x69be); }
void gm_01_69c5() { joy_buttons_read(0x69c5); }
void gm_01_69c7() { joy_buttons_read(0x69c7); }

// 1:69CD time joystick A's two axes against timer channel 0: CF = 0 with CX = the x time and
// DX = the y time in counter units, CF = 1 on a time-out. Frame from BP: [BP-2] x time,
// [BP-4] y time, then the saved AX, BX and SI.
//
// An axis bit that already reads low right after the fire has no stick behind it: a one-shot
// holds its bit high for tens of microseconds at the least, far longer than the port access
// after the fire. Such a sample is taken as a time-out, as a missing stick gives on a PC, so
// the link stores the low thresholds, which read as centre. The test is one read right after
// the fire, not a mark on the first pass, so that an entry into the passes runs them as the
// head's own passes do.
// (The emulated game port reads 0xF0, every axis bit low at once; taken as a time, the few
// counts that elapse would read as right and down and walk the player off on his own.)
static void joy_axes_time(u16 entry) {
    switch (entry) {
        case 0x69e2: goto L69e2;
        case 0x69e4: goto L69e4;
        case 0x69e8: goto L69e8;
        case 0x69ea: goto L69ea;
        case 0x69f0: goto L69f0;
        case 0x69f2: goto L69f2;
        case 0x69ff: goto L69ff;
        case 0x6a01: goto L6a01;
        case 0x6a05: goto L6a05;
        case 0x6a07: goto L6a07;
        case 0x6a0d: goto L6a0d;
        case 0x6a0f: goto L6a0f;
        case 0x6a1b: goto L6a1b;
        case 0x6a1d: goto L6a1d;
        case 0x6a4b: goto L6a4b;
        default: break;
    }
    push16(BP);
    BP = SP;
    SP = sub16(SP, 4);
    push16(AX);
    push16(BX);
    push16(SI);
    DX = 0x201;
    BL = 3;  // axes still pending: bit 0 x, bit 1 y
    AL = 0;
    // Latch channel 0.
    rt_out8(0x43, AL, AT(0x69DE));
    ENTRY(69e2);  // the second delay jump after the first latch
    ENTRY(69e4);  // channel 0 latched
    AL = rt_in8(0x40, AT(0x69E4));
    ENTRY(69e8);  // AL = the start count's low byte; the second delay jump
    ENTRY(69ea);  // AL = the start count's low byte
    AH = AL;
    AL = rt_in8(0x40, AT(0x69EC));
    ENTRY(69f0);  // AH = low byte, AL = high byte of the start count; the second delay jump
    ENTRY(69f2);  // AH = low byte, AL = high byte of the start count
    xchg(AH, AL);
    SI = AX;
    rt_out8(DX, AL, AT(0x69F7));                        // fire the one-shots
    if ((rt_in8(DX, AT(0x69F7)) & 3) != 3) goto L6a4b;  // no stick: see above
pass:
    AL = 0;
    rt_out8(0x43, AL, AT(0x69FB));
    ENTRY(69ff);  // channel 0 latched for this pass; the second delay jump
    ENTRY(6a01);  // channel 0 latched for this pass; SI = start count, BL = pending axes
    AL = rt_in8(0x40, AT(0x6A01));
    ENTRY(6a05);  // AL = the current count's low byte; the second delay jump
    ENTRY(6a07);  // AL = the current count's low byte
    CL = AL;
    AL = rt_in8(0x40, AT(0x6A09));
    ENTRY(6a0d);  // CL = low byte, AL = high byte of the current count; the second delay jump
    ENTRY(6a0f);  // CL = low byte, AL = high byte of the current count
    CH = AL;
    CX = sub16(CX, SI);
    if (jns()) goto L6a4b;  // the counter reloaded, stood still or ran past half its range
    CX = neg16(CX);
    AL = rt_in8(DX, AT(0x6A18));
    ENTRY(6a1b);  // AL = the game port byte, CX = counts since the fire; the second delay jump
    ENTRY(6a1d);  // AL = the game port byte, CX = counts since the fire, BL = pending axes
    AL = and8(AL, 3);
    cmp8(AL, BL);
    if (je()) {
        POLL();
        goto pass;
    }
    BH = sub8(BL, AL);  // the axes that fell since the previous pass
    BL = and8(BL, AL);
    if (BH & 1) WR16(ss(BP - 2), CX);
    if (BH & 2) WR16(ss(BP - 4), CX);
    test8(BL, BL);
    if (jne()) {
        POLL();
        goto pass;
    }
    CX = RD16(ss(BP - 2));
    DX = RD16(ss(BP - 4));
    cpu.cf = 0;
pops:
    SI = pop16();
    BX = pop16();
    AX = pop16();
    SP = BP;
    BP = pop16();
    RET();
    ENTRY(6a4b);  // the time-out exit: the frame and the saved AX, BX, SI on the stack
    cpu.cf = 1;
    POLL();
    goto pops;
}
void gm_01_69cd() { joy_axes_time(0x69cd); }
void gm_01_69e2() { joy_axes_time(0x69e2); }
void gm_01_69e4() { joy_axes_time(0x69e4); }
void gm_01_69e8() { joy_axes_time(0x69e8); }
void gm_01_69ea() { joy_axes_time(0x69ea); }
void gm_01_69f0() { joy_axes_time(0x69f0); }
void gm_01_69f2() { joy_axes_time(0x69f2); }
void gm_01_69ff() { joy_axes_time(0x69ff); }
void gm_01_6a01() { joy_axes_time(0x6a01); }
void gm_01_6a05() { joy_axes_time(0x6a05); }
void gm_01_6a07() { joy_axes_time(0x6a07); }
void gm_01_6a0d() { joy_axes_time(0x6a0d); }
void gm_01_6a0f() { joy_axes_time(0x6a0f); }
void gm_01_6a1b() { joy_axes_time(0x6a1b); }
void gm_01_6a1d() { joy_axes_time(0x6a1d); }
void gm_01_6a4b() { joy_axes_time(0x6a4b); }

// ---------------------------------------------------------------------------------------------
// Keyboard driver. While installed, every scan byte updates `key_last` (DS:988C) and the
// 128-byte table `key_down` (DS:988D); the old vector is kept in `old_int9` (DS:990D offset,
// DS:990F segment).

// 1:6A4E install the keyboard interrupt handler on vector 9
void gm_01_6a4e() {
    push16(AX);
    push16(BX);
    push16(DX);
    push16(DS);
    push16(ES);
    DS = 0x1F41;
    AX = 0x3509;
    rt_int(0x21, AT(0x6A5B));
    WR16(ds(0x990F), ES);
    WR16(ds(0x990D), BX);
    DS = 0x1010;
    AX = 0x2509;
    DX = 0x6A8C;
    rt_int(0x21, AT(0x6A6F));
    ES = pop16();
    DS = pop16();
    DX = pop16();
    BX = pop16();
    AX = pop16();
    RET();
}

// 1:6A77 put the keyboard vector back from `old_int9`
void gm_01_6a77() {
    push16(AX);
    push16(DX);
    push16(DS);
    DS = 0x1F41;
    {
        const u16 off = static_cast<u16>(RD16(ds(0x990D)));
        const u16 seg = static_cast<u16>(RD16(ds(0x990F)));
        DX = off;
        DS = seg;
    }
    AX = 0x2509;
    rt_int(0x21, AT(0x6A86));
    DS = pop16();
    DX = pop16();
    AX = pop16();
    RET();
}

// 1:6A8C keyboard interrupt handler: one scan byte into `key_last` and `key_down`. The byte
// 0xE0 of an extended key is no special case: it reads as the break code of key 0x60.
static void keyboard_irq(u16 entry) {
    switch (entry) {
        case 0x6a99: goto L6a99;
        case 0x6a9b: goto L6a9b;
        case 0x6aa1: goto L6aa1;
        case 0x6aa3: goto L6aa3;
        case 0x6aa9: goto L6aa9;
        case 0x6aab: goto L6aab;
        case 0x6ab1: goto L6ab1;
        case 0x6ab3: goto L6ab3;
        case 0x6ac9: goto L6ac9;
        default: break;
    }
    push16(AX);
    push16(BX);
    push16(DS);
    AX = 0x1F41;
    DS = AX;
    AL = rt_in8(0x60, AT(0x6A95));
    ENTRY(6a99);  // AL = scan byte; the second delay jump
    ENTRY(6a9b);  // AL = scan byte
    BL = AL;
    AL = rt_in8(0x61, AT(0x6A9D));
    ENTRY(6aa1);  // AL = the port 0x61 byte, BL = scan byte; the second delay jump
    ENTRY(6aa3);  // AL = the port 0x61 byte, BL = scan byte: pulse the keyboard acknowledge (bit 7)
    AL = or8(AL, 0x80);
    rt_out8(0x61, AL, AT(0x6AA5));
    ENTRY(6aa9);  // AL = the port 0x61 byte with bit 7 set, BL = scan byte; the second delay jump
    ENTRY(6aab);  // AL = the port 0x61 byte with bit 7 set, BL = scan byte
    AL = and8(AL, 0x7F);
    rt_out8(0x61, AL, AT(0x6AAD));
    ENTRY(6ab1);  // BL = scan byte; the second delay jump
    ENTRY(6ab3);  // BL = scan byte: make or break
    AL = BL;
    BX = and16(BX, 0x7F);
    test8(AL, AL);
    if (js()) goto L6ac9;
    WR8(ds(0x988C), AL);
    WR8(ds(0x988D + BX), 0xFF);
    goto eoi;
    ENTRY(6ac9);  // break code; BX = its key number
    WR8(ds(0x988C), 0xFF);
    WR8(ds(0x988D + BX), 0);
eoi:
    AL = 0x20;
    rt_out8(0x20, AL, AT(0x6AD5));
    DS = pop16();
    BX = pop16();
    AX = pop16();
    IRET();
}
void gm_01_6a8c() { keyboard_irq(0x6a8c); }
void gm_01_6a99() { keyboard_irq(0x6a99); }
void gm_01_6a9b() { keyboard_irq(0x6a9b); }
void gm_01_6aa1() { keyboard_irq(0x6aa1); }
void gm_01_6aa3() { keyboard_irq(0x6aa3); }
void gm_01_6aa9() { keyboard_irq(0x6aa9); }
void gm_01_6aab() { keyboard_irq(0x6aab); }
void gm_01_6ab1() { keyboard_irq(0x6ab1); }
void gm_01_6ab3() { keyboard_irq(0x6ab3); }
void gm_01_6ac9() { keyboard_irq(0x6ac9); }

// ---------------------------------------------------------------------------------------------
// Mouse driver over INT 33h functions 5 and 0Bh. The game keeps a pointer of its own: `mouse_x`
// (DS:9912) and `mouse_y` (DS:9914) inside the inclusive signed limits `mouse_x_min`,
// `mouse_x_max`, `mouse_y_min`, `mouse_y_max` (DS:9916 to DS:991C); `mouse_buttons_prev`
// (DS:991E) holds the buttons of the last read. Every clamp tests the minimum first and the
// maximum only for a value not below it.

// 1:6ADC new mouse button presses: BX = buttons down now that were up at the last read (bit 0
// left, bit 1 right), flags of that AND; CX and DX as function 5 left them
void gm_01_6adc() {
    push16(AX);
    push16(DS);
    DS = 0x1F41;
    AX = 5;
    BX = xor16(BX, BX);
    rt_int(0x33, AT(0x6AE8));
    BX = AX;
    {
        const u16 prev = static_cast<u16>(RD16(ds(0x991E)));
        WR16(ds(0x991E), AX);
        AX = prev;
    }
    AX = AX ^ 0xFFFFu;
    BX = and16(BX, AX);
    DS = pop16();
    AX = pop16();
    RET();
}

// 1:6AF7 pointer motion: half the motion counts moved into the limits; CX = `mouse_x`,
// DX = `mouse_y`. Works through the caller's DS (the game's data segment).
static void mouse_motion(u16 entry) {
    switch (entry) {
        case 0x6b12: goto L6b12;
        case 0x6b30: goto L6b30;
        default: break;
    }
    push16(AX);
    push16(DS);
    AX = 0x0B;
    rt_int(0x33, AT(0x6AFC));
    CX = sar16(CX, 1);
    DX = sar16(DX, 1);
    CX = add16(CX, RD16(ds(0x9912)));
    cmp16(CX, RD16(ds(0x9916)));
    if (jge()) goto L6b12;
    CX = RD16(ds(0x9916));
    goto store_x;
    ENTRY(6b12);  // CX = new x, not below `mouse_x_min`; half the y motion in DX
    cmp16(CX, RD16(ds(0x9918)));
    if (jle()) goto store_x;
    CX = RD16(ds(0x9918));
store_x:
    WR16(ds(0x9912), CX);
    DX = add16(DX, RD16(ds(0x9914)));
    cmp16(DX, RD16(ds(0x991A)));
    if (jge()) goto L6b30;
    DX = RD16(ds(0x991A));
    goto store_y;
    ENTRY(6b30);  // DX = new y, not below `mouse_y_min`
    cmp16(DX, RD16(ds(0x991C)));
    if (jle()) goto store_y;
    DX = RD16(ds(0x991C));
store_y:
    WR16(ds(0x9914), DX);
    DS = pop16();
    AX = pop16();
    RET();
}
void gm_01_6af7() { mouse_motion(0x6af7); }
void gm_01_6b12() { mouse_motion(0x6b12); }
void gm_01_6b30() { mouse_motion(0x6b30); }

// 1:6B41 read the mouse: BX = new presses, CX = `mouse_x`, DX = `mouse_y`
void gm_01_6b41() {
    call_near(gm_01_6adc, 0x6B44);
    JUMP(gm_01_6af7);
}

// 1:6B46 set the pointer position to CX, DX within the limits; no mouse driver call
static void mouse_set_position(u16 entry) {
    switch (entry) {
        case 0x6b58: goto L6b58;
        case 0x6b6e: goto L6b6e;
        default: break;
    }
    push16(DS);
    AX = 0x1F41;
    DS = AX;
    cmp16(CX, RD16(ds(0x9916)));
    if (jge()) goto L6b58;
    CX = RD16(ds(0x9916));
    goto test_y;
    ENTRY(6b58);  // CX = x, not below `mouse_x_min`; DX = y
    cmp16(CX, RD16(ds(0x9918)));
    if (jle()) goto test_y;
    CX = RD16(ds(0x9918));
test_y:
    cmp16(DX, RD16(ds(0x991A)));
    if (jge()) goto L6b6e;
    DX = RD16(ds(0x991A));
    goto store;
    ENTRY(6b6e);  // CX = clamped x; DX = y, not below `mouse_y_min`
    cmp16(DX, RD16(ds(0x991C)));
    if (jle()) goto store;
    DX = RD16(ds(0x991C));
store:
    WR16(ds(0x9912), CX);
    WR16(ds(0x9914), DX);
    DS = pop16();
    RET();
}
void gm_01_6b46() { mouse_set_position(0x6b46); }
void gm_01_6b58() { mouse_set_position(0x6b58); }
void gm_01_6b6e() { mouse_set_position(0x6b6e); }

// 1:6B82 set the pointer limits: AX = x min, CX = x max, BX = y min, DX = y max, bounded to the
// 320 x 200 screen; limits with a minimum above its maximum are refused, silently
static void mouse_set_limits(u16 entry) {
    switch (entry) {
        case 0x6bcf: goto L6bcf;
        case 0x6bec: goto L6bec;
        default: break;
    }
    push16(SI);
    push16(DS);
    cmp16(AX, 0);
    if (jl()) AX = 0;
    cmp16(CX, 319);
    if (jg()) CX = 319;
    cmp16(DX, 199);
    if (jg()) DX = 199;
    cmp16(BX, 0);
    if (jl()) BX = 0;
    cmp16(AX, CX);
    if (jg()) goto done;
    cmp16(BX, DX);
    if (jg()) goto done;
    SI = 0x1F41;
    DS = SI;
    WR16(ds(0x9916), AX);
    WR16(ds(0x991A), BX);
    WR16(ds(0x9918), CX);
    WR16(ds(0x991C), DX);
    AX = RD16(ds(0x9912));
    cmp16(AX, RD16(ds(0x9916)));
    if (jge()) goto L6bcf;
    AX = RD16(ds(0x9916));
    WR16(ds(0x9912), AX);
    goto clamp_y;
    ENTRY(6bcf);  // AX = `mouse_x`, not below the new minimum
    cmp16(AX, RD16(ds(0x9918)));
    if (jle()) goto clamp_y;
    AX = RD16(ds(0x9918));
    WR16(ds(0x9912), AX);
clamp_y:
    AX = RD16(ds(0x9914));
    cmp16(AX, RD16(ds(0x991A)));
    if (jge()) goto L6bec;
    AX = RD16(ds(0x991A));
    WR16(ds(0x9914), AX);
    goto done;
    ENTRY(6bec);  // AX = `mouse_y`, not below the new minimum
    cmp16(AX, RD16(ds(0x991C)));
    if (jle()) goto done;
    AX = RD16(ds(0x991C));
    WR16(ds(0x9914), AX);
done:
    DS = pop16();
    SI = pop16();
    RET();
}
void gm_01_6b82() { mouse_set_limits(0x6b82); }
void gm_01_6bcf() { mouse_set_limits(0x6bcf); }
void gm_01_6bec() { mouse_set_limits(0x6bec); }

namespace {

// ---- sprite blitter: the BP frame of 1:6D8C and the code-segment words it uses ----
constexpr u16 kBlitX = 4;            // [BP+4] x; the right edge of a mirrored sprite
constexpr u16 kBlitY = 6;            // [BP+6] y
constexpr u16 kBlitWidth = 0xFFFE;   // [BP-2]
constexpr u16 kBlitHeight = 0xFFFC;  // [BP-4]
constexpr u16 kStream0 = 0xFFFA;     // [BP-6] .. [BP-12]: next row of streams 0 to 3
constexpr u16 kStream1 = 0xFFF8;
constexpr u16 kStream2 = 0xFFF6;
constexpr u16 kStream3 = 0xFFF4;
constexpr u16 kBlitMirror = 0xFFF2;      // [BP-14]
constexpr u16 kClipAmount = 0x7275;      // CS: the leading cut
constexpr u16 kRecordDirty = 0x0BF7;     // CS: non-zero appends a DirtyRect per sprite
constexpr u16 kBlitRowOffsets = 0x6BFC;  // CS: 200 words, the offset of each page row
constexpr u16 kGameData = 0x1F41;
constexpr u16 kDirtyListA001 = 0x0358;   // DS: the DirtyList of page 0xA001 ...
constexpr u16 kDirtyListOther = 0x0616;  // ... and of every other page
constexpr u32 kDirtyRoom = 87;           // rectangles each list holds
constexpr u16 kRowBytes = 112;

u32 frame(u16 off) { return ss(BP + off); }

// A full DirtyList takes the new box into its last one, so that the flush still restores
// everything drawn, and neither list runs into what follows it.
bool g_dirty_merge = false;

void store_dirty(u32 x, u32 y, u32 w, u32 h) {
    if (!g_dirty_merge) {
        WR16(ds(DI), x);
        WR16(ds(DI + 2), y);
        WR16(ds(DI + 4), w);
        WR16(ds(DI + 6), h);
        return;
    }
    g_dirty_merge = false;
    host_log_once(AT(0x6F14), "dirty list full: the box merged into its last one, at %04x (1:6f14)",
                  static_cast<u16>(DI));
    const s32 x0 = static_cast<s16>(RD16(ds(DI))), y0 = static_cast<s16>(RD16(ds(DI + 2)));
    const s32 r0 = x0 + RD16(ds(DI + 4)), b0 = y0 + RD16(ds(DI + 6));
    const s32 nx = std::min<s32>(x0, static_cast<s16>(x)), ny = std::min<s32>(y0, static_cast<s16>(y));
    const s32 nr = std::max<s32>(r0, static_cast<s16>(x) + static_cast<s32>(w & 0xFFFF));
    const s32 nb = std::max<s32>(b0, static_cast<s16>(y) + static_cast<s32>(h & 0xFFFF));
    WR16(ds(DI), nx);
    WR16(ds(DI + 2), ny);
    WR16(ds(DI + 4), nr - nx);
    WR16(ds(DI + 6), nb - ny);
}

}  // namespace

// 1:6D8C draw the Sprite at DS:SI into the page ES at the stack words x, y, mirrored when AX
// is not 0: culls, clips to 320 x 200, records the box, then hands over to a plane drawer
static void blit(u16 entry) {
    switch (entry) {
        case 0x6dcb: goto L6DCB;
        case 0x6dd6: goto L6DD6;
        case 0x6dd8: goto L6DD8;
        case 0x6dea: goto L6DEA;
        case 0x6df5: goto L6DF5;
        case 0x6e00: goto L6E00;
        case 0x6e0b: goto L6E0B;
        case 0x6e38: goto L6E38;
        case 0x6e4d: goto L6E4D;
        case 0x6e62: goto L6E62;
        case 0x6e77: goto L6E77;
        case 0x6ea3: goto L6EA3;
        case 0x6ed6: goto L6ED6;
        case 0x6f14: g_dirty_merge = false; goto L6F14;
        case 0x6f4e: goto L6F4E;
        case 0x6f50: goto L6F50;
        case 0x6f57: goto L6F57;
        case 0x6f5e: goto L6F5E;
        default: break;
    }
    push16(BP);
    BP = SP;
    SP -= 14;
    push16(AX);
    push16(BX);
    push16(CX);
    push16(DX);
    push16(DI);
    WR16(frame(kBlitMirror), AX);
    // The header: width, height and the three stream offsets, counted from stream 0.
    WR16(frame(kBlitWidth), lodsw());
    WR16(frame(kBlitHeight), lodsw());
    BX = lodsw();
    CX = lodsw();
    DX = lodsw();
    WR16(frame(kStream0), SI);
    WR16(frame(kStream3), SI + BX);
    WR16(frame(kStream2), SI + CX);
    WR16(frame(kStream1), SI + DX);
    cmp16(RD16(frame(kBlitMirror)), 0);
    if (jne()) goto L6DD8;
    AX = RD16(frame(kBlitX));
    cmp16(AX, 319);
    if (jle()) goto L6DCB;
    goto L_exit;
    ENTRY(6DCB);  // AX = x <= 319: culled when x + width <= 0
    AX = add16(AX, RD16(frame(kBlitWidth)));
    cmp16(AX, 0);
    if (jg()) goto L6DD6;
    goto L_exit;
    ENTRY(6DD6);  // unmirrored and on the screen: on to the clip
    goto L6DF5;
    ENTRY(6DD8);  // mirrored: x becomes the right edge
    AX = RD16(frame(kBlitX));
    AX = add16(AX, RD16(frame(kBlitWidth)));
    AX = dec16(AX);
    WR16(frame(kBlitX), AX);
    cmp16(AX, 0);
    if (jge()) goto L6DEA;
    goto L_exit;
    ENTRY(6DEA);  // AX = the right edge >= 0: culled when the left edge is beyond 319
    AX = sub16(AX, RD16(frame(kBlitWidth)));
    AX = inc16(AX);
    cmp16(AX, 319);
    if (jle()) goto L6DF5;
    goto L_exit;
    ENTRY(6DF5);  // the vertical cull
    AX = RD16(frame(kBlitY));
    cmp16(AX, 199);
    if (jle()) goto L6E00;
    goto L_exit;
    ENTRY(6E00);  // AX = y <= 199: culled when y + height <= 0
    AX = add16(AX, RD16(frame(kBlitHeight)));
    cmp16(AX, 0);
    if (jg()) goto L6E0B;
    goto L_exit;
    ENTRY(6E0B);  // AX = y + height: the bottom clip, then the top clip
    AX = sub16(AX, 200);
    if (jg()) WR16(frame(kBlitHeight), RD16(frame(kBlitHeight)) - AX);
    // A sprite of height 0 (outside the format) has no rows to draw.
    if (RD16(frame(kBlitHeight)) == 0) {
        host_log_once(AT(0x6E0B), "sprite in segment %04x refused: its height is 0 (1:6e0b)", static_cast<u16>(DS));
        goto L_exit;
    }
    // Nor can a width or height of 32768 or more (a damaged bank) be drawn: the culls and clips
    // compare them as negative numbers and let them through whole, and the drawers and the dirty
    // flush would then run up to 65535 rows of a sprite, or rows of 16384 bytes, every frame.
    if (RD16(frame(kBlitHeight)) >= 0x8000 || RD16(frame(kBlitWidth)) >= 0x8000) {
        host_log_once(AT(0x6E0B), "sprite in segment %04x refused: its width or height is 32768 or more (1:6e0b)",
                      static_cast<u16>(DS));
        goto L_exit;
    }
    AX = RD16(frame(kBlitY));
    cmp16(AX, 0);
    if (jge()) goto L_hclip;
    AX = neg16(AX);
    WR16(frame(kBlitHeight), RD16(frame(kBlitHeight)) - AX);
    WR16(frame(kBlitY), 0);
    push16(AX);
    push16(AX);
    push16(AX);
    CX = AX;
    // Pass over the clipped rows of each stream: 0x00 ends a row, a skip has no data bytes.
    SI = RD16(frame(kStream0));
L_pass0:
    lodsb();
    or8(AL, AL);
    if (je()) goto L6E38;
    if (js()) {
        POLL();
        goto L_pass0;
    }
    AH = 0;
    SI += AX;
    POLL();
    goto L_pass0;
    ENTRY(6E38);  // a row of stream 0 passed over; CX rows left
    if (loop()) {
        POLL();
        goto L_pass0;
    }
    WR16(frame(kStream0), SI);
    CX = pop16();
    SI = RD16(frame(kStream1));
L_pass1:
    lodsb();
    or8(AL, AL);
    if (je()) goto L6E4D;
    if (js()) {
        POLL();
        goto L_pass1;
    }
    AH = 0;
    SI += AX;
    POLL();
    goto L_pass1;
    ENTRY(6E4D);  // a row of stream 1 passed over
    if (loop()) {
        POLL();
        goto L_pass1;
    }
    WR16(frame(kStream1), SI);
    CX = pop16();
    SI = RD16(frame(kStream2));
L_pass2:
    lodsb();
    or8(AL, AL);
    if (je()) goto L6E62;
    if (js()) {
        POLL();
        goto L_pass2;
    }
    AH = 0;
    SI += AX;
    POLL();
    goto L_pass2;
    ENTRY(6E62);  // a row of stream 2 passed over
    if (loop()) {
        POLL();
        goto L_pass2;
    }
    WR16(frame(kStream2), SI);
    CX = pop16();
    SI = RD16(frame(kStream3));
L_pass3:
    lodsb();
    or8(AL, AL);
    if (je()) goto L6E77;
    if (js()) {
        POLL();
        goto L_pass3;
    }
    AH = 0;
    SI += AX;
    POLL();
    goto L_pass3;
    ENTRY(6E77);  // a row of stream 3 passed over
    if (loop()) {
        POLL();
        goto L_pass3;
    }
    WR16(frame(kStream3), SI);
L_hclip:  // the horizontal clip: CX the trailing cut, BX the leading cut
    cmp16(RD16(frame(kBlitMirror)), 0);
    if (jne()) goto L6EA3;
    CX = RD16(frame(kBlitX));
    CX = add16(CX, RD16(frame(kBlitWidth)));
    CX = sub16(CX, 320);
    if (jg()) WR16(frame(kBlitWidth), RD16(frame(kBlitWidth)) - CX);
    BX = neg16(RD16(frame(kBlitX)));
    if (jl()) BX = 0;
    goto L_clip_amount;
    ENTRY(6EA3);  // mirrored: the trailing cut lies left of column 0, the leading cut right of 319
    CX = RD16(frame(kBlitWidth));
    CX = sub16(CX, RD16(frame(kBlitX)));
    CX = dec16(CX);
    if (jg()) WR16(frame(kBlitWidth), RD16(frame(kBlitWidth)) - CX);
    BX = sub16(RD16(frame(kBlitX)), 319);
    if (jl()) BX = 0;
L_clip_amount:
    WR16(cs(kClipAmount), BX);
    // A sprite cut at both sides is wider than the screen: the leading-cut drawers stop at no
    // trailing edge, so it is drawn only while its overflow stays in the page row's unseen
    // columns 320 to 447 (unmirrored); otherwise nothing of it could stay inside the page.
    if (static_cast<s16>(BX) > 0 && static_cast<s16>(CX) > 0 &&
        (RD16(frame(kBlitMirror)) != 0 || static_cast<s16>(CX) > 128))
        goto L_exit;
    if (RD8(cs(kRecordDirty)) == 0) goto L_start_byte;
    push16(DS);
    cmp16(ES, 0xA001);
    if (jne()) goto L6ED6;
    DI = kDirtyListA001;
    goto L_dirty;
    ENTRY(6ED6);  // any page but 0xA001
    DI = kDirtyListOther;
L_dirty:
    DS = kGameData;
    AX = RD16(ds(DI));
    if (static_cast<u16>(AX) >= kDirtyRoom) {
        g_dirty_merge = true;
        AX = kDirtyRoom - 1;
    } else {
        WR16(ds(DI), AX + 1);
    }
    DI = DI + 2 + static_cast<u16>(AX) * 8;
    cmp16(RD16(frame(kBlitMirror)), 0);
    if (jne()) goto L6F14;
    AX = RD16(frame(kBlitX)) + RD16(cs(kClipAmount));
    goto L_dirty_store;
    ENTRY(6F14);  // mirrored: x is the left edge
    AX = RD16(frame(kBlitX)) - RD16(frame(kBlitWidth)) + 1;
L_dirty_store:
    store_dirty(AX, RD16(frame(kBlitY)), RD16(frame(kBlitWidth)) - RD16(cs(kClipAmount)), RD16(frame(kBlitHeight)));
    DS = pop16();
L_start_byte:  // DI: the byte of column x in the first row drawn
    SI = static_cast<u32>(RD16(frame(kBlitY))) * 2;
    DI = RD16(cs(kBlitRowOffsets + SI));
    AX = sar16(RD16(frame(kBlitX)), 2);
    DI += AX;
    push16(RD16(frame(kStream3)));
    push16(RD16(frame(kStream2)));
    push16(RD16(frame(kStream1)));
    push16(RD16(frame(kStream0)));
    cmp16(RD16(frame(kBlitMirror)), 0);
    if (jne()) goto L6F50;
    cmp16(BX, 0);
    if (jg()) JUMP(gm_01_6fb1);
    cmp16(CX, 0);
    if (jle()) goto L6F4E;
    JUMP(gm_01_7039);
    ENTRY(6F4E);  // unmirrored, no cut
    JUMP(gm_01_6f61);
    ENTRY(6F50);  // mirrored
    cmp16(BX, 0);
    if (jle()) goto L6F57;
    JUMP(gm_01_7137);
    ENTRY(6F57);  // mirrored, nothing right of 319
    cmp16(CX, 0);
    if (jle()) goto L6F5E;
    JUMP(gm_01_71c0);
    ENTRY(6F5E);  // mirrored, no cut
    JUMP(gm_01_70e2);
L_exit:
    JUMP(gm_01_726c);
}
void gm_01_6d8c() { blit(0x6d8c); }
void gm_01_6dcb() { blit(0x6dcb); }
void gm_01_6dd6() { blit(0x6dd6); }
void gm_01_6dd8() { blit(0x6dd8); }
void gm_01_6dea() { blit(0x6dea); }
void gm_01_6df5() { blit(0x6df5); }
void gm_01_6e00() { blit(0x6e00); }
void gm_01_6e0b() { blit(0x6e0b); }
void gm_01_6e38() { blit(0x6e38); }
void gm_01_6e4d() { blit(0x6e4d); }
void gm_01_6e62() { blit(0x6e62); }
void gm_01_6e77() { blit(0x6e77); }
void gm_01_6ea3() { blit(0x6ea3); }
void gm_01_6ed6() { blit(0x6ed6); }
void gm_01_6f14() { blit(0x6f14); }
void gm_01_6f4e() { blit(0x6f4e); }
void gm_01_6f50() { blit(0x6f50); }
void gm_01_6f57() { blit(0x6f57); }
void gm_01_6f5e() { blit(0x6f5e); }

// 1:6F61 draw the four streams of an unmirrored sprite that lies inside columns 0 to 319
void gm_01_6f61() {
    rt_out8(0x3C4, 2, AT(0x6F66));
    AL = 1u << (RD16(frame(kBlitX)) & 3);
    CX = 4;
L_plane:
    SI = pop16();
    push16(CX);
    push16(DI);
    rt_out8(0x3C5, AL, AT(0x6F7A));
    push16(AX);
    BX = RD16(frame(kBlitHeight));
    AH = 0;
    DX = DI;
L_row:
    DI = DX;
    lodsb();
    if (AL == 0) goto L_row_end;
    if (AL < 0x80) goto L_run;
    AL = neg8(AL);  // a skip of 256 - b columns
L_skip:
    DI += AX;
    lodsb();  // the next run's count, untested
L_run:
    CX = AX;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    lodsb();
    AL = neg8(AL);
    if (je()) goto L_row_end;
    POLL();
    goto L_skip;
L_row_end:
    DX += kRowBytes;
    BX -= 1;
    if (static_cast<u16>(BX) != 0) {
        POLL();
        goto L_row;
    }
    AX = pop16();
    DI = pop16();
    CX = pop16();
    AL = shl8(AL, 1);
    if (AL == 0x10) {  // from plane 3 to plane 0 of the next byte
        AL = 1;
        DI += 1;
    }
    if (loop()) {
        POLL();
        goto L_plane;
    }
    JUMP(gm_01_726c);
}

// 1:6FB1 draw the four streams of an unmirrored sprite that starts left of column 0, passing
// over the clip_amount columns left of the page in every row
static void blit_left_cut(u16 entry) {
    if (entry == 0x6ffb) goto L6FFB;
    rt_out8(0x3C4, 2, AT(0x6FB6));
    AL = 1u << (RD16(frame(kBlitX)) & 3);
    CX = 4;
    BX = RD16(cs(kClipAmount)) + 3;
L_plane:
    SI = pop16();
    push16(CX);
    push16(DI);
    rt_out8(0x3C5, AL, AT(0x6FD2));
    push16(AX);
    CX = RD16(frame(kBlitHeight));
    AH = 0;
    push16(BX);
    BX = shr16(BX, 2);  // this stream's columns left of column 0
    DX = DI;
L_row:
    DI = DX;
    push16(BX);
    push16(CX);
    lodsb();
    if (AL == 0) goto L_row_end;
    if (AL >= 0x80) goto L_skip;
L_run:  // AX = n
    if (static_cast<u16>(BX) == 0) {
        CX = AX;
        rt_rep_movs16(1, cpu.sbase[SR_DS]);
        goto L_after_run;
    }
    cmp16(AX, BX);
    if (ja()) goto L6FFB;
    SI += AX;  // the whole run is hidden
    DI += AX;
    BX -= AX;
    goto L_after_run;
    ENTRY(6FFB);  // a run longer than the hidden count: its visible rest
    SI += BX;
    DI += BX;
    AX -= BX;
    BX = 0;
    CX = AX;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
L_after_run:
    lodsb();
    if (AL == 0) goto L_row_end;
L_skip:
    AL = neg8(AL);
    DI += AX;
    if (static_cast<u16>(BX) != 0) {
        BX = sub16(BX, AX);
        if (jl()) BX = 0;
    }
    lodsb();
    if (AL == 0) goto L_row_end;
    POLL();
    goto L_run;
L_row_end:
    DX += kRowBytes;
    CX = pop16();
    BX = pop16();
    if (loop()) {
        POLL();
        goto L_row;
    }
    BX = pop16();
    BX -= 1;
    AX = pop16();
    DI = pop16();
    AL = shl8(AL, 1);
    if (AL == 0x10) {
        AL = 1;
        DI += 1;
    }
    CX = pop16();
    if (loop()) {
        POLL();
        goto L_plane;
    }
    JUMP(gm_01_726c);
}
void gm_01_6fb1() { blit_left_cut(0x6fb1); }
void gm_01_6ffb() { blit_left_cut(0x6ffb); }

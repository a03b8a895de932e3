/*
 * Stands in for the game routines that interaction code calls, so a test can run a click handler
 * or dispatch without the real neighbours. Calls pass through Neighbours::standin, which matches
 * the function, logs its offset, runs a small model on emulated registers and memory, and returns
 * near on its behalf. The models share the data segment and pass results back in AX, DI, CF and
 * ZF, as their callers expect. With record_targets set, no model runs and whatever the routine
 * under test transfers to is just recorded.
 */
#include "interaction_fixture.h"

#include <ostream>

namespace test {

namespace {

using namespace gm;

u16 d16(u16 off) { return static_cast<u16>(RD16(ds(off))); }
u8 d8(u16 off) { return static_cast<u8>(RD8(ds(off))); }

// 1:8822: the player stopped; every register and flag kept.
void stop_player() {
    WR8(ds(dv::walk_enabled), 0);
    WR8(ds(dv::panel_enabled), 0);
    WR8(ds(dv::zones_enabled), 0);
    WR16(ds(dv::walk_steps), 0);
    WR16(ds(dv::walk_target), 0);
    // Each channel of record 1 restarts at index 0 with countdown 1 and period 2; its stream word
    // is left as it was.
    for (int c = 0; c < 3; ++c) {
        const u16 a = dv::chan(1, c);
        WR8(ds(a + 2), 0);
        WR8(ds(a + 3), 1);
        WR8(ds(a + 4), 2);
    }
}

// The pointer's answer of both responses: frame f, channel 0 {0x9976, 0, 15, 1}.
void pointer_answer(u8 f) {
    WR8(ds(dv::record(0) + 1), f);
    WR16(ds(dv::chan(0, 0)), 0x9976);
    WR8(ds(dv::chan(0, 0) + 2), 0);
    WR8(ds(dv::chan(0, 0) + 3), 15);
    WR8(ds(dv::chan(0, 0) + 4), 1);
}

// 1:886B: the player stopped; a walk to `scripted_target` of `Neighbours::walk` steps when
// `arrival_action` channel 0 is set; AX the steps (1 for none); CF = 1.
void accept() {
    // Must come first, since it zeroes the walk target and steps that the branch below may set.
    // Called directly, it adds no entry of its own to calls.
    stop_player();
    AX = 1;
    if (d16(dv::arrival0) != 0) {
        WR16(ds(dv::walk_target), dv::target_next);
        WR16(ds(dv::walk_steps), static_cast<u16>(Neighbours::walk));
        AX = Neighbours::walk == 0 ? 1 : Neighbours::walk;
    }
    pointer_answer(1);
    cpu.cf = 1;
}

// 1:88BC, 1:88D9, 1:88F3: find, add and remove item AX.
int find_item(u16 item) {
    // The first match wins. An empty slot holds 0xFFFF, so searching for 0xFFFF finds the first
    // free one.
    for (int i = 0; i < 10; ++i)
        if (d16(static_cast<u16>(dv::inventory + 2 * i)) == item) return i;
    return -1;
}
void find() {
    const bool found = find_item(AX) >= 0;
    cpu.zf = found;
    cpu.cf = !found;
}
void add() {
    const int i = find_item(0xFFFF);
    cpu.zf = i >= 0;
    cpu.cf = i < 0;
    // A full list is left untouched and reported by CF = 1, ZF = 0. Duplicates are not checked
    // for.
    if (i >= 0) WR16(ds(static_cast<u16>(dv::inventory + 2 * i)), AX);
}
void remove() {
    const int i = find_item(AX);
    if (i < 0) {
        cpu.cf = 1;
        cpu.zf = 0;
        return;
    }
    // Closes the gap so the items stay packed: removing slot 7 moves slot 8 to 7 and 9 to 8, then
    // slot 9 becomes empty.
    for (int k = i; k < 9; ++k)
        WR16(ds(static_cast<u16>(dv::inventory + 2 * k)), d16(static_cast<u16>(dv::inventory + 2 * k + 2)));
    WR16(ds(dv::inventory + 18), 0xFFFF);
    cpu.cf = 0;
    // ZF tells only whether the removed item sat in the last slot, where nothing had to move.
    cpu.zf = i == 9;
}

// 1:8B6F: one object from the `ObjectTemplate` at BX into the first free record from
// `first_dynamic_slot` to 69: CF = 0 and DI the record, or CF = 1 with DI unchanged (or past
// the table, as `Neighbours::spawn_di_past` asks).
void spawn() {
    const u16 t = BX;
    // Bit 7 of the template's first byte marks an optional object. With those turned off the spawn
    // fails here, leaving DI unchanged even when spawn_di_past is set.
    if ((d8(t) & 0x80) && d8(dv::optional_objects) == 0) {
        cpu.cf = 1;
        return;
    }
    for (int r = d16(dv::first_dynamic_slot); r <= 69; ++r) {
        const u16 rec = dv::record(r);
        // A nonzero first byte means the record is in use.
        if (d8(rec) != 0) continue;
        // The word at template offset 7 points to a second block: three words for record offsets
        // 10 to 14, then three 4-byte channel entries.
        const u16 block = d16(static_cast<u16>(t + 7));
        WR8(ds(rec), d8(static_cast<u16>(t + 1)));
        WR8(ds(rec + 1), d8(static_cast<u16>(t + 2)));
        WR16(ds(rec + 2), d16(static_cast<u16>(t + 3)));
        WR16(ds(rec + 4), d16(static_cast<u16>(t + 5)));
        WR16(ds(rec + 10), d16(block));
        WR16(ds(rec + 12), d16(static_cast<u16>(block + 2)));
        WR16(ds(rec + 14), d16(static_cast<u16>(block + 4)));
        for (int c = 0; c < 3; ++c) {
            // Source entries are 4 bytes apart but channels 5, because the index byte is not in
            // the source and starts at 0. For c = 2 the source is block + 14 and the channel is
            // rec + 26.
            const u16 src = static_cast<u16>(block + 6 + 4 * c), ch = dv::chan(r, c);
            WR16(ds(ch), d16(src));
            WR8(ds(ch + 2), 0);
            WR8(ds(ch + 3), d8(static_cast<u16>(src + 2)));
            WR8(ds(ch + 4), d8(static_cast<u16>(src + 3)));
        }
        DI = rec;
        cpu.cf = 0;
        return;
    }
    // 0x3510 is record(70), 0x2C0A + 33 * 70, the first byte after the last record.
    if (Neighbours::spawn_di_past) DI = 0x3510;
    cpu.cf = 1;
}

// The responses the dispatch rows and click handlers end in: the recorder stands in for each
// (CF = 1), so that a test sees where a dispatch ends without running the response.
const u16 kResponses[] = {
    0x9900, 0x9954, 0x9994, 0x9a48, 0x9aa8, 0x9b86, 0x9bb8, 0x9c73, 0x9cbe, 0x9de4, 0x9e21, 0x9f39, 0x9f85, 0x9fcd,
    0xa07e, 0xa0db, 0xa1d4, 0xa1fa, 0xa220, 0xa245, 0xa26a, 0xa28f, 0xa2d8, 0xa383, 0xa3b8, 0xa406, 0xa46a, 0xa4a3,
    0xa4ad, 0xa4b7, 0xa4c1, 0xa52b, 0xa599, 0xa7bc, 0xa81a, 0xa8ae, 0xa8df, 0xa952, 0xa982, 0xaa6c, 0xaaa3, 0xab60,
    0xabd5, 0xac5e, 0xac8f, 0xae29, 0xafbe, 0xb000, 0xb065, 0xb0a9, 0xb101, 0xb16d, 0xb1f8, 0xb217, 0xb265, 0xb350,
    0xb432, 0xb579, 0xb5d4, 0xb68d, 0xb6a0, 0xb6c4, 0xb6e3, 0xb740, 0xb93d, 0xb968, 0xb9ce, 0xb9f4, 0xba1f, 0xba76,
    0xbaa6, 0xbb8d, 0xbb98, 0xbba3, 0xbbae, 0xbbb8, 0xbbc2, 0xbbcc, 0xbbd6, 0xbbe0, 0xbbea, 0xbbf4, 0xbbfe, 0xbc08,
    0xbc12, 0xbc1c, 0xbc26, 0xbc71, 0xbcdf, 0xbd00, 0xbd73, 0xbdd8};
// Paired with kResponses by index, so both lists must keep the same order; the assertion below
// compares only their lengths.
const fn kResponseFns[] = {
    gm_01_9900, gm_01_9954, gm_01_9994, gm_01_9a48, gm_01_9aa8, gm_01_9b86, gm_01_9bb8, gm_01_9c73, gm_01_9cbe,
    gm_01_9de4, gm_01_9e21, gm_01_9f39, gm_01_9f85, gm_01_9fcd, gm_01_a07e, gm_01_a0db, gm_01_a1d4, gm_01_a1fa,
    gm_01_a220, gm_01_a245, gm_01_a26a, gm_01_a28f, gm_01_a2d8, gm_01_a383, gm_01_a3b8, gm_01_a406, gm_01_a46a,
    gm_01_a4a3, gm_01_a4ad, gm_01_a4b7, gm_01_a4c1, gm_01_a52b, gm_01_a599, gm_01_a7bc, gm_01_a81a, gm_01_a8ae,
    gm_01_a8df, gm_01_a952, gm_01_a982, gm_01_aa6c, gm_01_aaa3, gm_01_ab60, gm_01_abd5, gm_01_ac5e, gm_01_ac8f,
    gm_01_ae29, gm_01_afbe, gm_01_b000, gm_01_b065, gm_01_b0a9, gm_01_b101, gm_01_b16d, gm_01_b1f8, gm_01_b217,
    gm_01_b265, gm_01_b350, gm_01_b432, gm_01_b579, gm_01_b5d4, gm_01_b68d, gm_01_b6a0, gm_01_b6c4, gm_01_b6e3,
    gm_01_b740, gm_01_b93d, gm_01_b968, gm_01_b9ce, gm_01_b9f4, gm_01_ba1f, gm_01_ba76, gm_01_baa6, gm_01_bb8d,
    gm_01_bb98, gm_01_bba3, gm_01_bbae, gm_01_bbb8, gm_01_bbc2, gm_01_bbcc, gm_01_bbd6, gm_01_bbe0, gm_01_bbea,
    gm_01_bbf4, gm_01_bbfe, gm_01_bc08, gm_01_bc12, gm_01_bc1c, gm_01_bc26, gm_01_bc71, gm_01_bcdf, gm_01_bd00,
    gm_01_bd73, gm_01_bdd8};
static_assert(sizeof kResponses / sizeof kResponses[0] == sizeof kResponseFns / sizeof kResponseFns[0]);

struct Named {
    fn f;
    u16 at;
};
// Gives offset_of the offsets of these functions. 1:989E has no model in standin, so outside
// record mode it runs itself.
const Named kNeighbours[] = {{gm_01_8822, 0x8822}, {gm_01_886b, 0x886b}, {gm_01_88a0, 0x88a0},
                             {gm_01_88bc, 0x88bc}, {gm_01_88d9, 0x88d9}, {gm_01_88f3, 0x88f3},
                             {gm_01_8b6f, 0x8b6f}, {gm_01_e07f, 0xe07f}, {gm_01_989e_reaction, 0x989e}};

bool is_response(fn f) {
    for (fn r : kResponseFns)
        if (r == f) return true;
    return false;
}

}  // namespace

u16 offset_of(fn f) {
    for (const Named& n : kNeighbours)
        if (n.f == f) return n.at;
    // The fixed lists are searched before the game's function table; a function found in none of
    // them yields 0.
    for (size_t i = 0; i < sizeof kResponses / sizeof kResponses[0]; ++i)
        if (kResponseFns[i] == f) return kResponses[i];
    for (int i = 0; i < gm_nfuncs; ++i)
        if (gm_functab[i].func == f) return static_cast<u16>(gm_functab[i].addr);
    return 0;
}

std::ostream& operator<<(std::ostream& o, const Reached& r) {
    return o << std::hex << "{1:" << r.at << ", AX " << r.ax << ", BX " << r.bx << ", ZF " << r.zf << ", SP " << r.sp
             << "}" << std::dec;
}

// Returning true means the call has been dealt with, including its return; false lets the real
// routine run.
bool Neighbours::standin(fn f) {
    if (record_targets) {
        // The routine under test is the first one entered; whatever it transfers to is a target.
        if (calls.empty()) {
            calls.push_back(offset_of(f));
            return false;
        }
        // SP is taken before ret_near pops the return offset, so it shows the stack as the target
        // was entered.
        reached.push_back({offset_of(f), static_cast<u16>(AX), static_cast<u16>(BX), cpu.zf, static_cast<u16>(SP)});
        cpu.cf = 1;
        ret_near();
        return true;
    }
    // Only the arguments are noted; the call appears in neither calls nor reached.
    if (f == gm_01_5288) {  // the real dispatcher plays it
        sounds.emplace_back(static_cast<u8>(AL), static_cast<u16>(SI));
        return false;
    }
    void (*work)() = nullptr;
    if (f == gm_01_8822)
        work = stop_player;
    else if (f == gm_01_886b)
        work = accept;
    else if (f == gm_01_88a0)
        work = [] {
            pointer_answer(2);
            cpu.cf = 1;
        };
    else if (f == gm_01_88bc)
        work = find;
    else if (f == gm_01_88d9)
        work = add;
    else if (f == gm_01_88f3)
        work = remove;
    else if (f == gm_01_8b6f)
        work = spawn;
    else if (f == gm_01_e07f)
        work = [] { cpu.cf = 0; };
    else if (is_response(f))
        work = [] { cpu.cf = 1; };
    if (!work) return false;
    calls.push_back(offset_of(f));
    // Captured before work runs, because the models overwrite AX and flags. The stop, inventory
    // and spawn routines go into calls only.
    if (f == gm_01_886b || f == gm_01_88a0 || f == gm_01_e07f || is_response(f))
        reached.push_back({offset_of(f), static_cast<u16>(AX), static_cast<u16>(BX), cpu.zf, static_cast<u16>(SP)});
    work();
    // The return is done here rather than in the models, so one model can call another without
    // popping the stack twice.
    ret_near();
    return true;
}

}  // namespace test

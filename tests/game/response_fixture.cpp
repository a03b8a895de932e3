#include "response_fixture.h"

namespace test {

namespace {

using namespace gm;

u16 d16(u16 off) { return static_cast<u16>(RD16(ds(off))); }
u8 d8(u16 off) { return static_cast<u8>(RD8(ds(off))); }

// 1:0F5F the walk set-up to the Waypoint at SI: `walk_steps` := the scripted count; AX := that
// count, or 1 when it is 0.
void walk_setup() {
    Scripted::walks.push_back(SI);
    WR16(ds(dv::walk_steps), static_cast<u16>(Scripted::walk));
    AX = Scripted::walk == 0 ? 1 : static_cast<u16>(Scripted::walk);
}

// 1:8B6F one object from the `ObjectTemplate` at BX: an optional one (flags bit 7) while
// optional objects are off makes nothing (CF = 1, every register kept); otherwise the first
// record from `first_dynamic_slot` to 69 whose state is 0 is filled (state, frame, x, y, then
// extra10, reach, kind and the three channels from the MotionBlock, index 0) and DI = the record,
// CF = 0; without one CF = 1 and DI = DS:3510 (or unchanged). BX, CX, DX and SI are kept.
void spawn() {
    const u16 t = BX;
    if ((d8(t) & 0x80) && d8(dv::optional_objects) == 0) {
        Scripted::spawns.push_back(0);
        cpu.cf = 1;
        return;
    }
    for (int r = d16(dv::first_dynamic_slot); r <= 69; ++r) {
        const u16 rec = dv::record(r);
        if (d8(rec) != 0) continue;
        const u16 block = d16(static_cast<u16>(t + 7));
        WR8(ds(rec), d8(static_cast<u16>(t + 1)));
        WR8(ds(rec + 1), d8(static_cast<u16>(t + 2)));
        WR16(ds(rec + 2), d16(static_cast<u16>(t + 3)));
        WR16(ds(rec + 4), d16(static_cast<u16>(t + 5)));
        WR16(ds(rec + 10), d16(block));
        WR16(ds(rec + 12), d16(static_cast<u16>(block + 2)));
        WR16(ds(rec + 14), d16(static_cast<u16>(block + 4)));
        for (int c = 0; c < 3; ++c) {
            const u16 src = static_cast<u16>(block + 6 + 4 * c), ch = dv::chan(r, c);
            WR16(ds(ch), d16(src));
            WR8(ds(ch + 2), 0);
            WR8(ds(ch + 3), d8(static_cast<u16>(src + 2)));
            WR8(ds(ch + 4), d8(static_cast<u16>(src + 3)));
        }
        AX = 0;
        DI = rec;
        Scripted::spawns.push_back(rec);
        cpu.cf = 0;
        return;
    }
    Scripted::spawns.push_back(0);
    if (Scripted::full_table_di) DI = 0x3510;
    cpu.cf = 1;
}

// 1:788E a random value below AX: the next scripted one (0 when none is left); BX, CX and DX
// kept.
void random() {
    Scripted::bounds.push_back(AX);
    u16 v = 0;
    if (!Scripted::draws.empty()) {
        v = Scripted::draws.front();
        Scripted::draws.pop_front();
    }
    AX = v;
}

}  // namespace

bool Scripted::standin(fn f) {
    if (extra && extra(f)) return true;
    if (f == gm_01_886b || f == gm_01_88a0) {
        replies.push_back(f == gm_01_886b ? 0x886b : 0x88a0);
        return false;  // the real replies
    }
    void (*work)() = nullptr;
    if (f == gm_01_0f5f)
        work = walk_setup;
    else if (f == gm_01_8b6f)
        work = spawn;
    else if (f == gm_01_788e)
        work = random;
    if (!work) return false;
    work();
    ret_near();
    return true;
}

}  // namespace test

// The machine of the response tests: the interaction tests' machine with the real replies and
// inventory services, and stand-ins for the neighbours that a test scripts: the walk set-up (a
// walk of `Scripted::walk` steps), the spawn of one object from a template (as the animation
// engine spawns: CF = 0 and DI the record, or CF = 1 with DI behind the table or unchanged), and
// the random numbers (the values a test wants, the bounds asked recorded). Each response is entered as its chain row enters it: a jump inside the icon
// panel's handler call, whose return offset 1:DE2D is on the stack.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "dosrt.h"
#include "interaction_fixture.h"

namespace test {

struct Scripted {
    static inline int walk = 1;                   // the walk set-up's step count
    static inline bool full_table_di = true;      // a spawn without a free record leaves DI = DS:3510
    static inline std::deque<u16> draws;          // the random values to give, in order
    static inline std::vector<u16> bounds;        // the bounds the random routine was asked for
    static inline std::vector<u16> spawns;        // the records spawns made (0 for a refused one)
    static inline std::vector<u16> replies;       // 0x886B / 0x88A0 as they were entered
    static inline std::vector<u16> walks;         // SI of each walk set-up
    static inline std::function<bool(fn)> extra;  // a test's own stand-in, asked first
    static void reset() {
        walk = 1;
        full_table_di = true;
        draws.clear();
        bounds.clear();
        spawns.clear();
        replies.clear();
        walks.clear();
        extra = nullptr;
    }
    static bool standin(fn f);
};

class ResponseMachine : public InteractionMachine {
protected:
    void SetUp() override {
        InteractionMachine::SetUp();
        reset();
    }
    void TearDown() override {
        dos_clock_hook = nullptr;
        InteractionMachine::TearDown();
    }

    // A fresh machine (empty inventory, no cues, records free) with the stand-ins of this file.
    void reset() {
        InteractionMachine::reset();
        Scripted::reset();
        rt_standin = Scripted::standin;
    }

    // The response h entered as its chain row leaves it (AX the object, BX the first one, ZF =
    // 1): returns CF; SP must come back.
    u32 run(fn h, u16 ax = 0, u16 bx = 0xFFFF) {
        gm::AX = ax;
        gm::BX = bx;
        cpu.zf = 1;
        Scripted::replies.clear();
        call(h, 0xDE2D);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), kStackTop) << "the stack comes back";
        return cpu.cf;
    }
    // Which reply the run ended in (the last one entered), 0 for none.
    static u16 reply() { return Scripted::replies.empty() ? 0 : Scripted::replies.back(); }
    // A refusal: CF = 1 through the refuse reply and no byte of the data segment written but
    // the pointer's.
    void expect_refused(fn h, const std::string& what, u16 ax = 0, u16 bx = 0xFFFF) {
        EXPECT_TRUE(writes_of([&] { EXPECT_EQ(run(h, ax, bx), 1u) << what; }).empty()) << what;
        EXPECT_EQ(reply(), 0x88a0) << what;
    }
    // An accepted run: CF = 1 through the accept reply.
    void expect_accepted(fn h, const std::string& what, u16 ax = 0, u16 bx = 0xFFFF) {
        EXPECT_EQ(run(h, ax, bx), 1u) << what;
        EXPECT_EQ(reply(), 0x886b) << what;
    }

    static std::vector<u16> target() { return {r16(dv::target_x), r16(dv::target_y)}; }
    static std::vector<u16> arrival() { return {r16(dv::arrival0), r16(dv::arrival1), r16(dv::arrival2)}; }
    static void place(int rec, u16 x, u16 y, u16 w = 0, u16 h = 0) {
        w16(dv::record(rec) + 2, x);
        w16(dv::record(rec) + 4, y);
        w16(dv::record(rec) + 6, w);
        w16(dv::record(rec) + 8, h);
    }
    static u8 state(int rec) { return r8(dv::record(rec)); }
    static u8 frame(int rec) { return r8(dv::record(rec) + 1); }
    static std::vector<u8> countdowns(int rec) {
        return {channel(rec, 0).countdown, channel(rec, 1).countdown, channel(rec, 2).countdown};
    }

    // Counts the interrupt polls of what `run` does: each poll reads the test clock once.
    int polls_of(const std::function<void()>& run) {
        irq_poll();  // the machine's first frame, so that the polls below only read the clock
        static int reads = 0;
        reads = 0;
        dos_clock_hook = [] {
            ++reads;
            return 0.0;
        };
        run();
        dos_clock_hook = nullptr;
        return reads;
    }

    // ---- expected stores ----

    // A byte or word store a response must make.
    struct Store {
        u16 at, value;
        u8 width;
    };
    static Store B(u16 at, u8 v) { return {at, v, 1}; }
    static Store W(u16 at, u16 v) { return {at, v, 2}; }
    // Channel c of record rec, the fields that are not -1.
    static std::vector<Store> C(int rec, int c, int stream, int index = -1, int countdown = -1, int period = -1) {
        const u16 a = dv::chan(rec, c);
        std::vector<Store> v;
        if (stream >= 0) v.push_back(W(a, static_cast<u16>(stream)));
        if (index >= 0) v.push_back(B(a + 2, static_cast<u8>(index)));
        if (countdown >= 0) v.push_back(B(a + 3, static_cast<u8>(countdown)));
        if (period >= 0) v.push_back(B(a + 4, static_cast<u8>(period)));
        return v;
    }
    // An `ArrivalCue` entry at `at`: the record, the timing word and the streams that are not -1.
    static std::vector<Store> Q(u16 at, int rec, u16 timing, int s0 = -1, int s1 = -1, int s2 = -1) {
        std::vector<Store> v = {W(at, dv::record(rec)), W(at + 2, timing)};
        if (s0 >= 0) v.push_back(W(at + 4, static_cast<u16>(s0)));
        if (s1 >= 0) v.push_back(W(at + 6, static_cast<u16>(s1)));
        if (s2 >= 0) v.push_back(W(at + 8, static_cast<u16>(s2)));
        return v;
    }
    static std::vector<Store> T(u16 x, u16 y) { return {W(dv::target_x, x), W(dv::target_y, y)}; }
    static std::vector<Store> A(int s0, int s1 = -1, int s2 = -1) {
        std::vector<Store> v;
        if (s0 >= 0) v.push_back(W(dv::arrival0, static_cast<u16>(s0)));
        if (s1 >= 0) v.push_back(W(dv::arrival1, static_cast<u16>(s1)));
        if (s2 >= 0) v.push_back(W(dv::arrival2, static_cast<u16>(s2)));
        return v;
    }
    static std::vector<Store> cat(std::initializer_list<std::vector<Store>> parts) {
        std::vector<Store> v;
        for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
        return v;
    }
    // The data segment filled with a pattern, so that every store shows, the inventory empty,
    // no optional objects off; records 2 to 69 in use (no free record for a spawn).
    void pattern() {
        for (u32 a = 0; a < 0x10000; ++a) WR8(data_lin(a), static_cast<u8>(0x5A + a * 7 + (a >> 8)));
        set_inventory({});
        w16(dv::first_dynamic_slot, 16);
        w8(dv::optional_objects, 1);
    }
    // Bytes the replies and the inventory services write: the pointer's record, walking, the
    // panel and the zones, `walk_steps`, `walk_target`, the player's channel bytes, the inventory.
    static bool reply_byte(u16 a) {
        if (a >= dv::record(0) && a < dv::record(1)) return true;
        if (a >= dv::walk_enabled && a <= dv::zones_enabled) return true;
        if (a == dv::walk_steps || a == dv::walk_steps + 1 || a == dv::walk_target || a == dv::walk_target + 1)
            return true;
        for (int c = 0; c < 3; ++c)
            if (a >= dv::chan(1, c) + 2 && a <= dv::chan(1, c) + 4) return true;
        return a >= dv::inventory && a < dv::inventory + 20;
    }
    // `run` makes each of the stores and changes no other byte of the data segment but the
    // replies' and the inventory's.
    void expect_stores(const std::function<void()>& run, const std::vector<Store>& stores, const std::string& what) {
        const std::vector<u8> before = get(data_lin(0), 0x10000);
        run();
        const std::vector<u8> after = get(data_lin(0), 0x10000);
        std::set<u16> named;
        for (const Store& s : stores) {
            const u16 got = s.width == 1 ? r8(s.at) : r16(s.at);
            EXPECT_EQ(got, s.value) << what << ": DS:" << std::hex << s.at;
            for (u16 k = 0; k < s.width; ++k) named.insert(static_cast<u16>(s.at + k));
        }
        int reported = 0;
        for (u32 a = 0; a < 0x10000; ++a) {
            const u16 o = static_cast<u16>(a);
            if (before[a] == after[a] || named.count(o) || reply_byte(o)) continue;
            if (++reported <= 8)
                ADD_FAILURE() << what << ": DS:" << std::hex << a << " changed from " << int(before[a]) << " to "
                              << int(after[a]);
        }
    }

    // Entry equivalence: each fixture's head run, and every entry it names checked in it.
    struct Fixture {
        std::function<void()> prepare;
        std::vector<Pin> labels;
        u16 ax = 0, bx = 0xFFFF;
    };
    std::set<u16> covered_;
    void check_entries(fn head, const std::vector<Fixture>& fixtures) {
        for (const Fixture& f : fixtures) {
            EntryEquivalence eq(
                [&] {
                    reset();
                    f.prepare();
                },
                [&] { run(head, f.ax, f.bx); });
            std::vector<EntryCase> cases;
            for (const Pin& p : f.labels) {
                EXPECT_NE(find_fn(p.label), nullptr) << std::hex << p.label;
                cases.push_back({p.label, find_fn(p.label), 1, {}, p.place});
                covered_.insert(p.label);
            }
            eq.check(cases);
        }
    }
    // Every entry of the table from lo to hi is a head or covered by a table above.
    void expect_entries_covered(u16 lo, u16 hi, const std::set<u16>& heads) {
        for (int i = 0; i < gm_nfuncs; ++i) {
            const u16 at = static_cast<u16>(gm_functab[i].addr);
            if (at < lo || at > hi || heads.count(at)) continue;
            EXPECT_TRUE(covered_.count(at)) << "entry 1:" << std::hex << at << " unchecked";
        }
    }
};

}  // namespace test

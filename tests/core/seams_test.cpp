// The test seams of the transfers: the trampoline's stand-in, the entry-label hook with the
// entry-equivalence check built on it, the port trace and the log hook, and the once-only log.
#include <gtest/gtest-spi.h>

#include "entry_equivalence.h"
#include "gm.h"
#include "host.h"
#include "machine.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

class Seams : public Machine {
protected:
    // The check on a toy routine's runs from its head, each on a fresh machine in the game's
    // register state.
    EntryEquivalence toy_equivalence(fn head) {
        return EntryEquivalence(
            [&] {
                start_machine();
                use_data_segment();
            },
            [head, this] { call(head, 0x1234); });
    }

    void TearDown() override {
        rt_standin = nullptr;
        rt_entry_hook = nullptr;
        rt_port_trace = nullptr;
        rt_port_read_trace = nullptr;
        rt_store_trace = nullptr;
        host_log_hook = nullptr;
        Machine::TearDown();
    }
};

// ---- a small routine with two continuation entries, the way game routines are written ----

// 1:0000 doubles AX three times, writing each value to port 0x388, then stores it at DS:0100.
void toy(u16 entry) {
    switch (entry) {
        case 0x0010: goto L0010;
        case 0x0020: goto L0020;
        default: break;
    }
    AX = 1;
    CX = 3;
    ENTRY(0010);  // AX the value so far, CX the doublings left
    AX = add16(AX, AX);
    rt_out8(0x388, AL, AT(0x0014));
    if (loop()) {
        POLL();
        goto L0010;
    }
    ENTRY(0020);  // AX the result
    WR16(ds(0x0100), AX);
    host_log("toy stored %04x", static_cast<u16>(AX));
    RET();
}
void toy_0000() { toy(0x0000); }
void toy_0010() { toy(0x0010); }
void toy_0020() { toy(0x0020); }
// An entry function with the wrong label: the kind of slip the check is there for.
void toy_0010_wrong() { toy(0x0020); }

// A routine that keeps a value in a host variable across its label: its entry cannot know it.
void keeps_local(u16 entry) {
    int k = 0;
    if (entry == 0x0030) goto L0030;
    k = 5;
    ENTRY(0030);
    AX = static_cast<u32>(k);
    RET();
}
void keeps_local_0000() { keeps_local(0); }
void keeps_local_0030() { keeps_local(0x0030); }

TEST_F(Seams, EntriesOfARoutineEndAsItsHeadRun) {
    EntryEquivalence eq(
        [&] {
            start_machine();
            use_data_segment();
        },
        [&] { call(toy_0000, 0x1234); });
    eq.check({{0x0010, toy_0010, 1}, {0x0010, toy_0010, 3}, {0x0020, toy_0020, 1}});
    const auto passed = eq.labels_passed();
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_EQ(passed[0], (std::pair<u16, int>{0x0010, 3}));
    EXPECT_EQ(passed[1], (std::pair<u16, int>{0x0020, 1}));
}

TEST_F(Seams, EquivalenceFindsAWrongLabelAnUnreachedPassAndHostState) {
    EntryEquivalence eq(
        [&] {
            start_machine();
            use_data_segment();
        },
        [&] { call(toy_0000, 0x1234); });
    EXPECT_NONFATAL_FAILURE(eq.check({{0x0010, toy_0010_wrong, 1}}), "ends unlike the head's run");
    EXPECT_NONFATAL_FAILURE(eq.check({{0x0010, toy_0010, 4}}), "passes the label 3 times");
    EXPECT_NONFATAL_FAILURE(eq.check({{0x0010, toy_0010, 1, "no reason"}}), "is marked unreached");
    EntryEquivalence local([&] { start_machine(); }, [&] { call(keeps_local_0000); });
    EXPECT_NONFATAL_FAILURE(local.check({{0x0030, keeps_local_0030, 1}}), "AX");
}

// The same end state by another road must still show: a run that writes its ports in another
// order ends alike but is told apart by its events.
void toy_0010_reordered() {
    AX = 0x0008;
    rt_out8(0x388, 0x08, AT(0));
    rt_out8(0x388, 0x04, AT(0));
    WR16(ds(0x0100), AX);
    host_log("toy stored %04x", static_cast<u16>(AX));
    CX = 0;
    cpu.cf = 0, cpu.zf = 0, cpu.sf = 0, cpu.of = 0, cpu.pf = 0, cpu.af = 0;
    RET();
}

TEST_F(Seams, EquivalenceComparesTheEventsAfterTheLabel) {
    EntryEquivalence eq(
        [&] {
            start_machine();
            use_data_segment();
        },
        [&] { call(toy_0000, 0x1234); });
    EXPECT_NONFATAL_FAILURE(eq.check({{0x0010, toy_0010_reordered, 2}}), "out 388 08, the head's run has out 388 04");
}

// ---- every store counts: the fill patterns and the stores as events ----

// 1:0000 clears two flags and stores a word.
void stores(u16 entry) {
    switch (entry) {
        case 0x0060: goto L0060;
        case 0x0068: goto L0068;
        default: break;
    }
    WR8(ds(0x0300), 0);
    ENTRY(0060);  // the second flag next
    WR8(ds(0x0301), 0);
    ENTRY(0068);  // the word next
    WR16(ds(0x0302), 0x1234);
    RET();
}
void stores_0000() { stores(0x0000); }
void stores_0060() { stores(0x0060); }
void stores_0068() { stores(0x0068); }

TEST_F(Seams, EquivalenceSeesAStoreOfAValueAlreadyThere) {
    EntryEquivalence eq = toy_equivalence(stores_0000);
    eq.check({{0x0060, stores_0060, 1}, {0x0068, stores_0068, 1}});
    // 1:0060's function entering at 1:0068 skips the store of a zero that zeroed memory would
    // already hold; 1:0068's entering at 1:0060 repeats the store of a zero that is there.
    EXPECT_NONFATAL_FAILURE(eq.check({{0x0060, stores_0068, 1}}), "MEM[1f711]");
    EXPECT_NONFATAL_FAILURE(eq.check({{0x0068, stores_0060, 1}}),
                            "event 0 after the label is store byte 00 at 1f711 (SP 07fe), the head's run has "
                            "store word 1234 at 1f712");
}

TEST_F(Seams, FillPatternsFillWhatTheStartDoesNotSet) {
    {
        FillPattern fill(1);
        start_machine();
        EXPECT_EQ(fill_pattern(), 1);
        EXPECT_EQ(RD8(0x0500), fill_byte(1, 0x0500));
        EXPECT_EQ(RD16(0x0020), 0x0008u);           // the vectors as the start sets them
        EXPECT_EQ(RD16(kPsp << 4), 0x20CDu);        // the PSP's INT 20h
        EXPECT_EQ(RD8(data_lin(0x1234)), fill_byte(1, data_lin(0x1234)));
        std::vector<u8> vga(kVgaSnapshotSize);
        vga_snapshot(vga.data());
        EXPECT_EQ(vga[0x40 * 4 + 2], fill_byte(1, 0x40 * 4 + 2));  // plane 2 at offset 40h
    }
    EXPECT_EQ(fill_pattern(), 0);
    for (u32 a = 0; a < 0x20000; ++a) {
        ASSERT_NE(fill_byte(1, a), 0) << a;
        ASSERT_NE(fill_byte(2, a), fill_byte(1, a)) << a;
        ASSERT_NE(fill_byte(2, a), 0) << a;
    }
    start_machine();
    EXPECT_EQ(RD8(data_lin(0x1234)), 0u);
}

// ---- an entry's place ----

// 1:0000 saves DX = 3D4, reads the status port 3DA, stores the byte at DS:0400, gives DX back;
// 1:00A0 stores 5 at DS:SI.
void placed(u16 entry) {
    switch (entry) {
        case 0x0070: goto L0070;
        case 0x0074: goto L0074;
        case 0x0078: goto L0078;
        case 0x00a0: goto L00a0;
        default: break;
    }
    DX = 0x3D4;
    ENTRY(0070);  // DX = 3D4, saved next
    push16(DX);
    ENTRY(0074);  // DX saved: the status port next
    DX = 0x3DA;
    AL = rt_in8(DX, AT(0x0077));
    ENTRY(0078);  // AL = the status byte
    WR8(ds(0x0400), AL);
    DX = pop16();
    SI = 0x0700;
    ENTRY(00a0);  // SI = where the 5 goes
    WR8(ds(SI), 5);
    RET();
}
void placed_0000() { placed(0x0000); }
void placed_0070() { placed(0x0070); }
void placed_0074() { placed(0x0074); }
void placed_0078() { placed(0x0078); }
void placed_00a0() { placed(0x00a0); }

TEST_F(Seams, PlacesPinEachEntryToItsInstruction) {
    EntryEquivalence eq = toy_equivalence(placed_0000);
    const Place at_0070{0, "DX=3d4", "none", "push"};
    const Place at_0074{1, "none", "DX", "in 3da"};
    const Place at_0078{1, "AL DX", "none", "store ds:0400 byte"};
    const Place at_00a0{0, "SI", "none", "store ds:[si] byte"};
    eq.check({{0x0070, placed_0070, 1, {}, at_0070},
              {0x0074, placed_0074, 1, {}, at_0074},
              {0x0078, placed_0078, 1, {}, at_0078},
              {0x00a0, placed_00a0, 1, {}, at_00a0},
              {0x0078,
               placed_0078,
               1,
               {},
               Place{not_stated("a row that states nothing: no depth"), not_stated("no registers taken"),
                     not_stated("none set"), not_stated("no first event")}}});

    // Each place given to the label one instruction further: the label moved down.
    struct Moved {
        EntryCase c;
        const char* failure;
    };
    const Moved moved[] = {
        {{0x0074, placed_0074, 1, {}, at_0070}, "the stack holds 1 words above the routine's frame"},
        {{0x0074, placed_0074, 1, {}, Place{1, "DX=3d4", "none", "push"}}, "its first event is in 3da"},
        {{0x0074, placed_0074, 1, {}, Place{1, "none", "none", "in 3da"}}, "before its first event it changes DL 03d4 -> 03da"},
        {{0x0078, placed_0078, 1, {}, Place{1, "DX=3d4", "DX", "in 3da"}}, "DX is 03da at the label"},
        // A row that leaves out a register the entry reads: the cold entry has a sentinel there.
        {{0x00a0, placed_00a0, 1, {}, Place{0, "none", "none", "store ds:0700 byte"}},
         "entered cold from its place: its first event is store byte 05 at 2e2f6"},
        {{0x0070, placed_0070, 1, {}, Place{0, "", "none", "push"}}, "an empty register list"},
        {{0x0070, placed_0070, 1, {}, Place{0, "DX", "none", "jump 1234"}}, "cannot read the event"},
    };
    for (const Moved& m : moved) EXPECT_NONFATAL_FAILURE(eq.check({m.c}), m.failure);
}

// 1:00B0 compares AX = 1 with BX = 2 and stores at DS:0500 when less (a signed test), at DS:0501
// otherwise; 1:00C0 waits while ZF is clear (set here by the test of a zero AX), then stores at
// DS:0600.
void flagged(u16 entry) {
    switch (entry) {
        case 0x00b0: goto L00b0;
        case 0x00c0: goto L00c0;
        default: break;
    }
    AX = 1;
    BX = 2;
    cmp16(AX, BX);
    ENTRY(00b0);  // the flags of the compare: less
    if (jl()) {
        WR8(ds(0x0500), 1);
    } else {
        WR8(ds(0x0501), 1);
    }
    AX = 0;
    test16(AX, AX);
    ENTRY(00c0);  // ZF = 1: nothing to wait for
L00c8:
    if (jne()) {
        POLL();
        goto L00c8;
    }
    WR8(ds(0x0600), 1);
    RET();
}
void flagged_0000() { flagged(0x0000); }
void flagged_00b0() { flagged(0x00b0); }
void flagged_00c0() { flagged(0x00c0); }

TEST_F(Seams, ColdEntriesTurnTheSignedConditionsAndStopARunaway) {
    EntryEquivalence eq = toy_equivalence(flagged_0000);
    eq.check({{0x00b0, flagged_00b0, 1, {}, Place{0, "SF=1 OF=0", "none", "store ds:0500 byte"}},
              {0x00c0, flagged_00c0, 1, {}, Place{0, "ZF=1", "none", "store ds:0600 byte"}}});
    // Flags left unstated come in turned but for OF: SF xor OF turns, so the signed test goes the
    // other way (turning OF too would keep it, and the row would pass).
    EXPECT_NONFATAL_FAILURE(eq.check({{0x00b0, flagged_00b0, 1, {}, Place{0, "none", "none", "store ds:0500 byte"}}}),
                            "entered cold from its place: its first event is store byte 01 at");
    // With ZF turned the wait never ends: the cold entry fails instead of hanging the test.
    EXPECT_NONFATAL_FAILURE(eq.check({{0x00c0, flagged_00c0, 1, {}, Place{0, "none", "none", "store ds:0600 byte"}}}),
                            "without its first events (a loop that never ends)");
}

// 1:0100 writes the two bytes of a count, both 0, to port 42; stores 1, then 2, at DS:0800;
// calls 1:0300 with AX = 6, then 7; sets DS = 3000 and DF, logs a line and stores AL = 9 twice
// with STOSB from ES:DI = DS:0010 (backwards: 0010, then 000F).
void stepped_callee() { RET(); }
void steps(u16 entry) {
    switch (entry) {
        case 0x0100: goto L0100;
        case 0x0102: goto L0102;
        case 0x0104: goto L0104;
        case 0x0109: goto L0109;
        case 0x010e: goto L010e;
        case 0x0114: goto L0114;
        case 0x011a: goto L011a;
        case 0x011d: goto L011d;
        case 0x011e: goto L011e;
        default: break;
    }
    AL = 0;
    ENTRY(0100);  // AL = 0: the count's first byte
    rt_out8(0x42, AL, AT(0x0101));
    ENTRY(0102);  // the count's second byte
    rt_out8(0x42, AL, AT(0x0103));
    ENTRY(0104);  // the flag byte: 1, then 2
    WR8(ds(0x0800), 1);
    ENTRY(0109);
    WR8(ds(0x0800), 2);
    ENTRY(010e);  // the callee for 6, then 7
    AX = 6;
    call_near(stepped_callee, 0x0114);
    ENTRY(0114);
    AX = 7;
    call_near(stepped_callee, 0x011a);
    ENTRY(011a);  // the copy's segment, then its direction
    DS = 0x3000;
    ENTRY(011d);
    cpu.df = 1;
    ENTRY(011e);  // DS = 3000, DF = 1: the log line, then the two bytes
    host_log("steps: the fill");
    ES = DS;
    DI = 0x0010;
    AL = 9;
    stosb();
    stosb();
    RET();
}
void steps_0000() { steps(0x0000); }
void steps_0100() { steps(0x0100); }
void steps_0102() { steps(0x0102); }
void steps_0104() { steps(0x0104); }
void steps_0109() { steps(0x0109); }
void steps_010e() { steps(0x010e); }
void steps_0114() { steps(0x0114); }
void steps_011a() { steps(0x011a); }
void steps_011d() { steps(0x011d); }
void steps_011e() { steps(0x011e); }

// The forms for a step that repeats the one before (the same port, address or callee): the
// first events in order, a store's value, the registers at a call, DS and flags an entry sets.
TEST_F(Seams, PlacesTellARepeatedStepFromTheOneBefore) {
    Table table;
    table.add(0x0300, stepped_callee).install();
    EntryEquivalence eq = toy_equivalence(steps_0000);
    const Place at_0100{0, "AL=00", "none", "out 42=00, out 42=00, store ds:0800 byte"};
    const Place at_0104{0, "none", "none", "store ds:0800 byte=01"};
    const Place at_010e{0, "none", "AX", "call 0300 AX=0006"};
    const Place at_011a{0, "none", "DS AL DI ES", "store ds:0010 byte"};
    const Place at_011d{0, "DS=3000", "DF AL DI ES", "store ds:0010 byte, store ds:000f byte"};
    const Place at_011e{0, "DS=3000 DF=1", "AL DI ES", "store ds:0010 byte=09"};
    eq.check({{0x0100, steps_0100, 1, {}, at_0100},
              {0x0104, steps_0104, 1, {}, at_0104},
              {0x010e, steps_010e, 1, {}, at_010e},
              {0x011a, steps_011a, 1, {}, at_011a},
              {0x011d, steps_011d, 1, {}, at_011d},
              {0x011e, steps_011e, 1, {}, at_011e}});

    // Each place given to the label one step further.
    struct Moved {
        EntryCase c;
        const char* failure;
    };
    const Moved moved[] = {
        {{0x0102, steps_0102, 1, {}, at_0100}, "its event 2 is store byte 01 at"},
        {{0x0109, steps_0109, 1, {}, at_0104}, "its first event is store byte 02 at"},
        {{0x0114, steps_0114, 1, {}, at_010e}, "finds AX = 0007"},
        // The label past the load of DS: the sentinel DS takes the store elsewhere.
        {{0x011d, steps_011d, 1, {}, at_011a}, "ends unlike the head's run"},
        // The label past the setting of DF: DF turned, the second byte goes forward.
        {{0x011e, steps_011e, 1, {}, at_011d}, "ends unlike the head's run"},
        // A stack word stated with a value is checked at the label.
        {{0x011e, steps_011e, 1, {}, Place{0, "SP+0=4321", "AL DI ES", "store ds:0010 byte"}},
         "the stack word at SP+0 is"},
        {{0x0100, steps_0100, 1, {}, Place{0, "none", "none", "call 1234=5"}}, "cannot read the event"},
        {{0x0100, steps_0100, 1, {}, Place{0, "none", "none", "out 42 AX"}}, "need values"},
        {{0x0100, steps_0100, 1, {}, Place{0, "none", "AX=1", "out 42"}}, "registers without values"},
        {{0x0100, steps_0100, 1, {}, Place{0, "SP+0=12g4", "none", "out 42"}}, "a bad stack word"},
        {{0x0100, steps_0100, 1, {}, Place{0, "none", "none", "push, push, push, push, push, push, push, push, push"}},
         "more than 8 events"},
    };
    for (const Moved& m : moved) {
        SCOPED_TRACE(m.failure);
        EXPECT_NONFATAL_FAILURE(eq.check({m.c}), m.failure);
    }
}

// 1:0000 adds 3 to AX = 4 when AX is at most 9 and stores the sum at DS:0900. In its copy with
// 1:0130's label one statement down, past the add, the head's jump to the label skips the add as
// the entry does: both store 4, and the entry's run never changes the AX it takes.
void adds(u16 entry) {
    if (entry == 0x0130) goto L0130;
    AX = 4;
    cmp16(AX, 9);
    if (jle()) goto L0130;
    RET();
    return;
    ENTRY(0130);  // AX = 4 <= 9: 3 added next
    AX = add16(AX, 3);
    WR16(ds(0x0900), AX);
    RET();
}
void adds_late(u16 entry) {
    if (entry == 0x0130) goto L0130;
    AX = 4;
    cmp16(AX, 9);
    if (jle()) goto L0130;
    RET();
    return;
    AX = add16(AX, 3);
    ENTRY(0130);
    WR16(ds(0x0900), AX);
    RET();
}
void adds_0000() { adds(0x0000); }
void adds_0130() { adds(0x0130); }
void adds_late_0000() { adds_late(0x0000); }
void adds_late_0130() { adds_late(0x0130); }

// A register a place names in both `takes` and `sets` is changed by the entry's run.
TEST_F(Seams, PlacesAskThatWhatAnEntryTakesAndSetsChanges) {
    const Place at_0130{0, "AX=0004", "AX", "store ds:0900 word"};
    toy_equivalence(adds_0000).check({{0x0130, adds_0130, 1, {}, at_0130}});
    EXPECT_NONFATAL_FAILURE(toy_equivalence(adds_late_0000).check({{0x0130, adds_late_0130, 1, {}, at_0130}}),
                            "AX stays 0004 as it came in, at its 1 watched events and at its end");
    // A row that names a register the entry takes and never changes.
    EXPECT_NONFATAL_FAILURE(toy_equivalence(adds_0000).check(
                                {{0x0130, adds_0130, 1, {}, Place{0, "AX=0004 BX", "AX BX", "store ds:0900 word"}}}),
                            "BX stays ");
}

// 1:00D0 compares AX = 1 with 2 and stores at DS:0700 when above (unsigned), else at DS:0701.
void unsigned_branch(u16 entry) {
    switch (entry) {
        case 0x00dc: goto L00dc;
        case 0x00e0: goto L00e0;
        default: break;
    }
    AX = 1;
    cmp16(AX, 2);
    ENTRY(00dc);  // the flags of the compare: below
    if (ja()) {
        WR8(ds(0x0700), 1);
        RET();
        return;
    }
    ENTRY(00e0);  // not above
    WR8(ds(0x0701), 1);
    RET();
}
void unsigned_branch_0000() { unsigned_branch(0x0000); }
void unsigned_branch_00dc() { unsigned_branch(0x00dc); }
void unsigned_branch_00e0() { unsigned_branch(0x00e0); }

// A label above a branch of two flags that the head's run does not take: turned, the flags of
// "below" (CF = 1, ZF = 0) are those of "equal", still not above; cleared, they are above.
TEST_F(Seams, ColdEntriesClearTheFlagsTheyDoNotTake) {
    EntryEquivalence eq = toy_equivalence(unsigned_branch_0000);
    const Place not_above{0, "none", "none", "store ds:0701 byte"};
    eq.check({{0x00dc, unsigned_branch_00dc, 1, {}, Place{0, "CF=1 ZF=0", "none", "store ds:0701 byte"}},
              {0x00e0, unsigned_branch_00e0, 1, {}, not_above}});
    EXPECT_NONFATAL_FAILURE(eq.check({{0x00dc, unsigned_branch_00dc, 1, {}, not_above}}),
                            "with the flags it does not take cleared: its first event is store byte 01 at");
}

// ---- the trampoline's stand-in ----

int g_callee_runs = 0;
void callee() {
    ++g_callee_runs;
    AX = 0x1111;
    RET();
}
void caller() {
    call_near(callee, 0x0042);
    BX = AX;
    RET();
}

TEST_F(Seams, StandInTakesTheCalleesPlaceOnlyWhileSet) {
    g_callee_runs = 0;
    call(caller);
    EXPECT_EQ(g_callee_runs, 1);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 0x1111u);

    static std::vector<u16> returns;
    returns.clear();
    rt_standin = [](fn f) {
        if (f != callee) return false;
        returns.push_back(static_cast<u16>(RD16(cpu.sbase[SR_SS] + (cpu.r[R_SP] & 0xFFFF))));
        AX = 0x2222;
        ret_near();
        return true;
    };
    const u16 sp = static_cast<u16>(cpu.r[R_SP]);
    call(caller);
    EXPECT_EQ(g_callee_runs, 1);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 0x2222u);
    EXPECT_EQ(returns, std::vector<u16>{0x0042});
    EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp);  // the stand-in popped its return offset
}

// The equivalence check keeps a stand-in the test has set: both runs see its work, and it is in
// force again afterwards.
void calls_callee(u16 entry) {
    if (entry == 0x0050) goto L0050;
    call_near(callee, 0x0042);
    ENTRY(0050);  // AX = the callee's result
    BX = AX;
    call_near(callee, 0x0046);
    BX = add16(BX, AX);
    RET();
}
void calls_callee_0000() { calls_callee(0); }
void calls_callee_0050() { calls_callee(0x0050); }

TEST_F(Seams, EquivalenceKeepsTheTestsStandIn) {
    g_callee_runs = 0;
    auto standin = [](fn f) {
        if (f != callee) return false;
        AX = 0x2222;
        ret_near();
        return true;
    };
    rt_standin = standin;
    EntryEquivalence eq(
        [&] {
            start_machine();
            use_data_segment();
        },
        [&] { call(calls_callee_0000, 0x1234); });
    eq.check({{0x0050, calls_callee_0050, 1}});
    EXPECT_EQ(g_callee_runs, 0);
    EXPECT_EQ(rt_standin, static_cast<bool (*)(fn)>(standin));
    start_machine();
    use_data_segment();
    call(calls_callee_0000, 0x1234);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 0x4444u);
}

// A routine whose callee a test stands in for keeps that stand-in through the check: the
// head's run and each entry's run get the stand-in's values, and the stand-in is the test's
// again afterwards.
void sums(u16 entry) {
    if (entry == 0x0040) goto L0040;
    call_near(callee, 0x0043);
    BX = AX;
    ENTRY(0040);  // BX = the callee's first answer
    call_near(callee, 0x0046);
    BX = add16(BX, AX);
    RET();
}
void sums_0000() { sums(0x0000); }
void sums_0040() { sums(0x0040); }

TEST_F(Seams, EquivalenceKeepsTheTestsStandInThroughEachRun) {
    static int answers = 0;
    static bool (*const stand_in)(fn) = [](fn f) {
        if (f != callee) return false;
        AX = static_cast<u32>(0x100 * ++answers);
        ret_near();
        return true;
    };
    g_callee_runs = 0;
    rt_standin = stand_in;
    EntryEquivalence eq(
        [&] {
            start_machine();
            answers = 0;
        },
        [&] { call(sums_0000); });
    eq.check({{0x0040, sums_0040, 1}});
    EXPECT_EQ(rt_standin, stand_in);
    EXPECT_EQ(g_callee_runs, 0);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 0x300u);  // the entry's run: 0x100 before the label, then 0x200
}

// A set-up that leaves the run before in place: the head's second run differs from its first.
void counts_runs() {
    WR16(ds(0x0200), RD16(ds(0x0200)) + 1);
    host_log("run %u", RD16(ds(0x0200)));
    toy(0x0000);
}

TEST_F(Seams, EquivalenceFindsASetUpThatDoesNotRepeat) {
    // No machine start: the memory of the run before stays, and the fill cannot reach it.
    EntryEquivalence eq([&] { use_data_segment(); }, [&] { call(counts_runs, 0x1234); });
    EXPECT_NONFATAL_FAILURE(eq.check({{0x0010, toy_0010, 1}}), "does not start the machine afresh");
    // A machine start, but a host variable that keeps the count.
    static int runs = 0;
    EntryEquivalence host(
        [&] {
            start_machine();
            use_data_segment();
            WR16(ds(0x0200), static_cast<u32>(++runs));
        },
        [&] { call(counts_runs, 0x1234); });
    EXPECT_NONFATAL_FAILURE(host.check({{0x0010, toy_0010, 1}}),
                            "the set-up does not bring the machine to the same state");
}

// ---- the poll guard: game code that never ends fails its test instead of hanging it ----

// A wait that polls far past the limit these tests set (had the guard not stopped it, the
// test fails instead of hanging), as a game loop polls at its backward jump; the same wait in
// the timer's interrupt handler (1:0300), where the poll delivers nothing and reads no clock.
constexpr u64 kGuardLimit = 1000;
void spin(u64 polls) {
    u64 n = 0;
L_wait:
    if (++n < polls) {
        POLL();
        goto L_wait;
    }
}
void endless_wait() {
    spin(100 * kGuardLimit);
    RET();
}
void endless_handler() {
    spin(100 * kGuardLimit);
    IRET();
}
double g_guard_clock = 0;
double moving_guard_clock() { return g_guard_clock += 1e-5; }

struct GuardCase {
    const char* what;
    void (*drive)();      // how time moves for the run
    const char* failure;  // what the guard's failure says
};

class PollGuard : public Seams, public ::testing::WithParamInterface<GuardCase> {
protected:
    void SetUp() override {
        Seams::SetUp();
        table_.add(0x0300, endless_handler).install();
        start_machine();
        use_data_segment();
    }
    void TearDown() override {
        dos_steady = false;
        Seams::TearDown();
    }
    Table table_;
};

TEST_P(PollGuard, EndsARunThatNeverEndsAndEveryLaterOne) {
    const GuardCase& c = GetParam();
    set_poll_limit(kGuardLimit);
    c.drive();
    int code = 0;
    EXPECT_NONFATAL_FAILURE(code = exit_code_of([&] { call(endless_wait); }), c.failure);
    EXPECT_EQ(code, kRunawayExit) << c.what;
    // The test has failed: a later run of it ends at its first poll.
    start_machine();
    EXPECT_EQ(exit_code_of([&] { call(endless_wait); }), kRunawayExit) << c.what;
    EXPECT_EQ(dos_polls, 1u) << c.what;
}

void drive_shared_clock() {}
void drive_own_clock() { dos_clock_hook = moving_guard_clock; }
void drive_steady_clock() { dos_steady = true; }
void drive_interrupt_wait() {  // the timer's handler hooked and due
    WR16(8 * 4, 0x0300);
    WR16(8 * 4 + 2, kCode);
    next_timer = 0;
}
constexpr const char* kNeverEnds = "game code that never ends: 1000 polls since the machine start, with AX=";
const GuardCase kGuardCases[] = {
    {"SharedClock", drive_shared_clock, kNeverEnds},
    {"OwnClock", drive_own_clock, kNeverEnds},
    {"SteadyClock", drive_steady_clock, kNeverEnds},
    {"InterruptHandler", drive_interrupt_wait,
     "game code that never ends: 1000 polls since the machine start, in an interrupt handler, with AX="},
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.what; }
std::string guard_case_name(const ::testing::TestParamInfo<GuardCase>& i) { return i.param.what; }
INSTANTIATE_TEST_SUITE_P(Clocks, PollGuard, ::testing::ValuesIn(kGuardCases), guard_case_name);

TEST_F(Seams, PollGuardCountsFromEachMachineStart) {
    set_poll_limit(kGuardLimit);
    for (int run = 0; run < 3; ++run) {
        start_machine();
        EXPECT_EQ(exit_code_of([] { spin(kGuardLimit - 10); }), -1) << "run " << run;
    }
}

// ---- the once-only log ----

TEST_F(Seams, LogOnceLogsEachLineOncePerPlaceAndMachineStart) {
    for (int i = 0; i < 3; ++i) {
        host_log_once(AT(0x1234), "bad file %s", "A.DAT");
        host_log_once(AT(0x1234), "bad file %s", "B.DAT");
        host_log_once(AT(0x5678), "bad file %s", "A.DAT");
    }
    start_machine();
    host_log_once(AT(0x1234), "bad file %s", "A.DAT");
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "bad file A.DAT");
    EXPECT_EQ(lines[1], "bad file B.DAT");
    EXPECT_EQ(lines[2], "bad file A.DAT");
    EXPECT_EQ(lines[3], "bad file A.DAT");
}

}  // namespace

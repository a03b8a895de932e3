// Game code of the code segment's page 1:2000 to 1:2FFF, in offset order.
#include "gm.h"
#include "interaction.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:2000 to 1:2549: room hooks.

// ---------------------------------------------------------------------------------------------
// 1:254A to 1:28B1: the zone test.

// ---------------------------------------------------------------------------------------------
// 1:28B2 to 1:2FC9: the intro.

// ---------------------------------------------------------------------------------------------
// 1:2FCA to 1:2FFF: the interaction dispatch.

// 1:2FCA the click handler of the inventory listing (`click_handler` 0x2FCA): BX = the slot.
// Item 23 and item 75 have their reactions here; every other item goes down the compare chain
// 1:30D6 to its response, or to the refuse response. Every road returns CF = 1.
void inventory_click(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x2fe2: goto L2fe2;
        case 0x300b: goto L300b;
        case 0x3013: goto L3013;
        case 0x30d6: goto L30d6;
        case 0x30de: goto L30de;
        case 0x30e6: goto L30e6;
        case 0x30ee: goto L30ee;
        case 0x30f6: goto L30f6;
        case 0x30fe: goto L30fe;
        case 0x3106: goto L3106;
        case 0x310e: goto L310e;
        case 0x3116: goto L3116;
        case 0x311e: goto L311e;
        case 0x3126: goto L3126;
        case 0x312e: goto L312e;
        case 0x3136: goto L3136;
        case 0x313e: goto L313e;
        case 0x3141: goto L3141;
        default: break;
    }
    BX = shl16(BX, 1);
    AX = sub16(RD16(ds(BX + kPanelSlotIds)), 26);
    cmp16(AX, 23);
    if (jne()) goto L300b;
    // Item 23 needs record 15 in state 1.
    cmp8(RD8(ds(record(15) + kState)), 1);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(2fe2);  // item 23 accepted: a walk under way stops, the player's streams restart
    WR16(ds(kWalkSteps), 0);
    WR16(ds(kWalkTarget), 0);
    set_stream(kPlayer, 0, 0x1AB2);
    set_stream(kPlayer, 1, 0x1AC3);
    set_stream(kPlayer, 2, 0);
    call_near(gm_01_886b, 0x3003);
    WR8(ds(kZonesEnabled), 1);
    goto L3141;

    ENTRY(300b);  // AX the item number
    cmp16(AX, 75);
    if (jne()) goto L30d6;
    ENTRY(3013);  // item 75 (AX = 75): record 4 beside the companion, forty objects spawned
    WR8(ds(0x3FC0), 0);
    WR8(ds(0x3FC9), 0);
    call_near(gm_01_88f3, 0x3020);
    WR16(ds(record(4) + kX), add16(RD16(ds(kCompanion + kX)), 18));
    WR16(ds(record(4) + kY), add16(RD16(ds(kCompanion + kY)), 4));
    WR8(ds(record(4) + kState), and8(RD8(ds(record(4) + kState)), 0xFD));
    WR16(ds(kTargetX), add16(RD16(ds(kCompanion + kX)), 74));
    WR16(ds(kTargetY), add16(RD16(ds(kCompanion + kY)), 25));
    set_arrival(0x1AFE, 0x1B13, 0x1B21);
    for (int c = 0; c < 3; ++c) {
        static constexpr u16 kStreams[3] = {0x1DB4, 0x1DB8, 0x1DBC};
        set_stream(kCompanion, c, kStreams[c]);
        WR8(ds(kCompanion + chan(c) + kIndex), 0);
        WR8(ds(kCompanion + chan(c) + kPeriod), 2);
    }
    call_near(gm_01_886b, 0x308E);
    // The companion starts 18 passes after the walk's last step (an 8-bit sum).
    AL = add8(AL, 18);
    for (int c = 0; c < 3; ++c) WR8(ds(kCompanion + chan(c) + kCountdown), AL);
    DL = AL;
    BX = 0x1DC0;  // the `ObjectTemplate` of the forty objects
    SI = RD16(ds(0x1DC7));
    CX = 40;
spawn:
    AX = 30;
    call_near(gm_01_788e, 0x30AB);
    WR16(ds(0x1DC3), add16(AX, 200));
    AX = 10;
    call_near(gm_01_788e, 0x30B7);
    WR16(ds(0x1DC5), add16(AX, 160));
    AX = 10;
    call_near(gm_01_788e, 0x30C3);
    AL = add8(AL, DL);
    WR8(ds(SI + 16), AL);  // the MotionBlock's channel 2 and channel 0 countdowns
    WR8(ds(SI + 8), AL);
    call_near(gm_01_8b6f, 0x30CE);  // a refused spawn places nothing; the loop goes on
    if (loop()) {
        POLL();
        goto spawn;
    }
    add_score(5);
    goto L3141;

    // The compare chain: AX the item number.
    IA_ROW(30d6, 86, gm_01_a46a);
    IA_ROW(30de, 104, gm_01_a982);
    IA_ROW(30e6, 134, gm_01_b432);
    IA_ROW(30ee, 127, gm_01_b350);
    IA_ROW(30f6, 141, gm_01_baa6);
    IA_ROW(30fe, 148, gm_01_ba1f);
    IA_ROW(3106, 161, gm_01_bdd8);
    IA_ROW(310e, 165, gm_01_4502);
    IA_ROW(3116, 168, gm_01_4555);
    IA_ROW(311e, 173, gm_01_4730);
    IA_ROW(3126, 169, gm_01_47d6);
    IA_ROW(312e, 171, gm_01_4925);
    IA_ROW(3136, 124, gm_01_49da);
    ENTRY(313e);  // no row named the item
    JUMP(gm_01_88a0);

    ENTRY(3141);  // the shared return of the two reactions
    cpu.cf = 1;
    RET();
}
void gm_01_2fca() { inventory_click(0x2fca); }
void gm_01_2fe2() { inventory_click(0x2fe2); }

// Game code of the code segment's page 1:B000 to 1:BFFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:B000 to 1:BE26: response handlers.

// ---------------------------------------------------------------------------------------------
// 1:BEA8 to 1:BFFF: room hooks.
//
// The walk-off at column 0 (1:BEA8) and the band, bursts and recycling of 1:BEFD. The byte at
// 1:BEA7 in front of the first hook is not code: a table word naming it ends in the missing-code
// report (run as code it would return with the frame loop's return offset still on the stack).

#include "room_hooks.h"

namespace room_hooks {

constexpr u16 kBurstTemplates = 0xADDF;  // three ObjectTemplates, 9 bytes apart

// 1:BEA8 record 7 released once the view reaches column 24; at column 0 a player still free to
// walk who comes left of x 90 loses item 1 and is walked to (55, 173) without walking or panel.
static void walk_off(u16) {
    cmp8(RD8(ds(kScrollColumn)), 24);
    if (jne()) goto column0;
    test8(RD8(ds(rec(7) + kState)), 0x02);
    if (je()) goto column0;
    WR8(ds(rec(7) + kState), and8(RD8(ds(rec(7) + kState)), 0xFD));
    WR16(ds(rec(7) + kCh0), 0xADD3);
column0:
    cmp8(RD8(ds(kScrollColumn)), 0);
    if (jne()) RET();
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) RET();
    cmp16(RD16(ds(kPlayer + kX)), 90);
    if (jge()) RET();
    AX = 1;
    call_near(gm_01_88f3, 0xBEDC);
    WR16(ds(kScriptedTarget + 2), 55);
    WR16(ds(kScriptedTarget + 4), 173);
    SI = kScriptedTarget;
    WR16(ds(kWalkTarget), SI);
    call_near(gm_01_0f5f, 0xBEF2);
    WR8(ds(kWalkEnabled), 0);
    WR8(ds(kPanelEnabled), 0);
    RET();
}

// 1:BEFD a band around record 17 blocks walking; a countdown in `room_timer` sounds effect 17
// and bursts two to five objects around the player (every pass, without the countdown, while
// the player wears bank 5 early in its command stream); records 3 and 6 come back right of
// the player once record 3 has gone past x -400; record 15 is launched from the left edge.
static void band_bursts(u16 entry) {
    if (entry == 0xbf9f) goto Lbf9f;
    AX = add16(RD16(ds(kScrollX)), RD16(ds(rec(17) + kX)));
    AX = sub16(AX, 11);
    WR16(ds(kBlockX1), AX);
    AX = add16(AX, 42);
    WR16(ds(kBlockX2), AX);
    WR16(ds(kBlockY2), 199);
    cmp8(RD8(ds(kPlayerBank)), 5);
    if (jne()) goto countdown;
    cmp8(RD8(ds(kPlayer + kCh0 + kIndex)), 12);
    if (jle()) goto burst;
countdown:
    cmp8(RD8(ds(kPlayerBank)), 10);
    if (je()) goto recycle;
    WR8(ds(kRoomTimer), dec8(RD8(ds(kRoomTimer))));
    if (jne()) goto recycle;
    AX = 50;
    call_near(gm_01_788e, 0xBF37);
    AL = inc8(AL);
    WR8(ds(kRoomTimer), AL);
    AL = 17;
    SI = kPlayer;
    call_near(gm_01_5288, 0xBF44);
burst:
    AX = 4;
    call_near(gm_01_788e, 0xBF4A);
    AX = add16(AX, 2);
    CX = AX;
    do {
        push16(CX);
        AX = 3;
        call_near(gm_01_788e, 0xBF56);
        BL = 9;
        mul8(BL);
        AX = add16(AX, kBurstTemplates);
        BX = AX;
        AX = 24;
        call_near(gm_01_788e, 0xBF65);
        AX = sub16(AX, 12);
        AX = add16(AX, RD16(ds(kPlayer + kWidth)));
        AX = shr16(AX, 1);  // unsigned: a sum below 0 lands far right
        AX = add16(AX, RD16(ds(kPlayer + kX)));
        WR16(ds(BX + 3), AX);
        AX = 6;
        call_near(gm_01_788e, 0xBF7B);
        AX = add16(AX, RD16(ds(kPlayer + kY)));
        AX = add16(AX, 10);
        WR16(ds(BX + 5), AX);
        call_near(gm_01_8b6f, 0xBF88);
        // The new object's channel-1 index: the game writes it through DI whether or not the
        // spawn made a record, which after a refusal is a stale record or none. The number is
        // drawn all the same, so the random sequence stays the game's.
        const bool made = !cpu.cf;
        AX = 12;
        call_near(gm_01_788e, 0xBF8E);
        if (made) WR8(ds(DI + 23), AL);
        CX = pop16();
        if (!loop()) break;
        POLL();
    } while (true);
recycle:
    cmp16(RD16(ds(rec(3) + kX)), static_cast<u16>(-400));
    if (jl()) goto Lbf9f;
    goto launch;
    ENTRY(bf9f);  // records 3 and 6 back right of the player
    AX = add16(RD16(ds(kPlayer + kX)), 100);
    WR16(ds(rec(3) + kX), AX);
    WR16(ds(rec(3) + kY), 0xFFF2);
    start_channel(rec(3) + kCh0, 0xAE69, 1, 1);
    start_channel(rec(3) + kCh1, 0xAE6E, 1, 1);
    start_channel(rec(3) + kCh2, 0xAE79, 1, 1);
    AX = add16(RD16(ds(kPlayer + kX)), 97);
    WR16(ds(rec(6) + kX), AX);
    WR16(ds(rec(6) + kY), 0xFFF4);
    start_channel(rec(6) + kCh0, 0xAEB0, 1, 1);
    start_channel(rec(6) + kCh1, 0xAEB2, 1, 1);
    start_channel(rec(6) + kCh2, 0xAEED, 1, 1);
launch:  // record 15 from beyond the left edge, once per state 3
    cmp8(RD8(ds(0x389E)), 0);
    if (je()) RET();
    cmp8(RD8(ds(kScrollColumn)), 10);
    if (jl()) RET();
    cmp8(RD8(ds(kScrollColumn)), 15);
    if (jg()) RET();
    cmp8(RD8(ds(rec(15) + kState)), 3);
    if (jne()) RET();
    WR8(ds(rec(15) + kState), 1);
    WR16(ds(rec(15) + kX), 0xFF70);
    WR16(ds(rec(15) + kY), 100);
    start_channel(rec(15) + kCh0, 0xAF2D, 1, 2);
    start_channel(rec(15) + kCh2, 0xAF32, 1, 2);
    RET();
}

}  // namespace room_hooks

void gm_01_bea8() { room_hooks::walk_off(0xbea8); }
void gm_01_befd() { room_hooks::band_bursts(0xbefd); }
void gm_01_bf9f() { room_hooks::band_bursts(0xbf9f); }


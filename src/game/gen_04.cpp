// Game code of the code segment's page 1:4000 to 1:4FFF, in offset order.
#include <string>

#include "bank_file.h"
#include "file_load.h"
#include "gm.h"
#include "host.h"  // host_log: the loader logs what the game passes over in silence
#include "interaction.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:4000 to 1:4A75: click handlers and interaction handlers.

// The interaction dispatch's body (gen_03.cpp): its entries from 1:4006 on lie in this page.
void interaction_dispatch(u16 entry);

void gm_01_4006() { interaction_dispatch(0x4006); }
void gm_01_400e() { interaction_dispatch(0x400e); }
void gm_01_4016() { interaction_dispatch(0x4016); }
void gm_01_4019() { interaction_dispatch(0x4019); }
void gm_01_4026() { interaction_dispatch(0x4026); }
void gm_01_402e() { interaction_dispatch(0x402e); }
void gm_01_4036() { interaction_dispatch(0x4036); }
void gm_01_4039() { interaction_dispatch(0x4039); }
void gm_01_4046() { interaction_dispatch(0x4046); }
void gm_01_404e() { interaction_dispatch(0x404e); }
void gm_01_4056() { interaction_dispatch(0x4056); }
void gm_01_4059() { interaction_dispatch(0x4059); }
void gm_01_4066() { interaction_dispatch(0x4066); }
void gm_01_4073() { interaction_dispatch(0x4073); }
void gm_01_4080() { interaction_dispatch(0x4080); }
void gm_01_408e() { interaction_dispatch(0x408e); }
void gm_01_409c() { interaction_dispatch(0x409c); }
void gm_01_40aa() { interaction_dispatch(0x40aa); }
void gm_01_40b8() { interaction_dispatch(0x40b8); }
void gm_01_40c6() { interaction_dispatch(0x40c6); }
void gm_01_40d4() { interaction_dispatch(0x40d4); }
void gm_01_40e2() { interaction_dispatch(0x40e2); }
void gm_01_40f0() { interaction_dispatch(0x40f0); }
void gm_01_40fe() { interaction_dispatch(0x40fe); }
void gm_01_410c() { interaction_dispatch(0x410c); }
void gm_01_411a() { interaction_dispatch(0x411a); }
void gm_01_4128() { interaction_dispatch(0x4128); }
void gm_01_4136() { interaction_dispatch(0x4136); }
void gm_01_4144() { interaction_dispatch(0x4144); }
void gm_01_4152() { interaction_dispatch(0x4152); }
void gm_01_4160() { interaction_dispatch(0x4160); }
void gm_01_416e() { interaction_dispatch(0x416e); }
void gm_01_417c() { interaction_dispatch(0x417c); }
void gm_01_418a() { interaction_dispatch(0x418a); }
void gm_01_4198() { interaction_dispatch(0x4198); }
void gm_01_419b() { interaction_dispatch(0x419b); }

// 1:419E kind 3 on object 84: with the player's own bank (255) item 84 goes and the player's
// streams change by its frame, without a walk
static void use_item_84(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x41a8: goto L41a8;
        case 0x41cb: goto L41cb;
        default: break;
    }
    cmp8(RD8(ds(kPlayerBank)), 0xFF);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(41a8);  // the player's own bank
    AX = 84;
    call_near(gm_01_88f3, 0x41AE);
    // The whole frame byte is compared: a mirrored frame counts as above 26.
    cmp8(RD8(ds(kPlayer + kFrame)), 18);
    if (jb()) goto L41cb;
    cmp8(RD8(ds(kPlayer + kFrame)), 26);
    if (ja()) goto L41cb;
    set_stream(kPlayer, 0, 0x1A69);
    set_stream(kPlayer, 1, 0x1A77);
    JUMP(gm_01_886b);
    ENTRY(41cb);  // a frame outside 18 to 26
    set_stream(kPlayer, 0, 0x1A4E);
    set_stream(kPlayer, 1, 0x1A5C);
    JUMP(gm_01_886b);
}
void gm_01_419e() { use_item_84(0x419e); }
void gm_01_41a8() { use_item_84(0x41a8); }
void gm_01_41cb() { use_item_84(0x41cb); }

// 1:41DA kind 6 on the pair (83, 76): item 84 held once, after the other items; a walk to
// (150, 120) with the companion cued. A full inventory without item 84 has no room for it: the
// request is refused before anything changes, rather than played without the item.
void gm_01_41da() {
    using namespace ia;
    AX = 84;
    call_near(gm_01_88f3, 0x41E0);
    call_near(gm_01_88d9, 0x41E3);
    if (jb()) JUMP(gm_01_88a0);
    set_target(150, 120);
    set_arrival(0x96DE, 0x96E7);
    BX = 0x009C;
    set_cue(BX, kCompanion, 0x0209, 0x224C);
    JUMP(gm_01_886b);
}

// The six stream words of the two `ArrivalCue` entries at BX and SI.
static void cue_streams(u16 b4, u16 b6, u16 b8, u16 s4, u16 s6, u16 s8) {
    using namespace ia;
    WR16(ds(BX + 4), b4);
    WR16(ds(BX + 6), b6);
    WR16(ds(BX + 8), b8);
    WR16(ds(SI + 4), s4);
    WR16(ds(SI + 6), s6);
    WR16(ds(SI + 8), s8);
}

// 1:420F kind 6 on the pair (81, 76): a walk to (199, 159), the companion and record 4 cued
// with one of five stream sets by bits 0 to 2 of `story_flags`
static void pair_81_76(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x4261: goto L4261;
        case 0x426a: goto L426a;
        case 0x428b: goto L428b;
        case 0x42ac: goto L42ac;
        case 0x42cd: goto L42cd;
        case 0x42ee: goto L42ee;
        default: break;
    }
    set_target(199, 159);
    set_arrival(0x1B2F, 0x1B50, 0x1B6F);
    BX = 0x009C;
    WR16(ds(BX), kCompanion);
    WR16(ds(BX + 2), 0x0219);
    SI = 0x00A6;
    WR16(ds(SI), record(4));
    WR16(ds(SI + 2), 0x022F);
    test8(RD8(ds(kStoryFlags)), 1);
    if (je()) goto L426a;
    test8(RD8(ds(kStoryFlags)), 6);
    if (je()) goto L428b;
    AL = RD8(ds(kStoryFlags));
    AL = shr8(AL, 1);
    AL = and8(AL, 3);
    cmp8(AL, 3);
    if (je()) goto L42ee;
    ENTRY(4261);  // bit 0 set, bits 1 and 2 not both: BX and SI the two entries
    test8(RD8(ds(kStoryFlags)), 2);
    if (jne()) goto L42ac;
    goto L42cd;
    ENTRY(426a);  // the stream set of bit 0 clear: BX and SI the two entries
    cue_streams(0x20EB, 0x2129, 0x2156, 0x2183, 0x2194, 0x21A2);
    JUMP(gm_01_886b);
    ENTRY(428b);  // bit 0 alone of bits 0 to 2
    cue_streams(0x2072, 0x20A3, 0x20C7, 0x21B0, 0x21C1, 0x21CF);
    JUMP(gm_01_886b);
    ENTRY(42ac);  // bits 0 and 1
    cue_streams(0x2018, 0x203C, 0x2057, 0x21DD, 0x21EE, 0x21FC);
    JUMP(gm_01_886b);
    ENTRY(42cd);  // bits 0 and 2
    cue_streams(0x2018, 0x203C, 0x2057, 0x221F, 0x2230, 0x223E);
    JUMP(gm_01_886b);
    ENTRY(42ee);  // bits 0, 1 and 2
    cue_streams(0x1FDD, 0x1FF4, 0x2006, 0x220A, 0x2211, 0x2218);
    JUMP(gm_01_886b);
}
void gm_01_420f() { pair_81_76(0x420f); }
void gm_01_4261() { pair_81_76(0x4261); }
void gm_01_426a() { pair_81_76(0x426a); }
void gm_01_428b() { pair_81_76(0x428b); }
void gm_01_42ac() { pair_81_76(0x42ac); }
void gm_01_42cd() { pair_81_76(0x42cd); }
void gm_01_42ee() { pair_81_76(0x42ee); }

// 1:430F kind 4 on object 79, in room 25 only: item 79 goes, four data bytes change, a walk to
// (176, 157); records 3, 4 and 2 start 14, 72 and 82 passes after the walk (8-bit sums)
static void use_object_79(u16 entry) {
    using namespace ia;
    if (entry == 0x4319) goto L4319;
    cmp16(RD16(ds(kCurrentRoom)), 25);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(4319);  // room 25
    AX = 79;
    call_near(gm_01_88f3, 0x431F);
    WR8(ds(0x422D), 1);
    WR16(ds(0x4231), add16(RD16(ds(0x4231)), 2));
    WR8(ds(0x421B), 1);
    WR8(ds(0x421C), 13);
    set_target(176, 157);
    set_arrival(0x1B8E, 0x1BB3);
    set_stream(record(3), 0, 0x1FC7);
    WR8(ds(record(3) + chan(0) + kIndex), 0);
    WR8(ds(record(3) + chan(0) + kPeriod), 2);
    set_stream(record(4), 0, 0x1FCB);
    WR8(ds(record(4) + chan(0) + kIndex), 0);
    WR8(ds(record(4) + chan(0) + kPeriod), 2);
    set_stream(record(4), 2, 0x1FD1);
    WR8(ds(record(4) + chan(2) + kIndex), 0);
    WR8(ds(record(4) + chan(2) + kPeriod), 2);
    set_stream(kCompanion, 0, 0x1FD7);
    WR8(ds(kCompanion + chan(0) + kIndex), 0);
    WR8(ds(kCompanion + chan(0) + kPeriod), 2);
    WR16(ds(record(3) + kX), 136);
    WR16(ds(record(3) + kY), 137);
    call_near(gm_01_886b, 0x439A);
    AL = add8(AL, 14);
    WR8(ds(record(3) + chan(0) + kCountdown), AL);
    AL = add8(AL, 58);
    WR8(ds(record(4) + chan(0) + kCountdown), AL);
    WR8(ds(record(4) + chan(2) + kCountdown), AL);
    AL = add8(AL, 10);
    WR8(ds(kCompanion + chan(0) + kCountdown), AL);
    add_score(5);
    JUMP(gm_01_4500);
}
void gm_01_430f() { use_object_79(0x430f); }
void gm_01_4319() { use_object_79(0x4319); }

// 1:43B4 kind 6 on the pair (77, 76): item 84 goes on every road; `story_flags` bits 0 to 2 and
// the byte DS:402E choose one of three arrival sets or a refusal; the shared tail walks the
// player to (142, 143) with records 2, 3 and 4 cued
static void pair_77_76(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x43d6: goto L43d6;
        case 0x43e7: goto L43e7;
        case 0x4448: goto L4448;
        case 0x4452: goto L4452;
        default: break;
    }
    AX = 84;
    call_near(gm_01_88f3, 0x43BA);
    test8(RD8(ds(kStoryFlags)), 1);
    if (jne()) goto L43d6;
    set_arrival(0x1DEF, 0x1E20, 0x1E4E);  // road 1: bit 0 clear
    goto tail;
    ENTRY(43d6);  // bit 0 set
    test8(RD8(ds(kStoryFlags)), 2);
    if (jne()) goto L4448;
    cmp8(RD8(ds(0x402E)), 1);
    if (je()) goto refuse;
    ENTRY(43e7);  // road 3: bit 0 set, bit 1 clear, the byte DS:402E not 1
    WR8(ds(0x402E), 1);
    WR8(ds(0x41EC), 0);
    WR8(ds(0x41F5), 0);
    for (u16 b : {0x4025, 0x4066, 0x4083, 0x40D6, 0x418E, 0x41E1, 0x41FE, 0x4236, 0x42DC}) WR8(ds(b), 1);
    set_arrival(0x1E7E, 0x1EA7, 0x1ECF);
    BX = 0x00BA;
    set_cue(BX, record(5), 0x023D, 0x1A2C);
    goto tail;
    ENTRY(4448);  // bits 0 and 1 set: bit 2 decides
    test8(RD8(ds(kStoryFlags)), 4);
    if (jne()) goto L4452;
refuse:
    JUMP(gm_01_88a0);
    ENTRY(4452);  // road 2: bits 0, 1 and 2 set
    set_arrival(0x1EF7, 0x1F28, 0x1F56);
tail:
    set_target(142, 143);
    BX = 0x009C;
    set_cue(BX, kCompanion, 0x022F, 0x1F84);
    BX = 0x00A6;
    set_cue(BX, record(3), 0x0233, 0x1F90);
    BX = 0x00B0;
    set_cue(BX, record(4), 0x0234, 0x1F90);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_43b4() { pair_77_76(0x43b4); }
void gm_01_43d6() { pair_77_76(0x43d6); }
void gm_01_43e7() { pair_77_76(0x43e7); }
void gm_01_4448() { pair_77_76(0x4448); }
void gm_01_4452() { pair_77_76(0x4452); }

// 1:44AB kind 6 on the pair (78, 76), while record 3 is in state 3: a walk below the companion
// with the companion cued
static void pair_78_76(u16 entry) {
    using namespace ia;
    if (entry == 0x44b5) goto L44b5;
    cmp8(RD8(ds(record(3) + kState)), 3);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(44b5);  // record 3 in state 3
    WR8(ds(record(3) + kState), or8(RD8(ds(record(3) + kState)), 4));
    WR8(ds(0x41F5), or8(RD8(ds(0x41F5)), 4));
    WR16(ds(0x41F2), 0x1F9E);
    AX = add16(RD16(ds(kCompanion + kX)), 16);
    WR16(ds(kTargetX), AX);
    AX = add16(add16(RD16(ds(kCompanion + kY)), RD16(ds(kCompanion + kHeight))), 5);
    WR16(ds(kTargetY), AX);
    set_arrival(0x96DE, 0x96E7);
    BX = 0x009C;
    set_cue(BX, kCompanion, 0x0207, 0x1FB0);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_44ab() { pair_78_76(0x44ab); }
void gm_01_44b5() { pair_78_76(0x44b5); }

// 1:4500 return with CF = 1
void gm_01_4500() {
    using namespace ia;
    cpu.cf = 1;
    RET();
}

// 1:4502 item 165 from the inventory listing: the item goes, the player's channel 0 and the
// companion's three channels restart
void gm_01_4502() {
    using namespace ia;
    AX = 165;
    call_near(gm_01_88f3, 0x4508);
    set_stream(kPlayer, 0, 0x2714);
    set_channel(kCompanion, 0, 0x2742, 0, 9, 8);
    set_channel(kCompanion, 1, 0x2752, 0, 9, 8);
    set_channel(kCompanion, 2, 0x2758, 0, 9, 8);
    add_score(5);
    JUMP(gm_01_886b);
}

// The stage field in bits 3 to 5 of `story_state` into AL; ZF: it equals v.
static bool stage_is(u8 v) {
    using namespace ia;
    AL = RD8(ds(kStoryState));
    AL = shr8(AL, 1);
    AL = shr8(AL, 1);
    AL = shr8(AL, 1);
    AL = and8(AL, 7);
    cmp8(AL, v);
    return je();
}

// The placement loop of the stage handlers: one object from the template DS:275E per row of
// the `count` cue rows at `rows` (world x, y, channel 1 and channel 2 streams), each cued in
// the entry after the one at BX with `timing` and the channel 0 stream 0x2779. The cue names
// only a record the spawn made (CF = 0, DI a record from `first_dynamic_slot` to 69): a refused
// spawn leaves DI stale or past the table, and its row gets no cue and keeps the cue pointer.
static void place_cued(u16 rows, u16 count, u16 timing, u16 ret) {
    using namespace ia;
    SI = rows;
    CX = count;
next_row:
    WR16(ds(0x2761), sub16(RD16(ds(SI)), RD16(ds(kScrollX))));
    WR16(ds(0x2763), RD16(ds(SI + 2)));
    push16(BX);
    BX = 0x275E;
    call_near(gm_01_8b6f, ret);
    BX = pop16();
    {
        const u16 d = static_cast<u16>(DI - kObjectTable);  // below the table: wraps far above it
        const bool made = cpu.cf == 0 && d % 33 == 0 && d / 33 >= RD16(ds(kFirstDynamicSlot)) && d / 33 <= 69;
        if (made) {
            BX = add16(BX, 10);
            set_cue(BX, DI, timing, 0x2779, RD16(ds(SI + 4)), RD16(ds(SI + 6)));
        }
    }
    SI = add16(SI, 8);
    if (loop()) {
        POLL();
        goto next_row;
    }
}

// 1:4555 item 168 at stage 1: stage 2, a walk to world (312, 178), the companion and record 6
// cued, four objects placed and cued
static void stage_168(u16 entry) {
    using namespace ia;
    if (entry == 0x4567) goto L4567;
    if (!stage_is(1)) JUMP(gm_01_88a0);
    ENTRY(4567);  // the stage field holds 1
    WR8(ds(kStoryState), xor8(RD8(ds(kStoryState)), 0x18));
    AX = 168;
    call_near(gm_01_88f3, 0x4572);
    AX = sub16(312, RD16(ds(kScrollX)));
    set_target(AX, 178);
    set_arrival(0x27B9, 0x27CB, 0x27D8);
    BX = 0x009C;
    set_cue(BX, kCompanion, 0x0201, 0x277D, 0x2792, 0x279B);
    BX = 0x00A6;
    set_cue(BX, record(6), 0x020D, 0x27A4, 0x27AB, 0x27B2);
    place_cued(0x27E5, 4, 0x012F, 0x45DD);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_4555() { stage_168(0x4555); }
void gm_01_4567() { stage_168(0x4567); }

// 1:4605 kind 2 on object 172 at stage 2: stage 3, a walk to world (440, 159), the companion
// and record 7 cued
static void use_object_172(u16 entry) {
    using namespace ia;
    if (entry == 0x4617) goto L4617;
    if (!stage_is(2)) JUMP(gm_01_88a0);
    ENTRY(4617);  // the stage field holds 2
    WR8(ds(kStoryState), xor8(RD8(ds(kStoryState)), 0x08));
    WR8(ds(0x512D), 1);
    AX = sub16(440, RD16(ds(kScrollX)));
    set_target(AX, 159);
    set_arrival(0x96DE, 0x96E7);
    WR8(ds(0x4E9F), 26);
    WR16(ds(0x4EA2), add16(RD16(ds(0x4EA2)), 16));
    BX = 0x009C;
    set_cue(BX, kCompanion, 0x0201, 0x281D, 0x2846, 0x2861);
    BX = 0x00A6;
    set_cue(BX, record(7), 0x0207, 0x287C, -1, 0x287F);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_4605() { use_object_172(0x4605); }
void gm_01_4617() { use_object_172(0x4617); }

// 1:4680 kind 3 on object 170 at stage 3: stage 4, a walk to world (78, 177), the companion
// and record 4 cued, five objects placed and cued
static void stage_170(u16 entry) {
    using namespace ia;
    if (entry == 0x4692) goto L4692;
    if (!stage_is(3)) JUMP(gm_01_88a0);
    ENTRY(4692);  // the stage field holds 3
    WR8(ds(kStoryState), xor8(RD8(ds(kStoryState)), 0x38));
    AX = 170;
    call_near(gm_01_88f3, 0x469D);
    WR8(ds(0x512D), 3);
    AX = sub16(78, RD16(ds(kScrollX)));
    set_target(AX, 177);
    set_arrival(0x2904, 0x2920, 0x2938);
    BX = 0x009C;
    set_cue(BX, kCompanion, 0x0201, 0x2882, 0x28AE, 0x28CF);
    BX = 0x00A6;
    set_cue(BX, record(4), 0x0221, 0x28F0, -1, 0x28FB);
    place_cued(0x2950, 5, 0x0155, 0x470D);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_4680() { stage_170(0x4680); }
void gm_01_4692() { stage_170(0x4692); }

// 1:4730 item 173 at stage 4: stage 5, a walk to world (167, 165), the companion and record 5
// cued, seven objects placed and cued
static void stage_173(u16 entry) {
    using namespace ia;
    if (entry == 0x4742) goto L4742;
    if (!stage_is(4)) JUMP(gm_01_88a0);
    ENTRY(4742);  // the stage field holds 4
    WR8(ds(kStoryState), xor8(RD8(ds(kStoryState)), 0x08));
    AX = 173;
    call_near(gm_01_88f3, 0x474D);
    AX = sub16(167, RD16(ds(kScrollX)));
    set_target(AX, 165);
    set_arrival(0x29CD, 0x29D8, 0x29DE);
    BX = 0x009C;
    set_cue(BX, kCompanion, 0x0205, 0x2996, 0x299F, 0x29A1);
    BX = 0x00A6;
    set_cue(BX, record(5), 0x1203, 0x1A32);
    place_cued(0x29E4, 7, 0x0113, 0x47B3);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_4730() { stage_173(0x4730); }
void gm_01_4742() { stage_173(0x4742); }

// 1:47D6 item 169 at stage 5: stage 6, a walk to world (312, 143), the companion cued
static void stage_169(u16 entry) {
    using namespace ia;
    if (entry == 0x47e8) goto L47e8;
    if (!stage_is(5)) JUMP(gm_01_88a0);
    ENTRY(47e8);  // the stage field holds 5
    WR8(ds(kStoryState), xor8(RD8(ds(kStoryState)), 0x18));
    AX = 169;
    call_near(gm_01_88f3, 0x47F3);
    AX = sub16(312, RD16(ds(kScrollX)));
    set_target(AX, 143);
    set_arrival(0x2A1C, 0x2A2B, 0x2A34);
    BX = 0x009C;
    set_cue(BX, kCompanion, 0x0209, 0x2A3D, 0x2A4D, 0x2A59);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_47d6() { stage_169(0x47d6); }
void gm_01_47e8() { stage_169(0x47e8); }

// 1:4838 kind 2 on object 174: a walk to world (180, 171), records 2 to 5 cued
void gm_01_4838() {
    using namespace ia;
    WR16(ds(kTargetX), sub16(180, RD16(ds(kScrollX))));
    WR16(ds(kTargetY), 171);
    set_arrival(0x2A65, 0x2A9B, 0x2ACB);
    set_cue(kArrivalCues, kCompanion, 0x0207, 0x2AFB, -1, 0x2B01);
    set_cue(kArrivalCues + 10, record(3), 0x0253, -1, -1, 0x2B1A);
    set_cue(kArrivalCues + 20, record(4), 0x0243, 0x2B05, -1, 0x2B10);
    set_cue(kArrivalCues + 30, record(5), 0x024B, -1, -1, 0x2B1A);
    add_score(5);
    JUMP(gm_01_886b);
}

// 1:48B0 kind 2 on object 176, while record 3 stands at world x 187: a walk to world x 142,
// by (x, 179) first when the player stands at y 132 or below; the companion and record 3 cued
static void use_object_176(u16 entry) {
    using namespace ia;
    if (entry == 0x48bf) goto L48bf;
    AX = add16(RD16(ds(record(3) + kX)), RD16(ds(kScrollX)));
    cmp16(AX, 187);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(48bf);  // record 3 at world x 187
    WR16(ds(kTargetX), sub16(142, RD16(ds(kScrollX))));
    WR16(ds(kTargetY), 159);
    cmp16(RD16(ds(kPlayer + kY)), 132);
    if (jge()) {
        WR16(ds(kSecondWaypoint + 2), RD16(ds(kTargetX)));
        WR16(ds(kSecondWaypoint + 4), RD16(ds(kTargetY)));
        WR16(ds(kTargetY), 179);
        WR16(ds(kScriptedTarget), kSecondWaypoint);
    }
    set_arrival(0x2B24, 0x2B34);
    set_cue(kArrivalCues, kCompanion, 0x010B, 0x1A2C);
    set_cue(kArrivalCues + 10, record(3), 0x020F, 0x2B3D, 0x2B40);
    JUMP(gm_01_886b);
}
void gm_01_48b0() { use_object_176(0x48b0); }
void gm_01_48bf() { use_object_176(0x48bf); }

// The stage field in bits 6 and 7 of `story_state` into AL; ZF: it equals v.
static bool room72_stage_is(u8 v) {
    using namespace ia;
    AL = shr8(RD8(ds(kStoryState)), 6);
    cmp8(AL, v);
    return je();
}

// 1:4925 item 171 in room 72 at room stage 0: the player's streams restart
static void room72_item_171(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x492f: goto L492f;
        case 0x493f: goto L493f;
        default: break;
    }
    cmp16(RD16(ds(kCurrentRoom)), 72);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(492f);  // room 72
    if (!room72_stage_is(0)) JUMP(gm_01_88a0);
    ENTRY(493f);  // room 72 at stage 0
    set_stream(kPlayer, 0, 0x2B61);
    set_stream(kPlayer, 1, 0x2B65);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_4925() { room72_item_171(0x4925); }
void gm_01_492f() { room72_item_171(0x492f); }
void gm_01_493f() { room72_item_171(0x493f); }

// 1:4953 kind 2 on object 164 in room 72 at room stage 1: room stage 2; the player and records
// 10 and 11 animate
static void room72_object_164(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x495d: goto L495d;
        case 0x496d: goto L496d;
        default: break;
    }
    cmp16(RD16(ds(kCurrentRoom)), 72);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(495d);  // room 72
    if (!room72_stage_is(1)) JUMP(gm_01_88a0);
    ENTRY(496d);  // room 72 at stage 1
    WR8(ds(kStoryState), xor8(RD8(ds(kStoryState)), 0xC0));
    set_stream(kPlayer, 0, 0x2B79);
    set_stream(kPlayer, 1, 0x2B85);
    set_channel(record(10), 0, 0x1A2F, 0, 3, 22);
    set_channel(record(11), 0, 0x2B8C, 0, 9, 2);
    set_channel(record(11), 1, 0x2B98, 0, 9, 2);
    set_channel(record(11), 2, 0x2BA0, 0, 9, 2);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_4953() { room72_object_164(0x4953); }
void gm_01_495d() { room72_object_164(0x495d); }
void gm_01_496d() { room72_object_164(0x496d); }

// 1:49DA item 124 in room 72 at room stage 2: the player and record 9 animate
static void room72_item_124(u16 entry) {
    using namespace ia;
    switch (entry) {
        case 0x49e4: goto L49e4;
        case 0x49f4: goto L49f4;
        default: break;
    }
    cmp16(RD16(ds(kCurrentRoom)), 72);
    if (jne()) JUMP(gm_01_88a0);
    ENTRY(49e4);  // room 72
    if (!room72_stage_is(2)) JUMP(gm_01_88a0);
    ENTRY(49f4);  // room 72 at stage 2
    set_stream(kPlayer, 0, 0x2B67);
    set_stream(kPlayer, 1, 0x2B6C);
    set_channel(record(9), 0, 0x2B6F, 0, 3, 1);
    add_score(5);
    JUMP(gm_01_886b);
}
void gm_01_49da() { room72_item_124(0x49da); }
void gm_01_49e4() { room72_item_124(0x49e4); }
void gm_01_49f4() { room72_item_124(0x49f4); }

// 1:4A1D kind 7 on the pair (177, 175): the player's and the companion's streams restart at
// once, without a walk
void gm_01_4a1d() {
    using namespace ia;
    set_stream(kPlayer, 0, 0x2BA8);
    set_stream(kPlayer, 1, 0x2BC0);
    set_stream(kPlayer, 2, 0x2BD2);
    set_channel(kCompanion, 0, 0x2BE7, 0, 17, 2);
    set_channel(kCompanion, 1, 0x2BF4, 0, 17, 2);
    set_channel(kCompanion, 2, 0x2BFF, 0, 17, 2);
    add_score(5);
    JUMP(gm_01_886b);
}

// 1:4A76 a lone near return; the main routine calls it right after the start-up data loader
void gm_01_4a76() { RET(); }

// ---------------------------------------------------------------------------------------------
// 1:4A77 to 1:4FFF: the room loader.

namespace {

// Words of the code segment.
constexpr u16 kRlGameDs = 0x0000;
constexpr u16 kRlDrawPage = 0x0008;
constexpr u16 kRlBackgroundSeg = 0x000A;
constexpr u16 kRlDefaultBankSeg = 0x000E;
constexpr u16 kRlLoadedBankSeg = 0x0010;
constexpr u16 kRlStripBufferSeg = 0x0012;    // one unpacked PictureStrip (6416 bytes)
constexpr u16 kRlPictureBufferSeg = 0x0016;  // the room's StripDirectory and packed strips
constexpr u16 kRlZoneSegment = 0x0018;       // the room's ZoneRecords; 0: none
constexpr u16 kRlTimerTicks = 0x0275;
constexpr u16 kRlRecordDirty = 0x0BF7;
constexpr u16 kRlRoomBankSeg = 0x4AEE;        // the room's SpriteBank (bank 254)
constexpr u16 kRlRoomSampleBankSeg = 0x5286;  // the room's SampleBank; 0: none

// Bytes and words of the data segment.
constexpr u16 kRlBankFileNames = 0x0918;  // a name offset per bank file number
constexpr u16 kRlMusicDevice = 0x0AD3;
constexpr u16 kRlEffectsDevice = 0x0AD4;
constexpr u16 kRlInputDevice = 0x0AD5;
constexpr u16 kRlRoomWidth = 0x0AEC;
constexpr u16 kRlRoomStripList = 0x0AED;
constexpr u16 kRlPalette = 0x0AEF;
constexpr u16 kRlScreenShake = 0x0DEF;
constexpr u16 kRlZoneCount = 0x0DF0;
constexpr u16 kRlWalkAreaCount = 0x0DF2;
constexpr u16 kRlWalkTarget = 0x0DFA;
constexpr u16 kRlDirtyListA001 = 0x0358;
constexpr u16 kRlDirtyListOther = 0x0616;
constexpr u16 kRlPointerFrame = 0x2C0B;
constexpr u16 kRlPointerX = 0x2C0C;
constexpr u16 kRlPointerY = 0x2C0E;
constexpr u16 kRlPointerStream = 0x2C1A;  // channel 0's stream word
constexpr u16 kRlPlayerObject = 0x2C2B;
constexpr u16 kRlPlayerFrame = 0x2C2C;
constexpr u16 kRlPlayerX = 0x2C2D;
constexpr u16 kRlPlayerWidth = 0x2C31;
constexpr u16 kRlPlayerHeight = 0x2C33;
constexpr u16 kRlPlayerPeriods[3] = {0x2C3F, 0x2C44, 0x2C49};
constexpr u16 kRlPlayerBankSegment = 0x2C4A;
constexpr u16 kRlPlayerBank = 0x358C;
constexpr u16 kRlScrollLeftLimit = 0x358D;
constexpr u16 kRlScrollRightLimit = 0x358F;
constexpr u16 kRlScrollX = 0x3591;
constexpr u16 kRlListingDisabled = 0x3593;
constexpr u16 kRlWalkEnabled = 0x3594;
constexpr u16 kRlPanelEnabled = 0x3595;
constexpr u16 kRlZonesEnabled = 0x3596;
constexpr u16 kRlScrollColumn = 0x3597;
constexpr u16 kRlEntryExit = 0x3598;
constexpr u16 kRlWalkSteps = 0x359A;
constexpr u16 kRlPlayerXHistory = 0x35B3;  // ten words
constexpr u16 kRlGameState = 0x35D0;       // `game_state_block`, 0x1DE1 bytes
constexpr u16 kRlScore = 0x35C7;
constexpr u16 kRlStoryFlags = 0x35C9;
constexpr u16 kRlResponseCounters = 0x35CB;
constexpr u16 kRlInventory = 0x5225;  // ten words, then the two words the panel list starts with
constexpr u16 kRlSnapshotSeg = 0x53B3;
constexpr u16 kRlRoomRecordTable = 0x757E;
constexpr u16 kRlExitRoomTable = 0x7482;
constexpr u16 kRlRoomFileTable = 0x784C;
constexpr u16 kRlMidiStartString = 0x806C;
constexpr u16 kRlZoneFileName = 0x8077;
constexpr u16 kRlCurrentRoom = 0x8082;
constexpr u16 kRlPictureBlockParas = 0x8084;
constexpr u16 kRlCurrentTune = 0x80B8;
constexpr u16 kRlTuneTable = 0x80B9;
constexpr u16 kRlRoomTuneTable = 0x80CD;
constexpr u16 kRlExitRecords = 0x85AC;
constexpr u16 kRlMidiTrack0 = 0x9926;  // offset, then segment at 0x9928
constexpr u16 kRlMidiPlaying = 0x994A;
constexpr u16 kRlLoadedBank = 0x9974;

// The room change's frame below its saved BP.
constexpr u16 kRcStripCounter = 0xFFFC;  // [BP-4]: the screen column being built, 9 to 0
constexpr u16 kRcMode = 0xFFFA;          // [BP-6]: 0 enter through the exit, else a restore

// The exits and rooms the tables have room for (the code segment's room routine table holds
// 78 words, the exit tables 126 entries besides the new-game one).
constexpr u16 kRlExits = 126;
constexpr u16 kRlRooms = 78;

constexpr u32 kPictureHeader = 578;  // palette of colours 0 to 191 and the block's size word

// The three whole-file loads of a room change; the name is the one the room's tables give.
constexpr WholeFileLoad kTuneLoad{0,      false, kRlMidiTrack0 + 2, false, 0x4E1E, 0x4E24, 0x4E4A, 0x4E54, 0x4E6C,
                                  0x4E7C, 0x4E82};
constexpr WholeFileLoad kRoomBankLoad{0,      true,   kRlRoomBankSeg, false,  0x4F35, 0x4F3B,
                                      0x4F61, 0x4F6C, 0x4F85,         0x4F95, 0x4F9B};
constexpr WholeFileLoad kSampleBankLoad{
    0, true, kRlRoomSampleBankSeg, false, 0x4FE5, 0x4FEB, 0x5011, 0x501C, 0x5035, 0x5045, 0x504B};
constexpr BankFileSite kPlayerBankFile{0x4CEB, 0x4CFB, 0x4CFF};

u32 rc_frame(u16 off) { return ss(BP + off); }

// A zero-terminated name of the game's data segment, whatever DS holds, for the log: printable
// characters only, at most 64 of them.
std::string data_name(u16 off) {
    const u32 base = static_cast<u32>(RD16(cs(kRlGameDs))) << 4;
    std::string s;
    for (u16 i = 0; i < 64; ++i) {
        const u8 c = static_cast<u8>(RD8(base + static_cast<u16>(off + i)));
        if (c == 0) break;
        s += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return s;
}
u32 game_data(u16 off) { return (static_cast<u32>(RD16(cs(kRlGameDs))) << 4) + off; }

// The remap of a special exit's world x: AX := trunc(AX x DX / d) + c2 over the signed 32-bit
// product, CX := d, DX := the remainder. A quotient beyond 16 bits gives its low 16 bits, as
// the game's divide would need it to; no divide fault is raised for any position.
void remap_divide(s32 d, u16 c2) {
    const s32 p = static_cast<s16>(static_cast<u16>(AX)) * static_cast<s32>(static_cast<s16>(static_cast<u16>(DX)));
    const s32 q = p / d, r = p % d;
    CX = static_cast<u32>(d);
    DX = static_cast<u32>(r);
    AX = add16(static_cast<u32>(q), c2);
}
// AX := (player x + scroll_x - c1) x m / d + c2, as remap_divide.
void remap(u16 c1, u16 m, s32 d, u16 c2) {
    AX = add16(RD16(ds(kRlPlayerX)), RD16(ds(kRlScrollX)));
    AX = sub16(AX, c1);
    DX = m;
    remap_divide(d, c2);
}

// The player's bank segment, width and height from the bank whose segment word is at CS:word:
// the frame's table entry (frame AND 0x7F) gives the paragraph of its Sprite, whose first two
// words are its width and height. Leaves SI = 2 x (frame AND 0x7F), ES = the Sprite, AX = the
// height.
void player_size_from(u16 bank_word) {
    AL = RD8(ds(kRlPlayerFrame));
    AX = and16(AX, 0x7F);
    AX = shl16(AX, 1);
    SI = AX;
    AX = RD16(cs(bank_word));
    WR16(ds(kRlPlayerBankSegment), AX);
    ES = AX;
    AX = add16(AX, RD16(es(SI)));
    ES = AX;
    WR16(ds(kRlPlayerWidth), RD16(es(0)));
    AX = RD16(es(2));
    WR16(ds(kRlPlayerHeight), AX);
}

}  // namespace

void bank_file_read(u8 n, const BankFileSite& s) {
    WR8(ds(kRlLoadedBank), n);
    AX = n;
    AX = shl16(AX, 1);
    AX = add16(AX, kRlBankFileNames);
    DI = AX;
    push16(BX);
    push16(CX);
    push16(DS);
    DX = RD16(ds(DI));
    const u16 name = DX;
    AX = 0x3D00;
    rt_int(0x21, AT(s.at_open));
    if (jb()) {
        WR8(game_data(kRlLoadedBank), 0xFF);
        host_log_once(AT(s.at_open), "bank file %s cannot be opened: bank %u is not loaded (1:%04x)",
                      data_name(name).c_str(), n, s.at_open);
        DX = 0;  // as the read the game goes on to leaves it
        goto done;
    }
    BX = AX;
    DS = RD16(cs(kRlLoadedBankSeg));
    {
        // At most what the block holds from its start: 45424 bytes for the block of the
        // start-up, which the game's 0xFA00 would overrun.
        const u32 room = rt_block_room(DS) * 16;
        const u16 ask = static_cast<u16>(room < 0xFA00 ? room : 0xFA00);
        AH = 0x3F;
        CX = ask;
        DX = 0;
        rt_int(0x21, AT(s.at_read));
        if (jb() || ask == 0) {
            WR8(game_data(kRlLoadedBank), 0xFF);
            host_log_once(AT(s.at_read), "bank file %s cannot be read into its block: bank %u is not loaded (1:%04x)",
                          data_name(name).c_str(), n, s.at_read);
        } else if (AX == ask && ask < 0xFA00) {
            // The block is full: a file that goes on is longer than the block can take.
            const u16 got = AX;
            AX = 0x4202;
            CX = 0;
            DX = 0;
            rt_int(0x21, AT(s.at_read));
            const u32 size = static_cast<u32>(static_cast<u16>(DX)) << 16 | static_cast<u16>(AX);
            if (!cpu.cf && size > ask)
                host_log_once(AT(s.at_read),
                              "bank file %s is %u bytes, its block holds %u: the rest is not read (1:%04x)",
                              data_name(name).c_str(), size, static_cast<u32>(ask), s.at_read);
            AX = got;
            CX = ask;
            DX = 0;
        }
    }
    AH = 0x3E;
    rt_int(0x21, AT(s.at_close));
done:
    DS = pop16();
    CX = pop16();
    BX = pop16();
}

// 1:4A77 take a snapshot of `game_state_block` (DS:35D0, 0x1DE1 bytes) into a block of 0x1DF
// paragraphs whose segment goes to `snapshot_seg`; no game code reaches it
static void snapshot(u16 entry) {
    if (entry == 0x4a8d) goto L4a8d;
    push16(DS);
    push16(ES);
    AX = 0x1F41;
    DS = AX;
    AH = 0x48;
    BX = 0x01DF;
    SI = kRlGameState;
    rt_int(0x21, AT(0x4A86));
    if (jb()) JUMP(gm_01_d598_fatal);
    ENTRY(4a8d);  // AX = the block, DS:SI the first byte to copy, ES and DS of the caller pushed
    WR16(ds(kRlSnapshotSeg), AX);
    ES = AX;
    CX = 0x1DE1;
    DI = 0;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    ES = pop16();
    DS = pop16();
    RET();
}
void gm_01_4a77() { snapshot(0x4a77); }
void gm_01_4a8d() { snapshot(0x4a8d); }

// 1:4A9C a lone near return
void gm_01_4a9c() { RET(); }

// 1:4A9D copy the snapshot back over `game_state_block` and reset the score, the control
// switches, the response counters and the story flags; no game code reaches it. Without an
// earlier snapshot (`snapshot_seg` not a block of 0x1DF paragraphs) nothing is copied.
void gm_01_4a9d() {
    push16(DS);
    push16(ES);
    AX = 0x1F41;
    ES = AX;
    DI = kRlGameState;
    DS = RD16(es(kRlSnapshotSeg));
    CX = 0x1DE1;
    SI = 0;
    if (rt_block_room(DS) == 0x01DF) {
        rt_rep_movs16(1, cpu.sbase[SR_DS]);
    } else {
        host_log_once(AT(0x4A9D), "state restore without a snapshot (segment %04x): nothing copied (1:4a9d)",
                      static_cast<u16>(DS));
        SI = 0x1DE1;
        DI = kRlGameState + 0x1DE1;
        CX = 0;
    }
    AX = ES;
    DS = AX;
    WR16(ds(kRlScore), 0);
    WR8(ds(kRlWalkEnabled), 0);
    WR8(ds(kRlPanelEnabled), 1);
    WR8(ds(kRlZonesEnabled), 0);
    WR8(ds(kRlListingDisabled), 0);
    WR8(ds(kRlResponseCounters), 4);
    WR8(ds(kRlResponseCounters + 1), 4);
    WR8(ds(kRlResponseCounters + 2), 4);
    WR8(ds(kRlStoryFlags), 0);
    WR8(ds(kRlStoryFlags + 1), 0);
    ES = pop16();
    DS = pop16();
    RET();
}

// 1:4AF0 enter a room through exit BX (0xFFFF: a new game) with mode AL (0: through the exit;
// else the room of a restored game, the player record as restored): fade out, clear the video
// memory, place the player, load the destination room's files when the room changes, build its
// ten visible columns, reset its objects (mode 0), show the first frame and load the DAC.
// Returns once, from its end at 1:525B, with DS, ES and BP of the caller.
void room_change(u16 entry) {
    u32 picture_got = 0;  // bytes of the picture block read so far
    double midi_deadline = 0;
    u16 old_sample_bank = 0;
    switch (entry) {
        case 0x4b55: goto L4b55;
        case 0x4b86: goto L4b86;
        case 0x4b8e: goto L4b8e;
        case 0x4b94: goto L4b94;
        case 0x4bb2: goto L4bb2;
        case 0x4bd0: goto L4bd0;
        case 0x4bee: goto L4bee;
        case 0x4c00: goto L4c00;
        case 0x4c0c: goto L4c0c;
        case 0x4c2a: goto L4c2a;
        case 0x4c2c: goto L4c2c;
        case 0x4c9b: goto L4c9b;
        case 0x4cd7: goto L4cd7;
        case 0x4d3c: goto L4d3c;
        case 0x4ddf: goto L4ddf;
        case 0x4df0: goto L4df0;
        case 0x4e8a: goto L4e8a;
        case 0x4ee3: goto L4ee3;
        case 0x4f08: goto L4f08;
        case 0x4fa3: goto L4fa3;
        case 0x5081: goto L5081;
        case 0x50b8: goto L50b8;
        case 0x510b: goto L510b;
        case 0x5239: goto L5239;
        default: break;
    }
    push16(BP);
    BP = SP;
    SP -= 6;
    push16(DS);
    push16(ES);
    WR8(rc_frame(kRcMode), AL);
    DS = RD16(cs(kRlGameDs));
    ES = RD16(cs(kRlGameDs));
    WR16(ds(kRlEntryExit), BX);
    WR8(ds(kRlPointerFrame), 0);
    WR16(ds(kRlPointerStream), 0);
    push16(BX);
    AL = 0xFF;
    SI = kRlPlayerObject;
    call_near(gm_01_5288, 0x4B1D);
    AX = 0x0020;
    BX = 0x0100;
    SI = kRlPalette;
    call_near(gm_01_77e4, 0x4B29);
    ES = 0xA000;
    DX = 0x3C4;
    AX = 0x0F02;  // map mask: all four planes
    rt_out16(DX, AX, AT(0x4B34));
    AX = xor16(AX, AX);
    CX = 0x8000;
    DI = xor16(DI, DI);
    rt_rep_stos16(2);
    DS = RD16(cs(kRlGameDs));
    ES = RD16(cs(kRlGameDs));
    BX = pop16();
    cmp8(RD8(rc_frame(kRcMode)), 0);
    if (je()) goto L4b55;
    AL = RD8(ds(kRlPlayerBank));  // a restore: the player as the save slot left it
    goto bank_test;

    ENTRY(4b55);  // mode 0: BX = the exit
    AX = 14;
    imul16(BX);
    AX = add16(AX, kRlExitRecords);
    SI = AX;
    DI = kRlPlayerObject;
    cmp16(BX, 75);
    if (jne()) goto L4b94;
    remap(183, 1021, 969, 79);
    cmp16(AX, 805);
    if (jb()) goto L4c2c;
    ENTRY(4b86);  // exit 75, AX = the remapped x: 805 to 958 become 805
    cmp16(AX, 959);
    if (jae()) goto L4c2c;
    ENTRY(4b8e);
    AX = 805;
    goto L4c2c;

    ENTRY(4b94);  // the exit tests from 76 on: BX = the exit, SI its ExitRecord, DI the player
    cmp16(BX, 76);
    if (jne()) goto L4bb2;
    remap(79, 953, 1037, 183);
    goto L4c2c;
    ENTRY(4bb2);  // the tests from 77 on, as at 1:4B94
    cmp16(BX, 77);
    if (jne()) goto L4bd0;
    remap(142, 980, 914, 110);
    goto L4c2c;
    ENTRY(4bd0);  // the tests from 78 on
    cmp16(BX, 78);
    if (jne()) goto L4bee;
    remap(110, 898, 996, 142);
    goto L4c2c;
    ENTRY(4bee);  // the tests from 79 on
    cmp16(BX, 79);
    if (jne()) goto L4c0c;
    AX = add16(RD16(ds(kRlPlayerX)), RD16(ds(kRlScrollX)));
    AX = sub16(AX, 146);
    DX = 956;
    ENTRY(4c00);  // exit 79's product: AX x DX over 913, + 99
    remap_divide(913, 99);
    goto L4c2c;
    ENTRY(4c0c);  // the test for exit 80
    cmp16(BX, 80);
    if (jne()) goto L4c2a;
    remap(99, 897, 972, 146);
    goto L4c2c;

    ENTRY(4c2a);  // the ExitRecord at DS:SI as stored, DI = the player record
    goto apply_exit;
    ENTRY(4c2c);  // AX = the player's world x in the new room: split into column and screen x
    CX = 0;
    cmp16(AX, 144);
    if (jl()) goto store_column;
    CX = sub16(AX, 144);
    CX = shr16(CX, 5);
store_column:
    WR8(ds(SI + 12), CL);
    CX = shl16(CX, 5);
    AX = sub16(AX, CX);
    WR16(ds(SI + 2), AX);
apply_exit:
    for (int i = 0; i < 3; ++i) {  // state and frame, x, y
        WR16(es(DI), RD16(ds(SI)));
        step_si(2);
        step_di(2);
    }
    AX = 32;
    stosw();
    AX = 48;
    stosw();
    AX = 0;
    stosw();                       // extra10
    stosw();                       // reach
    stosw();                       // kind
    for (int i = 0; i < 3; ++i) {  // the channels: stream, index 0, countdown 1, period 1
        WR16(es(DI), RD16(ds(SI)));
        step_si(2);
        step_di(2);
        AL = 0;
        stosb();
        AL = 1;
        stosb();
        stosb();
    }
    lodsb();
    WR8(ds(kRlScrollColumn), AL);
    AH = 0;
    AX = shl16(AX, 5);
    WR16(ds(kRlScrollX), AX);
    AX = RD16(ds(kRlPlayerX));
    CX = 10;
    DI = kRlPlayerXHistory;
    rt_rep_stos16(2);
    lodsb();
    WR8(ds(kRlPlayerBank), AL);
bank_test:
    cmp8(AL, 0xFF);
    if (jne()) goto L4c9b;
    AX = RD16(cs(kRlDefaultBankSeg));
    WR16(ds(kRlPlayerBankSegment), AX);
    goto room_lookup;

    ENTRY(4c9b);  // AL = the player's bank, 0 to 254
    for (u16 p : kRlPlayerPeriods) WR8(ds(p), 2);
    cmp8(AL, 0xFE);
    if (jne()) goto L4cd7;
    player_size_from(kRlRoomBankSeg);
    goto room_lookup;
    ENTRY(4cd7);  // AL = a bank file number, 0 to 253
    bank_file_read(AL, kPlayerBankFile);
    player_size_from(kRlLoadedBankSeg);

room_lookup:
    if (BX >= kRlExits && BX != 0xFFFF)
        host_log_once(AT(0x4AF0), "room change through exit %u: the exit tables hold 0 to %u (1:4af0)",
                      static_cast<u16>(BX), kRlExits - 1);
    DX = RD16(ds(kRlCurrentRoom));
    BX = shl16(BX, 1);
    BX = RD16(ds(BX + kRlExitRoomTable));
    cmp16(BX, DX);
    if (je()) goto picture_build;

    ENTRY(4d3c);  // BX = the new room, DX = the room before (0xFFFF: none)
    WR16(ds(kRlCurrentRoom), BX);
    if (BX >= kRlRooms)
        host_log_once(AT(0x4D3C), "room %u entered: the room tables hold 0 to %u (1:4d3c)", static_cast<u16>(BX),
                      kRlRooms - 1);
    cmp16(BX, 73);
    if (jne()) goto release;
    for (u16 i = 0; i < 12; ++i) WR16(ds(kRlInventory + 2 * i), 0xFFFF);
release:
    cmp16(DX, 0xFFFF);
    if (je()) goto music;
    ES = RD16(cs(kRlPictureBufferSeg));
    AH = 0x49;
    rt_int(0x21, AT(0x4D99));
    ES = RD16(cs(kRlRoomBankSeg));
    AH = 0x49;
    rt_int(0x21, AT(0x4DA2));
    AX = RD16(cs(kRlZoneSegment));
    AX = or16(AX, AX);
    if (je()) goto release_samples;
    ES = AX;
    AH = 0x49;
    rt_int(0x21, AT(0x4DB0));
    WR16(cs(kRlZoneSegment), 0);
release_samples:
    cmp8(RD8(ds(kRlEffectsDevice)), 3);
    if (jne()) goto music;
    AX = RD16(cs(kRlRoomSampleBankSeg));
    AX = or16(AX, AX);
    if (je()) goto music;
    ES = AX;
    AH = 0x49;
    rt_int(0x21, AT(0x4DCC));
    WR16(cs(kRlRoomSampleBankSeg), 0);
music:
    cmp8(RD8(ds(kRlMusicDevice)), 4);
    if (jne()) goto layout;
    ENTRY(4ddf);  // MPU-401 music: the new room's tune against `current_tune`
    BX = RD16(ds(kRlCurrentRoom));
    AL = RD8(ds(BX + kRlRoomTuneTable));
    cmp8(AL, RD8(ds(kRlCurrentTune)));
    if (je()) goto layout;
    ENTRY(4df0);  // AL = the new tune, BX = `current_room`, DX the room before
    call_near(gm_01_7d5d, 0x4DF3);
    WR8(ds(kRlCurrentTune), AL);
    push16(BX);
    push16(DX);
    AH = 0;
    AX = shl16(AX, 1);
    AX = shl16(AX, 1);
    AX = add16(AX, kRlTuneTable);
    SI = AX;
    // The song stops when the driver's interrupt side sees the request. The runtime raises no
    // MPU-401 interrupt, so the game's endless wait is given up after a second.
    midi_deadline = dos_now() + 1.0;
midi_wait:
    if (RD8(ds(kRlMidiPlaying)) != 0) {
        if (dos_now() < midi_deadline) {
            POLL();
            goto midi_wait;
        }
        host_log_once(AT(0x4E03),
                      "MPU-401 song did not stop within a second: the tune is changed all the same (1:4e03)");
    }
    ES = RD16(ds(kRlMidiTrack0 + 2));
    AH = 0x49;
    rt_int(0x21, AT(0x4E10));
    lodsb();
    WR8(ds(kRlMidiStartString + 2), AL);
    lodsw();
    push16(DS);
    DX = AX;
    AH = 0x4E;
    CX = 0;
    {
        WholeFileLoad tune = kTuneLoad;
        tune.name = DX;
        whole_file_load(tune, LoadResume::find);
    }
    if (jb()) JUMP(gm_01_d598_fatal);
    ENTRY(4e8a);  // the tune loaded: DX and BX of the room switch on the stack
    DX = pop16();
    BX = pop16();
    WR16(ds(kRlMidiTrack0), 0);
    SI = kRlMidiStartString;
    call_near(gm_01_7d6a, 0x4E98);

layout:
    BX = RD16(ds(kRlCurrentRoom));
    BX = shl16(BX, 1);
    BX = RD16(ds(BX + kRlRoomRecordTable));
    CL = RD8(ds(BX));
    WR8(ds(kRlRoomWidth), CL);
    BX = inc16(BX);
    WR16(ds(kRlRoomStripList), BX);
    CL = sub8(CL, 10);
    if (RD8(ds(kRlRoomWidth)) < 10) {
        // A room narrower than the screen would be shown from a column left of its first (its
        // last ten columns start there): it is shown from column 0, the columns past its last
        // blank (the strip loop below).
        host_log_once(AT(0x4AF0),
                      "room %u is %u columns wide, fewer than the 10 on screen: shown from column 0 (1:4af0)",
                      static_cast<u16>(RD16(ds(kRlCurrentRoom))), static_cast<unsigned>(RD8(ds(kRlRoomWidth))));
        AL = RD8(ds(kRlScrollColumn));
        goto clamp;
    }
    CL = sub8(CL, RD8(ds(kRlScrollColumn)));
    if (jge()) goto picture_open;
    // The entry column lies too far right: the room is shown from its last ten columns on, the
    // player keeping its place in the room.
    AL = CL;
    AL = neg8(AL);
clamp:  // AL = the columns the view moves left
    WR8(ds(kRlScrollColumn), sub8(RD8(ds(kRlScrollColumn)), AL));
    AH = 0;
    CL = 5;
    AX = shl16(AX, CL);
    WR16(ds(kRlPlayerX), add16(RD16(ds(kRlPlayerX)), AX));
    WR16(ds(kRlScrollX), sub16(RD16(ds(kRlScrollX)), AX));
picture_open:
    SI = RD16(ds(kRlCurrentRoom));
    SI = shl16(SI, 1);
    SI = shl16(SI, 1);
    SI = shl16(SI, 1);
    SI = add16(SI, kRlRoomFileTable + 2);
    lodsw();
    DX = AX;
    AX = 0x3D00;
    rt_int(0x21, AT(0x4EDC));
    if (jb()) JUMP(gm_01_525c);
    ENTRY(4ee3);  // AX = the open RoomPictureFile, SI at its RoomFileEntry + 4
    BX = AX;
    AH = 0x3F;
    CX = 0x0240;
    DX = kRlPalette;
    rt_int(0x21, AT(0x4EED));
    if (jb() || AX != 0x0240) goto short_picture;
    AH = 0x3F;
    CX = 2;
    DX = kRlPictureBlockParas;
    rt_int(0x21, AT(0x4EF7));
    if (jb() || AX != 2) goto short_picture;
    CX = BX;
    BX = RD16(ds(kRlPictureBlockParas));
    AH = 0x48;
    rt_int(0x21, AT(0x4F01));
    if (jb()) JUMP(gm_01_d598_fatal);
    ENTRY(4f08);  // AX = the picture block, CX = the open file, SI at its RoomFileEntry + 4
    WR16(cs(kRlPictureBufferSeg), AX);
    DI = AX;
    BX = CX;
    picture_got = 0;
picture_chunk:
    DS = DI;
    {
        // The reads stop at the end of the block: the file's rest must fit the size it names.
        const u32 room = rt_block_room(DI) * 16;
        const u16 ask = static_cast<u16>(room < 0xFA00 ? room : 0xFA00);
        AH = 0x3F;
        CX = ask;
        DX = 0;
        rt_int(0x21, AT(0x4F19));
        const bool failed = cpu.cf;
        DI = add16(DI, 0x0FA0);
        if (!failed) picture_got += static_cast<u16>(AX);
        cmp16(AX, 0xFA00);
        if (je()) {
            POLL();
            goto picture_chunk;
        }
        if (!failed && AX == ask) {  // the block is full: does the file go on?
            const u16 got = AX;
            AX = 0x4202;
            CX = 0;
            DX = 0;
            rt_int(0x21, AT(0x4F19));
            const u32 size = static_cast<u32>(static_cast<u16>(DX)) << 16 | static_cast<u16>(AX);
            if (!cpu.cf && size > kPictureHeader + picture_got) {
                const u16 room_no = static_cast<u16>(RD16(game_data(kRlCurrentRoom)));
                host_log_once(AT(0x4F19),
                              "room picture %s: %u bytes after its header, its block holds %u: the rest is not read "
                              "(1:4f19)",
                              data_name(static_cast<u16>(RD16(game_data(kRlRoomFileTable + 2 + 8 * room_no)))).c_str(),
                              size - kPictureHeader, picture_got);
            }
            AX = got;
            CX = ask;
            DX = 0;
        }
    }
    AH = 0x3E;
    rt_int(0x21, AT(0x4F25));
    goto room_bank;
short_picture : {
    // A file shorter than its header leaves the palette or the block size stale: the room
    // cannot be shown, as with a file that is missing.
    const u16 room_no = RD16(ds(kRlCurrentRoom));
    host_log("room picture %s is shorter than its %u-byte header: the room cannot be shown (1:4eed)",
             data_name(static_cast<u16>(RD16(ds(kRlRoomFileTable + 2 + 8 * room_no)))).c_str(), kPictureHeader);
    JUMP(gm_01_525c);
}

room_bank:
    DS = RD16(cs(kRlGameDs));
    lodsw();
    push16(SI);
    push16(DS);
    DX = AX;
    CX = 0;
    AH = 0x4E;
    {
        WholeFileLoad bank = kRoomBankLoad;
        bank.name = DX;
        whole_file_load(bank, LoadResume::find);
    }
    if (jb()) JUMP(gm_01_d598_fatal);
    ENTRY(4fa3);  // the room's SpriteBank loaded; its RoomFileEntry + 6 on the stack
    cmp8(RD8(ds(kRlPlayerBank)), 0xFE);
    if (jne()) goto sample_bank;
    player_size_from(kRlRoomBankSeg);
sample_bank:
    SI = pop16();
    lodsw();
    AX = or16(AX, AX);
    if (je()) goto zone_lookup;
    cmp8(RD8(ds(kRlEffectsDevice)), 3);
    if (jne()) goto zone_lookup;
    push16(SI);
    push16(DS);
    DX = AX;
    CX = 0;
    AH = 0x4E;
    old_sample_bank = RD16(cs(kRlRoomSampleBankSeg));
    {
        WholeFileLoad samples = kSampleBankLoad;
        samples.name = DX;
        whole_file_load(samples, LoadResume::find);
    }
    SI = pop16();
    if (jb()) {
        // A bank that could not be read whole would give the effects stale bytes: the room
        // plays no sample effects instead.
        const u16 seg = RD16(cs(kRlRoomSampleBankSeg));
        if (seg != old_sample_bank && seg != 0) {
            ES = seg;
            AH = 0x49;
            rt_int(0x21, AT(0x504D));
            host_log_once(AT(0x504D),
                          "room sample bank %s could not be read: the room plays no sample effects (1:504d)",
                          data_name(static_cast<u16>(RD16(ds(SI - 2)))).c_str());
        }
        WR16(cs(kRlRoomSampleBankSeg), 0);
    }

zone_lookup:
    AX = 0x3D00;
    DX = kRlZoneFileName;
    rt_int(0x21, AT(0x5055));
    if (jb()) {
        host_log_once(AT(0x5055), "zone file %s cannot be opened: room %u has no zones (1:5055)",
                      data_name(kRlZoneFileName).c_str(), static_cast<u16>(RD16(ds(kRlCurrentRoom))));
        goto no_zones;
    }
    BX = AX;
    AX = 0x4200;
    CX = 0;
    DX = shl16(RD16(ds(kRlCurrentRoom)), 1);
    rt_int(0x21, AT(0x5065));
    AH = 0x3F;
    CX = 2;
    DX = kRlZoneCount;
    rt_int(0x21, AT(0x506F));
    if (jb() || AX != 2) {
        host_log_once(AT(0x506F), "zone file %s has no entry for room %u: the room has no zones (1:506f)",
                      data_name(kRlZoneFileName).c_str(), static_cast<u16>(RD16(ds(kRlCurrentRoom))));
        goto close_no_zones;
    }
    cmp16(RD16(ds(kRlZoneCount)), 0);
    if (jne()) goto L5081;
    WR16(cs(kRlZoneSegment), 0);
    goto zone_close;

    ENTRY(5081);  // BX = the open ZoneFile, `zone_count` = the room's non-zero list offset
    AX = 0x4200;
    CX = 0;
    DX = RD16(ds(kRlZoneCount));
    rt_int(0x21, AT(0x508B));
    AH = 0x3F;
    CX = 2;
    DX = kRlZoneCount;
    rt_int(0x21, AT(0x5095));
    if (jb() || AX != 2) {
        host_log_once(AT(0x5095),
                      "zone file %s: the zone list of room %u lies past its end: the room has no zones (1:5095)",
                      data_name(kRlZoneFileName).c_str(), static_cast<u16>(RD16(ds(kRlCurrentRoom))));
        goto close_no_zones;
    }
    if (RD16(ds(kRlZoneCount)) > 6552) {  // the block size (10 x count + 15) >> 4 would wrap
        host_log_once(AT(0x50B1),
                      "zone file %s: %u zones for room %u are more than a block takes: the room has no "
                      "zones (1:50b1)",
                      data_name(kRlZoneFileName).c_str(), static_cast<u16>(RD16(ds(kRlZoneCount))),
                      static_cast<u16>(RD16(ds(kRlCurrentRoom))));
        goto close_no_zones;
    }
    AX = RD16(ds(kRlZoneCount));
    CX = 10;
    mul16(CX);
    CX = AX;
    DX = BX;
    BX = CX;
    BX = add16(BX, 15);
    BX = shr16(BX, 4);
    AH = 0x48;
    rt_int(0x21, AT(0x50B1));
    if (jb()) JUMP(gm_01_d598_fatal);
    ENTRY(50b8);  // AX = the zone block, CX = 10 x the count, DX = the open ZoneFile
    WR16(cs(kRlZoneSegment), AX);
    push16(DS);
    DS = AX;
    AH = 0x3F;
    BX = DX;
    DX = 0;
    rt_int(0x21, AT(0x50C5));
    DS = pop16();
    if (jb() || AX < CX) {  // a short file: the whole records read are the room's zones
        const u16 whole = cpu.cf ? 0 : static_cast<u16>(AX / 10);
        host_log_once(AT(0x50C5), "zone file %s: room %u has %u of its %u zones (1:50c5)",
                      data_name(kRlZoneFileName).c_str(), static_cast<u16>(RD16(ds(kRlCurrentRoom))), whole,
                      static_cast<u16>(RD16(ds(kRlZoneCount))));
        WR16(ds(kRlZoneCount), whole);
    }
zone_close:
    AH = 0x3E;
    rt_int(0x21, AT(0x50CA));
    WR16(ds(kRlWalkAreaCount), 0);
    goto picture_build;
close_no_zones:
    AH = 0x3E;
    rt_int(0x21, AT(0x50CA));
no_zones:
    WR16(cs(kRlZoneSegment), 0);
    WR16(ds(kRlZoneCount), 0);
    WR16(ds(kRlWalkAreaCount), 0);

picture_build:
    // The ten visible columns, right to left, into the clean background picture.
    WR16(rc_frame(kRcStripCounter), 9);
    BX = RD16(ds(kRlRoomStripList));
    AL = RD8(ds(kRlScrollColumn));
    AH = 0;
    BX = add16(BX, AX);
    BX = add16(BX, 9);
strip:
    push16(BX);
    DS = RD16(cs(kRlGameDs));
    ES = RD16(cs(kRlStripBufferSeg));
    DI = 0;
    if (static_cast<u16>(BX - RD16(ds(kRlRoomStripList))) >= RD8(ds(kRlRoomWidth))) {
        // A column past the room's last: the bytes there are no strips of this room.
        host_log_once(AT(0x510B), "room %u: the screen's columns past its %u are blank (1:510b)",
                      static_cast<u16>(RD16(ds(kRlCurrentRoom))), static_cast<unsigned>(RD8(ds(kRlRoomWidth))));
        goto L510b;
    }
    AL = RD8(ds(BX));
    cmp8(AL, 0xFF);
    if (je()) goto L510b;
    AH = 0;
    SI = shl16(AX, 1);
    DS = RD16(cs(kRlPictureBufferSeg));
    {
        // A directory entry that lies outside the picture block would have the decoder read
        // whatever block lies there: the column is drawn blank instead.
        const u32 paras = rt_block_room(DS);
        if (static_cast<u32>(static_cast<u16>(SI)) + 2 > paras * 16 || RD16(ds(SI)) >= paras) {
            host_log_once(AT(0x510B),
                          "room %u: strip %u lies outside the room's picture block: a blank column instead (1:510b)",
                          static_cast<u16>(RD16(game_data(kRlCurrentRoom))), static_cast<u16>(AL));
            goto L510b;
        }
    }
    AX = DS;
    AX = add16(AX, RD16(ds(SI)));
    DS = AX;
    call_near(gm_01_67bc, 0x5109);
    goto strip_copy;
    ENTRY(510b);  // a blank column: ES = the strip buffer, BX of the column on the stack
    AX = 0;
    CX = 0x0C80;
    DI = 0;
    rt_rep_stos16(2);
strip_copy:
    DS = RD16(cs(kRlStripBufferSeg));
    ES = RD16(cs(kRlBackgroundSeg));
    DI = shl16(RD16(rc_frame(kRcStripCounter)), 3);
    AX = 32;
    CX = 320;
    BX = 200;
    call_near(gm_01_7636, 0x5133);
    BX = pop16();
    BX = dec16(BX);
    WR16(rc_frame(kRcStripCounter), dec16(RD16(rc_frame(kRcStripCounter))));
    if (jge()) {
        POLL();
        goto strip;
    }

    DS = RD16(cs(kRlGameDs));
    cmp8(RD8(rc_frame(kRcMode)), 0);
    if (jne()) goto largest_block;
    WR16(ds(kRlScrollLeftLimit), 64);
    WR16(ds(kRlScrollRightLimit), 223);
    WR8(ds(kRlWalkEnabled), 0);
    WR8(ds(kRlPanelEnabled), 0);
    WR8(ds(kRlZonesEnabled), 0);
    WR8(ds(kRlListingDisabled), 0);
    WR16(ds(kRlWalkSteps), 0);
    WR16(ds(0x35B0), 0);
    WR16(ds(0x35AE), 0);
    WR16(ds(kRlWalkTarget), 0);
    WR8(ds(kRlScreenShake), 0);
    call_near(gm_01_8aa6, 0x5185);
largest_block:
    DS = RD16(cs(kRlGameDs));
    AH = 0x48;
    BX = 0xFFFF;  // refused: BX comes back as the largest free block
    rt_int(0x21, AT(0x518F));
    WR16(ds(kRlPictureBlockParas), BX);

    // The background into both pages, the objects and the pointer into the draw page.
    DS = RD16(cs(kRlBackgroundSeg));
    ES = RD16(cs(kRlDrawPage));
    AX = 320;
    CX = 320;
    DX = 448;
    BX = 200;
    SI = 0;
    DI = 0;
    call_near(gm_01_76bc, 0x51B2);
    AX = ES;
    AX = xor16(AX, 0x0586);
    ES = AX;
    AX = 320;
    CX = 320;
    DX = 448;
    BX = 200;
    SI = 0;
    DI = 0;
    call_near(gm_01_76bc, 0x51CC);
    DS = RD16(cs(kRlGameDs));
    WR16(ds(kRlDirtyListA001), 0);
    WR16(ds(kRlDirtyListOther), 0);
    call_near(gm_01_eac2, 0x51E0);
    WR8(cs(kRlRecordDirty), 1);
    ES = RD16(cs(kRlDrawPage));
    call_near(gm_01_ebbd, 0x51EE);
    DS = RD16(cs(kRlGameDs));
    cmp8(RD8(ds(kRlInputDevice)), 1);
    if (jne()) goto show_page;
    ES = RD16(cs(kRlDrawPage));
    AX = RD16(ds(kRlPointerX));
    BX = RD16(ds(kRlPointerY));
    call_near(gm_01_e9d8, 0x5209);
show_page:
    BX = shl16(RD16(cs(kRlDrawPage)), 4);
    DX = 0x3D4;
    AL = 0x0C;
    AH = BH;
    rt_out16(DX, AX, AT(0x521D));
    AL = 0x0D;
    AH = BL;
    rt_out16(DX, AX, AT(0x5222));
    WR16(cs(kRlDrawPage), xor16(RD16(cs(kRlDrawPage)), 0x0586));
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    AL = rt_in8(DX, AT(0x522F));
    test8(AL, 8);
    if (je()) goto L5239;
retrace_end:  // the end of the retrace under way
    AL = rt_in8(DX, AT(0x5234));
    test8(AL, 8);
    if (jne()) {
        POLL();
        goto retrace_end;
    }
    ENTRY(5239);  // DX = 0x3DA: the start of the next retrace; AX and DX pushed
    AL = rt_in8(DX, AT(0x5239));
    test8(AL, 8);
    if (je()) {
        POLL();
        goto L5239;
    }
    DX = pop16();
    AX = pop16();
    WR8(cs(kRlTimerTicks), 0);
    DS = RD16(cs(kRlGameDs));
    AL = 0;
    CX = 0x0100;
    SI = kRlPalette;
    call_near(gm_01_787e, 0x5256);
    ES = pop16();
    DS = pop16();
    SP = BP;
    BP = pop16();
    RET();
}
void gm_01_4af0() { room_change(0x4af0); }
void gm_01_4b55() { room_change(0x4b55); }
void gm_01_4b86() { room_change(0x4b86); }
void gm_01_4b8e() { room_change(0x4b8e); }
void gm_01_4b94() { room_change(0x4b94); }
void gm_01_4bb2() { room_change(0x4bb2); }
void gm_01_4bd0() { room_change(0x4bd0); }
void gm_01_4bee() { room_change(0x4bee); }
void gm_01_4c00() { room_change(0x4c00); }
void gm_01_4c0c() { room_change(0x4c0c); }
void gm_01_4c2a() { room_change(0x4c2a); }
void gm_01_4c2c() { room_change(0x4c2c); }
void gm_01_4c9b() { room_change(0x4c9b); }
void gm_01_4cd7() { room_change(0x4cd7); }
void gm_01_4d3c() { room_change(0x4d3c); }
void gm_01_4ddf() { room_change(0x4ddf); }
void gm_01_4df0() { room_change(0x4df0); }
void gm_01_4e8a() { room_change(0x4e8a); }
void gm_01_4ee3() { room_change(0x4ee3); }
void gm_01_4f08() { room_change(0x4f08); }
void gm_01_4fa3() { room_change(0x4fa3); }

// Game code of the code segment's page 1:4000 to 1:4FFF, in offset order.
#include "gm.h"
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

// Game code of the code segment's page 1:F000 to 1:FFFF, in offset order.
#include "gm.h"

using namespace gm;

// The body of the left scroll transition 1:EF7F, which begins in the previous page (gen_14.cpp).
void scroll_left(u16 entry);

void gm_01_f0d3() { scroll_left(0xf0d3); }
void gm_01_f0d5() { scroll_left(0xf0d5); }
void gm_01_f0dc() { scroll_left(0xf0dc); }
void gm_01_f0de() { scroll_left(0xf0de); }
void gm_01_f101() { scroll_left(0xf101); }
void gm_01_f103() { scroll_left(0xf103); }
void gm_01_f10a() { scroll_left(0xf10a); }
void gm_01_f10c() { scroll_left(0xf10c); }
void gm_01_f12f() { scroll_left(0xf12f); }
void gm_01_f131() { scroll_left(0xf131); }
void gm_01_f138() { scroll_left(0xf138); }
void gm_01_f13a() { scroll_left(0xf13a); }
void gm_01_f15d() { scroll_left(0xf15d); }
void gm_01_f15f() { scroll_left(0xf15f); }
void gm_01_f166() { scroll_left(0xf166); }
void gm_01_f168() { scroll_left(0xf168); }
void gm_01_f18b() { scroll_left(0xf18b); }
void gm_01_f18d() { scroll_left(0xf18d); }
void gm_01_f194() { scroll_left(0xf194); }
void gm_01_f196() { scroll_left(0xf196); }
void gm_01_f1b9() { scroll_left(0xf1b9); }
void gm_01_f1bb() { scroll_left(0xf1bb); }
void gm_01_f1c2() { scroll_left(0xf1c2); }
void gm_01_f1c4() { scroll_left(0xf1c4); }
void gm_01_f1e7() { scroll_left(0xf1e7); }
void gm_01_f1e9() { scroll_left(0xf1e9); }
void gm_01_f1f0() { scroll_left(0xf1f0); }
void gm_01_f1f2() { scroll_left(0xf1f2); }
void gm_01_f215() { scroll_left(0xf215); }
void gm_01_f217() { scroll_left(0xf217); }
void gm_01_f21e() { scroll_left(0xf21e); }
void gm_01_f220() { scroll_left(0xf220); }
void gm_01_f243() { scroll_left(0xf243); }
void gm_01_f245() { scroll_left(0xf245); }
void gm_01_f24c() { scroll_left(0xf24c); }
void gm_01_f24e() { scroll_left(0xf24e); }
void gm_01_f297() { scroll_left(0xf297); }

namespace {

constexpr u16 kGameDs = 0x0000;  // CS
constexpr u16 kDrawList = 0xBDD2;
constexpr u16 kDrawEntries = 69;

}  // namespace

// 1:F29A sort the DrawList by depth key (y + height + extra10 of each record), a comb sort
// that starts from the previous frame's order
static void depth_sort(u16 entry) {
    if (entry == 0xf2f2) goto LF2F2;
    DS = RD16(cs(kGameDs));
    ES = DS;
    SI = kDrawList;
    CX = kDrawEntries;
L_key:
    DI = RD16(ds(SI + 2));
    WR16(ds(SI), RD16(ds(DI + 4)) + RD16(ds(DI + 8)) + RD16(ds(DI + 10)));
    SI += 4;
    if (loop()) {
        POLL();
        goto L_key;
    }
    DX = kDrawEntries;  // the gap
L_gap:
    DX = static_cast<u16>(static_cast<u16>(DX) * 3) >> 2;
    if (DX == 9 || DX == 10) DX = 11;
L_pass:
    BL = 0;  // no exchange yet
    SI = kDrawList;
    CX = kDrawEntries - DX;
L_compare:
    DI = SI + static_cast<u16>(DX) * 4;
    cmp16(RD16(ds(SI)), RD16(ds(DI)));
    if (jg()) goto LF2F2;
L_next:
    SI += 4;
    if (loop()) {
        POLL();
        goto L_compare;
    }
    if (static_cast<u16>(DX) > 1) {
        POLL();
        goto L_gap;
    }
    if (BL != 0) {
        POLL();
        goto L_pass;
    }
    RET();
    ENTRY(F2F2);  // exchange the entries at SI and DI
    AX = RD16(ds(SI));
    WR16(ds(SI), RD16(ds(DI)));
    WR16(ds(DI), AX);
    AX = RD16(ds(SI + 2));
    WR16(ds(SI + 2), RD16(ds(DI + 2)));
    WR16(ds(DI + 2), AX);
    BL = 1;
    goto L_next;
}
void gm_01_f29a() { depth_sort(0xf29a); }
void gm_01_f2f2() { depth_sort(0xf2f2); }

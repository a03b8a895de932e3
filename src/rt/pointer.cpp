// The smooth pointer. The game draws its pointer into video memory once per pass of its
// frame loop (about 14 times a second), so a pointer drawn its way lags behind the mouse.
// The function table sends the game's calls of its pointer routine 1:E9D8 here. A call from
// the screen update (return offset 1:EB33) or the room loader's redraw (1:5209) is taken
// over: nothing is drawn into video memory, the page's saved-background record is emptied
// so that the game's restore leaves the page alone, and the sprite and the position the
// game asked for are remembered. Every other call (the panels draw their own pointer) runs
// the game's routine gm_01_e9d8_orig and switches the smooth pointer off.
//
// pointer_draw, called by the frame service for every presented frame, decodes the
// remembered sprite from emulated memory and draws it into the frame at the position the
// game's mouse routine will reach once it has read the motion still pending in the mouse
// driver, corrected for a display start that differs from the page the game drew.
//
// The sprite and the game's variables are read from MEM directly, with every address checked
// against its size: a sprite address comes from game data, and a read through the
// accessors inside the VGA window would move the VGA latches.
#include "pointer.h"

#include <algorithm>
#include <cstdlib>

#include "dac.h"
#include "dosrt.h"
#include "gm_decls.h"
#include "host.h"

namespace {

// Game memory: the data segment and what the pointer uses of it.
constexpr u32 kData = 0x1F41u << 4;
constexpr u32 kPointerState = kData + 0x2C0A;  // u8, 0: hidden
constexpr u32 kPointerFrame = kData + 0x2C0B;  // u8, the frame table entry
constexpr u32 kPointerBank = kData + 0x2C29;   // u16, segment of the SpriteBank
constexpr u32 kMouseX = kData + 0x9912;        // s16 mouse_x, then mouse_y and the limits
constexpr u32 kMouseY = kData + 0x9914;
constexpr u32 kMouseXMin = kData + 0x9916;
constexpr u32 kMouseXMax = kData + 0x9918;
constexpr u32 kMouseYMin = kData + 0x991A;
constexpr u32 kMouseYMax = kData + 0x991C;
// PointerSave segment words in the code segment, per page.
constexpr u32 kSaveSegPage0 = 0xEACF;  // page 0xA001
constexpr u32 kSaveSegPage1 = 0xEAD3;  // page 0xA587

constexpr u32 kRetScreenUpdate = 0xEB33;
constexpr u32 kRetRoomRedraw = 0x5209;
constexpr int kIdleLimit = 700;         // draws without a taken-over call before it vanishes
constexpr int kCallLogLines = 20;
constexpr int kPageDistance = 22624;    // bytes between the two pages
constexpr int kRowBytes = 112;
constexpr int kMaxSide = 64;            // sprite width and height limit
constexpr int kRowControlBytes = 64;    // a row without an end stops after these

struct PointerState {
    bool smooth_pointer = true;  // the takeover is enabled
    bool active = false;         // a remembered pointer is to be drawn
    u32 spr = 0;                 // linear address of the pointer's Sprite
    int dx0 = 0, dy0 = 0;        // where the game asked for it, in page pixels
    int gx0 = 0, gy0 = 0;        // mouse_x and mouse_y when it asked
    int page = 0;                // offset in the window of the page the game drew
    int idle = 0;                // pointer_draw calls since the game last asked
    int call_logs = 0;           // BRAK_PTR lines written for calls
};

PointerState st;

// Bytes of MEM; past its end reads give 0 (callers that walk data test the bound).
inline u32 mem8(u32 a) { return a < MEM_SIZE ? MEM[a] : 0; }
inline u32 mem16(u32 a) { return mem8(a) | mem8(a + 1) << 8; }
inline int mem_s16(u32 a) { return static_cast<s16>(mem16(a)); }

// One stream of the sprite, drawn at (px, py) into out; stream k holds the sprite columns
// k, k + 4, ... as rows of control bytes.
struct Target {
    u32* out;
    int scale;
    int px, py, w, h;
    const u8* dac;
};

void draw_stream(const Target& t, int k, u32 p) {
    const int stride = 320 * t.scale;
    for (int r = 0; r < t.h; ++r) {
        const int sy = t.py + r;
        const bool row_on_screen = sy >= 0 && sy <= 199;
        int x = k;
        for (int n = 0; n < kRowControlBytes; ++n) {
            if (p >= MEM_SIZE) return;
            const u32 b = MEM[p++];
            if (b == 0) break;
            if (b >= 0x80) {
                x += static_cast<int>(256 - b) * 4;
                continue;
            }
            if (p + b > MEM_SIZE) return;
            for (u32 i = 0; i < b; ++i, x += 4) {
                const int sx = t.px + x;
                if (!row_on_screen || x >= t.w || sx < 0 || sx > 319) continue;
                const u32 c = dac_rgb(t.dac, MEM[p + i]);
                u32* q = t.out + sy * t.scale * stride + sx * t.scale;
                for (int j = 0; j < t.scale; ++j, q += stride) std::fill(q, q + t.scale, c);
            }
            p += b;
        }
    }
}

}  // namespace

// 1:E9D8 the game's pointer routine as the runtime provides it: AX = x, BX = y of the
// pointer's top-left corner in the page ES; takes over the screen update's and the room
// redraw's calls, runs the game's own routine for every other call.
void gm_01_e9d8() {
    const u32 sp = cpu.r[R_SP] & 0xFFFF;
    const u32 ret = RD16(cpu.sbase[SR_SS] + sp);
    const u32 es = cpu.sreg[SR_ES];
    const u32 state = mem8(kPointerState);
    if (std::getenv("BRAK_PTR") && st.call_logs < kCallLogLines) {
        st.call_logs += 1;
        host_log("e9d8 ret %04x es %04x vis %d", ret, es, static_cast<int>(state));
    }
    if (!st.smooth_pointer || (ret != kRetScreenUpdate && ret != kRetRoomRedraw)) {
        st.active = false;
        rt_next = gm_01_e9d8_orig;  // runs in this call's place and returns to the caller
        return;
    }
    // Nothing lies saved under a pointer on this page: the game's restore leaves it alone.
    WR16(rt_seg_base[1] + (es == 0xA001 ? kSaveSegPage0 : kSaveSegPage1), 0);
    if (state == 0) {
        st.active = false;
    } else {
        const u32 bank = mem16(kPointerBank);
        const u32 entry = mem16(bank * 16 + mem8(kPointerFrame) * 2);
        st.spr = ((bank + entry) & 0xFFFF) * 16;
        st.page = (static_cast<int>(es) - 0xA000) * 16;
        st.dx0 = static_cast<s16>(cpu.r[R_AX]);
        st.dy0 = static_cast<s16>(cpu.r[R_BX]);
        st.gx0 = mem_s16(kMouseX);
        st.gy0 = mem_s16(kMouseY);
        st.idle = 0;
        st.active = true;
    }
    cpu.r[R_SP] = (sp + 2) & 0xFFFF;
}

void pointer_draw(u32* out, int scale, u32 vga_start, const u8* dac) {
    if (!st.active) return;
    if (++st.idle > kIdleLimit) return;

    // Where the game's mouse routine will put the pointer once it reads the pending motion:
    // half the mickeys, truncated toward zero, within the game's limits.
    int pmx = 0, pmy = 0;
    dos_mouse_pending(&pmx, &pmy);
    const int mouse_x = mem_s16(kMouseX), mouse_y = mem_s16(kMouseY);
    const int gx = std::min(std::max(mouse_x + pmx / 2, mem_s16(kMouseXMin)), mem_s16(kMouseXMax));
    const int gy = std::min(std::max(mouse_y + pmy / 2, mem_s16(kMouseYMin)), mem_s16(kMouseYMax));
    int px = st.dx0 + gx - st.gx0;
    int py = st.dy0 + gy - st.gy0;
    if (std::getenv("BRAK_PTR"))
        host_log("ptr live %d,%d game %d,%d pend %d,%d draw %d,%d", gx, gy, mouse_x, mouse_y, pmx, pmy, px, py);

    // The display start may differ from the page the game drew: by whole rows while the
    // screen shakes, by bytes (4 pixels) while a room slides, by a page distance when the
    // other page is shown (the pointer then stays where it is).
    int d = static_cast<int>(vga_start) - st.page;
    if (d > 0x4000)
        d -= kPageDistance;
    else if (d < -0x4000)
        d += kPageDistance;
    // The nearest whole row, so that the bytes left over are the few of a slide, either way
    // (rounding down would take a start 8 bytes before the page for one row up and 104 bytes on).
    const int sy0 = (d >= 0 ? d + kRowBytes / 2 : d - kRowBytes / 2) / kRowBytes;
    const int rem = d - kRowBytes * sy0;
    px -= 4 * rem;
    py -= sy0;

    const u32 spr = st.spr;
    const int w = static_cast<int>(mem16(spr));
    const int h = static_cast<int>(mem16(spr + 2));
    if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) return;
    const Target t{out, scale, px, py, w, h, dac};
    draw_stream(t, 0, spr + 10);
    draw_stream(t, 1, spr + 10 + mem16(spr + 8));
    draw_stream(t, 2, spr + 10 + mem16(spr + 6));
    draw_stream(t, 3, spr + 10 + mem16(spr + 4));
}

void pointer_hide() { st.active = false; }

void pointer_reset() { st = PointerState{}; }

// The emulated real-mode PC as the compiled game code sees it: the register file `cpu`, the
// flat memory `MEM` with its accessors, the function table and the transfer services that
// move control between game entries, and the runtime services that game code calls.
//
// Memory: one flat array of 0x120000 bytes; linear address = segment * 16 + 16-bit offset.
// The 64 KB window 0xA0000..0xAFFFF is never stored in MEM: every byte there goes to the VGA
// model (vga_rd8 / vga_wr8), so the accessors below are the single place where video memory
// is split from ordinary memory.
//
// ---------------------------------------------------------------------------------------------
// How game code transfers control (src/game/gm.h has the register views used below)
//
// Game entries are `void gm_01_xxxx()` functions operating on `cpu` and `MEM`. The registers
// are kept in `cpu` itself, so they are always current when another function or a runtime
// service runs. Every call of a game function goes through the trampoline `rt_run`; a jump
// to another entry only arms `rt_next` and returns, and the trampoline that is running then
// enters the target. So a jump never grows the host stack, however long the game's chain of
// jumps is (the frame loop jumps between its labels until the player quits), and the host
// stack only follows the game's own call depth.
//
//   Near call (CALL 7957 at 1:007E, return offset 1:0081):
//       call_near(gm_01_7957, 0x0081);          // pushes 0x0081, runs the callee to its RET
//   Return (RET, RET 4):
//       RET();            RET_N(4);             // SP += 2 (+4), then the host function returns
//   Jump to another entry (JMP 0BC7), direct or conditional:
//       JUMP(gm_01_0bc7);                       // arms rt_next and returns
//   Jump to a label of the same routine: a plain `goto L0104;` inside the routine's body.
//   Computed jump (JMP [BX+1234] at 1:4000):
//       rt_jump(RD16(ds(BX + 0x1234)), AT(0x4000)); return;
//   Computed near call (CALL [SI] at 1:DE29, return offset 1:DE2B):
//       push16(0xDE2B); rt_call_far(load_seg, RD16(ds(SI)), AT(0xDE29));
//   Far call (CALL FAR [BX] at 1:5000, return 1:5003):
//       push16(CS); push16(0x5003); rt_call_far(RD16(ds(BX + 2)), RD16(ds(BX)), AT(0x5000));
//   Far jump through a saved vector (JMP FAR CS:[0271] at 1:0269):
//       rt_jump_far(RD16(cs(0x0273)), RD16(cs(0x0271)), AT(0x0269)); return;
//   Interrupt return (IRET):
//       IRET();                                 // SP += 6, then the host function returns
//
// rt_jump, rt_call and rt_jump_far into the program only arm the transfer: the function
// that calls them returns at once. rt_call_far (and call_near) run the callee to completion.
//
// A routine whose continuation entries hold the rest of the routine is written once, as one
// body with a label per entry; each entry function enters the body at its label:
//
//   // 1:001A game entry and start-up
//   static void start_up(u16 entry) {
//       switch (entry) { case 0x0104: goto L0104; /* ... */ default: break; }
//       ...
//   L0104:  // no mouse driver: input_device := 0, then the rest of the start-up
//       ...
//   }
//   void gm_01_001a() { start_up(0x001a); }
//   void gm_01_0104() { start_up(0x0104); }
//
// Every backward jump of a game loop polls: POLL(); before the `goto` or `continue`.
// ---------------------------------------------------------------------------------------------
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

static_assert(std::endian::native == std::endian::little, "the accessors assume a little-endian host");

// General registers in x86 encoding order, and segment registers likewise.
enum : int { R_AX, R_CX, R_DX, R_BX, R_SP, R_BP, R_SI, R_DI };
enum : int { SR_ES, SR_CS, SR_SS, SR_DS, SR_FS, SR_GS };

struct CPU {
    u32 r[8];           // AX CX DX BX SP BP SI DI; 16- and 8-bit writes keep the other bits
    u32 cf, zf, sf, of, pf, af, df;  // each 0 or 1
    u16 sreg[6];        // ES CS SS DS FS GS
    u32 sbase[6];       // always sreg * 16
    long double fst[8]; // x87 stack: ST(i) is fst[(ftop + i) & 7]
    u32 ftop;
    u16 fsw;
    u16 fcw;
};

extern CPU cpu;
extern u8* MEM;
constexpr u32 MEM_SIZE = 0x120000;
constexpr u32 VGA_WINDOW = 0xA0000;

extern u32 rt_seg_base[64];      // only entry 1, the game's code segment, is set
extern u8 rt_parity_tab[256];    // 1 when the byte has an even number of set bits
extern volatile int rt_irq_pending;  // always 1: every backward jump polls

// The VGA model owns the window (vga.cpp).
u32 vga_rd8(u32 off);
void vga_wr8(u32 off, u32 v);

// ---- memory accessors: little-endian, every byte tested against the VGA window ----

// Test seam: with BRAK_STORE_TRACE defined, WR8, WR16 and WR32 call rt_store_trace (when set)
// with every store before they make it: address, width in bytes, value; RD8, RD16 and RD32 call
// rt_load_trace (when set) with every load. Only the test programs define it, for their own copy
// of the game code (CMakeLists.txt): the program's accessors hold no test. Their traced form
// lives in an inline namespace of its own (BRAK_TRACED_BEGIN), so that it never shares a symbol
// with the plain form of the runtime's objects in one link.
extern void (*rt_store_trace)(u32 a, u32 width, u32 v);
extern void (*rt_load_trace)(u32 a, u32 width);
#ifdef BRAK_STORE_TRACE
#define BRAK_TRACED_BEGIN inline namespace store_traced {
#define BRAK_TRACED_END }
#define BRAK_STORE_HOOK(a, width, v)                                       \
    do {                                                                   \
        if (rt_store_trace) [[unlikely]] rt_store_trace((a), (width), (v)); \
    } while (0)
#define BRAK_LOAD_HOOK(a, width)                                    \
    do {                                                            \
        if (rt_load_trace) [[unlikely]] rt_load_trace((a), (width)); \
    } while (0)
#else
#define BRAK_TRACED_BEGIN
#define BRAK_TRACED_END
#define BRAK_STORE_HOOK(a, width, v) static_cast<void>(0)
#define BRAK_LOAD_HOOK(a, width) static_cast<void>(0)
#endif

// The loads themselves, without the seam.
inline u32 load8(u32 a) {
    if (a - VGA_WINDOW <= 0xFFFFu) return vga_rd8(a - VGA_WINDOW);
    return MEM[a];
}

// A word that touches neither byte of the window (a < 0x9FFFF or a > 0xAFFFF) is one host
// access; otherwise its two bytes are routed one by one, low byte first.
inline u32 load16(u32 a) {
    if (a - 0x9FFFFu > 0x10000u) {
        u16 v;
        std::memcpy(&v, MEM + a, 2);
        return v;
    }
    u32 lo = load8(a);
    return lo | load8(a + 1) << 8;
}

BRAK_TRACED_BEGIN

inline u32 RD8(u32 a) {
    BRAK_LOAD_HOOK(a, 1);
    return load8(a);
}

inline u32 RD16(u32 a) {
    BRAK_LOAD_HOOK(a, 2);
    return load16(a);
}

inline u32 RD32(u32 a) {
    BRAK_LOAD_HOOK(a, 4);
    u32 lo = load16(a);
    return lo | load16(a + 2) << 16;
}

BRAK_TRACED_END

// The stores themselves, without the seam.
inline void store8(u32 a, u32 v) {
    if (a - VGA_WINDOW <= 0xFFFFu) {
        vga_wr8(a - VGA_WINDOW, v & 0xFF);
        return;
    }
    MEM[a] = static_cast<u8>(v);
}

inline void store16(u32 a, u32 v) {
    if (a - 0x9FFFFu > 0x10000u) {
        u16 w = static_cast<u16>(v);
        std::memcpy(MEM + a, &w, 2);
        return;
    }
    store8(a, v & 0xFF);
    store8(a + 1, (v >> 8) & 0xFF);
}

BRAK_TRACED_BEGIN

inline void WR8(u32 a, u32 v) {
    BRAK_STORE_HOOK(a, 1, v & 0xFF);
    store8(a, v);
}

inline void WR16(u32 a, u32 v) {
    BRAK_STORE_HOOK(a, 2, v & 0xFFFF);
    store16(a, v);
}

inline void WR32(u32 a, u32 v) {
    BRAK_STORE_HOOK(a, 4, v);
    store16(a, v & 0xFFFF);
    store16(a + 2, v >> 16);
}

BRAK_TRACED_END

// ---- segments and odd instructions ----

void rt_load_seg(int idx, u16 sel);  // sreg[idx] = sel, sbase[idx] = sel * 16
u32 rt_sel_limit(u16 sel);
long double rt_fround(long double v);
s64 rt_fist(long double v, int bits);

// ---- function table and transfers ----

using fn = void (*)();
struct FuncEnt {
    u32 addr;  // (1 << 16) | offset
    fn func;
};

extern const FuncEnt gm_functab[];  // src/game/functab.cpp, strictly ascending
extern const int gm_nfuncs;
extern const FuncEnt* rt_functab;   // the table in use (the game's, or a test's)
extern int rt_nfuncs;
extern u16 load_seg;                // 0x1010: the only segment transfers may enter
extern u16 psp_seg;                 // 0x1000

constexpr u32 AT(u32 off) { return 0x10000u | off; }

fn find_fn(u32 off);

// The pending tail transfer: set by a jump, taken by the trampoline that runs the caller.
extern fn rt_next;

// Test seam: asked by the trampoline before it enters any function (a called one, or the
// target of a jump). It returns true when it stood in for f: it then did f's work itself
// (a near return pops the return offset, a jump arms rt_next). The program never sets it.
extern bool (*rt_standin)(fn f);

inline void rt_run(fn f) {
    while (f) {
        rt_next = nullptr;
        if (rt_standin == nullptr || !rt_standin(f)) f();
        f = rt_next;
    }
}

// Test seam: called with AT(offset) at each continuation-entry label of a routine's body
// (ENTRY in gm.h) as control passes it. The program never sets it.
extern void (*rt_entry_hook)(u32 at);

// Test seam: called with every byte the game writes to a port, the VGA's included.
extern void (*rt_port_trace)(u32 port, u32 v);
// Test seam: called with every byte the game reads from a port (rt_in8, and the bytes of
// rt_in16 and rt_in32), after the read, with the byte read. The program never sets it.
extern void (*rt_port_read_trace)(u32 port, u32 v);

void rt_jump(u32 target, u32 at);                 // arms the jump; caller returns at once
void rt_call(u32 target, u32 at);                 // the same as rt_jump
void rt_call_far(u32 sel, u32 off, u32 at);       // runs the callee to completion
void rt_jump_far(u32 sel, u32 off, u32 at);       // F000: BIOS stub now; else arms the jump
[[noreturn]] void missing(u32 seg, u32 off, u32 at, const char* how);
void rt_unimpl(u32 at, const char* what);
[[noreturn]] void rt_bad_code(u32 at);
[[noreturn]] void rt_fell_off(u32 at);
[[noreturn]] void rt_divide_error(u32 at);
[[noreturn]] void rt_noreturn(u32 at);
void rt_trace_at(u32 at);

// Hooks that exist for the game code's service set; they do nothing.
void rt_magic_chain(u32 ra);
void rt_trace_enter(u32 f);
void rt_trace_leave(u32 f);
void rt_cursor_steady(u32 sp);
void rt_text_probe(u32 sp);
void rt_fpu_save(u32 a);
void rt_fpu_restore(u32 a);

// ---- services that use the register file ----

void irq_poll();
void rt_int(u32 n, u32 at);
// REP MOVS and REP STOS (element size sz); each element's store goes to rt_store_trace while a
// test has set it.
void rt_rep_movs16(int sz, u32 srcbase);
void rt_rep_stos16(int sz);

// Paragraphs from segment seg to the end of the DOS block that holds it; 0 when no allocated
// block holds it. Game code that writes a buffer whose size comes from data bounds it by this.
u32 rt_block_room(u16 seg);

// Seconds since the machine start (the clock of dosrt.h). Game code that bounds a wait the game
// would hold for ever measures it by this.
double dos_now();

u32 rt_in8(u32 port, u32 at);
u32 rt_in16(u32 port, u32 at);
u32 rt_in32(u32 port, u32 at);
void rt_out8(u32 port, u32 v, u32 at);
void rt_out16(u32 port, u32 v, u32 at);
void rt_out32(u32 port, u32 v, u32 at);

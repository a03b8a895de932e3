// The toolkit of the compiled game code: register views over `cpu`, the flag-setting
// arithmetic of the 8086, the emulated stack, and the call, return and jump forms that
// cpu.h describes. Every gen_NN.cpp includes this header and nothing else of the runtime.
//
//   AX = 0x3D00; DX = 0x0DFD;          // 16-bit writes keep bits 16-31 of the u32 register
//   AL = RD8(ds(0x0AD5));              // 8-bit halves likewise
//   DS = 0x1F41;                       // a segment write loads the selector and its base
//   cmp16(AX, 5); if (jb()) goto L01;  // flags live in cpu.cf, cpu.zf, ...
#pragma once

#include "cpu.h"
#include "gm_decls.h"

namespace gm {
// The toolkit stores through WR8 and WR16: its store-traced form is a namespace of its own too
// (cpu.h).
BRAK_TRACED_BEGIN

template <int I>
struct Reg16 {
    operator u16() const { return static_cast<u16>(cpu.r[I]); }
    const Reg16& operator=(u32 v) const {
        cpu.r[I] = (cpu.r[I] & 0xFFFF0000u) | (v & 0xFFFFu);
        return *this;
    }
    const Reg16& operator=(const Reg16& o) const { return *this = static_cast<u32>(static_cast<u16>(o)); }
    const Reg16& operator+=(u32 v) const { return *this = static_cast<u32>(static_cast<u16>(*this)) + v; }
    const Reg16& operator-=(u32 v) const { return *this = static_cast<u32>(static_cast<u16>(*this)) - v; }
};

// Shift 0: the low byte (AL); shift 8: the high byte (AH).
template <int I, int Shift>
struct Reg8 {
    operator u8() const { return static_cast<u8>(cpu.r[I] >> Shift); }
    const Reg8& operator=(u32 v) const {
        cpu.r[I] = (cpu.r[I] & ~(0xFFu << Shift)) | ((v & 0xFFu) << Shift);
        return *this;
    }
    const Reg8& operator=(const Reg8& o) const { return *this = static_cast<u32>(static_cast<u8>(o)); }
    const Reg8& operator+=(u32 v) const { return *this = static_cast<u32>(static_cast<u8>(*this)) + v; }
    const Reg8& operator-=(u32 v) const { return *this = static_cast<u32>(static_cast<u8>(*this)) - v; }
};

template <int I>
struct SegReg {
    operator u16() const { return cpu.sreg[I]; }
    const SegReg& operator=(u32 v) const {
        rt_load_seg(I, static_cast<u16>(v));
        return *this;
    }
    const SegReg& operator=(const SegReg& o) const { return *this = static_cast<u32>(static_cast<u16>(o)); }
};

inline constexpr Reg16<R_AX> AX{};
inline constexpr Reg16<R_CX> CX{};
inline constexpr Reg16<R_DX> DX{};
inline constexpr Reg16<R_BX> BX{};
inline constexpr Reg16<R_SP> SP{};
inline constexpr Reg16<R_BP> BP{};
inline constexpr Reg16<R_SI> SI{};
inline constexpr Reg16<R_DI> DI{};
inline constexpr Reg8<R_AX, 0> AL{};
inline constexpr Reg8<R_AX, 8> AH{};
inline constexpr Reg8<R_CX, 0> CL{};
inline constexpr Reg8<R_CX, 8> CH{};
inline constexpr Reg8<R_DX, 0> DL{};
inline constexpr Reg8<R_DX, 8> DH{};
inline constexpr Reg8<R_BX, 0> BL{};
inline constexpr Reg8<R_BX, 8> BH{};
inline constexpr SegReg<SR_ES> ES{};
inline constexpr SegReg<SR_CS> CS{};
inline constexpr SegReg<SR_SS> SS{};
inline constexpr SegReg<SR_DS> DS{};

// ---- linear addresses: segment base + 16-bit offset ----

inline u32 ds(u32 off) { return cpu.sbase[SR_DS] + (off & 0xFFFF); }
inline u32 es(u32 off) { return cpu.sbase[SR_ES] + (off & 0xFFFF); }
inline u32 ss(u32 off) { return cpu.sbase[SR_SS] + (off & 0xFFFF); }
// Variables the game keeps in its code segment (`draw_page` at CS:0008 ...).
inline u32 cs(u32 off) { return rt_seg_base[1] + (off & 0xFFFF); }

// ---- flags ----

inline void szp8(u32 r) {
    cpu.zf = (r & 0xFF) == 0;
    cpu.sf = (r >> 7) & 1;
    cpu.pf = rt_parity_tab[r & 0xFF];
}
inline void szp16(u32 r) {
    cpu.zf = (r & 0xFFFF) == 0;
    cpu.sf = (r >> 15) & 1;
    cpu.pf = rt_parity_tab[r & 0xFF];
}

// Flags word as the 8086 pushes it: bits 1 and 9 always set.
inline u16 flags_word() {
    return static_cast<u16>(0x0202 | cpu.cf | cpu.pf << 2 | cpu.af << 4 | cpu.zf << 6 | cpu.sf << 7 |
                            cpu.df << 10 | cpu.of << 11);
}
inline void set_flags_word(u32 w) {
    cpu.cf = w & 1;
    cpu.pf = (w >> 2) & 1;
    cpu.af = (w >> 4) & 1;
    cpu.zf = (w >> 6) & 1;
    cpu.sf = (w >> 7) & 1;
    cpu.df = (w >> 10) & 1;
    cpu.of = (w >> 11) & 1;
}

// ---- arithmetic: each returns the result and sets the flags as the 8086 does ----

inline u8 add8(u32 a, u32 b) {
    a &= 0xFF, b &= 0xFF;
    u32 r = a + b;
    cpu.cf = r >> 8 & 1;
    cpu.of = ((a ^ r) & (b ^ r) & 0x80) != 0;
    cpu.af = ((a ^ b ^ r) & 0x10) != 0;
    szp8(r);
    return static_cast<u8>(r);
}
inline u16 add16(u32 a, u32 b) {
    a &= 0xFFFF, b &= 0xFFFF;
    u32 r = a + b;
    cpu.cf = r >> 16 & 1;
    cpu.of = ((a ^ r) & (b ^ r) & 0x8000) != 0;
    cpu.af = ((a ^ b ^ r) & 0x10) != 0;
    szp16(r);
    return static_cast<u16>(r);
}
inline u8 adc8(u32 a, u32 b) {
    a &= 0xFF, b &= 0xFF;
    u32 r = a + b + cpu.cf;
    cpu.cf = r >> 8 & 1;
    cpu.of = ((a ^ r) & (b ^ r) & 0x80) != 0;
    cpu.af = ((a ^ b ^ r) & 0x10) != 0;
    szp8(r);
    return static_cast<u8>(r);
}
inline u16 adc16(u32 a, u32 b) {
    a &= 0xFFFF, b &= 0xFFFF;
    u32 r = a + b + cpu.cf;
    cpu.cf = r >> 16 & 1;
    cpu.of = ((a ^ r) & (b ^ r) & 0x8000) != 0;
    cpu.af = ((a ^ b ^ r) & 0x10) != 0;
    szp16(r);
    return static_cast<u16>(r);
}
inline u8 sub8(u32 a, u32 b) {
    a &= 0xFF, b &= 0xFF;
    u32 r = a - b;
    cpu.cf = a < b;
    cpu.of = ((a ^ b) & (a ^ r) & 0x80) != 0;
    cpu.af = ((a ^ b ^ r) & 0x10) != 0;
    szp8(r);
    return static_cast<u8>(r);
}
inline u16 sub16(u32 a, u32 b) {
    a &= 0xFFFF, b &= 0xFFFF;
    u32 r = a - b;
    cpu.cf = a < b;
    cpu.of = ((a ^ b) & (a ^ r) & 0x8000) != 0;
    cpu.af = ((a ^ b ^ r) & 0x10) != 0;
    szp16(r);
    return static_cast<u16>(r);
}
inline u8 sbb8(u32 a, u32 b) {
    a &= 0xFF, b &= 0xFF;
    u32 c = cpu.cf;
    u32 r = a - b - c;
    cpu.cf = a < b + c;
    cpu.of = ((a ^ b) & (a ^ r) & 0x80) != 0;
    cpu.af = ((a ^ b ^ r) & 0x10) != 0;
    szp8(r);
    return static_cast<u8>(r);
}
inline u16 sbb16(u32 a, u32 b) {
    a &= 0xFFFF, b &= 0xFFFF;
    u32 c = cpu.cf;
    u32 r = a - b - c;
    cpu.cf = a < b + c;
    cpu.of = ((a ^ b) & (a ^ r) & 0x8000) != 0;
    cpu.af = ((a ^ b ^ r) & 0x10) != 0;
    szp16(r);
    return static_cast<u16>(r);
}
inline void cmp8(u32 a, u32 b) { sub8(a, b); }
inline void cmp16(u32 a, u32 b) { sub16(a, b); }

// INC and DEC leave CF alone.
inline u8 inc8(u32 a) {
    u32 c = cpu.cf;
    u8 r = add8(a, 1);
    cpu.cf = c;
    return r;
}
inline u16 inc16(u32 a) {
    u32 c = cpu.cf;
    u16 r = add16(a, 1);
    cpu.cf = c;
    return r;
}
inline u8 dec8(u32 a) {
    u32 c = cpu.cf;
    u8 r = sub8(a, 1);
    cpu.cf = c;
    return r;
}
inline u16 dec16(u32 a) {
    u32 c = cpu.cf;
    u16 r = sub16(a, 1);
    cpu.cf = c;
    return r;
}
inline u8 neg8(u32 a) { return sub8(0, a); }
inline u16 neg16(u32 a) { return sub16(0, a); }

// Logic: CF = OF = 0 (AF is left 0 as well).
inline u8 and8(u32 a, u32 b) {
    u32 r = a & b & 0xFF;
    cpu.cf = cpu.of = cpu.af = 0;
    szp8(r);
    return static_cast<u8>(r);
}
inline u16 and16(u32 a, u32 b) {
    u32 r = a & b & 0xFFFF;
    cpu.cf = cpu.of = cpu.af = 0;
    szp16(r);
    return static_cast<u16>(r);
}
inline u8 or8(u32 a, u32 b) {
    u32 r = (a | b) & 0xFF;
    cpu.cf = cpu.of = cpu.af = 0;
    szp8(r);
    return static_cast<u8>(r);
}
inline u16 or16(u32 a, u32 b) {
    u32 r = (a | b) & 0xFFFF;
    cpu.cf = cpu.of = cpu.af = 0;
    szp16(r);
    return static_cast<u16>(r);
}
inline u8 xor8(u32 a, u32 b) {
    u32 r = (a ^ b) & 0xFF;
    cpu.cf = cpu.of = cpu.af = 0;
    szp8(r);
    return static_cast<u8>(r);
}
inline u16 xor16(u32 a, u32 b) {
    u32 r = (a ^ b) & 0xFFFF;
    cpu.cf = cpu.of = cpu.af = 0;
    szp16(r);
    return static_cast<u16>(r);
}
inline void test8(u32 a, u32 b) { and8(a, b); }
inline void test16(u32 a, u32 b) { and16(a, b); }

// Shifts and rotates by a count taken mod 32, as the 286 and later do; a count of 0 changes
// no flag. OF is set as for a one-bit shift.
inline u16 shl16(u32 a, u32 n) {
    n &= 31;
    a &= 0xFFFF;
    if (n == 0) return static_cast<u16>(a);
    u32 r = n > 16 ? 0 : (a << n);
    cpu.cf = n > 16 ? 0 : (r >> 16) & 1;
    r &= 0xFFFF;
    cpu.of = ((r >> 15) & 1) ^ cpu.cf;
    szp16(r);
    return static_cast<u16>(r);
}
inline u8 shl8(u32 a, u32 n) {
    n &= 31;
    a &= 0xFF;
    if (n == 0) return static_cast<u8>(a);
    u32 r = n > 8 ? 0 : (a << n);
    cpu.cf = n > 8 ? 0 : (r >> 8) & 1;
    r &= 0xFF;
    cpu.of = ((r >> 7) & 1) ^ cpu.cf;
    szp8(r);
    return static_cast<u8>(r);
}
inline u16 shr16(u32 a, u32 n) {
    n &= 31;
    a &= 0xFFFF;
    if (n == 0) return static_cast<u16>(a);
    cpu.cf = n > 16 ? 0 : (a >> (n - 1)) & 1;
    cpu.of = (a >> 15) & 1;
    u32 r = n >= 16 ? 0 : a >> n;
    szp16(r);
    return static_cast<u16>(r);
}
inline u8 shr8(u32 a, u32 n) {
    n &= 31;
    a &= 0xFF;
    if (n == 0) return static_cast<u8>(a);
    cpu.cf = n > 8 ? 0 : (a >> (n - 1)) & 1;
    cpu.of = (a >> 7) & 1;
    u32 r = n >= 8 ? 0 : a >> n;
    szp8(r);
    return static_cast<u8>(r);
}
inline u16 sar16(u32 a, u32 n) {
    n &= 31;
    s32 v = static_cast<s16>(a);
    if (n == 0) return static_cast<u16>(a);
    u32 k = n > 16 ? 16 : n;
    cpu.cf = (v >> (k - 1)) & 1;
    cpu.of = 0;
    u32 r = static_cast<u32>(v >> k) & 0xFFFF;
    szp16(r);
    return static_cast<u16>(r);
}
inline u8 sar8(u32 a, u32 n) {
    n &= 31;
    s32 v = static_cast<s8>(a);
    if (n == 0) return static_cast<u8>(a);
    u32 k = n > 8 ? 8 : n;
    cpu.cf = (v >> (k - 1)) & 1;
    cpu.of = 0;
    u32 r = static_cast<u32>(v >> k) & 0xFF;
    szp8(r);
    return static_cast<u8>(r);
}
// Rotates change only CF and OF.
inline u16 rol16(u32 a, u32 n) {
    n &= 31;
    a &= 0xFFFF;
    if (n == 0) return static_cast<u16>(a);
    u32 k = n & 15;
    u32 r = ((a << k) | (a >> ((16 - k) & 15))) & 0xFFFF;
    cpu.cf = r & 1;
    cpu.of = ((r >> 15) & 1) ^ cpu.cf;
    return static_cast<u16>(r);
}
inline u16 ror16(u32 a, u32 n) {
    n &= 31;
    a &= 0xFFFF;
    if (n == 0) return static_cast<u16>(a);
    u32 k = n & 15;
    u32 r = ((a >> k) | (a << ((16 - k) & 15))) & 0xFFFF;
    cpu.cf = (r >> 15) & 1;
    cpu.of = ((r >> 15) ^ (r >> 14)) & 1;
    return static_cast<u16>(r);
}
inline u8 rol8(u32 a, u32 n) {
    n &= 31;
    a &= 0xFF;
    if (n == 0) return static_cast<u8>(a);
    u32 k = n & 7;
    u32 r = ((a << k) | (a >> ((8 - k) & 7))) & 0xFF;
    cpu.cf = r & 1;
    cpu.of = ((r >> 7) & 1) ^ cpu.cf;
    return static_cast<u8>(r);
}
inline u8 ror8(u32 a, u32 n) {
    n &= 31;
    a &= 0xFF;
    if (n == 0) return static_cast<u8>(a);
    u32 k = n & 7;
    u32 r = ((a >> k) | (a << ((8 - k) & 7))) & 0xFF;
    cpu.cf = (r >> 7) & 1;
    cpu.of = ((r >> 7) ^ (r >> 6)) & 1;
    return static_cast<u8>(r);
}
inline u16 rcl16(u32 a, u32 n) {
    n = (n & 31) % 17;
    u32 r = a & 0xFFFF;
    for (u32 i = 0; i < n; ++i) {
        u32 c = (r >> 15) & 1;
        r = ((r << 1) | cpu.cf) & 0xFFFF;
        cpu.cf = c;
    }
    if (n) cpu.of = ((r >> 15) & 1) ^ cpu.cf;
    return static_cast<u16>(r);
}
inline u16 rcr16(u32 a, u32 n) {
    n = (n & 31) % 17;
    u32 r = a & 0xFFFF;
    for (u32 i = 0; i < n; ++i) {
        u32 c = r & 1;
        r = (r >> 1) | (cpu.cf << 15);
        cpu.cf = c;
    }
    if (n) cpu.of = ((r >> 15) ^ (r >> 14)) & 1;
    return static_cast<u16>(r);
}
inline u8 rcl8(u32 a, u32 n) {
    n = (n & 31) % 9;
    u32 r = a & 0xFF;
    for (u32 i = 0; i < n; ++i) {
        u32 c = (r >> 7) & 1;
        r = ((r << 1) | cpu.cf) & 0xFF;
        cpu.cf = c;
    }
    if (n) cpu.of = ((r >> 7) & 1) ^ cpu.cf;
    return static_cast<u8>(r);
}
inline u8 rcr8(u32 a, u32 n) {
    n = (n & 31) % 9;
    u32 r = a & 0xFF;
    for (u32 i = 0; i < n; ++i) {
        u32 c = r & 1;
        r = (r >> 1) | (cpu.cf << 7);
        cpu.cf = c;
    }
    if (n) cpu.of = ((r >> 7) ^ (r >> 6)) & 1;
    return static_cast<u8>(r);
}

// ---- multiply and divide (AX/DX as the instructions use them) ----

inline void mul8(u32 b) {  // AX = AL * b
    u32 r = (cpu.r[R_AX] & 0xFF) * (b & 0xFF);
    AX = r;
    cpu.cf = cpu.of = (r & 0xFF00) != 0;
}
inline void mul16(u32 b) {  // DX:AX = AX * b
    u32 r = (cpu.r[R_AX] & 0xFFFF) * (b & 0xFFFF);
    AX = r & 0xFFFF;
    DX = r >> 16;
    cpu.cf = cpu.of = (r >> 16) != 0;
}
inline void imul8(u32 b) {
    s32 r = static_cast<s8>(cpu.r[R_AX]) * static_cast<s8>(b);
    AX = static_cast<u32>(r);
    cpu.cf = cpu.of = r != static_cast<s8>(r);
}
inline void imul16(u32 b) {
    s32 r = static_cast<s16>(cpu.r[R_AX]) * static_cast<s16>(b);
    AX = static_cast<u32>(r) & 0xFFFF;
    DX = static_cast<u32>(r) >> 16;
    cpu.cf = cpu.of = r != static_cast<s16>(r);
}
// Division faults end the process through rt_divide_error (no interrupt 0 is raised).
inline void div8(u32 b, u32 at) {  // AL = AX / b, AH = AX % b
    u32 d = b & 0xFF, n = cpu.r[R_AX] & 0xFFFF;
    if (d == 0 || n / d > 0xFF) rt_divide_error(at);
    AX = (n / d) | (n % d) << 8;
}
inline void div16(u32 b, u32 at) {  // AX = DX:AX / b, DX = DX:AX % b
    u32 d = b & 0xFFFF, n = (cpu.r[R_DX] & 0xFFFF) << 16 | (cpu.r[R_AX] & 0xFFFF);
    if (d == 0 || n / d > 0xFFFF) rt_divide_error(at);
    AX = n / d;
    DX = n % d;
}
inline void idiv8(u32 b, u32 at) {
    s32 d = static_cast<s8>(b), n = static_cast<s16>(cpu.r[R_AX]);
    if (d == 0) rt_divide_error(at);
    s32 q = n / d, r = n % d;
    if (q > 127 || q < -128) rt_divide_error(at);
    AX = (static_cast<u32>(q) & 0xFF) | (static_cast<u32>(r) & 0xFF) << 8;
}
inline void idiv16(u32 b, u32 at) {
    s32 d = static_cast<s16>(b);
    s32 n = static_cast<s32>((cpu.r[R_DX] & 0xFFFF) << 16 | (cpu.r[R_AX] & 0xFFFF));
    if (d == 0 || (n == INT32_MIN && d == -1)) rt_divide_error(at);
    s32 q = n / d, r = n % d;
    if (q > 32767 || q < -32768) rt_divide_error(at);
    AX = static_cast<u32>(q);
    DX = static_cast<u32>(r);
}
inline void cbw() { AX = static_cast<u32>(static_cast<s32>(static_cast<s8>(cpu.r[R_AX]))); }
inline void cwd() { DX = (cpu.r[R_AX] & 0x8000) ? 0xFFFF : 0; }

// ---- exchange ----

// XCHG of two registers of one width (AH with AL, BX with DX ...); no flag changes.
template <class A, class B>
inline void xchg(const A& a, const B& b) {
    const u32 t = a;
    a = static_cast<u32>(b);
    b = t;
}

// ---- conditions of the conditional jumps ----

inline bool jb() { return cpu.cf; }
inline bool jae() { return !cpu.cf; }
inline bool je() { return cpu.zf; }
inline bool jne() { return !cpu.zf; }
inline bool jbe() { return cpu.cf || cpu.zf; }
inline bool ja() { return !cpu.cf && !cpu.zf; }
inline bool js() { return cpu.sf; }
inline bool jns() { return !cpu.sf; }
inline bool jo() { return cpu.of; }
inline bool jno() { return !cpu.of; }
inline bool jp() { return cpu.pf; }
inline bool jnp() { return !cpu.pf; }
inline bool jl() { return cpu.sf != cpu.of; }
inline bool jge() { return cpu.sf == cpu.of; }
inline bool jle() { return cpu.zf || cpu.sf != cpu.of; }
inline bool jg() { return !cpu.zf && cpu.sf == cpu.of; }

// ---- the emulated stack ----

inline void push16(u32 v) {
    SP = static_cast<u32>(static_cast<u16>(SP)) - 2;
    WR16(cpu.sbase[SR_SS] + static_cast<u16>(SP), v);
}
inline u16 pop16() {
    u16 v = static_cast<u16>(RD16(cpu.sbase[SR_SS] + static_cast<u16>(SP)));
    SP = static_cast<u32>(static_cast<u16>(SP)) + 2;
    return v;
}
inline void pushf() { push16(flags_word()); }
inline void popf() { set_flags_word(pop16()); }

// ---- single string instructions (no REP): DS:SI source, ES:DI destination, stepping by the
// direction flag (downward while it is set, wrapping at 64 KB); no flag changes ----

inline void step_si(u32 n) { SI = static_cast<u32>(static_cast<u16>(SI)) + (cpu.df ? 0u - n : n); }
inline void step_di(u32 n) { DI = static_cast<u32>(static_cast<u16>(DI)) + (cpu.df ? 0u - n : n); }
inline u8 lodsb() {
    AL = RD8(ds(SI));
    step_si(1);
    return AL;
}
inline u16 lodsw() {
    AX = RD16(ds(SI));
    step_si(2);
    return AX;
}
inline void stosb() {
    WR8(es(DI), AL);
    step_di(1);
}
inline void stosw() {
    WR16(es(DI), AX);
    step_di(2);
}
// MOVSB with the source segment given by its base (DS, or another segment of an override).
inline void movsb(u32 srcbase) {
    WR8(es(DI), RD8(srcbase + static_cast<u16>(SI)));
    step_si(1);
    step_di(1);
}
// LOOP: CX - 1 without touching the flags; true while the jump is taken (CX not 0).
inline bool loop() {
    CX -= 1;
    return static_cast<u16>(CX) != 0;
}
// LOOPZ and LOOPNZ: the same count, the jump taken only while ZF is set (LOOPZ) or clear
// (LOOPNZ). A counter that starts at 0 thus allows 65536 passes.
inline bool loopz() {
    CX -= 1;
    return static_cast<u16>(CX) != 0 && cpu.zf;
}
inline bool loopnz() {
    CX -= 1;
    return static_cast<u16>(CX) != 0 && !cpu.zf;
}

// Near call: store the return offset and run the callee to its return.
inline void call_near(fn f, u16 ret) {
    push16(ret);
    rt_run(f);
}
inline void ret_near(u32 n = 0) { SP = static_cast<u32>(static_cast<u16>(SP)) + 2 + n; }
inline void iret_frame() { SP = static_cast<u32>(static_cast<u16>(SP)) + 6; }

BRAK_TRACED_END
}  // namespace gm

// Control forms: each ends the running host function.
#define RET()             \
    do {                  \
        gm::ret_near(0);  \
        return;           \
    } while (0)
#define RET_N(n)          \
    do {                  \
        gm::ret_near(n);  \
        return;           \
    } while (0)
#define IRET()              \
    do {                    \
        gm::iret_frame();   \
        return;             \
    } while (0)
#define JUMP(f)           \
    do {                  \
        rt_next = (f);    \
        return;           \
    } while (0)
// A continuation entry's label in a routine's body: `ENTRY(0104);` is the label L0104 and,
// only while a test has set rt_entry_hook, a call of the hook with the entry's address, so a
// test can stop a run of the routine there and compare the entry's run from the same state.
#define ENTRY(off) \
    L##off:        \
    if (rt_entry_hook) [[unlikely]] rt_entry_hook(AT(0x##off))

// A label that stands for several continuation entries, as a loop written once for a straight
// run of the game's code does: the hook with the offset of the entry that this pass stands for.
#define ENTRY_PASS(off) \
    if (rt_entry_hook) [[unlikely]] rt_entry_hook(AT(off))

#define POLL()                          \
    do {                                \
        if (rt_irq_pending) irq_poll(); \
    } while (0)

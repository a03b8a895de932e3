// The game's RNC ProPack decoders (1:64E0 method 1, 1:67BC method 2) on emulated memory: the
// input is a control byte, the signed slack of the output block and of the input block in
// paragraphs, then the packed block. Bit 0 of the control byte unpacks in place (DS = ES = one
// buffer holding the block, sized as the game sizes it from the header: the unpacked size, the
// leeway and the block's own length), else apart (the block in a block of its own, the output in
// another sized from the unpacked size). The slack makes the buffers a few paragraphs too small
// or too large.
//
// AddressSanitizer cannot see a stray write inside MEM, so the whole of it is compared with what
// it held before the call: nothing may change outside the output's DOS block, the decoder's own
// variables and tables in the code segment, the stack below SP, and the BIOS tick count that the
// timer interrupt counts while the decoder polls. The registers the decoder
// keeps come back, and SP is as before.
#pragma once

#include <algorithm>
#include <cstring>

#include "dosrt.h"
#include "fuzz.h"

namespace fuzz {

struct Range {
    u32 from, to;  // linear, to excluded
};

inline u32 game_lin(u16 seg, u32 off = 0) { return (static_cast<u32>(seg) << 4) + off; }

inline bool dos_call(u32 ax, u32 bx, u16 es = 0) {
    cpu.r[R_AX] = ax;
    cpu.r[R_BX] = bx;
    if (es) rt_load_seg(SR_ES, es);
    int21(AT(0));
    return cpu.cf == 0;
}

// Runs decoder f (the method `method`) on the input; `own` lists the code-segment bytes
// (offsets, end excluded) that the decoder writes as its variables and tables.
inline void run_game_decoder(Input in, fn f, int method, std::initializer_list<Range> own) {
    Reader r(in);
    const u8 ctl = r.byte();
    const int slack_out = static_cast<s8>(r.byte()) % 16, slack_in = static_cast<s8>(r.byte()) % 16;
    const Input b = r.rest().subspan(0, std::min<std::size_t>(r.rest().size(), 0x30000));
    const u32 len = static_cast<u32>(b.size());
    auto be32 = [&](std::size_t at) {
        return b.size() >= at + 4 ? static_cast<u32>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]) : 0u;
    };
    const u32 unpacked = be32(4);
    const u32 leeway = b.size() > 16 ? b[16] : 0;
    auto paras = [](s64 bytes, int slack) {
        return static_cast<u32>(std::clamp<s64>((bytes + 15) / 16 + slack, 1, 0x6800));
    };

    start_machine();
    rt_load_seg(SR_DS, kData);
    if (!dos_call(0x4A00, 0x2000, 0x1000)) fail("the program's block cannot shrink");  // blocks from 0x3000 on
    u16 in_seg = 0, out_seg = 0;
    if (ctl & 1) {
        const u32 s = (16 - len % 16) % 16;
        const u32 n = std::max(paras(s64{unpacked} + leeway + s, slack_out), paras(len, slack_out));
        if (!dos_call(0x4800, n)) return;
        in_seg = out_seg = static_cast<u16>(cpu.r[R_AX]);
    } else {
        if (!dos_call(0x4800, paras(len, slack_in))) return;
        in_seg = static_cast<u16>(cpu.r[R_AX]);
        if (!dos_call(0x4800, paras(unpacked, slack_out))) return;
        out_seg = static_cast<u16>(cpu.r[R_AX]);
    }
    for (u32 i = 0; i < len; ++i) WR8(game_lin(in_seg, i), b[i]);

    // Marker values in the registers the decoder keeps.
    rt_load_seg(SR_DS, in_seg);
    rt_load_seg(SR_ES, out_seg);
    const u32 kept[] = {R_AX, R_BX, R_CX, R_DX, R_SI, R_DI, R_BP};
    for (u32 k : kept) cpu.r[k] = 0x1000u * (k + 1) + 0x11u * k;
    u32 before_regs[8];
    std::memcpy(before_regs, cpu.r, sizeof before_regs);
    const u32 sp = cpu.r[R_SP] & 0xFFFF;
    const u32 stack = cpu.sbase[SR_SS];
    static Bytes before;
    before.assign(MEM, MEM + MEM_SIZE);

    const int code = call(f);
    FUZZ_CHECK(code == -1, "method %d: the decoder ended the run with exit code %d", method, code);
    if (code != -1) return;

    std::vector<Range> may;
    may.push_back({game_lin(out_seg), game_lin(out_seg) + rt_block_room(out_seg) * 16});
    for (const Range& o : own) may.push_back({game_lin(kCode, o.from), game_lin(kCode, o.to)});
    may.push_back({stack + (sp >= 0x400 ? sp - 0x400 : 0), stack + sp});
    may.push_back({0x46C, 0x471});  // the BIOS tick count and its midnight flag
    std::sort(may.begin(), may.end(), [](const Range& a, const Range& c) { return a.from < c.from; });
    u32 at = 0;
    auto compare = [&](u32 to) {
        if (at < to && std::memcmp(MEM + at, before.data() + at, to - at) != 0) {
            u32 i = at;
            while (MEM[i] == before[i]) ++i;
            fail("method %d, %s: the decoder wrote %05x, outside its output block %04x (%u paragraphs)", method,
                 ctl & 1 ? "in place" : "apart", i, out_seg, rt_block_room(out_seg));
        }
    };
    for (const Range& m : may) {
        compare(std::min(m.from, MEM_SIZE));
        at = std::max(at, std::min(m.to, MEM_SIZE));
    }
    compare(MEM_SIZE);
    FUZZ_CHECK((cpu.r[R_SP] & 0xFFFF) == sp, "method %d: SP %04x after the call, %04x before", method,
               cpu.r[R_SP] & 0xFFFF, sp);
    for (u32 k : kept)
        FUZZ_CHECK((cpu.r[k] & 0xFFFF) == (before_regs[k] & 0xFFFF), "method %d: register %u not kept", method, k);
    FUZZ_CHECK(cpu.sreg[SR_DS] == in_seg && cpu.sreg[SR_ES] == out_seg, "method %d: DS or ES not kept", method);
}

}  // namespace fuzz

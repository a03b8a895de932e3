// Every room hook head for 500 passes on randomised images, with no effects device: no pass
// faults or ends the process, every pass comes back with SP where the contract left it, and
// nothing outside the data segment is written but the byte `cycle_end_flag` (CS:1BA2), the
// random generator's state and the stack below SP.
#include <cstring>
#include <string>

#include "room_hooks_fixture.h"

using namespace test;
using namespace gm;

namespace {

struct Head {
    fn f;
    u16 off;
};
const Head kHeads[] = {
    {gm_01_183f, 0x183f}, {gm_01_1905, 0x1905}, {gm_01_1963, 0x1963}, {gm_01_1993, 0x1993}, {gm_01_19a7, 0x19a7},
    {gm_01_19c1, 0x19c1}, {gm_01_19df, 0x19df}, {gm_01_1a74, 0x1a74}, {gm_01_1ba2, 0x1ba2}, {gm_01_1ba3, 0x1ba3},
    {gm_01_1dd4, 0x1dd4}, {gm_01_1e13, 0x1e13}, {gm_01_20cd, 0x20cd}, {gm_01_21c0, 0x21c0}, {gm_01_225a, 0x225a},
    {gm_01_bea8, 0xbea8}, {gm_01_befd, 0xbefd}, {gm_01_c093, 0xc093}, {gm_01_c4dc, 0xc4dc}, {gm_01_c5e0, 0xc5e0},
    {gm_01_c714, 0xc714}, {gm_01_c737, 0xc737}, {gm_01_c794, 0xc794}, {gm_01_c8b1, 0xc8b1}, {gm_01_c8f9, 0xc8f9},
    {gm_01_cae1, 0xcae1}, {gm_01_cbd0, 0xcbd0}, {gm_01_cc4b, 0xcc4b}, {gm_01_cda6, 0xcda6}, {gm_01_ce35, 0xce35},
    {gm_01_cf26, 0xcf26}, {gm_01_cf34, 0xcf34}, {gm_01_cfa9, 0xcfa9}, {gm_01_cfd2, 0xcfd2}, {gm_01_d114, 0xd114},
    {gm_01_d36c, 0xd36c}, {gm_01_d41c, 0xd41c},
};

class RandomImages : public HookMachine {
protected:
    u64 seed_ = 0x2545F4914F6CDD1Dull;
    u64 next() {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 7;
        seed_ ^= seed_ << 17;
        return seed_;
    }
    // Bytes that favour the values the hooks test: 0 and 1 often, small ones, then anything.
    u8 biased() {
        const u64 r = next();
        switch (r % 10) {
            case 0:
            case 1:
            case 2:
            case 3: return 0;
            case 4:
            case 5: return 1;
            case 6: return static_cast<u8>(2 + (r >> 8) % 2);
            default: return static_cast<u8>(r >> 16);
        }
    }
    u8* data_bytes() const { return MEM + data_lin(0); }
    void randomise_all() {
        for (u32 i = 0; i < 0x10000; i += 8) {
            const u64 v = next();
            std::memcpy(data_bytes() + i, &v, 8);
        }
    }
    // The records, the variables and the hooks' flags, biased, before every pass.
    void randomise_live() {
        u8* d = data_bytes();
        for (u32 a = 0x2C0A; a < 0x3600; ++a) d[a] = biased();
        for (u32 a = 0x0DEF; a < 0x0E00; ++a) d[a] = biased();
        for (u32 a = 0x18F0; a < 0x1900; ++a) d[a] = biased();
        for (u32 a : {0x389Eu, 0x41ECu, 0x4D94u, 0xADCEu, 0x8082u, 0x8083u}) d[a] = biased();
        for (u32 a = 0x5225; a < 0x5239; ++a) d[a] = biased();
        d[0x0AD3] = d[0x0AD4] = 0;  // no music and no effects device
        d[0x8083] = 0;              // a room number below 256
    }
    // Everything but the data segment, the stack below the top and what may change there.
    std::vector<u8> outside() const {
        std::vector<u8> v(MEM, MEM + MEM_SIZE);
        std::memset(v.data() + data_lin(0), 0, 0x10000);
        std::memset(v.data() + (u32{kStackSeg} << 4), 0, kStackTop);
        v[code_lin(hk::cycle_end_flag)] = 0;
        std::memset(v.data() + code_lin(hk::rng_state), 0, 8);
        return v;
    }
};

TEST_F(RandomImages, EveryHookHeadFor500Passes) {
    for (const Head& h : kHeads) {
        image();
        randomise_all();
        const std::vector<u8> before = outside();
        int faults = 0;
        for (int p = 0; p < 500 && faults == 0; ++p) {
            randomise_live();
            WR8(code_lin(hk::cycle_end_flag), next() & 1);
            draws.clear();
            spawns.clear();
            entered.clear();
            cpu.r[R_DX] = static_cast<u16>(next());
            cpu.r[R_DI] = static_cast<u16>(next());
            cpu.r[R_BP] = static_cast<u16>(next());
            const u16 ax = static_cast<u16>(next());
            const int code = exit_code_of([&] { pass(h.f, h.off, ax); });
            if (code != -1 || static_cast<u16>(SP) != kStackTop) {
                ADD_FAILURE() << "1:" << std::hex << h.off << std::dec << " pass " << p << ": exit code " << code
                              << ", SP " << static_cast<u16>(SP) << "\n"
                              << log_text();
                ++faults;
            }
        }
        const std::vector<u8> after = outside();
        for (u32 a = 0; a < MEM_SIZE; ++a)
            if (after[a] != before[a]) {
                ADD_FAILURE() << "1:" << std::hex << h.off << " wrote outside the data segment at " << a;
                break;
            }
    }
}

}  // namespace

// Screen paths of the game code: a screenful of sprites through the blitter (plain and
// mirrored: the mirrored drawers copy and poll byte by byte), and a 64000-byte picture
// unpacked in place by each of the game's two RNC ProPack decoders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dosrt.h"
#include "gm.h"
#include "host.h"
#include "rnc_propack.h"
#include "vga.h"

namespace {

using namespace gm;

constexpr u16 kData = 0x1F41;

void vga_reg(u32 port, u32 i, u32 v) {
    vga_out(port, i);
    vga_out(port + 1, v);
}

u16 int21(u16 ax, u16 bx, u16 es = 0) {
    AX = ax;
    BX = bx;
    ES = es;
    rt_int(0x21, AT(0));
    return AX;
}

void start() {
    const std::string tmp = std::filesystem::temp_directory_path().string();
    std::snprintf(host_dir, sizeof host_dir, "%s", tmp.c_str());
    dos_machine_init(nullptr, 0, 0x1010, 0, 0x1F31, 0x0800);
    next_frame = next_timer = 1e18;  // nothing falls due: the polls return at once
    int21(0x4A00, 0x2000, 0x1000);   // the program's block ends at 0x3000
    vga_set_mode(0x13);
    vga_reg(0x3C4, 4, 0x06);  // chain-4 off
    vga_reg(0x3D4, 0x13, 0x38);
    WR16(cs(0x0000), kData);
    for (u32 y = 0; y < 200; ++y) WR16(cs(0x6BFC + 2 * y), y * 112);
    DS = kData;
    ES = kData;
}

// A 32 x 32 Sprite: in every row of each stream a run of 3, a skip of 2 and a run of 3.
std::vector<u8> sprite32() {
    std::vector<u8> stream;
    for (int r = 0; r < 32; ++r) {
        const u8 c = static_cast<u8>(r * 5);
        stream.insert(stream.end(), {3, c, static_cast<u8>(c + 1), static_cast<u8>(c + 2), 0xFE, 3,
                                     static_cast<u8>(c + 3), static_cast<u8>(c + 4), static_cast<u8>(c + 5), 0});
    }
    const u16 n = static_cast<u16>(stream.size());
    std::vector<u8> s;
    for (u16 v : {u16{32}, u16{32}, static_cast<u16>(3 * n), static_cast<u16>(2 * n), n}) {
        s.push_back(static_cast<u8>(v));
        s.push_back(static_cast<u8>(v >> 8));
    }
    for (int k = 0; k < 4; ++k) s.insert(s.end(), stream.begin(), stream.end());
    return s;
}

// 60 sprites of 32 x 32 in a grid over the screen, into page 0xA001, the boxes recorded as
// during play; state.range(0) draws them mirrored.
void BM_ScreenfulOfSprites(benchmark::State& state) {
    start();
    const u16 bank = int21(0x4800, 0x100);
    const auto spr = sprite32();
    for (size_t i = 0; i < spr.size(); ++i) WR8((static_cast<u32>(bank) << 4) + static_cast<u32>(i), spr[i]);
    WR8(cs(0x0BF7), 1);
    for (auto _ : state) {
        WR16((static_cast<u32>(kData) << 4) + 0x0358, 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                DS = bank;
                ES = 0xA001;
                SI = 0;
                AX = state.range(0) ? 0x80 : 0;
                push16(static_cast<u32>(y * 32 + 4));
                push16(static_cast<u32>(x * 32 + (y & 1) * 3));  // four plane alignments
                call_near(gm_01_6d8c, 0xEC05);
                SP += 4;
            }
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_ScreenfulOfSprites)->Arg(0)->Arg(1)->ArgName("mirrored");

// A 320 x 200 picture of smooth areas, edges and noise, packed with the method of
// state.range(0) and unpacked in place, as the title and intro loaders do.
void BM_Unpack64000(benchmark::State& state) {
    start();
    std::vector<u8> pic(64000), block;
    u32 r = 1;
    for (size_t i = 0; i < pic.size(); ++i) {
        r = r * 1103515245 + 12345;
        pic[i] =
            static_cast<u8>((((i % 320) / 9 + (i / 320) / 7) & 0x1F) + ((r >> 16) % 5 == 0 ? (r >> 24) & 0x3F : 0));
    }
    RncPackOptions opt;
    opt.method = static_cast<int>(state.range(0));
    if (rnc_pack(pic, block, opt) != RncCode::ok) {
        state.SkipWithError("pack failed");
        return;
    }
    const u16 buf = int21(0x4800, 0x1100);
    const u32 at = static_cast<u32>(buf) << 4;
    fn decode = state.range(0) == 1 ? gm_01_64e0 : gm_01_67bc;
    for (auto _ : state) {
        std::memcpy(MEM + at, block.data(), block.size());  // the file read into the buffer
        DS = buf;
        ES = buf;
        call_near(decode, 0x04D4);
    }
    if (std::memcmp(MEM + at, pic.data(), pic.size()) != 0) state.SkipWithError("wrong output");
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_Unpack64000)->Arg(1)->Arg(2)->ArgName("method");

}  // namespace

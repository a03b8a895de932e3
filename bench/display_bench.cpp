// Hot paths of the display: the per-frame work of the frame service (window conversion,
// HD composition, smooth pointer) and the HD search while no picture matches.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "dosrt.h"
#include "gm_decls.h"
#include "hd.h"
#include "host.h"
#include "pointer.h"
#include "vga.h"

namespace {

constexpr int kPictures = 8;  // 640 x 200 each: 13,161 offsets apiece
constexpr int kWidth = 640;

struct Scene {
    std::vector<u8> pal;                  // the room palette of the pictures
    std::vector<std::vector<u8>> planes;  // the pictures' index planes
    std::vector<u8> match;                // a frame showing picture 3 scrolled by 200
    std::vector<u8> nomatch;              // a frame of none of them
};

void out(u32 port, u32 i, u32 v) {
    vga_out(port, i);
    vga_out(port + 1, v);
}

void set_dac(const std::vector<u8>& pal, int div) {
    vga_out(0x3C8, 0);
    for (u8 c : pal) vga_out(0x3C9, c / static_cast<u32>(div));
}

// The screen update's call of the pointer routine (return offset 1:EB33).
void ask_pointer() {
    cpu.r[R_AX] = 100;
    cpu.r[R_BX] = 80;
    rt_load_seg(SR_ES, 0xA001);
    cpu.r[R_SP] = (cpu.r[R_SP] - 2) & 0xFFFF;
    MEM[cpu.sbase[SR_SS] + cpu.r[R_SP]] = 0x33;
    MEM[cpu.sbase[SR_SS] + cpu.r[R_SP] + 1] = 0xEB;
    gm_01_e9d8();
}

const Scene& scene() {
    static Scene sc;
    static bool made = false;
    if (made) return sc;
    made = true;
    dos_machine_init(nullptr, 0, 0x1010, 0, 0x1F31, 0x0400);
    const auto dir = std::filesystem::temp_directory_path() / "brak_display_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "hd");
    std::snprintf(host_dir, sizeof host_dir, "%s", dir.string().c_str());
    std::mt19937 rng(7);
    // The game's palette for the room colours, which the pictures were made with.
    std::vector<u8> pal(768);
    for (auto& c : pal) c = static_cast<u8>(1 + rng() % 63);
    for (int p = 0; p < kPictures; ++p) {
        std::vector<u8> file = {'B', 'K', 'H', 'D', kWidth & 0xFF, kWidth >> 8, 200, 0};
        std::vector<u8> plane(kWidth * 200);
        // Painted backgrounds: runs of a colour, as rooms have.
        for (size_t i = 0; i < plane.size();) {
            const u8 c = static_cast<u8>(rng() % 192);
            for (size_t n = 1 + rng() % 12; n && i < plane.size(); --n) plane[i++] = c;
        }
        file.insert(file.end(), plane.begin(), plane.end());
        file.insert(file.end(), pal.begin(), pal.end());
        file.resize(file.size() + 12 * plane.size(), 0x80);
        FILE* f = std::fopen((dir / "hd" / ("room" + std::to_string(p) + ".hd")).string().c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
        sc.planes.push_back(std::move(plane));
    }
    hd_init();
    sc.pal = pal;
    sc.match.resize(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) sc.match[y * 320 + x] = sc.planes[3][y * kWidth + x + 200];
    sc.nomatch.resize(64000);
    for (size_t i = 0; i < sc.nomatch.size();) {
        const u8 c = static_cast<u8>(rng() % 192);
        for (size_t n = 1 + rng() % 12; n && i < sc.nomatch.size(); --n) sc.nomatch[i++] = c;
    }

    // The VGA in the game's planar mode showing the matching frame on page 0xA001.
    vga_set_mode(0x13);
    out(0x3C4, 4, 0x06);
    out(0x3D4, 0x13, 0x38);
    out(0x3D4, 0x0D, 0x10);
    for (u32 p = 0; p < 4; ++p) {
        out(0x3C4, 2, 1u << p);
        for (u32 y = 0; y < 200; ++y)
            for (u32 c = 0; c < 80; ++c) vga_wr8(0x10 + y * 112 + c, sc.match[y * 320 + c * 4 + p]);
    }
    out(0x3C4, 2, 0x0F);
    set_dac(pal, 1);
    vga_retrace();

    // A 16 x 16 pointer sprite of solid rows in the data segment, asked for by the screen
    // update's call.
    const u32 data = 0x1F41u << 4, bank = 0x3000;
    MEM[data + 0x2C0A] = 1;
    MEM[data + 0x2C29] = bank & 0xFF;
    MEM[data + 0x2C2A] = bank >> 8;
    for (u32 off : {0x9918u, 0x991Cu}) MEM[data + off] = 0xFF;  // limits 0 .. 255
    MEM[(bank << 4) + 0] = 0x10;  // frame 0 at paragraph 0x10
    u32 a = (bank + 0x10) << 4;
    const u8 hdr[10] = {16, 0, 16, 0, 0x20, 0x01, 0xC0, 0x00, 0x60, 0x00};  // streams of 96 bytes
    for (u8 b : hdr) MEM[a++] = b;
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 16; ++r) {
            const u8 row[6] = {4, 1, 2, 3, 4, 0};
            for (u8 b : row) MEM[a++] = b;
        }
    ask_pointer();
    return sc;
}

// The frame service's display work for one presented frame with an HD background shown.
void BM_FrameWithHd(benchmark::State& state) {
    scene();
    std::vector<u32> px(64000), hdpx(640 * 400);
    std::vector<u8> idx(64000);
    int composed = 0;
    for (auto _ : state) {
        if (composed % 300 == 0) ask_pointer();  // as the game does 14 times a second
        vga_frame(px.data());
        pointer_draw(px.data(), 1, vga_get_start(), vga_dac());
        vga_frame_idx(idx.data());
        if (hd_compose(idx.data(), vga_dac(), hdpx.data())) {
            composed += 1;
            pointer_draw(hdpx.data(), 2, vga_get_start(), vga_dac());
        }
        benchmark::DoNotOptimize(hdpx.data());
    }
    if (composed != state.iterations()) state.SkipWithError("the HD background was not recognised");
}
BENCHMARK(BM_FrameWithHd)->Unit(benchmark::kMicrosecond);

// The same while the game fades the palette: every HD pixel is darkened.
void BM_FrameWithHdFading(benchmark::State& state) {
    const Scene& sc = scene();
    set_dac(sc.pal, 2);
    std::vector<u32> px(64000), hdpx(640 * 400);
    std::vector<u8> idx(64000);
    int n = 0;
    for (auto _ : state) {
        if (n++ % 300 == 0) ask_pointer();
        vga_frame(px.data());
        pointer_draw(px.data(), 1, vga_get_start(), vga_dac());
        vga_frame_idx(idx.data());
        if (hd_compose(idx.data(), vga_dac(), hdpx.data())) pointer_draw(hdpx.data(), 2, vga_get_start(), vga_dac());
        benchmark::DoNotOptimize(hdpx.data());
    }
    set_dac(sc.pal, 1);
}
BENCHMARK(BM_FrameWithHdFading)->Unit(benchmark::kMicrosecond);

// The same without HD backgrounds switched on.
void BM_FrameWithoutHd(benchmark::State& state) {
    scene();
    hd_enabled = 0;
    std::vector<u32> px(64000);
    int n = 0;
    for (auto _ : state) {
        if (n++ % 300 == 0) ask_pointer();
        vga_frame(px.data());
        pointer_draw(px.data(), 1, vga_get_start(), vga_dac());
        benchmark::DoNotOptimize(px.data());
    }
    hd_enabled = 1;
}
BENCHMARK(BM_FrameWithoutHd)->Unit(benchmark::kMicrosecond);

// No picture matches and the frame stays the same (a title, a room without an HD file).
void BM_HdSearchNoMatchStill(benchmark::State& state) {
    const Scene& sc = scene();
    std::vector<u32> hdpx(640 * 400);
    for (auto _ : state) benchmark::DoNotOptimize(hd_compose(sc.nomatch.data(), vga_dac(), hdpx.data()));
}
BENCHMARK(BM_HdSearchNoMatchStill)->Unit(benchmark::kMicrosecond);

// No picture matches and a figure moves over the frame every call.
void BM_HdSearchNoMatchMoving(benchmark::State& state) {
    const Scene& sc = scene();
    std::vector<u8> s = sc.nomatch;
    std::vector<u32> hdpx(640 * 400);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s = sc.nomatch;
        const int x0 = (step * 3) % 280, y0 = 60 + (step % 40);
        for (int y = y0; y < y0 + 48; ++y)
            for (int x = x0; x < x0 + 24; ++x) s[y * 320 + x] = static_cast<u8>(200 + (x + y) % 16);
        ++step;
        state.ResumeTiming();
        benchmark::DoNotOptimize(hd_compose(s.data(), vga_dac(), hdpx.data()));
    }
}
BENCHMARK(BM_HdSearchNoMatchMoving)->Unit(benchmark::kMicrosecond);

// No picture matches and the whole frame changes every call (the worst case).
void BM_HdSearchNoMatchNewFrame(benchmark::State& state) {
    const Scene& sc = scene();
    std::vector<u8> a = sc.nomatch, b = sc.nomatch;
    for (auto& v : b) v = static_cast<u8>(v ^ 0x40);
    std::vector<u32> hdpx(640 * 400);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(hd_compose((flip ? a : b).data(), vga_dac(), hdpx.data()));
    }
}
BENCHMARK(BM_HdSearchNoMatchNewFrame)->Unit(benchmark::kMicrosecond);

// For comparison: the plain exhaustive search over the same pictures.
void BM_HdSearchExhaustive(benchmark::State& state) {
    const Scene& sc = scene();
    const u8* s = sc.nomatch.data();
    for (auto _ : state) {
        int best = 0;
        for (const auto& plane : sc.planes)
            for (int dy = 0; dy <= 40; ++dy)
                for (int dx = 0; dx <= kWidth - 320; ++dx) {
                    int n = 0, hits = 0;
                    for (int k = 0; k < 28; ++k) {
                        const int y = 4 + 7 * k, ry = y - dy;
                        if (ry < 0 || ry >= 200) continue;
                        n += 29;
                        for (int j = 0; j < 29; ++j) hits += s[y * 320 + 3 + 11 * j] == plane[ry * kWidth + 3 + 11 * j + dx];
                    }
                    best = std::max(best, n <= 40 ? 0 : hits * 100 / n);
                }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_HdSearchExhaustive)->Unit(benchmark::kMillisecond);

}  // namespace

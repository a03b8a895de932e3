// The machine of the screen-management tests: the game's planar mode, the code-segment words
// of the game image the routines read (game_ds, draw_page, background_seg, the row tables,
// the pointer's save segments, shake_table), DOS blocks behind the program, and a clock that
// moves on at every look, so that retrace waits end, while it records every display start
// the game writes and every state of the DAC.
#pragma once

#include <cmath>
#include <vector>

#include "game_fixture.h"
#include "pointer.h"
#include "sprites.h"

namespace test {

constexpr u16 kPage0 = 0xA001, kPage1 = 0xA587;
constexpr u32 kPage0Base = 0x0010, kPage1Base = 0x5870;
constexpr u16 kBackgroundSeg = 0xAB0E;  // VRAM offset 0xB0E0, behind both pages
constexpr u32 kBackgroundBase = 0xB0E0;

class ScreenMachine : public GameMachine {
protected:
    void SetUp() override {
        GameMachine::SetUp();
        init();
    }
    void reset() {
        fresh();
        init();
    }
    void TearDown() override {
        dos_clock_hook = nullptr;
        self_ = nullptr;
        GameMachine::TearDown();
    }

    void init() {
        planar_mode();
        pointer_reset();
        WR16(code_lin(0x0000), kData);   // game_ds
        WR16(code_lin(0x0008), kPage0);  // draw_page
        WR16(code_lin(0x000A), kBackgroundSeg);
        for (u32 y = 0; y < 200; ++y) {
            WR16(code_lin(0x6BFC + 2 * y), y * 112);  // blit_row_offsets
            WR16(code_lin(0x7278 + 2 * y), y * 112);  // page_row_offsets
            WR16(code_lin(0x7408 + 2 * y), y * 80);   // background_row_offsets
        }
        WR16(code_lin(0xE9D4), 0xAFF6);  // pointer_save_seg of page 0xA001 ...
        WR16(code_lin(0xE9D6), 0xAFFB);  // ... and of the other page
        WR16(code_lin(0xEB4D), 0xEB53);  // shake_table
        WR16(code_lin(0xEB4F), 0xEB57);
        WR16(code_lin(0xEB51), 0xEB61);
        WR8(code_lin(0x0275), 5);  // timer_ticks: no game timer handler runs in the tests
        // The records free, both DirtyLists empty, no pointer saved on either page.
        fill(data_lin(0x2C0A), 70 * 33, 0);
        WR16(data_lin(0x0358), 0);
        WR16(data_lin(0x0616), 0);
        fill(code_lin(0xEACD), 8, 0);
        starts_.clear();
        dacs_.clear();
        looks_ = 0;
        on_look_ = nullptr;
        self_ = this;
        now = 1.0;
        dos_clock_hook = [] { return self_->look(); };
    }

    // The clock: 10 us further at every look (a DAC load of 256 colours fits well inside a frame); records the CRTC
    // start when it changes and the DAC at the start of every retrace (a DAC load polls between its colours, so the DAC
    // is whole only at the retraces a fade waits for), and runs the test's own action.
    double look() {
        now += 0.00001;
        looks_ += 1;
        const double frame = now * 70.086;
        const bool in_retrace = frame - std::floor(frame) > 0.92;
        vga_out(0x3D4, 0x0C);
        const u32 hi = vga_in(0x3D5);
        vga_out(0x3D4, 0x0D);
        const u32 start = hi << 8 | vga_in(0x3D5);
        if (starts_.empty() || starts_.back() != start) starts_.push_back(start);
        if (in_retrace && !in_retrace_) {
            const u8* d = vga_dac();
            if (dacs_.empty() || !std::equal(d, d + 768, dacs_.back().begin())) dacs_.emplace_back(d, d + 768);
        }
        in_retrace_ = in_retrace;
        if (on_look_) on_look_(looks_);
        return now;
    }

    // The CRTC start as the game writes it (both registers).
    static u32 crtc_start() {
        vga_out(0x3D4, 0x0C);
        const u32 hi = vga_in(0x3D5);
        vga_out(0x3D4, 0x0D);
        return hi << 8 | vga_in(0x3D5);
    }

    // A SpriteBank in a block of its own: frame n at paragraph 16 + 16 n... as the pictures need.
    u16 make_bank(const std::vector<Picture>& frames) {
        std::vector<std::vector<u8>> sprites;
        u32 paras = (static_cast<u32>(frames.size()) * 2 + 15) / 16;
        std::vector<u16> table;
        for (const auto& f : frames) {
            sprites.push_back(encode_sprite(f));
            table.push_back(static_cast<u16>(paras));
            paras += static_cast<u32>(sprites.back().size() + 15) / 16;
        }
        const u16 bank = alloc(static_cast<u16>(paras));
        for (size_t i = 0; i < table.size(); ++i) {
            WR16(lin(bank, static_cast<u32>(2 * i)), table[i]);
            put(lin(static_cast<u16>(bank + table[i])), sprites[i]);
        }
        return bank;
    }

    std::vector<u32> starts_;
    std::vector<std::vector<u8>> dacs_;
    u64 looks_ = 0;
    bool in_retrace_ = false;
    void (*on_look_)(u64) = nullptr;
    static inline ScreenMachine* self_ = nullptr;
};

}  // namespace test

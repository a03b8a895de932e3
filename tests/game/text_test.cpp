// Text drawing 1:D87A and the message box 1:D623: glyph placement, line breaks, characters
// without glyphs, texts without their end mark, and the box on the shown page with its wait,
// its answer and the background put back.
#include "entry_equivalence.h"
#include "screen_fixture.h"

using namespace test;
using namespace gm;

namespace {

constexpr u16 kGlyphMap = 0xB6B4;

class Text : public ScreenMachine {
protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        text_init();
    }
    void text_init() {
        glyph_a_ = make_picture(6, 8, 40, [](int x, int y) { return (x + y) % 4 == 0; });
        glyph_b_ = make_picture(5, 9, 120, [](int x, int) { return x == 2; });
        WR16(code_lin(0xD57C), make_bank({glyph_a_, glyph_b_}));  // font_bank_seg
        for (u32 c = 0; c < 128; ++c) WR8(data_lin(kGlyphMap + c), 0xFF);
        WR8(data_lin(kGlyphMap + 'A'), 0);
        WR8(data_lin(kGlyphMap + 'B'), 1);
        WR8(data_lin(kGlyphMap + 'C'), 0x80);  // a character without a glyph
        // The 128 bytes below glyph_map would name glyph A if a character read them.
        for (u32 c = 0; c < 128; ++c) WR8(data_lin(kGlyphMap - 128 + c), 0);
        background_ = pattern_planes(21);
        write_planes(background_);
        WR8(code_lin(0x0BF7), 1);
        WR16(data_lin(0x0358), 0);
        WR16(data_lin(0x0616), 0);
    }

    void text(u16 at, const std::string& t, int x, int y, u16 page = kPage0) {
        for (size_t i = 0; i < t.size(); ++i) WR8(data_lin(static_cast<u16>(at + i)), static_cast<u8>(t[i]));
        rt_load_seg(SR_DS, 0x1234);
        rt_load_seg(SR_ES, page);
        cpu.r[R_DI] = at;
        cpu.r[R_BX] = static_cast<u16>(x);
        cpu.r[R_CX] = static_cast<u16>(y);
        cpu.r[R_DX] = 0x4321;
        cpu.r[R_BP] = 0x8765;
        const u16 sp = static_cast<u16>(cpu.r[R_SP]);
        call(gm_01_d87a, 0xD6A5);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp);
        EXPECT_EQ(cpu.r[R_DX] & 0xFFFF, 0x4321u);
        EXPECT_EQ(cpu.r[R_BP] & 0xFFFF, 0x8765u);
        EXPECT_EQ(cpu.sreg[SR_DS], kData);
        EXPECT_EQ(cpu.sreg[SR_ES], page);
    }

    Picture glyph_a_, glyph_b_;
    Planes background_;
};

TEST_F(Text, GlyphsEightPixelsApartLinesTenRowsApart) {
    text(0x4000,
         "AB C\xFF"
         "BA\xFE",
         100, 50);
    Planes want = background_;
    paint(want, kPage0Base, glyph_a_, 100, 50, false);
    paint(want, kPage0Base, glyph_b_, 108, 50, false);
    paint(want, kPage0Base, glyph_b_, 100, 60, false);
    paint(want, kPage0Base, glyph_a_, 108, 60, false);
    expect_same_planes(want, read_planes(), "text");
    EXPECT_EQ(cpu.r[R_DI] & 0xFFFF, 0x4000u + 8);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 100u);
    EXPECT_EQ(cpu.r[R_CX] & 0xFFFF, 60u);
    EXPECT_EQ(cpu.r[R_AX] & 0xFF, 0xFEu);
    EXPECT_EQ(RD16(data_lin(0x0358)), 4u) << "one DirtyRect per glyph while record_dirty is set";
}

TEST_F(Text, EmptyTextsAndBreaks) {
    text(0x4000, "\xFE", 30, 40);
    EXPECT_EQ(cpu.r[R_DI] & 0xFFFF, 0x4001u);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 30u);
    EXPECT_EQ(cpu.r[R_CX] & 0xFFFF, 40u);
    text(0x4000, "\xFF\xFF\xFE", 30, 40);
    EXPECT_EQ(cpu.r[R_CX] & 0xFFFF, 60u);
    expect_same_planes(background_, read_planes(), "nothing drawn");
    // The pen runs on past the right edge and the blitter clips.
    text(0x4000, "AAAAAAAAAAAAA\xFE", 220, 0);
    Planes want = background_;
    for (int i = 0; i < 13; ++i) paint(want, kPage0Base, glyph_a_, 220 + 8 * i, 0, false);
    expect_same_planes(want, read_planes(), "clipped line");
}

TEST_F(Text, BytesAbove0x7FAreNoCharacters) {
    // 0x80 to 0xFD would index the 128 bytes below glyph_map: they draw nothing, and the pen
    // moves on by 8.
    text(0x4000,
         "\x85\xC0\xFD"
         "A\xFE",
         10, 10);
    Planes want = background_;
    paint(want, kPage0Base, glyph_a_, 34, 10, false);
    expect_same_planes(want, read_planes(), "no glyphs for 0x80 to 0xFD");
}

TEST_F(Text, ATextWithoutItsEndEndsWithTheDataSegment) {
    // Eight A at the segment's last bytes; offset 0 on holds zeros, which would map to glyph A
    // through glyph_map[0] and run on for ever.
    WR8(data_lin(kGlyphMap), 0);
    for (u32 o = 0; o < 0x100; ++o) WR8(data_lin(o), 0);
    for (u32 o = 0xFFF8; o <= 0xFFFF; ++o) WR8(data_lin(o), 'A');
    rt_load_seg(SR_ES, kPage0);
    cpu.r[R_DI] = 0xFFF8;
    cpu.r[R_BX] = 0;
    cpu.r[R_CX] = 20;
    call(gm_01_d87a, 0xD6A5);
    EXPECT_EQ(RD16(data_lin(0x0358)), 8u);
    EXPECT_EQ(cpu.r[R_DI] & 0xFFFF, 0u);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 0u);
    // Logged once, however often the text is drawn.
    cpu.r[R_DI] = 0xFFF8;
    call(gm_01_d87a, 0xD6A5);
    EXPECT_EQ(log_count("text without its end mark: it ends with the data segment (1:d87a)"), 1) << log_text();
}

class Box : public Text {
protected:
    void SetUp() override {
        Text::SetUp();
        box_init();
    }
    void box_init() {
        WR16(code_lin(0xD586), alloc(0x460));  // box_save_seg
        guard_ = alloc(0x100);
        fill(lin(guard_), 0x1000, 0x5A);
        WR8(data_lin(0x0AD5), 0);  // input_device: the keyboard
    }
    // Shows the box at DS:0x5000 and presses `key` after `at` looks; the planes as the box
    // showed them are kept.
    void show(u16 w, u16 h, const std::string& t, u8 key = 0x1C, u64 at = 2000) {
        WR16(data_lin(0x5000), w);
        WR16(data_lin(0x5002), h);
        for (size_t i = 0; i < t.size(); ++i) WR8(data_lin(static_cast<u16>(0x5004 + i)), static_cast<u8>(t[i]));
        press_at_ = at;
        key_ = key;
        on_look_ = [](u64 n) {
            auto* self = static_cast<Box*>(self_);
            if (n != self->press_at_) return;
            self->shown_ = read_planes();
            WR8(data_lin(0x988C), self->key_);
            WR8(data_lin(0x988D + self->key_), 0xFF);
        };
        use_data_segment();
        rt_load_seg(SR_ES, 0x2222);
        cpu.r[R_SI] = 0x5000;
        cpu.r[R_BP] = 0x3333;
        const u16 sp = static_cast<u16>(cpu.r[R_SP]);
        call(gm_01_d623, 0x0B00);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp);
        EXPECT_EQ(cpu.r[R_BP] & 0xFFFF, 0x3333u);
        EXPECT_EQ(cpu.sreg[SR_DS], kData);
        EXPECT_EQ(cpu.sreg[SR_ES], 0x2222);
        EXPECT_EQ(cpu.df, 0u);
    }
    // The shown page with a box of w x h at (x, y) cleared and the text drawn at (x + 8, y + 5).
    Planes box_at(int x, int y, int w, int h, const std::vector<std::pair<const Picture*, int>>& glyphs) const {
        Planes want = background_;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) pixel(want, kPage1Base, 448, x + c, y + r) = 0;
        for (const auto& [g, i] : glyphs) paint(want, kPage1Base, *g, x + 8 + 8 * i, y + 5, false);
        return want;
    }

    u16 guard_ = 0;
    u64 press_at_ = 0;
    u8 key_ = 0;
    Planes shown_;
};

TEST_F(Box, ShownCentredOnTheShownPageUntilAKey) {
    // 200 x 51: x = 60, y = 74 (the half pixel dropped), offset 74 x 112 + 15 = 8303.
    show(200, 51, "AB\xFE");
    expect_same_planes(box_at(60, 74, 200, 51, {{&glyph_a_, 0}, {&glyph_b_, 1}}), shown_, "the box");
    // By hand: the box's first byte is 8303 of the shown page, its rows 50 bytes wide.
    for (u32 p = 0; p < 4; ++p) {
        EXPECT_EQ(shown_[p][kPage1Base + 8303], 0);
        EXPECT_EQ(shown_[p][kPage1Base + 8303 + 49 + 50 * 112], 0);
        EXPECT_EQ(shown_[p][kPage1Base + 8303 + 50], background_[p][kPage1Base + 8303 + 50]);
        EXPECT_EQ(shown_[p][kPage1Base + 8303 - 1], background_[p][kPage1Base + 8303 - 1]);
        EXPECT_EQ(shown_[p][kPage1Base + 8303 + 51 * 112], background_[p][kPage1Base + 8303 + 51 * 112]);
    }
    // The first glyph's top-left corner at (68, 79): its pixel 0 is transparent (the box's 0
    // shows), its pixel 1 (colour 43) lies at (69, 79), plane 1 of byte 17.
    EXPECT_EQ(shown_[0][kPage1Base + 79 * 112 + 17], 0);
    EXPECT_EQ(shown_[1][kPage1Base + 79 * 112 + 17], 43);
    EXPECT_EQ(cpu.cf, 1u) << "a key answers 1";
    EXPECT_EQ(RD8(data_lin(0x988D + 0x1C)), 0u) << "the key is consumed";
    EXPECT_EQ(RD8(data_lin(0x988C)), 0x1Cu);
    expect_same_planes(background_, read_planes(), "the page as it was");
    EXPECT_EQ(RD16(data_lin(0x0616)), 2u) << "the glyphs' boxes go to the shown page's list";
}

TEST_F(Box, AKeyPressedBeforeTheBoxDoesNotEndIt) {
    WR8(data_lin(0x988C), 0x10);
    show(64, 20, "\xFE", 0x1C, 5000);
    EXPECT_GE(looks_, 5000u);
    EXPECT_EQ(cpu.cf, 1u);
}

TEST_F(Box, ABoxTallerThanItsSaveBlockKeepsTheRowsThatFit) {
    // 320 x 100 needs 32000 bytes; the block holds 17920, that is 56 rows of 320 pixels. The box
    // shows with those rows, centred, and nothing is written past the block.
    show(320, 100, "A\xFE");
    expect_same_planes(box_at(0, 72, 320, 56, {{&glyph_a_, 0}}), shown_, "the clipped box");
    EXPECT_EQ(get(lin(guard_), 0x1000), std::vector<u8>(0x1000, 0x5A));
    expect_same_planes(background_, read_planes(), "the page as it was");
    EXPECT_TRUE(log_has("message box of 100 rows cut to 56: its save block holds no more (1:d623)")) << log_text();
}

TEST_F(Box, TheAnswerComesFromTheInputDevice) {
    // Mouse (1): left button 0, right button 1, both at once 0; joystick (2): button 1 0,
    // button 2 1; a key answers 1 in every mode.
    static int action = 0;
    struct Case {
        const char* what;
        u8 device;
        int action;
        u32 cf;
    } cases[] = {
        {"left button", 1, 1, 0},
        {"right button", 1, 2, 1},
        {"both buttons", 1, 3, 0},
        {"joystick 1", 2, 4, 0},
        {"joystick 2", 2, 8, 1},
        {"key with the mouse", 1, 16, 1},
        {"key with the joystick", 2, 16, 1},
    };
    for (const auto& c : cases) {
        reset();
        text_init();
        box_init();
        WR8(data_lin(0x0AD5), c.device);
        WR16(data_lin(0x991E), 0);  // no button seen at the last poll
        WR8(data_lin(0x99C2), 0);
        action = c.action;
        WR16(data_lin(0x5000), 64);
        WR16(data_lin(0x5002), 20);
        WR8(data_lin(0x5004), 0xFE);
        on_look_ = [](u64 n) {
            if (n != 3000) return;
            if (action & 1) dos_mouse_button(0, 1);
            if (action & 2) dos_mouse_button(1, 1);
            if (action & 4) WR8(data_lin(0x99C3), 1);
            if (action & 8) WR8(data_lin(0x99C3), 2);
            if (action & 16) WR8(data_lin(0x988C), 0x39);
        };
        use_data_segment();
        cpu.r[R_SI] = 0x5000;
        call(gm_01_d623, 0x0B00);
        EXPECT_EQ(cpu.cf, c.cf) << c.what;
        EXPECT_GE(looks_, 3000u) << c.what;
        dos_mouse_button(0, 0);
        dos_mouse_button(1, 0);
    }
}

// The box's joystick test of its wait and its first-button end, with the joystick's button 1
// pressed during the wait; the text's end, reached from the box's text.
TEST_F(Box, EveryEntryEndsAsTheHeadsRun) {
    EntryEquivalence eq(
        [&] {
            now = 1.0;  // the machine start reads the clock
            reset();
            text_init();
            box_init();
            WR8(data_lin(0x0AD5), 2);
            WR8(data_lin(0x99C2), 0);
            fill(data_lin(0x99BA), 14, 0);  // the joystick's thresholds, buttons and axes 0
            WR16(data_lin(0x5000), 64);
            WR16(data_lin(0x5002), 20);
            WR8(data_lin(0x5004), 'A');
            WR8(data_lin(0x5005), 0xFE);
            on_look_ = [](u64 n) {
                if (n == 3000) WR8(data_lin(0x99C3), 1);
            };
            use_data_segment();
            cpu.r[R_SI] = 0x5000;
        },
        [&] { call(gm_01_d623, 0x0B00); });
    eq.check({{0xd6c5, gm_01_d6c5, 1, {}, Place{8, "none", "none", "call 8c98"}},
              {0xd6c5, gm_01_d6c5, 5, {}, Place{8, "none", "none", "call 8c98"}},
              {0xd6f1, gm_01_d6f1, 1, {}, Place{8, "none", "none", "push"}}});
}

TEST_F(Text, EveryEntryEndsAsTheHeadsRun) {
    EntryEquivalence eq(
        [&] {
            now = 1.0;
            reset();
            text_init();
            for (u8 i = 0; i < 6; ++i)
                WR8(data_lin(0x4000 + i), static_cast<u8>("AB\xFF"
                                                          "A\xFE"[i]));
            use_data_segment();
            rt_load_seg(SR_ES, kPage0);
            cpu.r[R_DI] = 0x4000;
            cpu.r[R_BX] = 20;
            cpu.r[R_CX] = 30;
        },
        [&] { call(gm_01_d87a, 0xD6A5); });
    eq.check({{0xd8c2, gm_01_d8c2, 1, {}, Place{1, "none", "BX", "none"}}});
}

}  // namespace

#include "synthetic_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "rnc_propack.h"

namespace synthetic {

namespace {

// ---------------------------------------------------------------------------------------------
// File names of the game image (each must fit the room before the next name).

constexpr const char* kPlayerBankFile = "MAN.BNK";
constexpr const char* kPointerBankFile = "POINT.BNK";
constexpr const char* kSampleBankFile = "SFX.SMP";
constexpr const char* kSpritePaletteFile = "SPRITES.PAL";
constexpr const char* kTitle1PaletteFile = "TTL1.PAL";
constexpr const char* kTitle1PictureFile = "TTL1.PIC";
constexpr const char* kTitle2PaletteFile = "TTL2.PAL";
constexpr const char* kTitle2PictureFile = "TTL2.PIC";
constexpr const char* kPanelPictureFile = "PANEL.PK";
constexpr const char* kIconBankFile = "ICONS.BNK";
constexpr const char* kFontBankFile = "FONT.BNK";

using Bytes = std::vector<u8>;

Bytes word(u16 v) { return {static_cast<u8>(v), static_cast<u8>(v >> 8)}; }
Bytes words(std::initializer_list<u16> vs) {
    Bytes b;
    for (u16 v : vs) {
        b.push_back(static_cast<u8>(v));
        b.push_back(static_cast<u8>(v >> 8));
    }
    return b;
}
Bytes cstr(const char* s) {
    Bytes b(s, s + std::char_traits<char>::length(s));
    b.push_back(0);
    return b;
}
// A GameText: characters, 0xFF line breaks given as '\n', 0xFE at the end.
Bytes game_text(const char* s) {
    Bytes b;
    for (; *s; ++s) b.push_back(*s == '\n' ? 0xFF : static_cast<u8>(*s));
    b.push_back(0xFE);
    return b;
}

// ---------------------------------------------------------------------------------------------
// A 5 x 7 font for the pictures' words and the font bank: rows top first, bit 4 the left column.

struct Glyph {
    char c;
    u8 rows[7];
};
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
};
constexpr int kFontGlyphs = static_cast<int>(sizeof kFont / sizeof kFont[0]);

const Glyph* glyph(char c) {
    for (const Glyph& g : kFont)
        if (g.c == c) return &g;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Chunky pictures.

struct Picture {
    int w, h;
    std::vector<int> px;  // colour index; -1 transparent (sprites only)
    Picture(int w_, int h_, int fill = -1) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), fill) {}
    int& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
    void put(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) at(x, y) = c;
    }
    // Text in the 5 x 7 font, each font pixel scale x scale, 6 * scale apart.
    void text(int x, int y, const char* s, int scale, int colour) {
        for (; *s; ++s, x += 6 * scale) {
            const Glyph* g = glyph(*s);
            if (!g) continue;
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    if (g->rows[r] >> (4 - c) & 1)
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx) put(x + c * scale + dx, y + r * scale + dy, colour);
        }
    }
    Bytes chunky() const {
        Bytes b;
        for (int v : px) b.push_back(static_cast<u8>(std::max(v, 0)));
        return b;
    }
};

// ---------------------------------------------------------------------------------------------
// Sprites and sprite banks: a sprite is {width, height, off3, off2, off1} and the four streams
// of columns k, k + 4, ... as run-length rows (0 ends a row, 1..7F a literal run, 80..FF skips
// 256 - b columns); a bank is a table of paragraph offsets, one word per frame.

Bytes sprite_stream(const Picture& p, int k) {
    Bytes s;
    for (int y = 0; y < p.h; ++y) {
        std::vector<int> col;
        for (int x = k; x < p.w; x += 4) col.push_back(p.px[static_cast<size_t>(y * p.w + x)]);
        while (!col.empty() && col.back() < 0) col.pop_back();  // the row ends early
        size_t i = 0;
        while (i < col.size()) {
            size_t j = i;
            if (col[i] < 0) {
                while (j < col.size() && col[j] < 0 && j - i < 128) ++j;
                s.push_back(static_cast<u8>(256 - (j - i)));
            } else {
                while (j < col.size() && col[j] >= 0 && j - i < 127) ++j;
                s.push_back(static_cast<u8>(j - i));
                for (size_t q = i; q < j; ++q) s.push_back(static_cast<u8>(col[q]));
            }
            i = j;
        }
        s.push_back(0);
    }
    return s;
}

Bytes sprite(const Picture& p) {
    Bytes st[4];
    for (int k = 0; k < 4; ++k) st[k] = sprite_stream(p, k);
    const u16 off1 = static_cast<u16>(st[0].size());
    const u16 off2 = static_cast<u16>(off1 + st[1].size());
    const u16 off3 = static_cast<u16>(off2 + st[2].size());
    Bytes b = words({static_cast<u16>(p.w), static_cast<u16>(p.h), off3, off2, off1});
    for (const Bytes& s : st) b.insert(b.end(), s.begin(), s.end());
    return b;
}

Bytes sprite_bank(const std::vector<Picture>& frames) {
    const size_t table = (frames.size() * 2 + 15) & ~size_t{15};
    Bytes b(table, 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const u16 para = static_cast<u16>(b.size() / 16);
        b[2 * i] = static_cast<u8>(para);
        b[2 * i + 1] = static_cast<u8>(para >> 8);
        Bytes s = sprite(frames[i]);
        b.insert(b.end(), s.begin(), s.end());
        b.resize((b.size() + 15) & ~size_t{15}, 0);
    }
    return b;
}

Bytes packed(const Bytes& raw) {
    Bytes block;
    if (rnc_pack(raw, block, RncPackOptions{1, 0, 0}) != RncCode::ok) throw std::runtime_error("rnc_pack failed");
    return block;
}

// ---------------------------------------------------------------------------------------------
// Palettes (6-bit values): 0 black, 1 white, 2 the words' colour, 15 white (text); the title
// bands from 16 (first title) and 32 (second title); the sprite colours from 192.

struct Rgb {
    u8 r, g, b;
};
constexpr Rgb kBands1[8] = {{42, 0, 0},  {0, 42, 0},  {0, 0, 42},   {0, 42, 42},
                            {42, 0, 42}, {42, 21, 0}, {21, 21, 21}, {21, 42, 0}};
constexpr Rgb kBands2[10] = {{63, 21, 0}, {0, 21, 63}, {21, 63, 21}, {63, 0, 21},  {0, 63, 63},
                             {42, 42, 0}, {21, 0, 42}, {0, 42, 21},  {63, 42, 42}, {42, 63, 0}};

Bytes base_palette() {
    Bytes p(768, 0);
    for (int i = 0; i < 256; ++i)
        p[static_cast<size_t>(3 * i)] = p[static_cast<size_t>(3 * i + 1)] = p[static_cast<size_t>(3 * i + 2)] =
            static_cast<u8>(i / 4);
    auto set = [&](int i, Rgb c) {
        p[static_cast<size_t>(3 * i)] = c.r, p[static_cast<size_t>(3 * i + 1)] = c.g,
                                  p[static_cast<size_t>(3 * i + 2)] = c.b;
    };
    set(0, {0, 0, 0});
    set(1, {63, 63, 63});
    set(15, {63, 63, 63});
    return p;
}

Bytes sprite_palette() {
    Bytes p(768, 0);
    for (int i = 192; i < 256; ++i) {
        const int k = i - 192;
        p[static_cast<size_t>(3 * i)] = static_cast<u8>(k % 4 * 21);
        p[static_cast<size_t>(3 * i + 1)] = static_cast<u8>(k / 4 % 4 * 21);
        p[static_cast<size_t>(3 * i + 2)] = static_cast<u8>(k / 16 * 21);
    }
    return p;
}

// Title 1: eight horizontal bands 25 rows each, a grid every 32 pixels, GLOAM. Title 2: ten
// vertical bands 32 pixels each, a grid every 40 rows and 64 columns (from 16), BRACKWOLD.
Picture title_picture(int n) {
    Picture p(320, 200, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (n == 1)
                p.at(x, y) = (x % 32 == 0 || y % 32 == 0) ? 1 : 16 + y / 25;
            else
                p.at(x, y) = (y % 40 == 0 || x % 64 == 16) ? 1 : 32 + x / 32;
        }
    if (n == 1)
        p.text(73, 79, "GLOAM", 6, 2);
    else
        p.text(54, 86, "BRACKWOLD", 4, 2);
    return p;
}

// The intro's sixteen pictures: slot n has eight bands of 25 rows in colours 64 + 8 n to
// 64 + 8 n + 7 and its number in two large white digits (colour 1), each font pixel 12 x 12.
constexpr int kIntroSlots = 16;
constexpr int kIntroDigitX = 94, kIntroDigitY = 58, kIntroDigitScale = 12;

Picture intro_picture(int slot) {
    Picture p(320, 200, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.at(x, y) = 64 + 8 * slot + y / 25;
    const char digits[3] = {static_cast<char>('0' + slot / 10), static_cast<char>('0' + slot % 10), 0};
    p.text(kIntroDigitX, kIntroDigitY, digits, kIntroDigitScale, 1);
    return p;
}

// The intro's three palettes: black, white at 1 and 15, and the band colours of every slot in a
// pattern of the palette's own (a ramp over the bands in red, green or blue, the slot in another
// component).
Bytes intro_palette_bytes(int k) {
    Bytes p(768, 0);
    for (int c : {1, 15})
        p[static_cast<size_t>(3 * c)] = p[static_cast<size_t>(3 * c + 1)] = p[static_cast<size_t>(3 * c + 2)] = 63;
    for (int slot = 0; slot < kIntroSlots; ++slot)
        for (int b = 0; b < 8; ++b) {
            const size_t c = static_cast<size_t>(64 + 8 * slot + b);
            const u8 ramp = static_cast<u8>(20 + 6 * b), by_slot = static_cast<u8>(4 * slot), fixed = 10;
            const u8 rgb[3][3] = {{ramp, by_slot, fixed}, {fixed, ramp, by_slot}, {by_slot, fixed, ramp}};
            for (int i = 0; i < 3; ++i) p[3 * c + static_cast<size_t>(i)] = rgb[k - 1][i];
        }
    return p;
}

// The font bank: frame 0 blank, then one 8 x 8 glyph per font character in colour 15.
std::vector<Picture> font_frames() {
    std::vector<Picture> f;
    f.emplace_back(8, 8);
    for (const Glyph& g : kFont) {
        Picture p(8, 8);
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (g.rows[r] >> (4 - c) & 1) p.at(c + 1, r) = 15;
        f.push_back(p);
    }
    return f;
}

Bytes glyph_map() {
    Bytes m(128, 0);
    for (int i = 0; i < kFontGlyphs; ++i) {
        const unsigned char c = static_cast<unsigned char>(kFont[i].c);
        m[c] = static_cast<u8>(i + 1);
        if (c >= 'A' && c <= 'Z') m[c - 'A' + 'a'] = static_cast<u8>(i + 1);
    }
    return m;
}

std::vector<Picture> pointer_frames() {
    Picture p(8, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x <= std::min(y, 7); ++x) p.at(x, y) = (x == 0 || x == std::min(y, 7) || y == 11) ? 0 : 15;
    return {p};
}

// The player's facing colours (sprite colours from 192): the body of the frames that face left
// (0x00 to 0x08, and mirrored the frames that face right, 0x80 to 0x88), up (0x09 to 0x11) and
// down (0x12 to 0x1A), and the nose that the left frames show at their left edge.
constexpr int kLeftBody = 195, kUpBody = 204, kDownBody = 243, kNose = 255;

// Frames 0 to 0x1A of a w x h figure: a head, a body in the colour of the frame's facing, legs
// that alternate from frame to frame, and for the left frames a nose at columns 0 and 1 (a
// right frame draws them mirrored, the nose at the right edge).
std::vector<Picture> facing_frames(int w, int h) {
    std::vector<Picture> f;
    const int head = h / 4, legs = h / 4;
    for (int i = 0; i <= 0x1A; ++i) {
        Picture p(w, h);
        const int body = i <= 0x08 ? kLeftBody : i <= 0x11 ? kUpBody : kDownBody;
        for (int y = 0; y < head; ++y)
            for (int x = w / 2 - 3; x < w / 2 + 3; ++x) p.at(x, y) = 200;
        if (i <= 0x08)
            for (int y = head / 2; y < head / 2 + 2; ++y) p.at(0, y) = p.at(1, y) = kNose;
        for (int y = head; y < h - legs; ++y)
            for (int x = 3; x < w - 3; ++x) p.at(x, y) = body;
        for (int y = h - legs; y < h; ++y) {
            p.at(4 + (i & 1), y) = 196;
            p.at(w - 5 - (i & 1), y) = 196;
        }
        f.push_back(p);
    }
    return f;
}

// The player's bank MAN.BNK: 16 x 32 figures, frames 0 to 0x1A by facing, then three frames of
// their own (bodies in colours 215, 214 and 213) that the dispatch's and the responses' streams
// show.
constexpr u8 kPairFrame = 0x1B, kEventFrame = 0x1C, kResponseFrame = 0x1D;
std::vector<Picture> player_frames() {
    std::vector<Picture> f = facing_frames(16, 32);
    for (int body : {215, 214, 213}) {
        Picture p = f[0x12];
        for (int y = 8; y < 24; ++y)
            for (int x = 3; x < 13; ++x) p.at(x, y) = body;
        f.push_back(p);
    }
    return f;
}

// The icon bank: icons 0 to 25 (the commands and the extra items), then the object icons of
// the items the player carries; each 24 x 24 in a colour of its own, framed, with its number.
constexpr int kCommandIcons = 26;
constexpr u16 kItems[] = {175, 177};  // the inventory of a new game
constexpr int kIconCount = kCommandIcons + 2;

Picture icon_picture(int i) {
    Picture p(24, 24, 192 + (i * 5 + 3) % 64);
    for (int x = 0; x < 24; ++x) p.at(x, 0) = p.at(x, 23) = 1;
    for (int y = 0; y < 24; ++y) p.at(0, y) = p.at(23, y) = 1;
    char num[12];
    std::snprintf(num, sizeof num, "%d", i < kCommandIcons ? i : kItems[i - kCommandIcons]);
    const int w = 6 * static_cast<int>(std::char_traits<char>::length(num)) - 1;
    p.text((24 - w) / 2, 8, num, 1, 15);
    return p;
}

std::vector<Picture> icon_frames() {
    std::vector<Picture> f;
    for (int i = 0; i < kIconCount; ++i) f.push_back(icon_picture(i));
    return f;
}

// The icon panel's background: 320 x 32 chunky pixels, ten slot frames on a dark band.
Bytes panel_picture() {
    Picture p(320, 32, 4);
    for (int s = 0; s < 10; ++s)
        for (int y = 2; y < 30; ++y)
            for (int x = s * 32 + 1; x < s * 32 + 31; ++x)
                p.at(x, y) = (y == 2 || y == 29 || x == s * 32 + 1 || x == s * 32 + 30) ? 1 : 5;
    return p.chunky();
}

// The global SampleBank: fifteen effects, each a length word and unsigned 8-bit samples of a
// square wave whose period grows with the effect number.
Bytes sample_bank() {
    constexpr int kCount = 15;
    Bytes b(2 * kCount, 0);
    for (int i = 0; i < kCount; ++i) {
        const u16 at = static_cast<u16>(b.size());
        b[static_cast<size_t>(2 * i)] = static_cast<u8>(at);
        b[static_cast<size_t>(2 * i + 1)] = static_cast<u8>(at >> 8);
        const u16 len = 400;
        Bytes w = word(len);
        b.insert(b.end(), w.begin(), w.end());
        for (int k = 0; k < len; ++k) b.push_back((k / (4 + 2 * i)) & 1 ? 0xC0 : 0x40);
    }
    return b;
}

// ---------------------------------------------------------------------------------------------
// AdLib music data of the code segment: the driver's timing words, the empty pattern, the
// operator table, the song table with two songs (0 silent, 1 the title song), their channel
// tables, order lists and patterns, two instruments, the initialisation table and a note table
// (F-number and block per note number, from 0 = C of octave 1 upwards).
//
// The title song is our own: a sixteen-note melody in D minor on channel 0 over a bass of four
// long notes on channel 1, both looping every 64 steps. The driver steps every seventh timer
// tick, so a melody note (four steps) lasts 398 ms. The melody's instrument is a near-pure tone
// and the bass lies two octaves lower, so that a recording shows each melody note's frequency
// plainly.

constexpr u16 kInstrumentBase = 0x958F;  // the instrument table counts from here
constexpr u16 kMelodyInstrument = 0x958F, kBassInstrument = 0x959E;
constexpr u16 kSong0 = 0x95B0, kSong1 = 0x95C2, kStopList = 0x95D4;
constexpr u16 kMelodyList = 0x95D6, kBassList = 0x95DC, kMelodyPattern = 0x95E2, kBassPattern = 0x95F6;
// Steps per note, and the notes: D5 F5 A5 G5 F5 E5 D5 E5 F5 G5 A5 C6 A5 G5 E5 D5 over D3 B-flat2 C3 A2.
constexpr u8 kMelodyLength = 4, kBassLength = 4 * kMelodyLength;
constexpr u8 kMelody[16] = {50, 53, 57, 55, 53, 52, 50, 52, 53, 55, 57, 60, 57, 55, 52, 50};
constexpr u8 kBass[4] = {26, 22, 24, 21};

Bytes song_table(u16 ch0_list, u16 ch1_list) {
    Bytes b;
    for (int i = 0; i < 9; ++i) {
        Bytes w = word(i == 0 ? ch0_list : i == 1 ? ch1_list : kStopList);
        b.insert(b.end(), w.begin(), w.end());
    }
    return b;
}

// Instrument 0 for the melody, then the length code, the notes and the pattern's end.
Bytes melody_pattern() {
    Bytes b = {0xFE, 0x00, static_cast<u8>(0x80 | kMelodyLength)};
    b.insert(b.end(), std::begin(kMelody), std::end(kMelody));
    b.push_back(0xFF);
    return b;
}

Bytes bass_pattern() {
    Bytes b = {0xFE, 0x01, static_cast<u8>(0x80 | kBassLength)};
    b.insert(b.end(), std::begin(kBass), std::end(kBass));
    b.push_back(0xFF);
    return b;
}

// The note word of note number n: F-number bits 0-7, then block and F-number bits 8-9.
u16 note_word(int n) {
    const double hz = 32.703 * std::pow(2.0, n / 12.0);
    int block = 0;
    double f = hz * 1048576.0 / 49716.0;  // F-number at block 0
    while (f >= 1024 && block < 7) f /= 2, ++block;
    const u16 fnum = static_cast<u16>(std::min(1023.0, f));
    return static_cast<u16>((fnum & 0xFF) | (((fnum >> 8) & 3) | block << 2) << 8);
}

Bytes note_table() {
    Bytes b;
    for (int n = 0; n < 96; ++n) {
        Bytes w = word(note_word(n));
        b.insert(b.end(), w.begin(), w.end());
    }
    return b;
}

// ---------------------------------------------------------------------------------------------
// Sound-effect data of the data segment: each back end's global table and the table of its
// sound classes (one class here, which every room has), the PC speaker's step lists, and the
// MPU-401 strings. The Sound Blaster effects 0 to 14 play the global bank's samples 0 to 14.

constexpr u16 kSpeakerClass0 = 0x8E50, kSpeakerEffects = 0x8E60;
constexpr u16 kSampleClass0 = 0x9030, kMidiClass0 = 0x9300;

// Effects 0 to 2 rise in pitch (two, three and four tones of four ticks); the others are none.
Bytes speaker_effect_table() {
    Bytes b;
    for (int i = 0; i < 15; ++i) {
        const u16 effect = i < 3 ? static_cast<u16>(kSpeakerEffects + 0x20 * i) : 0;
        b.push_back(static_cast<u8>(i));
        Bytes w = word(effect);
        b.insert(b.end(), w.begin(), w.end());
    }
    return b;
}
Bytes speaker_effect(int tones) {
    Bytes b;
    for (int k = 0; k < tones; ++k) {
        Bytes step = words({4, static_cast<u16>(1193182 / (440 + 220 * k))});
        b.insert(b.end(), step.begin(), step.end());
    }
    Bytes end = word(0);
    b.insert(b.end(), end.begin(), end.end());
    return b;
}

// Priority, time constant (A6h: 11111 Hz, the rate the bank's samples are made for), trim 0,
// sample number.
Bytes sample_effect_table() {
    Bytes b;
    for (int i = 0; i < 15; ++i) b.insert(b.end(), {static_cast<u8>(i), 0xA6, 0x00, 0x00, static_cast<u8>(i)});
    return b;
}

// ---------------------------------------------------------------------------------------------
// The image layout: every value the game code reads in its code or data segment.

enum class Seg { code, data };
struct Entry {
    Seg seg;
    u16 off;
    const char* name;
    Bytes bytes;
    bool relocated = false;  // a segment word: the load segment is added at load time
};

// The start-up, title, menu, sound and input values.
std::vector<Entry> base_layout() {
    return {
        // Code segment: the segment words, the pages, the block segments, the timer's counters.
        {Seg::code, 0x0000, "game_ds", word(kCodeParas), true},
        {Seg::code, 0x0002, "game_cs", word(0), true},
        {Seg::code, 0x0004, "display_start", word(0x0001)},
        {Seg::code, 0x0008, "draw_page", word(0xA001)},
        {Seg::code, 0x026F, "timer_chain_acc", word(0)},
        {Seg::code, 0x0275, "timer_ticks", {0}},
        {Seg::code, 0x0BF7, "record_dirty", {0}},
        {Seg::code, 0x5284, "global_sample_bank_seg", word(0)},
        {Seg::code, 0x52B2, "effect_dispatch_table", words({0x52BD, 0x52BF, 0x52BD, 0x5307, 0x5376})},
        {Seg::code, 0x5306, "speaker_effect_priority", {0}},
        {Seg::code, 0x5375, "sb_effect_priority", {0}},
        {Seg::code, 0x78E8, "text_screen_seg", word(0xB800)},
        {Seg::code, 0x8243, "sb_irq_vector", {0}},
        {Seg::code, 0x8351, "sb_block_playing", {0}},
        {Seg::code, 0x8D7B, "adlib_instrument_table",
         words({kMelodyInstrument - kInstrumentBase, kBassInstrument - kInstrumentBase})},
        {Seg::code, 0x8DAB, "adlib_empty_pattern", {0xFF}},
        {Seg::code, 0x8DAC, "adlib_song_table", words({kSong0, kSong1})},
        {Seg::code, 0x8E5B, "adlib_step_countdown", word(1)},
        {Seg::code, 0x8E5D, "adlib_step_reload", word(7)},
        {Seg::code, 0x90BB, "adlib_operator_table", {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12}},
        // Melody: a sine carrier at full level, a modulator 33 dB down; the sustain held.
        {Seg::code,
         kMelodyInstrument,
         "adlib_instrument_melody",
         {0, 0, 0, 0, 0x21, 0x2C, 0xF1, 0x11, 0x00, 0x21, 0x00, 0xF2, 0x24, 0x00, 0x00}},
        // Bass: a sine 9 dB down, the modulator silent.
        {Seg::code,
         kBassInstrument,
         "adlib_instrument_bass",
         {0, 0, 0, 0, 0x21, 0x3F, 0xF1, 0x11, 0x00, 0x21, 0x0C, 0xF1, 0x14, 0x00, 0x01}},
        {Seg::code, kSong0, "adlib_song_0_channels", song_table(kStopList, kStopList)},
        {Seg::code, kSong1, "adlib_song_1_channels", song_table(kMelodyList, kBassList)},
        {Seg::code, kStopList, "adlib_order_stop", word(0xFFFF)},
        {Seg::code, kMelodyList, "adlib_song_1_melody_order", words({kMelodyPattern, 0xFFFD, kMelodyList})},
        {Seg::code, kBassList, "adlib_song_1_bass_order", words({kBassPattern, 0xFFFD, kBassList})},
        {Seg::code, kMelodyPattern, "adlib_song_1_melody", melody_pattern()},
        {Seg::code, kBassPattern, "adlib_song_1_bass", bass_pattern()},
        {Seg::code, 0x9749, "adlib_init_table", words({0x2001, 0x0008, 0x00BD, 0xFFFF})},
        {Seg::code, 0x97D1, "adlib_note_table", note_table()},
        {Seg::code, 0xD57A, "icon_bank_seg", word(0)},
        {Seg::code, 0xD57C, "font_bank_seg", word(0)},
        {Seg::code, 0xD580, "panel_picture_seg", word(0)},
        {Seg::code, 0xD584, "panel_save_seg", word(0)},
        {Seg::code, 0xD586, "box_save_seg", word(0)},

        // Data segment: directories, file names, device bytes, palette, input state.
        {Seg::data, 0x0083, "game_dir_name", cstr(kDataDir)},
        {Seg::data, 0x0088, "exit_dir_name", cstr("..")},
        {Seg::data, 0x08D4, "sprite_palette_name", cstr(kSpritePaletteFile)},
        {Seg::data, 0x08E0, "pointer_bank_name", cstr(kPointerBankFile)},
        {Seg::data, 0x08EA, "player_bank_name", cstr(kPlayerBankFile)},
        {Seg::data, 0x08F2, "title2_palette_name", cstr(kTitle2PaletteFile)},
        {Seg::data, 0x08FC, "title2_picture_name", cstr(kTitle2PictureFile)},
        {Seg::data, 0x0906, "title1_palette_name", cstr(kTitle1PaletteFile)},
        {Seg::data, 0x090F, "title1_picture_name", cstr(kTitle1PictureFile)},
        {Seg::data, 0x0AD1, "joystick_allowed", {1}},
        {Seg::data, 0x0AD2, "mouse_present", {0}},
        {Seg::data, 0x0AD3, "device_bytes", {0, 0, 0, 1}},  // music, effects, input, optional objects
        {Seg::data, 0x0AEF, "palette", base_palette()},
        {Seg::data, 0x0DFD, "config_file_name", cstr("GLOAM.CFG")},
        {Seg::data, 0x0E07, "title_music_name", cstr("TITLE.MID")},
        {Seg::data, 0x0E11, "sample_bank_name", cstr(kSampleBankFile)},
        {Seg::data, 0x0E19, "title_midi_start_string", {0xC0, 0x00, 0xFF}},
        {Seg::data, 0x8C90, "midi_stop_string", {0xFF}},
        {Seg::data, 0x8E14, "speaker_effect_table", speaker_effect_table()},
        {Seg::data, 0x8E41, "speaker_class_tables", word(kSpeakerClass0)},
        {Seg::data, kSpeakerClass0, "speaker_class_0", {15, 0x00, 0x00}},
        {Seg::data, kSpeakerEffects, "speaker_effect_0", speaker_effect(2)},
        {Seg::data, kSpeakerEffects + 0x20, "speaker_effect_1", speaker_effect(3)},
        {Seg::data, kSpeakerEffects + 0x40, "speaker_effect_2", speaker_effect(4)},
        {Seg::data, 0x8FD3, "sample_effect_table", sample_effect_table()},
        {Seg::data, 0x901E, "sample_class_tables", word(kSampleClass0)},
        {Seg::data, kSampleClass0, "sample_class_0", {15, 0xA6, 0x00, 0x00, 0x00}},
        {Seg::data, 0x9048, "room_sound_class", Bytes(256, 0)},
        {Seg::data, 0x92E9, "midi_effect_string", {0x02, 0xD0, 0x00, 0x00, 0xFF}},
        {Seg::data, 0x92EF, "midi_effect_table", Bytes(15, 0xFF)},
        {Seg::data, 0x92FE, "midi_class_tables", word(kMidiClass0)},
        {Seg::data, kMidiClass0, "midi_class_0", {0xFF}},
        {Seg::data, 0x988C, "key_last", {0xFF}},
        {Seg::data, 0x9912, "mouse_position", words({160, 100})},
        {Seg::data, 0x9916, "mouse_limits", words({0, 319, 0, 199})},
        {Seg::data, 0x9920, "speaker_state", {0, 0, 0, 0, 0}},  // effect, ticks left, busy
        {Seg::data, 0x9953, "mpu_irq_vector", {0}},
        {Seg::data, 0x9956, "mpu_setup_string", {0xFF}},
        {Seg::data, 0x995B, "midi_all_end_string", {0xFF}},
        {Seg::data, 0x995E, "midi_stop_reply", {0xF8, 0xFC}},
        {Seg::data, 0x9961, "midi_clock_cue_string", {0xFF}},
        {Seg::data, 0x9966, "midi_clock_end_string", {0xFF}},
        {Seg::data, 0x99BA, "joy_thresholds", words({40, 80, 40, 80})},
        {Seg::data, 0xB5DB, "panel_picture_name", cstr(kPanelPictureFile)},
        {Seg::data, 0xB5E4, "icon_bank_name", cstr(kIconBankFile)},
        {Seg::data, 0xB5EE, "font_bank_name", cstr(kFontBankFile)},
        {Seg::data, 0xB6B4, "glyph_map", glyph_map()},
        {Seg::data, 0xB740, "fatal_message", game_text("CANNOT GO ON.")},  // 14 bytes: score_boxes follow
    };
}

// ---------------------------------------------------------------------------------------------
// Image values of the intro's pictures and palettes.

// The palette names in 12-byte slots from DS:0x1938, the picture names in 13-byte slots from
// DS:0x195D.
constexpr u16 kIntroPaletteNames = 0x1938, kIntroPictureNames = 0x195D;

std::vector<Entry> intro_layout() {
    Bytes palettes(3 * 12, 0), pictures(kIntroSlots * 13, 0);
    for (int k = 1; k <= 3; ++k) {
        const std::string n = intro_palette_file(k);
        if (n.size() > 11) throw std::runtime_error("an intro palette name is longer than 11 characters");
        std::copy(n.begin(), n.end(), palettes.begin() + 12 * (k - 1));
    }
    for (int slot = 0; slot < kIntroSlots; ++slot) {
        const std::string n = intro_picture_file(slot);
        if (n.size() > 12) throw std::runtime_error("an intro picture name is longer than 12 characters");
        std::copy(n.begin(), n.end(), pictures.begin() + 13 * slot);
    }
    return {
        {Seg::data, kIntroPaletteNames, "intro_palette_names", palettes},
        {Seg::data, kIntroPictureNames, "intro_picture_names", pictures},
    };
}

// ---------------------------------------------------------------------------------------------
// Image values of the room tables, the code-segment words of the screen routines.
//
// Room 0 is the road of the main end-to-end run: 14 columns of twelve strips, a blank one and
// a repeat, an exit zone at its right end (exit 0) into room 1; room 1 is 10 columns of three
// strips and has no zones, exit 1 leads back into room 0 at its last column with the room's
// bank. A new game enters room 0 at column 0 with bank file 0. Each strip is a band of one
// colour of its room's palette with the strip's number written on it.

constexpr const char* kRoom0PictureFile = "ROOM0.PIC";
constexpr const char* kRoom0BankFile = "ROOM0.BNK";
constexpr const char* kRoom0SampleFile = "ROOM0.SMP";
constexpr const char* kRoom1PictureFile = "ROOM1.PIC";
constexpr const char* kRoom1BankFile = "ROOM1.BNK";
constexpr const char* kRoom0TuneFile = "ROOM0.MID";
constexpr const char* kRoom1TuneFile = "ROOM1.MID";
constexpr const char* kZoneFile = "ZONES.DAT";
constexpr const char* kBankFile0 = "MANB.BNK";

// DS offsets of the room tables' records and names.
constexpr u16 kRoomRecord0 = 0x7620, kRoomRecord1 = 0x7630;
constexpr u16 kRoom0PictureName = 0x7A40, kRoom0BankName = 0x7A4A, kRoom0SampleName = 0x7A54;
constexpr u16 kRoom1PictureName = 0x7A5E, kRoom1BankName = 0x7A68;
constexpr u16 kRoom0TuneName = 0x7A72, kRoom1TuneName = 0x7A7C, kBankFile0Name = 0x7A86;

struct RoomDef {
    std::vector<u8> strips;  // a strip number per column, 0xFF blank
    int strip_count;         // strips in its picture file
    int first_colour;        // the band colour of strip 0
};
const RoomDef& room_def(int room) {
    static const RoomDef rooms[2] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF, 2}, 12, 64},
        {{0, 1, 2, 0, 1, 2, 0, 1, 2, 0}, 3, 96},
    };
    return rooms[room];
}

Rgb strip_rgb(int room, int s) {
    if (room == 0)
        return {static_cast<u8>((s * 11 + 8) % 64), static_cast<u8>((s * 23 + 30) % 64),
                static_cast<u8>((63 - s * 5) % 64)};
    return {static_cast<u8>((s * 17 + 40) % 64), static_cast<u8>((s * 7 + 5) % 64),
            static_cast<u8>((s * 29 + 20) % 64)};
}

Bytes room_palette_bytes(int room) {
    Bytes p = base_palette();
    const RoomDef& r = room_def(room);
    for (int s = 0; s < r.strip_count; ++s) {
        const Rgb c = strip_rgb(room, s);
        const size_t i = static_cast<size_t>(3 * (r.first_colour + s));
        p[i] = c.r, p[i + 1] = c.g, p[i + 2] = c.b;
    }
    const Bytes sp = sprite_palette();
    std::copy(sp.begin() + 576, sp.end(), p.begin() + 576);
    return p;
}

Picture strip_picture(int room, int s) {
    Picture p(32, 200, room_def(room).first_colour + s);
    char num[12];
    std::snprintf(num, sizeof num, "%d", s);
    p.text(s < 10 ? 11 : 5, 150, num, 2, 15);
    return p;
}

Bytes packed2(const Bytes& raw) {
    Bytes block;
    if (rnc_pack(raw, block, RncPackOptions{2, 0, 0}) != RncCode::ok) throw std::runtime_error("rnc_pack failed");
    return block;
}

// The RoomPictureFile: colours 0 to 191, the block's size in paragraphs, the StripDirectory and
// each strip packed by method 2 on a paragraph of its own.
Bytes room_picture_file(int room) {
    const RoomDef& r = room_def(room);
    Bytes block(static_cast<size_t>((2 * r.strip_count + 15) & ~15), 0);
    for (int s = 0; s < r.strip_count; ++s) {
        block.resize((block.size() + 15) & ~size_t{15}, 0);
        const u16 para = static_cast<u16>(block.size() / 16);
        block[static_cast<size_t>(2 * s)] = static_cast<u8>(para);
        block[static_cast<size_t>(2 * s + 1)] = static_cast<u8>(para >> 8);
        const Bytes strip = packed2(strip_picture(room, s).chunky());
        block.insert(block.end(), strip.begin(), strip.end());
    }
    // The block ends inside its last paragraph, as a file whose size word rounds up does.
    if (block.size() % 16 == 0) block.push_back(0);
    Bytes f = room_palette_bytes(room);
    f.resize(576);
    Bytes size = word(static_cast<u16>((block.size() + 15) / 16));
    f.insert(f.end(), size.begin(), size.end());
    f.insert(f.end(), block.begin(), block.end());
    return f;
}

struct ZoneDef {
    u8 type, id;
    s16 x1, y1, x2, y2;
};
// The zones of each room, by room number: room 0's exit zone at its right end; room 2's from
// the zones part (`room2_zones`).
std::vector<std::vector<ZoneDef>> room_zone_lists() {
    std::vector<ZoneDef> room2;
    for (const ZoneRec& z : room2_zones()) room2.push_back({z.type, z.id, z.x1, z.y1, z.x2, z.y2});
    return {{{2, 0, 424, 100, 447, 199}}, {}, room2};
}

// The ZoneFile: a list offset per room (0: no zones), then each list's count and records.
Bytes zone_file(const std::vector<std::vector<ZoneDef>>& lists) {
    Bytes f(2 * lists.size(), 0);
    for (size_t r = 0; r < lists.size(); ++r) {
        if (lists[r].empty()) continue;
        const u16 at = static_cast<u16>(f.size());
        f[2 * r] = static_cast<u8>(at);
        f[2 * r + 1] = static_cast<u8>(at >> 8);
        Bytes n = word(static_cast<u16>(lists[r].size()));
        f.insert(f.end(), n.begin(), n.end());
        for (const ZoneDef& z : lists[r]) {
            f.push_back(z.type);
            f.push_back(z.id);
            Bytes c =
                words({static_cast<u16>(z.x1), static_cast<u16>(z.y1), static_cast<u16>(z.x2), static_cast<u16>(z.y2)});
            f.insert(f.end(), c.begin(), c.end());
        }
    }
    return f;
}

// A figure of w x h pixels in one colour with a white border.
Picture box_figure(int w, int h, int colour) {
    Picture p(w, h, colour);
    for (int x = 0; x < w; ++x) p.at(x, 0) = p.at(x, h - 1) = 1;
    for (int y = 0; y < h; ++y) p.at(0, y) = p.at(w - 1, y) = 1;
    return p;
}

// The rooms' SpriteBanks (bank 254 while the room is current).
// Room 0's bank holds the frames of several parts, each at its own frame numbers: the player's
// frame for bank 254 and the room objects' frames (`object_frames`, 4 to 15) and the objects of
// the update loop (`walking_room_frames`, 0 to 3, 22 to 24 and 26 to 29) and the pick-up's two
// objects (`pickup_room_frames`, 30 and 31). A number no part uses holds an empty frame.
constexpr int kRoomBankPlayerFrame = 4;
std::vector<std::pair<int, Picture>> object_frames();
std::vector<std::pair<int, Picture>> walking_room_frames();
std::vector<std::pair<int, Picture>> pickup_room_frames();

std::vector<Picture> room_bank_frames(int room) {
    if (room != 0) return {box_figure(28, 44, 244)};
    std::vector<std::pair<int, Picture>> all = object_frames();
    const auto walking = walking_room_frames(), pickup = pickup_room_frames();
    all.insert(all.end(), walking.begin(), walking.end());
    all.insert(all.end(), pickup.begin(), pickup.end());
    all.emplace_back(kRoomBankPlayerFrame, box_figure(24, 36, 240));
    std::vector<Picture> f;
    for (const auto& [n, pic] : all) {
        if (static_cast<size_t>(n) >= f.size()) f.resize(static_cast<size_t>(n) + 1, Picture(1, 1));
        f[static_cast<size_t>(n)] = pic;
    }
    return f;
}

// Bank file 0: the player figure of a new game. Room 0's other parts show the player in
// MAN.BNK's frames (the walks by facing, the dispatch's frames), so it holds them all, then a
// frame of its own (a 20 x 40 box) that tells the file from MAN.BNK.
std::vector<Picture> bank_file0_frames() {
    std::vector<Picture> f = player_frames();
    f.push_back(box_figure(20, 40, 216));
    return f;
}

// The room SampleBank of room 0: two samples that effects 15 and up play.
Bytes room_sample_bank() {
    Bytes b(4, 0);
    for (int i = 0; i < 2; ++i) {
        const u16 at = static_cast<u16>(b.size());
        b[static_cast<size_t>(2 * i)] = static_cast<u8>(at);
        b[static_cast<size_t>(2 * i + 1)] = static_cast<u8>(at >> 8);
        Bytes w = word(300);
        b.insert(b.end(), w.begin(), w.end());
        for (int k = 0; k < 300; ++k) b.push_back((k / (6 + 5 * i)) & 1 ? 0xB0 : 0x50);
    }
    return b;
}

// An ExitRecord: state, frame, screen x and y, the three channel streams (idle), the scroll
// column and the player's bank.
Bytes exit_record(u8 frame, u16 x, u16 y, u8 column, u8 bank) {
    Bytes b = {1, frame};
    Bytes w = words({x, y, 0, 0, 0});
    b.insert(b.end(), w.begin(), w.end());
    b.push_back(column);
    b.push_back(bank);
    return b;
}

Bytes row_offsets(u16 pitch_bytes) {
    Bytes b;
    for (u16 y = 0; y < 200; ++y) {
        Bytes w = word(static_cast<u16>(y * pitch_bytes));
        b.insert(b.end(), w.begin(), w.end());
    }
    return b;
}

Bytes draw_list() {
    Bytes b;
    for (u16 i = 1; i < 70; ++i) {
        Bytes e = words({0, static_cast<u16>(0x2C0A + 33 * i)});
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

Bytes room_record(int room) {
    const RoomDef& r = room_def(room);
    Bytes b = {static_cast<u8>(r.strips.size())};
    b.insert(b.end(), r.strips.begin(), r.strips.end());
    return b;
}

std::vector<Entry> room_layout() {
    Bytes exits = exit_record(0, 60, 140, 0, 0);  // a new game: bank file 0
    Bytes e0 = exit_record(0, 40, 140, 0, 0xFF), e1 = exit_record(0x80 | kRoomBankPlayerFrame, 200, 140, 4, 0xFE);
    exits.insert(exits.end(), e0.begin(), e0.end());
    exits.insert(exits.end(), e1.begin(), e1.end());
    Bytes tunes = {0xFF};  // `current_tune`: none loaded
    for (int t = 0; t < 5; ++t) {
        tunes.push_back(static_cast<u8>(0x10 + t));
        Bytes w = word(t == 1 ? kRoom1TuneName : kRoom0TuneName);
        tunes.insert(tunes.end(), w.begin(), w.end());
        tunes.push_back(0);
    }
    return {
        // Code segment: the VRAM segments and tables of the screen routines, the room's blocks.
        {Seg::code, 0x000A, "background_seg", word(0xAB0E)},  // VRAM offset 0xB0E0, behind both pages
        {Seg::code, 0x0016, "picture_buffer_seg", word(0)},
        {Seg::code, 0x0018, "zone_segment", word(0)},
        {Seg::code, 0x4AEE, "room_bank_seg", word(0)},
        {Seg::code, 0x5286, "room_sample_bank_seg", word(0)},
        {Seg::code, 0x6BFC, "blit_row_offsets", row_offsets(112)},
        {Seg::code, 0x7278, "page_row_offsets", row_offsets(112)},
        {Seg::code, 0x7408, "background_row_offsets", row_offsets(80)},
        {Seg::code, 0xE9D4, "pointer_save_segs", words({0xAFF6, 0xAFFB})},  // behind the background
        {Seg::code, 0xEB4D, "shake_table", words({0xEB53, 0xEB57, 0xEB61})},

        // Data segment: the scene's DrawList, {depth, record} for records 1 to 69.
        {Seg::data, 0xBDD2, "draw_list", draw_list()},

        // Data segment: the room tables and names.
        {Seg::data, 0x0918, "bank_file_names", word(kBankFile0Name)},
        {Seg::data, 0x7480, "exit_room_table", words({0, 1, 0})},  // the new game's room, then exits 0 and 1
        {Seg::data, 0x757E, "room_record_table", words({kRoomRecord0, kRoomRecord1})},
        {Seg::data, kRoomRecord0, "room_record_0", room_record(0)},
        {Seg::data, kRoomRecord1, "room_record_1", room_record(1)},
        {Seg::data, 0x784C, "room_file_table",
         words({0, kRoom0PictureName, kRoom0BankName, kRoom0SampleName, 0, kRoom1PictureName, kRoom1BankName, 0})},
        {Seg::data, kRoom0PictureName, "room0_picture_name", cstr(kRoom0PictureFile)},
        {Seg::data, kRoom0BankName, "room0_bank_name", cstr(kRoom0BankFile)},
        {Seg::data, kRoom0SampleName, "room0_sample_name", cstr(kRoom0SampleFile)},
        {Seg::data, kRoom1PictureName, "room1_picture_name", cstr(kRoom1PictureFile)},
        {Seg::data, kRoom1BankName, "room1_bank_name", cstr(kRoom1BankFile)},
        {Seg::data, kRoom0TuneName, "room0_tune_name", cstr(kRoom0TuneFile)},
        {Seg::data, kRoom1TuneName, "room1_tune_name", cstr(kRoom1TuneFile)},
        {Seg::data, kBankFile0Name, "bank_file_0_name", cstr(kBankFile0)},
        {Seg::data, 0x806C, "midi_start_string", {0x01, 0xD0, 0x00, 0xFF}},
        {Seg::data, 0x8077, "zone_file_name", cstr(kZoneFile)},
        {Seg::data, 0x8082, "current_room", word(0xFFFF)},
        {Seg::data, 0x80B8, "tune_table", tunes},  // `current_tune`, then five TuneEntries
        {Seg::data, 0x80CD, "room_tune_table", {0, 1}},
        {Seg::data, 0x859E, "exit_records", exits},  // the new game's record, then exits 0 and 1
    };
}

// ---------------------------------------------------------------------------------------------
// Image values of the room object lists, templates and streams.

//
// Room 0's list in `room_template_lists`: object A loops two frames (7A, 7F) behind an overlay
// post; B holds its frame (79) and moves by deltas and escapes until it stops (7C) while bobbing
// up and down; C pauses at random (78) between its frames; D loads bank file 1 by F8 in its
// first step and goes back to the room bank by F8 FE; an optional object; a template with a
// random phase. Room 1's list is empty. Their first frames are boxes of one colour each from
// room 0's bank, which `object_probes` finds in a frame dump. Room 0 is every part's room, so
// its list holds the other parts' templates too: the pick-up part's two objects right behind B
// (they make records 4 and 5, which the pick-up's links name), then C and the rest of ours, the
// update loop's three objects (the walking part's), and last the zones part's FD object, which
// gives the player walking, the panel and the zones at the first tick.

constexpr const char* kBankFile1 = "MANC.BNK";
constexpr u16 kBankFile1Name = 0x7A90;
constexpr u16 kRoom0List = 0x7D00, kRoom0ListLimit = 0x7D80, kRoom1List = 0x54A0;
constexpr u16 kBlocks = 0x54B0;   // six MotionBlocks of 18 bytes
constexpr u16 kStreams = 0x5520;  // their streams
Bytes fd_template();              // the zones part's FD object
Bytes walking_room0_templates();  // the walking part's three objects
Bytes pickup_templates();         // the pick-up part's objects 29 and 58

struct ObjectDef {
    u8 flags, frame;
    s16 x, y;
    int w, h;  // its first frame's size
};
// The list's objects in order (the overlay comes second), with the room bank frame each shows
// first: frame k is a w x h box of colour `object_colour(k)`.
const std::vector<ObjectDef>& object_defs() {
    static const std::vector<ObjectDef> defs = {
        {0x01, 5, 100, 60, 16, 20},    // A
        {0x00, 10, 104, 50, 8, 40},    // the overlay in front of A
        {0x01, 7, 160, 90, 20, 16},    // B
        {0x01, 8, 200, 40, 12, 28},    // C
        {0x01, 11, 240, 100, 14, 14},  // D
        {0x81, 12, 280, 60, 22, 12},   // optional
        {0x03, 13, 130, 120, 10, 10},  // random phase
    };
    return defs;
}

// The colours of frames 5 to 15, sprite colours no other figure of room 0 uses (the icon
// panel's icons aside).
int object_colour(int frame) {
    static const int colours[11] = {241, 242, 205, 244, 245, 246, 238, 239, 201, 202, 203};
    return colours[frame - 5];
}

std::vector<std::pair<int, Picture>> object_frames() {
    const int size[11][2] = {{16, 20}, {16, 24}, {20, 16}, {12, 28}, {18, 18}, {8, 40},
                             {14, 14}, {22, 12}, {10, 10}, {10, 10}, {10, 10}};
    std::vector<std::pair<int, Picture>> f;
    for (int k = 5; k <= 15; ++k) f.emplace_back(k, box_figure(size[k - 5][0], size[k - 5][1], object_colour(k)));
    return f;
}

// Bank file 1: the player's frames too, since F8 reads it into the block the player's frames come
// from, then two 26 x 30 frames (the two after the player's own) that object D shows after its F8 01.
constexpr u8 kBankFile1Box = kResponseFrame + 1;
std::vector<Picture> bank_file1_frames() {
    std::vector<Picture> f = player_frames();
    f.push_back(box_figure(26, 30, 252));
    f.push_back(box_figure(26, 30, 253));
    return f;
}

struct Streams {
    Bytes bytes;
    std::vector<u16> at;  // DS offset of each stream
};
Streams object_streams() {
    const std::vector<Bytes> list = {
        {0x7A, 0x04, 0x05, 0x06, 0x7F},                       // 0 A: period 4, frames 5 and 6
        {0x07, 0x79},                                         // 1 B: frame 7 held
        {0x05, 0x80, 0x05, 0xFB, 0x7C},                       // 2 B, x: +5, +105, -5, then stops
        {0x01, 0xFF, 0x7F},                                   // 3 B, y: down and up
        {0x08, 0x78, 0x03, 0x02, 0x09, 0x7F},                 // 4 C: frame 8, a pause of 2 to 4, frame 9
        {0xF8, 0x01, kBankFile1Box, 0xF8, 0xFE, 0x0B, 0x79},  // 5 D: bank file 1's box, then frame 11
        {0x0C, 0x79},                                         // 6 optional: frame 12 held
        {0x0D, 0x0E, 0x0F, 0x7F},                             // 7 random phase: frames 13 to 15
        {0x01, 0xFF, 0x01, 0xFF, 0x7F},                       // 8 random phase, x
    };
    Streams s;
    for (const Bytes& b : list) {
        s.at.push_back(static_cast<u16>(kStreams + s.bytes.size()));
        s.bytes.insert(s.bytes.end(), b.begin(), b.end());
    }
    return s;
}

Bytes motion_block(u16 s0, u8 c0, u8 p0, u16 s1, u8 c1, u8 p1, u16 s2, u8 c2, u8 p2) {
    Bytes b = words({0, 0, 0xFFFF, s0});
    b.insert(b.end(), {c0, p0});
    Bytes w1 = word(s1), w2 = word(s2);
    b.insert(b.end(), w1.begin(), w1.end());
    b.insert(b.end(), {c1, p1});
    b.insert(b.end(), w2.begin(), w2.end());
    b.insert(b.end(), {c2, p2});
    return b;
}

std::vector<Entry> objects_layout() {
    const Streams st = object_streams();
    Bytes blocks;
    for (const Bytes& b : {motion_block(st.at[0], 1, 1, 0, 0, 0, 0, 0, 0),                // A
                           motion_block(st.at[1], 1, 1, st.at[2], 1, 2, st.at[3], 1, 3),  // B
                           motion_block(st.at[4], 1, 3, 0, 0, 0, 0, 0, 0),                // C
                           motion_block(st.at[5], 1, 1, 0, 0, 0, 0, 0, 0),                // D
                           motion_block(st.at[6], 1, 5, 0, 0, 0, 0, 0, 0),                // optional
                           motion_block(st.at[7], 1, 2, st.at[8], 1, 2, 0, 0, 0)})        // phase
        blocks.insert(blocks.end(), b.begin(), b.end());
    Bytes list;
    int block = 0;
    for (const ObjectDef& d : object_defs()) {
        const u16 at = d.flags == 0 ? 0 : static_cast<u16>(kBlocks + 18 * block++);
        list.insert(list.end(), {d.flags, static_cast<u8>(d.flags == 0 ? 0 : 1), d.frame});
        Bytes w = words({static_cast<u16>(d.x), static_cast<u16>(d.y), at});
        list.insert(list.end(), w.begin(), w.end());
        if (d.frame == 7) {  // B: the pick-up's objects follow
            const Bytes pickup = pickup_templates();
            list.insert(list.end(), pickup.begin(), pickup.end());
        }
    }
    for (const Bytes& b : {walking_room0_templates(), fd_template()}) list.insert(list.end(), b.begin(), b.end());
    list.push_back(0xFF);
    if (kRoom0List + list.size() > kRoom0ListLimit) throw std::runtime_error("room 0's list outgrows its place");
    return {
        {Seg::data, 0x091A, "bank_file_names_1", word(kBankFile1Name)},
        {Seg::data, kBankFile1Name, "bank_file_1_name", cstr(kBankFile1)},
        {Seg::data, 0x53B5, "room_template_lists", words({kRoom0List, kRoom1List})},
        {Seg::data, kRoom0List, "room0_template_list", list},
        {Seg::data, kRoom1List, "room1_template_list", {0xFF}},
        {Seg::data, kBlocks, "room0_motion_blocks", blocks},
        {Seg::data, kStreams, "room0_object_streams", st.bytes},
        {Seg::data, 0x9974, "loaded_bank_pending_exit", {0xFF, 0xFF}},  // `loaded_bank`, `pending_exit`
    };
}

// ---------------------------------------------------------------------------------------------
// Image values of the frame loop's boxes, streams and arrival bytes.

// The arrival action's three channel images: the handlers write the stream words only, so the
// index, countdown and period bytes are the image's (each channel's first step a tick later).
Bytes arrival_action_images() {
    Bytes b;
    for (int k = 0; k < 3; ++k) b.insert(b.end(), {0, 0, 0, 1, 1});
    return b;
}

std::vector<Entry> frame_loop_layout() {
    return {
        {Seg::code, 0x0014, "last_freed_block", word(0)},  // the quit path's twelfth free
        {Seg::data, 0x008B, "pause_message_box",
         [] {
             Bytes b = words({104, 20});
             const Bytes t = game_text("GAME PAUSED");
             b.insert(b.end(), t.begin(), t.end());
             return b;
         }()},
        {Seg::data, 0x009C, "arrival_cues", Bytes(700, 0)},  // 70 entries, the list empty
        {Seg::data, 0x0AD7, "arrival_action", arrival_action_images()},
        {Seg::data, 0x0DFC, "pause_flag", {0}},
        // The stream a marked pointer figure (and an object being taken away) runs: it removes
        // its record (7D), from whichever of its bytes it starts.
        {Seg::data, 0x1A2E, "remove_stream", Bytes(8, 0x7D)},
        // The stream the accept and refuse replies start on the pointer figure: frame 0 again,
        // then the channel stops (7C).
        {Seg::data, 0x9976, "pointer_response_stream", {0x00, 0x7C}},
    };
}

// ---------------------------------------------------------------------------------------------
// Image values of the hook table, the walk tables and streams, the objects of the update loop.

//
// The walk streams move the player 4 pixels a tick along x or 2 along y (half that in bank 20),
// the command streams show the facing's frames; the room-bank set of room 36 has streams of its
// own. Room 0 gets three objects of the update loop, whose entries lie at kRoom0WalkingObjects:
// a kind-1039 object right of the player (it walks the player left towards x 15 at once), a
// kind-1040 follower, and a kind-1037 scatterer whose spawns drift up and off the screen, where
// the cull frees them. The room-objects part puts their three templates
// (`walking_room0_templates`) into room 0's list. Their pictures are frames of room 0's
// SpriteBank: `walking_room_frames`.

constexpr u16 kBlock1039 = 0x6820, kBlock1040 = 0x6840, kBlock1037 = 0x6860;
constexpr u16 kScatterCommand = 0x6880, kDriftX = 0x6884, kDriftY = 0x6888;
constexpr u16 kScatterTemplate = 0x132E, kScatterBlock = 0x1337;
constexpr u16 kApproachCommand = 0x1324, kApproachMotion = 0x132A;

// Room 0's frames for these objects: the follower's four (kind 1040 picks 0 to 3 by the
// player's facing), the kind-1039 object's two, the scatterer's box (an outline, so the spawns
// inside it show) and the spawns' four (26 to 29).
constexpr u8 kObject1039Frame = 22, kScatterFrame = 24, kFirstSpawnFrame = 26;
constexpr int kFollowerColour = 232, kObject1039Colour = 236, kScatterColour = 247, kSpawnColour = 248;
constexpr int kScatterX = 232, kScatterY = 24, kScatterW = 48, kScatterH = 32;

Bytes walk_anim_words(const u16 (&handlers)[16]) {
    Bytes b;
    for (u16 h : handlers) {
        Bytes w = word(h);
        b.insert(b.end(), w.begin(), w.end());
    }
    return b;
}
// The handler of each mask: the player-bank set as the game's table has it; the room-bank set
// with the first x stream going right.
constexpr u16 kWalkAnimHandlers[16] = {0x0D34, 0x0E8E, 0x0E44, 0x0D34, 0x0DDE, 0x0DEE, 0x0DE6, 0x0D34,
                                       0x0D82, 0x0D92, 0x0D8A, 0x0D34, 0x0D34, 0x0D34, 0x0D34, 0x0D34};
constexpr u16 kRoomBankHandlers[16] = {0x0C33, 0x0CBA, 0x0CD3, 0x0C33, 0x0C48, 0x0C60, 0x0C50, 0x0C33,
                                       0x0C81, 0x0C99, 0x0C89, 0x0C33, 0x0C33, 0x0C33, 0x0C33, 0x0C33};

// An ObjectTemplate and a MotionBlock (three channels of stream, countdown, period).
Bytes object_template(u8 state, u8 frame, u16 x, u16 y, u16 block) {
    Bytes b = {0x01, state, frame};
    Bytes w = words({x, y, block});
    b.insert(b.end(), w.begin(), w.end());
    return b;
}
Bytes motion_block(u16 kind, u16 s0, u16 s1, u8 c1, u8 p1, u16 s2, u8 c2, u8 p2) {
    Bytes b = words({0, 0, kind, s0});
    b.insert(b.end(), {1, 1});
    Bytes w = word(s1);
    b.insert(b.end(), w.begin(), w.end());
    b.insert(b.end(), {c1, p1});
    w = word(s2);
    b.insert(b.end(), w.begin(), w.end());
    b.insert(b.end(), {c2, p2});
    return b;
}

// Room 0's SpriteBank frames of these objects, by frame number.
std::vector<std::pair<int, Picture>> walking_room_frames() {
    std::vector<std::pair<int, Picture>> f;
    for (int i = 0; i < 4; ++i) f.emplace_back(i, Picture(16, 16, kFollowerColour + i));
    for (int i = 0; i < 2; ++i) f.emplace_back(kObject1039Frame + i, Picture(16, 24, kObject1039Colour + i));
    Picture box(kScatterW, kScatterH);
    for (int x = 0; x < kScatterW; ++x) box.at(x, 0) = box.at(x, kScatterH - 1) = kScatterColour;
    for (int y = 0; y < kScatterH; ++y) box.at(0, y) = box.at(kScatterW - 1, y) = kScatterColour;
    f.emplace_back(kScatterFrame, box);
    for (int i = 0; i < 4; ++i) f.emplace_back(kFirstSpawnFrame + i, Picture(6, 6, kSpawnColour + i));
    return f;
}

// Room 0's three ObjectTemplates of the update loop: the kind-1039 object, the follower, the
// scatterer.
Bytes walking_room0_templates() {
    Bytes room0 = object_template(1, kObject1039Frame, 200, 116, kBlock1039);
    Bytes e = object_template(1, 0, 0, 0, kBlock1040);
    room0.insert(room0.end(), e.begin(), e.end());
    e = object_template(1, kScatterFrame, kScatterX, kScatterY, kBlock1037);
    room0.insert(room0.end(), e.begin(), e.end());
    return room0;
}

std::vector<Entry> walking_layout() {
    return {
        // Code segment: no room of ours has a hook; the two direction tables.
        {Seg::code, 0x0C13, "room_bank_anim_table", walk_anim_words(kRoomBankHandlers)},
        {Seg::code, 0x0D14, "walk_anim_table", walk_anim_words(kWalkAnimHandlers)},
        {Seg::code, 0x17A3, "room_hook_table", Bytes(2 * 78, 0)},

        // Data segment: the player's command streams (the facing's frames; from another facing
        // the turn first), its motion streams, their slow forms of bank 20, the room-bank set's.
        {Seg::data, 0x0A7E, "walk_left", {0x01, 0x02, 0x03, 0x7F}},
        {Seg::data, 0x0A82, "walk_right", {0x81, 0x82, 0x83, 0x7F}},
        {Seg::data, 0x0A86, "walk_up", {0x0A, 0x0B, 0x0C, 0x7F}},
        {Seg::data, 0x0A8A, "walk_down", {0x13, 0x14, 0x15, 0x7F}},
        {Seg::data, 0x0A8E, "turn_right", {0x80, 0x84, 0x85, 0x86, 0x87, 0x88, 0x7E, 0x82, 0x0A}},
        {Seg::data, 0x0A97, "turn_left", {0x00, 0x04, 0x05, 0x06, 0x07, 0x08, 0x7E, 0x7E, 0x0A}},
        {Seg::data, 0x0AA0, "turn_down", {0x12, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x7E, 0x8A, 0x0A}},
        {Seg::data, 0x0AA9, "turn_up", {0x09, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x7E, 0x86, 0x0A}},
        {Seg::data, 0x0AB2, "step_right", {0x04, 0x79}},
        {Seg::data, 0x0AB4, "step_left", {0xFC, 0x79}},
        {Seg::data, 0x0AB6, "step_down", {0x02, 0x79}},
        {Seg::data, 0x0AB8, "step_up", {0xFE, 0x79}},
        {Seg::data, 0x0ABA, "slow_right", {0x02, 0x79}},
        {Seg::data, 0x0ABC, "slow_left", {0xFE, 0x79}},
        {Seg::data, 0x0ABE, "slow_down", {0x01, 0x79}},
        {Seg::data, 0x0AC0, "slow_up", {0xFF, 0x79}},
        {Seg::data, 0x0AC2, "room_bank_left", {0xFC, 0x79}},
        {Seg::data, 0x0AC4, "room_bank_right", {0x04, 0x79}},
        {Seg::data, 0x0AC6, "room_bank_down", {0x02, 0x79, 0x00}},
        {Seg::data, 0x0AC9, "room_bank_up", {0xFE, 0x79, 0x00}},
        {Seg::data, 0x0ACC, "room_bank_level", {0x00, 0x79, 0x00}},

        // The update loop's data: the kind-1039 reaction's streams, the scatter template.
        {Seg::data, kApproachCommand, "approach_command_stream", {kObject1039Frame, kObject1039Frame + 1, 0x7F}},
        {Seg::data, kApproachMotion, "approach_motion_stream", {0x00, 0x7C}},
        {Seg::data, kScatterTemplate, "scatter_template", object_template(1, kFirstSpawnFrame, 0, 0, kScatterBlock)},
        {Seg::data, kScatterBlock, "scatter_motion_block", motion_block(0xFFFF, 0, kDriftX, 1, 2, kDriftY, 1, 1)},
        {Seg::data, 0x1A36, "scripted_target", words({0, 0, 0})},

        // Room 0's objects of the update loop and their blocks and streams.
        {Seg::data, kBlock1039, "object_1039_block", motion_block(1039, 0, 0, 0, 0, 0, 0, 0)},
        {Seg::data, kBlock1040, "follower_block", motion_block(1040, 0, 0, 0, 0, 0, 0, 0)},
        {Seg::data, kBlock1037, "scatterer_block", motion_block(1037, kScatterCommand, 0, 0, 0, 0, 0, 0)},
        {Seg::data, kScatterCommand, "scatterer_command_stream", {kScatterFrame, 0x79}},
        {Seg::data, kDriftX, "spawn_drift_x", {0xFE, 0x79}},
        {Seg::data, kDriftY, "spawn_drift_y", {0xF0, 0x79}},
    };
}

// ---------------------------------------------------------------------------------------------
// Image values of zones, the icon panel, the start room.
//
// The panel strip lies in video memory behind the background picture and before the pointer's
// save blocks. Command 0 shows the inventory, command 3 picks up (the objects near the player
// of class 2), commands 5 and 6 save and delete, command 9 shows the score (command 7, the
// interaction, is the dispatch part's); the others do nothing until their parts of the game take
// their slots. The player starts with
// items 175 and 177 (the dispatch part's inventory), which show icons 26 and 27. The two score
// boxes hold the digit fields the score display writes.

constexpr u16 kPanelStripSeg = 0xAEF6;  // VRAM offset 0xEF60 to 0xFD5F
constexpr u16 kScoreBox1 = 0xB754, kScoreBox2 = 0xB778;

// command_handlers[from] to [to - 1]; slot 2 is the responses part's (DS:B68A), slot 3 the
// pick-up part's (DS:B68C), slot 7 the
// dispatch part's (DS:B694).
Bytes command_handlers(int from, int to) {
    Bytes b;
    for (int id = from; id < to; ++id) {
        const u16 handler = id == 0 ? 0xDFD3 : id == 5 ? 0xE325 : id == 6 ? 0xE793 : id == 9 ? 0xE160 : 0xE15E;
        Bytes w = word(handler);
        b.insert(b.end(), w.begin(), w.end());
    }
    return b;
}

// 24 colours of the highlight frame: from dark to bright yellow and back.
Bytes highlight_colours() {
    Bytes b;
    for (int i = 0; i < 24; ++i) {
        const int v = 21 + 42 * (i < 12 ? i : 23 - i) / 11;
        b.insert(b.end(), {static_cast<u8>(v), static_cast<u8>(v), static_cast<u8>(v / 4)});
    }
    return b;
}

// The mark over a first object and over disabled commands: a red cross, 24 x 24.
Picture selection_mark() {
    Picture p(24, 24);
    for (int i = 0; i < 24; ++i)
        for (int d = 0; d < 2; ++d) {
            p.put(i, std::min(23, i + d), 195);
            p.put(23 - i, std::min(23, i + d), 195);
        }
    return p;
}

// A MessageBox: width, height, then its GameText.
Bytes message_box(u16 w, u16 h, const char* text) {
    Bytes b = words({w, h});
    Bytes t = game_text(text);
    b.insert(b.end(), t.begin(), t.end());
    return b;
}

// object_class_flags of an item: class bit 0, and its icon number in the high byte.
Bytes item_classes(int k) { return words({static_cast<u16>((kCommandIcons + k) << 8 | 0x01)}); }

// Room 2, the zone test's room: ten columns of strips of its own, entered by a new game made with
// make_game --room 2. Exit 2 (no condition, no action) at its left edge leads into room 0, an
// event zone of id 5 in its middle has no event and is passed over, an end zone over its last
// column ends the game (as wide as a column, so that a walk to its middle, which ends a step
// short or long of the point, leaves the player's foot box inside it). Its one object, invisible, runs FD and goes at
// its first tick, so that walking, the panel and the zones are on at once; room 0 gets the same object as the last of
// its list. Beside the player's start stands object 150, of class 2, which the pick-up command
// lists. Its zones belong in the one ZoneFile of all rooms: `room2_zones`.

constexpr const char* kRoom2PictureFile = "ROOM2.PIC";
constexpr const char* kRoom2BankFile = "ROOM2.BNK";
constexpr u16 kRoom2Record = 0x7640, kRoom2PictureName = 0x7AA4, kRoom2BankName = 0x7AAE;
constexpr u16 kRoom2Templates = 0x7B00;  // its template list
constexpr u16 kFdMotionBlock = 0x7B20, kFdStream = 0x7B40, kObject150Block = 0x7B50;
constexpr u16 kObject150 = 150;
constexpr u8 kRoom2Exit = 2;
constexpr int kRoom2Colour = 128;  // colour 128 + s of its palette: strip s

// An object template that shows nothing (frame 0xFF) and runs the FD stream: flags, state,
// frame, x, y, its MotionBlock.
Bytes fd_template() {
    Bytes b = {0x01, 0x01, 0xFF};
    Bytes w = words({0, 0, kFdMotionBlock});
    b.insert(b.end(), w.begin(), w.end());
    return b;
}
// extra10 0, reach 0, kind 0xFFFF (listed nowhere); channel 0 the stream from the first tick.
Bytes fd_motion_block() {
    Bytes b = words({0, 0, 0xFFFF, kFdStream});
    b.insert(b.end(), {1, 1});
    Bytes idle = words({0, 0, 0, 0});  // channels 1 and 2: stream 0, countdown 0, period 0
    b.insert(b.end(), idle.begin(), idle.end());
    return b;
}

Bytes room2_palette() {
    Bytes p = base_palette();
    for (int s = 0; s < 10; ++s) {
        const size_t i = static_cast<size_t>(3 * (kRoom2Colour + s));
        p[i] = static_cast<u8>(10 + 5 * s), p[i + 1] = static_cast<u8>(50 - 4 * s),
        p[i + 2] = static_cast<u8>(20 + 3 * s);
    }
    p.resize(576);
    return p;
}

Picture room2_strip(int s) {
    Picture p(32, 200, kRoom2Colour + s);
    char num[4];
    std::snprintf(num, sizeof num, "%d", s);
    p.text(11, 60, num, 2, 15);
    return p;
}

// The RoomPictureFile: colours 0 to 191, the block's paragraphs, the StripDirectory, then each
// strip packed by method 2 on a paragraph of its own.
Bytes room2_picture_file() {
    Bytes block(32, 0);
    for (int s = 0; s < 10; ++s) {
        block.resize((block.size() + 15) & ~size_t{15}, 0);
        const u16 para = static_cast<u16>(block.size() / 16);
        block[static_cast<size_t>(2 * s)] = static_cast<u8>(para);
        block[static_cast<size_t>(2 * s + 1)] = static_cast<u8>(para >> 8);
        Bytes strip;
        if (rnc_pack(room2_strip(s).chunky(), strip, RncPackOptions{2, 0, 0}) != RncCode::ok)
            throw std::runtime_error("rnc_pack failed");
        block.insert(block.end(), strip.begin(), strip.end());
    }
    Bytes f = room2_palette();
    Bytes size = word(static_cast<u16>((block.size() + 15) / 16));
    f.insert(f.end(), size.begin(), size.end());
    f.insert(f.end(), block.begin(), block.end());
    return f;
}

std::vector<Entry> room2_layout() {
    Bytes record = {10};
    for (u8 s = 0; s < 10; ++s) record.push_back(s);
    // Object 150 at (80, 165), frame 0 of the room bank, all channels idle; then the FD object.
    Bytes templates = {0x01, 0x01, 0x00};
    Bytes pos = words({80, 165, kObject150Block});
    templates.insert(templates.end(), pos.begin(), pos.end());
    Bytes fd = fd_template();
    templates.insert(templates.end(), fd.begin(), fd.end());
    templates.push_back(0xFF);
    Bytes block150 = words({0, 0, kObject150});
    block150.resize(18, 0);
    // Exit 2 enters room 0 at x 100 of column 0, the default player bank.
    Bytes exit2 = {1, 0};
    Bytes w = words({100, 140, 0, 0, 0});
    exit2.insert(exit2.end(), w.begin(), w.end());
    exit2.insert(exit2.end(), {0, 0xFF});
    return {
        {Seg::data, static_cast<u16>(0x7482 + 2 * kRoom2Exit), "exit_room_table_2", word(0)},
        {Seg::data, static_cast<u16>(0x85AC + 14 * kRoom2Exit), "exit_record_2", exit2},
        {Seg::data, 0x7582, "room_record_table_2", word(kRoom2Record)},
        {Seg::data, kRoom2Record, "room_record_2", record},
        {Seg::data, 0x785C, "room_file_table_2", words({0, kRoom2PictureName, kRoom2BankName, 0})},
        {Seg::data, kRoom2PictureName, "room2_picture_name", cstr(kRoom2PictureFile)},
        {Seg::data, kRoom2BankName, "room2_bank_name", cstr(kRoom2BankFile)},
        {Seg::data, 0x80CF, "room_tune_table_2", {0}},
        {Seg::data, 0x53B9, "room_template_list_2", word(kRoom2Templates)},
        {Seg::data, kRoom2Templates, "room_2_templates", templates},
        {Seg::data, kFdMotionBlock, "fd_motion_block", fd_motion_block()},
        {Seg::data, kFdStream, "fd_stream", {0xFD, 0x7D}},  // walking, panel and zones on; the record goes
        {Seg::data, kObject150Block, "object_150_block", block150},
        {Seg::data, static_cast<u16>(0x524D + 2 * kObject150), "object_150_classes",
         words({static_cast<u16>(kCommandIcons << 8 | 0x02)})},
    };
}

std::vector<Entry> zones_panel_layout() {
    std::vector<Entry> room2 = room2_layout();
    std::vector<Entry> panel = {
        // The number formatter's digits and sign byte, which the score display uses.
        {Seg::code, 0x79B8, "digit_table", cstr("0123456789ABCDEF")},
        {Seg::code, 0xD57E, "panel_strip_seg", word(kPanelStripSeg)},
        {Seg::data, 0x5239, "extra_items", Bytes(20, 0xFF)},
        {Seg::data, static_cast<u16>(0x524D + 2 * kItems[0]), "item_175_classes", item_classes(0)},
        {Seg::data, static_cast<u16>(0x524D + 2 * kItems[1]), "item_177_classes", item_classes(1)},
        {Seg::data, 0xB63E, "highlight_colours", highlight_colours()},
        {Seg::data, 0xB686, "command_handlers_0_to_1", command_handlers(0, 2)},
        {Seg::data, 0xB68E, "command_handlers_4_to_6", command_handlers(4, 7)},
        {Seg::data, 0xB696, "command_handlers_8_to_22", command_handlers(8, 23)},
        {Seg::data, 0xB74E, "score_boxes", words({kScoreBox1, kScoreBox2, 0xFFFF})},
        // The score's digits land at DS:B772, the percentage's at DS:B78C.
        {Seg::data, kScoreBox1, "score_box_1", message_box(216, 30, "SCORE, OUT OF 478 POINTS:\n000.")},
        {Seg::data, kScoreBox2, "score_box_2", message_box(144, 30, "THAT IS A SHARE\n000 OF 100.")},
        {Seg::data, 0xBC10, "selection_mark", sprite(selection_mark())},
    };
    panel.insert(panel.end(), std::make_move_iterator(room2.begin()), std::make_move_iterator(room2.end()));
    return panel;
}

// ---------------------------------------------------------------------------------------------
// Image values of the interaction dispatch, its streams and event zone.

// The player's frames that the dispatch's reactions show: the pair (177, 175) and event zone 3.

std::vector<Entry> dispatch_layout() {
    return {
        // The command icon in slot 7 chooses kind 7 (a pair of items) through the dispatch's
        // set-up; the inventory holds the pair's two items, 175 first.
        {Seg::data, 0xB694, "command_handlers_7", word(0xE05B)},
        {Seg::data, 0x5225, "inventory",
         words({175, 177, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF})},
        // The pair (177, 175): the player shows its frame, then walks, opens the panel and meets
        // zones again (FD) and idles; its motion and the companion's streams stand still.
        {Seg::data, 0x2BA8, "pair_player_command", {kPairFrame, 0xFD, 0x7C}},
        {Seg::data, 0x2BC0, "pair_player_x", {0x00, 0x7C}},
        {Seg::data, 0x2BD2, "pair_player_y", {0x00, 0x7C}},
        {Seg::data, 0x2BE7, "pair_companion_command", {0x7C}},
        {Seg::data, 0x2BF4, "pair_companion_x", {0x00, 0x7C}},
        {Seg::data, 0x2BFF, "pair_companion_y", {0x00, 0x7C}},
        // Event zone 3 (room 2): the player stopped shows its frame, moves 4 pixels right on
        // each of eight ticks (period 1), and after the eight ticks takes up FD and idles.
        {Seg::data, 0x93C0, "event3_player_command", {kEventFrame, 0x7B, 0x08, 0xFD, 0x7C}},
        {Seg::data, 0x93CA, "event3_player_x", {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x7C}},
        {Seg::data, 0x93D3, "event3_player_y", {0x7C}},
    };
}

// Event zone 3 for room 2's list of the zone file, which the zones stretch writes: a narrow
// band of world x 57 to 77, rows 176 to 180, straight below the player's start (a new game's
// player at x 60, its foot point at 67, 171) and clear of the room's other zones and of the
// walks to them: a walk to (67, 178) goes straight down into it.
Bytes room2_event_zone() { return {3, 3, 57, 0, 176, 0, 77, 0, 180, 0}; }

// ---------------------------------------------------------------------------------------------
// Image values of the pick-up command and its objects.
//
// Two objects of class 0x02 stand by the player's place in room 0 (its foot by x 15 once the
// room's kind-1039 object has walked it there): object 29 in record 4, which has a link of its
// own (an approach to its record with the first reach animation), and object 58 in record 5,
// which has none. Their two ObjectTemplates (`pickup_templates`) stand in room 0's list right
// behind object B, so that they make records 4 and 5 (the records before them keep their
// numbers). Each MotionBlock gives the record its object number as `kind` and idle channels;
// their pictures are frames of room 0's SpriteBank: `pickup_room_frames`. The high byte of an
// object's `object_class_flags` word is its icon number and its pick-up byte at once: 27 and 26,
// neither 31 nor 34, so both go into the inventory. The pick-up command is slot 3 of the panel.
// The approach gives the player the arrival pair 0x96C0/0x96C9: it stands still and gets
// walking, the panel and the zones back (FD).

constexpr u16 kObject29Block = 0x7C20, kObject58Block = 0x7C40;
constexpr u16 kPickupArrivalCommand = 0x96C0, kPickupArrivalX = 0x96C9;

struct PickupObject {
    u16 object;
    u8 frame;  // of room 0's bank
    u16 x, y;
    int w, h, colour;
    u16 block;
    u8 icon;
};
constexpr PickupObject kPickupObjects[2] = {{29, 30, 24, 150, 16, 24, 224, kObject29Block, 27},
                                            {58, 31, 0, 160, 6, 20, 226, kObject58Block, 26}};

// Room 0's SpriteBank frames of the two objects, by frame number: boxes of one colour each.
std::vector<std::pair<int, Picture>> pickup_room_frames() {
    std::vector<std::pair<int, Picture>> f;
    for (const PickupObject& o : kPickupObjects) f.emplace_back(o.frame, Picture(o.w, o.h, o.colour));
    return f;
}

// Object 29's ObjectTemplate, then object 58's.
Bytes pickup_templates() {
    Bytes templates;
    for (const PickupObject& o : kPickupObjects) {
        const Bytes t = {0x01, 0x01, o.frame};
        templates.insert(templates.end(), t.begin(), t.end());
        const Bytes w = words({o.x, o.y, o.block});
        templates.insert(templates.end(), w.begin(), w.end());
    }
    return templates;
}

std::vector<Entry> pickup_layout() {
    std::vector<Entry> e = {
        {Seg::data, 0xB68C, "command_handlers_3", word(0xDFFC)},  // the pick-up command
        {Seg::data, kPickupArrivalCommand, "pickup_arrival_command", {0xFD, 0x7C}},
        {Seg::data, kPickupArrivalX, "pickup_arrival_x", {0x00, 0x7C}},
    };
    for (const PickupObject& o : kPickupObjects) {
        // extra10 0, reach 0, the object's kind; the three channels idle.
        Bytes block = words({0, 0, o.object});
        block.resize(18, 0);
        e.push_back({Seg::data, o.block, o.object == 29 ? "object_29_block" : "object_58_block", block});
        e.push_back({Seg::data, static_cast<u16>(0x524D + 2 * o.object),
                     o.object == 29 ? "object_29_classes" : "object_58_classes",
                     words({static_cast<u16>(o.icon << 8 | 0x02)})});
    }
    return e;
}

// ---------------------------------------------------------------------------------------------
// Image values of the responses' room and streams.
//
// Room 3 (make_game --room 3) shares room 2's picture and has a bank of its own, ROOM3.BNK, with
// object 15's two frames. Its list holds room 2's FD object (record 2) and object 15 (record 3)
// of class 1, whose box meets the player's feet at the new game's place, so that the interaction
// command (slot 2) lists it in slot 1 and the dispatch's row for object 15 leads to the response
// 1:9A48: record 3 shows its second frame 15 passes later, and the player walks to 16 left of and
// 24 below its corner, where its arrival shows a player frame of its own and takes up FD.

constexpr const char* kRoom3BankFile = "ROOM3.BNK";
constexpr u16 kRoom3BankName = 0x7AC0;
constexpr u16 kRoom3Templates = 0x7B70, kObject15Block = 0x7B90;
constexpr u16 kObject15 = 15;
constexpr s16 kObject15X = 70, kObject15Y = 156;  // the new game's player stands at (60, 140), 16 x 32
constexpr int kObject15Colour = 229, kObject15NewColour = 231;

std::vector<Entry> responses_layout() {
    Bytes templates = {0x01, 0x01, 0x00};
    Bytes pos = words({static_cast<u16>(kObject15X), static_cast<u16>(kObject15Y), kObject15Block});
    templates.insert(templates.end(), pos.begin(), pos.end());
    Bytes fd = fd_template();
    templates.insert(templates.begin(), fd.begin(), fd.end());
    templates.push_back(0xFF);
    // Kind 15; channel 0 idle with period 1, channels 1 and 2 idle with period 1.
    Bytes block = words({0, 0, kObject15, 0});
    block.insert(block.end(), {1, 1, 0, 0, 1, 1, 0, 0, 1, 1});
    return {
        // The interaction command in slot 2.
        {Seg::data, 0xB68A, "command_handlers_2", word(0xE05B)},
        // Room 3: room 2's strips and picture, a bank of its own, no tune.
        {Seg::data, 0x7584, "room_record_table_3", word(kRoom2Record)},
        {Seg::data, 0x7864, "room_file_table_3", words({0, kRoom2PictureName, kRoom3BankName, 0})},
        {Seg::data, kRoom3BankName, "room3_bank_name", cstr(kRoom3BankFile)},
        {Seg::data, 0x80D0, "room_tune_table_3", {0}},
        {Seg::data, 0x53BB, "room_template_list_3", word(kRoom3Templates)},
        {Seg::data, kRoom3Templates, "room_3_templates", templates},
        {Seg::data, kObject15Block, "object_15_block", block},
        {Seg::data, static_cast<u16>(0x524D + 2 * kObject15), "object_15_classes",
         words({static_cast<u16>((kCommandIcons + 1) << 8 | 0x01)})},
        // 1:9A48's streams: record 3 shows its frame 1 and stands still; the player's arrival
        // shows its frame, takes up walking, the panel and the zones (FD) and stands still.
        {Seg::data, 0x9B21, "record3_response_command", {0x01, 0x7C}},
        {Seg::data, 0x9B26, "record3_response_x", {0x00, 0x7C}},
        {Seg::data, 0x9B2B, "record3_response_y", {0x00, 0x7C}},
        {Seg::data, 0x9AA1, "player_response_command", {kResponseFrame, 0xFD, 0x7C}},
        {Seg::data, 0x9AB2, "player_response_x", {0x00, 0x7C}},
        // The random draw's outcome words: the six case routines.
        {Seg::code, 0xB7F7, "draw_outcomes", words({0xB803, 0xB815, 0xB822, 0xB829, 0xB83A, 0xB84B})},
    };
}

// ---------------------------------------------------------------------------------------------
// Image values of the room hooks' room.
//
// Room 4 (make_game --room 4) shows room 2's picture with a bank of its own. Its set-up fills
// records 2 to 8: the FD object that gives walking, the panel and the zones at once, four
// objects that show nothing, then record 7, which shows its frame and stops its command
// stream, and record 8, which moves down 4 rows a step from y 40 past row 89 to row 120 and
// stops there. The streams 1:183F restarts record 7 with (DS:1211, 124B, 1280) leave it
// standing and end the command stream again a few ticks later. A hook comes through the hook
// option (make_game --hook 4:183F); the image's own table names none.

constexpr const char* kRoom4BankFile = "ROOM4.BNK";
constexpr u16 kRoom4BankName = 0x7E00;
constexpr u16 kRoom4Templates = 0x7E10;  // seven ObjectTemplates, then the list's end byte
constexpr u16 kRoom4IdleBlock = 0x7E50, kRoom4Block7 = 0x7E70, kRoom4Block8 = 0x7E90;
constexpr u16 kRoom4Stream7 = 0x7EB0, kRoom4Stream8 = 0x7EB4, kRoom4Fall8 = 0x7EB8;
constexpr int kHookSize = 16;
constexpr int kRecord7Colour = 238, kRecord8Colour = 215;
constexpr int kRecord8X = 60, kRecord8Y = 40, kRecord8Steps = 20, kRecord8Step = 4;

// An ObjectTemplate of room 4's list: flags, state, frame, world x, y, its MotionBlock.
Bytes room4_template(u8 frame, u16 x, u16 y, u16 block) {
    Bytes b = {0x01, 0x01, frame};
    Bytes w = words({x, y, block});
    b.insert(b.end(), w.begin(), w.end());
    return b;
}
// A MotionBlock: no kind; the three channels' stream, countdown 1 and period 2.
Bytes room4_block(u16 s0, u16 s1, u16 s2) {
    Bytes b = words({0, 0, 0xFFFF});
    for (u16 s : {s0, s1, s2}) {
        Bytes w = word(s);
        b.insert(b.end(), w.begin(), w.end());
        b.insert(b.end(), {1, 2});
    }
    return b;
}

std::vector<Entry> room_hooks_layout() {
    Bytes list = fd_template();
    for (int r = 3; r <= 6; ++r) {
        Bytes t = room4_template(0xFF, 0, 0, kRoom4IdleBlock);
        list.insert(list.end(), t.begin(), t.end());
    }
    Bytes t7 = room4_template(0, 200, 60, kRoom4Block7), t8 = room4_template(1, kRecord8X, kRecord8Y, kRoom4Block8);
    list.insert(list.end(), t7.begin(), t7.end());
    list.insert(list.end(), t8.begin(), t8.end());
    list.push_back(0xFF);
    Bytes fall(kRecord8Steps, kRecord8Step);
    fall.push_back(0x7C);
    return {
        // The hooks' byte in the code segment: which end of the player's cycle came last.
        {Seg::code, 0x1BA2, "cycle_end_flag", {0}},
        // Room 4: room 2's strips and picture, its own bank and list.
        {Seg::data, 0x7586, "room_record_table_4", word(kRoom2Record)},
        {Seg::data, 0x786C, "room_file_table_4", words({0, kRoom2PictureName, kRoom4BankName, 0})},
        {Seg::data, kRoom4BankName, "room4_bank_name", cstr(kRoom4BankFile)},
        {Seg::data, 0x80D1, "room_tune_table_4", {0}},
        {Seg::data, 0x53BD, "room_template_list_4", word(kRoom4Templates)},
        {Seg::data, kRoom4Templates, "room_4_templates", list},
        {Seg::data, kRoom4IdleBlock, "room4_idle_block", room4_block(0, 0, 0)},
        {Seg::data, kRoom4Block7, "room4_record7_block", room4_block(kRoom4Stream7, 0, 0)},
        {Seg::data, kRoom4Block8, "room4_record8_block", room4_block(kRoom4Stream8, 0, kRoom4Fall8)},
        {Seg::data, kRoom4Stream7, "room4_record7_command", {0x00, 0x7C}},  // its frame, then stop
        {Seg::data, kRoom4Stream8, "room4_record8_command", {0x01, 0x79}},  // its frame held
        {Seg::data, kRoom4Fall8, "room4_record8_fall", fall},               // down, then stop
        // The streams the anchored restart gives record 7: its frame for three steps, then stop;
        // no motion.
        {Seg::data, 0x1211, "restart_command", {0x00, 0x00, 0x00, 0x7C}},
        {Seg::data, 0x124B, "restart_x", {0x00, 0x7C}},
        {Seg::data, 0x1280, "restart_y", {0x00, 0x7C}},
    };
}

// ---------------------------------------------------------------------------------------------
// Image values of the save and load panels.

//
// The SaveFile GLOAM.SAV holds save_state_size bytes of the data segment from DS:2C0A a slot: the
// objects, the overlays, entry_exit and the game's variables up to the inventory and the extra
// items. The panels' texts: a list template each (a title line, then the eight 13-byte names,
// each on a line of its own), the empty slot's label, a free slot's name (spaces: the player's
// first character starts the name), and the name entry's text, whose six grid rows hold the
// letters, the digits and the space, delete and done keys (codes 0, 1, 2), with the name on its
// ninth line. The key table gives the letter and digit keys their characters. Glyph 27, which a
// deleted character leaves in its cell, is the digit 0 of the font.

constexpr const char* kSaveFileName = "GLOAM.SAV";
constexpr u16 kSaveStateSize = 0x5239 - 0x2C0A;

// A list template of 134 bytes (a 13-character title) or, for the delete panel, 135 (a title of
// 15): the names' places dotted, each name on a line of its own, the end right after the last.
Bytes list_template(const char* title) {
    Bytes b(title, title + std::char_traits<char>::length(title));
    b.push_back(0xFF);
    for (int n = 0; n < 8; ++n) {
        b.insert(b.end(), 13, '.');
        if (n < 7) b.insert(b.end(), {' ', 0xFF});
    }
    b.push_back(0xFE);
    return b;
}

Bytes name_entry_text() {
    Bytes t = {'N', 'A', 'M', 'E', ' ', 'T', 'H', 'E', ' ', 'G', 'A', 'M', 'E', 0xFF};
    const Bytes rows[6] = {
        {' ', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'},
        {' ', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'},
        {' ', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '!', '?'},
        {' ', ',', ':', '-', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
        Bytes(14, ' '),
        {' ', 0, 'S', 'P', 'C', ' ', 1, 'D', 'E', 'L', ' ', 2, 'O', 'K'},
    };
    for (const Bytes& r : rows) {
        t.insert(t.end(), r.begin(), r.end());
        t.push_back(0xFF);
    }
    t.insert(t.end(), 14, ' ');  // line 7
    t.push_back(0xFF);
    t.push_back(' ');
    t.insert(t.end(), 13, ' ');  // save_slot_name, DS:BADA
    t.push_back(0xFE);
    return t;
}

// Scan code to character: the letters and the digits of the top row.
Bytes scan_char_table() {
    Bytes b(0x7F, 0);
    const char* rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const u8 first[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int r = 0; r < 4; ++r)
        for (size_t i = 0; rows[r][i]; ++i) b[first[r] + i] = static_cast<u8>(rows[r][i]);
    return b;
}

std::vector<Entry> save_panel_layout() {
    return {
        {Seg::data, 0x53B1, "save_state_size", word(kSaveStateSize)},
        {Seg::data, 0xB55C, "scan_char_table", scan_char_table()},
        {Seg::data, 0xB5F7, "save_file_name", cstr(kSaveFileName)},
        {Seg::data, 0xB949, "restore_list_template", list_template("LOAD A GAME  ")},
        {Seg::data, 0xB9CF, "save_list_template", list_template("SAVE THE GAME")},
        {Seg::data, 0xBA55, "default_slot_name", Bytes(13, ' ')},
        {Seg::data, 0xBA62, "name_entry_text", name_entry_text()},
        {Seg::data, 0xBAE9, "delete_list_template", list_template("DELETE A GAME  ")},
        {Seg::data, 0xBB7B, "empty_slot_label", {'-', '-', ' ', 'E', 'M', 'P', 'T', 'Y', ' ', '-', '-', ' ', ' '}},
    };
}

// ---------------------------------------------------------------------------------------------
// Image values of the roaming game (Options::roam).
//
// Rooms 0 to 4 joined in a ring, each pair by an exit either way: 0 and 2, 2 and 3, 3 and 4,
// 4 and 1, and 1 and 0 (room 0's side of it at its far right, where the view scrolls). Exits 3
// to 10 are new and have no condition and no walk-off; exits 1 and 2 keep their records. Room 0
// keeps an exit 0 zone (whose condition, record 5's frame 0x10, never holds here) under the zone
// of exit 3, so that a failed condition passes it over to the exit taken. Each room also has a
// plain zone or an event zone (3 or 5), and none an end zone. The zones (`roam_zones`) lie
// where random play walks, and every exit puts the player clear of the zones of the room it
// enters (`roam_exit`). Room 1 gets a list of its own (the FD object and object 60 of class 2,
// which the pick-up lists, in the room's middle), room 3's object 15 grows over the middle, the
// panel's free commands get interactions of their own (see below), and
// every room gets a hook that leaves the road open: a shake band room 0 never reaches, a closed
// part while a companion is present, a box on room 2's object 150, a scroll stop while record 6
// shows a frame none shows, record 8's y kept between bounds.

struct RoamExitDef {
    u8 exit;
    RoamExit to;
};
// The new exits 3 to 10; exits 0 to 2 are the base game's.
constexpr RoamExitDef kRoamExits[] = {
    {3, {1, 153, 119, 0}}, {4, {2, 153, 119, 0}}, {5, {4, 153, 119, 0}}, {6, {3, 153, 119, 0}},
    {7, {2, 153, 119, 0}}, {8, {4, 153, 119, 0}}, {9, {3, 153, 119, 0}}, {10, {1, 153, 119, 0}},
};
constexpr u16 kRoamHooks[kRoamRooms] = {0x1905, 0x1993, 0xC714, 0xCF26, 0xCFA9};
constexpr u16 kRoom1RoamList = 0x7F00, kObject60Block = 0x7F20, kRoom3RoamList = 0x7F40;
constexpr u16 kObject60 = 60;
// Room 3's object 15 in the roaming game: a box of 64 x 48 over the middle of the room, where
// random play walks the player's feet, so that the interaction command often lists it.
constexpr u16 kRoamObject15X = 128, kRoamObject15Y = 72;
constexpr int kRoamObject15W = 64, kRoamObject15H = 48;

std::vector<Entry> roam_layout() {
    Bytes rooms, records;
    for (const RoamExitDef& e : kRoamExits) {
        Bytes w = word(static_cast<u16>(e.to.room));
        rooms.insert(rooms.end(), w.begin(), w.end());
        Bytes r =
            exit_record(0, static_cast<u16>(e.to.x), static_cast<u16>(e.to.y), static_cast<u8>(e.to.column), 0xFF);
        records.insert(records.end(), r.begin(), r.end());
    }
    Bytes hooks(2 * 78, 0);
    for (int r = 0; r < kRoamRooms; ++r) {
        hooks[static_cast<size_t>(2 * r)] = static_cast<u8>(kRoamHooks[r]);
        hooks[static_cast<size_t>(2 * r + 1)] = static_cast<u8>(kRoamHooks[r] >> 8);
    }
    // Room 1: the FD object, then object 60 (frame 0 of room 1's bank) by the player's places.
    Bytes list = fd_template();
    const Bytes o60 = {0x01, 0x01, 0x00};
    list.insert(list.end(), o60.begin(), o60.end());
    const Bytes pos = words({140, 80, kObject60Block});
    list.insert(list.end(), pos.begin(), pos.end());
    list.push_back(0xFF);
    Bytes block60 = words({0, 0, kObject60});
    block60.resize(18, 0);
    // Room 3: object 15 over the room's middle (its frames in room 3's bank of the roaming game),
    // record 3 as in the base game, and five more records of it on the same spot, so that the
    // interaction command lists it in six slots: random play picks one of ten slots, and the
    // response is no longer a one-in-a-hundred pair of picks.
    Bytes room3 = fd_template();
    for (int k = 0; k < 6; ++k) {
        const Bytes o15 = {0x01, 0x01, 0x00};
        room3.insert(room3.end(), o15.begin(), o15.end());
        const Bytes pos15 = words({kRoamObject15X, kRoamObject15Y, kObject15Block});
        room3.insert(room3.end(), pos15.begin(), pos15.end());
    }
    room3.push_back(0xFF);
    // The player's streams of the event zones in the middle of the rooms. Events 9 to 11 stop
    // the player where it stands, inside the zone: a frame of its facing, 32 pixels down and out
    // of the zone in two steps, then walking, the panel and the zones on again (FD) after three
    // more. Event 0's arrival, away from the zone, only takes up FD.
    auto stand = [](u8 frame) { return Bytes{frame, 0x7B, 0x03, 0xFD, 0x7C}; };
    const Bytes still = {0x00, 0x7C}, down = {0x10, 0x10, 0x7C};
    std::vector<Entry> events = {
        {Seg::data, 0x93DC, "event0_arrival_command", {0x12, 0xFD, 0x7C}},
        {Seg::data, 0x944D, "event0_arrival_x", still},
        {Seg::data, 0x94B9, "event0_arrival_y", still},
        {Seg::data, 0x9678, "event11_player_command", stand(0x12)},
        {Seg::data, 0x968C, "event11_player_x", still},
        {Seg::data, 0x9697, "event11_player_y", down},
    };
    // Events 9 and 10: a set of three streams by the player's frame (0 to 8, 9 to 17, 18 to 26,
    // above), each command stream in 9 bytes and each motion stream in 4.
    const std::pair<u16, u8> sets[4] = {{0x9634, 0x00}, {0x9656, 0x09}, {0x9667, 0x12}, {0x9645, kPairFrame}};
    for (const auto& [at, frame] : sets) {
        Bytes set = stand(frame), x = still, y = down;
        set.resize(9, 0x7C);
        x.resize(4, 0x7C);
        y.resize(4, 0x7C);
        set.insert(set.end(), x.begin(), x.end());
        set.insert(set.end(), y.begin(), y.end());
        events.push_back({Seg::data, at,
                          at == 0x9634   ? "event9_set0"
                          : at == 0x9656 ? "event9_set1"
                          : at == 0x9667 ? "event9_set2"
                                         : "event9_set3",
                          set});
    }
    // The panel's commands: besides the base game's, id 1 lists the nearby objects of class 5,
    // id 4 offers the inventory for an item command and id 8 the extra items, of which the
    // player holds actions 0 to 2.
    auto handlers = [](int from, int to) {
        Bytes b = command_handlers(from, to);
        for (int id = from; id < to; ++id) {
            const u16 h = id == 1 ? 0xE14A : id == 4 ? 0xE0FD : id == 8 ? 0xE010 : 0;
            if (!h) continue;
            b[static_cast<size_t>(2 * (id - from))] = static_cast<u8>(h);
            b[static_cast<size_t>(2 * (id - from) + 1)] = static_cast<u8>(h >> 8);
        }
        return b;
    };
    Bytes extra = words({0, 1, 2});
    extra.resize(20, 0xFF);
    std::vector<Entry> e = {
        // Entries that take the place of the base game's of the same name. The walks' command
        // streams show their three frames once and stop (7C) instead of looping: the panel's
        // interaction commands 1 and 2 are offered only while the player's command stream is
        // stopped, and random play keeps the player walking nearly all the time.
        {Seg::data, 0x0A7E, "walk_left", {0x01, 0x02, 0x03, 0x7C}},
        {Seg::data, 0x0A82, "walk_right", {0x81, 0x82, 0x83, 0x7C}},
        {Seg::data, 0x0A86, "walk_up", {0x0A, 0x0B, 0x0C, 0x7C}},
        {Seg::data, 0x0A8A, "walk_down", {0x13, 0x14, 0x15, 0x7C}},
        {Seg::data, 0xB686, "command_handlers_0_to_1", handlers(0, 2)},
        {Seg::data, 0xB68E, "command_handlers_4_to_6", handlers(4, 7)},
        {Seg::data, 0xB696, "command_handlers_8_to_22", handlers(8, 23)},
        {Seg::data, 0x5239, "extra_items", extra},
        {Seg::code, 0x17A3, "room_hook_table", hooks},
        {Seg::data, 0x53B5, "room_template_lists", words({kRoom0List, kRoom1RoamList})},
        {Seg::data, 0x53BB, "room_template_list_3", word(kRoom3RoamList)},
        {Seg::data, kRoom3RoamList, "roam_room3_templates", room3},
        // New entries.
        {Seg::data, static_cast<u16>(0x7482 + 2 * kRoamExits[0].exit), "roam_exit_rooms", rooms},
        {Seg::data, static_cast<u16>(0x85AC + 14 * kRoamExits[0].exit), "roam_exit_records", records},
        {Seg::data, kRoom1RoamList, "roam_room1_templates", list},
        {Seg::data, kObject60Block, "object_60_block", block60},
        {Seg::data, static_cast<u16>(0x524D + 2 * kObject60), "object_60_classes",
         words({static_cast<u16>(kCommandIcons << 8 | 0x02)})},
    };
    e.insert(e.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    return e;
}

// The roaming game's ZoneFile, room by room.
std::vector<std::vector<ZoneDef>> roam_zone_lists() {
    std::vector<std::vector<ZoneDef>> lists;
    for (int r = 0; r < kRoamRooms; ++r) {
        lists.emplace_back();
        for (const ZoneRec& z : roam_zones(r)) lists.back().push_back({z.type, z.id, z.x1, z.y1, z.x2, z.y2});
    }
    return lists;
}

// The SaveFile of the roaming game: the mask of the used slots (0 and 2), then three slots of a
// 13-byte name and the state (the image's data from DS:2C0A, entry_exit 0); slot 1's bytes are
// there but not used.
Bytes roam_save_file(const Options& opt) {
    constexpr u32 data = kCodeParas * 16u;
    Options image = {};
    image.roam = opt.roam;
    const Bytes m = load_module(image);
    const u32 n = m.at(data + 0x53B1) | m.at(data + 0x53B2) << 8;
    Bytes state(m.begin() + static_cast<long>(data + 0x2C0A), m.begin() + static_cast<long>(data + 0x2C0A + n));
    state.at(0x3598 - 0x2C0A) = 0;
    state.at(0x3599 - 0x2C0A) = 0;
    Bytes f = {0x05};
    for (const char* name : {"ROAMING", "UNUSED", "WANDERER"}) {
        Bytes b(13, ' ');
        std::copy(name, name + std::char_traits<char>::length(name), b.begin());
        f.insert(f.end(), b.begin(), b.end());
        f.insert(f.end(), state.begin(), state.end());
    }
    return f;
}

// The whole layout: one table in parts, each part the values one stretch of the game reads; for
// the roaming game its part's entries take the place of those of the same name, or are added.
// The builder below refuses any two entries that overlap, whichever parts they come from.
std::vector<Entry> image_layout(const Options& opt) {
    std::vector<Entry> all;
    for (auto part : {
             base_layout,
             intro_layout,
             room_layout,
             objects_layout,
             frame_loop_layout,
             walking_layout,
             zones_panel_layout,
             dispatch_layout,
             pickup_layout,
             responses_layout,
             room_hooks_layout,
             save_panel_layout,
         }) {
        std::vector<Entry> v = part();
        all.insert(all.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    }
    if (opt.roam)
        for (Entry& e : roam_layout()) {
            const auto same =
                std::find_if(all.begin(), all.end(), [&](const Entry& a) { return std::string(a.name) == e.name; });
            if (same != all.end())
                *same = std::move(e);
            else
                all.push_back(std::move(e));
        }
    return all;
}

constexpr u32 kCodeBytes = u32{kCodeParas} * 16;
constexpr u32 kHeaderBytes = 64;

// The unrelocated load module, with the relocated words' offsets in it; the options' start room
// written over the new game's entry of `exit_room_table`.
Bytes module_bytes(std::vector<u32>* relocs, const Options& opt) {
    Bytes m(kCodeBytes + kDataBytes, 0);
    std::vector<std::pair<u32, const Entry*>> used;
    const std::vector<Entry> layout = image_layout(opt);
    for (const Entry& e : layout) {
        const u32 base = e.seg == Seg::code ? 0 : kCodeBytes;
        const u32 limit = e.seg == Seg::code ? kCodeBytes : kDataBytes;
        if (e.off + e.bytes.size() > limit) throw std::runtime_error(std::string(e.name) + " runs past its segment");
        for (const auto& [at, other] : used) {
            const u32 a = base + e.off, b = at;
            const u32 an = static_cast<u32>(e.bytes.size()), bn = static_cast<u32>(other->bytes.size());
            if (a < b + bn && b < a + an) throw std::runtime_error(std::string(e.name) + " overlaps " + other->name);
        }
        used.emplace_back(base + e.off, &e);
        std::copy(e.bytes.begin(), e.bytes.end(), m.begin() + base + e.off);
        if (e.relocated && relocs) relocs->push_back(base + e.off);
    }
    if (opt.hook_room >= 0 && opt.hook_room < 78) {
        const u32 at = 0x17A3 + 2 * static_cast<u32>(opt.hook_room);
        m[at] = static_cast<u8>(opt.hook_offset);
        m[at + 1] = static_cast<u8>(opt.hook_offset >> 8);
    }
    if (opt.start_room >= 0) {
        m[kCodeBytes + 0x7480] = static_cast<u8>(opt.start_room);
        m[kCodeBytes + 0x7481] = static_cast<u8>(opt.start_room >> 8);
    }
    return m;
}

bool write_bytes(const std::filesystem::path& p, const Bytes& b, std::string* error) {
    std::ofstream o(p, std::ios::binary);
    o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (o) return true;
    if (error) *error = "cannot write " + p.string();
    return false;
}

}  // namespace

std::vector<u8> make_exe(const Options& opt) {
    std::vector<u32> relocs;
    const Bytes module = module_bytes(&relocs, opt);
    const u32 file_size = kHeaderBytes + static_cast<u32>(module.size());
    Bytes h = words({0x5A4D, static_cast<u16>(file_size % 512), static_cast<u16>((file_size + 511) / 512),
                     static_cast<u16>(relocs.size()), kHeaderBytes / 16, kStackParas, 0xFFFF,
                     static_cast<u16>(kCodeParas + kDataBytes / 16), kStackTop, 0, 0x001A, 0, 0x1C, 0});
    for (u32 r : relocs) {
        Bytes w = words({static_cast<u16>(r & 0xF), static_cast<u16>(r >> 4)});
        h.insert(h.end(), w.begin(), w.end());
    }
    h.resize(kHeaderBytes, 0);
    h.insert(h.end(), module.begin(), module.end());
    return h;
}

std::vector<u8> load_module(const Options& opt) {
    std::vector<u32> relocs;
    Bytes m = module_bytes(&relocs, opt);
    for (u32 r : relocs) {
        const u16 v = static_cast<u16>((m[r] | m[r + 1] << 8) + 0x1010);
        m[r] = static_cast<u8>(v);
        m[r + 1] = static_cast<u8>(v >> 8);
    }
    return m;
}

std::vector<u8> make_config(const Options& opt) {
    Bytes c = words({0, 0, 0, 0});
    c.insert(c.end(), {opt.music_device, opt.effects_device, opt.input_device, opt.optional_objects});
    return c;
}

std::vector<u8> title_pixels(int n) { return title_picture(n).chunky(); }

std::vector<ZoneRec> room2_zones() {
    // The dispatch part's event zone 3 below the player's start, then the zones part's.
    const Bytes e = room2_event_zone();
    auto s16at = [&](size_t i) { return static_cast<s16>(e[i] | e[i + 1] << 8); };
    return {{2, kRoom2Exit, 0, 100, 15, 199},
            {e[0], e[1], s16at(2), s16at(4), s16at(6), s16at(8)},
            {3, 5, 144, 100, 175, 199},
            {1, 0, 288, 100, 319, 199}};
}

std::vector<ZoneRec> roam_zones(int room) {
    // Random play walks the player's foot point a short way toward each click, so it stays
    // near the middle of the view and seldom reaches an edge: the exits lie left and right of the
    // middle, an event zone that counts (0, 9, 10, 11 or 3) in the middle above the player's
    // place, where it enters, below and between the exits.
    switch (room) {
        case 0:  // exit 4 left of the first view's middle; exit 0 (its condition fails) under
                 // exit 3 at the far right, past the first view
            return {{2, 4, 96, 60, 135, 105}, {2, 0, 352, 0, 447, 199},   {2, 3, 352, 0, 447, 199},
                    {0, 7, 200, 40, 220, 55}, {3, 5, 150, 110, 180, 114}, {3, 3, 150, 40, 170, 50},
                    {3, 0, 145, 70, 175, 95}};
        case 1:
            return {{2, 1, 96, 60, 135, 105},
                    {2, 5, 185, 60, 224, 105},
                    {0, 8, 60, 40, 80, 55},
                    {3, 5, 140, 110, 180, 114},
                    {3, 9, 145, 70, 175, 95}};
        case 2:
            return {{2, 2, 96, 60, 135, 105},  {3, 3, 150, 40, 170, 50}, {3, 5, 140, 110, 180, 114},
                    {2, 6, 185, 60, 224, 105}, {0, 9, 240, 40, 260, 55}, {3, 10, 145, 70, 175, 95}};
        case 3:
            return {{2, 7, 96, 60, 135, 105},
                    {2, 8, 185, 60, 224, 105},
                    {3, 3, 150, 40, 170, 50},
                    {3, 11, 145, 70, 175, 95}};
        case 4:
            return {{2, 9, 96, 60, 135, 105},
                    {2, 10, 185, 60, 224, 105},
                    {3, 5, 140, 110, 180, 114},
                    {3, 3, 145, 70, 175, 95}};
        default: return {};
    }
}

RoamExit roam_exit(int exit) {
    switch (exit) {
        case 0: return {1, 40, 140, 0};
        case 1: return {0, 200, 140, 4};
        case 2: return {0, 100, 140, 0};
        default:
            for (const RoamExitDef& e : kRoamExits)
                if (e.exit == exit) return e.to;
            return {-1, 0, 0, 0};
    }
}

namespace {
// The colour 0x00RRGGBB of a six-bit DAC entry as the presenter shows it.
u32 rgb8(const Bytes& pal, int c) {
    auto c8 = [&](int k) { return static_cast<u32>(pal[static_cast<size_t>(3 * c + k)]) * 255 / 63; };
    return c8(0) << 16 | c8(1) << 8 | c8(2);
}
}  // namespace

std::vector<PanelProbe> panel_probes(bool items) {
    const Bytes sprites = sprite_palette(), base = base_palette();
    std::vector<PanelProbe> v;
    for (int i = 0; i < 10; ++i) {
        const int x = 32 * i + 6, y = 6;  // inside the icon, above the pointer and inside the frame
        if (!items)
            v.push_back({x, y, rgb8(sprites, icon_picture(i).at(2, 2))});
        else if (i < 2)
            v.push_back({x, y, rgb8(sprites, icon_picture(kCommandIcons + i).at(2, 2))});
        else
            v.push_back({x, y, rgb8(base, 5)});  // an empty slot: the panel picture
    }
    return v;
}

std::vector<PanelProbe> save_list_probes() {
    const Bytes pal = title_palette(2);
    std::vector<PanelProbe> v{{96, 50, rgb8(pal, 0)}};
    // Slot 2's name on the list's fourth line (y 85), its characters 8 pixels apart from x 100;
    // a glyph is its font letter one column right of the glyph's left edge.
    for (int i = 0; i < 2; ++i) {
        const Glyph* g = glyph(static_cast<char>('A' + i));
        int x = 0;
        while (!(g->rows[0] >> (4 - x) & 1)) ++x;
        v.push_back({100 + 8 * i + x + 1, 85, rgb8(pal, 15)});
    }
    return v;
}

std::vector<Note> title_melody() {
    const double step_s = 7 * 16976.0 / 1193182.0;  // every seventh tick at divisor 4250h
    std::vector<Note> notes;
    for (u8 n : kMelody) {
        const u16 w = note_word(n);
        const int block = w >> 10 & 7, fnum = w & 0x3FF;
        notes.push_back({fnum * 49716.0 / (1 << (20 - block)), kMelodyLength * step_s});
    }
    return notes;
}

std::vector<u8> title_palette(int n) {
    Bytes p = base_palette();
    auto set = [&](int i, Rgb c) {
        p[static_cast<size_t>(3 * i)] = c.r, p[static_cast<size_t>(3 * i + 1)] = c.g,
                                  p[static_cast<size_t>(3 * i + 2)] = c.b;
    };
    set(2, n == 1 ? Rgb{63, 63, 0} : Rgb{63, 21, 21});
    if (n == 1)
        for (int i = 0; i < 8; ++i) set(16 + i, kBands1[i]);
    else
        for (int i = 0; i < 10; ++i) set(32 + i, kBands2[i]);
    // The second title's file holds the sprite colours from 192 on, as the game's own does: a
    // game restored from the title menu draws its figures with them (no intro and no sprite
    // palette are read on that road).
    if (n == 2) {
        const Bytes sprites = sprite_palette();
        std::copy(sprites.begin() + 3 * 192, sprites.end(), p.begin() + 3 * 192);
    }
    return p;
}

int dispatch_frame(bool event) { return event ? kEventFrame : kPairFrame; }

namespace {
u32 sprite_colour(int c) {
    const Bytes pal = sprite_palette();
    auto c8 = [&](int k) { return static_cast<u32>(pal[static_cast<size_t>(3 * c + k)]) * 255 / 63; };
    return c8(0) << 16 | c8(1) << 8 | c8(2);
}
}  // namespace

u32 player_body_colour(int frame) { return sprite_colour(player_frames()[static_cast<size_t>(frame)].at(8, 16)); }
u32 player_head_colour() { return sprite_colour(200); }

ResponseProbes response_probes() {
    // The walk's end: the foot point 16 left of and 24 below record 3's corner; the 16 x 32
    // player drawn from (foot x - 8 + 1, foot y - 32 + 1), its body from 3 to 12 and 8 to 23.
    const int px = kObject15X - 16 - 8 + 1, py = kObject15Y + 24 - 32 + 1;
    return {{px + 7, py + 15, player_body_colour(kResponseFrame)},
            {kObject15X + 8, kObject15Y + 8, sprite_colour(kObject15Colour)},
            {kObject15X + 8, kObject15Y + 8, sprite_colour(kObject15NewColour)}};
}

PickupProbes pickup_probes() {
    PickupProbes p;
    const PickupObject& o29 = kPickupObjects[0];
    p.foot_x = o29.x + 5;
    p.foot_y = o29.y + o29.h - 2;
    for (int i = 0; i < 2; ++i) {
        const PickupObject& o = kPickupObjects[i];
        p.objects[i] = {o.x, o.y, o.x + o.w - 1, o.y + o.h - 1, sprite_colour(o.colour)};
    }
    // The colours of room 0's picture are left out: the player's nose is as white as the strips'
    // numbers, which lie at the player's height.
    const Bytes view = room_view(0, 0), room_pal = room_palette(0);
    std::vector<u32> room;
    for (u8 c : view) room.push_back(rgb8(room_pal, c));
    std::vector<int> seen;
    for (const Picture& f : player_frames())
        for (int c : f.px)
            if (c >= 0 && std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    for (int c : seen)
        if (std::find(room.begin(), room.end(), sprite_colour(c)) == room.end())
            p.player_colours.push_back(sprite_colour(c));
    return p;
}

u32 probe_colour(int n, int x, int y) {
    const Bytes pal = title_palette(n);
    const int c = title_picture(n).at(x, y);
    auto c8 = [&](int k) { return static_cast<u32>(pal[static_cast<size_t>(3 * c + k)]) * 255 / 63; };
    return c8(0) << 16 | c8(1) << 8 | c8(2);
}

std::string intro_picture_file(int slot) {
    char b[16];
    std::snprintf(b, sizeof b, "INTRO%02d.PIC", slot);
    return b;
}

std::string intro_palette_file(int k) { return "INTRO" + std::to_string(k) + ".PAL"; }

std::vector<u8> intro_pixels(int slot) { return intro_picture(slot).chunky(); }

std::vector<u8> intro_palette(int k) { return intro_palette_bytes(k); }

int intro_palette_of(int slot) { return slot < 4 ? 1 : slot < 9 ? 2 : 3; }

std::vector<Point> intro_probes(int slot) {
    // Four bands away from the digits, then in each digit the first lit and the first dark cell
    // of its glyph (row by row), at the cell's centre.
    std::vector<Point> v = {{8, 12}, {312, 62}, {312, 137}, {8, 187}};
    const char digits[2] = {static_cast<char>('0' + slot / 10), static_cast<char>('0' + slot % 10)};
    for (int d = 0; d < 2; ++d) {
        const Glyph* g = glyph(digits[d]);
        bool lit_done = false, dark_done = false;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                const bool lit = g->rows[r] >> (4 - c) & 1;
                bool& done = lit ? lit_done : dark_done;
                if (done) continue;
                done = true;
                v.push_back({kIntroDigitX + 6 * kIntroDigitScale * d + kIntroDigitScale * c + kIntroDigitScale / 2,
                             kIntroDigitY + kIntroDigitScale * r + kIntroDigitScale / 2});
            }
    }
    return v;
}

std::vector<u8> room_palette(int room) { return room_palette_bytes(room); }

std::vector<u8> room_view(int room, int column) {
    const RoomDef& r = room_def(room);
    Bytes v(320 * 200, 0);
    for (int j = 0; j < 10; ++j) {
        const u8 s = r.strips[static_cast<size_t>(column + j)];
        if (s == 0xFF) continue;
        const Picture p = strip_picture(room, s);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 32; ++x)
                v[static_cast<size_t>(y * 320 + 32 * j + x)] = static_cast<u8>(p.px[static_cast<size_t>(y * 32 + x)]);
    }
    return v;
}

u32 intro_probe_colour(int slot, int x, int y) {
    const Bytes pal = intro_palette_bytes(intro_palette_of(slot));
    const int c = intro_picture(slot).at(x, y);
    auto c8 = [&](int k) { return static_cast<u32>(pal[static_cast<size_t>(3 * c + k)]) * 255 / 63; };
    return c8(0) << 16 | c8(1) << 8 | c8(2);
}

std::vector<Probe> object_probes(bool optional) {
    const Bytes pal = room_palette(0);
    std::vector<Probe> probes;
    for (const ObjectDef& d : object_defs()) {
        if (d.flags & 0x80 && !optional) continue;
        // The middle of the box, right of the overlay for the object behind it; the overlay's
        // middle above that object's top.
        int x = d.x + d.w / 2, y = d.y + d.h / 2;
        if (d.frame == 5) x = d.x + d.w - 3;
        if (d.flags == 0) y = d.y + 5;
        const int c = object_colour(d.frame);
        auto c8 = [&](int k) { return static_cast<u32>(pal[static_cast<size_t>(3 * c + k)]) * 255 / 63; };
        probes.push_back({x, y, c8(0) << 16 | c8(1) << 8 | c8(2)});
    }
    return probes;
}

std::vector<Probe> room_probes() {
    const Bytes view = room_view(0, 0), pal = room_palette(0);
    std::vector<Probe> probes;
    for (int j = 0; j < 10; ++j) {
        const int x = 32 * j + 16, y = 190;  // below the objects, the spawns and the player
        const int c = view[static_cast<size_t>(y * 320 + x)];
        auto c8 = [&](int k) { return static_cast<u32>(pal[static_cast<size_t>(3 * c + k)]) * 255 / 63; };
        probes.push_back({x, y, c8(0) << 16 | c8(1) << 8 | c8(2)});
    }
    return probes;
}

// A sprite colour (192 and up) as the presenter shows it.
static u32 sprite_rgb(int c) {
    const Bytes pal = sprite_palette();
    auto c8 = [&](int k) { return static_cast<u32>(pal[static_cast<size_t>(3 * c + k)]) * 255 / 63; };
    return c8(0) << 16 | c8(1) << 8 | c8(2);
}

WalkProbes walk_probes() {
    WalkProbes p;
    Picture stand = player_frames()[0];
    p.left_body = sprite_rgb(stand.at(stand.w / 2, stand.h / 2));
    p.nose = sprite_rgb(stand.at(0, stand.h / 8));
    p.target_foot_x = 15;
    for (auto& [frame, pic] : walking_room_frames()) {
        if (frame == 0) p.follower = sprite_rgb(pic.at(0, 0));
        if (frame >= kFirstSpawnFrame) p.spawns[frame - kFirstSpawnFrame] = sprite_rgb(pic.at(0, 0));
    }
    p.box_x0 = kScatterX;
    p.box_y0 = kScatterY;
    p.box_x1 = kScatterX + kScatterW - 1;
    p.box_y1 = kScatterY + kScatterH - 1;
    return p;
}

HookProbes hook_probes() {
    HookProbes p;
    p.record7 = sprite_rgb(kRecord7Colour);
    p.record8 = sprite_rgb(kRecord8Colour);
    p.x8 = kRecord8X;
    p.y8_start = kRecord8Y;
    p.y8_end = kRecord8Y + kRecord8Steps * kRecord8Step;
    p.y8_clamped = 89;
    p.dx7 = 121;
    p.dy7 = 25;
    p.size = kHookSize;
    return p;
}

namespace {

// Data files of the intro's pictures and palettes.
// Data files of the intro's pictures and palettes: the pictures packed with method 2.
std::vector<DataFile> intro_files() {
    std::vector<DataFile> files;
    for (int slot = 0; slot < kIntroSlots; ++slot) {
        Bytes block;
        if (rnc_pack(intro_pixels(slot), block, RncPackOptions{2, 0, 0}) != RncCode::ok)
            throw std::runtime_error("rnc_pack failed");
        if (block.size() > 0xFFFF) throw std::runtime_error("an intro picture packs to more than 65535 bytes");
        files.push_back({intro_picture_file(slot), block});
    }
    for (int k = 1; k <= 3; ++k) files.push_back({intro_palette_file(k), intro_palette(k)});
    return files;
}

// Data files of the rooms: their pictures, banks, samples and tunes, the zone file and bank
// file 0.
std::vector<DataFile> room_files() {
    Bytes tune0(96), tune1(80);
    for (size_t i = 0; i < tune0.size(); ++i) tune0[i] = static_cast<u8>(i * 5 + 1);
    for (size_t i = 0; i < tune1.size(); ++i) tune1[i] = static_cast<u8>(i * 3 + 2);
    const Bytes bank0 = sprite_bank(bank_file0_frames());
    if (bank0.size() >= 45424) throw std::runtime_error("bank file 0 does not fit the bank block");
    return {
        {kRoom0PictureFile, room_picture_file(0)},
        {kRoom1PictureFile, room_picture_file(1)},
        {kRoom0BankFile, sprite_bank(room_bank_frames(0))},
        {kRoom1BankFile, sprite_bank(room_bank_frames(1))},
        {kRoom0SampleFile, room_sample_bank()},
        {kRoom0TuneFile, tune0},
        {kRoom1TuneFile, tune1},
        {kZoneFile, zone_file(room_zone_lists())},
        {kBankFile0, bank0},
    };
}

// Data files of the room object lists, templates and streams.
std::vector<DataFile> objects_files() {
    const Bytes bank1 = sprite_bank(bank_file1_frames());
    if (bank1.size() >= 45424) throw std::runtime_error("bank file 1 does not fit the bank block");
    return {{kBankFile1, bank1}};
}

// Data files of the frame loop's boxes, streams and arrival bytes.
std::vector<DataFile> frame_loop_files() { return {}; }

// Data files of the hook table, the walk tables and streams, the objects of the update loop.
std::vector<DataFile> walking_files() { return {}; }

// Data files of zones, the icon panel, the start room.
std::vector<DataFile> zones_panel_files() {
    Picture figure(16, 16, 230);
    return {{kRoom2PictureFile, room2_picture_file()}, {kRoom2BankFile, sprite_bank({figure})}};
}

// Data files of the interaction dispatch, its streams and event zone.
std::vector<DataFile> dispatch_files() { return {}; }

// Data files of the pick-up command and its objects.
std::vector<DataFile> pickup_files() { return {}; }

// Data files of the responses' room and streams: room 3's bank, object 15's frames.
std::vector<DataFile> responses_files() {
    return {{kRoom3BankFile, sprite_bank({Picture(16, 16, kObject15Colour), Picture(16, 16, kObject15NewColour)})}};
}

// Data files of the room hooks' room: room 4's bank, frame 0 record 7's box and frame 1 record 8's.
std::vector<DataFile> room_hooks_files() {
    return {{kRoom4BankFile, sprite_bank({Picture(kHookSize, kHookSize, kRecord7Colour),
                                          Picture(kHookSize, kHookSize, kRecord8Colour)})}};
}

// Data files of the save and load panels.
std::vector<DataFile> save_panel_files() { return {}; }

// The start-up's and the title's files.
std::vector<DataFile> base_files() {
    const Bytes t1 = packed(title_pixels(1)), t2 = packed(title_pixels(2)), panel = packed(panel_picture());
    if (t1.size() > 0xFA00 || t2.size() > 0xFA00)
        throw std::runtime_error("a title picture packs to more than 64000 bytes");
    if (panel.size() > 0x075D) throw std::runtime_error("the panel picture packs to more than 1885 bytes");
    return {
        {kIconBankFile, sprite_bank(icon_frames())},
        {kFontBankFile, sprite_bank(font_frames())},
        {kPanelPictureFile, panel},
        {kPlayerBankFile, sprite_bank(player_frames())},
        {kPointerBankFile, sprite_bank(pointer_frames())},
        {kSampleBankFile, sample_bank()},
        {kTitle1PaletteFile, title_palette(1)},
        {kTitle1PictureFile, t1},
        {kTitle2PaletteFile, title_palette(2)},
        {kTitle2PictureFile, t2},
        {kSpritePaletteFile, sprite_palette()},
    };
}

// Data files of the roaming game: its ZoneFile in the place of the base game's, its SaveFile.
std::vector<DataFile> roam_files(const Options& opt) {
    const Bytes room3 = sprite_bank({Picture(kRoamObject15W, kRoamObject15H, kObject15Colour),
                                     Picture(kRoamObject15W, kRoamObject15H, kObject15NewColour)});
    return {{kZoneFile, zone_file(roam_zone_lists())}, {kSaveFileName, roam_save_file(opt)}, {kRoom3BankFile, room3}};
}

}  // namespace

std::vector<DataFile> data_files() { return data_files(Options{}); }

std::vector<DataFile> data_files(const Options& opt) {
    std::vector<DataFile> all;
    for (auto part : {
             base_files,
             intro_files,
             room_files,
             objects_files,
             frame_loop_files,
             walking_files,
             zones_panel_files,
             dispatch_files,
             pickup_files,
             responses_files,
             room_hooks_files,
             save_panel_files,
         }) {
        std::vector<DataFile> v = part();
        all.insert(all.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    }
    if (opt.roam)
        for (DataFile& f : roam_files(opt)) {
            const auto same = std::find_if(all.begin(), all.end(), [&](const DataFile& a) { return a.name == f.name; });
            if (same != all.end())
                *same = std::move(f);
            else
                all.push_back(std::move(f));
        }
    return all;
}

std::vector<ArchiveFile> archive_files(const Options& opt) {
    std::vector<ArchiveFile> files;
    Options image = {};  // the archive's image has the start room and the hooks of its own
    image.roam = opt.roam;
    files.push_back({"GLOAM.EXE", make_exe(image), 0});
    if (opt.write_config) files.push_back({"GLOAM.CFG", make_config(opt), 0});
    for (const DataFile& f : data_files(opt)) files.push_back({std::string(kDataDir) + "\\" + f.name, f.bytes, 0});
    // Fillers: a few hundred bytes each that count up, every third one packed.
    for (int n = 1; static_cast<int>(files.size()) < kArchiveFiles; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "%s\\FILL%03d.BIN", kDataDir, n);
        std::vector<u8> bytes(200 + static_cast<size_t>(n) * 7);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(n + i / 5);
        files.push_back({name, std::move(bytes), n % 3 == 0 ? 2 : 0});
    }
    return files;
}

bool write_installed(const std::filesystem::path& dir, const Options& opt, std::string* error) {
    for (const ArchiveFile& f : archive_files(opt)) {
        std::filesystem::path p = dir;
        for (size_t from = 0;;) {  // the name's folders, separated by '\'
            const size_t to = f.name.find('\\', from);
            p /= f.name.substr(from, to == std::string::npos ? std::string::npos : to - from);
            if (to == std::string::npos) break;
            from = to + 1;
        }
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        if (ec) {
            if (error) *error = "cannot create " + p.parent_path().string();
            return false;
        }
        if (!write_bytes(p, f.bytes, error)) return false;
    }
    return true;
}

bool write_game(const std::filesystem::path& game_dir, const Options& opt, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(game_dir / kDataDir, ec);
    if (ec) {
        if (error) *error = "cannot create " + (game_dir / kDataDir).string();
        return false;
    }
    if (!write_bytes(game_dir / "GLOAM.EXE", make_exe(opt), error)) return false;
    if (opt.write_config && !write_bytes(game_dir / "GLOAM.CFG", make_config(opt), error)) return false;
    for (const DataFile& f : data_files(opt))
        if (!write_bytes(game_dir / kDataDir / f.name, f.bytes, error)) return false;
    return true;
}

}  // namespace synthetic

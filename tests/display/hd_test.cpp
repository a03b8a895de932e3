// HD backgrounds: loading the files, recognising the picture and its offsets, holding it,
// and composing the 640 x 400 frame. The search is checked against a plain exhaustive
// search written here from the rules, over sequences of frames.
#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "dac.h"
#include "hd.h"
#include "machine.h"

using namespace test;

namespace {

// Writes picture files into the test folder, lets hd_init load them and compares the frames
// hd_compose builds with those of Reference, a slow search that tries every offset. make_pic
// invents a picture, hd_bytes turns it into file form, view cuts out the 320 x 200 frame the game
// would show of it, and both() sends that frame through the two sides. Module and reference each
// remember the picture they hold from frame to frame, so they stay comparable only while they see
// the same pictures in the same order and the same frames.
struct Pic {
    int w = 0, h = 0;
    std::vector<u8> idx;
    std::array<u8, 768> pal{};
    std::vector<u8> rgb;
};

// Lays the picture out as a file: four letters, width and height as little-endian 16-bit values,
// then one index byte per pixel, 768 palette bytes and the HD colours. Width 320 becomes 64, 1. A
// 320 x 200 picture takes 8 + 64000 + 768 + 768000 = 832776 bytes.
std::vector<u8> hd_bytes(const Pic& p) {
    const u8 head[8] = {'B', 'K', 'H', 'D', static_cast<u8>(p.w), static_cast<u8>(p.w >> 8), static_cast<u8>(p.h),
                        static_cast<u8>(p.h >> 8)};
    std::vector<u8> b(8 + p.idx.size() + p.pal.size() + p.rgb.size());
    auto at = std::copy(head, head + 8, b.begin());
    at = std::copy(p.idx.begin(), p.idx.end(), at);
    at = std::copy(p.pal.begin(), p.pal.end(), at);
    std::copy(p.rgb.begin(), p.rgb.end(), at);
    return b;
}

// A picture of room colours (0 to 191) from a seed; rows and columns can repeat.
Pic make_pic(int w, int h, u32 seed, int period_x = 0) {
    Pic p;
    p.w = w;
    p.h = h;
    std::mt19937 rng(seed);
    p.idx.resize(static_cast<size_t>(w) * h);
    // With a period of 32, column 40 copies column 8, which the left-to-right loop has already
    // filled.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.idx[y * w + x] = period_x && x >= period_x ? p.idx[y * w + x % period_x] : static_cast<u8>(rng() % 192);
    // Palette values run from 1 to 63; a zero would take the special case of the fade, which one
    // test sets up by hand.
    for (auto& c : p.pal) c = static_cast<u8>(1 + rng() % 63);
    p.rgb.resize(static_cast<size_t>(12) * w * h);
    for (auto& c : p.rgb) c = static_cast<u8>(rng());
    return p;
}

// The rules, written plainly: the sample grid, the exhaustive search, the composition.
struct Reference {
    // Must be in the order hd_init loads the files, which the log shows to be by name: ties and
    // cur depend on the position.
    std::vector<Pic> pics;
    int cur = -1, cur_dx = 0, cur_dy = 0;

    // Gives the share of matching sample points in percent, rounded down. The grid has 28 rows and
    // 29 columns, 812 points; a row that falls outside the picture counts neither as hit nor as
    // miss. The caller must keep dx within 0 to width - 320, as columns are not checked here.
    int score(const u8* s, const Pic& p, int dx, int dy) const {
        int n = 0, hits = 0;
        const u8* idx = p.idx.data();
        for (int k = 0; k < 28; ++k) {
            const int y = 4 + 7 * k, ry = y - dy;
            if (ry < 0 || ry >= p.h) continue;
            n += 29;
            for (int j = 0; j < 29; ++j) {
                const int x = 3 + 11 * j;
                hits += s[y * 320 + x] == idx[ry * p.w + x + dx];
            }
        }
        // One row gives 29 points and scores 0; two rows give 58 and count.
        return n <= 40 ? 0 : hits * 100 / n;
    }
    int find(const u8* s) {
        int best = 0;
        for (int i = 0; i < static_cast<int>(pics.size()); ++i) {
            if (pics[i].w < 320) continue;
            for (int dy = 0; dy <= 40; ++dy)
                for (int dx = 0; dx <= pics[i].w - 320; ++dx) {
                    const int sc = score(s, pics[i], dx, dy);
                    // Only a strictly better score replaces the find, so of equal ones the first
                    // picture wins, then the smaller dy, then the smaller dx. cur changes even
                    // when the best stays below 60; compose then sets it back to -1.
                    if (sc > best) best = sc, cur = i, cur_dx = dx, cur_dy = dy;
                }
        }
        return best;
    }
    int compose(const u8* s, const u8* dac, u32* out) {
        if (pics.empty()) return 0;
        // A held picture that scores 60 or more is kept without a search. The test for -1 comes
        // first because pics[-1] must not be read.
        if (cur == -1 || score(s, pics[cur], cur_dx, cur_dy) <= 59) {
            if (find(s) < 60) {
                cur = -1;
                return 0;
            }
        }
        const Pic& p = pics[cur];
        int fade[256][3];
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 3; ++k) {
                const int ref = p.pal[v * 3 + k];
                // Brightness in 256ths: reference 40 and DAC 20 give 128, half. Values above the
                // reference are cut to 256, and a reference of 0 counts as full brightness, which
                // also avoids dividing by zero.
                fade[v][k] = ref == 0 ? 256 : std::min(256, dac[v * 3 + k] * 256 / ref);
            }
        const u8* idx = p.idx.data();
        const u8* rgb = p.rgb.data();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const int v = s[y * 320 + x], ry = y - cur_dy, rx = x + cur_dx;
                // The HD picture shows where the game's pixel still has the picture's index; a
                // pixel drawn over with another index does not match and stays a doubled game
                // pixel. The row tests come first and keep the read inside idx.
                const bool bg = ry >= 0 && ry < p.h && idx[ry * p.w + rx] == v;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        u32 c = dac_rgb(dac, v);
                        if (bg) {
                            // HD rows are 2 * p.w pixels long. For index pixel (1, 0) with i = 1
                            // and j = 0 this is HD pixel 3, byte 9 of rgb when the offsets are 0.
                            const u8* h = rgb + ((2 * ry + j) * 2 * p.w + 2 * rx + i) * 3;
                            c = static_cast<u32>(h[0] * fade[v][0] >> 8 << 16 | h[1] * fade[v][1] >> 8 << 8 |
                                                 h[2] * fade[v][2] >> 8);
                        }
                        out[(2 * y + j) * 640 + 2 * x + i] = c;
                    }
            }
        return 1;
    }
};

// The frame the game shows of picture p at offsets (dx, dy); rows above the picture and
// below its end come from `fill`.
std::vector<u8> view(const Pic& p, int dx, int dy, u8 fill = 200) {
    std::vector<u8> s(64000, fill);
    for (int y = 0; y < 200; ++y) {
        const int ry = y - dy;
        if (ry < 0 || ry >= p.h) continue;
        for (int x = 0; x < 320; ++x) s[y * 320 + x] = p.idx[ry * p.w + x + dx];
    }
    return s;
}

class Hd : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        hd_enabled = 1;
        hd_init();  // no folder: nothing loaded
        // A marker value: tests that expect no composition check that it is still there.
        out.assign(640 * 400, 0x12345678);
        want.assign(640 * 400, 0);
    }
    void TearDown() override {
        hd_enabled = 1;
        Machine::TearDown();
    }

    // Writes the file and tells the reference at once, but the module sees the picture only after
    // the next hd_init. Names have to sort in the order of the calls if both() is to be used.
    void add(const std::string& name, const Pic& p) {
        write_file(dir() / "hd" / name, hd_bytes(p));
        ref.pics.push_back(p);
    }
    // Composes with the module and the reference and checks that both agree.
    int both(const std::vector<u8>& s, const u8* dac) {
        // Both sides run on every call, even when one composes nothing, so that their held
        // pictures stay in step.
        const int got = hd_compose(s.data(), dac, out.data());
        const int exp = ref.compose(s.data(), dac, want.data());
        EXPECT_EQ(got, exp);
        if (got && exp) {
            EXPECT_TRUE(out == want) << "composed frames differ (reference at " << ref.cur << " " << ref.cur_dx << ","
                                     << ref.cur_dy << ")";
        }
        return got;
    }

    Reference ref;
    std::vector<u32> out, want;
};

TEST_F(Hd, NoFolderNothingLoaded) {
    const std::vector<u8> s(64000, 0);
    const u8 dac[768] = {};
    EXPECT_EQ(hd_compose(s.data(), dac, out.data()), 0);
    EXPECT_EQ(out[0], 0x12345678u);
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(Hd, OneScreenPictureIsComposedAtOnce) {
    const Pic a = make_pic(320, 200, 1);
    add("room01.hd", a);
    hd_init();
    EXPECT_EQ(log_lines(), std::vector<std::string>{"hd background: room01 320x200"});
    const auto s = view(a, 0, 0);
    // With the DAC equal to the reference palette the HD picture shows its stored colours.
    ASSERT_EQ(both(s, a.pal.data()), 1);
    EXPECT_EQ(out[0], static_cast<u32>(a.rgb[0] << 16 | a.rgb[1] << 8 | a.rgb[2]));
    const size_t last = (399 * 640 + 639) * 3;
    EXPECT_EQ(out[399 * 640 + 639], static_cast<u32>(a.rgb[last] << 16 | a.rgb[last + 1] << 8 | a.rgb[last + 2]));
}

TEST_F(Hd, OffsetsAreFound) {
    const Pic a = make_pic(320, 200, 2);
    const Pic b = make_pic(448, 200, 3);
    const Pic c = make_pic(480, 168, 4);
    add("a.hd", a);
    add("b.hd", b);
    add("c.hd", c);
    hd_init();
    std::array<u8, 768> dac{};
    for (auto& v : dac) v = 40;
    // A panel strip above the picture: its rows show the game's pixels doubled.
    ASSERT_EQ(both(view(a, 0, 32), dac.data()), 1);
    EXPECT_EQ(out[0], dac_rgb(dac.data(), 200));
    EXPECT_EQ(ref.cur_dy, 32);
    ASSERT_EQ(both(view(b, 128, 0), dac.data()), 1);  // 448 wide: dx 0 to 128
    EXPECT_EQ(ref.cur, 1);
    EXPECT_EQ(ref.cur_dx, 128);
    // Offsets up to 480 - 320 = 160 are possible here. At dy 17 the picture covers rows 17 to 184,
    // so 24 of the 28 sample rows count.
    ASSERT_EQ(both(view(c, 137, 17), dac.data()), 1);
    EXPECT_EQ(ref.cur, 2);
    ASSERT_EQ(both(view(b, 57, 40), dac.data()), 1);
    EXPECT_EQ(ref.cur_dy, 40);
    EXPECT_EQ(both(view(b, 57, 41), dac.data()), 0);  // dy 41 lies beyond the search
}

TEST_F(Hd, ScoreSixtyIsAcceptedFiftyNineRejected) {
    const Pic a = make_pic(320, 200, 5);
    add("a.hd", a);
    hd_init();
    const u8* dac = a.pal.data();
    // Change `misses` of the 812 sample points (488 hits score 60, 487 score 59).
    auto frame = [&](int misses) {
        auto s = view(a, 0, 0);
        for (int i = 0; i < misses; ++i) {
            const int k = i % 28, j = i / 28;
            u8& v = s[(4 + 7 * k) * 320 + 3 + 11 * j];
            v = static_cast<u8>((v + 1) % 192);
        }
        return s;
    };
    EXPECT_EQ(both(frame(325), dac), 0);
    EXPECT_EQ(both(frame(324), dac), 1);
    EXPECT_EQ(both(frame(324), dac), 1);  // held
    EXPECT_EQ(both(frame(325), dac), 0);  // the held picture drops to 59: a new search fails
    EXPECT_EQ(both(frame(0), dac), 1);
}

TEST_F(Hd, HeldPictureStaysWhileAboveFiftyNine) {
    Pic a = make_pic(320, 200, 6);
    Pic b = a;
    for (auto& c : b.rgb) c = static_cast<u8>(~c);
    // b differs from a at 300 sample points: a frame of b scores 63 against a.
    for (int i = 0; i < 300; ++i) {
        u8& v = b.idx[(4 + 7 * (i % 28)) * 320 + 3 + 11 * (i / 28)];
        v = static_cast<u8>((v + 1) % 192);
    }
    add("a.hd", a);
    add("b.hd", b);
    hd_init();
    EXPECT_EQ(both(view(a, 0, 0), a.pal.data()), 1);
    EXPECT_EQ(both(view(b, 0, 0), a.pal.data()), 1);
    EXPECT_EQ(ref.cur, 0);  // still a, though b would score 100
    EXPECT_EQ(out[0], static_cast<u32>(a.rgb[0] << 16 | a.rgb[1] << 8 | a.rgb[2]));
}

TEST_F(Hd, TiesGoToTheFirstPictureThenSmallerDyThenDx) {
    const Pic a = make_pic(448, 200, 7, 32);  // columns repeat every 32 pixels
    Pic twin = a;
    for (auto& c : twin.rgb) c = static_cast<u8>(c + 1);
    add("1_a.hd", a);
    add("2_twin.hd", twin);
    hd_init();
    // 96 is three periods, so offsets 0, 32, 64, 96 and 128 all score 100, in both pictures.
    ASSERT_EQ(both(view(a, 96, 0), a.pal.data()), 1);
    EXPECT_EQ(ref.cur, 0);
    EXPECT_EQ(ref.cur_dx, 0);
}

TEST_F(Hd, NarrowAndLowPictures) {
    const Pic narrow = make_pic(319, 200, 8);
    // Of the sample rows 4, 11, 18 and so on, a picture 11 rows high at dy 0 holds only row 4: 29
    // points, too few to score.
    const Pic low = make_pic(320, 11, 9);
    add("narrow.hd", narrow);
    add("low.hd", low);
    hd_init();
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"hd background: low 320x11", "hd background: narrow 319x200"}));
    std::vector<u8> s(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) s[y * 320 + x] = narrow.idx[y * 319 + std::min(x, 318)];
    EXPECT_EQ(hd_compose(s.data(), low.pal.data(), out.data()), 0);  // loaded, never matched
    EXPECT_EQ(hd_compose(view(low, 0, 0).data(), low.pal.data(), out.data()), 0);  // one sample row: 0
}

TEST_F(Hd, FadesFollowThePalettePerComponent) {
    Pic a = make_pic(320, 200, 10);
    a.idx[0] = 0;
    a.pal[0] = 0;  // colour 0 red: full brightness whatever the DAC
    add("a.hd", a);
    hd_init();
    std::array<u8, 768> dac = a.pal;
    for (int v = 0; v < 256; ++v) {
        dac[v * 3 + 1] = static_cast<u8>(a.pal[v * 3 + 1] / 2);                  // green darkened
        dac[v * 3 + 2] = static_cast<u8>(std::min(63, a.pal[v * 3 + 2] * 2));  // blue not brightened
    }
    dac[0] = 0;
    ASSERT_EQ(both(view(a, 0, 0), dac.data()), 1);
    EXPECT_EQ(out[0] >> 16, a.rgb[0]);
    const int v = a.idx[1];
    // HD pixel 3 has its green at byte 3 * 3 + 1 = 10. With reference 41 and DAC 20 the fade is
    // 124, and a stored 100 would come out as 48.
    const u32 g = a.rgb[10] * std::min(256, dac[v * 3 + 1] * 256 / a.pal[v * 3 + 1]) >> 8;
    EXPECT_EQ((out[3] >> 8) & 0xFF, g);   // HD pixel (3, 0) belongs to index pixel (1, 0)
    EXPECT_EQ(out[3] & 0xFF, a.rgb[11]);  // blue as stored
}

TEST_F(Hd, SwitchedOff) {
    const Pic a = make_pic(320, 200, 11);
    add("a.hd", a);
    hd_init();
    hd_enabled = 0;
    const auto s = view(a, 0, 0);
    EXPECT_EQ(hd_compose(s.data(), a.pal.data(), out.data()), 0);
    EXPECT_EQ(out[0], 0x12345678u);
    hd_enabled = 1;
    EXPECT_EQ(hd_compose(s.data(), a.pal.data(), out.data()), 1);
}

TEST_F(Hd, BadFilesAreSkippedWithALogLine) {
    const Pic good = make_pic(320, 200, 12);
    auto bytes = hd_bytes(good);
    write_file(dir() / "hd" / "a_magic.hd", {'B', 'K', 'H', 'X', 64, 1, 200, 0});
    write_file(dir() / "hd" / "b_header.hd", {'B', 'K', 'H'});
    write_file(dir() / "hd" / "c_huge.hd", {'B', 'K', 'H', 'D', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});
    write_file(dir() / "hd" / "d_zero.hd", {'B', 'K', 'H', 'D', 0, 0, 200, 0});
    write_file(dir() / "hd" / "e_short.hd", std::vector<u8>(bytes.begin(), bytes.end() - 1));
    write_file(dir() / "hd" / "f_plane.hd", std::vector<u8>(bytes.begin(), bytes.begin() + 5000));
    auto longer = bytes;
    longer.resize(bytes.size() + 100, 0xEE);  // bytes beyond the picture are ignored
    // The upper-case ending is accepted, while the .hdx file and the folder are passed over
    // without a log line.
    write_file(dir() / "hd" / "g_good.HD", longer);
    write_file(dir() / "hd" / "h_other.hdx", bytes);
    std::filesystem::create_directories(dir() / "hd" / "i_folder.hd");
    hd_init();
    EXPECT_EQ(log_lines(), (std::vector<std::string>{
                               "hd background: a_magic.hd skipped (no BKHD header)",
                               "hd background: b_header.hd skipped (no BKHD header)",
                               "hd background: c_huge.hd skipped (size 65535x65535 out of range)",
                               "hd background: d_zero.hd skipped (size 0x200 out of range)",
                               "hd background: e_short.hd skipped (cut short)",
                               "hd background: f_plane.hd skipped (cut short)",
                               "hd background: g_good 320x200",
                           }));
    ref.pics.push_back(good);
    EXPECT_EQ(both(view(good, 0, 0), good.pal.data()), 1);
}

TEST_F(Hd, AtMostSixtyFourPictures) {
    const Pic tiny = make_pic(1, 1, 13);
    for (int i = 0; i < 66; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t%02d.hd", i);
        write_file(dir() / "hd" / name, hd_bytes(tiny));
    }
    write_file(dir() / "hd" / "t00a.hd", {'x'});  // a bad file does not take a slot
    hd_init();
    const auto lines = log_lines();
    // 64 loaded pictures and one skipped file; t64 and t65 leave no line.
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_EQ(lines[1], "hd background: t00a.hd skipped (no BKHD header)");
    EXPECT_EQ(lines[64], "hd background: t63 1x1");
}

TEST_F(Hd, SearchAgreesWithTheExhaustiveSearchOverFrameSequences) {
    // Pictures of every kind, among them two equal ones and one that repeats itself.
    const Pic pics[] = {make_pic(320, 200, 20), make_pic(352, 200, 21), make_pic(336, 160, 22),
                        make_pic(352, 200, 23, 32), make_pic(200, 100, 24)};
    add("p0.hd", pics[0]);
    add("p1.hd", pics[1]);
    add("p2.hd", pics[2]);
    add("p3.hd", pics[3]);
    add("p4.hd", pics[4]);
    add("p5.hd", pics[1]);
    // Large areas of one colour, with some detail: long position lists in every row.
    Pic flat = make_pic(400, 200, 25);
    // About seven of eight pixels become a block colour from 0 to 6, as (i % 400) / 90 goes up to
    // 4 and (i / 400) / 70 up to 2.
    for (int i = 0; i < 400 * 200; ++i)
        if (flat.idx[i] % 8) flat.idx[i] = static_cast<u8>((i % 400) / 90 + (i / 400) / 70);
    add("p6.hd", flat);
    hd_init();
    std::mt19937 rng(99);
    std::array<u8, 768> dac{};
    for (auto& v : dac) v = static_cast<u8>(rng() % 64);
    const int nframes = 16;
    for (int f = 0; f < nframes; ++f) {
        SCOPED_TRACE(f);
        const int which = static_cast<int>(rng() % 6);
        const Pic& p = which == 5 ? flat : pics[which];
        std::vector<u8> s;
        // Picture 4 is only 200 wide and must take this branch: p.w - 319 below would be negative
        // and turn into a huge unsigned number.
        if (which == 4 || rng() % 8 == 0) {
            s.assign(64000, static_cast<u8>(rng() % 4 == 0 ? 1 : rng() % 256));  // plain or noise frames
            if (rng() % 2)
                for (auto& v : s) v = static_cast<u8>(rng() % 192);
        } else {
            const int dx = static_cast<int>(rng() % static_cast<u32>(p.w - 319));
            const int dy = static_cast<int>(rng() % 48);
            s = view(p, dx, dy, static_cast<u8>(rng() % 256));
        }
        // Figures over the background, covering up to about half of it.
        const int figures = static_cast<int>(rng() % 6);
        for (int i = 0; i < figures; ++i) {
            const int x0 = static_cast<int>(rng() % 320), y0 = static_cast<int>(rng() % 200);
            const int fw = static_cast<int>(rng() % 160), fh = static_cast<int>(rng() % 120);
            // Colours from 192 up do not occur in the pictures, so sample points covered by a
            // figure are misses.
            const u8 c = static_cast<u8>(192 + rng() % 64);
            for (int y = y0; y < std::min(200, y0 + fh); ++y)
                for (int x = x0; x < std::min(320, x0 + fw); ++x) s[y * 320 + x] = c;
        }
        // The result is not checked here, since either answer is right as long as both sides
        // agree.
        both(s, dac.data());
        // The same frame again, and once with a small change, exercise the kept counts.
        both(s, dac.data());
        // The XOR changes exactly one sample point, so a score moves by one hit at most.
        s[(4 + 7 * (rng() % 28)) * 320 + 3 + 11 * (rng() % 29)] ^= 0x11;
        both(s, dac.data());
    }
}

}  // namespace

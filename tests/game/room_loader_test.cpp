// The room loader on the synthetic game: a new game into room 0 up to the object reset, the
// restore's road to the return, entries into the room already shown, room switches and their
// frees, the tune change, the special exits' remaps and the scroll clamp, the player's bank,
// the picture, bank, sample and zone files with their faults, the block release at the game's
// end, the unreached snapshot, and every continuation entry against the routine's own run.
#include <algorithm>
#include <cstdio>
#include <string>

#include "entry_equivalence.h"
#include "game_fixture.h"
#include "game_run.h"
#include "host.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

u16 w(u32 a) { return static_cast<u16>(RD16(a)); }
u32 lin(u16 seg, u32 off = 0) { return (static_cast<u32>(seg) << 4) + off; }

// Offsets of the loader's variables.
namespace rv {
constexpr u32 zone_segment = code_lin(0x0018), room_bank_seg = code_lin(0x4AEE);
constexpr u32 room_sample_bank_seg = code_lin(0x5286), background_seg = code_lin(0x000A);
constexpr u32 room_width = data_lin(0x0AEC), room_strip_list = data_lin(0x0AED);
constexpr u32 zone_count = data_lin(0x0DF0), walk_area_count = data_lin(0x0DF2);
constexpr u32 player = data_lin(0x2C2B), player_x = data_lin(0x2C2D), player_frame = data_lin(0x2C2C);
constexpr u32 player_width = data_lin(0x2C31), player_height = data_lin(0x2C33);
constexpr u32 player_bank_seg = data_lin(0x2C4A), player_bank = data_lin(0x358C);
constexpr u32 scroll_left = data_lin(0x358D), scroll_right = data_lin(0x358F), scroll_x = data_lin(0x3591);
constexpr u32 walk_enabled = data_lin(0x3594), scroll_column = data_lin(0x3597), entry_exit = data_lin(0x3598);
constexpr u32 x_history = data_lin(0x35B3), inventory = data_lin(0x5225);
constexpr u32 exit_room_table = data_lin(0x7482), room_record_table = data_lin(0x757E);
constexpr u32 room_file_table = data_lin(0x784C), current_room = data_lin(0x8082);
constexpr u32 picture_block_paras = data_lin(0x8084), current_tune = data_lin(0x80B8);
constexpr u32 exit_records = data_lin(0x85AC), midi_track0 = data_lin(0x9926);
constexpr u32 midi_playing = data_lin(0x994A), midi_stop_request = data_lin(0x9955);
constexpr u32 loaded_bank = data_lin(0x9974), dirty_a001 = data_lin(0x0358), dirty_other = data_lin(0x0616);
}  // namespace rv

constexpr u32 kBackground = 0xB0E0;  // VRAM offset of background_seg 0xAB0E
constexpr u16 kFree = 0xC000;        // DS offsets from here on are free for a test's tables

// Where a test's run ends early: at an entry label (the hook) or on entering a function.
struct Stop {};
u32 g_stop_label = 0;
fn g_stop_fn = nullptr;
fn g_return_fns[3] = {};  // functions that stand in for themselves by returning at once
int g_returned = 0;       // how often they did

bool standin(fn f) {
    if (f == g_stop_fn) throw Stop{};
    for (fn r : g_return_fns)
        if (r && f == r) {
            ++g_returned;
            ret_near();
            return true;
        }
    return false;
}
void (*g_label_watch)(u32 at) = nullptr;  // a test's own look at the labels passed
void stop_hook(u32 at) {
    if (g_label_watch) g_label_watch(at);
    if (at == g_stop_label) throw Stop{};
}

std::vector<u8> pattern(size_t n, int seed = 0) {
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>(i * 13 + i / 253 + 7 + seed);
    return v;
}

// A SpriteBank whose frame i is a (8 + 2i) x (10 + 3i) box.
std::vector<u8> sized_bank(int frames) {
    std::vector<u8> b(static_cast<size_t>((2 * frames + 15) & ~15), 0);
    for (int i = 0; i < frames; ++i) {
        const u16 para = static_cast<u16>(b.size() / 16);
        b[static_cast<size_t>(2 * i)] = static_cast<u8>(para);
        b[static_cast<size_t>(2 * i + 1)] = static_cast<u8>(para >> 8);
        const auto s = encode_sprite(Picture(static_cast<size_t>(10 + 3 * i), std::vector<int>(8 + 2 * i, 200 + i)));
        b.insert(b.end(), s.begin(), s.end());
        b.resize((b.size() + 15) & ~size_t{15}, 0);
    }
    return b;
}

// A RoomPictureFile with the given palette byte, block size word and picture block.
std::vector<u8> picture_file(u16 paras, const std::vector<u8>& block) {
    std::vector<u8> f(576, 9);
    f.push_back(static_cast<u8>(paras));
    f.push_back(static_cast<u8>(paras >> 8));
    f.insert(f.end(), block.begin(), block.end());
    return f;
}

class RoomLoader : public GameRun {
protected:
    void SetUp() override {
        GameRun::SetUp();
        g_stop_label = 0;
        g_stop_fn = nullptr;
        for (fn& f : g_return_fns) f = nullptr;
        g_returned = 0;
        g_label_watch = nullptr;
    }
    void TearDown() override {
        rt_standin = nullptr;
        rt_entry_hook = nullptr;
        dos_clock_hook = nullptr;
        host_log_hook = nullptr;
        GameRun::TearDown();
    }

    // A fresh log for the next case of a table.
    void fresh_log() {
        host_log_reset();  // closed first: Windows removes no open file
        std::filesystem::remove(dir() / "brackwold.log");
    }

    // From the start-up through the title menu (a key) into the room loader, the intro standing
    // in for itself; on as far as go() takes it.

    static u16 alloc(u16 paras) {
        AH = 0x48;
        BX = paras;
        rt_int(0x21, AT(0));
        EXPECT_EQ(cpu.cf, 0u) << "no block of " << paras << " paragraphs";
        return AX;
    }
    static void put(u32 at, const std::vector<u8>& b) {
        for (size_t i = 0; i < b.size(); ++i) WR8(at + static_cast<u32>(i), b[i]);
    }
    u16 load(const std::string& name) const {
        const std::vector<u8> b = data_file(name);
        const u16 seg = alloc(static_cast<u16>((b.size() + 15) / 16));
        put(lin(seg), b);
        return seg;
    }
    // Fills the memory behind the last block in use with v: the guard bytes of the blocks the
    // loader allocates there.
    static u32 fill_free(u8 v) {
        u32 end = 0;
        for (int i = 0; i < nblk; ++i)
            if (blk[i].used) end = std::max(end, static_cast<u32>(blk[i].seg) + blk[i].size);
        for (u32 a = end * 16; a < 0xA0000; ++a) MEM[a] = v;
        return end;
    }

    // What the start-up and the main routine leave for a new game's first room, without the
    // title: the program's block shrunk, the data folder current, the planar mode, the device
    // bytes, the strip buffer and the bank block, the default and pointer banks, and the sprite
    // colours in `palette`.
    void prepare(u8 music = 0, u8 effects = 0, u8 input = 1) {
        load_image();
        rt_load_seg(SR_ES, kPsp);
        BX = kStackSeg + 0x40 - kPsp;
        AH = 0x4A;
        rt_int(0x21, AT(0));
        use_data_segment();
        AH = 0x3B;
        DX = 0x0083;
        rt_int(0x21, AT(0));
        planar_mode();
        WR8(var::music_device, music);
        WR8(var::effects_device, effects);
        WR8(var::input_device, input);
        WR16(var::strip_buffer_seg, alloc(0x0191));
        WR16(var::loaded_bank_seg, alloc(0x0B17));
        const u16 man = load("MAN.BNK");
        WR16(var::default_bank_seg, man);
        WR16(rv::player_bank_seg, man);
        WR16(var::pointer_bank, load("POINT.BNK"));
        std::vector<u8> pal = synthetic::title_palette(2);
        const std::vector<u8> sprites = data_file("SPRITES.PAL");
        std::copy(sprites.begin() + 576, sprites.end(), pal.begin() + 576);
        put(var::palette, pal);
        WR8(var::record_dirty, 1);
        WR16(code_lin(0x7B2C), kData);  // `mpu_ds`, which the MPU-401 set-up stores
        use_data_segment();
    }

    // Runs f as a near call (or, `jump`, entered with the stack as it is) until it returns,
    // the process ends or the run stops early (at g_stop_label or on entering g_stop_fn); the
    // stand-ins of g_return_fns stand in.
    enum class End { returned, exited, stopped };
    End go(fn f, bool jump = false, int frames = 4000) {
        host.max_frames = host.frames + frames;
        dos_quit = 0;  // a run before may have ended at missing code
        rt_entry_hook = stop_hook;
        rt_standin = standin;
        End end = End::returned;
        try {
            code_ = exit_code_of([&] {
                if (jump)
                    rt_run(f);
                else
                    call(f);
            });
            end = code_ < 0 ? End::returned : End::exited;
        } catch (const Stop&) {
            end = End::stopped;
        }
        rt_next = nullptr;
        rt_entry_hook = nullptr;
        rt_standin = nullptr;
        return end;
    }
    int code_ = -1;
    End new_game(int frames);

    // The page pixels of a 320 x 200 picture with the objects and overlays as the scene draws
    // them: the boxes of records 1 to 69 in state 1 and of the overlays are left out; their
    // first frames' middles are checked against `object_probes`.
    static void expect_page(const Planes& pl, u32 base, const std::vector<u8>& view, bool objects,
                            const std::string& what) {
        std::vector<bool> covered(320 * 200, false);
        auto cover = [&](s16 x, s16 y, u16 w, u16 h) {
            for (int yy = std::max<int>(y, 0); yy < std::min<int>(y + h, 200); ++yy)
                for (int xx = std::max<int>(x, 0); xx < std::min<int>(x + w, 320); ++xx)
                    covered[static_cast<size_t>(yy * 320 + xx)] = true;
        };
        if (objects) {
            for (u32 n = 1; n < 70; ++n) {
                const u32 r = data_lin(0x2C0A + 33 * n);
                if (RD8(r) == 1)
                    cover(static_cast<s16>(RD16(r + 2)), static_cast<s16>(RD16(r + 4)), RD16(r + 6), RD16(r + 8));
            }
            for (u32 k = 0; k < RD16(data_lin(0x358A)); ++k) {
                const u32 o = data_lin(0x3510 + 12 * k);
                cover(static_cast<s16>(RD16(o)), static_cast<s16>(RD16(o + 2)), RD16(o + 4), RD16(o + 6));
            }
        }
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (!covered[static_cast<size_t>(y * 320 + x)] &&
                    page(pl, base, x, y) != view[static_cast<size_t>(y * 320 + x)]) {
                    ADD_FAILURE() << what << ": page pixel " << x << "," << y << " is " << int(page(pl, base, x, y))
                                  << ", the room has " << int(view[static_cast<size_t>(y * 320 + x)]);
                    return;
                }
        if (!objects) return;
        const std::vector<u8> pal = synthetic::room_palette(0);
        for (const synthetic::Probe& p : synthetic::object_probes(RD8(var::optional_objects) != 0)) {
            const u8 c = page(pl, base, p.x, p.y);
            auto c8 = [&](int k) { return static_cast<u32>(pal[static_cast<size_t>(3 * c + k)]) * 255 / 63; };
            EXPECT_EQ(c8(0) << 16 | c8(1) << 8 | c8(2), p.colour) << what << ": object probe " << p.x << "," << p.y;
        }
    }

    // The loader's INT 21h calls in the log (BRAK_TRACE21), as "ah offset".
    std::vector<std::string> loader_dos() const {
        std::vector<std::string> out;
        for (const std::string& l : log_lines()) {
            unsigned ah = 0, at = 0;
            if (std::sscanf(l.c_str(), "int21 %x at %x", &ah, &at) == 2 && at >= 0x14A77 && at < 0x15288) {
                char b[16];
                std::snprintf(b, sizeof b, "%02x %04x", ah, at & 0xFFFF);
                out.emplace_back(b);
            }
        }
        return out;
    }
    int count_dos(const std::string& call) const {
        const auto v = loader_dos();
        return static_cast<int>(std::count(v.begin(), v.end(), call));
    }

    // Background pixel (x, y) as the planes hold it.
    static u8 background(const Planes& pl, int x, int y) {
        return pl[static_cast<size_t>(x & 3)][kBackground + 80 * static_cast<u32>(y) + static_cast<u32>(x >> 2)];
    }
    // Page pixel (x, y) of the page at VRAM offset base.
    static u8 page(const Planes& pl, u32 base, int x, int y) {
        return pl[static_cast<size_t>(x & 3)][(base + 112 * static_cast<u32>(y) + static_cast<u32>(x >> 2)) & 0xFFFF];
    }
    // The first pixel where the background differs from a 320 x 200 picture, as a failure.
    static void expect_background(const std::vector<u8>& view, const std::string& what) {
        const Planes pl = read_planes();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (background(pl, x, y) != view[static_cast<size_t>(y * 320 + x)]) {
                    ADD_FAILURE() << what << ": background pixel " << x << "," << y << " is "
                                  << int(background(pl, x, y)) << ", expected "
                                  << int(view[static_cast<size_t>(y * 320 + x)]);
                    return;
                }
    }
};

RoomLoader::End RoomLoader::new_game(int frames) {
    key_at(60, 0x39);
    key_at(200, 0x1C, 20);
    g_return_fns[0] = gm_01_28b2;
    if (!g_stop_fn) g_stop_fn = gm_01_ead5;  // the frame loop's first pass: the room as entered
    return go(gm_01_001a, false, frames);
}

// ---- a new game, the restore's road and the room already shown ----

// Exit 0xFFFF in mode 0 on the synthetic game: the destination from DS:7480, the record below
// the exit table, bank file 0, room 0's files in the order of the steps, its columns in the
// background, its zone and the play state reset, up to the object reset's call.
TEST_F(RoomLoader, NewGameEntersRoom0UpToTheObjectReset) {
    ScopedEnv trace("BRAK_TRACE21", "1");
    g_stop_fn = gm_01_8aa6;
    ASSERT_EQ(new_game(2000), End::stopped) << log_text();

    EXPECT_EQ(w(rv::current_room), 0);
    EXPECT_EQ(w(rv::entry_exit), 0xFFFF);
    const std::vector<std::string> want = {
        "3d 4ceb", "3f 4cfb", "3e 4cff",                                                          // bank file 0
        "3d 4edc", "3f 4eed", "3f 4ef7", "48 4f01", "3f 4f19", "3e 4f25",                         // picture
        "4e 4f35", "2f 4f3b", "48 4f61", "3d 4f6c", "3f 4f95", "3e 4f9b",                         // room bank
        "3d 5055", "42 5065", "3f 506f", "42 508b", "3f 5095", "48 50b1", "3f 50c5", "3e 50ca"};  // zones
    EXPECT_EQ(loader_dos(), want);

    // Colours 0 to 191 from the picture file, the sprite colours kept; the DAC black.
    EXPECT_EQ(bytes(var::palette, 768), synthetic::room_palette(0));
    EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), std::vector<u8>(768, 0));
    expect_background(synthetic::room_view(0, 0), "room 0 at column 0");
    const Planes pl = read_planes();
    for (u32 p = 0; p < 4; ++p)
        for (u32 o = 0; o < 0xB0E0; ++o)
            if (pl[p][o] != 0) {
                ADD_FAILURE() << "the pages are not clear: plane " << p << " offset " << o;
                p = 4;
                break;
            }

    // The player from the new game's record with bank file 0's frame 0.
    EXPECT_EQ(RD8(rv::player), 1u);
    EXPECT_EQ(w(rv::player_x), 60);
    EXPECT_EQ(w(rv::player_x + 2), 140);
    EXPECT_EQ(w(rv::player_width), 16);
    EXPECT_EQ(w(rv::player_height), 32);
    EXPECT_EQ(w(rv::player_bank_seg), w(var::loaded_bank_seg));
    for (u32 p : {0x2C3Fu, 0x2C44u, 0x2C49u}) EXPECT_EQ(RD8(data_lin(p)), 2u);
    EXPECT_EQ(RD8(rv::loaded_bank), 0u);
    EXPECT_EQ(RD8(rv::player_bank), 0u);
    for (u32 i = 0; i < 10; ++i) EXPECT_EQ(w(rv::x_history + 2 * i), 60);
    const std::vector<u8> bank0 = data_file("MANB.BNK");
    EXPECT_NE(bank0, data_file("MAN.BNK"));
    EXPECT_EQ(bytes(lin(w(var::loaded_bank_seg)), static_cast<u32>(bank0.size())), bank0);

    // Room 0's layout, blocks and zone.
    EXPECT_EQ(RD8(rv::room_width), 14u);
    EXPECT_EQ(w(rv::room_strip_list), 0x7621);
    const std::vector<u8> pic = data_file("ROOM0.PIC");
    const u16 picture = w(var::picture_buffer_seg);
    ASSERT_NE(block(picture), nullptr);
    EXPECT_EQ(block(picture)->size, (pic.size() - 578 + 15) / 16);
    EXPECT_EQ(bytes(lin(picture), static_cast<u32>(pic.size() - 578)), std::vector<u8>(pic.begin() + 578, pic.end()));
    const std::vector<u8> bank = data_file("ROOM0.BNK");
    EXPECT_EQ(bytes(lin(w(rv::room_bank_seg)), static_cast<u32>(bank.size())), bank);
    EXPECT_EQ(w(rv::zone_count), 1);
    EXPECT_EQ(w(rv::walk_area_count), 0);
    ASSERT_NE(block(w(rv::zone_segment)), nullptr);
    EXPECT_EQ(block(w(rv::zone_segment))->size, 1);
    EXPECT_EQ(bytes(lin(w(rv::zone_segment)), 10), (std::vector<u8>{2, 0, 0xA8, 1, 100, 0, 0xBF, 1, 199, 0}));
    EXPECT_EQ(w(rv::room_sample_bank_seg), 0);  // no Sound Blaster chosen

    // The play state of mode 0.
    EXPECT_EQ(w(rv::scroll_left), 64);
    EXPECT_EQ(w(rv::scroll_right), 223);
    EXPECT_EQ(RD8(rv::walk_enabled), 0u);
    EXPECT_EQ(RD8(rv::scroll_column), 0u);
    EXPECT_EQ(w(rv::scroll_x), 0);
}

// A restore (mode 1) into the room already shown: nothing read, nothing reset, the columns
// rebuilt, both pages given the picture, the objects drawn into the page then shown, the DAC
// loaded; DS, ES and BP of the caller kept and SP past the return offset.
TEST_F(RoomLoader, RestoreRoadShowsTheRoomAndReturns) {
    ASSERT_EQ(new_game(2000), End::stopped) << log_text();
    ScopedEnv trace("BRAK_TRACE21", "1");
    fresh_log();
    WR16(rv::scroll_left, 5);  // a restored value: mode 1 resets nothing
    WR8(rv::walk_enabled, 1);
    const u16 page = w(var::draw_page);
    cpu.r[R_SP] = synthetic::kStackTop;
    rt_load_seg(SR_DS, 0x1234);
    rt_load_seg(SR_ES, 0x2345);
    BP = 0x3456;
    AL = 1;
    BX = w(rv::entry_exit);
    ASSERT_EQ(go(gm_01_4af0), End::returned) << log_text();
    EXPECT_EQ(static_cast<u16>(DS), 0x1234);
    EXPECT_EQ(static_cast<u16>(ES), 0x2345);
    EXPECT_EQ(static_cast<u16>(BP), 0x3456);
    EXPECT_EQ(static_cast<u16>(SP), synthetic::kStackTop);

    // Bank file 0 of the restored player, then only the largest-block query.
    const std::vector<std::string> want = {"3d 4ceb", "3f 4cfb", "3e 4cff", "48 518f"};
    EXPECT_EQ(loader_dos(), want);
    EXPECT_EQ(w(rv::scroll_left), 5);
    EXPECT_EQ(RD8(rv::walk_enabled), 1u);
    AH = 0x48;
    BX = 0xFFFF;
    rt_int(0x21, AT(0));
    EXPECT_EQ(w(rv::picture_block_paras), static_cast<u16>(BX));

    EXPECT_EQ(w(var::draw_page), page ^ 0x586);
    vga_out(0x3D4, 0x0C);
    const u32 hi = vga_in(0x3D5);
    vga_out(0x3D4, 0x0D);
    EXPECT_EQ(hi << 8 | vga_in(0x3D5), static_cast<u32>(page) * 16 & 0xFFFF);  // the page drawn is shown
    EXPECT_EQ(RD8(var::timer_ticks), 0u);
    EXPECT_EQ(RD8(var::record_dirty), 1u);
    EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), bytes(var::palette, 768));

    // The page now drawn holds the clean picture; the page shown the objects too (the player at
    // x 60, y 140 with bank file 0's frame 0).
    const std::vector<u8> view = synthetic::room_view(0, 0);
    const Planes pl = read_planes();
    const u32 shown = (static_cast<u32>(page) << 4) - 0xA0000, other = (static_cast<u32>(page ^ 0x586) << 4) - 0xA0000;
    expect_page(pl, other, view, false, "the page drawn next");
    expect_page(pl, shown, view, true, "the page shown");
    EXPECT_EQ(this->page(pl, shown, 70, 160), 195u);  // the player's body, facing left
    EXPECT_EQ(w(page == 0xA001 ? rv::dirty_other : rv::dirty_a001), 0);
}

// A new game runs past the object reset to the loader's return: room 0's objects from its list,
// the pages, the DAC; the main routine then stops at the frame loop's top.
TEST_F(RoomLoader, NewGameRunsPastTheResetToTheFrameLoop) {
    ScopedEnv trace("BRAK_TRACE21", "1");
    ASSERT_EQ(new_game(2000), End::stopped) << log_text();
    ASSERT_FALSE(loader_dos().empty());
    EXPECT_EQ(loader_dos().back(), "48 518f");
    // Records 2 to 9 from the list in order (the overlay takes none), x from world x: A, B, the
    // pick-up's objects 29 and 58, C, D, the optional and the random-phase object; then the update
    // loop's three and the FD object.
    struct Rec {
        u8 frame;
        s16 x, y;
        u16 w, h, kind;
    };
    const Rec recs[] = {{5, 100, 60, 16, 20, 0xFFFF},  {7, 160, 90, 20, 16, 0xFFFF},  {30, 24, 150, 16, 24, 29},
                        {31, 0, 160, 6, 20, 58},       {8, 200, 40, 12, 28, 0xFFFF},  {11, 240, 100, 14, 14, 0xFFFF},
                        {12, 280, 60, 22, 12, 0xFFFF}, {13, 130, 120, 10, 10, 0xFFFF}};
    for (u32 i = 0; i < std::size(recs); ++i) {
        const u32 r = data_lin(0x2C4C + 33 * i);
        EXPECT_EQ(RD8(r), 1u) << "record " << i + 2;
        EXPECT_EQ(RD8(r + 1), recs[i].frame) << "record " << i + 2;
        EXPECT_EQ(static_cast<s16>(w(r + 2)), recs[i].x) << "record " << i + 2;
        EXPECT_EQ(static_cast<s16>(w(r + 4)), recs[i].y) << "record " << i + 2;
        EXPECT_EQ(w(r + 6), recs[i].w) << "record " << i + 2;
        EXPECT_EQ(w(r + 8), recs[i].h) << "record " << i + 2;
        EXPECT_EQ(w(r + 31), w(rv::room_bank_seg)) << "record " << i + 2;
        EXPECT_EQ(w(r + 14), recs[i].kind) << "record " << i + 2;
    }
    EXPECT_EQ(w(data_lin(0x2C4C + 33 * 8 + 14)), 1039);     // records 10 to 12: the update loop's
    EXPECT_EQ(RD8(data_lin(0x2C4C + 33 * 11 + 1)), 0xFFu);  // record 13: the FD object, not drawn
    EXPECT_EQ(w(data_lin(0x3588)), 14);
    EXPECT_EQ(RD8(data_lin(0x2C4C + 33 * 12)), 0u);  // the first dynamic record
    EXPECT_EQ(w(data_lin(0x358A)), 1);
    EXPECT_EQ(w(data_lin(0x3510)), 104);  // the overlay post
    EXPECT_EQ(w(data_lin(0x3512)), 50);
    EXPECT_EQ(w(data_lin(0x3514)), 8);
    EXPECT_EQ(w(data_lin(0x3516)), 40);
    EXPECT_EQ(w(data_lin(0x99B8)), 0);  // `spawn_x_offset`
    // The page shown holds the room, the player and the objects; the next page the room alone.
    const u16 page = w(var::draw_page);
    const std::vector<u8> view = synthetic::room_view(0, 0);
    const Planes pl = read_planes();
    expect_page(pl, (static_cast<u32>(page) << 4) - 0xA0000, view, false, "the page drawn next");
    expect_page(pl, (static_cast<u32>(page ^ 0x586) << 4) - 0xA0000, view, true, "the page shown");
    EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), synthetic::room_palette(0));
}

// Without optional objects the optional one is left out and the next lands in its record.
TEST_F(RoomLoader, OptionalObjectsOff) {
    synthetic::Options opt;
    opt.optional_objects = 0;
    write_game(opt);
    load_image();
    ASSERT_EQ(new_game(2000), End::stopped) << log_text();
    EXPECT_EQ(RD8(data_lin(0x2C4C + 33 * 6 + 1)), 13u);  // record 8: the random-phase object
    EXPECT_EQ(w(data_lin(0x3588)), 13);
    const u16 page = w(var::draw_page);
    expect_page(read_planes(), (static_cast<u32>(page ^ 0x586) << 4) - 0xA0000, synthetic::room_view(0, 0), true,
                "the page shown");
}

// Exit 0xFFFF again in mode 0 into the room already shown: no file is read and no block moves,
// the record places the player again, the play state is reset and the objects respawned.
TEST_F(RoomLoader, SameRoomInModeZeroReadsNothing) {
    ASSERT_EQ(new_game(2000), End::stopped) << log_text();
    const std::vector<u32> blocks_before = [] {
        std::vector<u32> v;
        for (int i = 0; i < nblk; ++i)
            if (blk[i].used) v.push_back(static_cast<u32>(blk[i].seg) << 16 | blk[i].size);
        return v;
    }();
    ScopedEnv trace("BRAK_TRACE21", "1");
    fresh_log();
    WR16(rv::scroll_left, 5);
    WR16(rv::player_x, 7);
    cpu.r[R_SP] = synthetic::kStackTop;
    g_return_fns[0] = gm_01_8aa6;
    g_returned = 0;
    AL = 0;
    BX = 0xFFFF;
    ASSERT_EQ(go(gm_01_4af0), End::returned) << log_text();
    EXPECT_EQ(g_returned, 1);  // the object reset
    EXPECT_EQ(count_dos("3d 4edc"), 0);
    EXPECT_EQ(count_dos("3d 5055"), 0);
    EXPECT_EQ(count_dos("3d 4ceb"), 1);  // bank file 0 is read again all the same
    EXPECT_EQ(w(rv::scroll_left), 64);
    EXPECT_EQ(w(rv::player_x), 60);
    std::vector<u32> blocks_after;
    for (int i = 0; i < nblk; ++i)
        if (blk[i].used) blocks_after.push_back(static_cast<u32>(blk[i].seg) << 16 | blk[i].size);
    EXPECT_EQ(blocks_after, blocks_before);
}

// Mode 0 resets the play state, each of its eleven words and bytes from a value it never
// writes; a restore (mode 1) keeps them all.
TEST_F(RoomLoader, ModeZeroResetsEveryPartOfThePlayState) {
    struct Var {
        u32 at;
        int size;  // 1 or 2 bytes
        u16 preset, reset;
    };
    const Var vars[] = {
        {rv::scroll_left, 2, 0x7777, 64}, {rv::scroll_right, 2, 0x7777, 223},
        {rv::walk_enabled, 1, 0x77, 0},   {data_lin(0x3595), 1, 0x77, 0},    // `panel_enabled`
        {data_lin(0x3596), 1, 0x77, 0},   {data_lin(0x3593), 1, 0x77, 0},    // `zones_enabled`, `listing_disabled`
        {data_lin(0x359A), 2, 0x7777, 0}, {data_lin(0x35B0), 2, 0x7777, 0},  // `walk_steps`
        {data_lin(0x35AE), 2, 0x7777, 0}, {data_lin(0x0DFA), 2, 0x7777, 0},  // `walk_target`
        {data_lin(0x0DEF), 1, 0x77, 0},                                      // `screen_shake`
    };
    ASSERT_EQ(new_game(2000), End::stopped) << log_text();
    for (u8 mode : {0, 1}) {
        for (const Var& v : vars) {
            if (v.size == 1)
                WR8(v.at, v.preset);
            else
                WR16(v.at, v.preset);
        }
        cpu.r[R_SP] = synthetic::kStackTop;
        g_return_fns[0] = gm_01_8aa6;
        g_returned = 0;
        AL = mode;
        BX = 0xFFFF;
        ASSERT_EQ(go(gm_01_4af0), End::returned) << log_text();
        EXPECT_EQ(g_returned, mode == 0 ? 1 : 0) << "the object reset";
        for (const Var& v : vars) {
            const u16 got = static_cast<u16>(v.size == 1 ? RD8(v.at) : RD16(v.at));
            EXPECT_EQ(got, mode == 0 ? v.reset : v.preset) << "mode " << int(mode) << ", DS:" << std::hex << v.at;
        }
    }
}

// Exit 1 into room 0 at its column 4 with the room bank: the columns 4 to 13 hold the blank
// column and the repeated strip, the player takes the room bank's frame for its size.
TEST_F(RoomLoader, LastColumnsShowTheBlankAndTheRepeatedStrip) {
    ASSERT_EQ(new_game(2000), End::stopped) << log_text();
    cpu.r[R_SP] = synthetic::kStackTop;
    g_return_fns[0] = gm_01_8aa6;
    g_stop_fn = gm_01_76bc;  // the pages: the background is built
    AL = 0;
    BX = 1;
    ASSERT_EQ(go(gm_01_4af0), End::stopped) << log_text();
    EXPECT_EQ(RD8(rv::scroll_column), 4u);
    EXPECT_EQ(w(rv::scroll_x), 128);
    expect_background(synthetic::room_view(0, 4), "room 0 at column 4");
    EXPECT_EQ(w(rv::player_bank_seg), w(rv::room_bank_seg));
    EXPECT_EQ(w(rv::player_width), 24);  // frame 0x84: the room bank's frame 4, mirrored
    EXPECT_EQ(w(rv::player_height), 36);
}

// A missing RoomPictureFile: the fatal-error exit through 1:525C, before anything is allocated.
TEST_F(RoomLoader, MissingPictureFileEndsThroughTheFatalExit) {
    remove_data("ROOM0.PIC");
    key_at(600, 0x1C);
    std::vector<u32> at_open;
    static std::vector<u32>* blocks = nullptr;
    blocks = &at_open;
    g_label_watch = [](u32 at) {
        if (at != AT(0x4D3C)) return;
        for (int i = 0; i < nblk; ++i)
            if (blk[i].used) blocks->push_back(static_cast<u32>(blk[i].seg) << 16 | blk[i].size);
    };
    ASSERT_EQ(new_game(1500), End::exited) << log_text();
    EXPECT_EQ(code_, 5);
    EXPECT_TRUE(log_has("fatal error: CANNOT GO ON.")) << log_text();
    EXPECT_TRUE(log_has("game exit, code 0"));
    std::vector<u32> at_end;
    for (int i = 0; i < nblk; ++i)
        if (blk[i].used) at_end.push_back(static_cast<u32>(blk[i].seg) << 16 | blk[i].size);
    ASSERT_FALSE(at_open.empty());
    EXPECT_EQ(at_end, at_open);
    EXPECT_EQ(w(rv::current_room), 0);  // made current before the open
}

// ---- the head's special exits and the core's split of the world x ----

// Exits 75 to 80 remap the world x they are left at (player x + scroll_x, 16-bit); the result
// goes to 1:4C2C in AX, CX the divisor and DX the remainder for 77 to 80. No position faults.
TEST_F(RoomLoader, SpecialExitsRemapTheWorldX) {
    struct Case {
        u16 exit, world, ax;
        int cx, dx;  // -1: not checked
    };
    const Case cases[] =
        {
            {75, 872, 804, -1, -1},       {75, 873, 805, -1, -1},      {75, 1018, 805, -1, -1},
            {75, 1019, 959, -1, -1},      {75, 0, 0xFF8F, -1, -1},     {76, 0, 111, -1, -1},
            {77, 100, 65, 914, 0xFFE2},   {78, 100, 133, 996, 0xFFF0}, {79, 100, 51, 913, 0xFF68},
            {80, 100, 146, 972, 897},     {77, 500, 493, 914, 778},    {78, 500, 493, 996, 624},
            {79, 500, 469, 913, 614},     {80, 500, 516, 972, 57},     {77, 1056, 1090, 914, 0},
            {78, 1106, 1040, 996, 0},     {79, 1059, 1055, 913, 0},    {80, 1071, 1043, 972, 0},
            {77, 32909, 0x89AB, 914, 98},  // the quotient 35133 passes 16 signed bits: its low
                                           // bits
        };
    for (const Case& c : cases) {
        prepare();
        WR16(rv::scroll_x, 0x20);
        WR16(rv::player_x, static_cast<u16>(c.world - 0x20));  // the sum wraps for world 0
        BX = c.exit;
        g_stop_label = AT(0x4C2C);
        ASSERT_EQ(go(gm_01_4b55), End::stopped) << "exit " << c.exit << " at " << c.world;
        EXPECT_EQ(static_cast<u16>(AX), c.ax) << "exit " << c.exit << " at " << c.world;
        if (c.cx >= 0) {
            EXPECT_EQ(static_cast<u16>(CX), c.cx) << "exit " << c.exit << " at " << c.world;
        }
        if (c.dx >= 0) {
            EXPECT_EQ(static_cast<u16>(DX), c.dx) << "exit " << c.exit << " at " << c.world;
        }
        EXPECT_EQ(static_cast<u16>(SI), static_cast<u16>(0x85AC + 14 * c.exit));
        EXPECT_EQ(static_cast<u16>(DI), 0x2C2B);
    }
    // 1:4C00 multiplies whatever AX and DX hold.
    prepare();
    AX = 354;
    DX = 956;
    BX = 79;
    g_stop_label = AT(0x4C2C);
    ASSERT_EQ(go(gm_01_4c00), End::stopped);
    EXPECT_EQ(static_cast<u16>(AX), 469);
    EXPECT_EQ(static_cast<u16>(CX), 913);
    EXPECT_EQ(static_cast<u16>(DX), 614);
    // Exit 75 + 256 and the new game are no special exits: 1:4C2A with AX, CX, DX as they came.
    for (u16 exit : {u16{0x014B}, u16{0xFFFF}}) {
        prepare();
        BX = exit;
        AX = 0x1111;
        CX = 0x2222;
        DX = 0x3333;
        g_stop_label = AT(0x4C2A);
        ASSERT_EQ(go(gm_01_4bb2), End::stopped) << exit;
        EXPECT_EQ(static_cast<u16>(AX), 0x1111) << exit;
        EXPECT_EQ(static_cast<u16>(CX), 0x2222) << exit;
        EXPECT_EQ(static_cast<u16>(DX), 0x3333) << exit;
    }
}

// 1:4C2C splits the world x into the record's column and screen x, then the record is applied:
// the player's fields, its three channels, the scroll, the x history and the bank byte.
TEST_F(RoomLoader, CoreSplitsTheWorldXAndAppliesTheRecord) {
    struct Case {
        u16 world;
        u8 column;
        u16 x;
    };
    const Case cases[] = {{100, 0, 100}, {200, 1, 168},       {500, 11, 148},
                          {143, 0, 143}, {0x8000, 0, 0x8000}, {805, 20, 165}};
    for (const Case& c : cases) {
        prepare();
        const u32 rec = rv::exit_records + 14 * 2;  // exit 2: into room 0 by the table's zero word
        put(rec, {3, 0x41, 0x99, 0x99, 120, 0, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x77, 0xFF});
        put(rv::player, std::vector<u8>(33, 0xEE));
        AX = c.world;
        BX = 2;
        SI = 0x85AC + 28;
        DI = 0x2C2B;
        g_stop_label = AT(0x4D3C);  // the room lookup found room 0
        ASSERT_EQ(go(gm_01_4c2c), End::stopped) << c.world;
        EXPECT_EQ(RD8(rec + 12), c.column) << c.world;
        EXPECT_EQ(w(rec + 2), c.x) << c.world;
        EXPECT_EQ(bytes(rv::player, 33), (std::vector<u8>{3,
                                                          0x41,
                                                          static_cast<u8>(c.x),
                                                          static_cast<u8>(c.x >> 8),
                                                          120,
                                                          0,
                                                          32,
                                                          0,
                                                          48,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0x11,
                                                          0x11,
                                                          0,
                                                          1,
                                                          1,
                                                          0x22,
                                                          0x22,
                                                          0,
                                                          1,
                                                          1,
                                                          0x33,
                                                          0x33,
                                                          0,
                                                          1,
                                                          1,
                                                          static_cast<u8>(w(var::default_bank_seg)),
                                                          static_cast<u8>(w(var::default_bank_seg) >> 8)}))
            << c.world;
        EXPECT_EQ(RD8(rv::scroll_column), c.column) << c.world;
        EXPECT_EQ(w(rv::scroll_x), 32 * c.column) << c.world;
        for (u32 i = 0; i < 10; ++i) EXPECT_EQ(w(rv::x_history + 2 * i), c.x) << c.world;
        EXPECT_EQ(RD8(rv::player_bank), 0xFFu) << c.world;
        EXPECT_EQ(static_cast<u16>(BX), 0) << c.world;  // the destination room
        EXPECT_EQ(static_cast<u16>(DX), 0xFFFF) << c.world;
    }
}

// The scroll clamp of a room change: a column beyond width - 10 (signed bytes) is lowered,
// scroll_x with it, and the player keeps its place in the room.
TEST_F(RoomLoader, ScrollClampKeepsThePlayersPlaceInTheRoom) {
    struct Case {
        u8 width, column;
        u16 sx;
        u8 want_column;
        u16 want_sx, want_x;
    };
    const Case cases[] = {{10, 4, 128, 0, 0, 138},
                          {24, 15, 480, 14, 448, 42},
                          {14, 6, 192, 4, 128, 74},
                          {10, 0, 0, 0, 0, 10},
                          {10, 0x80, 0x1000, 0x80, 0x1000, 10}};
    for (const Case& c : cases) {
        prepare();
        std::vector<u8> record = {c.width};
        record.resize(1 + c.width, 0);
        put(data_lin(kFree), record);
        WR16(rv::room_record_table + 2, kFree);  // room 1
        WR8(rv::scroll_column, c.column);
        WR16(rv::scroll_x, c.sx);
        WR16(rv::player_x, 10);
        BX = 1;
        DX = 0xFFFF;
        g_stop_label = AT(0x4EE3);  // the picture file is open
        ASSERT_EQ(go(gm_01_4d3c), End::stopped) << int(c.width) << " " << int(c.column);
        EXPECT_EQ(RD8(rv::room_width), c.width);
        EXPECT_EQ(w(rv::room_strip_list), kFree + 1);
        EXPECT_EQ(RD8(rv::scroll_column), c.want_column) << int(c.width) << " " << int(c.column);
        EXPECT_EQ(w(rv::scroll_x), c.want_sx) << int(c.width) << " " << int(c.column);
        EXPECT_EQ(w(rv::player_x), c.want_x) << int(c.width) << " " << int(c.column);
    }
}

// A room record narrower than the screen's ten columns: the room is shown from its column 0
// whatever column the exit names, the player keeping its place in the room, and the screen's
// columns past the room's last are blank, not strips named by the bytes behind the record. A
// room of ten or more columns is shown as before.
TEST_F(RoomLoader, ARoomNarrowerThanTheScreenIsShownFromColumnZero) {
    const struct {
        u8 width, column;
        u8 want_column;  // the column shown from
    } cases[] = {{5, 0, 0}, {5, 3, 0}, {9, 7, 0}, {1, 4, 0}, {0, 2, 0}, {10, 0, 0}, {12, 2, 2}, {12, 5, 2}};
    constexpr u32 exit_record = data_lin(0x85AC - 14);  // exit 0xFFFF's, below the table
    for (const auto& c : cases) {
        prepare();
        fresh_log();
        const u16 room0 = static_cast<u16>(RD16(rv::room_record_table));
        const u8 width0 = static_cast<u8>(RD8(data_lin(room0)));
        ASSERT_GE(width0, 12u);
        // The record: room 0's first columns; behind it room 0's strips again, which a column
        // read past the record would show.
        std::vector<u8> record = {c.width};
        for (u8 k = 0; k < c.width; ++k) record.push_back(static_cast<u8>(RD8(data_lin(room0 + 1u + k))));
        for (u8 k = 0; k < 10; ++k) record.push_back(static_cast<u8>(RD8(data_lin(room0 + 1u + k))));
        put(data_lin(kFree), record);
        WR16(rv::room_record_table, kFree);
        WR8(exit_record + 12, c.column);
        WR16(exit_record + 2, 40);
        g_return_fns[0] = gm_01_8aa6;
        g_stop_fn = gm_01_76bc;  // the pages: the background is built
        AL = 0;
        BX = 0xFFFF;
        ASSERT_EQ(go(gm_01_4af0), End::stopped) << log_text();
        const std::string what = "width " + std::to_string(c.width) + ", column " + std::to_string(c.column);
        EXPECT_EQ(RD8(rv::scroll_column), c.want_column) << what;
        EXPECT_EQ(w(rv::scroll_x), 32 * c.want_column) << what;
        EXPECT_EQ(w(rv::player_x), 40 + 32 * (c.column - c.want_column)) << what << ": the player's place in the room";
        std::vector<u8> view = synthetic::room_view(0, c.want_column);
        for (int y = 0; y < 200; ++y)
            for (int x = 32 * (c.width - c.want_column); x < 320; ++x) view[static_cast<size_t>(y * 320 + x)] = 0;
        expect_background(view, what);
        const bool narrow = c.width < 10;
        EXPECT_EQ(log_count(" columns wide, fewer than the 10 on screen: shown from column 0 (1:4af0)"), narrow ? 1 : 0)
            << what << "\n"
            << log_text();
        EXPECT_EQ(log_count("the screen's columns past its"), narrow ? 1 : 0) << what;
    }
}

// ---- the player's bank ----

TEST_F(RoomLoader, PlayerBankSetsRateBankAndSize) {
    struct Case {
        const char* what;
        u8 bank, frame;
        bool loaded_before;  // `loaded_bank` already 0
        u16 width, height;
        u8 period;
        int opens;
    };
    const Case cases[] = {
        {"default bank", 0xFF, 3, false, 32, 48, 1, 0},
        {"room bank, frame 5 mirrored", 0xFE, 0x85, false, 18, 25, 2, 0},
        {"bank file 0", 0, 2, false, 12, 16, 2, 1},
        {"bank file 0 already loaded", 0, 0x83, true, 14, 19, 2, 1},
    };
    for (const Case& c : cases) {
        fresh_log();
        ScopedEnv trace("BRAK_TRACE21", "1");
        write_data("MANB.BNK", sized_bank(8));
        prepare();
        const u16 room_bank = alloc(0x200);
        put(lin(room_bank), sized_bank(8));
        WR16(rv::room_bank_seg, room_bank);
        WR8(rv::loaded_bank, c.loaded_before ? 0 : 0xFF);
        put(rv::exit_records + 28, {1, c.frame, 10, 0, 120, 0, 0, 0, 0, 0, 0, 0, 0, c.bank});
        BX = 2;
        SI = 0x85AC + 28;
        DI = 0x2C2B;
        g_stop_label = AT(0x4D3C);
        ASSERT_EQ(go(gm_01_4c2a), End::stopped) << c.what;
        const u16 seg = c.bank == 0xFF   ? w(var::default_bank_seg)
                        : c.bank == 0xFE ? room_bank
                                         : w(var::loaded_bank_seg);
        EXPECT_EQ(w(rv::player_bank_seg), seg) << c.what;
        EXPECT_EQ(w(rv::player_width), c.width) << c.what;
        EXPECT_EQ(w(rv::player_height), c.height) << c.what;
        for (u32 p : {0x2C3Fu, 0x2C44u, 0x2C49u}) EXPECT_EQ(RD8(data_lin(p)), c.period) << c.what;
        EXPECT_EQ(count_dos("3d 4ceb"), c.opens) << c.what;
        EXPECT_EQ(RD8(rv::loaded_bank), c.bank == 0 || c.loaded_before ? 0u : 0xFFu) << c.what;
    }
}

// The bounded bank-file read: never past the 45424-byte block, a longer file logged; a file
// that cannot be opened reads nothing, leaves `loaded_bank` 0xFF and is opened again next time.
TEST_F(RoomLoader, BankFileReadStaysInItsBlock) {
    struct Case {
        const char* what;
        long size;  // -1: missing
        bool seek;
        const char* line;
    };
    const Case cases[] = {
        {"short", 6000, false, nullptr},
        {"exactly the block", 45424, true, nullptr},
        {"longer", 50000, true,
         "bank file MANB.BNK is 50000 bytes, its block holds 45424: the rest is not read (1:4cfb)"},
        {"missing", -1, false, "bank file MANB.BNK cannot be opened: bank 0 is not loaded (1:4ceb)"},
    };
    for (const Case& c : cases) {
        fresh_log();
        ScopedEnv trace("BRAK_TRACE21", "1");
        const std::vector<u8> file = pattern(c.size < 0 ? 0 : static_cast<size_t>(c.size));
        remove_data("MANB.BNK");
        if (c.size >= 0) write_data("MANB.BNK", file);
        prepare();
        const u16 block_seg = w(var::loaded_bank_seg);
        for (u32 i = 0; i < 45424; ++i) WR8(lin(block_seg, i), 0x5A);
        const std::vector<u8> behind = bytes(lin(block_seg, 45424), 8000);  // the default bank's block
        WR8(rv::loaded_bank, 7);
        AL = 0;
        BX = 1;
        g_stop_label = AT(0x4D3C);
        ASSERT_EQ(go(gm_01_4cd7), End::stopped) << c.what;
        EXPECT_EQ(bytes(lin(block_seg, 45424), 8000), behind) << c.what;
        if (c.size >= 0) {
            const u32 n = static_cast<u32>(std::min<long>(c.size, 45424));
            EXPECT_EQ(bytes(lin(block_seg), n), std::vector<u8>(file.begin(), file.begin() + n)) << c.what;
            EXPECT_EQ(RD8(rv::loaded_bank), 0u) << c.what;
        } else {
            EXPECT_EQ(bytes(lin(block_seg), 45424), std::vector<u8>(45424, 0x5A)) << c.what;
            EXPECT_EQ(RD8(rv::loaded_bank), 0xFFu) << c.what;
            EXPECT_EQ(count_dos("3f 4cfb"), 0) << c.what;
            EXPECT_EQ(count_dos("3e 4cff"), 0) << c.what;
        }
        EXPECT_EQ(count_dos("42 4cfb"), c.seek ? 1 : 0) << c.what;
        if (c.line) {
            EXPECT_TRUE(log_has(c.line)) << c.what << "\n" << log_text();
        }
        EXPECT_EQ(static_cast<u16>(DS), kData) << c.what;
    }
    // After a missing file the next request opens it again.
    write_data("MANB.BNK", pattern(100));
    AL = 0;
    BX = 1;
    g_stop_label = AT(0x4D3C);
    ASSERT_EQ(go(gm_01_4cd7), End::stopped);
    EXPECT_EQ(RD8(rv::loaded_bank), 0u);
    EXPECT_EQ(bytes(lin(w(var::loaded_bank_seg)), 100), pattern(100));
}

// ---- the room switch and the tune ----

// A room switch frees the old room's blocks in order, the sample bank with the Sound Blaster
// only, the zone and sample blocks only when there are any; entering room 73 empties the
// inventory and the two words after it.
TEST_F(RoomLoader, RoomSwitchFreesTheOldRoomsBlocks) {
    struct Case {
        u16 room, before;
        u8 effects;
        bool zones;
        std::vector<std::string> frees;
        bool inventory_cleared;
    };
    const Case cases[] = {
        {73, 5, 3, true, {"49 4d99", "49 4da2", "49 4db0", "49 4dcc"}, true},
        {72, 5, 0, false, {"49 4d99", "49 4da2"}, false},
        {73, 0xFFFF, 3, true, {}, true},
    };
    for (const Case& c : cases) {
        fresh_log();
        ScopedEnv trace("BRAK_TRACE21", "1");
        prepare(0, c.effects);
        const u16 segs[4] = {alloc(4), alloc(4), alloc(4), alloc(4)};
        WR16(var::picture_buffer_seg, segs[0]);
        WR16(rv::room_bank_seg, segs[1]);
        WR16(rv::zone_segment, c.zones ? segs[2] : 0);
        WR16(rv::room_sample_bank_seg, segs[3]);
        for (u32 i = 0; i < 12; ++i) WR16(rv::inventory + 2 * i, 0x1200 + i);
        BX = c.room;
        DX = c.before;
        g_stop_fn = gm_01_525c;  // no picture file for these rooms
        ASSERT_EQ(go(gm_01_4d3c), End::stopped) << c.room;
        std::vector<std::string> frees;
        for (const std::string& d : loader_dos())
            if (d.rfind("49 ", 0) == 0) frees.push_back(d);
        EXPECT_EQ(frees, c.frees) << c.room;
        EXPECT_EQ(w(rv::current_room), c.room);
        EXPECT_EQ(w(var::picture_buffer_seg), segs[0]);  // the words keep the freed segments
        EXPECT_EQ(w(rv::room_bank_seg), segs[1]);
        const bool freed = c.before != 0xFFFF;
        EXPECT_EQ(block(segs[0]) == nullptr, freed);
        EXPECT_EQ(block(segs[1]) == nullptr, freed);
        EXPECT_EQ(w(rv::zone_segment), freed || !c.zones ? 0 : segs[2]);
        EXPECT_EQ(w(rv::room_sample_bank_seg), freed && c.effects == 3 ? 0 : segs[3]);
        for (u32 i = 0; i < 12; ++i)
            EXPECT_EQ(w(rv::inventory + 2 * i), c.inventory_cleared ? 0xFFFF : 0x1200 + i) << c.room << " word " << i;
    }
}

// The clock of the tune tests: 10 us a reading; after 50 readings the driver's interrupt side
// would have stopped the song.
double g_now = 0;
int g_reads = 0;
bool g_block_alive_at_stop = false;
u16 g_old_tune_block = 0;
bool g_song_stops = true;
double tune_clock() {
    g_now += 1e-5;
    if (++g_reads == 50 && g_song_stops) {
        g_block_alive_at_stop = false;
        for (int i = 0; i < nblk; ++i)
            if (blk[i].used && blk[i].seg == g_old_tune_block) g_block_alive_at_stop = true;
        WR8(rv::midi_playing, 0);
    }
    return g_now;
}
std::vector<u16> g_sent;  // SI of each call of the MPU-401 string send
bool tune_standin(fn f) {
    if (f == gm_01_7d6a) {
        g_sent.push_back(SI);
        ret_near();
        return true;
    }
    return standin(f);
}

// With the MPU-401, a room whose tune is not the current one stops the song, waits until it
// has stopped, frees the old tune's block, loads the new tune whole and starts it.
TEST_F(RoomLoader, TuneChangeStopsWaitsLoadsAndStarts) {
    struct Case {
        const char* what;
        u8 music, current_tune;
        bool stops, missing;
    };
    const Case cases[] = {
        {"tune 1 to tune 0", 4, 1, true, false},
        {"the same tune", 4, 0, true, false},
        {"AdLib", 2, 1, true, false},
        {"the song never stops", 4, 1, false, false},
        {"a missing tune file", 4, 1, true, true},
    };
    for (const Case& c : cases) {
        fresh_log();
        ScopedEnv trace("BRAK_TRACE21", "1");
        if (c.missing) remove_data("ROOM0.MID");
        prepare(c.music);
        WR8(rv::current_tune, c.current_tune);
        g_old_tune_block = alloc(4);
        WR16(rv::midi_track0 + 2, g_old_tune_block);
        WR16(rv::midi_track0, 0x55);
        WR8(rv::midi_playing, 1);
        g_now = 1.0;
        g_reads = 0;
        g_song_stops = c.stops;
        dos_clock_hook = tune_clock;
        g_sent.clear();
        BX = 0;
        DX = 0xFFFF;
        g_stop_label = AT(0x4EE3);
        g_stop_fn = gm_01_d598_fatal;
        host.max_frames = 0;
        rt_entry_hook = stop_hook;
        rt_standin = tune_standin;
        try {
            call(gm_01_4d3c);
            ADD_FAILURE() << c.what << ": returned";
        } catch (const Stop&) {
        }
        rt_entry_hook = nullptr;
        rt_standin = nullptr;
        dos_clock_hook = nullptr;
        const bool change = c.music == 4 && c.current_tune != 0;
        EXPECT_EQ(RD8(data_lin(0x9955)), change ? 1u : 0u) << c.what;  // `midi_stop_request`
        EXPECT_EQ(RD8(rv::current_tune), change ? 0u : c.current_tune) << c.what;
        EXPECT_EQ(count_dos("49 4e10"), change ? 1 : 0) << c.what;  // the old tune's block
        EXPECT_EQ(count_dos("4e 4e1e"), change ? 1 : 0) << c.what;
        if (!change) {
            EXPECT_TRUE(g_sent.empty()) << c.what;
            continue;
        }
        if (c.stops) {
            EXPECT_TRUE(g_block_alive_at_stop) << c.what << ": freed before the song stopped";
        }
        if (!c.stops) {
            EXPECT_GE(g_now, 2.0) << c.what;
            EXPECT_TRUE(log_has("MPU-401 song did not stop within a second: the tune is changed all the same (1:4e03)"))
                << c.what;
        }
        if (c.missing) {
            EXPECT_TRUE(log_has("data file ROOM0.MID missing (1:4e1e)")) << c.what;
            EXPECT_TRUE(g_sent.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(RD8(data_lin(0x806E)), 0x10u) << c.what;  // tune 0's start byte in `midi_start_string`
        EXPECT_EQ(w(rv::midi_track0), 0) << c.what;
        const u16 seg = w(rv::midi_track0 + 2);
        ASSERT_NE(block(seg), nullptr) << c.what;
        EXPECT_EQ(block(seg)->size, (96 + 15) / 16) << c.what;
        EXPECT_EQ(bytes(lin(seg), 96), data_file("ROOM0.MID")) << c.what;
        EXPECT_EQ(g_sent, std::vector<u16>{0x806C}) << c.what;
        const auto dos = loader_dos();
        EXPECT_LT(std::find(dos.begin(), dos.end(), "49 4e10"), std::find(dos.begin(), dos.end(), "48 4e4a")) << c.what;
    }
}

// ---- the picture file ----

// The picture block is read in chunks of 64000 bytes into consecutive segments and never past
// the block: a file whose rest is longer than its size word is cut there and logged.
TEST_F(RoomLoader, PictureBlockIsReadInChunksWithinItsBlock) {
    struct Case {
        u32 rest;
        u16 paras;
        int reads;
        bool seek;
        const char* line;
    };
    const Case cases[] = {
        {100, 7, 1, false, nullptr},
        {64000, 4000, 2, true, nullptr},
        {150000, 9375, 3, true, nullptr},
        {300, 10, 1, true,
         "room picture ROOM1.PIC: 300 bytes after its header, its block holds 160: the rest is not read (1:4f19)"},
    };
    for (const Case& c : cases) {
        fresh_log();
        ScopedEnv trace("BRAK_TRACE21", "1");
        const std::vector<u8> rest = pattern(c.rest, 3);
        write_data("ROOM1.PIC", picture_file(c.paras, rest));
        remove_data("ROOM1.BNK");  // the run stops at the bank's load, the memory behind untouched
        prepare();
        fill_free(0xA5);
        BX = 1;
        DX = 0xFFFF;
        g_stop_fn = gm_01_d598_fatal;
        ASSERT_EQ(go(gm_01_4d3c), End::stopped) << c.rest;
        const u16 seg = w(var::picture_buffer_seg);
        ASSERT_NE(block(seg), nullptr) << c.rest;
        EXPECT_EQ(block(seg)->size, c.paras) << c.rest;
        const u32 n = std::min<u32>(c.rest, 16u * c.paras);
        EXPECT_EQ(bytes(lin(seg), n), std::vector<u8>(rest.begin(), rest.begin() + n)) << c.rest;
        EXPECT_EQ(bytes(lin(seg, 16u * c.paras), 64000), std::vector<u8>(64000, 0xA5)) << c.rest;
        EXPECT_EQ(count_dos("3f 4f19"), c.reads) << c.rest;
        EXPECT_EQ(count_dos("42 4f19"), c.seek ? 1 : 0) << c.rest;
        EXPECT_EQ(bytes(var::palette, 576), std::vector<u8>(576, 9)) << c.rest;
        EXPECT_EQ(w(rv::picture_block_paras), c.paras) << c.rest;
        if (c.line) {
            EXPECT_TRUE(log_has(c.line)) << c.rest << "\n" << log_text();
        }
        EXPECT_TRUE(log_has("data file ROOM1.BNK missing (1:4f35)")) << c.rest;  // the bank's load is fatal
    }
}

// A picture file shorter than its 578-byte header ends the game as a missing one does, before
// anything is allocated.
TEST_F(RoomLoader, ShortPictureHeaderEndsThroughTheFatalExit) {
    for (size_t size : {size_t{300}, size_t{577}}) {
        fresh_log();
        write_data("ROOM1.PIC", pattern(size));
        prepare();
        WR16(var::picture_buffer_seg, 0x4321);
        const int blocks = nblk;
        int used = 0;
        for (int i = 0; i < nblk; ++i) used += blk[i].used;
        BX = 1;
        DX = 0xFFFF;
        g_stop_fn = gm_01_525c;
        ASSERT_EQ(go(gm_01_4d3c), End::stopped) << size;
        int used_after = 0;
        for (int i = 0; i < nblk; ++i) used_after += blk[i].used;
        EXPECT_EQ(used_after, used) << size;
        EXPECT_EQ(nblk, blocks) << size;
        EXPECT_EQ(w(var::picture_buffer_seg), 0x4321) << size;
        EXPECT_TRUE(
            log_has("room picture ROOM1.PIC is shorter than its 578-byte header: the room cannot be shown "
                    "(1:4eed)"))
            << size << "\n"
            << log_text();
    }
}

// Strip numbers index the directory unsigned (0x80 is entry 128); an entry outside the picture
// block draws a blank column, logged once.
TEST_F(RoomLoader, StripsOutsideTheBlockAreBlank) {
    // Room 0's picture with a directory of 129 entries: 128 names strip 7's data, 5 lies outside.
    const std::vector<u8> file = data_file("ROOM0.PIC");
    const std::vector<u8> old_block(file.begin() + 578, file.end());
    const u16 old_dir = 2, new_dir = 17;  // paragraphs of the directories
    std::vector<u8> block(16 * new_dir, 0);
    block.insert(block.end(), old_block.begin() + 16 * old_dir, old_block.end());
    auto entry = [&](int s, u16 para) {
        block[static_cast<size_t>(2 * s)] = static_cast<u8>(para);
        block[static_cast<size_t>(2 * s + 1)] = static_cast<u8>(para >> 8);
    };
    for (int s = 0; s < 12; ++s)
        entry(s, static_cast<u16>(old_block[static_cast<size_t>(2 * s)] +
                                  (old_block[static_cast<size_t>(2 * s + 1)] << 8) + new_dir - old_dir));
    entry(128, static_cast<u16>(block[14] | block[15] << 8));
    entry(5, 0x7FFF);
    write_data("ROOM0.PIC", picture_file(static_cast<u16>((block.size() + 15) / 16), block));
    prepare();
    put(data_lin(0x7621 + 3), {0x80});  // room 0's column 3 shows strip 0x80
    fresh_log();
    g_return_fns[0] = gm_01_8aa6;
    g_stop_fn = gm_01_76bc;
    AL = 0;
    BX = 0xFFFF;
    ASSERT_EQ(go(gm_01_4af0), End::stopped) << log_text();
    std::vector<u8> view = synthetic::room_view(0, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 32; ++x) {
            view[static_cast<size_t>(y * 320 + 96 + x)] = view[static_cast<size_t>(y * 320 + 224 + x)];  // strip 7
            view[static_cast<size_t>(y * 320 + 160 + x)] = 0;                                            // blank
        }
    expect_background(view, "strip 0x80 and an entry outside the block");
    EXPECT_TRUE(log_has("room 0: strip 5 lies outside the room's picture block: a blank column instead (1:510b)"))
        << log_text();
}

// ---- the sample bank ----

TEST_F(RoomLoader, SampleBankLoadsWithTheSoundBlasterOnly) {
    for (u8 effects : {u8{3}, u8{1}}) {
        prepare(0, effects);
        g_stop_fn = gm_01_8aa6;
        AL = 0;
        BX = 0xFFFF;
        ASSERT_EQ(go(gm_01_4af0), End::stopped) << log_text();
        const u16 seg = w(rv::room_sample_bank_seg);
        if (effects != 3) {
            EXPECT_EQ(seg, 0);
            continue;
        }
        ASSERT_NE(block(seg), nullptr);
        EXPECT_EQ(bytes(lin(seg), 608), data_file("ROOM0.SMP"));
    }
    fresh_log();
    remove_data("ROOM0.SMP");
    prepare(0, 3);
    g_stop_fn = gm_01_8aa6;  // the room loads on without samples
    AL = 0;
    BX = 0xFFFF;
    ASSERT_EQ(go(gm_01_4af0), End::stopped) << log_text();
    EXPECT_EQ(w(rv::room_sample_bank_seg), 0);
    EXPECT_TRUE(log_has("data file ROOM0.SMP missing (1:4fe5)")) << log_text();
}

// A sample bank that cannot be read whole is freed: the room plays no sample effects. A failed
// 32 KB chunk keeps the stack balanced, so the room change returns as it should.
u16 g_close_handle_at = 0;
void close_on_chunk_read(const char* line) {
    char want[32];
    std::snprintf(want, sizeof want, "int21 3f at 1%04x", g_close_handle_at);
    if (g_close_handle_at == 0 || std::string(line) != want) return;
    g_close_handle_at = 0;
    const CPU saved = cpu;
    AH = 0x3E;
    rt_int(0x21, AT(0));
    cpu = saved;
}

TEST_F(RoomLoader, UnreadableSampleBankIsFreed) {
    // A chunk read that fails: the handle is closed as the read is made.
    ScopedEnv trace("BRAK_TRACE21", "1");
    write_data("ROOM0.SMP", pattern(70000));
    prepare(0, 3);
    const u16 free_before = [] {
        AH = 0x48;
        BX = 0xFFFF;
        rt_int(0x21, AT(0));
        return static_cast<u16>(BX);
    }();
    g_close_handle_at = 0x5035;
    host_log_hook = close_on_chunk_read;
    g_return_fns[0] = gm_01_8aa6;
    cpu.r[R_SP] = synthetic::kStackTop;
    rt_load_seg(SR_DS, 0x1234);
    rt_load_seg(SR_ES, 0x2345);
    BP = 0x3456;
    AL = 0;
    BX = 0xFFFF;
    ASSERT_EQ(go(gm_01_4af0), End::returned) << log_text();
    host_log_hook = nullptr;
    EXPECT_EQ(static_cast<u16>(DS), 0x1234);
    EXPECT_EQ(static_cast<u16>(ES), 0x2345);
    EXPECT_EQ(static_cast<u16>(BP), 0x3456);
    EXPECT_EQ(static_cast<u16>(SP), synthetic::kStackTop);
    EXPECT_EQ(w(rv::room_sample_bank_seg), 0);
    EXPECT_TRUE(log_has("room sample bank ROOM0.SMP could not be read: the room plays no sample effects (1:504d)"))
        << log_text();
    EXPECT_EQ(w(rv::zone_count), 1);  // the zone step found DS and the room as they were
    AH = 0x48;
    BX = 0xFFFF;
    rt_int(0x21, AT(0));
    ASSERT_NE(block(w(var::picture_buffer_seg)), nullptr);
    ASSERT_NE(block(w(rv::room_bank_seg)), nullptr);
    const u16 picture = static_cast<u16>(block(w(var::picture_buffer_seg))->size);
    const u16 bank = static_cast<u16>(block(w(rv::room_bank_seg))->size);
    EXPECT_EQ(static_cast<u16>(BX) + picture + bank + 1, free_before);  // the samples' block is back

    // An open that fails after the allocation (every handle taken): freed as well.
    fresh_log();
    prepare(0, 3);
    for (int i = 0; i < 27; ++i) {
        AX = 0x3D00;
        DX = 0x08EA;  // MAN.BNK
        rt_int(0x21, AT(0));
        ASSERT_EQ(cpu.cf, 0u);
    }
    WR16(rv::room_strip_list, kFree);
    put(data_lin(kFree), std::vector<u8>(10, 0xFF));
    WR16(rv::current_room, 0);
    push16(0x784C + 6);  // room 0's sample bank name
    g_stop_label = AT(0x510B);
    const u16 before = [] {
        AH = 0x48;
        BX = 0xFFFF;
        rt_int(0x21, AT(0));
        return static_cast<u16>(BX);
    }();
    ASSERT_EQ(go(gm_01_4fa3, true), End::stopped) << log_text();
    EXPECT_EQ(w(rv::room_sample_bank_seg), 0);
    AH = 0x48;
    BX = 0xFFFF;
    rt_int(0x21, AT(0));
    EXPECT_EQ(static_cast<u16>(BX), before);
    EXPECT_TRUE(log_has("room sample bank ROOM0.SMP could not be read: the room plays no sample effects (1:504d)"))
        << log_text();
    EXPECT_TRUE(log_has("zone file ZONES.DAT cannot be opened: room 0 has no zones (1:5055)")) << log_text();
}

// ---- the zones ----

std::vector<u8> zone_records(int n) {
    std::vector<u8> r;
    for (int i = 0; i < n; ++i) {
        const std::vector<u8> z = {static_cast<u8>(i % 4),
                                   static_cast<u8>(10 + i),
                                   static_cast<u8>(i),
                                   0,
                                   20,
                                   0,
                                   static_cast<u8>(40 + i),
                                   0,
                                   99,
                                   0};
        r.insert(r.end(), z.begin(), z.end());
    }
    return r;
}

// A ZoneFile whose room 1 list lies at `offset` with `count` and the records given.
std::vector<u8> zone_file(u16 offset, u16 count, const std::vector<u8>& records) {
    std::vector<u8> f = {0, 0, static_cast<u8>(offset), static_cast<u8>(offset >> 8)};
    if (offset == 0) return f;
    f.resize(offset, 0);
    f.push_back(static_cast<u8>(count));
    f.push_back(static_cast<u8>(count >> 8));
    f.insert(f.end(), records.begin(), records.end());
    return f;
}

TEST_F(RoomLoader, ZoneListsLoadIntoABlockOfTheirOwn) {
    struct Case {
        const char* what;
        std::vector<u8> file;  // empty: no file
        u16 count;
        int paras;  // -1: no block
        const char* line;
    };
    const Case cases[] = {
        {"one record", zone_file(4, 1, zone_records(1)), 1, 1, nullptr},
        {"eight records", zone_file(4, 8, zone_records(8)), 8, 5, nullptr},
        {"offset 0", zone_file(0, 0, {}), 0, -1, nullptr},
        {"count 0", zone_file(4, 0, {}), 0, 0, nullptr},
        {"no file", {}, 0, -1, "zone file ZONES.DAT cannot be opened: room 1 has no zones (1:5055)"},
        {"no entry for the room",
         {0, 0},
         0,
         -1,
         "zone file ZONES.DAT has no entry for room 1: the room has no zones (1:506f)"},
        {"list past the end",
         {0, 0, 100, 0},
         0,
         -1,
         "zone file ZONES.DAT: the zone list of room 1 lies past its end: the room has no zones (1:5095)"},
        {"6553 records", zone_file(4, 6553, {}), 0, -1,
         "zone file ZONES.DAT: 6553 zones for room 1 are more than a block takes: the room has no zones (1:50b1)"},
        {"three of eight records", zone_file(4, 8, zone_records(3)), 3, 5,
         "zone file ZONES.DAT: room 1 has 3 of its 8 zones (1:50c5)"},
    };
    for (const Case& c : cases) {
        fresh_log();
        remove_data("ZONES.DAT");
        if (!c.file.empty()) write_data("ZONES.DAT", c.file);
        prepare();
        WR16(rv::current_room, 1);
        WR16(rv::zone_count, 7);  // stale values of the room before
        WR16(rv::walk_area_count, 5);
        WR16(rv::zone_segment, 0x1111);
        WR16(rv::room_strip_list, kFree);
        put(data_lin(kFree), std::vector<u8>(10, 0xFF));
        push16(0x784C + 8 + 6);  // room 1 has no sample bank
        g_stop_label = AT(0x510B);
        ASSERT_EQ(go(gm_01_4fa3, true), End::stopped) << c.what;
        EXPECT_EQ(w(rv::zone_count), c.count) << c.what;
        EXPECT_EQ(w(rv::walk_area_count), 0) << c.what;
        const u16 seg = w(rv::zone_segment);
        if (c.paras < 0) {
            EXPECT_EQ(seg, 0) << c.what;
        } else {
            ASSERT_NE(block(seg), nullptr) << c.what;
            EXPECT_EQ(block(seg)->size, c.paras) << c.what;
            const std::vector<u8> recs = zone_records(c.count);
            EXPECT_EQ(bytes(lin(seg), static_cast<u32>(recs.size())), recs) << c.what;
        }
        if (c.line) {
            EXPECT_TRUE(log_has(c.line)) << c.what << "\n" << log_text();
        }
    }
}

// ---- exits and rooms the tables do not hold ----

TEST_F(RoomLoader, ExitsAndRoomsBeyondTheTablesAreLogged) {
    prepare();
    WR16(rv::room_record_table + 2 * 4, 0);  // room 4's record word, which exit 130's reads
    AL = 1;
    BX = 130;  // its table word lies in the room record table: room 0
    g_stop_label = AT(0x4EE3);
    ASSERT_EQ(go(gm_01_4af0), End::stopped) << log_text();
    EXPECT_EQ(w(rv::current_room), 0);
    EXPECT_TRUE(log_has("room change through exit 130: the exit tables hold 0 to 125 (1:4af0)")) << log_text();

    fresh_log();
    prepare();
    WR16(rv::exit_room_table + 2, 80);  // exit 1 into room 80
    AL = 1;
    BX = 1;
    g_stop_fn = gm_01_525c;
    ASSERT_EQ(go(gm_01_4af0), End::stopped) << log_text();
    EXPECT_EQ(w(rv::current_room), 80);
    EXPECT_TRUE(log_has("room 80 entered: the room tables hold 0 to 77 (1:4d3c)")) << log_text();
}

// ---- the block release at the game's end and the snapshot ----

TEST_F(RoomLoader, BlockReleaseFreesTheRoomsBlocks) {
    prepare();
    const u16 keep = alloc(8), picture = alloc(8), bank = alloc(8);
    WR16(var::picture_buffer_seg, picture);
    WR16(rv::room_bank_seg, bank);
    WR16(rv::room_sample_bank_seg, 0);
    WR16(rv::zone_segment, 0);
    call(gm_01_525f);
    EXPECT_EQ(block(picture), nullptr);
    EXPECT_EQ(block(bank), nullptr);
    EXPECT_NE(block(keep), nullptr);  // segment 0 frees nothing
    EXPECT_EQ(w(var::picture_buffer_seg), picture);
    EXPECT_EQ(w(rv::room_bank_seg), bank);
    EXPECT_EQ(static_cast<u16>(ES), 0);
    EXPECT_EQ(static_cast<u8>(AH), 0x49u);
    EXPECT_EQ(static_cast<u16>(DS), kData);
}

// A room with all four blocks: the picture block, the SpriteBank, the SampleBank and the zone
// block are freed in that order, each with ES its own word, and ES ends on the zone block.
TEST_F(RoomLoader, BlockReleaseFreesInItsOrder) {
    prepare();
    const u16 picture = alloc(8), bank = alloc(8), samples = alloc(8), zones = alloc(8);
    WR16(var::picture_buffer_seg, picture);
    WR16(rv::room_bank_seg, bank);
    WR16(rv::room_sample_bank_seg, samples);
    WR16(rv::zone_segment, zones);
    static std::vector<std::pair<u16, std::string>>* seen = nullptr;
    std::vector<std::pair<u16, std::string>> frees;
    seen = &frees;
    host_log_hook = [](const char* line) { seen->emplace_back(static_cast<u16>(ES), line); };
    ScopedEnv trace("BRAK_TRACE21", "1");
    call(gm_01_525f);
    host_log_hook = nullptr;
    const std::vector<std::pair<u16, std::string>> want = {{picture, "int21 49 at 15266"},
                                                           {bank, "int21 49 at 1526f"},
                                                           {samples, "int21 49 at 15278"},
                                                           {zones, "int21 49 at 15281"}};
    EXPECT_EQ(frees, want);
    for (u16 seg : {picture, bank, samples, zones}) EXPECT_EQ(block(seg), nullptr) << std::hex << seg;
    EXPECT_EQ(static_cast<u16>(ES), zones);
}

TEST_F(RoomLoader, SnapshotSavesAndRestoresTheGameState) {
    prepare();
    const std::vector<u8> state = pattern(0x1DE1, 5);
    put(data_lin(0x35D0), state);
    put(data_lin(0x53B1), {0xA1, 0xA2});
    rt_load_seg(SR_ES, 0x2345);
    DX = 0x4444;
    BP = 0x5555;
    cpu.zf = 1;
    call(gm_01_4a77);
    const u16 seg = w(data_lin(0x53B3));
    ASSERT_NE(block(seg), nullptr);
    EXPECT_EQ(block(seg)->size, 0x1DF);
    EXPECT_EQ(bytes(lin(seg), 0x1DE1), state);
    EXPECT_EQ(static_cast<u16>(AX), seg);
    EXPECT_EQ(static_cast<u16>(BX), 0x1DF);
    EXPECT_EQ(static_cast<u16>(CX), 0);
    EXPECT_EQ(static_cast<u16>(SI), 0x53B1);
    EXPECT_EQ(static_cast<u16>(DI), 0x1DE1);
    EXPECT_EQ(static_cast<u16>(DX), 0x4444);
    EXPECT_EQ(static_cast<u16>(BP), 0x5555);
    EXPECT_EQ(static_cast<u16>(DS), kData);
    EXPECT_EQ(static_cast<u16>(ES), 0x2345);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(cpu.zf, 1u);

    put(data_lin(0x35D0), std::vector<u8>(0x1DE1, 0));
    put(data_lin(0x35C7), {9, 9, 0x55, 0x55});  // score, story flags
    put(data_lin(0x3593), {7, 7, 7, 7});
    call(gm_01_4a9d);
    std::vector<u8> want = state;
    EXPECT_EQ(bytes(data_lin(0x35D0), 0x1DE1), want);
    EXPECT_EQ(bytes(data_lin(0x35C7), 7), (std::vector<u8>{0, 0, 0, 0, 4, 4, 4}));
    EXPECT_EQ(bytes(data_lin(0x3593), 4), (std::vector<u8>{0, 0, 1, 0}));
    EXPECT_EQ(bytes(data_lin(0x53B1), 4),
              (std::vector<u8>{0xA1, 0xA2, static_cast<u8>(seg), static_cast<u8>(seg >> 8)}));
    EXPECT_EQ(static_cast<u16>(AX), kData);
    EXPECT_EQ(static_cast<u16>(CX), 0);
    EXPECT_EQ(static_cast<u16>(SI), 0x1DE1);
    EXPECT_EQ(static_cast<u16>(DI), 0x53B1);

    // Without a snapshot nothing is copied.
    fresh_log();
    WR16(data_lin(0x53B3), 0);
    put(data_lin(0x35D0), std::vector<u8>(0x1DE1, 0x33));
    call(gm_01_4a9d);
    EXPECT_EQ(bytes(data_lin(0x35D0), 0x1DE1), std::vector<u8>(0x1DE1, 0x33));
    EXPECT_TRUE(log_has("state restore without a snapshot (segment 0000): nothing copied (1:4a9d)")) << log_text();
    EXPECT_EQ(RD8(data_lin(0x3595)), 1u);

    // The lone returns change nothing but SP.
    for (fn f : {gm_01_4a76, gm_01_4a9c}) {
        for (int r : {R_AX, R_CX, R_DX, R_BX, R_BP, R_SI, R_DI}) cpu.r[r] = 0x1111u * static_cast<u32>(r + 1);
        const CPU before = cpu;
        call(f);
        for (int r : {R_AX, R_CX, R_DX, R_BX, R_BP, R_SI, R_DI}) EXPECT_EQ(cpu.r[r], before.r[r]);
    }
}

TEST_F(RoomLoader, SnapshotWithoutMemoryTakesTheFatalExit) {
    prepare();
    AH = 0x48;
    BX = 0xFFFF;
    rt_int(0x21, AT(0));
    alloc(static_cast<u16>(BX));  // all free memory taken
    g_stop_fn = gm_01_d598_fatal;
    ASSERT_EQ(go(gm_01_4a77), End::stopped);
    EXPECT_EQ(w(data_lin(0x53B3)), 0);
}

// ---- every continuation entry against the routine's own run ----

// The runs of the head: a new game (mode 0) with the MPU-401 and the Sound Blaster, through
// the object reset to the return; exits 75 and 79; a restore (mode 1) of a player in
// the room bank at column 4, which changes the room and runs to the return.
TEST_F(RoomLoader, EntriesEndAsTheHeadsRun) {
    struct Fixture {
        const char* what;
        u8 mode;
        u16 exit;
        std::vector<EntryCase> cases;
    };
    // The head's frame is six words (BP, three locals, the caller's DS and ES); SI the exit's
    // ExitRecord and DI the player record from the mode-0 placement on.
    constexpr const char* kApply = "store es:2c2b word";       // the ExitRecord's first word copied
    constexpr const char* kColumn = "store ds:[si+c] byte";    // the remapped column into the record
    constexpr const char* kPictureSeg = "store cs:0016 word";  // picture_buffer_seg
    const NotStated column_regs = not_stated("the comments give the column's computation, not its registers");
    // The reads before these stores need the open file, which a cold entry does not have.
    const NotStated after_reads = not_stated("the store follows reads of a file that only the head's run has open");
    const Fixture fixtures[] = {
        {"new game",
         0,
         0xFFFF,
         {{0x4b55, gm_01_4b55, 1, nullptr, Place{6, "BX=ffff DF=0", "AX DX SI DI", kApply}},
          {0x4b94, gm_01_4b94, 1, nullptr, Place{6, "BX=ffff SI DI=2c2b DF=0", "none", kApply}},
          {0x4bb2, gm_01_4bb2, 1, nullptr, Place{6, "BX=ffff SI DI=2c2b DF=0", "none", kApply}},
          {0x4bd0, gm_01_4bd0, 1, nullptr, Place{6, "BX=ffff SI DI=2c2b DF=0", "none", kApply}},
          {0x4bee, gm_01_4bee, 1, nullptr, Place{6, "BX=ffff SI DI=2c2b DF=0", "none", kApply}},
          {0x4c0c, gm_01_4c0c, 1, nullptr, Place{6, "BX=ffff SI DI=2c2b DF=0", "none", kApply}},
          {0x4c2a, gm_01_4c2a, 1, nullptr, Place{6, "SI DI=2c2b DF=0", "none", kApply}},
          // The new game's record names bank file 0; the destination is room 0, whose tune 0 is
          // not the current one (none), and which has zones and a sample bank.
          {0x4c9b, gm_01_4c9b, 1, nullptr, Place{6, "AL BX", "none", "store ds:2c3f byte"}},
          {0x4cd7, gm_01_4cd7, 1, nullptr, Place{6, "AL BX", "none", "store ds:9974 byte"}},
          {0x4d3c, gm_01_4d3c, 1, nullptr, Place{6, "BX DX", "none", "store ds:8082 word"}},
          {0x4ddf, gm_01_4ddf, 1, nullptr, Place{6, "DX", "AL BX", "call 7d5d"}},
          {0x4df0, gm_01_4df0, 1, nullptr, Place{6, "AL BX DX", "none", "call 7d5d"}},
          {0x4e8a, gm_01_4e8a, 1, nullptr, Place{8, "SP+0 SP+2", "BX DX", "store ds:9926 word"}},
          // AX = the handle of the picture file, the first one open (after 0 to 4); its store of
          // picture_buffer_seg comes after the reads.
          {0x4ee3, gm_01_4ee3, 1, nullptr, Place{6, "AX=0005 SI", "AX BX CX DX", after_reads}},
          {0x4f08, gm_01_4f08, 1, nullptr, Place{6, "AX CX SI", "none", kPictureSeg}},
          // On the stack the RoomFileEntry's +6: the sample bank's name, pushed with DS.
          {0x4fa3, gm_01_4fa3, 1, nullptr, Place{7, "SP+0 CF=0", "AX SI", "push"}},
          {0x5081, gm_01_5081, 1, nullptr, Place{6, "BX=0005 DF=0", "AX BX CX DX", after_reads}},
          {0x50b8, gm_01_50b8, 1, nullptr, Place{6, "AX CX DX", "none", "store cs:0018 word"}}}},
        {"exit 75",
         0,
         75,
         // World x 900: exit 75 gives 834, made 805 (column 20).
         {{0x4b86, gm_01_4b86, 1, nullptr, Place{6, "AX=0342 BX=004b SI DI=2c2b DF=0", column_regs, kColumn}},
          {0x4b8e, gm_01_4b8e, 1, nullptr, Place{6, "BX=004b SI DI=2c2b DF=0", column_regs, kColumn}},
          {0x4c2c, gm_01_4c2c, 1, nullptr, Place{6, "AX=0325 BX=004b SI DI=2c2b DF=0", column_regs, kColumn}}}},
        {"exit 79",
         0,
         79,
         {{0x4c00, gm_01_4c00, 1, nullptr,
           Place{6, "AX=02f2 DX=03bc BX=004f SI DI=2c2b DF=0", column_regs, kColumn}}}},
        {"restore",
         1,
         1,
         {{0x4c9b, gm_01_4c9b, 1, nullptr, Place{6, "AL=fe BX", "none", "store ds:2c3f byte"}},
          {0x4d3c, gm_01_4d3c, 1, nullptr, Place{6, "BX DX", "none", "store ds:8082 word"}},
          {0x4ee3, gm_01_4ee3, 1, nullptr, Place{6, "AX=0005 SI", "AX BX CX DX", after_reads}},
          // The blank column of room 0: the strip buffer zeroed; the strip list's BX pushed.
          {0x510b, gm_01_510b, 1, nullptr, Place{7, "ES DI=0000 DF=0", "AX CX", "store es:0000 word"}},
          // The retrace wait, with AX and DX pushed.
          {0x5239, gm_01_5239, 1, nullptr, Place{8, "DX=03da", "none", "in 3da"}}}},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.what);
        EntryEquivalence eq(
            [&] {
                prepare(4, 3);
                WR8(data_lin(0x806C), 0xFF);  // an empty start string: no interface waits out
                host.max_frames = 2000;       // a run that goes astray ends
                WR16(rv::player_x, 900);      // exit 75: the remap gives 834, which becomes 805
                if (f.mode == 1) {
                    WR8(rv::player_bank, 0xFE);
                    WR8(rv::scroll_column, 4);  // columns 4 to 13: the blank one among them
                    WR16(rv::scroll_x, 128);
                }
            },
            [&] {
                AL = f.mode;
                BX = f.exit;
                call(gm_01_4af0);
            });
        eq.check(f.cases);
    }
}

TEST_F(RoomLoader, SnapshotEntryEndsAsTheHeadsRun) {
    EntryEquivalence eq([&] { prepare(); }, [&] { call(gm_01_4a77); });
    eq.check({{0x4a8d, gm_01_4a8d, 1, nullptr, Place{2, "AX SI DF=0", "none", "store ds:53b3 word"}}});
}

}  // namespace

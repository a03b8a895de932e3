// The icon panel: the build and the empty-slot handler against a painter of our own, the
// command set-ups, the score display, the open with its slides and close, the selection loop's
// highlight, frame, pointer and input, and every entry of the panel's routines against its
// head's run.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "entry_equivalence.h"
#include "screen_fixture.h"

using namespace test;
using namespace gm;

namespace {

constexpr u16 kStripSeg = 0xAEF6;  // behind both pages and the background, before the pointer blocks
constexpr u32 kStripBase = 0xEF60;
constexpr u32 kDisplayBase = kPage1Base;  // draw_page 0xA001: the page on display is 0xA587

constexpr u32 kRecordDirty = code_lin(0x0BF7);
constexpr u32 kPanelPage = code_lin(0xD582);
constexpr u32 kInputDevice = data_lin(0x0AD5);
constexpr u32 kPassCount = data_lin(0xB607);
constexpr u32 kPanelOffset = data_lin(0xB608);
constexpr u32 kHighlightX = data_lin(0xB60A);
constexpr u32 kHandlers = data_lin(0xB60C);
constexpr u32 kSlotIds = data_lin(0xB620);
constexpr u32 kKind = data_lin(0xB634);
constexpr u32 kClick = data_lin(0xB636);
constexpr u32 kFirstObject = data_lin(0xB638);
constexpr u32 kColours = data_lin(0xB63E);
constexpr u32 kCommands = data_lin(0xB686);
constexpr u32 kMark = data_lin(0xBC10);
constexpr u32 kClasses = data_lin(0x524D);
constexpr u32 kInventory = data_lin(0x5225);
constexpr u32 kExtraItems = data_lin(0x5239);
constexpr u32 kPlayer = data_lin(0x2C2B);
constexpr u32 kPlayerStream = data_lin(0x2C3B);
constexpr u32 kScriptedLinks[3] = {data_lin(0x1A36), data_lin(0x1A3C), data_lin(0x1A42)};
constexpr u32 kKeyDown = data_lin(0x988D);
constexpr u32 kMouseX = data_lin(0x9912), kMouseY = data_lin(0x9914);
constexpr u32 kJoyButtons = data_lin(0x99C3), kJoyX = data_lin(0x99C4);
constexpr u32 kScore = data_lin(0x35C7);

constexpr u8 kEsc = 0x01, kEnter = 0x1C, kF1 = 0x3B, kLeft = 0x4B, kRight = 0x4D;

// Pictures of the icon bank: icon n a 24 x 24 square of colour 100 + n with a transparent
// diagonal; the selection mark a ring of colour 250.
Picture icon_picture(int n) {
    Picture p(24, std::vector<int>(24, 100 + n));
    for (int i = 0; i < 24; ++i) p[static_cast<size_t>(i)][static_cast<size_t>(i)] = -1;
    return p;
}
Picture mark_picture() {
    Picture p(24, std::vector<int>(24, -1));
    for (int i = 0; i < 24; ++i) {
        p[0][static_cast<size_t>(i)] = p[23][static_cast<size_t>(i)] = 250;
        p[static_cast<size_t>(i)][0] = p[static_cast<size_t>(i)][23] = 250;
    }
    return p;
}
constexpr int kIcons = 40;
u8 picture_pixel(int x, int y) { return static_cast<u8>(16 + ((x / 8) + y) % 64); }
// Object n shows icon 26 + n % 8.
u8 object_icon(int n) { return static_cast<u8>(26 + n % 8); }

// The VGA's planes as they are, without touching a latch or a register.
Planes snap() {
    std::vector<u8> s(kVgaSnapshotSize);
    vga_snapshot(s.data());
    Planes pl;
    for (u32 p = 0; p < 4; ++p) {
        pl[p].resize(0x10000);
        for (u32 o = 0; o < 0x10000; ++o) pl[p][o] = s[o * 4 + p];
    }
    return pl;
}
// The first difference between n rows (320 pixels each, 112-byte rows) of two plane sets.
std::string rows_diff(const Planes& a, u32 abase, const Planes& b, u32 bbase, int rows) {
    for (int r = 0; r < rows; ++r)
        for (u32 k = 0; k < 80; ++k)
            for (u32 p = 0; p < 4; ++p) {
                const u8 va = a[p][(abase + 112 * static_cast<u32>(r) + k) & 0xFFFF];
                const u8 vb = b[p][(bbase + 112 * static_cast<u32>(r) + k) & 0xFFFF];
                if (va != vb)
                    return "row " + std::to_string(r) + " pixel " + std::to_string(4 * k + p) + ": " +
                           std::to_string(va) + " against " + std::to_string(vb);
            }
    return "";
}

// The stand-in hook of a test, and its pass script, called once per pass during the pass's
// retrace wait (after the frame and the pointer are drawn, before the input is read).
std::function<bool(fn)> g_standin;
std::function<void(int)> g_on_pass;
int g_last_pass = 0;

class Panel : public ScreenMachine {
protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        setup_panel();
    }
    void TearDown() override {
        rt_standin = nullptr;
        rt_port_trace = nullptr;
        g_standin = nullptr;
        g_on_pass = nullptr;
        ScreenMachine::TearDown();
    }
    void renew() {
        reset();
        setup_panel();
    }
    void setup_panel() {
        next_frame = 1.0;  // the frame and timer times follow the clock the set-up set back
        next_timer = 1.0;
        WR16(code_lin(0xD57E), kStripSeg);
        const u16 picture = alloc(0x281);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 320; ++x) WR8(lin(picture, static_cast<u32>(320 * y + x)), picture_pixel(x, y));
        WR16(code_lin(0xD580), picture);
        WR16(code_lin(0xD584), alloc(0x281));
        std::vector<Picture> icons;
        for (int n = 0; n < kIcons; ++n) icons.push_back(icon_picture(n));
        WR16(code_lin(0xD57A), make_bank(icons));
        put(kMark, encode_sprite(mark_picture()));
        for (u32 id = 0; id < 23; ++id) WR16(kCommands + 2 * id, 0xE15E);
        for (u32 i = 0; i < 24; ++i)
            put(kColours + 3 * i, {static_cast<u8>(i), static_cast<u8>(2 * i), static_cast<u8>(63 - i)});
        for (int n = 0; n < 512; ++n) WR8(kClasses + 2 * static_cast<u32>(n) + 1, object_icon(n));
        WR8(kInputDevice, 0);
        for (u32 i = 0; i < 128; ++i) WR8(kKeyDown + i, 0);
        put(data_lin(0x9916), {0, 0, 0x3F, 0x01, 0, 0, 199, 0});  // mouse limits 0..319, 0..199
        WR16(kMouseX, 160);
        WR16(kMouseY, 50);
        put(data_lin(0x99BA), {40, 0, 80, 0, 40, 0, 80, 0});  // joy_thresholds
        WR16(kJoyX, 60);
        WR16(kJoyX + 2, 60);
        WR8(kRecordDirty, 1);
        WR16(kPlayerStream, 0);
        WR16(kHighlightX, 16);
        write_planes(pattern_planes(5));
        g_last_pass = 0;
        on_look_ = [](u64) {
            if (!g_on_pass) return;
            const int p = static_cast<int>(RD8(kPassCount));
            if (p == g_last_pass) return;
            g_last_pass = p;
            if (p > 240) {  // a run that does not close: end it
                WR8(kKeyDown + kEsc, 0xFF);
                return;
            }
            g_on_pass(p);
        };
        rt_standin = [](fn f) { return g_standin ? g_standin(f) : false; };
    }

    // Opens the panel as the frame loop does, with the script, and runs it until it closes.
    int open(std::function<void(int)> script) {
        g_on_pass = std::move(script);
        g_last_pass = 0;
        rt_load_seg(SR_DS, kData);
        rt_load_seg(SR_ES, 0x0777);
        const int code = exit_code_of([&] { call(gm_01_dae2, 0x0732); });
        g_on_pass = nullptr;
        return code;
    }
    static void key(u8 scan, bool down = true) { WR8(kKeyDown + scan, down ? 0xFF : 0); }
    static void set_ids(const std::vector<u16>& ids) {
        for (u32 i = 0; i < 10; ++i) WR16(kSlotIds + 2 * i, i < ids.size() ? ids[i] : 0xFFFF);
    }
    static std::vector<u16> words(u32 at, u32 n = 10) {
        std::vector<u16> v;
        for (u32 i = 0; i < n; ++i) v.push_back(static_cast<u16>(RD16(at + 2 * i)));
        return v;
    }

    // The strip the build must compose for ids and first_object, from the planes as they were.
    static Planes expected_strip(Planes pl, const std::vector<u16>& ids, u16 first) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 320; ++x) pixel(pl, kStripBase, 448, x, y) = picture_pixel(x, y);
        for (size_t i = 0; i < ids.size() && i < 10; ++i) {
            const u16 id = ids[i];
            if (id == 0xFFFF) break;
            if (id >= 0x8000) continue;
            const int x = 32 * static_cast<int>(i) + 4;
            paint(pl, kStripBase, icon_picture(id <= 25 ? id : object_icon(id - 26)), x, 4, false);
            if (id >= 26 && id - 26 == first) paint(pl, kStripBase, mark_picture(), x, 4, false);
        }
        return pl;
    }
};

// ---- the build and the empty-slot handler ----

TEST_F(Panel, BuildHandlersAndStrip) {
    const struct {
        const char* name;
        std::vector<u16> ids;
        u16 first;
        std::vector<u16> handlers;
    } cases[] = {
        {"commands, an empty slot, an id behind it",
         {0, 1, 2, 3, 0xFFFF, 30, 4, 5, 6, 7},
         0xFFFF,
         {0xC000, 0xC001, 0xC002, 0xC003, 0xDE96, 0xDE96, 0xDE96, 0xDE96, 0xDE96, 0xDE96}},
        {"all empty", {}, 0xFFFF, std::vector<u16>(10, 0xDE96)},
        {"extra items and objects",
         {23, 24, 25, 26, 30, 22, 31, 26, 40, 41},
         0xFFFF,
         {0x3B53, 0x3B53, 0x3B53, 0x3B53, 0x3B53, 0xC016, 0x3B53, 0x3B53, 0x3B53, 0x3B53}},
        {"the first object marked, twice",
         {26, 30, 27, 30},
         4,
         {0x3B53, 0x3B53, 0x3B53, 0x3B53, 0xDE96, 0xDE96, 0xDE96, 0xDE96, 0xDE96, 0xDE96}},
        {"ids of 0x8000 and more: the empty-slot handler, no icon",
         {0x8000, 5, 0xFFFE, 0xC123, 26},
         0xFFFF,
         {0xDE96, 0xC005, 0xDE96, 0xDE96, 0x3B53, 0xDE96, 0xDE96, 0xDE96, 0xDE96, 0xDE96}},
    };
    for (const auto& k : cases) {
        renew();
        for (u32 id = 0; id < 23; ++id) WR16(kCommands + 2 * id, 0xC000 + id);
        WR16(kClick, 0x3B53);
        WR16(kFirstObject, k.first);
        set_ids(k.ids);
        WR8(kRecordDirty, 0);
        const Planes before = snap();
        rt_load_seg(SR_DS, kData);
        rt_load_seg(SR_ES, 0x0777);
        BP = 0x7171;
        call(gm_01_defb);
        EXPECT_EQ(words(kHandlers), k.handlers) << k.name;
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(static_cast<u16>(DS), kData);
        EXPECT_EQ(static_cast<u16>(ES), 0x0777);
        EXPECT_EQ(static_cast<u16>(BP), 0x7171);
        expect_same_planes(expected_strip(before, k.ids, k.first), snap(), k.name);
    }
    EXPECT_TRUE(log_has("icon panel: slot id 8000 is no panel id; the slot stays empty"));
}

TEST_F(Panel, EmptySlotHandler) {
    for (u16 stream : {0x0000, 0x1A2E}) {
        renew();
        for (u32 id = 0; id < 23; ++id) WR16(kCommands + 2 * id, 0xC000 + id);
        WR16(kFirstObject, 3);
        WR16(kPlayerStream, stream);
        WR8(kRecordDirty, 0);
        const Planes before = snap();
        rt_load_seg(SR_ES, 0x0777);
        call(gm_01_de96);
        EXPECT_EQ(words(kSlotIds), (std::vector<u16>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(RD16(kFirstObject), 0xFFFFu);
        std::vector<u16> handlers;
        for (u16 i = 0; i < 10; ++i) handlers.push_back(0xC000 + i);
        Planes want = expected_strip(before, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0xFFFF);
        if (stream) {  // commands 1 and 2 marked and disabled while the player's stream runs
            handlers[1] = handlers[2] = 0xDE96;
            paint(want, kStripBase, mark_picture(), 36, 4, false);
            paint(want, kStripBase, mark_picture(), 68, 4, false);
        }
        EXPECT_EQ(words(kHandlers), handlers) << stream;
        expect_same_planes(want, snap(), "stream " + std::to_string(stream));
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(static_cast<u16>(ES), 0x0777);
    }
}

// ---- the command set-ups ----

struct NearObject {
    int record;
    u16 kind;
    u8 classes;
};

TEST_F(Panel, SetUps) {
    const struct {
        const char* name;
        fn setup;
        std::vector<u16> inventory, extra;
        std::vector<NearObject> near;
        std::vector<u16> ids;
        u16 click;  // 0: unchanged
    } cases[] = {
        {"inventory to look at", gm_01_dfd3, {175, 177}, {}, {}, {201, 203}, 0xDE96},
        {"a full inventory",
         gm_01_dfd3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {},
         {},
         {27, 28, 29, 30, 31, 32, 33, 34, 35, 36},
         0xDE96},
        {"an empty inventory", gm_01_dfd3, {}, {}, {}, {}, 0xDE96},
        {"pick-up: class 2 near", gm_01_dffc, {}, {}, {{2, 40, 0x02}, {3, 41, 0x01}, {4, 42, 0x03}}, {66, 68}, 0x563A},
        {"extra items", gm_01_e010, {}, {0, 1, 2, 5}, {}, {23, 24, 25, 28}, 0x32DE},
        {"second command page", gm_01_e039, {}, {}, {}, {15, 16, 17, 18, 19, 20, 21, 22}, 0},
        {"inventory for an interaction", gm_01_e0c0, {7, 8, 9}, {}, {}, {33, 34, 35}, 0x3B53},
        {"class 1 near", gm_01_e0e9, {}, {}, {{2, 40, 0x02}, {3, 41, 0x01}, {4, 42, 0x03}}, {67, 68}, 0x384A},
        {"inventory for an item command", gm_01_e0fd, {12}, {}, {}, {38}, 0x2FCA},
        {"third command page", gm_01_e126, {}, {}, {}, {10, 11, 12}, 0},
        {"class 5 near", gm_01_e14a, {}, {}, {{2, 40, 0x02}, {3, 41, 0x01}, {4, 42, 0x04}}, {67, 68}, 0x3143},
    };
    for (const auto& k : cases) {
        renew();
        for (u32 i = 0; i < 10; ++i) {
            WR16(kInventory + 2 * i, i < k.inventory.size() ? k.inventory[i] : 0xFFFF);
            WR16(kExtraItems + 2 * i, i < k.extra.size() ? k.extra[i] : 0xFFFF);
        }
        // The player at (100, 50), 20 x 40; the objects on its feet.
        WR8(kPlayer, 1);
        put(kPlayer + 2, {100, 0, 50, 0, 20, 0, 40, 0});
        for (const NearObject& o : k.near) {
            const u32 r = data_lin(0x2C0A + 33 * static_cast<u32>(o.record));
            WR8(r, 1);
            put(r + 2, {110, 0, 85, 0, 10, 0, 10, 0});
            WR16(r + 12, 0);
            WR16(r + 14, o.kind);
            WR8(kClasses + 2u * o.kind, o.classes);
        }
        WR16(kClick, 0x1111);
        WR8(kRecordDirty, 0);
        const Planes before = snap();
        rt_load_seg(SR_DS, kData);
        rt_load_seg(SR_ES, 0x0777);
        call(k.setup);
        std::vector<u16> ids = k.ids;
        ids.resize(10, 0xFFFF);
        EXPECT_EQ(words(kSlotIds), ids) << k.name;
        EXPECT_EQ(RD16(kClick), k.click ? k.click : 0x1111u) << k.name;
        EXPECT_EQ(cpu.cf, 0u) << k.name;
        expect_same_planes(expected_strip(before, ids, 0xFFFF), snap(), k.name);
    }
    // 1:E15E does nothing but clear CF.
    renew();
    set_ids({4, 5});
    cpu.cf = 1;
    call(gm_01_e15e);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(words(kSlotIds, 2), (std::vector<u16>{4, 5}));
}

// An interaction command records its slot; kinds 1 and 3 to 7 offer the inventory, the others
// the objects near the player with the inventory switch in slot 0, except kinds 1 and 6.
TEST_F(Panel, InteractionCommand) {
    for (u16 kind = 0; kind < 10; ++kind) {
        renew();
        WR16(kInventory, 50);
        WR16(kInventory + 2, 0xFFFF);
        WR8(kPlayer, 1);
        put(kPlayer + 2, {100, 0, 50, 0, 20, 0, 40, 0});
        const u32 r = data_lin(0x2C0A + 33 * 5);
        WR8(r, 1);
        put(r + 2, {110, 0, 85, 0, 10, 0, 10, 0});
        WR16(r + 14, 60);
        WR8(kClasses + 120, 0x01);
        BX = kind;
        SI = 2 * kind;
        call(gm_01_e05b);
        EXPECT_EQ(RD16(kKind), kind);
        EXPECT_EQ(RD16(kClick), 0x3B53u);
        EXPECT_EQ(cpu.cf, 0u);
        const bool inventory_first = kind == 1 || (kind >= 3 && kind <= 7);
        std::vector<u16> want = inventory_first ? std::vector<u16>{76} : std::vector<u16>{0, 86};
        want.resize(10, 0xFFFF);
        EXPECT_EQ(words(kSlotIds), want) << kind;
        if (!inventory_first) {
            EXPECT_EQ(RD16(kHandlers), 0xE0C0u) << kind;
        }
    }
    // 1:E07F again for kinds 1 and 6 (the dispatch's second object): ten objects, no switch,
    // the first object marked where it stands.
    for (u16 kind : {1, 6, 2}) {
        renew();
        WR8(kPlayer, 1);
        put(kPlayer + 2, {100, 0, 50, 0, 20, 0, 40, 0});
        for (int n = 0; n < 10; ++n) {
            const u32 r = data_lin(0x2C0A + 33 * static_cast<u32>(2 + n));
            WR8(r, 1);
            put(r + 2, {110, 0, 85, 0, 10, 0, 10, 0});
            WR16(r + 14, static_cast<u16>(60 + n));
            WR8(kClasses + 2u * (60 + n), 0x01);
        }
        WR16(kKind, kind);
        WR16(kFirstObject, 63);
        WR8(kRecordDirty, 0);
        const Planes before = snap();
        call(gm_01_e07f);
        std::vector<u16> want;
        if (kind == 2) want.push_back(0);
        for (u16 n = 0; want.size() < 10; ++n) want.push_back(86 + n);
        EXPECT_EQ(words(kSlotIds), want) << kind;
        EXPECT_EQ(RD16(kHandlers), kind == 2 ? 0xE0C0u : 0x3B53u) << kind;
        EXPECT_EQ(cpu.zf, kind == 2 ? 0u : 1u) << kind;
        expect_same_planes(expected_strip(before, want, 63), snap(), "first object " + std::to_string(kind));
    }
}

// The score and its percentage of 478 into the two fields, then the boxes until an answer of 1.
TEST_F(Panel, ScoreDisplay) {
    for (u32 i = 0; i < 16; ++i) WR8(code_lin(0x79B8 + i), static_cast<u8>("0123456789ABCDEF"[i]));
    const struct {
        u16 score;
        const char *digits, *percent;
    } cases[] = {
        {0, "  0", "  0"},      {4, "  4", "  0"},      {239, "239", " 50"},    {478, "478", "100"},
        {0x7FFF, "767", "855"}, {0x8000, "#68", "855"}, {0xFFFF, " -1", "710"},
    };
    struct Box {
        std::vector<u16> shown;
        std::vector<u32> answers;
    };
    static Box box;
    g_standin = [](fn f) {
        if (f != gm_01_d623) return false;
        box.shown.push_back(SI);
        const size_t n = box.shown.size() - 1;
        cpu.cf = n < box.answers.size() ? box.answers[n] : 0;
        AX = BX = CX = DX = DI = 0x9999;
        ret_near();
        return true;
    };
    for (const auto& k : cases) {
        for (u32 i = 0; i < 3; ++i) WR8(data_lin(0xB772 + i), '#'), WR8(data_lin(0xB78C + i), '#');
        WR16(kScore, k.score);
        put(data_lin(0xB74E), {0x00, 0xB8, 0x40, 0xB8, 0xFF, 0xFF});  // boxes at DS:B800 and DS:B840
        box = {{}, {0, 0}};
        call(gm_01_e160);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(get(data_lin(0xB772), 3).data()), 3), k.digits) << k.score;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(get(data_lin(0xB78C), 3).data()), 3), k.percent) << k.score;
        EXPECT_EQ(box.shown, (std::vector<u16>{0xB800, 0xB840}));
        EXPECT_EQ(cpu.cf, 0u);
    }
    // An answer of 1 (the second button or a key) ends the sequence at once.
    box = {{}, {1}};
    call(gm_01_e160);
    EXPECT_EQ(box.shown, (std::vector<u16>{0xB800}));
    EXPECT_EQ(cpu.cf, 0u);
}

// ---- the open, the slides and the close ----

// The bottom or top of the panel by the mouse's y; the band under it saved, the strip slid in
// (rows 168 to 199, or 0 to 31, equal the strip), nothing else of the page touched; Esc puts
// the band back and returns with the caller's DS, ES and SP; record_dirty 0 while open.
TEST_F(Panel, OpenSlideInAndEscape) {
    const struct {
        u8 input;
        u16 mouse_y;
        u16 offset;
    } cases[] = {{1, 99, 0}, {1, 100, 0x4980}, {1, 0xFFF0, 0}, {0, 150, 0}, {2, 150, 0}};
    for (const auto& k : cases) {
        renew();
        WR8(kInputDevice, k.input);
        WR16(kMouseX, 77);
        WR16(kMouseY, k.mouse_y);
        WR16(kHighlightX, 240);
        for (u32 a : kScriptedLinks) WR16(a, 0x1A3C);
        const Planes page_before = snap();
        static Planes slid;
        static bool got;
        got = false;
        rt_port_trace = [](u32 port, u32) {
            if (port == 0x3C8 && !got) slid = snap(), got = true;  // the first pass's colour step
        };
        static u8 dirty_open;
        const u16 sp = SP;
        const int code = open([](int pass) {
            if (pass == 1) dirty_open = static_cast<u8>(RD8(kRecordDirty));
            if (pass == 2) key(kEsc);
        });
        rt_port_trace = nullptr;
        const std::string what = "input " + std::to_string(k.input) + " y " + std::to_string(k.mouse_y);
        EXPECT_EQ(code, -1) << what;
        EXPECT_EQ(RD16(kPanelOffset), k.offset) << what;
        EXPECT_EQ(RD16(kPanelPage), kPage1) << what;
        EXPECT_EQ(RD16(kHighlightX), k.input == 1 ? 77u : 240u) << what;
        for (u32 a : kScriptedLinks) EXPECT_EQ(RD16(a), 0u) << what;
        ASSERT_TRUE(got);
        const Planes strip = snap();  // the slide-out leaves the band in the strip area
        const int row = k.offset ? 168 : 0;
        EXPECT_EQ(rows_diff(slid, kDisplayBase + k.offset,
                            expected_strip(page_before, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0xFFFF), kStripBase, 32),
                  "")
            << what << ": the slid-in panel";
        EXPECT_EQ(rows_diff(slid, kDisplayBase, page_before, kDisplayBase, row), "") << what << ": above the panel";
        EXPECT_EQ(rows_diff(slid, kDisplayBase + 112 * static_cast<u32>(row + 32), page_before,
                            kDisplayBase + 112 * static_cast<u32>(row + 32), 168 - row),
                  "")
            << what << ": below the panel";
        EXPECT_EQ(rows_diff(strip, kDisplayBase, page_before, kDisplayBase, 200), "") << what << ": the band put back";
        EXPECT_EQ(rows_diff(strip, kStripBase, page_before, kDisplayBase + k.offset, 32), "")
            << what << ": the strip area holds the band";
        EXPECT_EQ(dirty_open, 0) << what;
        EXPECT_EQ(RD8(kRecordDirty), 1u) << what;
        EXPECT_EQ(static_cast<u16>(DS), kData) << what;
        EXPECT_EQ(static_cast<u16>(ES), 0x0777) << what;
        EXPECT_EQ(static_cast<u16>(SP), sp) << what;
        EXPECT_EQ(RD8(kKeyDown + kEsc), 0xFFu) << what << ": Esc stays held";
    }
}

// The slides wait for a retrace start per step: the bottom slide-in eight times, the top one
// eight times with a busy loop after each; the bottom slide-out eight times, the top one seven.
TEST_F(Panel, SlideRetraceWaits) {
    for (u16 offset : {0, 0x4980}) {
        for (fn slide : {gm_01_d8c4, gm_01_d99f}) {
            renew();
            WR16(kPanelOffset, offset);
            WR16(kPanelPage, kPage1);
            // The retraces that begin from the slide's switch to write mode 1 (after its band
            // copy) on; the copies between them are short.
            static int waits;
            static bool in_retrace, counting;
            waits = 0;
            in_retrace = counting = false;
            rt_port_trace = [](u32 port, u32 v) { counting = counting || (port == 0x3CE && v == 5); };
            on_look_ = [](u64) {
                if (!counting) return;
                const double frame = now * 70.086;
                const bool r = frame - std::floor(frame) > 0.92;  // as the retrace bit follows the clock
                if (r && !in_retrace) ++waits;
                in_retrace = r;
            };
            call(slide);
            on_look_ = nullptr;
            rt_port_trace = nullptr;
            const bool top_in = slide == gm_01_d8c4 && offset == 0;
            const int want = slide == gm_01_d8c4 || offset ? 8 : 7;
            if (top_in) {
                EXPECT_GT(waits, 2 * want) << "the busy loop after each wait spans frames";
            } else {
                EXPECT_EQ(waits, want) << (slide == gm_01_d8c4 ? "in " : "out ") << offset;
            }
            vga_out(0x3CE, 5);
            EXPECT_EQ(vga_in(0x3CF) & 3, 0u) << "write mode 0 after the slide";
            EXPECT_EQ(cpu.df, 0u);
        }
    }
}

// The retrace waits have no time limit: with the clock held still for 300000 reads of the status
// port inside the slide-in's first wait, nothing is copied until the retrace comes.
TEST_F(Panel, RetraceWaitsHaveNoTimeLimit) {
    WR16(kPanelOffset, 0x4980);
    WR16(kPanelPage, kPage1);
    static bool waiting;
    static u64 held;
    static Planes at_release;
    waiting = false;
    held = 0;
    rt_port_trace = [](u32 port, u32 v) { waiting = waiting || (port == 0x3CE && v == 5); };
    on_look_ = [](u64) {
        if (!waiting || held > 300000) return;
        if (++held <= 300000) {
            now -= 0.00001;  // the look moved the clock on: take it back
            if (held == 300000) at_release = snap();
        }
    };
    const Planes before = snap();
    call(gm_01_d8c4);
    rt_port_trace = nullptr;
    on_look_ = nullptr;
    EXPECT_GT(held, 300000u);
    EXPECT_EQ(rows_diff(at_release, kDisplayBase, before, kDisplayBase, 200), "") << "copied before the retrace";
    EXPECT_NE(rows_diff(snap(), kDisplayBase + 0x4980, before, kDisplayBase + 0x4980, 32), "") << "slid in after it";
}

// A handler that returns CF = 1 with AX = 0x8000 closes the panel without the slide-out: the
// panel stays on the page and in the strip area.
TEST_F(Panel, CloseWithout0x8000SlideOut) {
    for (u16 ax : {0x8000, 0x8001}) {
        renew();
        WR16(kCommands + 2 * 2, 0xE15E);
        WR16(kHighlightX, 80);  // slot 2
        g_standin = [ax](fn f) {
            if (f != gm_01_e15e) return false;
            AX = ax;
            cpu.cf = 1;
            ret_near();
            return true;
        };
        const Planes before = snap();
        const u16 sp = SP;
        open([](int pass) {
            if (pass == 2) key(kEnter);
        });
        const Planes after = snap();
        const Planes panel = expected_strip(before, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0xFFFF);
        if (ax == 0x8000) {
            EXPECT_EQ(rows_diff(after, kDisplayBase, panel, kStripBase, 32), "") << "the panel stays on the page";
            EXPECT_EQ(rows_diff(after, kStripBase, panel, kStripBase, 32), "") << "and in the strip area";
        } else {
            EXPECT_EQ(rows_diff(after, kDisplayBase, before, kDisplayBase, 32), "") << "the band put back";
        }
        EXPECT_EQ(RD8(kRecordDirty), 1u);
        EXPECT_EQ(static_cast<u16>(SP), sp);
        EXPECT_EQ(RD8(kKeyDown + kEnter), 0u) << "Enter is cleared";
    }
}

// ---- the selection loop ----

// DAC entry 255 gets highlight colour 0 in the first pass and the next one every fourth pass,
// entry 0 again after entry 23.
TEST_F(Panel, HighlightColourEveryFourthPass) {
    struct Step {
        int pass;
        std::vector<u8> rgb;
    };
    static std::vector<Step> steps;
    steps.clear();
    rt_port_trace = [](u32 port, u32 v) {
        if (port == 0x3C8) {
            EXPECT_EQ(v, 0xFFu);
            steps.push_back({static_cast<int>(RD8(kPassCount)), {}});
        } else if (port == 0x3C9 && !steps.empty()) {
            steps.back().rgb.push_back(static_cast<u8>(v));
        }
    };
    open([](int pass) {
        if (pass == 102) key(kEsc);
    });
    rt_port_trace = nullptr;
    ASSERT_EQ(steps.size(), 26u);
    for (size_t i = 0; i < steps.size(); ++i) {
        const u8 c = static_cast<u8>(i % 24);
        EXPECT_EQ(steps[i].pass, static_cast<int>(1 + 4 * i)) << i;
        EXPECT_EQ(steps[i].rgb, (std::vector<u8>{c, static_cast<u8>(2 * c), static_cast<u8>(63 - c)})) << i;
    }
    EXPECT_EQ(vga_dac()[3 * 255], 1u);  // entry 1 was the last sent
}

// The frame: a 26 x 26 outline in colour 255 around the highlighted slot on the page, at the
// panel's row 3; the pointer drawn at (highlight_x, 16 or 184); both gone again by the input.
TEST_F(Panel, FrameAndPointer) {
    const struct {
        u8 input;
        u16 mouse_x, mouse_y;
        int slot;
    } cases[] = {{1, 31, 50, 0}, {1, 32, 50, 1}, {1, 319, 150, 9}, {0, 0, 0, 3}};
    for (const auto& k : cases) {
        renew();
        WR8(kInputDevice, k.input);
        WR16(kMouseX, k.mouse_x);
        WR16(kMouseY, k.mouse_y);
        WR16(kHighlightX, 112);
        struct Seen {
            std::vector<std::pair<u16, u16>> pointer;
            Planes framed, erased;
            int input_reads = 0;
        };
        static Seen seen;
        seen = {};
        g_standin = [](fn f) {
            const u16 ret = static_cast<u16>(RD16(cpu.sbase[SR_SS] + static_cast<u16>(SP)));
            if (f == gm_01_e9d8 && ret == 0xDC14) {
                seen.pointer.push_back({AX, BX});
                if (seen.pointer.size() == 2) seen.framed = snap();
            }
            if (f == gm_01_ea85 && ret == 0xDC32 && seen.pointer.size() == 2) seen.input_reads = 1;
            if (seen.input_reads == 1 && f == gm_01_6b41) {
                seen.erased = snap();
                seen.input_reads = 2;
            }
            return false;
        };
        open([](int pass) {
            if (pass == 3) key(kEsc);
        });
        const u32 panel = kDisplayBase + RD16(kPanelOffset);
        Planes want = expected_strip(snap(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0xFFFF);
        Planes panel_only = want;  // the strip's rows as the page shows them, with the frame
        for (int y = 3; y <= 28; ++y)
            for (int x = 32 * k.slot + 3; x <= 32 * k.slot + 28; ++x)
                if (y == 3 || y == 28 || x == 32 * k.slot + 3 || x == 32 * k.slot + 28)
                    pixel(panel_only, kStripBase, 448, x, y) = 255;
        const std::string what = "x " + std::to_string(k.mouse_x);
        ASSERT_EQ(seen.pointer.size(), 3u) << what;
        const u16 y = RD16(kPanelOffset) ? 184 : 16;
        const u16 x = k.input == 1 ? k.mouse_x : 112;
        EXPECT_EQ(seen.pointer[1], (std::pair<u16, u16>{x, y})) << what;
        EXPECT_EQ(rows_diff(seen.framed, panel, panel_only, kStripBase, 32), "") << what << ": the frame";
        if (k.input == 1) {
            EXPECT_EQ(rows_diff(seen.erased, panel, want, kStripBase, 32), "") << what << ": the frame erased";
        }
    }
}

// F keys put the highlight on a slot's centre, the last held of several winning; both are
// cleared. In mouse mode the game's pointer position follows: F5 gives (144, 16).
TEST_F(Panel, FunctionKeys) {
    WR8(kInputDevice, 1);
    open([](int pass) {
        if (pass == 2) key(kF1 + 4);
        if (pass == 4) key(kEsc);
    });
    EXPECT_EQ(RD16(kHighlightX), 144u);
    EXPECT_EQ(RD16(kMouseX), 144u);
    EXPECT_EQ(RD16(kMouseY), 16u);
    EXPECT_EQ(RD8(kKeyDown + kF1 + 4), 0u);

    renew();
    open([](int pass) {
        if (pass == 2) key(kF1 + 1), key(kF1 + 6);
        if (pass == 3) key(kEsc);
    });
    EXPECT_EQ(RD16(kHighlightX), 208u) << "slot 6";
    EXPECT_EQ(RD8(kKeyDown + kF1 + 1), 0u);
    EXPECT_EQ(RD8(kKeyDown + kF1 + 6), 0u);
}

// Arrow keys and the joystick step a slot every eighth pass, within slots 0 to 9, onto the
// slot's centre; Left wins over Right.
TEST_F(Panel, StepsEveryEighthPass) {
    const struct {
        const char* name;
        u8 input;
        u16 from;
        int left, right;  // held from pass 1 (1) or not (0); the joystick: the stick's side
        int until;        // Esc at this pass
        u16 want;
    } cases[] = {
        {"Left on slot 0", 0, 16, 1, 0, 9, 16},
        {"Right on slot 9", 0, 304, 0, 1, 9, 304},
        {"Left and Right", 0, 112, 1, 1, 9, 80},
        {"Right twice", 0, 112, 0, 1, 17, 176},
        {"Right before pass 8", 0, 112, 0, 1, 8, 112},
        {"joystick left from 20", 2, 20, 1, 0, 9, 16},
        {"joystick right from 300", 2, 300, 0, 1, 9, 304},
        {"joystick right from 310: no step", 2, 310, 0, 1, 9, 310},
        {"joystick left from 10: no step", 2, 10, 1, 0, 9, 10},
        {"joystick left on slot 0", 2, 16, 1, 0, 9, 16},
        {"joystick right from 100", 2, 100, 0, 1, 17, 176},
    };
    for (const auto& k : cases) {
        renew();
        WR8(kInputDevice, k.input);
        WR16(kHighlightX, k.from);
        static int until;
        until = k.until;
        if (k.input == 2) {
            WR16(kJoyX, k.left ? 10 : k.right ? 100 : 60);
        } else {
            key(kLeft, k.left);
            key(kRight, k.right);
        }
        open([](int pass) {
            if (pass == until) key(kEsc);
        });
        EXPECT_EQ(RD16(kHighlightX), k.want) << k.name;
    }
}

// A slot's handler is called with AX its offset, BX the slot, SI twice the slot, CF = ZF = 0,
// DS the game's data, ES the page on display and the return offset 1:DE2D on the stack; the
// loop's SP is the same before and after. CF = 0 copies the strip onto the page again; a
// handler word of 0 does nothing.
TEST_F(Panel, HandlerCalls) {
    for (u32 id = 0; id < 23; ++id) WR16(kCommands + 2 * id, 0xE15E);
    WR16(kCommands + 2 * 7, 0);
    WR8(kInputDevice, 1);
    struct Seen {
        std::vector<u16> regs;
        std::vector<u16> pass_sp;
        int copies = 0;
    };
    static Seen seen;
    seen = {};
    g_standin = [](fn f) {
        const u32 top = cpu.sbase[SR_SS] + static_cast<u16>(SP);
        if (f == gm_01_e9d8 && RD16(top) == 0xDC14) seen.pass_sp.push_back(static_cast<u16>(SP + 2));
        if (f == gm_01_76bc && RD16(top) == 0xDE53) {
            ++seen.copies;
            EXPECT_EQ(static_cast<u16>(AX), 320);
            EXPECT_EQ(static_cast<u16>(BX), 32);
            EXPECT_EQ(static_cast<u16>(CX), 448);
            EXPECT_EQ(static_cast<u16>(DX), 448);
            EXPECT_EQ(static_cast<u16>(DS), kStripSeg);
            EXPECT_EQ(static_cast<u16>(SI), 0);
            EXPECT_EQ(static_cast<u16>(ES), kPage1);
        }
        if (f != gm_01_e15e) return false;
        seen.regs = {AX,
                     BX,
                     SI,
                     static_cast<u16>(cpu.cf),
                     static_cast<u16>(cpu.zf),
                     DS,
                     ES,
                     static_cast<u16>(RD16(top)),
                     static_cast<u16>(SP)};
        AX = 0x5555, BX = 0x6666, CX = DX = SI = DI = BP = 0x7777;  // a handler may change them
        cpu.cf = 0;
        ret_near();
        return true;
    };
    WR16(kMouseX, 100);  // slot 3
    open([](int pass) {
        if (pass == 2) dos_mouse_button(0, 1);
        if (pass == 3) dos_mouse_button(0, 0), WR16(kMouseX, 230);  // slot 7: no handler
        if (pass == 4) dos_mouse_button(0, 1);
        if (pass == 5) dos_mouse_button(0, 0);
        if (pass == 6) dos_mouse_button(1, 1);
    });
    ASSERT_EQ(seen.regs.size(), 9u);
    EXPECT_EQ(seen.regs[0], 0xE15E);
    EXPECT_EQ(seen.regs[1], 3);
    EXPECT_EQ(seen.regs[2], 6);
    EXPECT_EQ(seen.regs[3], 0) << "CF";
    EXPECT_EQ(seen.regs[4], 0) << "ZF";
    EXPECT_EQ(seen.regs[5], kData);
    EXPECT_EQ(seen.regs[6], kPage1);
    EXPECT_EQ(seen.regs[7], 0xDE2D);
    EXPECT_EQ(seen.copies, 1) << "one copy for the handler's CF = 0, none for the empty handler word";
    ASSERT_GE(seen.pass_sp.size(), 6u);
    for (u16 sp : seen.pass_sp) EXPECT_EQ(sp, seen.pass_sp[0]);
    EXPECT_EQ(static_cast<u16>(seen.regs[8] + 2), seen.pass_sp[0]) << "the handler's SP is the loop's less the return";
}

// The mouse's right button, joystick button 2, and both buttons at once close the panel.
TEST_F(Panel, ButtonsClose) {
    const struct {
        u8 input;
        int buttons;
    } cases[] = {{1, 2}, {1, 3}, {2, 2}, {2, 3}};
    for (const auto& k : cases) {
        renew();
        WR8(kInputDevice, k.input);
        static int buttons;
        static u8 input;
        buttons = k.buttons, input = k.input;
        int calls = 0;
        g_standin = [&calls](fn f) {
            calls += f == gm_01_e15e;
            return false;
        };
        const int code = open([](int pass) {
            if (pass != 2) return;
            if (input == 1) {
                if (buttons & 1) dos_mouse_button(0, 1);
                if (buttons & 2) dos_mouse_button(1, 1);
            } else {
                WR8(kJoyButtons, static_cast<u8>(buttons));
            }
        });
        EXPECT_EQ(code, -1);
        EXPECT_EQ(calls, 0) << "closed, not selected";
        EXPECT_EQ(RD8(kPassCount), 2u);
    }
}

// highlight_x from the game image or a saved game may lie outside 0 to 319: the slot is kept
// within the ten, and a line is logged.
TEST_F(Panel, HighlightOutsideTheSlots) {
    const struct {
        u16 x;
        u16 slot;
    } cases[] = {{400, 9}, {0xFFF0, 0}, {0x7FFF, 9}};
    for (const auto& k : cases) {
        renew();
        for (u32 id = 0; id < 23; ++id) WR16(kCommands + 2 * id, 0xE15E);
        WR16(kHighlightX, k.x);
        static u16 slot;
        slot = 0xFFFF;
        g_standin = [](fn f) {
            if (f != gm_01_e15e) return false;
            slot = BX;
            cpu.cf = 1;
            ret_near();
            return true;
        };
        const Planes before = snap();
        open([](int pass) {
            if (pass == 2) key(kEnter);
        });
        EXPECT_EQ(slot, k.slot) << k.x;
        EXPECT_EQ(rows_diff(snap(), kDisplayBase + 112 * 32, before, kDisplayBase + 112 * 32, 168), "") << k.x;
        const std::vector<std::string> lines = log_lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("icon panel: highlight_x") != std::string::npos;
        })) << k.x;
    }
}

// ---- every entry against its head's run ----

TEST_F(Panel, LoopEntriesEndAsTheHeadsRun) {
    struct Fixture {
        const char* name;
        u8 input;
        u16 mouse_y;
        void (*script)(int);
        std::vector<EntryCase> entries;
    };
    // Every entry lies below the open's saved DS and ES. The tests of the input take what the
    // read before them returned (BL and CX of the joystick, BX of the mouse, BX = key_down), and
    // an entry that finds nothing to do there goes on to the next pass, whose first store is
    // the pass count. Where the pass's own input (a key or the stick the script gives it, the
    // highlight it moved) decides the way, a cold entry from the set-up's state goes another
    // way: those rows leave the first event (and what is loaded on the way) unstated.
    const NotStated scripted = not_stated("the pass's scripted input, which the set-up's state has not, decides it");
    auto at = [](u16 label, fn entry, int pass, Place p) { return EntryCase{label, entry, pass, {}, p}; };
    const Place top{2, "none", "AX", "store ds:b608 word"};
    const Place head{2, "none", "none", "call d8c4"};
    const Place next_pass{2, "none", "BX", "store ds:b607 byte"};
    const Place select{2, "none", "AX BX SI", "call e15e"};
    const Place close{2, "AX", "none", "call d99f"};
    const Fixture fixtures[] = {
        {"keyboard",
         0,
         50,
         [](int pass) {
             if (pass == 2) key(kEnter);  // slot 0: 1:E15E, CF = 0
             if (pass == 3) key(kF1 + 2);
             if (pass == 4) key(kLeft);
             if (pass == 9) key(kLeft, false), key(kRight);
             if (pass == 17) key(kEsc);
         },
         {at(0xDB49, gm_01_db49, 1, top), at(0xDB50, gm_01_db50, 1, head),
          at(0xDCDF, gm_01_dcdf, 3, {2, "none", "BX", scripted}), at(0xDCFF, gm_01_dcff, 5, next_pass),
          at(0xDD0B, gm_01_dd0b, 4, {2, "BX=988d", "none", "store ds:b607 byte"}),
          at(0xDD18, gm_01_dd18, 3, {2, "BX=988d", "none", scripted}),
          at(0xDDD4, gm_01_ddd4, 1, {2, "BX=988d", "none", scripted}), at(0xDE10, gm_01_de10, 1, select),
          at(0xDE56, gm_01_de56, 1, close)}},
        {"mouse",
         1,
         150,
         [](int pass) {
             if (pass == 2) dos_mouse_button(0, 1);
             if (pass == 3) dos_mouse_button(0, 0), key(kF1 + 3);
             if (pass == 5) dos_mouse_button(1, 1);
         },
         {at(0xDB44, gm_01_db44, 1, {2, "none", "AX", "store ds:b608 word"}), at(0xDB50, gm_01_db50, 1, head),
          at(0xDCDF, gm_01_dcdf, 2, {2, "none", "none", "call 6b41"}),
          at(0xDCF6, gm_01_dcf6, 2, {2, "BX=0001", "AX BX SI", "call e15e"}),
          at(0xDCFF, gm_01_dcff, 3, {2, "none", scripted, scripted}),
          at(0xDE03, gm_01_de03, 3, {2, "none", "CX DX", "call 6b46"}), at(0xDE10, gm_01_de10, 1, select),
          at(0xDE56, gm_01_de56, 1, close)}},
        {"joystick",
         2,
         50,
         [](int pass) {
             if (pass == 2) WR16(kJoyX, 100);
             if (pass == 9) WR16(kJoyX, 10);
             if (pass == 17) WR16(kJoyX, 60), WR8(kJoyButtons, 1);
             if (pass == 18) WR8(kJoyButtons, 0);
             if (pass == 20) WR8(kJoyButtons, 2);
         },
         {at(0xDB49, gm_01_db49, 1, top), at(0xDCAD, gm_01_dcad, 5, {2, "BL=00 CX=0001", scripted, scripted}),
          at(0xDCB5, gm_01_dcb5, 8, {2, "CX=0001", "none", "store ds:b60a word"}),
          at(0xDCD1, gm_01_dcd1, 1, {2, "none", scripted, scripted}), at(0xDCFF, gm_01_dcff, 9, next_pass),
          at(0xDE10, gm_01_de10, 1, select), at(0xDE56, gm_01_de56, 1, close)}},
    };
    static void (*script)(int);
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        script = f.script;
        EntryEquivalence eq(
            [&] {
                renew();
                rt_standin = nullptr;  // the check watches the trampoline itself
                WR8(kInputDevice, f.input);
                WR16(kMouseY, f.mouse_y);
                g_on_pass = [](int pass) { script(pass); };
                g_last_pass = 0;
                // What the open leaves for the loop, which it writes itself before the loop
                // reads it: the pass count 0 and every command's handler (1:E15E). No button
                // held, none held before.
                WR8(kPassCount, 0);
                for (u32 i = 0; i < 10; ++i) WR16(kHandlers + 2 * i, 0xE15E);
                WR8(kJoyButtons, 0);
                WR8(kJoyButtons - 1, 0);
                rt_load_seg(SR_DS, kData);
                rt_load_seg(SR_ES, 0x0777);
            },
            [&] { call(gm_01_dae2, 0x0732); });
        eq.check(f.entries);
    }
}

TEST_F(Panel, SlideBuildAndListEntriesEndAsTheHeadsRun) {
    for (u16 offset : {0, 0x4980}) {
        auto setup = [&] {
            renew();
            rt_standin = nullptr;
            WR16(kPanelOffset, offset);
            WR16(kPanelPage, kPage1);
        };
        EntryEquivalence in(setup, [&] { call(gm_01_d8c4); });
        EntryEquivalence out(setup, [&] { call(gm_01_d99f); });
        // Each branch below the slide's saved DS and ES, with the pass count in AH and the rows
        // in BL (the slide-out's 28 rows) and ES on the page; the first pass begins with the
        // retrace wait's push of AX. The top branches copy forwards with DF clear as they find
        // it; the slide-out's bottom branch sets DF itself before its first wait, and copies
        // backwards.
        if (offset == 0) {
            in.check({{0xD94E, gm_01_d94e, 1, {}, Place{2, "AH=08 BL=04 ES DF=0", "SI DI DS", "push"}}});
            out.check({{0xDA6C, gm_01_da6c, 1, {}, Place{2, "BL=1c ES DF=0", "none", "push DF=0"}}});
        } else {
            out.check({{0xD9E5, gm_01_d9e5, 1, {}, Place{2, "BL=1c ES", "DF", "push DF=1"}}});
        }
    }
    EntryEquivalence build(
        [&] {
            renew();
            rt_standin = nullptr;
            set_ids({0, 23, 30, 1, 0xFFFF});
        },
        [&] { call(gm_01_defb); });
    // Below the build's saved DS and ES: the slot's handler word at ES:DI with CX the slots left
    // (the id 30 of slot 2, the end of the list in slot 4).
    build.check({{0xDF40, gm_01_df40, 2, {}, Place{2, "SI DI CX", "AX", "store es:[di] word"}},
                 {0xDF48, gm_01_df48, 1, {}, Place{2, "DI CX=0006", "AX", "store es:[di] word"}}});
    const struct {
        fn head;
        u16 label;
        fn entry;
    } lists[] = {{gm_01_dfd3, 0xDFF1, gm_01_dff1},
                 {gm_01_e010, 0xE02E, gm_01_e02e},
                 {gm_01_e0c0, 0xE0DE, gm_01_e0de},
                 {gm_01_e0fd, 0xE11B, gm_01_e11b}};
    for (const auto& k : lists) {
        for (int n : {3, 10}) {  // ended by 0xFFFF, or full
            EntryEquivalence eq(
                [&] {
                    renew();
                    rt_standin = nullptr;
                    for (u32 i = 0; i < 10; ++i) {
                        WR16(kInventory + 2 * i, static_cast<int>(i) < n ? 5 + i : 0xFFFF);
                        WR16(kExtraItems + 2 * i, static_cast<int>(i) < n ? i : 0xFFFF);
                    }
                },
                [&] { call(k.head); });
            // The fill of the slots left with AX = 0xFFFF, at DI; with none left, the click
            // handler's word first.
            const Place fill = n == 3 ? Place{0, "AX=ffff CX=0007 DI", "none", "store es:[di] word"}
                                      : Place{0, "CX=0000 DI", "none", "store ds:b636 word"};
            eq.check({{k.label, k.entry, 1, {}, fill}});
        }
    }
}

}  // namespace

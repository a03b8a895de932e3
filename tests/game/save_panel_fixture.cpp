#include "save_panel_fixture.h"

#include <cstdio>

#include "dosrt.h"
#include "vga.h"

namespace test {

namespace save {

// Results of 0x80 and up (0x90 for '#', 0xFF for the default) count as no glyph: the drawing
// helpers below paint only values under 0x80. 'C' gives 3 and '4' gives 33; the highest drawable
// value, 43, is the last glyph of the font.
u8 glyph_of(u8 c) {
    if (c >= 'A' && c <= 'Z') return static_cast<u8>(c - 'A' + 1);
    if (c >= '0' && c <= '9') return static_cast<u8>(c - '0' + 29);
    switch (c) {
        case '-': return 28;
        case 0: return 39;
        case 1: return 40;
        case 2: return 41;
        case '>': return 42;
        case ':': return 43;
        case '#': return 0x90;
        default: return 0xFF;
    }
}

// Column 7 stays -1, so glyphs set 8 pixels apart keep a gap. With g = 1 the top row has holes at
// x = 1 (3 + 1 = 4) and x = 5 (15 + 1 = 16). Glyphs four apart share their holes and differ in
// colour alone.
Picture glyph_picture(int g) {
    Picture p(8, std::vector<int>(8, -1));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7; ++x)
            if ((x * 3 + y * 5 + g) % 4 != 0) p[static_cast<size_t>(y)][static_cast<size_t>(x)] = 100 + g;
    return p;
}

std::vector<Step> keys(std::initializer_list<u8> scans) {
    std::vector<Step> v;
    for (u8 s : scans) v.push_back(key(s));
    return v;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Planes snap() {
    std::vector<u8> s(kVgaSnapshotSize);
    vga_snapshot(s.data());
    Planes pl;
    for (u32 p = 0; p < 4; ++p) {
        pl[p].resize(0x10000);
        // The snapshot interleaves the planes: offset 2 of plane 3 is byte 11.
        for (u32 o = 0; o < 0x10000; ++o) pl[p][o] = s[o * 4 + p];
    }
    return pl;
}

}  // namespace save

using namespace save;

SaveMachine::LoaderCall SaveMachine::loader;
Snapshot SaveMachine::shot;
bool SaveMachine::fatal_reached = false;
int SaveMachine::passes = 0;
std::function<bool(fn)> SaveMachine::extra_standin;

namespace {

std::vector<Step> g_script;
size_t g_next = 0;
bool g_end_with_snapshot = false;
int g_idle = 0;
bool g_moved = false;  // a scripted move for the next mouse read; else the pointer stays
s16 g_mouse_x = 0, g_mouse_y = 0;
u16 g_buttons = 0;

// The limits are read from game memory at each call, as signed words, so a limit the game changes
// holds at once. Under 0 to 319, 400 becomes 319 and -5 becomes 0.
s16 clamp(s16 v, u32 lo_at, u32 hi_at) {
    const s16 lo = static_cast<s16>(RD16(lo_at)), hi = static_cast<s16>(RD16(hi_at));
    return v < lo ? lo : v > hi ? hi : v;
}

Snapshot take_snapshot() {
    Snapshot s;
    for (u32 i = 0; i < 13; ++i) s.name.push_back(static_cast<u8>(RD8(kSlotName + i)));
    s.after_name = static_cast<u8>(RD8(kSlotName + 13));
    // Length and cursor are locals of the panel, 10 and 8 bytes below BP, so this works only while
    // BP still points at the editor's frame. The masks wrap the offsets within the 64K segment.
    const u32 bp = cpu.r[R_BP] & 0xFFFF;
    s.length = static_cast<u16>(RD16(cpu.sbase[SR_SS] + ((bp - 10) & 0xFFFF)));
    s.cursor = static_cast<u16>(RD16(cpu.sbase[SR_SS] + ((bp - 8) & 0xFFFF)));
    s.x = static_cast<s16>(RD16(kPointerX));
    s.y = static_cast<s16>(RD16(kPointerY));
    s.mouse_x = static_cast<s16>(RD16(kMouseX));
    s.mouse_y = static_cast<s16>(RD16(kMouseY));
    s.planes = snap();
    return s;
}

}  // namespace

// At every pointer pass (the game's pointer routine entered) the next step of the script, for
// the next input step; with the script done, the snapshot ends the run, or a run that does not
// end is stopped.
void SaveMachine::pointer_pass() {
    ++passes;
    if (g_next < g_script.size()) {
        const Step& s = g_script[g_next++];
        if (s.kind == Step::Kind::Key) {  // as the keyboard handler stores a make code
            WR8(kKeyDown + s.scan, 0xFF);
            WR8(kKeyLast, s.scan);
        } else {
            g_moved = true;
            g_mouse_x = s.x;
            g_mouse_y = s.y;
            // Presses gather until the mouse is read, while a later position replaces an earlier
            // one: left (1) and then right (2) before one read give 3.
            g_buttons = static_cast<u16>(g_buttons | s.buttons);
        }
        return;
    }
    if (g_end_with_snapshot) {
        shot = take_snapshot();
        rt_exit(kSnapshotExit);
    }
    // Forty passes after the script are allowed; the 41st ends the run.
    if (++g_idle > 40) rt_exit(kRunaway);
}

bool SaveMachine::standin(fn f) {
    // The test's hook comes before pointer_pass, so it sees passes still at 0 on the first pass.
    // If it returns true for the pointer routine, the script does not advance.
    if (extra_standin && extra_standin(f)) return true;
    if (f == gm_01_e9d8) {
        pointer_pass();
        return false;  // the game's own routine draws
    }
    if (f == gm_01_6b41) {  // the mouse: the script's position within the limits, new presses
        using gm::BX, gm::CX, gm::DX;
        // Without a scripted move the position comes from game memory, which keeps a pointer the
        // game itself has moved.
        if (!g_moved) {
            g_mouse_x = static_cast<s16>(RD16(kMouseX));
            g_mouse_y = static_cast<s16>(RD16(kMouseY));
        }
        g_moved = false;
        g_mouse_x = clamp(g_mouse_x, kLimits, kLimits + 2);
        g_mouse_y = clamp(g_mouse_y, kLimits + 4, kLimits + 6);
        WR16(kMouseX, static_cast<u16>(g_mouse_x));
        WR16(kMouseY, static_cast<u16>(g_mouse_y));
        BX = g_buttons;
        CX = static_cast<u16>(g_mouse_x);
        DX = static_cast<u16>(g_mouse_y);
        // A press is reported by one read only.
        g_buttons = 0;
        gm::ret_near();
        return true;
    }
    if (f == gm_01_4af0) {  // the room loader: the room's bank; DS and ES kept
        loader.called = true;
        loader.bx = gm::BX;
        loader.al = gm::AL;
        loader.pointer_bank = static_cast<u16>(RD16(kPointerBank));
        WR16(kRoomBank, kRoomBankValue);
        gm::ret_near();
        return true;
    }
    if (f == gm_01_d598_fatal) fatal_reached = true;  // it runs; a key ends it
    return false;
}

void SaveMachine::SetUp() {
    ScreenMachine::SetUp();
    renew();
}

void SaveMachine::TearDown() {
    rt_standin = nullptr;
    // A test's hook may hold references to that test's locals, so it must not outlive the test.
    extra_standin = nullptr;
    g_script.clear();
    ScreenMachine::TearDown();
}

// The order matters: reset, then the sentinel fill, then the tables over it. Changes a test makes
// to memory, the state size or extra_standin must follow this call, which sets them again.
void SaveMachine::renew(bool sentinel) {
    reset();
    if (sentinel)
        for (u32 off = 0; off < 0x10000; ++off) WR8(data_lin(off), sentinel_byte(off));
    next_frame = 1.0;  // the frame and timer times follow the clock the set-up set back
    next_timer = 1.0;
    std::error_code ec;
    // Also removes a folder or a symbolic link a test put in the file's place; the error code
    // keeps a failure from throwing.
    std::filesystem::remove_all(save_path(), ec);
    std::vector<Picture> font;
    for (int g = 0; g < kGlyphs; ++g) font.push_back(glyph_picture(g));
    WR16(kFontSeg, make_bank(font));
    WR16(kBoxSeg, alloc(0x460));
    WR16(kPanelPage, kPage1);
    for (u32 c = 0; c < 128; ++c) WR8(kGlyphMap + c, glyph_of(static_cast<u8>(c)));
    // The key table: letters A to E, the digits, a comma, '#', a character of 0xA0, and three
    // keys of the codes that type nothing; 0 for every other key.
    for (u32 k = 0; k < 0x7F; ++k) WR8(kScanTable + k, 0);
    const struct {
        u8 scan, c;
    } table[] = {{kKeyA, 'A'},     {kKeyB, 'B'},    {kKeyC, 'C'},     {kKeyD, 'D'},   {kKeyE, 'E'},
                 {kKeyComma, ','}, {kKeyHash, '#'}, {kKeyHigh, 0xA0}, {kKeyNone0, 0}, {kKeyNone1, 1},
                 {kKeyNone2, 2},   {0x02, '1'},     {0x0B, '0'}};
    for (const auto& t : table) WR8(kScanTable + t.scan, t.c);
    put_string(kFileName, "GLOAM.SAV");
    WR16(kStateSize, kN);
    // Row k starts at title_len + 1 + 15 * k: 13 placeholders, a space and a line break. With a
    // 13-byte title, row 2 starts at byte 44. The last row ends in 0xFE instead.
    auto list = [](const char* title, size_t title_len) {
        std::vector<u8> b(title, title + title_len);
        b.push_back(0xFF);
        for (int n = 0; n < 8; ++n) {
            for (int i = 0; i < 13; ++i) b.push_back(':');
            if (n < 7) b.insert(b.end(), {' ', 0xFF});
        }
        b.push_back(0xFE);
        return b;
    };
    put(kRestoreTemplate, list("RESTORE WHICH", 13));
    put(kSaveTemplate, list("SAVE IN WHICH", 13));
    put(kDeleteTemplate, list("DELETE A SLOT  ", 15));
    put(kEmptyLabel, std::vector<u8>{'-', '-', 'E', 'M', 'P', 'T', 'Y', '-', '-', ' ', ' ', ' ', ' '});
    fill(kDefaultName, 13, ' ');
    // The name-entry text: its title, the six grid rows (columns 1 to 13 the codes), a blank
    // line, then '>' and the name on line 8.
    static const char kText[] =
        "NAME THE GAME\xFF"
        " ABCDEFGHIJKLM\xFF"
        " NOPQRSTUVWXYZ\xFF"
        " 0123456789-  \xFF"
        " \x00 \x01 \x02        \xFF"
        " # \x85 &        \xFF"
        "              \xFF"
        "              \xFF"
        ">             \xFE";
    // The text holds a zero byte, so its length comes from sizeof, less the literal's own
    // terminator.
    const std::vector<u8> t(kText, kText + sizeof kText - 1);
    put(kNameText, t);
    WR8(kInputDevice, 0);
    for (u32 i = 0; i < 128; ++i) WR8(kKeyDown + i, 0);
    WR8(kKeyLast, 0xFF);
    put(kLimits, {0, 0, 0x3F, 0x01, 0, 0, 199, 0});  // 0..319, 0..199
    WR16(kMouseX, 160);
    WR16(kMouseY, 100);
    WR16(kHighlightX, 48);
    WR8(kRegion, 0);  // pointer_object inactive: the pointer passes draw nothing
    WR16(kOverlayCount, 0);
    WR16(kEntryExit, 0xFFFF);
    put(kFatalText, {'F', 'A', 'T', 'A', 'L', 0xFE});
    write_planes(pattern_planes(3));
    loader = LoaderCall{};
    shot = Snapshot{};
    fatal_reached = false;
    passes = 0;
    extra_standin = nullptr;
    set_script({});
    rt_standin = standin;
    // The fatal-error exit waits for a key: one comes as soon as it has asked for one.
    on_look_ = [](u64) {
        // Waiting for 0xFF keeps a key that is already stored from being overwritten.
        if (fatal_reached && RD8(kKeyLast) == 0xFF) WR8(kKeyLast, kSpace);
    };
}

void SaveMachine::set_script(const std::vector<Step>& script, bool end_with_snapshot) {
    g_script = script;
    g_next = 0;
    g_end_with_snapshot = end_with_snapshot;
    g_idle = 0;
    g_moved = false;
    g_buttons = 0;
    passes = 0;
}

// Memory, the SaveFile and `loader` carry over from the run before, so several saves can follow
// one another; call renew for a clean start.
int SaveMachine::run(fn panel, const std::vector<Step>& script, bool end_with_snapshot) {
    set_script(script, end_with_snapshot);
    rt_load_seg(SR_DS, kData);
    rt_load_seg(SR_ES, kData);
    cpu.df = 0;
    return exit_code_of([&] { call(panel, 0xDE2D); });
}

// The mask is not matched to `slots`, so a test can mark slots the file does not hold. Slot k
// starts at 1 + k * (n + 13): slot 2 with n = 30 is at byte 87.
std::vector<u8> SaveMachine::save_file(u8 mask, int slots, u16 n) {
    std::vector<u8> b{mask};
    for (int k = 0; k < slots; ++k) {
        const std::string name = slot_label(k);
        b.insert(b.end(), name.begin(), name.end());
        for (u32 i = 0; i < n; ++i) b.push_back(state_byte(k, i));
    }
    return b;
}

std::string SaveMachine::slot_label(int k) {
    std::string s = "SLOT ?       ";
    s[5] = static_cast<char>('A' + k);
    return s;
}

Planes SaveMachine::box_with_text(Planes pl, const std::vector<u8>& text) {
    for (int y = 50; y < 150; ++y)
        for (int x = 96; x < 224; ++x) pixel(pl, kDisplay, 448, x, y) = 0;
    int x = 100, y = 55;
    for (u8 c : text) {
        if (c == 0xFE) break;
        if (c == 0xFF) {
            x = 100;
            y += 10;
            continue;
        }
        const u8 g = c < 0x80 ? glyph_of(c) : 0xFF;
        if (g < 0x80) paint(pl, kDisplay, glyph_picture(g), x, y, false);
        x += 8;
    }
    return pl;
}

// Returns the first mismatch as text, or "" when all 13 cells agree; `cells` must hold at least 13
// characters.
std::string SaveMachine::cells_difference(const Planes& got, const std::string& cells) {
    for (int i = 0; i < 13; ++i) {
        // Starting from the page itself and redrawing one cell confines the comparison to that
        // cell.
        Planes want = got;
        for (int y = 135; y < 143; ++y)
            for (int x = 108 + 8 * i; x < 116 + 8 * i; ++x) pixel(want, kDisplay, 448, x, y) = 0;
        const char c = cells[static_cast<size_t>(i)];
        const u8 g = c == '~' ? kCursorGlyph : glyph_of(static_cast<u8>(c));
        if (c != ' ' && g < 0x80) paint(want, kDisplay, glyph_picture(g), 108 + 8 * i, 135, false);
        for (int y = 135; y < 143; ++y)
            for (int x = 108 + 8 * i; x < 116 + 8 * i; ++x) {
                const u8 w = pixel(want, kDisplay, 448, x, y);
                const u8 h = pixel(const_cast<Planes&>(got), kDisplay, 448, x, y);
                if (w != h) {
                    char m[96];
                    std::snprintf(m, sizeof m, "cell %d ('%c'): pixel (%d, %d) is %d, expected %d", i, c, x, y, h, w);
                    return m;
                }
            }
    }
    return "";
}

std::vector<u8> SaveMachine::mem(u32 lin, u32 n) {
    std::vector<u8> v(n);
    for (u32 i = 0; i < n; ++i) v[i] = static_cast<u8>(RD8(lin + i));
    return v;
}

}  // namespace test

// The machine of the save and load panel tests: a small memory image with the panels' data (a
// font bank, glyph_map, the key table, the list templates, the name-entry text with its letter
// grid), the SaveFile in the test's game folder, scripted input one step per pointer pass, and
// stand-ins for the mouse read and the room loader. The fatal-error exit runs as it is; a key
// pressed for it ends the run through the exit hook.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace test {

namespace save {

constexpr u16 kN = 100;  // save_state_size unless a test says otherwise
constexpr u16 kRoomBankValue = 0x6543;

constexpr u32 kFileName = data_lin(0xB5F7), kMask = data_lin(0xB602);
constexpr u32 kPointerX = data_lin(0xB603), kPointerY = data_lin(0xB605);
constexpr u32 kStateSize = data_lin(0x53B1), kRegion = data_lin(0x2C0A);
constexpr u32 kPointerBank = data_lin(0x2C29), kPlayerBank = data_lin(0x2C4A), kRecord2 = data_lin(0x2C4C);
constexpr u32 kEntryExit = data_lin(0x3598), kOverlayCount = data_lin(0x358A), kOverlays = data_lin(0x3510);
constexpr u32 kInputDevice = data_lin(0x0AD5), kKeyLast = data_lin(0x988C), kKeyDown = data_lin(0x988D);
constexpr u32 kScanTable = data_lin(0xB55C), kGlyphMap = data_lin(0xB6B4);
constexpr u32 kRestoreTemplate = data_lin(0xB949), kSaveTemplate = data_lin(0xB9CF);
constexpr u32 kDeleteTemplate = data_lin(0xBAE9), kListText = data_lin(0xBB88), kEmptyLabel = data_lin(0xBB7B);
constexpr u32 kDefaultName = data_lin(0xBA55), kNameText = data_lin(0xBA62), kGrid = data_lin(0xBA70);
constexpr u32 kSlotName = data_lin(0xBADA);
constexpr u32 kHighlightX = data_lin(0xB60A);
constexpr u32 kMouseX = data_lin(0x9912), kMouseY = data_lin(0x9914), kLimits = data_lin(0x9916);
constexpr u32 kPanelPage = code_lin(0xD582), kFontSeg = code_lin(0xD57C), kBoxSeg = code_lin(0xD586);
constexpr u32 kRoomBank = code_lin(0x4AEE), kFatalText = data_lin(0xB740);
constexpr u32 kDisplay = kPage1Base;  // draw_page 0xA001: the page on display is 0xA587

constexpr u8 kEsc = 0x01, kBackspace = 0x0E, kEnter = 0x1C, kSpace = 0x39, kInsert = 0x52;
constexpr u8 kLeft = 0x4B, kRight = 0x4D, kUp = 0x48, kDown = 0x50;
constexpr u8 kKeyA = 0x1E, kKeyB = 0x30, kKeyC = 0x2E, kKeyD = 0x20, kKeyE = 0x12;
constexpr u8 kKeyNone0 = 0x3B, kKeyNone1 = 0x3C, kKeyNone2 = 0x3D;  // table codes 0, 1 and 2
constexpr u8 kKeyComma = 0x33;                                      // ',' has no glyph (0xFF)
constexpr u8 kKeyHash = 0x29;                                       // '#' has glyph 0x90
constexpr u8 kKeyHigh = 0x2B;                                       // types character 0xA0
constexpr u8 kCursorGlyph = 27;

// The glyph of a character in the fixture's glyph_map: A to Z 1 to 26, '-' 28, 0 to 9 29 to 38,
// the grid's codes 0, 1, 2 39 to 41, '>' 42, ':' 43, '#' 0x90; the others none (0xFF).
u8 glyph_of(u8 c);
// Glyph g of the font bank: an 8 x 8 figure of colour 100 + g with holes that differ by glyph.
Picture glyph_picture(int g);
constexpr int kGlyphs = 44;

// One step of scripted input, given at a pointer pass and seen by the next input step.
struct Step {
    enum class Kind { Key, Mouse } kind;
    u8 scan = 0;
    u16 buttons = 0;  // bit 0 left, bit 1 right, newly pressed
    s16 x = 0, y = 0;
};
inline Step key(u8 scan) { return {Step::Kind::Key, scan, 0, 0, 0}; }
inline Step mouse(s16 x, s16 y, u16 buttons = 0) { return {Step::Kind::Mouse, 0, buttons, x, y}; }
std::vector<Step> keys(std::initializer_list<u8> scans);
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b);

// What the editor shows at the pointer pass after the script.
struct Snapshot {
    std::vector<u8> name;  // save_slot_name
    u8 after_name = 0;     // DS:BAE7
    u16 length = 0, cursor = 0;
    s16 x = 0, y = 0, mouse_x = 0, mouse_y = 0;
    Planes planes;
};

// Exit codes of runs that end inside a panel.
constexpr int kSnapshotExit = 77, kRunaway = 88;

// The VGA's planes as they are, without touching a latch or a register.
Planes snap();

}  // namespace save

class SaveMachine : public ScreenMachine {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh machine with the panels' data, the SaveFile removed. sentinel: every other byte of
    // the data segment holds a pattern the panels never write, instead of 0.
    void renew(bool sentinel = false);
    static u8 sentinel_byte(u32 off) { return static_cast<u8>((0xA7 ^ (off * 29 >> 3)) | 1); }

    // The SaveFile in the game folder.
    std::filesystem::path save_path() const { return game_dir() / "GLOAM.SAV"; }
    void write_save(const std::vector<u8>& bytes) const { write_file(save_path(), bytes); }
    std::vector<u8> read_save() const { return read_file(save_path()); }
    // A SaveFile with `slots` slots of n state bytes each: slot k's name "SLOT k" and state
    // bytes state_byte(k, i); byte 0 the mask.
    static std::vector<u8> save_file(u8 mask, int slots, u16 n = save::kN);
    static std::string slot_label(int k);  // "SLOT k" padded to 13 bytes
    static u8 state_byte(int k, u32 i) { return static_cast<u8>(k * 37 + i * 7 + 1); }

    // Runs a panel from its head (a near call) with the script; returns the exit code (-1 when
    // the panel returned). end_with_snapshot: the first pointer pass after the script ends the
    // run with kSnapshotExit and fills `shot`.
    int run(fn panel, const std::vector<save::Step>& script, bool end_with_snapshot = false);
    void set_script(const std::vector<save::Step>& script, bool end_with_snapshot = false);

    // The page as the panel box shows `text` drawn from (100, 55) over a cleared box, the rest
    // of `before` unchanged.
    static Planes box_with_text(Planes before, const std::vector<u8>& text);
    // The 13 name cells as `cells` says ('~' glyph 27, ' ' an empty cell, other characters
    // their glyph) against the page.
    static std::string cells_difference(const Planes& got, const std::string& cells);

    static std::vector<u8> mem(u32 lin, u32 n);
    static std::string text(u32 lin, u32 n) {
        const std::vector<u8> b = mem(lin, n);
        return std::string(b.begin(), b.end());
    }

    // The room loader's stand-in saw: BX, AL and pointer_object's bank at its call.
    struct LoaderCall {
        bool called = false;
        u16 bx = 0, pointer_bank = 0;
        u8 al = 0;
    };
    static LoaderCall loader;
    static save::Snapshot shot;
    static bool fatal_reached;
    static int passes;  // pointer passes of the run
    // A test's own stand-in, asked first (the fixture's run when it returns false).
    static std::function<bool(fn)> extra_standin;

private:
    static bool standin(fn f);
    static void pointer_pass();
};

}  // namespace test

// The save and load panels: the SaveFile that the save panel writes and the restore and delete
// panels read, the slot list and its names, the name editor step by step (the name, the frame,
// the cells drawn), the slot write and its failures, the restore and its checks of a slot, the
// mends of outside data, and every entry of the panels' routines against its head's run.
#include <algorithm>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "entry_equivalence.h"
#include "read_only_file.h"
#include "save_panel_fixture.h"

using namespace test;
using namespace test::save;
using namespace gm;

namespace {

// Adds to the SaveMachine fixture the builders and probes that the tests share. A SaveFile is one
// mask byte, with bit k set for slot k in use, then for each slot 13 name bytes and N state bytes.
// Slot k therefore starts at 1 + k * (N + 13): with the tests' usual N of 100, slot 5 starts at
// byte 566.
class SavePanel : public SaveMachine {
protected:
    // The whole state region as a test sets it: a pattern, pointer_object inactive, a valid
    // entry_exit and overlay_count when the region holds them.
    static void fill_region(u16 n, u8 seed) {
        // Two fills with different seeds differ at every patterned byte, because the step of 13 is
        // the same in both. A test can therefore overwrite the region with a second seed and see
        // whether a restore really brought each byte back.
        for (u32 i = 0; i < n; ++i) WR8(kRegion + i, static_cast<u8>(seed + i * 13));
        WR8(kRegion, 0);
        // Overlay_count lies at offsets 0x980 and 0x981 of the state and entry_exit at 0x98E and
        // 0x98F. With a small N such as 100 both words belong to the running game and not to the
        // saved state, so the fill leaves them alone. They are set after the pattern, which would
        // otherwise overwrite them.
        if (n > 0x990) {
            WR16(kEntryExit, 7);
            WR16(kOverlayCount, 3);
        }
    }
    // Slot k's state in a file as a restore takes it: pointer_object inactive, entry_exit 7 and
    // overlay_count 0 where the state holds them.
    static void valid_state(std::vector<u8>& f, int k, u16 n) {
        // The last 13 steps over the slot's name. For slot 2 with N = 2500 the state starts at 1 +
        // 2 * 2513 + 13 = 5040.
        const size_t at = 1 + static_cast<size_t>(k) * (n + 13u) + 13;
        f[at] = 0;
        if (n > 0x990) {
            // The words are stored low byte first, so these two bytes read back as 0x0007.
            f[at + 0x98E] = 7, f[at + 0x98F] = 0;
            f[at + 0x980] = 0, f[at + 0x981] = 0;
        }
    }
    static std::string spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }
    // The slot list starts on row 0 and each Down moves one row, so n presses reach slot n. Counts
    // above 7 stay on slot 7, because the list stops at its last row.
    static std::vector<Step> to_slot(int n) {
        std::vector<Step> v;
        for (int i = 0; i < n; ++i) v.push_back(key(kDown));
        v.push_back(key(kEnter));
        return v;
    }
    // DOS hands out the lowest free handle, so a panel that left its file open would push this one
    // past 5. The probe overwrites AX, BX, DX, the carry and the name buffer at 0x0100, so a test
    // checks the panel's own registers before calling it. With no SaveFile the open fails and the
    // answer is false, even if nothing was left open.
    bool file_closed() {  // every DOS handle free again: the next open gets handle 5
        put_string(data_lin(0x0100), "GLOAM.SAV");
        AX = 0x3D00;
        DX = 0x0100;
        rt_int(0x21, AT(0));
        const bool five = !cpu.cf && AX == 5;
        // The probe closes what it opened, so that it does not use up a handle itself and spoil
        // the next call.
        if (!cpu.cf) {
            BX = AX;
            AX = 0x3E00;
            rt_int(0x21, AT(0));
        }
        return five;
    }
    // Counts the lines that begin with the fatal-error prefix. Tests compare the count before and
    // after a run, so they can tell one fatal exit from two.
    int fatal_lines() const {
        int n = 0;
        for (const std::string& l : log_lines())
            if (l.rfind("fatal error: ", 0) == 0) ++n;
        return n;
    }
};

// ---- the SaveFile ----

TEST_F(SavePanel, SavingIntoSlotFiveOfAFileHoldingSlotZero) {
    write_save(save_file(0x01, 1));
    fill_region(kN, 0x40);
    const std::vector<u8> region = mem(kRegion, kN);
    // The first six keys choose slot 5 and the last three type AB and confirm it. A result of -1
    // means here that the panel returned to its caller instead of ending the game or stopping at
    // the snapshot.
    EXPECT_EQ(run(gm_01_e325, to_slot(5) + keys({kKeyA, kKeyB, kEnter})), -1);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);  // the frame and the return offset gone
    const std::vector<u8> f = read_save();
    // Slots 0 to 5 make 1 + 6 * 113 = 679 bytes. The file grows only as far as the slot written,
    // not to all eight.
    ASSERT_EQ(f.size(), 1u + 6u * (kN + 13));
    // Slot 0's bit 0x01 and slot 5's bit 0x20 together give 0x21.
    EXPECT_EQ(f[0], 0x21);
    const std::vector<u8> slot0 = save_file(0x01, 1);
    EXPECT_TRUE(std::equal(slot0.begin() + 1, slot0.end(), f.begin() + 1)) << "slot 0 kept";
    // The write to slot 5 starts beyond the old end at byte 114, and the gap up to byte 566 must
    // read as zeros.
    for (size_t i = slot0.size(); i < 1 + 5u * (kN + 13); ++i) ASSERT_EQ(f[i], 0) << "slots 1 to 4 never written";
    const size_t at = 1 + 5u * (kN + 13);
    EXPECT_EQ(std::string(f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at) + 13),
              "AB" + spaces(11));
    EXPECT_TRUE(std::equal(region.begin(), region.end(), f.begin() + static_cast<long>(at) + 13));
    EXPECT_TRUE(file_closed());
}

TEST_F(SavePanel, RestoringASlot) {
    write_save(save_file(0x24, 6));  // slots 2 and 5
    // Gives each bank word its own value, so that a later check can tell a word rebuilt by the
    // restore from one left alone. Record 0 holds the pointer's bank at offset 31, and the other
    // records repeat that place every 33 bytes.
    WR16(kPointerBank, 0x1234);
    for (u32 k = 1; k < 70; ++k) WR16(kRegion + 33 * k + 31, 0x0700 + k);
    // A count of 3 among ten filled overlays shows that the restore rebases only the overlays in
    // use. The count and the overlays lie beyond the 100 saved bytes, so what is set here survives
    // the read.
    WR16(kOverlayCount, 3);
    for (u32 k = 0; k < 10; ++k) {
        WR16(kOverlays + 12 * k + 8, 0x0800 + k);
        WR16(kOverlays + 12 * k + 10, 0x10 * k);
    }
    WR16(kEntryExit, 42);
    EXPECT_EQ(run(gm_01_e19f, to_slot(5)), -1);
    // AX 0x8000 with carry set and zero clear is the panel's answer for a state that was loaded.
    // The ways out without loading give AX 0, carry clear and zero set.
    EXPECT_EQ(AX, 0x8000);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(cpu.zf, 0u);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    EXPECT_EQ(static_cast<u16>(DS), kData);
    // The state read over DS:2C0A (records 0 to 3 with N = 100), the room entered through the
    // running game's entry_exit, which the state does not reach.
    std::vector<u8> want;
    for (u32 i = 0; i < kN; ++i) want.push_back(state_byte(5, i));
    // Asserted first, because the recorded loader arguments below mean nothing when the loader was
    // not called.
    ASSERT_TRUE(loader.called);
    EXPECT_EQ(loader.bx, 42);
    EXPECT_EQ(loader.al, 1);
    EXPECT_EQ(loader.pointer_bank, static_cast<u16>(want[31] | want[32] << 8)) << "the saved word during the load";
    EXPECT_EQ(RD16(kPointerBank), 0x1234u) << "and the running game's after it";
    // The rebased words are checked one by one and then put back to their saved values, so that
    // the whole region can be compared in one step. The size test lets through only record 2,
    // whose word ends at offset 98. Record 3's word would end at 131, past the 100 bytes.
    for (u32 k = 2; k < 70; ++k) {
        EXPECT_EQ(RD16(kRegion + 33 * k + 31), kRoomBankValue) << "record " << k;
        if (33 * k + 32 < kN) WR16(kRegion + 33 * k + 31, static_cast<u16>(want[33 * k + 31] | want[33 * k + 32] << 8));
    }
    // The restore keeps the running game's pointer bank, so the saved word is written here for the
    // comparison that follows. This must come after the check of the kept value above.
    WR16(kPointerBank, static_cast<u16>(want[31] | want[32] << 8));
    EXPECT_EQ(mem(kRegion, kN), want) << "the rest of the state as read; record 1's bank as saved";
    for (u32 k = 0; k < 10; ++k)
        EXPECT_EQ(RD16(kOverlays + 12 * k + 8), k < 3 ? kRoomBankValue + 0x10 * k : 0x0800 + k) << "overlay " << k;
    EXPECT_TRUE(file_closed());
}

TEST_F(SavePanel, SlotSevenOfTenThousandBytesReadsFromOffset70105) {
    constexpr u16 n = 10000;
    WR16(kStateSize, n);
    std::vector<u8> f = save_file(0x80, 8, n);
    // The state is now long enough to hold entry_exit and overlay_count, so the restore would read
    // the pattern bytes there as those words and could refuse the slot. Valid values go in before
    // the file is written.
    valid_state(f, 7, n);
    write_save(f);
    // The trace variable makes the DOS calls appear in the log, with the file position that is
    // checked below.
    ScopedEnv trace("BRAK_TRACE21", "1");
    EXPECT_EQ(run(gm_01_e19f, to_slot(7)), -1);
    EXPECT_EQ(AX, 0x8000);
    char line[64];
    // The position is 1 + 7 * 10013 + 13 = 70105. It does not fit in 16 bits, so the seek needs
    // both halves of its offset right.
    std::snprintf(line, sizeof line, "  read %u bytes to %05x (pos 70105)", n, kRegion);
    EXPECT_TRUE(log_has(line)) << log_text();
    // The sampled offsets avoid byte 0, which valid_state cleared, and the bank words that the
    // restore rewrites. All four must come back exactly as stored.
    for (u32 i : {1u, 1000u, 5000u, 9999u}) EXPECT_EQ(RD8(kRegion + i), state_byte(7, i)) << i;
}

TEST_F(SavePanel, DeletingFreesTheSlotInByteZeroOnly) {
    // The cases clear one bit of two, clear the last bit, and choose a slot that is already free.
    // For example 0x88 without slot 3's bit 0x08 leaves 0x80, while slot 2 has no bit to clear and
    // the mask stays 0x88.
    const struct {
        u8 mask;
        int slot;
        u8 after;
    } cases[] = {{0x88, 3, 0x80}, {0x80, 7, 0x00}, {0x88, 2, 0x88}};
    for (const auto& c : cases) {
        // Every case starts from a renewed machine, so that neither the file nor the memory of the
        // case before can decide the result.
        renew();
        std::vector<u8> f = save_file(c.mask, 8);
        write_save(f);
        EXPECT_EQ(run(gm_01_e793, to_slot(c.slot)), -1);
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(static_cast<u16>(SP), kStackTop);
        // Only the mask byte of the expected file changes. The name and state of the deleted slot
        // stay on disk, and the freed bit alone takes them out of use.
        f[0] = c.after;
        EXPECT_EQ(read_save(), f) << "mask " << int(c.mask) << ", slot " << c.slot;
        EXPECT_EQ(RD8(kMask), c.after);
        EXPECT_TRUE(file_closed());
    }
}

TEST_F(SavePanel, RoundTripGivesBackTheStateButTheRebasedWords) {
    // The 70 records of 33 bytes end at 2310, the ten overlays at 2430 and entry_exit at 2448, so
    // 2500 bytes cover every word that a restore checks or rebases.
    constexpr u16 n = 2500;  // the objects, the overlays and entry_exit
    WR16(kStateSize, n);
    fill_region(n, 0x11);
    // These offsets are added to the room bank when the overlays are rebased. They must be set
    // after the fill and before the copy in saved, or the expected values below would not match
    // the file.
    for (u32 k = 0; k < 3; ++k) WR16(kOverlays + 12 * k + 10, static_cast<u16>(5 * k));
    const std::vector<u8> saved = mem(kRegion, n);
    EXPECT_EQ(run(gm_01_e325, to_slot(4) + keys({kKeyC, kEnter})), -1);
    fill_region(n, 0x77);
    // An entry_exit other than the saved 7 proves that the loader gets the word from the file. The
    // pointer's bank is read after the second fill, because the restore keeps the running game's
    // value and not the saved one.
    WR16(kEntryExit, 3);
    const u16 pointer_bank = static_cast<u16>(RD16(kPointerBank));
    EXPECT_EQ(run(gm_01_e19f, to_slot(4)), -1);
    EXPECT_EQ(AX, 0x8000);
    EXPECT_EQ(loader.bx, 7) << "the saved entry_exit";
    std::vector<u8> want = saved;
    // Writes a 16-bit word into the expected bytes, low byte first as the machine stores it.
    auto set = [&](u32 off, u16 v) {
        want[off] = static_cast<u8>(v);
        want[off + 1] = static_cast<u8>(v >> 8);
    };
    set(31, pointer_bank);
    for (u32 k = 2; k < 70; ++k) set(33 * k + 31, kRoomBankValue);
    // 0x3510 - 0x2C0A is 0x906, the offset of the overlays within the state, directly behind the
    // 70 records. Each used overlay expects the room bank plus its own offset word, so overlay 2
    // expects the bank plus 10.
    for (u32 k = 0; k < 3; ++k) set(0x3510 - 0x2C0A + 12 * k + 8, static_cast<u16>(kRoomBankValue + 5 * k));
    EXPECT_EQ(mem(kRegion, n), want);
}

// ---- the names of the list ----

TEST_F(SavePanel, FillingTheNames) {
    // The end position shows how the routine moves through the file. Each slot takes 13 bytes for
    // the name, read or skipped, and then a seek over N bytes, so eight slots from byte 1 end at 1
    // + 8 * 113 = 905. In the last case the two reads at the end of the file bring nothing, which
    // gives 905 - 26 = 879.
    const struct {
        const char* what;
        u16 ax;
        std::vector<u8> file;
        std::vector<std::string> rows;  // the 13 bytes of each row; "" = the template's
        u32 end;                        // the file position at the end
    } cases[] = {
        {"mask 0: no read", 0x0000, save_file(0x00, 0), std::vector<std::string>(8, "--EMPTY--    "), 905},
        {"mask 0xFF: eight reads",
         0x00FF,
         save_file(0xFF, 8),
         {slot_label(0), slot_label(1), slot_label(2), slot_label(3), slot_label(4), slot_label(5), slot_label(6),
          slot_label(7)},
         905},
        {"AH takes no part",
         0xFF05,
         save_file(0x05, 8),
         {slot_label(0), "--EMPTY--    ", slot_label(2), "--EMPTY--    ", "--EMPTY--    ", "--EMPTY--    ",
          "--EMPTY--    ", "--EMPTY--    "},
         905},
        {"the mask byte only: the reads bring nothing",
         0x0081,
         {0x81},
         {"", "--EMPTY--    ", "--EMPTY--    ", "--EMPTY--    ", "--EMPTY--    ", "--EMPTY--    ", "--EMPTY--    ", ""},
         905 - 2 * 13},  // a read that brings nothing moves nothing; the seeks of N still come
    };
    for (const auto& c : cases) {
        renew();
        write_save(c.file);
        // The list text starts as the template, whose name places hold 13 colons. A row that still
        // shows colons was not written by the routine.
        put(kListText, mem(kRestoreTemplate, 136));
        put_string(data_lin(0x0100), "GLOAM.SAV");
        AX = 0x3D00;
        DX = 0x0100;
        rt_int(0x21, AT(0));
        const u16 handle = AX;
        // Moves the file to byte 1, behind the mask, where the routine expects to find slot 0's
        // name.
        BX = handle;
        AX = 0x4200;
        CX = 0;
        DX = 1;
        rt_int(0x21, AT(0));
        // AL holds the slot mask. AH is given other bits in one case, to show that it reaches SI
        // but chooses no slot.
        AX = c.ax;
        BX = handle;
        DI = 0xBB96;
        BP = 0x5151;
        call(gm_01_e997);
        EXPECT_EQ(cpu.cf, 0u) << c.what;
        // The last seek returns the file position as a 32-bit value in DX:AX.
        EXPECT_EQ(static_cast<u32>(DX) << 16 | AX, c.end) << c.what;
        EXPECT_EQ(CX, 0) << c.what;
        EXPECT_EQ(SI, c.ax >> 8) << c.what;
        EXPECT_EQ(BX, handle) << c.what;
        // DI has moved on by eight rows of 15 bytes, which is 120.
        EXPECT_EQ(DI, 0xBB96 + 120) << c.what;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.what;
        const std::vector<u8> tmpl = mem(kRestoreTemplate, 136), got = mem(kListText, 136);
        for (u32 n = 0; n < 8; ++n) {
            // Row n's name starts 14 bytes into the text plus 15 per row, so row 7 starts at 119.
            // The bytes around the names must still equal the template's, which shows that no name
            // ran over its 13 places.
            const u32 at = 14 + 15 * n;
            const std::string want = c.rows[n].empty() ? std::string(13, ':') : c.rows[n];
            EXPECT_EQ(std::string(got.begin() + at, got.begin() + at + 13), want) << c.what << ", row " << n;
            EXPECT_EQ(got[at + 13], tmpl[at + 13]);
        }
        EXPECT_EQ(got[0], tmpl[0]);
    }
}

TEST_F(SavePanel, AFailedNameReadEndsTheFilling) {
    put(kListText, mem(kRestoreTemplate, 136));
    // Slot 0 is free and gets its label without a read. The first read is slot 1's, and it fails
    // because handle 20 was never opened. The failure comes back as carry with DOS error 6 in AX,
    // and the loop count must not stay on the stack, or the return would go astray.
    AX = 0x0006;  // slots 1 and 2
    BX = 20;      // no open file
    DI = 0xBB96;
    call(gm_01_e997);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(AX, 6);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop) << "the loop count taken off the stack";
    const std::vector<u8> got = mem(kListText, 136);
    EXPECT_EQ(std::string(got.begin() + 14, got.begin() + 27), "--EMPTY--    ") << "slot 0 filled";
    EXPECT_EQ(std::string(got.begin() + 29, got.begin() + 42), std::string(13, ':')) << "slot 1 kept";
}

// ---- the slot list ----

TEST_F(SavePanel, SlotListChoices) {
    // A choice is (y - 15) / 10 with the remainder in AH, so the click at y 50 gives row 3 and
    // remainder 5. Keys keep the pointer between 20 and 90, while the mouse limits allow 15 to 94.
    // The button value 1 chooses, and 2 or 3 cancels, so the right button wins when both are down.
    const struct {
        const char* what;
        u8 input;
        std::vector<Step> script;
        u16 cf, al;  // al only when CF = 0
        s16 y;
    } cases[] = {
        {"Down x 7, Enter", 0, to_slot(7), 0, 7, 90},
        {"Down x 9 stops at 90", 0, to_slot(9), 0, 7, 90},
        {"Up at 20 stays", 0, keys({kUp, kEnter}), 0, 0, 20},
        {"Down, Up, Down", 0, keys({kDown, kUp, kDown, kEnter}), 0, 1, 30},
        {"Esc", 0, keys({kDown, kEsc}), 1, 0, 30},
        {"mouse: row 3 clicked", 1, {mouse(40, 49), mouse(40, 50, 1)}, 0, 3, 50},
        {"mouse: y 24 still row 0, 94 row 7", 1, {mouse(40, 24, 1)}, 0, 0, 24},
        {"mouse: the limits hold y to 94", 1, {mouse(40, 150, 1)}, 0, 7, 94},
        {"mouse: right click", 1, {mouse(40, 50, 2)}, 1, 0, 50},
        {"mouse: both buttons cancel", 1, {mouse(40, 50, 3)}, 1, 0, 50},
        {"mouse: a key moves the pointer", 1, {key(kDown), key(kEnter)}, 0, 1, 30},
        {"joystick: the keys alone", 2, {mouse(40, 80, 1), key(kDown), key(kEnter)}, 0, 1, 30},
    };
    for (const auto& c : cases) {
        renew();
        WR8(kInputDevice, c.input);
        put(kListText, mem(kSaveTemplate, 136));
        // The limits are four words: x from 8 to 111 and y from 15 to 94. The list is called
        // directly here, so the test sets the limits that hold the mouse, together with matching
        // start positions of mouse and pointer.
        put(kLimits, {8, 0, 111, 0, 15, 0, 94, 0});
        WR16(kMouseX, 12);
        WR16(kMouseY, 20);
        WR16(kPointerX, 12);
        WR16(kPointerY, 20);
        const Planes before = snap();
        Planes at_first_pass;
        // Takes a picture of the screen at the first pointer pass, when the box has been drawn and
        // no key has been handled yet. Returning false lets the usual handling of the call go on.
        extra_standin = [&](fn f) {
            if (f == gm_01_e9d8 && passes == 0) at_first_pass = snap();
            return false;
        };
        set_script(c.script);
        // DS starts with a foreign segment, so the check for kData below proves that the list
        // loads DS itself.
        rt_load_seg(SR_DS, 0x0777);
        call(gm_01_e89d, 0xE23E);
        EXPECT_EQ(cpu.cf, c.cf) << c.what;
        // A cancelled list reports only the carry, so AL, AH and DL are checked for a choice
        // alone.
        if (!c.cf) {
            EXPECT_EQ(AL, c.al) << c.what;
            EXPECT_EQ(AH, (c.y - 15) % 10) << c.what;
            EXPECT_EQ(DL, 10) << c.what;
        }
        EXPECT_EQ(static_cast<s16>(RD16(kPointerY)), c.y) << c.what;
        EXPECT_EQ(static_cast<u16>(DS), kData) << c.what;
        EXPECT_EQ(static_cast<u16>(ES), kPage1) << c.what;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.what;
        if (c.input == 1) {
            EXPECT_EQ(static_cast<s16>(RD16(kMouseY)), c.y) << c.what << ": the mouse follows the keys";
        }
        expect_same_planes(box_with_text(before, mem(kListText, 136)), at_first_pass, c.what);
    }
}

TEST_F(SavePanel, ChoiceRows) {
    const struct {
        s16 y;
        u8 al, ah;
    } cases[] = {{15, 0, 0}, {24, 0, 9}, {25, 1, 0}, {94, 7, 9}};
    // The four heights are the edges of the rows: 24 is the last line of row 0 and 25 the first of
    // row 1, while 15 and 94 bound the whole list. The marker registers show that the division
    // leaves BX and SI as they were.
    for (const auto& c : cases) {
        WR16(kPointerY, static_cast<u16>(c.y));
        set_marker_registers();
        call(gm_01_e988);
        EXPECT_EQ(AL, c.al) << c.y;
        EXPECT_EQ(AH, c.ah) << c.y;
        EXPECT_EQ(DL, 10);
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(BX, 0x4444);
        EXPECT_EQ(SI, 0x7777);
    }
    // The cancel exit is called with carry clear, so the carry seen afterwards must be its own. AX
    // keeps its marker.
    set_marker_registers();
    cpu.cf = 0;
    call(gm_01_e994);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(AX, 0x1111) << "AL kept";
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
}

// ---- the name editor ----

TEST_F(SavePanel, NameEditor) {
    const std::string abc13 = "ABCDEABCDEABC";
    // Each case gives the start of the name, a script, and the editor's state when the script runs
    // out. In the name a dash is a place never typed, and in the cells a tilde is a place whose
    // character was deleted, where the name holds a space. The grid cases fit a column of x / 8
    // and a row of (y - 15) / 10: the pointer at (28, 30) is column 3 of row 1, the letter P.
    const struct {
        const char* what;
        const char* stored;  // the slot's name on file (a used slot 0), or nullptr: a free one
        const char* default_name;
        u8 input;
        std::vector<Step> script;
        std::string name;   // save_slot_name at the end
        u16 length;         // name_length (name_cursor = DS:BADA + length)
        std::string cells;  // what the 13 cells show
        s16 x, y;           // the panel pointer
        std::string log;    // a line the log must have
    } cases[] = {
        {"thirteen letters, a fourteenth dropped", nullptr, "             ", 0,
         keys({kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyA, kKeyB, kKeyC, kKeyD,
               kSpace}),
         abc13, 13, abc13, 12, 20, ""},
        {"thirteen spaces stored: nothing, and Enter does nothing", "             ", nullptr, 0, keys({kEnter}),
         std::string(13, '-'), 0, std::string(13, '-'), 12, 20, ""},
        {"a full name: a key, a space and a pick do nothing", abc13.c_str(), nullptr, 0, keys({kKeyA, kSpace, kInsert}),
         abc13, 13, abc13, 12, 20, ""},
        {"trailing spaces end the name, an inner one stays", "AB CD        ", nullptr, 0, keys({kKeyE}),
         "AB CDE-------", 6, "AB CDE-------", 12, 20, ""},
        {"the default name of a free slot", nullptr, "DEF          ", 0, keys({kKeyA}), "DEFA---------", 4,
         "DEFA---------", 12, 20, ""},
        {"delete at 0 does nothing", nullptr, "             ", 0, keys({kBackspace}), std::string(13, '-'), 0,
         std::string(13, '-'), 12, 20, ""},
        {"delete at 13", abc13.c_str(), nullptr, 0, keys({kBackspace}), "ABCDEABCDEAB ", 12, "ABCDEABCDEAB~", 12, 20,
         ""},
        {"delete, then a letter in its place", nullptr, "             ", 0, keys({kKeyA, kKeyB, kBackspace, kKeyC}),
         "AC-----------", 2, "AC-----------", 12, 20, ""},
        {"a letter, a space, a letter", nullptr, "             ", 0, keys({kKeyA, kSpace, kKeyB}), "A B----------", 3,
         "A B----------", 12, 20, ""},
        {"keys that type nothing", nullptr, "             ", 0, keys({kKeyNone0, kKeyNone1, kKeyNone2, kKeyComma}),
         std::string(13, '-'), 0, std::string(13, '-'), 12, 20, ""},
        {"a typed character beyond glyph_map", nullptr, "             ", 0, keys({kKeyHigh, kKeyA}), "A------------", 1,
         "A------------", 12, 20,
         "name entry: the key's character a0 lies beyond the 128 characters of glyph_map; dropped"},
        {"a typed character whose glyph lies beyond the font", nullptr, "             ", 0, keys({kKeyHash}),
         std::string(13, '-'), 0, std::string(13, '-'), 12, 20,
         "name entry: the key's character 23 has glyph 90, beyond the 128 of the font; dropped"},
        {"keyboard clamps: Left at 12, Up at 20", nullptr, "             ", 0, keys({kLeft, kUp}), std::string(13, '-'),
         0, std::string(13, '-'), 12, 20, ""},
        {"keyboard clamps: Right x 7, Down x 6", nullptr, "             ", 0,
         keys({kRight, kRight, kRight, kRight, kRight, kRight, kRight, kDown, kDown, kDown, kDown, kDown, kDown}),
         std::string(13, '-'), 0, std::string(13, '-'), 108, 70, ""},
        {"Insert at (12 + 16k, 20 + 10j) picks column 1 + 2k of row j", nullptr, "             ", 0,
         keys({kInsert, kRight, kInsert, kDown, kInsert, kDown, kRight, kRight, kInsert}), "ACP6---------", 4,
         "ACP6---------", 60, 40, ""},
        {"grid codes: 0 a space, 0x20 nothing", nullptr, "             ", 0,
         keys({kKeyA, kKeyB, kDown, kDown, kDown, kInsert, kRight, kRight, kRight, kInsert}), "AB ----------", 3,
         "AB ----------", 60, 50, ""},
        {"grid code 1 deletes", nullptr, "             ", 0, keys({kKeyA, kKeyB, kDown, kDown, kDown, kRight, kInsert}),
         "A -----------", 1, "A~-----------", 28, 50, ""},
        {"grid code 2 on an empty name does nothing", nullptr, "             ", 0,
         keys({kDown, kDown, kDown, kRight, kRight, kInsert}), std::string(13, '-'), 0, std::string(13, '-'), 44, 50,
         ""},
        {"a picked character whose glyph lies beyond the font", nullptr, "             ", 0,
         keys({kDown, kDown, kDown, kDown, kInsert}), std::string(13, '-'), 0, std::string(13, '-'), 12, 60,
         "name entry: the grid's character 23 has glyph 90, beyond the 128 of the font; dropped"},
        {"a picked code beyond glyph_map", nullptr, "             ", 0,
         keys({kDown, kDown, kDown, kDown, kRight, kInsert}), std::string(13, '-'), 0, std::string(13, '-'), 28, 60,
         "name entry: the grid's character 85 lies beyond the 128 characters of glyph_map; dropped"},
        {"a picked character without a glyph", nullptr, "             ", 0,
         keys({kDown, kDown, kDown, kDown, kRight, kRight, kInsert}), std::string(13, '-'), 0, std::string(13, '-'), 44,
         60, "name entry: the grid's character 26 has glyph ff, beyond the 128 of the font; dropped"},
        {"mouse: x 8 and 111 pick columns 1 and 13",
         nullptr,
         "             ",
         1,
         {mouse(8, 15, 1), mouse(111, 15, 1), mouse(111, 74)},
         "AM-----------",
         2,
         "AM-----------",
         111,
         74,
         ""},
        {"mouse: the limits hold it at x 8 to 111, y 15 to 74",
         nullptr,
         "             ",
         1,
         {mouse(0, 0, 1), mouse(300, 190)},
         "A------------",
         1,
         "A------------",
         111,
         74,
         ""},
        {"mouse: Left from x 9 gives 12, and the mouse follows",
         nullptr,
         "             ",
         1,
         {mouse(9, 30), key(kLeft)},
         std::string(13, '-'),
         0,
         std::string(13, '-'),
         12,
         30,
         ""},
        {"mouse: Up from y 15 gives 20",
         nullptr,
         "             ",
         1,
         {mouse(40, 15), key(kUp)},
         std::string(13, '-'),
         0,
         std::string(13, '-'),
         40,
         20,
         ""},
        {"mouse: Down from y 74 gives 70",
         nullptr,
         "             ",
         1,
         {mouse(40, 74), key(kDown)},
         std::string(13, '-'),
         0,
         std::string(13, '-'),
         40,
         70,
         ""},
    };
    for (const auto& c : cases) {
        renew();
        WR8(kInputDevice, c.input);
        // The default name matters for a free slot only. A case with a stored name passes nullptr
        // here and gets its name from the file.
        if (c.default_name) put(kDefaultName, std::vector<u8>(c.default_name, c.default_name + 13));
        std::vector<u8> f = save_file(c.stored ? 0x01 : 0x00, 1);
        // Slot 0's name lies directly behind the mask byte, so the stored name replaces the one
        // that save_file made.
        if (c.stored) std::copy(c.stored, c.stored + 13, f.begin() + 1);
        write_save(f);
        // The first Enter picks slot 0 in the list, and the script then plays in the editor. The
        // last argument stops the run when the script ends, with the editor still open, so the
        // snapshot shows the name before any write.
        const int code = run(gm_01_e325, keys({kEnter}) + c.script, true);
        ASSERT_EQ(code, kSnapshotExit) << c.what << "\n" << log_text();
        EXPECT_EQ(std::string(shot.name.begin(), shot.name.end()), c.name) << c.what;
        EXPECT_EQ(shot.length, c.length) << c.what;
        // The cursor is an address and the length a count, and both must move together. After
        // thirteen letters the cursor is 0xBADA + 13 = 0xBAE7, the place of the end mark 0xFE,
        // which must not be overwritten.
        EXPECT_EQ(shot.cursor, 0xBADA + c.length) << c.what;
        EXPECT_EQ(shot.after_name, 0xFE) << c.what << ": the text's end mark behind the name";
        EXPECT_EQ(shot.x, c.x) << c.what;
        EXPECT_EQ(shot.y, c.y) << c.what;
        if (c.input == 1) {
            EXPECT_EQ(shot.mouse_x, c.x) << c.what;
            EXPECT_EQ(shot.mouse_y, c.y) << c.what;
        }
        // The cells are compared separately from the name, because after a deletion the two
        // differ: the name holds a space where the cell shows a tilde's pattern.
        EXPECT_EQ(cells_difference(shot.planes, c.cells), "") << c.what;
        if (!c.log.empty()) {
            EXPECT_TRUE(log_has(c.log)) << c.what << "\n" << log_text();
        }
        // Until the name is confirmed the file must not change, even though a free slot has been
        // chosen.
        EXPECT_EQ(read_save(), f) << c.what << ": nothing written yet";
    }
}

TEST_F(SavePanel, TheEditorOpensItsBox) {
    write_save(save_file(0x01, 1));
    const Planes before = snap();
    ASSERT_EQ(run(gm_01_e325, keys({kEnter}), true), kSnapshotExit);
    // The text runs from 0xBA62 up to 0xBAE8, so its last byte is the end mark and the 13 bytes
    // before it are the name. The stored SLOT A has its trailing spaces shown as dashes, since
    // they do not count as typed.
    std::vector<u8> t = mem(kNameText, 0xBAE8 - 0xBA62);
    EXPECT_EQ(std::string(t.end() - 14, t.end() - 1), "SLOT A-------") << "the name in the text, dashes after it";
    expect_same_planes(box_with_text(before, t), shot.planes, "the name entry's box");
}

TEST_F(SavePanel, AKeyPressedBeforeTheBoxOpenedIsNotTaken) {
    write_save(save_file(0x01, 1));
    // The slot list's Enter stays in key_last: the editor must not take it as its own Enter.
    ASSERT_EQ(run(gm_01_e325, keys({kEnter}), true), kSnapshotExit);
    EXPECT_EQ(std::string(shot.name.begin(), shot.name.end()), "SLOT A-------");
    EXPECT_EQ(read_save(), save_file(0x01, 1));
}

// ---- the slot write and the save panel's ways out ----

TEST_F(SavePanel, SlotWrites) {
    // The cases end the editor by Enter or by the grid's done key and compare the whole file.
    // Typed spaces count toward the length, so two of them make a name that can be saved, whereas
    // a stored name of 13 spaces opens as an empty one. Saving over a used slot leaves the mask as
    // it was.
    const struct {
        const char* what;
        u8 mask;
        int slot;
        std::vector<Step> editor;
        std::string name;
        u8 mask_after;
    } cases[] = {
        {"one character: twelve spaces after it", 0x00, 0, keys({kKeyA, kEnter}), "A            ", 0x01},
        {"thirteen: nothing blanked", 0x00, 1,
         keys({kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyA, kKeyB, kKeyC, kEnter}),
         "ABCDEABCDEABC", 0x02},
        {"a used slot again: its name written back in place", 0x05, 2, keys({kEnter}), slot_label(2), 0x05},
        {"a name of spaces only is a name", 0x00, 0, keys({kSpace, kSpace, kEnter}), std::string(13, ' '), 0x01},
        {"the done key of the grid", 0x00, 3, keys({kKeyB, kDown, kDown, kDown, kRight, kRight, kInsert}),
         "B            ", 0x08},
    };
    for (const auto& c : cases) {
        renew();
        std::vector<u8> f = save_file(c.mask, 3);
        write_save(f);
        fill_region(kN, static_cast<u8>(c.slot + 3));
        const Planes before = snap();
        EXPECT_EQ(run(gm_01_e325, to_slot(c.slot) + c.editor), -1) << c.what;
        EXPECT_EQ(cpu.cf, 0u) << c.what;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.what;
        const size_t at = 1 + static_cast<size_t>(c.slot) * (kN + 13);
        // Slot 3 lies behind the three slots of the file. It starts at byte 340, and the expected
        // file grows to 453 bytes, while for slots 0 to 2 the size stays.
        f.resize(std::max(f.size(), at + 13 + kN), 0);
        f[0] = c.mask_after;
        std::copy(c.name.begin(), c.name.end(), f.begin() + static_cast<long>(at));
        // The expected state is taken from memory after the run, and the file must hold the same
        // bytes behind the name.
        const std::vector<u8> state = mem(kRegion, kN);
        std::copy(state.begin(), state.end(), f.begin() + static_cast<long>(at) + 13);
        EXPECT_EQ(read_save(), f) << c.what;
        EXPECT_TRUE(file_closed()) << c.what;
        expect_same_planes(before, snap(), std::string(c.what) + ": the box put back");
    }
}

TEST_F(SavePanel, WaysOutWithoutWriting) {
    // The mask in memory and the one on disk part ways here. Clicking y 30 chooses slot 1, whose
    // bit turns 0x01 into 0x03 in memory before the editor opens, and a cancel leaves that value
    // in memory while the file keeps 0x01.
    const struct {
        const char* what;
        bool file;
        u8 input;
        std::vector<Step> script;
        u8 mask_in_memory;
    } cases[] = {
        {"no SaveFile, the list cancelled: an empty file stays", false, 0, keys({kEsc}), 0x00},
        {"the list cancelled by the mouse", true, 1, {mouse(20, 30, 2)}, 0x01},
        {"a right click in the editor of a free slot", true, 1, {mouse(20, 30, 1), mouse(20, 30, 2)}, 0x03},
        {"both buttons in the editor", true, 1, {mouse(20, 30, 1), mouse(20, 30, 3)}, 0x03},
    };
    for (const auto& c : cases) {
        renew();
        WR8(kInputDevice, c.input);
        const std::vector<u8> f = save_file(0x01, 1);
        if (c.file) write_save(f);
        const Planes before = snap();
        EXPECT_EQ(run(gm_01_e325, c.script), -1) << c.what;
        EXPECT_EQ(cpu.cf, 0u) << c.what;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.what;
        // Without a SaveFile the panel creates one before it shows the list. A cancel leaves that
        // file in place with no bytes in it, not even a mask.
        EXPECT_EQ(read_save(), c.file ? f : std::vector<u8>{}) << c.what;
        EXPECT_EQ(RD8(kMask), c.mask_in_memory) << c.what;
        EXPECT_TRUE(file_closed()) << c.what;
        expect_same_planes(before, snap(), c.what);
        if (c.input == 1) {
            EXPECT_EQ(RD16(kMouseX), 48u) << c.what << ": on the highlighted slot";
            EXPECT_EQ(RD16(kMouseY), 16u) << c.what;
            // The mouse limits are back to the whole screen, x from 0 to 0x13F (319) and y from 0
            // to 199. If the list's narrow limits stayed, the mouse would be held inside a box
            // that is gone.
            EXPECT_EQ(mem(kLimits, 8), (std::vector<u8>{0, 0, 0x3F, 0x01, 0, 0, 199, 0})) << c.what;
        }
    }
}

TEST_F(SavePanel, WithoutAMouseThePointerIsLeftAlone) {
    // These limits and positions match none that a panel sets, so any write to them would show.
    // They are set once, before the loop, and must outlast all three panels.
    put(kLimits, {10, 0, 20, 0, 30, 0, 40, 0});
    WR16(kMouseX, 15);
    WR16(kMouseY, 35);
    for (fn panel : {gm_01_e19f, gm_01_e325, gm_01_e793}) {
        write_save(save_file(0x01, 1));
        run(panel, keys({kEsc}));
        EXPECT_EQ(mem(kLimits, 8), (std::vector<u8>{10, 0, 20, 0, 30, 0, 40, 0}));
        EXPECT_EQ(RD16(kMouseX), 15u);
        EXPECT_EQ(RD16(kMouseY), 35u);
    }
}

// ---- the restore and delete panels' ways out ----

TEST_F(SavePanel, RestoreWithoutLoading) {
    const struct {
        const char* what;
        bool file;
        u8 input;
        std::vector<Step> script;
    } cases[] = {
        {"no SaveFile", false, 1, {}},
        {"Esc", true, 0, keys({kEsc})},
        {"a free slot", true, 0, to_slot(1)},
        {"a right click", true, 1, {mouse(20, 20, 2)}},
    };
    for (const auto& c : cases) {
        renew();
        WR8(kInputDevice, c.input);
        if (c.file) write_save(save_file(0x01, 1));
        // The panel's page starts as 0 and the page on display as kPage1, so the value checked
        // after the run can only come from the panel itself, also on the way out without a
        // SaveFile.
        WR16(code_lin(0x0008), kPage1);  // the panel takes the page on display, 0xA001
        WR16(kPanelPage, 0);
        const Planes before = snap();
        const std::vector<u8> region = mem(kRegion, kN);
        const std::vector<u8> limits = mem(kLimits, 8);
        EXPECT_EQ(run(gm_01_e19f, c.script), -1) << c.what;
        EXPECT_EQ(AX, 0) << c.what;
        EXPECT_EQ(cpu.cf, 0u) << c.what;
        EXPECT_EQ(cpu.zf, 1u) << c.what;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.what;
        EXPECT_EQ(RD16(kPanelPage), kPage0) << c.what;
        EXPECT_FALSE(loader.called) << c.what;
        EXPECT_EQ(mem(kRegion, kN), region) << c.what;
        expect_same_planes(before, snap(), c.what);
        // Without a SaveFile the probe's own open fails and it answers false, so that case is
        // excused here.
        EXPECT_TRUE(file_closed() || !c.file) << c.what;
        if (!c.file) {
            // When there is no SaveFile the panel leaves before it touches the mouse or draws, so
            // the limits keep their old values and no pointer pass runs.
            EXPECT_EQ(mem(kLimits, 8), limits) << c.what << ": the pointer untouched";
            EXPECT_EQ(passes, 0) << c.what << ": nothing shown";
        } else if (c.input == 1) {
            EXPECT_EQ(RD16(kMouseX), 48u) << c.what;
            EXPECT_EQ(RD16(kMouseY), 16u) << c.what;
        }
    }
}

TEST_F(SavePanel, DeleteWithoutWriting) {
    const struct {
        const char* what;
        bool file;
        std::vector<Step> script;
    } cases[] = {
        {"no SaveFile: none made, nothing shown", false, {}},
        {"Esc", true, keys({kEsc})},
        {"a free slot", true, to_slot(4)},
    };
    for (const auto& c : cases) {
        renew();
        WR8(kInputDevice, 1);
        const std::vector<u8> f = save_file(0x03, 2);
        if (c.file) write_save(f);
        const Planes before = snap();
        EXPECT_EQ(run(gm_01_e793, c.script), -1) << c.what;
        EXPECT_EQ(cpu.cf, 0u) << c.what;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.what;
        // Unlike the save panel, the delete panel must not create a SaveFile when it finds none.
        EXPECT_EQ(std::filesystem::exists(save_path()), c.file) << c.what;
        if (c.file) {
            EXPECT_EQ(read_save(), f) << c.what;
        }
        expect_same_planes(before, snap(), c.what);
        // The script feeds one step per pointer pass, so the number of passes equals the number of
        // steps. More passes would mean that the panel went on after its last key.
        EXPECT_EQ(passes, c.file ? static_cast<int>(c.script.size()) : 0) << c.what;
        EXPECT_TRUE(file_closed() || !c.file) << c.what;
    }
}

// ---- the mends of outside data ----

TEST_F(SavePanel, AnEmptySaveFileGivesTheMaskZero) {
    for (fn panel : {gm_01_e19f, gm_01_e325, gm_01_e793}) {
        renew();
        write_save({});
        // A read from an empty file brings no byte and reports no error, so this old 0xFF would
        // stay in memory if the panel relied on the read alone. All eight slots would then count
        // as used.
        WR8(kMask, 0xFF);  // what an earlier panel left
        const bool save = panel == gm_01_e325;
        EXPECT_EQ(run(panel, save ? to_slot(0) + keys({kKeyA, kEnter}) : to_slot(0)), -1);
        EXPECT_EQ(RD8(kMask), save ? 0x01 : 0x00);
        EXPECT_FALSE(loader.called);
        // Every row shows the empty label.
        std::vector<u8> t = mem(kListText, 136);
        // The delete panel's text has its first name two bytes later than the other two panels'
        // texts. The distance of 15 bytes between rows is the same.
        const u32 first = panel == gm_01_e793 ? 16 : 14;
        for (u32 n = 0; n < 8; ++n)
            EXPECT_EQ(std::string(t.begin() + first + 15 * n, t.begin() + first + 15 * n + 13), "--EMPTY--    ");
        if (panel == gm_01_e793) {
            EXPECT_EQ(read_save(), std::vector<u8>{}) << "no stale mask written";
        }
        if (save) {
            EXPECT_EQ(read_save()[0], 0x01) << "the new slot's bit alone";
        }
    }
}

TEST_F(SavePanel, ASaveFileThatCanBeNeitherOpenedNorCreated) {
    // A folder of that name: the open is access denied, and the panel makes no create.
    std::filesystem::create_directories(save_path());
    const Planes before = snap();
    // The script would save a slot if the panel got as far as its list. No pointer pass may run,
    // so the keys are never taken.
    EXPECT_EQ(run(gm_01_e325, keys({kEnter, kKeyA, kEnter})), -1);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    EXPECT_EQ(passes, 0) << "nothing shown";
    expect_same_planes(before, snap(), "nothing drawn");
    EXPECT_TRUE(log_has("save panel: GLOAM.SAV cannot be opened (DOS error 5); nothing saved, the file left as it is"))
        << log_text();
    EXPECT_TRUE(std::filesystem::is_directory(save_path()));

    // No SaveFile, and a create that fails: a game folder that takes no new file.
    renew();
    std::filesystem::create_directories(game_dir());
    {
        const ReadOnlyFile ro(game_dir());
        // Some hosts let a privileged user create files in a read-only folder. The checks run only
        // where the folder really refuses a new file, since otherwise the panel would rightly
        // succeed.
        if (ro.refused()) {
            EXPECT_EQ(run(gm_01_e325, keys({kEnter, kKeyA, kEnter})), -1);
            EXPECT_EQ(passes, 0) << "nothing shown";
            EXPECT_TRUE(log_has("save panel: GLOAM.SAV can be neither opened nor created (DOS error 5); nothing saved"))
                << log_text();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(save_path()));

    // The game folder a file: the name's folder is not there, which no create mends.
    renew();
    std::filesystem::remove_all(game_dir());
    // An ordinary file takes the place of the folder, so DOS reports error 3, path not found,
    // instead of error 2 for a file that is not there. The save panel tries a create for a
    // SaveFile not found, but not here.
    write_file(game_dir(), {'x'});
    EXPECT_EQ(run(gm_01_e325, keys({kEnter, kKeyA, kEnter})), -1);
    EXPECT_EQ(passes, 0) << "nothing shown";
    EXPECT_TRUE(log_has("save panel: GLOAM.SAV cannot be opened (DOS error 3); nothing saved, the file left as it is"))
        << log_text();
    EXPECT_EQ(read_file(game_dir()), std::vector<u8>{'x'});
}

TEST_F(SavePanel, ASaveStateSizeBeyondTheDataSegment) {
    const struct {
        u16 n;
        bool used;
    } sizes[] = {{0xD3F6, true}, {0xD3F7, false}, {0xFFF3, false}, {0xFFFF, false}};
    const struct {
        fn panel;
        const char* name;
    } panels[] = {{gm_01_e19f, "restore panel"}, {gm_01_e325, "save panel"}, {gm_01_e793, "delete panel"}};
    for (const auto& s : sizes)
        for (const auto& p : panels) {
            renew();
            WR16(kStateSize, s.n);
            // Restore and delete need a SaveFile to get as far as the list, and a mask byte is
            // enough for that. The save panel gets none, so that a file found afterwards shows
            // whether it created one.
            if (p.panel != gm_01_e325) write_save({0x01});
            EXPECT_EQ(run(p.panel, keys({kEsc})), -1) << p.name << ", N = " << s.n;
            EXPECT_EQ(cpu.cf, 0u) << p.name;
            if (p.panel == gm_01_e19f) {
                EXPECT_EQ(AX, 0) << "nothing loaded";
            }
            EXPECT_EQ(passes > 0, s.used) << p.name << ", N = " << s.n;
            // The save panel must refuse an oversized state before it creates the file. The other
            // two panels leave the file that the test wrote.
            EXPECT_EQ(std::filesystem::exists(save_path()), s.used || p.panel != gm_01_e325) << p.name;
            char line[128];
            std::snprintf(line, sizeof line, "%s: save_state_size %u runs past the data segment; no SaveFile is used",
                          p.name, s.n);
            EXPECT_EQ(log_has(line), !s.used) << p.name << ", N = " << s.n;
        }
}

TEST_F(SavePanel, ADamagedSlotIsNotRestored) {
    constexpr u16 n = 2500;
    // These are the offsets of entry_exit, 0x98E, and of overlay_count, 0x980, within the state.
    const u32 exit_at = 0x3598 - 0x2C0A, overlays_at = 0x358A - 0x2C0A;
    // The cases stand on both sides of each limit. Exits up to 125 pass and 126 does not, 0xFFFF
    // passes as the value before any exit while 0xFFFE does not, and ten overlays pass while
    // eleven do not. One byte short of the state is already damage.
    const struct {
        const char* what;
        int cut;  // bytes of slot 2's state in the file (-1: whole)
        u16 exit, overlays;
        std::string cause;  // "" restored
    } cases[] = {
        {"short", 1000, 7, 3, "its state holds 1000 of 2500 bytes"},
        {"short by one", n - 1, 7, 3, "its state holds 2499 of 2500 bytes"},
        {"entry_exit 126", -1, 126, 3, "its entry_exit 126 is no exit"},
        {"entry_exit 0xFFFE", -1, 0xFFFE, 3, "its entry_exit 65534 is no exit"},
        {"overlay_count 11", -1, 7, 11, "its overlay_count 11 exceeds 10"},
        {"entry_exit 125, overlay_count 10", -1, 125, 10, ""},
        {"entry_exit 0xFFFF: saved before any exit", -1, 0xFFFF, 0, ""},
    };
    for (const auto& c : cases) {
        renew();
        WR16(kStateSize, n);
        std::vector<u8> f = save_file(0x04, 3, n);
        // Slot 2's state starts at 5040, behind the mask, two whole slots and its own name.
        const size_t state = 1 + 2u * (n + 13) + 13;
        for (u32 i = 0; i < n; ++i) f[state + i] = static_cast<u8>(i);
        f[state] = 0;  // pointer_object inactive
        f[state + exit_at] = static_cast<u8>(c.exit);
        f[state + exit_at + 1] = static_cast<u8>(c.exit >> 8);
        f[state + overlays_at] = static_cast<u8>(c.overlays);
        f[state + overlays_at + 1] = static_cast<u8>(c.overlays >> 8);
        // Slot 2 is the last in the file, so cutting the file shortens its state alone. A cut of
        // 1000 leaves 1000 of the 2500 bytes.
        if (c.cut >= 0) f.resize(state + static_cast<size_t>(c.cut));
        write_save(f);
        const int code = run(gm_01_e19f, to_slot(2));
        EXPECT_EQ(loader.called, c.cause.empty()) << c.what;
        if (c.cause.empty()) {
            EXPECT_EQ(code, -1) << c.what;
            EXPECT_EQ(AX, 0x8000) << c.what;
            EXPECT_EQ(loader.bx, c.exit) << c.what;
            // The checks below are for refused slots. A restored one ends its case here.
            continue;
        }
        EXPECT_EQ(code, 5) << c.what << ": the fatal-error exit ends the game";
        EXPECT_TRUE(fatal_reached) << c.what;
        EXPECT_TRUE(log_has("restore panel: slot 2 of GLOAM.SAV is damaged (" + c.cause + "); the game ends"))
            << c.what << "\n"
            << log_text();
        EXPECT_TRUE(log_has("fatal error: FATAL")) << c.what;
        EXPECT_TRUE(file_closed()) << c.what;
        // The refusal must leave the file as it was, with the damaged slot still marked as used.
        EXPECT_EQ(read_save(), f) << c.what;
    }
}

TEST_F(SavePanel, TheCloseAndFailExitsSayWhatFailed) {
    // A handle that DOS no longer has makes the read or write fail: the slot list's stand-in
    // closes the panel's SaveFile before it reports the choice.
    const struct {
        fn panel;
        u8 slot;
        std::string line;
    } cases[] = {
        {gm_01_e19f, 1, "restore panel: the read of a slot's state from GLOAM.SAV failed (DOS error 6); the game ends"},
        {gm_01_e793, 0, "delete panel: the slot mask was not written to GLOAM.SAV (DOS error 6); the game ends"},
    };
    for (const auto& c : cases) {
        renew();
        const std::vector<u8> f = save_file(0x03, 2);
        write_save(f);
        const u8 slot = c.slot;
        // Stands in for the slot list. It takes the handle from the panel's frame, at BP - 4 in
        // the restore panel and BP - 2 in the delete panel, closes it, and reports a choice. The
        // panel then goes on as after a real choice and meets DOS error 6, invalid handle, at its
        // next file call.
        extra_standin = [slot, panel = c.panel](fn fn_) {
            if (fn_ != gm_01_e89d) return false;
            BX = RD16(ss(BP + (panel == gm_01_e19f ? 0xFFFC : 0xFFFE)));
            AH = 0x3E;
            rt_int(0x21, AT(0));
            AL = slot;
            DS = kData;  // as the slot list returns
            ES = kPage1;
            cpu.cf = 0;
            ret_near();
            return true;
        };
        // The lines are counted before the run so that exactly one new fatal line can be demanded,
        // whatever earlier runs logged.
        const int before = fatal_lines();
        EXPECT_EQ(run(c.panel, {}), 5);
        EXPECT_TRUE(fatal_reached);
        EXPECT_TRUE(log_has(c.line)) << log_text();
        EXPECT_EQ(fatal_lines(), before + 1);
        EXPECT_EQ(read_save(), f);
    }
}

#ifndef _WIN32
TEST_F(SavePanel, AFailedHostWriteLeavesByteZeroAndEndsTheGame) {
    // The SaveFile a link to /dev/full: every write fails, the reads bring zero bytes (mask 0).
    std::filesystem::create_directories(game_dir());
    // The device accepts the open and fails each write for lack of space, which is how a full disk
    // behaves.
    std::filesystem::create_symlink("/dev/full", save_path());
    ScopedEnv trace("BRAK_TRACE21", "1");
    EXPECT_EQ(run(gm_01_e325, to_slot(1) + keys({kKeyA, kEnter})), 5);
    EXPECT_TRUE(fatal_reached);
    EXPECT_TRUE(
        log_has("save panel: the slot's name was not written to GLOAM.SAV (DOS error 5); byte 0 left as it "
                "was, the game ends"))
        << log_text();
    // With tracing on, each DOS write leaves a line for function 40h. One such line means that the
    // panel stopped at the failed name and never marked the slot as used.
    EXPECT_EQ(log_count("int21 40"), 1) << "the name's write, and no write of byte 0";
    EXPECT_TRUE(log_has("fatal error: FATAL"));
    EXPECT_TRUE(file_closed());
}

// A file size limit (far above the log's size) lets the name through and stops the state inside
// it: byte 0 is written again without the slot's bit, so the half-written slot is free.
TEST_F(SavePanel, AStateWrittenInPartLeavesTheSlotFree) {
    WR16(kStateSize, 40000);
    // With a state size of 0 the file is only the mask and a 13-byte name, 14 bytes in all. The
    // state therefore starts at byte 14, and the limit of 20000 stops it after 19986 of its 40000
    // bytes.
    write_save(save_file(0x01, 1, 0));  // the mask and slot 0's name
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit lim = old;
    lim.rlim_cur = 20000;
    // Crossing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write come back short or with an error, which the panel can then handle.
    auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &lim);
    const int code = run(gm_01_e325, keys({kEnter, kKeyA, kEnter}));
    // The limit holds for the whole test process, so it is lifted as soon as the run ends, before
    // the checks write or log anything.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(fatal_reached);
    EXPECT_TRUE(log_has("save panel: the game state was not written to GLOAM.SAV (DOS error 5); the game ends"))
        << log_text();
    EXPECT_TRUE(log_has("save panel: the slot written in part is marked free in GLOAM.SAV"));
    // Slot 0 was in use before this save, but its old state has been partly overwritten, so its
    // bit must go. The new name SLOT AA shows that the name's write went through before the state
    // failed.
    const std::vector<u8> got = read_save();
    ASSERT_EQ(got.size(), 20000u);
    EXPECT_EQ(got[0], 0x00) << "slot 0's bit cleared";
    EXPECT_EQ(std::string(got.begin() + 1, got.begin() + 14), "SLOT AA      ");
}
#endif

// ---- every entry against its head's run ----

// The save and load panels' entries: the tables below must cover every one of 1:E19F to 1:E9B5.
TEST_F(SavePanel, TheTablesCoverEveryEntry) {
    const std::set<u16> listed = {
        0xE19F, 0xE1C2, 0xE243, 0xE2C0, 0xE2CC, 0xE320,  // restore
        0xE325, 0xE33A, 0xE3C4, 0xE408, 0xE4C8, 0xE4D1, 0xE4DB, 0xE4F6, 0xE4FD, 0xE504,
        0xE50B, 0xE523, 0xE53B, 0xE553, 0xE56B, 0xE587, 0xE595, 0xE5BE, 0xE5C5, 0xE5D0,
        0xE5DF, 0xE637, 0xE641, 0xE690, 0xE699, 0xE6C0, 0xE6F6, 0xE709, 0xE78C,  // save
        0xE793, 0xE7A6, 0xE896,                                                  // delete
        0xE89D, 0xE8E2, 0xE8EB, 0xE8FB, 0xE908, 0xE988, 0xE994,                  // slot list
        0xE997, 0xE9B5,                                                          // names
    };
    // Collects the entries that the function table has in the panels' range. An entry added there
    // without a place in the list above makes the sets differ.
    std::set<u16> table;
    for (int i = 0; i < gm_nfuncs; ++i) {
        const u32 a = gm_functab[i].addr & 0xFFFF;
        if (a >= 0xE19F && a <= 0xE9B5) table.insert(static_cast<u16>(a));
    }
    EXPECT_EQ(table, listed);
    // A set drops repeats without notice, so the count catches an address written twice in the
    // list.
    EXPECT_EQ(listed.size(), 47u);
}

// Each test runs a panel from its head, then checks entries in the middle of it against that run.
// A case names the entry, which arrival at it is meant, and the place: the stack words there, the
// registers it needs and what it does first. The stack count is 6 in the save panel and 2 in the
// delete panel, the locals and the saved BP.
class SaveEntries : public SavePanel {
protected:
    // The panels' frames, from the near call of the machine's fresh stack (SP 0x0800): BP at
    // 0x07FC. The save panel's locals are five words, the delete panel's one; the restore
    // panel's 17 bytes are no whole number of words.
    static constexpr NotStated kOddFrame =
        not_stated("the restore panel's locals are 17 bytes, no whole count of words");
    // Where the pass's own key (the script gives one per pointer pass) decides the way, a cold
    // entry from the set-up's state (no key held) goes another way.
    static constexpr NotStated kScripted =
        not_stated("the pass's scripted key, which the set-up's state has not, decides it");
    // The pass number tells which arrival at the label is meant, since a label inside a loop is
    // reached several times in one run.
    static EntryCase at(u16 label, fn entry, int pass, Place p) { return EntryCase{label, entry, pass, {}, p}; }
};

TEST_F(SaveEntries, RestorePanel) {
    // A restore of slot 2, then a cancel, then a read that fails. Each set-up holds the mask
    // that the panel reads from the file before the slot list.
    auto restore = [this] {
        // An entry in the middle skips the head's file reads, so it finds only what the set-up
        // left in memory. That is why the mask is written to memory as well as to the file.
        renew();
        write_save(save_file(0x04, 3));
        WR8(kMask, 0x04);
        set_script(to_slot(2));
    };
    EntryEquivalence(restore, [this] { call(gm_01_e19f, 0x0667); })
        .check({at(0xE1C2, gm_01_e1c2, 1, {kOddFrame, "AX BP", "none", "store ss:[bp+fffc] word"}),
                at(0xE243, gm_01_e243, 1,
                   {kOddFrame, "AL=02", not_stated("its comments name no register for the slot's bit"), "push"})});
    auto cancel = [this] {
        renew();
        write_save(save_file(0x04, 3));
        WR8(kMask, 0x04);
        // The Down before the Esc makes the pointer leave row 0, so the cancel comes from a list
        // that has been used.
        set_script(keys({kDown, kEsc}));
    };
    EntryEquivalence(cancel, [this] { call(gm_01_e19f, 0x0667); })
        .check({at(0xE2CC, gm_01_e2cc, 1, {kOddFrame, "none", "AX BX CX DI ES DS", "call 7636"}),
                at(0xE320, gm_01_e320, 1, {kOddFrame, "BP=07fc", "none", "none"})});
    auto failing = [this] {
        renew();
        write_save(save_file(0x04, 3));
        WR8(kMask, 0x04);
        set_script({});
        extra_standin = [](fn f) {  // the SaveFile closed behind the panel's back: the read fails
            if (f != gm_01_e89d) return false;
            // BP + 0xFFFC is BP - 4 in 16 bits, where the restore panel keeps its file handle.
            BX = RD16(ss(BP + 0xFFFC));
            AH = 0x3E;
            rt_int(0x21, AT(0));
            AL = 2;
            DS = kData;  // as the slot list returns
            ES = kPage1;
            cpu.cf = 0;
            ret_near();
            return true;
        };
    };
    EntryEquivalence(failing, [this] {
        call(gm_01_e19f, 0x0667);
    }).check({at(0xE2C0, gm_01_e2c0, 1, {kOddFrame, "AX BX BP", "AH", "store ss:[bp+fffe] word=0000"})});
}

TEST_F(SaveEntries, SavePanel) {
    // Keyboard: a used slot, then every key path of the editor, Enter at the end. Slot 2's
    // name "SLOT C" gives name_length 6; Backspace takes it to 5, Space to 6, A to 7, the first
    // Insert ('P', row 1, column 3 at the pointer (28, 30)) to 8; the second (code 85h, row 4,
    // beyond glyph_map) is dropped, and Enter finds name_cursor at BADA + 8. The set-up holds
    // the mask that the panel reads and the pointer where the first Insert finds it.
    auto keyboard = [this] {
        renew();
        write_save(save_file(0x05, 3));
        WR8(kMask, 0x05);
        WR16(kPointerX, 28);
        WR16(kPointerY, 30);
        // The order of the keys fixes the numbers in the table below. The top stack word at each
        // entry is the name length at that moment: 6 at the Backspace, 5 at the Space, 6 at the A,
        // 7 at the first Insert and 8 at Enter. A key moved or added here changes those words and
        // the pass numbers.
        set_script(to_slot(2) + keys({kBackspace, kSpace, kKeyA, kKeyNone0, kLeft, kRight, kUp, kDown, kInsert, kDown,
                                      kDown, kDown, kInsert, kEnter}));
    };
    // A typed or picked character appended: the push of AX (character and glyph) first.
    const Place a_typed{6, "AL=1e BP=07fc SP+0=0006", "AX BX", "push"};
    // Several labels lead to the same place in the editor, so their common description stands here
    // once and the table varies only the label and the pass.
    const Place pointer_pass{6, "none", "AX BX ES", "call e9d8"};
    const Place delete_one{6, "BP=07fc SP+0=0006", "AX", "store ss:[bp+fff6] word"};
    const Place space_cell{6, "BP=07fc SP+0=0005", "AX BX CX DI ES", "call 7714"};
    EntryEquivalence(keyboard, [this] { call(gm_01_e325, 0xDE2D); })
        .check({at(0xE3C4, gm_01_e3c4, 1,
                   {6, "AL=02 BP=07fc", not_stated("its ENTRY comment names no register for the slot's bit"),
                    "store ss:[bp+fffc] word"}),
                at(0xE4D1, gm_01_e4d1, 3, pointer_pass),
                at(0xE4DB, gm_01_e4db, 2,
                   {6, "none", not_stated("the ENTRY comments name no register for the key"), kScripted}),
                at(0xE4F6, gm_01_e4f6, 1, {6, "AL=0e BP=07fc SP+0=0006", "AX", "store ss:[bp+fff6] word"}),
                at(0xE4FD, gm_01_e4fd, 4, {6, "AL=4d", "none", "store ds:b603 word"}),
                at(0xE504, gm_01_e504, 3, {6, "AL=4b", "none", "store ds:b603 word"}),
                at(0xE50B, gm_01_e50b, 1, a_typed),
                at(0xE523, gm_01_e523, 1, a_typed),
                at(0xE53B, gm_01_e53b, 1, a_typed),
                at(0xE553, gm_01_e553, 1, a_typed),
                at(0xE56B, gm_01_e56b, 2, {6, "AL=3b", "AX BX ES", "call e9d8"}),
                at(0xE595, gm_01_e595, 1,
                   {6, "BP=07fc SP+0=0007", not_stated("its comments name no register for the two divisions"), "push"}),
                // The code 85h lies beyond glyph_map: dropped, the pass ends in the pointer pass.
                at(0xE5BE, gm_01_e5be, 2, {6, "AL=85", "AX BX ES", "call e9d8"}),
                at(0xE5C5, gm_01_e5c5, 1, {6, "AL=50 BP=07fc SP+0=0007", "AX BX", "push"}),
                at(0xE5D0, gm_01_e5d0, 1, {6, "AL=50 BP=07fc SP+0=0007", "AX BX", "push"}),
                at(0xE5DF, gm_01_e5df, 2, {6, "none", "none", "push"}),
                at(0xE637, gm_01_e637, 1, delete_one),
                at(0xE641, gm_01_e641, 1, {6, "AX=0006 BP=07fc", "AX", "store ss:[bp+fff6] word=0005"}),
                at(0xE690, gm_01_e690, 1, space_cell),
                at(0xE699, gm_01_e699, 1, space_cell),
                at(0xE6C0, gm_01_e6c0, 5, pointer_pass),
                at(0xE6F6, gm_01_e6f6, 1, {6, "BP=07fc SP+0=0008 SP+2=bae2", "AL CX DI ES", "store ds:bae2 byte"}),
                at(0xE709, gm_01_e709, 1, {6, "BP=07fc SP+0=0008 SP+2=bae2 ES", "AL CX DI", "store es:bae2 byte"})});
    // Mouse: no SaveFile (created), a free slot, the grid picked, a right click.
    auto with_mouse = [this] {
        renew();
        WR8(kInputDevice, 1);
        // The first click at y 40 chooses row (40 - 15) / 10 = 2. The pointer then moves into the
        // grid, clicks at (30, 15) for column 3 of row 0, moves by a key, and the right button
        // cancels.
        set_script({mouse(20, 40, 1), mouse(30, 15), mouse(30, 15, 1), key(kRight), mouse(50, 40, 2)});
    };
    EntryEquivalence(with_mouse, [this] { call(gm_01_e325, 0xDE2D); })
        .check(
            {at(0xE33A, gm_01_e33a, 1,
                {6, "AX=0002 BP", "AX CX DX", "store ss:[bp+fffe] word"}),
             at(0xE408, gm_01_e408, 1,
                {6, not_stated("its comments name no register for the popped bit"), "none", "store ds:b602 byte"}),
             at(0xE4C8, gm_01_e4c8, 2, {6, "BX=0000", "CX DX", "call 6b46"}),
             at(0xE587, gm_01_e587, 2, {6, "none", "CX DX", "call 6b46"})});
#ifndef _WIN32
    // The state write stopped by a file size limit.
    auto failing = [this] {
        renew();
        WR16(kStateSize, 40000);
        write_save(save_file(0x01, 1, 0));
        // The first Enter chooses slot 0 and the second accepts its stored name, which takes the
        // panel straight to the writes.
        set_script(keys({kEnter, kEnter}));
    };
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit lim = old;
    // The limit stays in force round the whole comparison, because both the head's run and the
    // entry's run must meet the same failed write. It is lifted directly afterwards, since it
    // would stop other large writes of the process too.
    lim.rlim_cur = 20000;
    auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &lim);
    // Before the close, the slot written in part is freed again in the slot mask.
    EntryEquivalence(failing, [this] {
        call(gm_01_e325, 0xDE2D);
    }).check({at(0xE78C, gm_01_e78c, 1, {6, "BX", "none", "store ds:b602 byte"})});
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
#endif
}

TEST_F(SaveEntries, DeletePanel) {
    auto freeing = [this] {
        renew();
        // Slot 3 is one of the two used slots of mask 0x88, so the panel really goes on to rewrite
        // the mask.
        write_save(save_file(0x88, 8));
        set_script(to_slot(3));
    };
    EntryEquivalence(freeing, [this] {
        call(gm_01_e793, 0xDE2D);
    }).check({at(0xE7A6, gm_01_e7a6, 1, {2, "AX BP", "none", "store ss:[bp+fffe] word"})});
    auto failing = [this] {
        renew();
        write_save(save_file(0x88, 8));
        set_script({});
        extra_standin = [](fn f) {
            if (f != gm_01_e89d) return false;
            // The delete panel has a single local word, the handle at BP - 2.
            BX = RD16(ss(BP + 0xFFFE));
            AH = 0x3E;
            rt_int(0x21, AT(0));
            AL = 3;
            DS = kData;  // as the slot list returns
            ES = kPage1;
            cpu.cf = 0;
            ret_near();
            return true;
        };
    };
    EntryEquivalence(failing, [this] {
        call(gm_01_e793, 0xDE2D);
    }).check({at(0xE896, gm_01_e896, 1,
                  {2, "AX BX", "AH",
                   not_stated("after the close (a DOS call) the jump into the fatal-error exit comes first, "
                              "code without a function of the table that a place could name")})});
}

// Two of the close-and-fail exits entered with the handle of the open SaveFile in BX: each
// closes it and ends the game through the fatal-error exit; the restore panel's sets its result
// to 0 first.
TEST_F(SaveEntries, CloseAndFailExitsCloseTheFileAndEndTheGame) {
    for (fn exit_entry : {gm_01_e2c0, gm_01_e896}) {
        renew();
        write_save(save_file(0x01, 1));
        put_string(data_lin(0x0100), "GLOAM.SAV");
        rt_load_seg(SR_DS, kData);
        rt_load_seg(SR_ES, kData);
        // Opens the file for reading and writing, as a panel would have it when it reaches one of
        // these exits.
        AX = 0x3D02;
        DX = 0x0100;
        rt_int(0x21, AT(0));
        ASSERT_FALSE(cpu.cf);
        BX = AX;
        // The exits expect a panel's frame, which no head has built here. The frame is placed
        // above SP so that the pushes and calls of the exit cannot overwrite it.
        BP = static_cast<u16>(SP + 0x20);  // a frame above the exit's own stack
        // The marker must differ from 0, or the restore panel's exit could leave its result word
        // alone and the check for 0 below would still pass.
        WR16(ss(BP - 2), 0x5A5A);
        cpu.df = 0;
        EXPECT_EQ(exit_code_of([&] { call(exit_entry, 0xDE2D); }), 5);
        EXPECT_TRUE(fatal_reached);
        EXPECT_TRUE(log_has("fatal error: FATAL"));
        if (exit_entry == gm_01_e2c0) {
            EXPECT_EQ(RD16(ss(BP - 2)), 0u);
        }
        EXPECT_TRUE(file_closed());
    }
}

TEST_F(SaveEntries, SlotList) {
    auto keyboard = [this] {
        renew();
        put(kListText, mem(kSaveTemplate, 136));
        // The pointer starts on row 0, so the first Up changes nothing and the two Downs lead to y
        // 40. The four keys make four passes, which the pass numbers below rely on.
        WR16(kPointerY, 20);
        set_script(keys({kUp, kDown, kDown, kEnter}));
    };
    EntryEquivalence(keyboard, [this] { call(gm_01_e89d, 0xE3BF); })
        .check({at(0xE8EB, gm_01_e8eb, 3, {0, "none", kScripted, kScripted}),
                at(0xE8FB, gm_01_e8fb, 4, {0, "BX=988d", kScripted, kScripted}),
                at(0xE908, gm_01_e908, 2, {0, "BX=988d", kScripted, kScripted}),
                at(0xE988, gm_01_e988, 1, {0, "none", "AX DL", "none"})});
    auto with_mouse = [this] {
        renew();
        WR8(kInputDevice, 1);
        put(kListText, mem(kSaveTemplate, 136));
        // The first step only moves the mouse, which gives the loop one full pass before the right
        // button ends it.
        set_script({mouse(30, 40), mouse(30, 40, 2)});
    };
    EntryEquivalence(with_mouse, [this] { call(gm_01_e89d, 0xE3BF); })
        .check({at(0xE8E2, gm_01_e8e2, 2, {0, "BX=0000", "BX CX DX", "call 6b46"}),
                at(0xE994, gm_01_e994, 1, {0, "none", "none", "none"})});
}

TEST_F(SaveEntries, FillingTheNames) {
    auto setup = [this] {
        renew();
        write_save(save_file(0x05, 8));
        put(kListText, mem(kRestoreTemplate, 136));
        put_string(data_lin(0x0100), "GLOAM.SAV");
        AX = 0x3D00;
        DX = 0x0100;
        rt_int(0x21, AT(0));
        BX = AX;
        AX = 0x4200;
        CX = 0;
        DX = 1;
        rt_int(0x21, AT(0));
        // Mask 0x05 marks slots 0 and 2 as used. The six others take their label from memory, and
        // that copy is the entry tested below.
        AX = 0x0005;
        DI = 0xBB96;
    };
    // Below the loop count (7 for slot 1, 1 for slot 7): the push of SI round the copy.
    EntryEquivalence(setup, [this] { call(gm_01_e997); })
        .check({at(0xE9B5, gm_01_e9b5, 1, {1, "CX=000d SP+0=0007", "DX", "push"}),
                at(0xE9B5, gm_01_e9b5, 6, {1, "CX=000d SP+0=0001", "DX", "push"})});
}

}  // namespace

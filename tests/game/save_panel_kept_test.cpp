// A player's saves are kept: the save panel against a SaveFile cut inside a slot, a SaveFile it
// cannot open, names that the list cannot show as they are and writes that fail; a SaveFile
// written before these checks existed still reads the same. Each case is a small SaveFile the
// test builds, seen from the player's side: after the save every other slot's bytes are what
// they were, and the slot chosen restores what was saved. The machine's data segment holds a
// sentinel pattern wherever the fixture puts nothing.
#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "dosrt.h"
#include "host.h"
#include "read_only_file.h"
#include "save_panel_fixture.h"

using namespace test;
using namespace test::save;
using namespace gm;

namespace {

constexpr u16 kSmallN = 30;  // a state that holds no word a restore rebases

class SavesKept : public SaveMachine {
protected:
    void SetUp() override {
        SaveMachine::SetUp();
        fresh();
    }
    void fresh() {
        renew(true);
        WR16(kStateSize, kSmallN);
    }

    // The state a save takes: a pattern of the seed, pointer_object inactive.
    static std::vector<u8> state_of(u8 seed, u16 n = kSmallN) {
        std::vector<u8> s(n);
        for (u32 i = 0; i < n; ++i) s[i] = static_cast<u8>(seed * 41 + i * 13);
        s[0] = 0;
        return s;
    }
    static size_t slot_at(int k, u16 n = kSmallN) { return 1 + static_cast<size_t>(k) * (n + 13u); }
    static std::vector<Step> to_slot(int n) {
        std::vector<Step> v(static_cast<size_t>(n), key(kDown));
        v.push_back(key(kEnter));
        return v;
    }
    // Slot k restored from the title menu's panel into a region preset with a sentinel: the
    // state after the restore, or nothing when the panel restored nothing.
    std::vector<u8> restored(int k, u16 n = kSmallN) {
        for (u32 i = 0; i < n; ++i) WR8(kRegion + i, kBefore);
        loader = LoaderCall{};
        const int code = run(gm_01_e19f, to_slot(k));
        if (code != -1 || AX != 0x8000 || !loader.called) return {};
        return mem(kRegion, n);
    }
    // The first byte at which `after` differs from `before` outside slot k (and, in byte 0,
    // outside bit k when `bit_may_change`): "" when there is none. `before` as long as the
    // file was; bytes past its end count as changed only where `after` holds them and they
    // lie outside slot k.
    static std::string others_changed(const std::vector<u8>& before, const std::vector<u8>& after, int k,
                                      bool bit_may_change = false, u16 n = kSmallN) {
        const size_t from = slot_at(k, n), to = slot_at(k + 1, n);
        const u8 keep = bit_may_change ? static_cast<u8>(~(1u << k)) : 0xFF;
        if (before.empty() || after.empty() || ((before[0] ^ after[0]) & keep)) return "byte 0";
        for (size_t i = 1; i < std::max(before.size(), after.size()); ++i) {
            if (i >= from && i < to) continue;
            if (i >= before.size() || i >= after.size() || before[i] != after[i])
                return "byte " + std::to_string(i) + " (slot " + std::to_string((i - 1) / (n + 13u)) + ")";
        }
        return "";
    }
    // A saved state as a restore leaves it: pointer_object's bank word as it was before (the
    // sentinel of `restored`), the bank words of records 2 to 69 on the room bank just loaded.
    static std::vector<u8> as_restored(std::vector<u8> s) {
        auto set = [&](size_t at, u16 v) {
            if (at + 1 >= s.size()) return;
            s[at] = static_cast<u8>(v);
            s[at + 1] = static_cast<u8>(v >> 8);
        };
        set(31, kBefore << 8 | kBefore);
        for (size_t r = 2; r < 70; ++r) set(33 * r + 31, kRoomBankValue);
        return s;
    }
    // The state of slot k in file f.
    static std::vector<u8> state_in(const std::vector<u8>& f, int k, u16 n = kSmallN) {
        return std::vector<u8>(f.begin() + static_cast<long>(slot_at(k, n) + 13),
                               f.begin() + static_cast<long>(slot_at(k + 1, n)));
    }
    static constexpr u8 kBefore = 0x5A;
};

// ---- a used slot the file does not hold whole ----

TEST_F(SavesKept, AUsedSlotTheFileEndsInsideIsSavedAtItsOwnPlace) {
    const struct {
        const char* what;
        u8 mask;
        int whole;  // slots held whole before the cut slot
        int slot;   // the slot saved, marked used, the file ending inside its name
        int into;   // bytes of its name the file still holds
        u8 byte0;   // byte 0 after the save: the slots past the file's end no longer marked
    } cases[] = {
        {"slots 0 and 1 whole, the file ending at slot 2's start", 0x07, 2, 2, 0, 0x07},
        {"slots 0 and 1 whole, the file ending 5 bytes into slot 2's name", 0x07, 2, 2, 5, 0x07},
        {"slots 0 and 1 whole, the file ending 12 bytes into slot 2's name", 0x07, 2, 2, 12, 0x07},
        {"all eight marked, the file ending 5 bytes into slot 5's name", 0xFF, 5, 5, 5, 0x3F},
        {"slot 0 marked, the file its mask alone", 0x01, 0, 0, 0, 0x01},
    };
    for (const auto& c : cases) {
        fresh();
        std::vector<u8> f = save_file(c.mask, c.whole, kSmallN);
        const std::string cut = slot_label(c.slot).substr(0, static_cast<size_t>(c.into));
        f.insert(f.end(), cut.begin(), cut.end());
        write_save(f);
        const std::vector<u8> state = state_of(static_cast<u8>(c.slot + 1));
        put(kRegion, state);
        ASSERT_EQ(run(gm_01_e325, to_slot(c.slot) + keys({kKeyA, kEnter})), -1) << c.what << "\n" << log_text();
        char line[128];
        std::snprintf(
            line, sizeof line,
            "save panel: slot %d of GLOAM.SAV ends inside its name (%d of 13 bytes); it is named as a new slot", c.slot,
            c.into);
        EXPECT_TRUE(log_has(line)) << c.what << "\n" << log_text();

        const std::vector<u8> after = read_save();
        EXPECT_EQ(after.size(), slot_at(c.slot + 1)) << c.what;
        std::vector<u8> kept = f;
        kept[0] = c.byte0;
        EXPECT_EQ(others_changed(kept, after, c.slot), "") << c.what;
        EXPECT_EQ(std::string(after.begin() + static_cast<long>(slot_at(c.slot)),
                              after.begin() + static_cast<long>(std::min(after.size(), slot_at(c.slot) + 13))),
                  "A            ")
            << c.what << ": the typed name on the default one";
        EXPECT_EQ(restored(c.slot), as_restored(state)) << c.what << ": the slot saved";
        for (int k = 0; k < c.whole; ++k)
            EXPECT_EQ(restored(k), as_restored(state_in(f, k))) << c.what << ": slot " << k;
    }
}

// ---- a save past the file's end ----

// A slot that starts past the file's end is written after a gap of zeros. Byte 0 then keeps
// only the slots the file held whole before and the slot saved, so that no slot restores a
// game the file never held; a line names the slots it no longer marks. Every slot is restored
// afterwards, each in a game of its own: a marked slot gives back what was saved in it, any
// other is offered as free (nothing loaded, nothing refused as damaged).
TEST_F(SavesKept, ASavePastTheFilesEndMarksNoSlotTheFileNeverHeld) {
    constexpr u16 n = 6000;  // the state holds entry_exit and overlay_count
    auto restorable = [](std::vector<u8> f, int slots) {
        for (int k = 0; k < slots; ++k) {
            const size_t at = slot_at(k, n) + 13;
            f[at] = 0;                             // pointer_object inactive
            f[at + 0x98E] = 7, f[at + 0x98F] = 0;  // entry_exit 7
            f[at + 0x980] = 0, f[at + 0x981] = 0;  // overlay_count 0
        }
        return f;
    };
    auto cut_into_state = [&](u8 mask, size_t bytes) {  // slot 0 ending `bytes` into its state
        std::vector<u8> f = restorable(save_file(mask, 1, n), 1);
        f.resize(slot_at(0, n) + 13 + bytes);
        return f;
    };
    const std::string past = " of GLOAM.SAV end past the file's end; byte 0 no longer marks them";
    const struct {
        const char* what;
        std::vector<u8> file;
        u8 byte0;          // byte 0 after the save into slot 2
        std::string line;  // "" no slot named
    } cases[] = {
        {"byte 0 alone, all eight marked", {0xFF}, 0x04, "save panel: slots 0, 1, 3, 4, 5, 6 and 7" + past},
        {"slots 0 and 1 whole, all eight marked", restorable(save_file(0xFF, 2, n), 2), 0x07,
         "save panel: slots 3, 4, 5, 6 and 7" + past},
        {"slot 0 cut 5000 bytes into its state, marked", cut_into_state(0x01, 5000), 0x04,
         "save panel: slot 0 of GLOAM.SAV ends past the file's end; byte 0 no longer marks it"},
        {"slot 0 cut 5000 bytes into its state, all eight marked", cut_into_state(0xFF, 5000), 0x04,
         "save panel: slots 0, 1, 3, 4, 5, 6 and 7" + past},
        {"slot 0 one byte short, marked", cut_into_state(0x01, n - 1), 0x04,
         "save panel: slot 0 of GLOAM.SAV ends past the file's end; byte 0 no longer marks it"},
        {"slot 0 whole, marked: nothing to clear", restorable(save_file(0x01, 1, n), 1), 0x05, ""},
    };
    for (const auto& c : cases) {
        fresh();
        WR16(kStateSize, n);
        host_log_reset();
        std::filesystem::remove(dir() / "brackwold.log");
        write_save(c.file);
        std::vector<u8> state = state_of(3, n);
        state[0x98E] = 7, state[0x98F] = 0;
        state[0x980] = 0, state[0x981] = 0;
        put(kRegion, state);
        ASSERT_EQ(run(gm_01_e325, to_slot(2) + keys({kKeyA, kEnter})), -1) << c.what << "\n" << log_text();
        const std::vector<u8> after = read_save();
        ASSERT_EQ(after.size(), slot_at(3, n)) << c.what;
        EXPECT_EQ(after[0], c.byte0) << c.what;
        if (c.line.empty()) {
            EXPECT_EQ(log_count("byte 0 no longer marks"), 0) << c.what << "\n" << log_text();
        } else {
            EXPECT_TRUE(log_has(c.line)) << c.what << "\n" << log_text();
        }
        for (int k = 0; k < 8; ++k) {  // in the next game
            fresh();
            WR16(kStateSize, n);
            write_save(after);
            const std::vector<u8> got = restored(k, n);
            if (c.byte0 & 1 << k) {
                EXPECT_EQ(got, as_restored(k == 2 ? state : state_in(c.file, k, n))) << c.what << ": slot " << k;
                continue;
            }
            EXPECT_FALSE(fatal_reached) << c.what << ": slot " << k << " refused as damaged";
            EXPECT_FALSE(loader.called) << c.what << ": slot " << k << " restored";
            EXPECT_EQ(AX, 0) << c.what << ": slot " << k;
        }
        EXPECT_EQ(log_count("is damaged"), 0) << c.what << "\n" << log_text();
    }
}

// ---- a SaveFile the panel cannot open ----

// What the player sees and keeps when the panel cannot open the SaveFile to write: nothing
// shown, no create tried, one log line with the cause, all eight saves as they were.
class SaveFileNotOpened : public SavesKept {
protected:
    void expect_left_alone(const char* what, unsigned code, const std::function<void()>& after_run = {}) {
        const Planes before = snap();
        {
            ScopedEnv trace("BRAK_TRACE21", "1");
            EXPECT_EQ(run(gm_01_e325, to_slot(3) + keys({kKeyA, kEnter})), -1) << what;
        }
        if (after_run) after_run();
        EXPECT_EQ(passes, 0) << what << ": nothing shown";
        expect_same_planes(before, snap(), std::string(what) + ": nothing drawn");
        char line[128];
        std::snprintf(line, sizeof line,
                      "save panel: GLOAM.SAV cannot be opened (DOS error %u); nothing saved, the file left as it is",
                      code);
        EXPECT_TRUE(log_has(line)) << what << "\n" << log_text();
        EXPECT_EQ(log_count("int21 3c"), 0) << what << ": no create tried";
    }
    void expect_saves_kept(const char* what, const std::vector<u8>& f) {
        EXPECT_EQ(read_save(), f) << what << ": all eight saves kept";
        EXPECT_EQ(restored(3), as_restored(state_in(f, 3))) << what;
    }
};

TEST_F(SaveFileNotOpened, EveryDosHandleTaken) {
    const std::vector<u8> f = save_file(0xFF, 8, kSmallN);  // eight saves to lose
    write_save(f);
    std::vector<u16> taken;
    put_string(data_lin(0x0100), "GLOAM.SAV");
    for (;;) {
        AX = 0x3D00;
        DX = 0x0100;
        rt_int(0x21, AT(0));
        if (cpu.cf) break;
        taken.push_back(AX);
    }
    ASSERT_EQ(taken.size(), 27u);
    expect_left_alone("every DOS handle taken", 4, [&] {
        for (u16 h : taken) {
            AX = 0x3E00;
            BX = h;
            rt_int(0x21, AT(0));
        }
    });
    expect_saves_kept("every DOS handle taken", f);
}

TEST_F(SaveFileNotOpened, AFolderInItsPlace) {
    std::filesystem::create_directories(save_path());
    expect_left_alone("a folder in the SaveFile's place", 5);
    EXPECT_TRUE(std::filesystem::is_directory(save_path()));
}

TEST_F(SaveFileNotOpened, ReadOnly) {
    const std::vector<u8> f = save_file(0xFF, 8, kSmallN);
    write_save(f);
    {
        const ReadOnlyFile ro(save_path());
        if (!ro.refused()) GTEST_SKIP() << "this host lets the test write a read-only file";
        expect_left_alone("a read-only SaveFile", 5);
    }
    expect_saves_kept("a read-only SaveFile", f);
}

// The SaveFile opens but its byte 0 cannot be read: a save would write a mask without the
// other slots' bits, so the panel shows nothing and writes nothing.
TEST_F(SavesKept, AMaskThatCannotBeReadSavesNothing) {
#ifndef __linux__
    GTEST_SKIP() << "needs /proc/self/mem";
#else
    std::filesystem::create_directories(game_dir());
    std::filesystem::create_symlink("/proc/self/mem", save_path());  // reads and writes at 0 fail
    ScopedEnv trace("BRAK_TRACE21", "1");
    EXPECT_EQ(run(gm_01_e325, to_slot(0) + keys({kKeyA, kEnter})), -1) << log_text();
    EXPECT_EQ(passes, 0) << "nothing shown";
    EXPECT_TRUE(log_has("save panel: the slot mask of GLOAM.SAV cannot be read (DOS error 5); nothing saved"))
        << log_text();
    EXPECT_EQ(log_count("int21 40"), 0) << "nothing written";
    EXPECT_FALSE(fatal_reached);
#endif
}

// ---- names the list cannot show as they are ----

// A name on file holding a line break (0xFF), an end mark (0xFE) or a byte without a glyph is
// listed and edited with a space in its place: every row shows its own slot, and the file keeps
// the name's bytes until the slot is saved again.
TEST_F(SavesKept, NamesWithBytesTheTextCannotShow) {
    auto shown = [](const std::string& name) {  // as the list must show it
        std::string s = name;
        for (char& ch : s) {
            const u8 b = static_cast<u8>(ch);
            if (b >= 0x80 || glyph_of(b) >= 0x80) ch = ' ';
        }
        return s;
    };
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"a line break first", std::string("\xFF") + "ABCDEFGHIJKL"},
        {"an end mark first", std::string("\xFE") + "ABCDEFGHIJKL"},
        {"a line break inside", std::string("AB\xFF") + "CD        "},
        {"an end mark inside", std::string("AB\xFE") + "CD        "},
        {"a line break last", "ABCDEFGHIJKL\xFF"},
        {"an end mark last", "ABCDEFGHIJKL\xFE"},
        {"bytes without a glyph", std::string("A,B#C\xA0") + "D\x85     "},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.name.size(), 13u) << c.what;
        // Slots 0 to 3 used, slot 1 named so; the player saves on the row that shows slot 2.
        fresh();
        std::vector<u8> f = save_file(0x0F, 4, kSmallN);
        std::copy(c.name.begin(), c.name.end(), f.begin() + static_cast<long>(slot_at(1)));
        write_save(f);
        std::vector<u8> text = mem(kSaveTemplate, 136);
        for (int k = 0; k < 8; ++k) {
            const std::string row = k == 1 ? shown(c.name) : k < 4 ? slot_label(k) : "--EMPTY--    ";
            std::copy(row.begin(), row.end(), text.begin() + 14 + 15 * k);
        }
        const Planes before = snap();
        Planes list;
        extra_standin = [&](fn fn_) {
            if (fn_ == gm_01_e9d8 && passes == 0) list = snap();
            return false;
        };
        const std::vector<u8> state = state_of(9);
        put(kRegion, state);
        ASSERT_EQ(run(gm_01_e325, to_slot(2) + keys({kKeyD, kEnter})), -1) << c.what;
        expect_same_planes(box_with_text(before, text), list, std::string(c.what) + ": the list as shown");
        const std::vector<u8> after = read_save();
        EXPECT_EQ(others_changed(f, after, 2), "") << c.what << ": the odd name kept on file";
        EXPECT_EQ(std::string(after.begin() + static_cast<long>(slot_at(2)),
                              after.begin() + static_cast<long>(slot_at(2) + 13)),
                  "SLOT CD      ")
            << c.what;
        EXPECT_EQ(restored(2), as_restored(state)) << c.what;

        // Saved under the name it shows, the slot takes that name.
        renew(true);
        WR16(kStateSize, kSmallN);
        write_save(f);
        put(kRegion, state);
        ASSERT_EQ(run(gm_01_e325, to_slot(1) + keys({kEnter})), -1) << c.what;
        const std::vector<u8> again = read_save();
        EXPECT_EQ(others_changed(f, again, 1), "") << c.what;
        EXPECT_EQ(std::string(again.begin() + static_cast<long>(slot_at(1)),
                              again.begin() + static_cast<long>(slot_at(1) + 13)),
                  shown(c.name))
            << c.what;
        EXPECT_EQ(restored(1), as_restored(state)) << c.what;
    }
}

// ---- a failed save frees only what it damaged ----

#ifndef _WIN32
// A file size limit at `limit` bytes stops every write past it: the host's full disk.
class SizeLimit {
public:
    explicit SizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit lim = old_;
        lim.rlim_cur = limit;
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~SizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*handler_)(int) = nullptr;
};
#endif

// Each failure on a disk that takes `room` bytes past the file's end. The log, which the limit
// stops too, starts afresh for each case and stays far below the SaveFile's size.
TEST_F(SavesKept, AFailedSaveFreesOnlyWhatItDamaged) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a file size limit";
#else
    constexpr u16 n = 1500;
    const struct {
        const char* what;
        u8 mask;
        int name, got;  // bytes of slot 2's name and state the file holds (slots 0 and 1 whole)
        int room;
        u8 byte0;  // byte 0 after the save
        std::string line;
        std::string cut = "";  // the line that names the slots past the file's end byte 0 no longer marks
    } cases[] = {
        {"slot 2 used, cut inside its name, no room for the name", 0x07, 5, 0, 0, 0x07,
         "save panel: the slot's name was not written to GLOAM.SAV (DOS error 5); byte 0 left as it was, the game "
         "ends"},
        {"slot 2 used, cut inside its name, room for part of the name", 0x07, 5, 0, 3, 0x07,
         "save panel: the slot's name was not written to GLOAM.SAV (DOS error 5); byte 0 left as it was, the game "
         "ends"},
        {"slot 2 free past the file's end, no room for its name", 0x03, 0, 0, 0, 0x03,
         "save panel: the slot's name was not written to GLOAM.SAV (DOS error 5); byte 0 left as it was, the game "
         "ends"},
        {"slot 2 used, the file ending inside its state, no room for the rest", 0x07, 13, 700, 100, 0x03,
         "save panel: the slot written in part is marked free in GLOAM.SAV"},
        {"slot 2 free, room for its name and part of its state", 0x03, 0, 0, 600, 0x03,
         "save panel: the slot written in part stays free in GLOAM.SAV"},
        {"slot 2 free and every other slot marked, no room for its state", 0xFB, 0, 0, 13, 0x03,
         "save panel: the slot written in part stays free in GLOAM.SAV",
         "save panel: slots 3, 4, 5, 6 and 7 of GLOAM.SAV end past the file's end; byte 0 no longer marks them"},
        {"every slot marked, the file ending inside slot 2's state, no room for the rest", 0xFF, 13, 700, 100, 0x03,
         "save panel: the slot written in part is marked free in GLOAM.SAV",
         "save panel: slots 3, 4, 5, 6 and 7 of GLOAM.SAV end past the file's end; byte 0 no longer marks them"},
    };
    for (const auto& c : cases) {
        fresh();
        WR16(kStateSize, n);
        host_log_reset();
        std::filesystem::remove(dir() / "brackwold.log");
        std::vector<u8> f = save_file(c.mask, 2, n);
        const std::string label = slot_label(2);
        f.insert(f.end(), label.begin(), label.begin() + c.name);
        for (int i = 0; i < c.got; ++i) f.push_back(state_byte(2, static_cast<u32>(i)));
        write_save(f);
        put(kRegion, state_of(7, n));
        int code = 0;
        {
            const SizeLimit limit(f.size() + static_cast<rlim_t>(c.room));
            code = run(gm_01_e325, to_slot(2) + keys({kKeyA, kEnter}));
        }
        EXPECT_EQ(code, 5) << c.what << ": the fatal-error exit ends the game";
        EXPECT_TRUE(fatal_reached) << c.what;
        EXPECT_TRUE(log_has(c.line)) << c.what << "\n" << log_text();
        if (c.cut.empty()) {
            EXPECT_EQ(log_count("byte 0 no longer marks"), 0) << c.what << "\n" << log_text();
        } else {
            EXPECT_TRUE(log_has(c.cut)) << c.what << "\n" << log_text();
        }
        const std::vector<u8> after = read_save();
        ASSERT_FALSE(after.empty()) << c.what;
        EXPECT_EQ(after[0], c.byte0) << c.what;
        std::vector<u8> kept = f;
        kept[0] = c.byte0;
        EXPECT_EQ(others_changed(kept, after, 2, false, n), "") << c.what;
        for (int k = 0; k < 2; ++k) {  // in the next game
            fresh();
            WR16(kStateSize, n);
            write_save(after);
            EXPECT_EQ(restored(k, n), as_restored(state_in(f, k, n))) << c.what << ": slot " << k;
        }
    }
#endif
}

// A DOS of the test's own behind the INT 21h vector: the game's vector points at an entry the
// save panel never reaches (1:E02E), whose run the stand-in takes. It refuses the one-byte
// write at the file's offset 0, the write of byte 0, and can stop the write of the game state
// after `state_room` bytes; every other call goes on to the DOS services.
class SaveDosFails : public SavesKept {
protected:
    enum class MaskWrite { Refused, MovesNothing, Passes };
    struct Dos {
        MaskWrite mask = MaskWrite::Passes;
        int state_room = -1;  // bytes of the game state the write takes; -1 all
    };
    static Dos dos;

    void hook_dos(Dos d) {
        dos = d;
        WR16(0x21 * 4, 0xE02E);
        WR16(0x21 * 4 + 2, load_seg);
        extra_standin = [](fn f) {
            if (f != gm_01_e02e) return false;
            if (AH == 0x40 && CX == 1 && at_offset_0() && dos.mask != MaskWrite::Passes) {
                cpu.cf = dos.mask == MaskWrite::Refused;
                AX = dos.mask == MaskWrite::Refused ? 5 : 0;
            } else if (AH == 0x40 && DX == 0x2C0A && dos.state_room >= 0 && CX > dos.state_room) {
                CX = static_cast<u16>(dos.state_room);
                int21(AT(0));
            } else {
                int21(AT(0));
            }
            iret_frame();
            return true;
        };
    }
    // The handle's file position is 0 (the registers kept).
    static bool at_offset_0() {
        const u16 ax = AX, cx = CX, dx = DX;
        AX = 0x4201;
        CX = 0;
        DX = 0;
        int21(AT(0));
        const bool zero = !cpu.cf && AX == 0 && DX == 0;
        AX = ax;
        CX = cx;
        DX = dx;
        return zero;
    }
};
SaveDosFails::Dos SaveDosFails::dos;

// Each case saves "A" into slot 2 and ends through the fatal-error exit: byte 0 on disk is as
// the case says, and the slot is on disk whole where only byte 0's write failed.
TEST_F(SaveDosFails, AWriteOfByteZeroThatFailsEndsTheGame) {
    const std::string stopped =
        "save panel: the game state was not written to GLOAM.SAV (10 of 30 bytes); the game ends";
    const struct {
        const char* what;
        std::vector<u8> file;
        Dos dos;
        u8 byte0;                        // on disk afterwards
        std::vector<std::string> lines;  // in the log
    } cases[] = {
        {"the mask write refused, slot 2 used: byte 0 as it was",
         save_file(0x07, 3, kSmallN),
         {MaskWrite::Refused, -1},
         0x07,
         {"save panel: the slot mask was not written to GLOAM.SAV (DOS error 5); the game ends"}},
        {"the mask write moves nothing, slot 2 new: byte 0 as it was",
         save_file(0x03, 2, kSmallN),
         {MaskWrite::MovesNothing, -1},
         0x03,
         {"save panel: the slot mask was not written to GLOAM.SAV (0 of 1 bytes); the game ends"}},
        {"the mask write refused, byte 0 alone: the slots past the end still marked",
         {0xFF},
         {MaskWrite::Refused, -1},
         0xFF,
         {"save panel: the slot mask was not written to GLOAM.SAV (DOS error 5); the game ends"}},
        {"the state stopped, slot 2 used: it could not be marked free",
         save_file(0x07, 3, kSmallN),
         {MaskWrite::Refused, 10},
         0x07,
         {stopped, "save panel: the slot written in part could not be marked free in GLOAM.SAV (DOS error 5)"}},
        {"the state stopped, slot 2 free, slots 0 and 1 past the end: byte 0 not written",
         {0x03},
         {MaskWrite::MovesNothing, 10},
         0x03,
         {stopped, "save panel: the slot written in part stays free in GLOAM.SAV",
          "save panel: byte 0 of GLOAM.SAV was not written (0 of 1 bytes); it still marks slots 0 and 1 past the "
          "file's end"}},
        {"the state stopped, slot 2 free, slots 0 and 1 past the end: they are cleared",
         {0x03},
         {MaskWrite::Passes, 10},
         0x00,
         {stopped, "save panel: the slot written in part stays free in GLOAM.SAV",
          "save panel: slots 0 and 1 of GLOAM.SAV end past the file's end; byte 0 no longer marks them"}},
    };
    for (const auto& c : cases) {
        fresh();
        host_log_reset();
        std::filesystem::remove(dir() / "brackwold.log");
        write_save(c.file);
        const std::vector<u8> state = state_of(5);
        put(kRegion, state);
        hook_dos(c.dos);
        EXPECT_EQ(run(gm_01_e325, to_slot(2) + keys({kKeyA, kEnter})), 0) << c.what << "\n" << log_text();
        extra_standin = nullptr;
        EXPECT_TRUE(fatal_reached) << c.what;
        EXPECT_TRUE(log_has("fatal error: FATAL")) << c.what << "\n" << log_text();
        for (const std::string& line : c.lines) EXPECT_TRUE(log_has(line)) << c.what << "\n" << log_text();
        const std::vector<u8> after = read_save();
        ASSERT_FALSE(after.empty()) << c.what;
        EXPECT_EQ(after[0], c.byte0) << c.what;
        if (c.dos.state_room < 0) {
            ASSERT_EQ(after.size(), slot_at(3)) << c.what;
            std::vector<u8> slot(after.begin() + static_cast<long>(slot_at(2)), after.end());
            const bool used = (c.file[0] & 0x04) && c.file.size() >= slot_at(3);  // "SLOT C" on file
            const std::string name = used ? "SLOT CA      " : "A            ";
            std::vector<u8> want(name.begin(), name.end());
            want.insert(want.end(), state.begin(), state.end());
            EXPECT_EQ(slot, want) << c.what << ": the slot written whole";
        }
    }
}

// ---- a SaveFile written before ----

// Four saves of the panel with N = 20, as it wrote them before it checked the slot's place, the
// names and the writes (slot 0 "AB", slot 3 thirteen letters, slot 7 "E 1", slot 3 again with
// its last three letters deleted and a D added; state k's bytes 41 k + 13 i, byte 0 zero).
const std::vector<u8> kWrittenBefore = {
    0x89, 0x41, 0x42, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x36, 0x43, 0x50, 0x5d,
    0x6a, 0x77, 0x84, 0x91, 0x9e, 0xab, 0xb8, 0xc5, 0xd2, 0xdf, 0xec, 0xf9, 0x06, 0x13, 0x20, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0x42, 0x43, 0x44, 0x45, 0x41, 0x42, 0x43, 0x44, 0x45, 0x44, 0x20, 0x20, 0x00,
    0xb1, 0xbe, 0xcb, 0xd8, 0xe5, 0xf2, 0xff, 0x0c, 0x19, 0x26, 0x33, 0x40, 0x4d, 0x5a, 0x67, 0x74, 0x81, 0x8e, 0x9b,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x45, 0x20, 0x31, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x88,
    0x95, 0xa2, 0xaf, 0xbc, 0xc9, 0xd6, 0xe3, 0xf0, 0xfd, 0x0a, 0x17, 0x24, 0x31, 0x3e, 0x4b, 0x58, 0x65, 0x72,
};
constexpr u16 kBeforeN = 20;

TEST_F(SavesKept, ASaveFileWrittenBeforeRestoresTheSame) {
    ASSERT_EQ(kWrittenBefore.size(), slot_at(8, kBeforeN));
    const struct {
        int slot;
        u8 seed;
        const char* name;
    } slots[] = {{0, 1, "AB           "}, {3, 4, "ABCDEABCDED  "}, {7, 3, "E 1          "}};
    for (const auto& s : slots) {
        fresh();
        WR16(kStateSize, kBeforeN);
        write_save(kWrittenBefore);
        EXPECT_EQ(restored(s.slot, kBeforeN), as_restored(state_of(s.seed, kBeforeN))) << "slot " << s.slot;
        EXPECT_EQ(text(kListText + 14 + 15u * static_cast<u32>(s.slot), 13), s.name) << "slot " << s.slot;
        EXPECT_EQ(read_save(), kWrittenBefore);
    }
    // The same saves made now write the same file.
    fresh();
    WR16(kStateSize, kBeforeN);
    const struct {
        int slot;
        std::vector<Step> editor;
        u8 seed;
    } saves[] = {
        {0, keys({kKeyA, kKeyB, kEnter}), 1},
        {3, keys({kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyA, kKeyB, kKeyC, kEnter}),
         2},
        {7, keys({kKeyE, kSpace, 0x02, kEnter}), 3},
        {3, keys({kBackspace, kBackspace, kBackspace, kKeyD, kEnter}), 4},
    };
    for (const auto& s : saves) {
        put(kRegion, state_of(s.seed, kBeforeN));
        ASSERT_EQ(run(gm_01_e325, to_slot(s.slot) + s.editor), -1) << log_text();
    }
    EXPECT_EQ(read_save(), kWrittenBefore);
}

}  // namespace

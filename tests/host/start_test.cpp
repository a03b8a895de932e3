// The program start: finding the game (and what happens when it is missing), --import, the
// load and relocation into the machine, the default GLOAM.CFG, the settings file of a first
// and a later run, and the hand-over to the game's entry.
#include "gm.h"
#include "host_fixture.h"
#include "platform.h"

using namespace test;

namespace {

// A game entry that only polls: every poll is a frame.
void polling_entry() {
    for (;;) {
        next_frame = 0;
        POLL();
    }
}

CPU g_entry_cpu;
void returning_entry() { g_entry_cpu = cpu; }

class Start : public Host {
protected:
    void SetUp() override {
        Host::SetUp();
        polling.add(0x001A, polling_entry).install();
    }
    Table polling, other;  // installed tables must outlive the runs
    // The smallest game folder that starts: GLOAM.EXE and DATA\SPRITES.PAL.
    void write_game(const Mz& mz) {
        write_game_file("GLOAM.EXE", mz.bytes());
        write_game_file("DATA/SPRITES.PAL", std::vector<u8>(192, 0x3F));
    }
    Mz small_game() const {
        Mz mz;
        mz.module.assign(0x100, 0x90);
        mz.module[0x40] = 0x00;
        mz.module[0x41] = 0x10;  // 0x1000 + 0x1010
        mz.relocs = {{0x0040, 0}};
        return mz;
    }
};

TEST_F(Start, HiddenRunWithoutTheGameEndsWithoutAsking) {
    const Outcome o = start({"--hidden", "10"});
    EXPECT_FALSE(o.exited);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(log_lines(), std::vector<std::string>{"game\\GLOAM.EXE not found."});
    EXPECT_FALSE(std::filesystem::exists(game_dir() / "GLOAM.CFG"));
}

TEST_F(Start, VisibleRunWithoutTheGameAsksForTheCopy) {
    // Headless, the question is a log line answered with Cancel.
    const Outcome o = start({});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{
                               "message box: Gloam of Brackwold needs your own copy of the DOS game.  Pick disk 1 "
                               "of your 4 floppy disk images (.img, .ima, .dsk, .vfd or .flp) - keep all 4 in the "
                               "same folder - or GLOAM.EXE from an installed DOS copy.",
                               "start cancelled: no copy of the game was chosen"}));
}

// A pick in the first start's dialog that builds no game is named, with what was expected,
// in the log and in the box that follows; then the start asks again.
TEST_F(Start, AWrongPickIsNamed) {
    const auto copy = dir() / "copy";
    std::filesystem::create_directories(copy);
    const std::string pick = (copy / "notes.txt").string();
    write_file(pick, {'n', 'o', 't', ' ', 'a', ' ', 'g', 'a', 'm', 'e', '.', '\r', '\n'});  // 13 bytes
    const std::string need =
        "message box: Gloam of Brackwold needs your own copy of the DOS game.  Pick disk 1 of your 4 floppy disk "
        "images (.img, .ima, .dsk, .vfd or .flp) - keep all 4 in the same folder - or GLOAM.EXE from an installed "
        "DOS copy.";
    const std::string expected =
        "disk 1 of the four floppy disk images (.img, .ima, .dsk, .vfd or .flp; all four in one folder) or "
        "GLOAM.EXE of an installed DOS copy";
    // OK to the question, OK to the failure's box, Cancel to the question asked again.
    platform_headless_answers({true, true, false}, {pick});
    const Outcome o = start({});
    platform_headless_answers({}, {});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{
                               need,
                               "import: GLOAM.1 not found in " + copy.string(),
                               "import: no game was built from " + pick + ": " + copy.string() +
                                   " was searched for GLOAM.1 to GLOAM.4, as files and in disk images (.img, .ima, "
                                   ".dsk, .vfd, .flp); expected " +
                                   expected,
                               "start: no game could be built from the file picked, " + pick + "; expected " + expected,
                               "message box: The game files could not be built from " + pick +
                                   " See brackwold.log for what was missing.  Brackwold needs " + expected + ".",
                               need,
                               "start cancelled: no copy of the game was chosen",
                           }));
}

TEST_F(Start, ImportEndsTheProgram) {
    write_game(small_game());
    const std::string wav = (dir() / "w.wav").string();
    const Outcome o = start({"--wav", wav, "--import", "nothing-here.img", "--hidden", "5"});
    EXPECT_FALSE(o.exited);
    EXPECT_EQ(o.code, 1);                                             // the importer found nothing
    EXPECT_EQ(read_file(wav).size(), 44u);                            // the --wav before it has acted
    EXPECT_FALSE(std::filesystem::exists(game_dir() / "GLOAM.CFG"));  // the game was not started
    EXPECT_TRUE(log_has("import: nothing-here.img not found"));
}

TEST_F(Start, HiddenRunLoadsRunsAndEnds) {
    write_game(small_game());
    const Outcome o = start({"--hidden", "10"});
    EXPECT_TRUE(o.exited);
    EXPECT_EQ(o.code, 0);
    ASSERT_FALSE(log_lines().empty());
    EXPECT_EQ(log_lines().back(), "test run done: 10 frames");
    EXPECT_EQ(host.frames, 10);
    // The relocated module at 1010:0000.
    EXPECT_EQ(RD16(0x10100 + 0x40), 0x2010u);
    EXPECT_EQ(RD8(0x10100 + 0xFF), 0x90u);
    EXPECT_EQ(cpu.sreg[SR_CS], 0x1010);
    EXPECT_EQ(std::filesystem::current_path(), dir());
    EXPECT_EQ(read_file(game_dir() / "GLOAM.CFG"), (std::vector<u8>{0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 1, 1}));
}

TEST_F(Start, FirstRunWritesTheSettingsAndLaterRunsLeaveThem) {
    write_game(small_game());
    ASSERT_EQ(start({"--hidden", "2"}).code, 0);
    const auto first = read_file(ini());
    EXPECT_EQ(std::string(first.begin(), first.end()), "[mouse]\r\nspeed=1.0\r\nwritten=1\r\n");

    // A later run writes nothing; the player's GLOAM.CFG of any size stays as it is.
    write_file(ini(), {'[', 'm', 'o', 'u', 's', 'e', ']', '\n', 'w', 'r', 'i', 't', 't', 'e', 'n', '=', '1', '\n'});
    write_game_file("GLOAM.CFG", {7, 7, 7});
    host_reset();
    host_log_reset();
    ASSERT_EQ(start({"--hidden", "2"}).code, 0);
    const auto later = read_file(ini());
    EXPECT_EQ(std::string(later.begin(), later.end()), "[mouse]\nwritten=1\n");
    EXPECT_EQ(read_file(game_dir() / "GLOAM.CFG"), (std::vector<u8>{7, 7, 7}));
}

TEST_F(Start, RefusedExecutableEndsTheStart) {
    Mz mz = small_game();
    mz.relocs = {{0x0000, 0x4000}};  // 4000:0000 is far past the image
    write_game(mz);
    const Outcome o = start({"--hidden", "10"});
    EXPECT_FALSE(o.exited);
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(log_has("game\\GLOAM.EXE refused: relocation 0 at 4000:0000 lies outside the 200000-byte image"));
    EXPECT_FALSE(std::filesystem::exists(game_dir() / "GLOAM.CFG"));
}

// Every refusal of GLOAM.EXE in a visible run shows the box that says the copy is damaged and
// how to build it again (headless: a log line after the refusal's own); a hidden run, which
// shows no box, has the refusal's line alone. Both end with 1, before the game starts.
TEST_F(Start, RefusedExecutableShowsTheDamagedCopyBox) {
    std::vector<u8> cut = small_game().bytes();
    cut.resize(200);  // the module ends at byte 288
    Mz lying = small_game();
    lying.relocs = {{0x0000, 0x4000}};
    std::vector<u8> long_header = small_game().bytes();
    long_header[8] = 0x40;  // a header of 1024 bytes
    const struct {
        const char* what;
        std::vector<u8> bytes;
        const char* line;
    } cases[] = {
        {"cut short", cut,
         "game\\GLOAM.EXE refused: it is cut short: its header gives a load module that ends at byte 288, the file "
         "holds 200 bytes"},
        {"no MZ signature",
         {'t', 'e', 'x', 't'},
         "game\\GLOAM.EXE refused: it is no DOS executable (4 bytes, no MZ signature)"},
        {"header past its file", long_header, "game\\GLOAM.EXE refused: its 288 bytes are shorter than its header"},
        {"relocation outside the image", lying.bytes(),
         "game\\GLOAM.EXE refused: relocation 0 at 4000:0000 lies outside the 200000-byte image"},
    };
    const std::string box = "message box: The game copy in " + (dir() / "game").string() +
                            " is damaged: its GLOAM.EXE cannot be loaded. See brackwold.log for what is wrong "
                            "with it.  To build the copy again, delete the folder game (copy your saved games out "
                            "of it first) and start Gloam of Brackwold: it asks for your disk images or installed "
                            "copy.";
    other.add(0x001A, returning_entry).install();  // a copy taken after all ends at once, with 0
    for (const auto& c : cases) {
        for (const bool hidden : {false, true}) {
            host_reset();
            host_log_reset();
            std::filesystem::remove(dir() / "brackwold.log");
            write_game_file("GLOAM.EXE", c.bytes);
            const Outcome o = start(hidden ? std::vector<std::string>{"--hidden", "10"} : std::vector<std::string>{});
            EXPECT_FALSE(o.exited) << c.what;
            EXPECT_EQ(o.code, 1) << c.what;
            const std::vector<std::string> want =
                hidden ? std::vector<std::string>{c.line} : std::vector<std::string>{c.line, box};
            EXPECT_EQ(log_lines(), want) << c.what << (hidden ? ", hidden" : ", visible");
            EXPECT_FALSE(std::filesystem::exists(game_dir() / "GLOAM.CFG")) << c.what;
        }
    }
}

// An empty GLOAM.EXE is refused as a lying header is, not run into missing code.
TEST_F(Start, EmptyExecutableEndsTheStart) {
    write_game(small_game());
    write_game_file("GLOAM.EXE", {});
    const Outcome o = start({"--hidden", "10"});
    EXPECT_FALSE(o.exited);
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(log_has("game\\GLOAM.EXE refused: it is no DOS executable (0 bytes, no MZ signature)")) << log_text();
    EXPECT_EQ(log_text().find("MISSING CODE"), std::string::npos);
}

// A hidden run whose frame limit cannot be read ends at once: no window, no game.
TEST_F(Start, HiddenWithoutAFrameLimitEndsAtOnce) {
    write_game(small_game());
    for (const auto& args : {std::vector<std::string>{"--hidden", "abc"}, std::vector<std::string>{"--hidden"},
                             std::vector<std::string>{"--hidden", "-5"}}) {
        const Outcome o = start(args);
        EXPECT_FALSE(o.exited);
        EXPECT_EQ(o.code, 1);
        EXPECT_TRUE(log_has("--hidden needs its number of frames: the run ends")) << log_text();
        EXPECT_FALSE(std::filesystem::exists(game_dir() / "GLOAM.CFG")) << "the game did not start";
    }
}

TEST_F(Start, EntryWithoutCodeEndsAsMissingCode) {
    other.install();  // no function for the entry
    Mz mz = small_game();
    mz.ip = 0x1234;
    write_game(mz);
    const Outcome o = start({"--hidden", "10"});
    EXPECT_TRUE(o.exited);
    EXPECT_EQ(o.code, 3);
    EXPECT_TRUE(log_has("MISSING CODE: entry to 1010:1234 from 1:0000 - added to misses.txt"));
    EXPECT_EQ(read_file(game_dir() / "GLOAM.CFG").size(), 12u);
    EXPECT_TRUE(std::filesystem::exists(ini()));
}

TEST_F(Start, EntryGetsTheHeaderRegistersAndItsReturnEndsTheProgram) {
    other.add(0x0042, returning_entry).install();
    Mz mz = small_game();
    mz.cs = 0x0000;
    mz.ip = 0x0042;
    mz.ss = 0x0020;
    mz.sp = 0x0200;
    write_game(mz);
    const Outcome o = start({});
    EXPECT_FALSE(o.exited);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(g_entry_cpu.sreg[SR_CS], 0x1010);
    EXPECT_EQ(g_entry_cpu.sreg[SR_SS], 0x1030);
    EXPECT_EQ(g_entry_cpu.r[R_SP], 0x0200u);
    EXPECT_TRUE(log_has("program returned"));
}

}  // namespace

namespace {

void captured_bad_code() {
    host.captured = 1;
    rt_bad_code(AT(0x1234));
}
void captured_fell_off() {
    host.captured = 1;
    rt_fell_off(AT(0x2345));
}
void captured_divide_error() {
    host.captured = 1;
    rt_divide_error(AT(0x3456));
}
// A fault whose end is caught (as a test's exit hook lets it be), then a second fault.
void faults_twice() {
    host.captured = 1;
    exit_code_of([] { rt_bad_code(AT(0x1111)); });
    rt_divide_error(AT(0x2222));
}
void dos_exit_at(u32 at) {
    host.captured = 1;
    gm::AX = 0x4C00;
    rt_int(0x21, at);
}
void fatal_error_exit() { dos_exit_at(AT(0xD621)); }
void shutdown_exit() { dos_exit_at(AT(0x0236)); }

}  // namespace

// A visible run that ends by missing code (3) or a processor fault (4) shows one box that says
// the program has stopped and where the log is that says why, after the line of the cause, with
// the mouse let go so that the box can be clicked; a hidden run has the line alone. The game's
// own ends, its fatal-error exit (5) and its quit (0), show no box in either.
TEST_F(Start, StopsByMissingCodeOrAFaultShowOneBoxInAVisibleRun) {
    constexpr const char* kBox = nullptr;  // in `tail`: the box's line, in a visible run
    const struct {
        const char* what;
        fn entry;  // null: the entry has no code
        int code;
        std::vector<const char*> tail;  // the last lines of the log
    } cases[] = {
        // First, so that a box left armed by their visible runs would show in a later hidden one.
        {"quit", shutdown_exit, 0, {"game exit, code 0"}},
        {"fatal-error exit",
         fatal_error_exit,
         5,
         {"game exit, code 0", "the game ended through its fatal-error exit (1:d621): exit code 5"}},
        {"missing code", nullptr, 3, {"MISSING CODE: entry to 1010:001a from 1:0000 - added to misses.txt", kBox}},
        {"bad code", captured_bad_code, 4, {"bad code at 1:1234", kBox}},
        {"fell off", captured_fell_off, 4, {"fell off the end of a function at 1:2345", kBox}},
        {"divide error", captured_divide_error, 4, {"divide error at 1:3456", kBox}},
        {"two faults", faults_twice, 4, {"bad code at 1:1111", kBox, "divide error at 1:2222"}},
    };
    const std::string box =
        "message box: Gloam of Brackwold has stopped.  brackwold.log in the program's folder "
        "says why: " +
        (dir() / "brackwold.log").string();
    for (const auto& c : cases) {
        for (const bool hidden : {true, false}) {
            const std::string what = std::string(c.what) + (hidden ? ", hidden" : ", visible");
            host_reset();
            host_log_reset();
            std::filesystem::remove(dir() / "brackwold.log");
            write_game(small_game());
            Table t;  // never empty: an empty table stands for the game's own
            t.add(c.entry ? 0x001A : 0x0100, c.entry ? c.entry : returning_entry).install();
            const Outcome o = start(hidden ? std::vector<std::string>{"--hidden", "10"} : std::vector<std::string>{});
            EXPECT_TRUE(o.exited) << what;
            EXPECT_EQ(o.code, c.code) << what;
            std::vector<std::string> want;
            bool boxed = false;
            for (const char* l : c.tail) {
                if (l != kBox) {
                    want.emplace_back(l);
                } else if (!hidden) {
                    want.push_back(box);
                    boxed = true;
                }
            }
            std::vector<std::string> lines = log_lines();
            ASSERT_GE(lines.size(), want.size()) << what << "\n" << log_text();
            lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(want.size()));
            EXPECT_EQ(lines, want) << what;
            EXPECT_EQ(log_count("message box: "), boxed ? 1 : 0) << what << "\n" << log_text();
            if (boxed) {
                EXPECT_EQ(host.captured, 0) << what;
            }
        }
    }
}

// A game folder whose GLOAM.EXE loads but that lacks DATA or DATA\SPRITES.PAL cannot run: it is
// refused as a damaged GLOAM.EXE is, with the full path of what is missing in the log and, in a
// visible run, in the box that says how to build the copy again; both end with 1 before the game
// starts. The names count regardless of case, as the game's own opens take them.
TEST_F(Start, GameFolderWithoutItsDataIsRefused) {
    const auto game = dir() / "game";
    const std::string no_data = (game / "DATA").string();
    const std::string no_palette = (game / "DATA" / "SPRITES.PAL").string();
    const struct {
        const char* what;
        std::vector<const char*> folders;  // made in the game folder
        std::vector<const char*> files;    // written there
        std::string missing;               // the full path refused; empty: the game starts
    } cases[] = {
        {"no DATA", {}, {}, no_data},
        {"DATA without SPRITES.PAL", {}, {"DATA/SPRITES.BNK", "SPRITES.PAL"}, no_palette},
        {"DATA is a file", {}, {"DATA"}, no_data},
        {"SPRITES.PAL is a folder", {"DATA/SPRITES.PAL"}, {}, no_palette},
        {"both", {}, {"DATA/SPRITES.PAL"}, ""},
        {"both in lower case", {}, {"data/sprites.pal"}, ""},
        {"both in mixed case", {}, {"Data/Sprites.Pal"}, ""},
    };
    other.add(0x001A, returning_entry).install();  // a folder taken ends at once, with 0
    for (const auto& c : cases) {
        for (const bool hidden : {false, true}) {
            const std::string what = std::string(c.what) + (hidden ? ", hidden" : ", visible");
            host_reset();
            host_log_reset();
            std::filesystem::remove(dir() / "brackwold.log");
            std::filesystem::remove_all(game);
            write_game_file("GLOAM.EXE", small_game().bytes());
            for (const char* f : c.folders) std::filesystem::create_directories(game / f);
            for (const char* f : c.files) write_game_file(f, {1, 2, 3});
            const Outcome o = start(hidden ? std::vector<std::string>{"--hidden", "10"} : std::vector<std::string>{});
            EXPECT_FALSE(o.exited) << what;
            if (c.missing.empty()) {
                EXPECT_EQ(o.code, 0) << what;
                EXPECT_TRUE(log_has("program returned")) << what << "\n" << log_text();
                EXPECT_EQ(log_count("refused"), 0) << what;
                EXPECT_TRUE(std::filesystem::exists(game / "GLOAM.CFG")) << what;
                continue;
            }
            EXPECT_EQ(o.code, 1) << what;
            const std::string line = "game folder refused: " + c.missing + " is missing";
            const std::string box = "message box: The game copy in " + game.string() + " is damaged: " + c.missing +
                                    " is missing.  To build the copy again, delete the folder game (copy your saved "
                                    "games out of it first) and start Gloam of Brackwold: it asks for your disk "
                                    "images or installed copy.";
            const std::vector<std::string> want =
                hidden ? std::vector<std::string>{line} : std::vector<std::string>{line, box};
            EXPECT_EQ(log_lines(), want) << what;
            EXPECT_FALSE(std::filesystem::exists(game / "GLOAM.CFG")) << what;
        }
    }
}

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
    void write_game(const Mz& mz) { write_game_file("GLOAM.EXE", mz.bytes()); }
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

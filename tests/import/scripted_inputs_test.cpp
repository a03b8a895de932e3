// The inputs of the scripted import runs (tests/import/scripted_inputs.h), written into a
// folder as the tool import_inputs writes them, and imported here as the runs import them: each
// copy must end as its run expects.
#include <gtest/gtest.h>

#include "import_fixture.h"
#include "scripted_inputs.h"

namespace {

namespace fs = std::filesystem;

class ScriptedRunInputs : public import_test::ImportTest {};

// The intact floppy set is imported first and compared file by file; the other copies then run one
// by one, each from an emptied game folder.
TEST_F(ScriptedRunInputs, EachCopyEndsAsItsRunExpects) {
    const fs::path in = copy_ / "in";
    synth::write_scripted_inputs(in);
    const auto files = synth::scripted_game_files();
    int packed = 0;
    // Of the 106 files, 35 pictures and 34 sprite banks have a method, so counts.txt must read
    // "106 69" and a newline.
    for (const auto& f : files) packed += f.method != 0;
    const std::string counts = std::to_string(files.size()) + " " + std::to_string(packed) + "\n";
    EXPECT_EQ(synth::read(in / "counts.txt"), std::vector<u8>(counts.begin(), counts.end()));

    EXPECT_EQ(run(in / "floppy" / "disk1.img"), 1);
    // Walking the expected tree finds lost or altered files but not extra ones; the file count
    // after the loop catches those.
    for (const auto& e : fs::recursive_directory_iterator(in / "expect")) {
        if (e.is_directory()) continue;
        // A file that can't be opened reads as empty, so a missing one fails here too, as no
        // expected file is empty.
        EXPECT_TRUE(synth::read(game() / fs::relative(e.path(), in / "expect")) == synth::read(e.path()))
            << e.path().string();
    }
    EXPECT_EQ(game_file_count(), static_cast<int>(files.size()));

    // The sources differ in kind: a program file, a first disk, a folder and a second disk.
    const struct {
        const char* copy;
        fs::path src;
        int result;
        std::string line;
    } cases[] = {
        {"installed", in / "installed" / "GLOAM" / "GLOAM.EXE", 1,
         "import: copied " + std::to_string(files.size()) + " files from installed copy " +
             (in / "installed" / "GLOAM").string()},
        {"missing", in / "missing" / "disk1.img", 0, "import: GLOAM.4 not found in " + (in / "missing").string()},
        {"cut", in / "cut", 0, "import: archive cut short at DATA\\LAST.BIN"},
        {"escape", in / "escape" / "disk2.img", 0, "import: unsafe record name \"..\\escape.txt\""},
    };
    for (const auto& c : cases) {
        fs::remove_all(game());
        set_program_folder(prog_);
        EXPECT_EQ(run(c.src), c.result) << c.copy;
        EXPECT_TRUE(log_has(c.line)) << c.copy << "\n" << log_text();
    }
}

}  // namespace

// Inputs of the scripted import runs (tests/e2e/import_*.sh): with BRAK_IMPORT_INPUTS naming a
// folder, this test writes the copies the runs import and what the game folder must then hold.
// Without it the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "import_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(ScriptedRunInputs, Write) {
    const char* dir = std::getenv("BRAK_IMPORT_INPUTS");
    if (!dir || !*dir) GTEST_SKIP() << "set BRAK_IMPORT_INPUTS to a folder to write the scripted runs' inputs";
    const fs::path out(dir);
    const import_test::Game& g = import_test::standard_game();

    // floppy: the four disks; expect: the game folder they give; counts: files and unpacked.
    for (int k = 1; k <= 4; k++)
        synth::write(out / "floppy" / ("disk" + std::to_string(k) + ".img"), synth::floppy(g.volumes, {k}));
    for (const synth::File& f : g.files) synth::write(synth::host_path(out / "expect", f.name), f.data);
    const std::string counts = std::to_string(g.files.size()) + " " + std::to_string(g.packed) + "\n";
    synth::write(out / "counts.txt", std::vector<u8>(counts.begin(), counts.end()));

    // installed: an installed copy of the same files.
    synth::write_installed(out / "installed" / "GLOAM", g.files);

    // missing: disk 4 is not there.
    for (int k = 1; k <= 3; k++)
        synth::write(out / "missing" / ("disk" + std::to_string(k) + ".img"), synth::floppy(g.volumes, {k}));

    // cut: the archive's last record runs past its end.
    std::vector<u8> cut = g.archive;
    const std::vector<u8> last = synth::record("DATA\\LAST.BIN", synth::noise(9, 400), false);
    cut.insert(cut.end(), last.begin(), last.end() - 1);
    const synth::Volumes cv = synth::volumes(cut);
    for (int k = 1; k <= 4; k++)
        synth::write(out / "cut" / ("disk" + std::to_string(k) + ".img"), synth::floppy(cv, {k}));

    // escape: a record that would be written beside the program's folder.
    std::vector<u8> esc = g.archive;
    const std::vector<u8> bad = synth::record("..\\escape.txt", std::vector<u8>{'x'}, false);
    esc.insert(esc.end(), bad.begin(), bad.end());
    const synth::Volumes ev = synth::volumes(esc);
    for (int k = 1; k <= 4; k++)
        synth::write(out / "escape" / ("disk" + std::to_string(k) + ".img"), synth::floppy(ev, {k}));
}

}  // namespace

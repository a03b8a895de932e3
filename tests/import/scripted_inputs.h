// The inputs of the scripted import runs (tests/e2e/import_wine.sh), written by the tool
// import_inputs and checked by ScriptedRunInputs: the copies the runs import and what the game
// folder must then hold.
//
//   floppy/disk1.img ... disk4.img  the standard test game on four floppy images
//   expect/...                      the game folder they give
//   counts.txt                      "FILES UNPACKED" of that import
//   installed/GLOAM/...             an installed copy of the same files
//   missing/disk1.img ... disk3.img disk 4 is not there
//   cut/disk1.img ...               the archive's last record runs past its end
//   escape/disk1.img ...            a record that would be written beside the program's folder
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "synth.h"

namespace synth {

// The standard test game of the importer tests: 106 files, a third of them packed.
inline std::vector<File> scripted_game_files() { return game_files(106, 77, 2500); }

inline void write_disks(const std::filesystem::path& folder, const Volumes& v, int count = 4) {
    for (int k = 1; k <= count; k++) write(folder / ("disk" + std::to_string(k) + ".img"), floppy(v, {k}));
}

inline void write_scripted_inputs(const std::filesystem::path& out) {
    const std::vector<File> files = scripted_game_files();
    const std::vector<u8> blob = archive(files);
    int packed = 0;
    for (const File& f : files) packed += f.method != 0;

    write_disks(out / "floppy", volumes(blob));
    for (const File& f : files) write(host_path(out / "expect", f.name), f.data);
    const std::string counts = std::to_string(files.size()) + " " + std::to_string(packed) + "\n";
    write(out / "counts.txt", std::vector<u8>(counts.begin(), counts.end()));

    write_installed(out / "installed" / "GLOAM", files);

    write_disks(out / "missing", volumes(blob), 3);

    std::vector<u8> cut = blob;
    const std::vector<u8> last = record("DATA\\LAST.BIN", noise(9, 400), false);
    cut.insert(cut.end(), last.begin(), last.end() - 1);
    write_disks(out / "cut", volumes(cut));

    std::vector<u8> esc = blob;
    const std::vector<u8> bad = record("..\\escape.txt", std::vector<u8>{'x'}, false);
    esc.insert(esc.end(), bad.begin(), bad.end());
    write_disks(out / "escape", volumes(esc));
}

}  // namespace synth

// The importer's walk over the archive records: the input is the archive, cut into the four
// volumes GLOAM.1 to GLOAM.4 of a copy beside the program's folder. Whatever the records hold,
// nothing is written outside the game folder, and a folder reported built is complete.
#include "fuzz.h"
#include "import.h"

namespace fs = std::filesystem;

BRAK_FUZZ_TARGET(record_walk, {.unit_runs = 150}) {
    fuzz::fresh_folder();
    const fs::path copy = fuzz::root() / "copy";
    const std::size_t n = in.size();
    const std::size_t cuts[5] = {0, n / 4, n / 2, n * 3 / 4, n};
    for (int k = 1; k <= 4; k++)
        fuzz::write_file(copy / ("GLOAM." + std::to_string(k)), in.subspan(cuts[k - 1], cuts[k] - cuts[k - 1]));
    const int built = game_import(copy.string().c_str());
    const auto strays = fuzz::strays({"copy", "prog/game"});
    FUZZ_CHECK(strays.empty(), "the import wrote %s outside the game folder", strays.empty() ? "" : strays[0].c_str());
    if (built) {
        int files = 0;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(fuzz::game(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            files += it->is_regular_file(ec);
        FUZZ_CHECK(files > 100 && fs::exists(fuzz::game() / "GLOAM.EXE"), "a folder of %d files reported built", files);
    }
}

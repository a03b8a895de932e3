// One DATA file of the synthetic game replaced by the input: the input starts with the file's
// name and a zero byte (a name the game does not read picks one of its files by the name's
// bytes), then a byte whose bit 0 chooses the road (set: the title; clear: a new game into room
// 0 and random play there), then the file.
#include "game_play.h"

namespace {

const std::vector<synthetic::DataFile>& files() {
    static const std::vector<synthetic::DataFile> f = synthetic::data_files();
    return f;
}

}  // namespace

BRAK_FUZZ_TARGET(game_data, {.unit_runs = 8, .hot = 48, .hot_share = 0.8}) {
    std::string name;
    std::size_t at = 0;
    while (at < in.size() && in[at] != 0 && name.size() < 12) name += static_cast<char>(in[at++]);
    while (at < in.size() && in[at] != 0) ++at;
    at = std::min(at + 1, in.size());
    const u8 road = at < in.size() ? in[at++] : 0;
    const synthetic::DataFile* f = nullptr;
    u32 h = 0;
    for (const synthetic::DataFile& d : files()) f = d.name == name ? &d : f;
    for (char c : name) h = h * 31 + static_cast<u8>(c);
    if (!f) f = &files()[h % files().size()];
    fuzz::game_folder(std::string(synthetic::kDataDir) + "/" + f->name, in.subspan(at));
    fuzz::play(road & 1 ? fuzz::Road::title : fuzz::Road::room);
}

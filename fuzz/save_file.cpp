// The SaveFile (DATA/GLOAM.SAV) as the input, restored from the title menu: the restore panel
// opened with Esc, a slot chosen, and the room it names loaded. The input starts with a byte
// whose low three bits are the slot (the Downs before Enter) and whose bit 7 asks for the game
// image's `save_state_size` (the word at DS:53B1) to be the next two bytes; the SaveFile follows.
#include "game_play.h"

namespace {

constexpr std::size_t kDataInImage = (fuzz::kData - fuzz::kCode) * 16;
constexpr std::size_t kStateSizeAt = kDataInImage + 0x53B1;

}  // namespace

BRAK_FUZZ_TARGET(save_file, {.unit_runs = 10, .hot = 48, .hot_share = 0.7}) {
    fuzz::Reader r(in);
    const u8 choice = r.byte();
    static fuzz::Bytes image;
    const fuzz::Bytes* from = nullptr;
    if (choice & 0x80) {
        const u16 size = r.word();
        image = fuzz::game_image();
        image[kStateSizeAt] = static_cast<u8>(size);
        image[kStateSizeAt + 1] = static_cast<u8>(size >> 8);
        from = &image;
    }
    const fuzz::Input file = r.rest();
    fuzz::game_folder(std::string(synthetic::kDataDir) + "/GLOAM.SAV",
                      file.subspan(0, std::min<std::size_t>(file.size(), 1 << 20)));
    fuzz::play(fuzz::Road::restore, choice & 7, from);
}

// GLOAM.CFG as the input (the 12 bytes of the installer's choices, mutated, cut or grown): the
// start-up reads it and the title runs with the devices it names.
#include "game_play.h"

BRAK_FUZZ_TARGET(game_config, {.unit_runs = 25, .hot = 12, .hot_share = 0.9}) {
    fuzz::game_folder("GLOAM.CFG", in.subspan(0, std::min<std::size_t>(in.size(), 4096)));
    fuzz::play(fuzz::Road::title);
}

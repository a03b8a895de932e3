// The game's method-1 decoder 1:64E0 on emulated memory (fuzz/support/game_decode.h).
#include "game_decode.h"
#include "gm_decls.h"
#include "rnc_propack.h"

BRAK_FUZZ_TARGET(gm_01_64e0, {.unit_runs = 600, .hot = 3 + rnc_header_size, .hot_share = 0.3}) {
    fuzz::run_game_decoder(in, gm_01_64e0, 1, {{0x6346, 0x64E0}});
}

// The game's method-2 decoder 1:67BC on emulated memory (fuzz/support/game_decode.h).
#include "game_decode.h"
#include "gm_decls.h"
#include "rnc_propack.h"

BRAK_FUZZ_TARGET(gm_01_67bc, {.unit_runs = 600, .hot = 3 + rnc_header_size, .hot_share = 0.3}) {
    fuzz::run_game_decoder(in, gm_01_67bc, 2, {{0x67B2, 0x67BC}});
}

// The sorted table of the game's entry points, one per gm_01_ function (tools/update_functab.sh).
#include "gm_decls.h"

const FuncEnt gm_functab[] = {
    {0x1e9d8, gm_01_e9d8},
};
const int gm_nfuncs = 1;

// The sorted table of the game's entry points, one per gm_01_ function (tools/update_functab.sh).
#include "gm_decls.h"

// No game entry is built yet: the table holds only a terminator that is never searched.
const FuncEnt gm_functab[] = {{0, nullptr}};
const int gm_nfuncs = 0;

// Game code of the code segment's page 1:E000 to 1:EFFF, in offset order.
#include "gm.h"

using namespace gm;

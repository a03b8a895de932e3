// Game code of the code segment's page 1:5000 to 1:5FFF, in offset order.
#include "gm.h"

using namespace gm;

// Game code of the code segment's page 1:1000 to 1:1FFF, in offset order.
#include "gm.h"

using namespace gm;

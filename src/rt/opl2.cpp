// Interim OPL2: no timers run and the status is always clear.
#include "opl2.h"

void opl2_advance_timers(double) {}
int opl2_status() { return 0; }

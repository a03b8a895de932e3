// Interim Sound Blaster: claims no port, so the port dispatch treats its ports as unknown.
#include "sb.h"

double sb_irq_due = 0;

int sb_in(u32, int*) { return 0; }
int sb_out(u32, int) { return 0; }
int sb_vector() { return 13; }

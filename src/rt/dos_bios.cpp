// Software interrupts: the game's own handlers, then the BIOS and mouse services (interim).
#include "dosrt.h"

void bios_services_reset() {}

void rt_int(u32 n, u32 at) {
    if (rt_soft_int(n, at)) return;
    if ((n & 0xFF) == 0x21) int21(at);
}

void int33() {}

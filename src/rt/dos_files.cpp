// DOS services behind INT 21h (interim: the state the machine start sets up).
#include "dosrt.h"

Blk blk[MAX_BLOCKS];
int nblk = 0;
u32 dta = 0;

void dos_services_reset() {
    dta = (static_cast<u32>(psp_seg) << 4) + 0x80;
    for (Blk& b : blk) b = Blk{};
    blk[0] = Blk{psp_seg, static_cast<u16>(MEM_TOP - psp_seg), 1};
    nblk = 1;
}

void int21(u32) {}

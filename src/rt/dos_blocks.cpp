// Questions about the DOS memory blocks that the game's own code asks of the allocator: the
// packed-data decoders bound what they write by the block that holds their output.
#include "dosrt.h"

u32 rt_block_room(u16 seg) {
    for (int i = 0; i < nblk; ++i) {
        const Blk& b = blk[i];
        if (b.used && seg >= b.seg && static_cast<u32>(seg) < static_cast<u32>(b.seg) + b.size)
            return static_cast<u32>(b.seg) + b.size - seg;
    }
    return 0;
}

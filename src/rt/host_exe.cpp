// Loading the game's DOS executable: the load module that the MZ header describes is copied
// out of the file buffer and every relocated word gets the load segment added. The header is
// outside input: a load module or a relocation table that reaches past the bytes the file
// holds (a copy cut short), or a load module, relocation table or relocated word that lies
// outside the buffers refuses the file with a log line, before anything is copied.
#include <cstring>

#include "host.h"
#include "host_state.h"

namespace {

// Header fields: little-endian words at these byte offsets.
constexpr u32 kLastPageBytes = 2;  // bytes used in the last 512-byte page; 0: a full page
constexpr u32 kPages = 4;          // 512-byte pages of the file
constexpr u32 kRelocCount = 6;
constexpr u32 kHeaderParas = 8;  // header size in 16-byte paragraphs
constexpr u32 kMinExtra = 10;    // minimum extra paragraphs
constexpr u32 kInitSS = 14;
constexpr u32 kInitSP = 16;
constexpr u32 kInitIP = 20;
constexpr u32 kInitCS = 22;
constexpr u32 kRelocTable = 24;  // file offset of the relocation table

u32 word(const u8* p, u32 off) { return static_cast<u32>(p[off] | p[off + 1] << 8); }

}  // namespace

bool load_exe(const u8* d, u32 n, u8* img, u16 load, ExeLayout& out) {
    // An MZ executable: the signature (DOS takes it either way round) and the header's fixed
    // fields, then the whole header that they size.
    if (n < 2 || !((d[0] == 'M' && d[1] == 'Z') || (d[0] == 'Z' && d[1] == 'M'))) {
        host_log("game\\GLOAM.EXE refused: it is no DOS executable (%u bytes, no MZ signature)", n);
        return false;
    }
    // (A file that fills the buffer may be longer: its header is tested against the buffer below.)
    if (n < kRelocTable + 2 || (n < kExeBuffer && n < word(d, kHeaderParas) * 16)) {
        host_log("game\\GLOAM.EXE refused: its %u bytes are shorter than its header", n);
        return false;
    }
    const s64 last = word(d, kLastPageBytes) ? word(d, kLastPageBytes) : 512;
    const s64 start = s64{word(d, kHeaderParas)} * 16;
    const s64 size = last + (s64{word(d, kPages)} - 1) * 512 - start;
    if (size < 0 || start + size > kExeBuffer) {
        host_log(
            "game\\GLOAM.EXE refused: its header gives a load module of %lld bytes at file offset %lld, "
            "outside the %u bytes read",
            static_cast<long long>(size), static_cast<long long>(start), kExeBuffer);
        return false;
    }
    // n < kExeBuffer: the whole file; a file that fills the buffer holds at least what was read.
    if (start + size > n) {
        host_log("game\\GLOAM.EXE refused: it is cut short: its header gives a load module that ends at byte %lld, "
                 "the file holds %u bytes",
                 static_cast<long long>(start + size), n);
        return false;
    }
    const u32 count = word(d, kRelocCount);
    const u32 table = word(d, kRelocTable);
    if (table + 4 * count > kExeBuffer) {
        host_log(
            "game\\GLOAM.EXE refused: its relocation table of %u entries at file offset %u lies outside "
            "the %u bytes read",
            count, table, kExeBuffer);
        return false;
    }
    if (table + 4 * count > n) {
        host_log("game\\GLOAM.EXE refused: it is cut short: its relocation table ends at byte %u, the file holds %u "
                 "bytes",
                 table + 4 * count, n);
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        const u32 off = word(d, table + 4 * i), seg = word(d, table + 4 * i + 2);
        if (seg * 16 + off + 2 > kExeBuffer) {
            host_log("game\\GLOAM.EXE refused: relocation %u at %04x:%04x lies outside the %u-byte image", i, seg, off,
                     kExeBuffer);
            return false;
        }
    }

    std::memcpy(img, d + start, static_cast<size_t>(size));
    for (u32 i = 0; i < count; ++i) {
        const u32 a = word(d, table + 4 * i + 2) * 16 + word(d, table + 4 * i);
        const u32 v = (word(img, a) + load) & 0xFFFF;  // wraps at 16 bits; may be unaligned
        img[a] = static_cast<u8>(v);
        img[a + 1] = static_cast<u8>(v >> 8);
    }
    out.module_size = static_cast<u32>(size);
    out.cs = static_cast<u16>(word(d, kInitCS));
    out.ip = static_cast<u16>(word(d, kInitIP));
    out.ss = static_cast<u16>(word(d, kInitSS));
    out.sp = static_cast<u16>(word(d, kInitSP));
    out.minalloc = static_cast<u16>(word(d, kMinExtra));
    return true;
}

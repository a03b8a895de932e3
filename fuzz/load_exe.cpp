// Loading GLOAM.EXE: the input is the file, read into the 200000-byte buffer as the program
// reads it (zeros past its end); the header's sizes, relocation table and relocated words may
// lead anywhere, and the loader stays inside its two buffers (AddressSanitizer watches them: both
// are heap blocks of exactly that size). A file it takes has a load module that fits.
#include "fuzz.h"
#include "host_state.h"

BRAK_FUZZ_TARGET(load_exe, {.unit_runs = 2000, .hot = 64}) {
    static fuzz::Bytes d(kExeBuffer), img(kExeBuffer);
    std::fill(d.begin(), d.end(), u8{0});
    const std::size_t n = std::min<std::size_t>(in.size(), kExeBuffer);
    std::copy_n(in.begin(), n, d.begin());
    ExeLayout out;
    if (load_exe(d.data(), static_cast<u32>(n), img.data(), 0x1010, out))
        FUZZ_CHECK(out.module_size <= kExeBuffer, "a load module of %u bytes taken", out.module_size);
}

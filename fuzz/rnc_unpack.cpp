// The importer's RNC ProPack unpacker on a packed record: it succeeds only with the header's
// unpacked size, and a failure leaves the caller's buffer as it was.
#include "rnc.h"

namespace {

void unpack(fuzz::Input b) {
    const fuzz::Bytes before = {0xA5, 0x5A, 0xC3};
    fuzz::Bytes out = before;
    const long n = rnc_unpack(b.data(), b.size(), out);
    if (n < 0) {
        FUZZ_CHECK(out == before, "a failed unpack changed the output buffer");
        return;
    }
    FUZZ_CHECK(b.size() >= rnc_header_size, "a block of %zu bytes unpacked", b.size());
    const u32 size = fuzz::be32_at(b, 4);
    FUZZ_CHECK(static_cast<u32>(n) == size, "unpacked %ld bytes, the header says %u", n, size);
    FUZZ_CHECK(out.size() == static_cast<std::size_t>(n), "%zu bytes in the buffer, %ld reported", out.size(), n);
}

}  // namespace

BRAK_FUZZ_TARGET(rnc_unpack, {.unit_runs = 3000, .hot = rnc_header_size, .hot_share = 0.2}) {
    unpack(in);
    if (const auto fixed = fuzz::with_packed_crc(in)) unpack(*fixed);
}

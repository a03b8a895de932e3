// The RNC ProPack codec's decoder with a key: the input's first two bytes are the key (0: none),
// the rest the data that starts with the block and may go on past it. A decoded block has the
// header's size and unpacked CRC, and lies inside the data.
#include "rnc.h"

namespace {

void decode(fuzz::Input data, u16 key) {
    fuzz::Bytes out = {0x11, 0x22};
    const fuzz::Bytes before = out;
    std::size_t block = 0;
    const RncCode c = rnc_decode(data, out, key, &block);
    FUZZ_CHECK(block <= data.size(), "a block of %zu bytes in %zu bytes of data", block, data.size());
    if (c != RncCode::ok) {
        FUZZ_CHECK(out == before, "a failed decode (code %d) changed the output buffer", static_cast<int>(c));
        return;
    }
    const u32 size = fuzz::be32_at(data, 4);
    FUZZ_CHECK(out.size() == size, "decoded %zu bytes, the header says %u", out.size(), size);
    const u16 crc = static_cast<u16>(data[12] << 8 | data[13]);
    FUZZ_CHECK(rnc_crc16(out) == crc, "the decoded bytes do not have the header's CRC");
    FUZZ_CHECK(block == rnc_header_size + fuzz::be32_at(data, 8), "the block's size is not its header's");
}

}  // namespace

BRAK_FUZZ_TARGET(rnc_decode, {.unit_runs = 2000, .hot = 2 + rnc_header_size, .hot_share = 0.2}) {
    fuzz::Reader r(in);
    const u16 key = r.word();
    decode(r.rest(), key);
    if (const auto fixed = fuzz::with_packed_crc(r.rest())) decode(*fixed, key);
}

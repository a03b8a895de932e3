// RNC ProPack inputs: most mutants of a block break its packed CRC, which refuses them before
// the stream is read, so the RNC targets run each such input a second time with the CRC made
// to match, and the decoder itself meets the damage.
#pragma once

#include <algorithm>
#include <optional>

#include "fuzz.h"
#include "rnc_propack.h"

namespace fuzz {

inline u32 be32_at(Input b, std::size_t at) {
    return static_cast<u32>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

// The block with its packed CRC (over the packed size's bytes, or as far as the input reaches)
// set to match; nothing when it matched already or there is no whole header.
inline std::optional<Bytes> with_packed_crc(Input b) {
    if (b.size() < rnc_header_size) return std::nullopt;
    const std::size_t n = std::min<std::size_t>(be32_at(b, 8), b.size() - rnc_header_size);
    const u16 crc = rnc_crc16(b.subspan(rnc_header_size, n));
    if (b[14] == (crc >> 8) && b[15] == (crc & 0xFF)) return std::nullopt;
    Bytes fixed(b.begin(), b.end());
    fixed[14] = static_cast<u8>(crc >> 8);
    fixed[15] = static_cast<u8>(crc);
    return fixed;
}

}  // namespace fuzz

// Seeded random mutations of valid inputs, a fixed number each, for the three readers of
// outside input: the RNC decoder, the FAT12 reader and the importer's record walk. Run under
// AddressSanitizer, a read or write outside a buffer or an endless loop fails the test; the
// results must also stay consistent (an unpacked block has its header's size, nothing is
// written outside the game folder).
#include <gtest/gtest.h>

#include "fat12.h"
#include "import_fixture.h"
#include "rnc_streams.h"

namespace {

using Bytes = std::vector<u8>;
using synth::Rng;

void mutate(Bytes& b, Rng& r, std::size_t from, std::size_t to) {
    if (to <= from) return;
    const int edits = 1 + static_cast<int>(r.below(4));
    for (int e = 0; e < edits; e++) {
        const std::size_t at = from + r.below(static_cast<u32>(to - from));
        switch (r.below(3)) {
            case 0: b[at] ^= static_cast<u8>(1u << r.below(8)); break;
            case 1: b[at] = r.byte(); break;
            default: b[at] = r.below(2) ? 0x00 : 0xFF; break;
        }
    }
}

TEST(Mutation, RncUnpack) {
    std::vector<Bytes> valid;
    for (int method : {1, 2}) {
        for (const Bytes& d :
             {synth::picture(1, 3000), synth::noise(2, 400), Bytes(2000, 0), synth::picture(3, 13000)}) {
            RncPackOptions o;
            o.method = method;
            Bytes b;
            ASSERT_EQ(rnc_pack(d, b, o), RncCode::ok);
            valid.push_back(b);
        }
    }
    Rng r(20240601);
    int decoded = 0;
    for (int i = 0; i < 3000; i++) {
        Bytes b = valid[i % valid.size()];
        const bool header = r.below(5) == 0;
        mutate(b, r, header ? 0 : rnc_header_size, header ? rnc_header_size : b.size());
        if (r.below(8) == 0) b.resize(r.below(static_cast<u32>(b.size())));
        // Most mutants carry a matching packed CRC, so the stream itself is decoded.
        if (b.size() >= rnc_header_size && r.below(4) != 0) rnc_test::fix_packed_crc(b);
        Bytes out;
        const long n = rnc_unpack(b.data(), b.size(), out);
        if (n >= 0) {
            decoded++;
            const u32 size = static_cast<u32>(b[4] << 24 | b[5] << 16 | b[6] << 8 | b[7]);
            EXPECT_EQ(static_cast<u32>(n), size) << "mutant " << i;
            EXPECT_EQ(out.size(), static_cast<std::size_t>(n)) << "mutant " << i;
        }
    }
    EXPECT_GT(decoded, 0);  // some mutants are harmless (a changed leeway, a flag bit)
}

TEST(Mutation, Fat12File) {
    synth::Fat12Layout small;  // a small image keeps the mutants quick to copy
    small.sectors = 400;
    small.spf = 2;
    small.roots = 64;
    synth::Fat12 img(small);
    img.add("GLOAM.1", synth::noise(1, 40000), {});
    std::vector<u32> chain;  // odd clusters in order, even ones further on
    for (u32 c = 150; c < 210; c++) chain.push_back(c % 2 ? c : c + 150);
    img.add("GLOAM.2", synth::noise(2, 30000), chain);
    const Bytes valid = img.bytes();
    const std::size_t root_end = img.entry_offset(small.roots);
    Rng r(77);
    for (int i = 0; i < 2000; i++) {
        Bytes b = valid;
        // Mostly the boot sector, the FATs and the root directory, where the layout lives.
        mutate(b, r, 0, r.below(8) == 0 ? b.size() : root_end);
        if (r.below(6) == 0) b.resize(r.below(static_cast<u32>(b.size())));
        for (const char* name : {"GLOAM.1", "GLOAM.2"}) {
            const auto f = fat12_file(b, name);
            if (f) {
                EXPECT_LE(f->size(), b.size()) << "mutant " << i;
            }
        }
    }
}

class MutationImport : public import_test::ImportTest {};

TEST_F(MutationImport, RecordWalk) {
    std::vector<synth::File> files = synth::game_files(12, 5, 300);
    const Bytes valid = synth::archive(files);
    Rng r(4242);
    for (int i = 0; i < 150; i++) {
        Bytes blob = valid;
        mutate(blob, r, 0, blob.size());
        if (r.below(5) == 0) blob.resize(r.below(static_cast<u32>(blob.size())));
        const synth::Volumes v = synth::volumes(blob, {blob.size() / 4, blob.size() / 2, blob.size() * 3 / 4});
        for (int k = 1; k <= 4; k++) synth::write(copy_ / ("GLOAM." + std::to_string(k)), v[k - 1]);
        std::error_code ec;
        std::filesystem::remove_all(game(), ec);
        EXPECT_EQ(run(copy_), 0) << "mutant " << i;  // 12 records are never a whole game
        ASSERT_TRUE(strays().empty()) << "mutant " << i << ": " << strays().front();
    }
}

}  // namespace

// The FAT12 reader: root-directory files found by name, cluster chains through odd and even
// FAT entries, and images that are refused (layout, cut short, broken or looping chains).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fat12.h"
#include "synth.h"
#include "synthetic_game.h"

namespace {

using Bytes = std::vector<u8>;
using synth::Fat12;

std::optional<Bytes> read(const Bytes& img, const char* name) { return fat12_file(img, name); }

TEST(Fat12, FindsARootFileIgnoringCase) {
    Fat12 img;
    const Bytes other = synth::noise(1, 700), data = synth::noise(2, 3000);
    img.add("README.TXT", other);
    img.add("GLOAM.1", data);
    img.add("GLOAM", other);  // no extension
    EXPECT_EQ(read(img.bytes(), "GLOAM.1"), data);
    EXPECT_EQ(read(img.bytes(), "gloam.1"), data);
    EXPECT_EQ(read(img.bytes(), "Gloam"), other);
    EXPECT_EQ(read(img.bytes(), "GLOAM.2"), std::nullopt);
}

// Clusters out of order walk the FAT through odd and even entries, which share bytes.
TEST(Fat12, FollowsAChainOverOddAndEvenEntries) {
    Fat12 img;
    const Bytes data = synth::noise(3, 512 * 9 + 100);
    const std::vector<u32> chain = {7, 4, 9, 2, 3, 12, 11, 300, 301, 2800};
    img.add("GLOAM.3", data, chain);
    EXPECT_EQ(read(img.bytes(), "GLOAM.3"), data);
}

TEST(Fat12, ReadsAVolumeFillingAFloppy) {
    Fat12 img;
    const Bytes data = synth::noise(4, img.clusters() * 512 - 37);
    img.add("GLOAM.4", data);
    EXPECT_EQ(read(img.bytes(), "GLOAM.4"), data);
}

TEST(Fat12, LargerClusters) {
    synth::Fat12Layout l;
    l.spc = 2;
    l.roots = 112;
    l.spf = 3;
    l.sectors = 1440;
    Fat12 img(l);
    const Bytes data = synth::noise(5, 5000);
    img.add("GLOAM.1", data, {5, 2, 8, 3, 6});
    EXPECT_EQ(read(img.bytes(), "GLOAM.1"), data);
}

TEST(Fat12, EmptyFileWhateverItsFirstCluster) {
    Fat12 img;
    img.entry("GLOAM.2", 0x20, 0xABC, 0);
    EXPECT_EQ(read(img.bytes(), "GLOAM.2"), Bytes{});
}

// Deleted, free, label and folder entries are passed over; the search goes on behind them.
TEST(Fat12, SkipsEntriesThatAreNoFiles) {
    Fat12 img;
    const Bytes old = synth::noise(6, 100), data = synth::noise(7, 1000);
    img.add("GLOAM.1", old);
    img.bytes()[img.entry_offset(0)] = 0xE5;
    img.entry("", 0x00, 0, 0);  // a free entry: first byte 0
    img.bytes()[img.entry_offset(1)] = 0x00;
    img.add("GLOAM.1", old, {}, 0x08);
    img.add("GLOAM.1", old, {}, 0x10);
    img.add("GLOAM.1", data);
    EXPECT_EQ(read(img.bytes(), "GLOAM.1"), data);
}

// Only the root directory is searched.
TEST(Fat12, FileInASubfolderIsNotFound) {
    Fat12 inner;
    inner.entry("GLOAM.1", 0x20, 40, 10);
    Bytes dir(inner.bytes().begin() + static_cast<long>(inner.root_offset()),
              inner.bytes().begin() + static_cast<long>(inner.root_offset() + 512));
    Fat12 img;
    img.add("DISK1", dir, {}, 0x10);
    img.add("OTHER.1", synth::noise(8, 10), {40});
    EXPECT_EQ(read(img.bytes(), "GLOAM.1"), std::nullopt);
}

struct Broken {
    const char* what;
    void (*alter)(Fat12&, Bytes&);  // the image holds GLOAM.1 in clusters 2 to 5
};

const Broken kBroken[] = {
    {"sector size 1024", [](Fat12&, Bytes& b) { b[0x0C] = 4; }},
    {"no sectors per cluster", [](Fat12&, Bytes& b) { b[0x0D] = 0; }},
    {"no FATs", [](Fat12&, Bytes& b) { b[0x10] = 0; }},
    {"no root entries", [](Fat12&, Bytes& b) { b[0x11] = b[0x12] = 0; }},
    {"no FAT sectors", [](Fat12&, Bytes& b) { b[0x16] = b[0x17] = 0; }},
    {"shorter than a sector", [](Fat12&, Bytes& b) { b.resize(511); }},
    {"root directory past the end", [](Fat12&, Bytes& b) { b[0x16] = b[0x17] = 0xFF; }},
    {"reserved sectors past the end", [](Fat12&, Bytes& b) { b[0x0E] = b[0x0F] = 0xFF; }},
    {"cut inside the file", [](Fat12& f, Bytes& b) { b.resize(f.data_offset(4) + 100); }},
    {"chain ends a cluster early", [](Fat12& f, Bytes&) { f.set_fat(4, 0xFFF); }},
    {"free cluster in the chain", [](Fat12& f, Bytes&) { f.set_fat(3, 0); }},
    {"chain loops", [](Fat12& f, Bytes&) { f.set_fat(4, 2); }},
    {"chain leaves the image", [](Fat12& f, Bytes&) { f.set_fat(3, 0xFEF); }},
    {"first FAT broken, second intact", [](Fat12& f, Bytes&) { f.set_fat(3, 0xFF7, 0); }},
    {"first cluster 1", [](Fat12& f, Bytes& b) { b[f.entry_offset(0) + 26] = 1; }},
    {"size larger than the image", [](Fat12& f, Bytes& b) { b[f.entry_offset(0) + 31] = 0xFF; }},
};

TEST(Fat12, RefusesBrokenImages) {
    for (const Broken& c : kBroken) {
        Fat12 img;
        img.add("GLOAM.1", synth::noise(9, 512 * 3 + 200));
        Bytes& b = img.bytes();
        c.alter(img, b);
        EXPECT_EQ(read(b, "GLOAM.1"), std::nullopt) << c.what;
    }
}

// The boot sector of the floppy images that make_game --floppies writes: every BIOS parameter field
// as a 1.44 MB disk has it (FAT tools refuse a disk without its geometry), the extended boot record
// (no label), the signature, and the media byte again at the head of each FAT; the reader still
// finds the volume on each disk.
TEST(Fat12, FloppiesHaveTheBootSectorOfA144MbDisk) {
    std::vector<synth::File> files;
    for (const auto& f : synthetic::archive_files({})) files.push_back({f.name, f.bytes, f.method});
    const synth::Volumes v = synth::volumes(synth::archive(files));
    const struct {
        const char* field;
        std::size_t at, size;
        u32 want;
    } kFields[] = {
        {"bytes a sector", 0x0B, 2, 512},
        {"sectors a cluster", 0x0D, 1, 1},
        {"reserved sectors", 0x0E, 2, 1},
        {"FATs", 0x10, 1, 2},
        {"root entries", 0x11, 2, 224},
        {"sectors", 0x13, 2, 2880},
        {"media", 0x15, 1, 0xF0},
        {"sectors a FAT", 0x16, 2, 9},
        {"sectors a track", 0x18, 2, 18},
        {"heads", 0x1A, 2, 2},
        {"hidden sectors", 0x1C, 4, 0},
        {"drive", 0x24, 1, 0},
        {"extended boot signature", 0x26, 1, 0x29},
        {"signature", 0x1FE, 2, 0xAA55},
        {"first FAT's media", 0x200, 1, 0xF0},
        {"second FAT's media", 0x200 + 9 * 512, 1, 0xF0},
    };
    for (int k = 1; k <= 4; k++) {
        const Bytes img = synth::floppy(v, {k});
        ASSERT_EQ(img.size(), 2880u * 512u);
        for (const auto& f : kFields) {
            u32 got = 0;
            for (std::size_t i = 0; i < f.size; i++) got |= static_cast<u32>(img[f.at + i]) << (8 * i);
            EXPECT_EQ(got, f.want) << "disk " << k << ": " << f.field;
        }
        EXPECT_EQ(std::string(img.begin() + 0x2B, img.begin() + 0x3E), "NO NAME    FAT12   ") << "disk " << k;
        EXPECT_EQ(read(img, ("GLOAM." + std::to_string(k)).c_str()), v[k - 1]) << "disk " << k;
    }
}

TEST(Fat12, BareBootSectorIsRefused) {
    Fat12 img;
    Bytes b = img.bytes();
    b.resize(512);
    EXPECT_EQ(read(b, "GLOAM.1"), std::nullopt);
}

}  // namespace

// FAT12 image reader. A floppy image holds, in 512-byte sectors, the boot sector and the
// reserved sectors, the FATs, the root directory and then the data area, whose first cluster
// is number 2. The reader takes the layout from the boot sector, finds the file in the root
// directory and follows its cluster chain through the first FAT.
//
// The image is outside input: every offset is computed in 64 bits and checked against the
// image before it is read, a file larger than the image is refused before anything is
// allocated, and a chain that comes back to a cluster it has passed is refused.
#include "fat12.h"

#include <algorithm>
#include <bitset>
#include <string>

namespace {

constexpr u64 kSector = 512;
constexpr u32 kLastCluster = 0xFEF;  // from 0xFF0 on: reserved, bad or end of chain

u32 le16(std::span<const u8> b, u64 at) { return b[at] | b[at + 1] << 8; }
u32 le32(std::span<const u8> b, u64 at) { return le16(b, at) | le16(b, at + 2) << 16; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// "NAME.EXT" from the space-padded 8 + 3 bytes of a directory entry.
std::string entry_name(const u8* e) {
    std::string name;
    for (int i = 0; i < 8 && e[i] != ' '; i++) name += static_cast<char>(e[i]);
    if (e[8] != ' ') {
        name += '.';
        for (int i = 8; i < 11 && e[i] != ' '; i++) name += static_cast<char>(e[i]);
    }
    return name;
}

}  // namespace

Fat12File fat12_find(std::span<const u8> img, std::string_view want) {
    const auto damaged = [](const char* why) { return Fat12File{Fat12Status::damaged, {}, why}; };
    const u64 len = img.size();
    if (len < kSector) return {};
    const u32 bps = le16(img, 0x0B);
    const u32 spc = img[0x0D];
    const u32 res = le16(img, 0x0E);
    const u32 nfat = img[0x10];
    const u32 roots = le16(img, 0x11);
    const u32 spf = le16(img, 0x16);
    if (bps != kSector || spc == 0 || nfat == 0 || roots == 0 || spf == 0) return {};

    const u64 fat = res * kSector;
    const u64 root = fat + nfat * spf * kSector;
    const u64 data = root + roots * 32ull;
    const u64 cluster = spc * kSector;

    for (u32 j = 0; j < roots; j++) {
        const u64 at = root + 32ull * j;
        if (at + 32 > len) return {};
        const u8* e = img.data() + at;
        if (e[0] == 0x00 || e[0] == 0xE5 || (e[11] & 0x18) != 0) continue;
        if (!same_name(entry_name(e), want)) continue;

        // The first matching entry decides.
        const u64 size = le32(img, at + 28);
        u32 cl = le16(img, at + 26);
        if (size > len) return damaged("its size is larger than the image");
        std::vector<u8> out(size);
        u64 got = 0;
        std::bitset<kLastCluster + 1> seen;
        if (size > 0 && cl >= 2) {
            while (cl <= kLastCluster) {
                if (seen[cl]) return damaged("its cluster chain loops");
                seen[cl] = true;
                const u64 n = std::min(size - got, cluster);
                const u64 from = data + (cl - 2) * cluster;
                if (from + n > len) return damaged("its cluster chain leads outside the image");
                std::copy_n(img.data() + from, n, out.data() + got);
                got += n;
                const u64 entry = fat + cl * 3ull / 2;
                if (entry + 2 > len) break;
                const u32 word = le16(img, entry);
                const u32 next = (cl & 1) ? word >> 4 : word & 0xFFF;
                if (got >= size || next < 2) break;
                cl = next;
            }
        }
        if (got != size) return damaged("its cluster chain ends before its size");
        return {Fat12Status::found, std::move(out), nullptr};
    }
    return {};
}

std::optional<std::vector<u8>> fat12_file(std::span<const u8> img, std::string_view want) {
    Fat12File f = fat12_find(img, want);
    if (f.status != Fat12Status::found) return std::nullopt;
    return std::move(f.bytes);
}

// Synthetic copies of the game for the importer's tests, its benchmark and the inputs of the
// scripted runs: generated files, the archive they make (4 leading bytes, then records
// {head, name, u32 LE size, data}), its four volumes, FAT12 floppy images holding them and
// installed copies.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rnc_propack.h"

namespace synth {

namespace fs = std::filesystem;

// A small deterministic generator (xorshift32).
class Rng {
public:
    explicit Rng(u32 seed) : s_(seed ? seed : 0x9E3779B9u) {}
    u32 next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    u8 byte() { return static_cast<u8>(next() >> 24); }
    u32 below(u32 n) { return next() % n; }

private:
    u32 s_;
};

inline std::vector<u8> noise(u32 seed, std::size_t n) {
    Rng r(seed);
    std::vector<u8> d(n);
    for (u8& b : d) b = r.byte();
    return d;
}

// A picture-like 320-pixel-wide buffer: gradient bands, flat areas, dithered stretches and a
// little noise, as the game's room and intro pictures have.
inline std::vector<u8> picture(u32 seed, std::size_t size = 64000) {
    Rng r(seed);
    std::vector<u8> d(size);
    u8 base = r.byte();
    for (std::size_t i = 0; i < size; i++) {
        const std::size_t x = i % 320, y = i / 320;
        if (x == 0 && r.below(8) == 0) base = r.byte();
        u8 v = static_cast<u8>(base + (x / 20) + (y / 25) * 3);
        if ((x / 40 + y / 30) % 3 == 0) v = static_cast<u8>(base ^ 0x20);    // flat areas
        if ((y / 10) % 4 == 1 && ((x + y) & 1)) v = static_cast<u8>(v + 1);  // dithering
        if (r.below(16) == 0) v = r.byte();                                  // noise
        d[i] = v;
    }
    return d;
}

struct File {
    std::string name;  // as in the archive: folders separated by '\'
    std::vector<u8> data;
    int method = 0;  // 0: stored; 1 or 2: packed with that method
};

inline void put_le32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<u8>(v >> (8 * i)));
}

// One record with the data as given.
inline std::vector<u8> record(std::string_view name, std::span<const u8> data, bool packed_flag) {
    std::vector<u8> r;
    r.push_back(static_cast<u8>((packed_flag ? 0x80 : 0) | (name.size() & 0x7F)));
    for (char c : name) r.push_back(static_cast<u8>(c));
    put_le32(r, static_cast<u32>(data.size()));
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

inline std::vector<u8> packed(std::span<const u8> data, int method) {
    std::vector<u8> block;
    RncPackOptions o;
    o.method = method;
    if (rnc_pack(data, block, o) != RncCode::ok) throw std::runtime_error("rnc_pack failed");
    return block;
}

// The archive of the files: 4 leading bytes, then one record per file.
inline std::vector<u8> archive(const std::vector<File>& files) {
    std::vector<u8> blob = {'G', 'L', 'A', 'R'};
    for (const File& f : files) {
        const std::vector<u8> r =
            f.method ? record(f.name, packed(f.data, f.method), true) : record(f.name, f.data, false);
        blob.insert(blob.end(), r.begin(), r.end());
    }
    return blob;
}

using Volumes = std::array<std::vector<u8>, 4>;

// The four volumes, cut at the given offsets of the archive.
inline Volumes volumes(const std::vector<u8>& blob, std::array<std::size_t, 3> cuts) {
    Volumes v;
    std::size_t from = 0;
    for (int k = 0; k < 4; k++) {
        const std::size_t to = k < 3 ? cuts[k] : blob.size();
        v[k].assign(blob.begin() + static_cast<long>(from), blob.begin() + static_cast<long>(to));
        from = to;
    }
    return v;
}

// Four volumes of about equal length; the cuts fall inside records.
inline Volumes volumes(const std::vector<u8>& blob) {
    const std::size_t q = blob.size() / 4;
    return volumes(blob, {q, 2 * q + 7, 3 * q + 13});
}

// A game of n files (n >= 4): the executables, a palette, pictures (packed with method 2),
// sprite banks (method 1) and stored sounds; GLOAM.EXE stands in the middle of the archive.
inline std::vector<File> game_files(int n, u32 seed, std::size_t size) {
    std::vector<File> files;
    Rng r(seed);
    files.push_back({"SETUP.EXE", noise(seed + 1, size / 2), 0});
    files.push_back({"DATA\\SPRITES.PAL", noise(seed + 2, 768), 0});
    for (int i = 0; static_cast<int>(files.size()) < n - 1; i++) {
        char name[32];
        switch (i % 3) {
            case 0:
                std::snprintf(name, sizeof name, "DATA\\ROOM%02d.PIC", i);
                files.push_back({name, picture(seed + 10 + i, size), 2});
                break;
            case 1:
                std::snprintf(name, sizeof name, "DATA\\OBJ%02d.SPR", i);
                files.push_back({name, picture(seed + 10 + i, size / 2 + r.below(64)), 1});
                break;
            default:
                std::snprintf(name, sizeof name, "DATA\\SND%02d.VOC", i);
                files.push_back({name, noise(seed + 10 + i, size / 4 + r.below(64)), 0});
                break;
        }
    }
    File exe{"GLOAM.EXE", noise(seed + 3, size), 0};
    exe.data[0] = 'M';
    exe.data[1] = 'Z';
    files.insert(files.begin() + static_cast<long>(files.size() / 2), exe);
    return files;
}

// The host path of an archive name below a folder.
inline fs::path host_path(const fs::path& folder, const std::string& name) {
    fs::path p = folder;
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = name.find('\\', from);
        p /= name.substr(from, to == std::string::npos ? std::string::npos : to - from);
        if (to == std::string::npos) return p;
        from = to + 1;
    }
}

inline void write(const fs::path& p, std::span<const u8> d) {
    fs::create_directories(p.parent_path());
    std::ofstream o(p, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    if (!o) throw std::runtime_error("cannot write " + p.string());
}

inline std::vector<u8> read(const fs::path& p) {
    std::ifstream i(p, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(i)), std::istreambuf_iterator<char>());
}

// An installed copy of the files: GLOAM.EXE and SETUP.EXE in the folder, DATA\... below it.
inline void write_installed(const fs::path& folder, const std::vector<File>& files) {
    for (const File& f : files) write(host_path(folder, f.name), f.data);
}

// Boot-sector layout of a FAT12 image; the defaults are those of a 1.44 MB floppy.
struct Fat12Layout {
    u16 bps = 512;
    u8 spc = 1;
    u16 res = 1;
    u8 nfat = 2;
    u16 roots = 224;
    u16 spf = 9;
    u32 sectors = 2880;
    u8 media = 0xF0;
    u16 track_sectors = 18;  // the geometry that FAT tools check: sectors a track, heads, hidden sectors
    u16 heads = 2;
    u32 hidden = 0;
};

// Writes FAT12 images: root-directory files stored in the clusters asked for (or the next free
// ones) and chained in every FAT.
class Fat12 {
public:
    explicit Fat12(Fat12Layout l = {}) : l_(l), img_(static_cast<std::size_t>(l.sectors) * 512, 0) {
        img_[0] = 0xEB;
        img_[1] = 0x3C;
        img_[2] = 0x90;
        std::memcpy(&img_[3], "SYNTHFAT", 8);
        put16(0x0B, l.bps);
        img_[0x0D] = l.spc;
        put16(0x0E, l.res);
        img_[0x10] = l.nfat;
        put16(0x11, l.roots);
        put16(0x13, static_cast<u16>(l.sectors));
        img_[0x15] = l.media;
        put16(0x16, l.spf);
        put16(0x18, l.track_sectors);
        put16(0x1A, l.heads);
        for (int i = 0; i < 4; i++) img_[0x1C + i] = static_cast<u8>(l.hidden >> (8 * i));
        // The extended boot record of DOS 4 on: drive 0, a serial number, no label, the FAT type.
        img_[0x26] = 0x29;
        for (int i = 0; i < 4; i++) img_[0x27 + i] = static_cast<u8>(0x19940601u >> (8 * i));
        std::memcpy(&img_[0x2B], "NO NAME    FAT12   ", 19);
        img_[510] = 0x55;
        img_[511] = 0xAA;
        for (int f = 0; f < l.nfat; f++) {
            const std::size_t at = fat_offset(f);
            img_[at] = l.media;
            img_[at + 1] = 0xFF;
            img_[at + 2] = 0xFF;
        }
    }

    std::size_t cluster_bytes() const { return static_cast<std::size_t>(l_.spc) * 512; }
    std::size_t fat_offset(int which) const { return (l_.res + static_cast<std::size_t>(which) * l_.spf) * 512; }
    std::size_t root_offset() const { return fat_offset(l_.nfat); }
    std::size_t entry_offset(int j) const { return root_offset() + 32 * static_cast<std::size_t>(j); }
    std::size_t data_offset(u32 cl) const { return root_offset() + l_.roots * 32ull + (cl - 2) * cluster_bytes(); }
    u32 clusters() const { return static_cast<u32>((img_.size() - data_offset(2)) / cluster_bytes()); }

    // Adds a root-directory entry for data stored in the given clusters, in order; returns the
    // clusters used.
    std::vector<u32> add(std::string_view name, std::span<const u8> data, std::vector<u32> chain = {}, u8 attr = 0x20) {
        const std::size_t need = (data.size() + cluster_bytes() - 1) / cluster_bytes();
        while (chain.size() < need) chain.push_back(next_cluster_++);
        chain.resize(need);
        for (std::size_t i = 0; i < chain.size(); i++) {
            const std::size_t n = std::min(cluster_bytes(), data.size() - i * cluster_bytes());
            if (chain[i] < 2 || data_offset(chain[i]) + n > img_.size()) throw std::runtime_error("image full");
            std::memcpy(&img_[data_offset(chain[i])], data.data() + i * cluster_bytes(), n);
            set_fat(chain[i], i + 1 < chain.size() ? chain[i + 1] : 0xFFF);
        }
        entry(name, attr, chain.empty() ? 0 : static_cast<u16>(chain[0]), static_cast<u32>(data.size()));
        return chain;
    }

    // A bare root-directory entry.
    void entry(std::string_view name, u8 attr, u16 first, u32 size) {
        u8* e = &img_[entry_offset(next_entry_++)];
        std::memset(e, ' ', 11);
        const std::size_t dot = name.find('.');
        const std::string_view base = name.substr(0, dot);
        const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
        std::copy_n(base.begin(), std::min<std::size_t>(base.size(), 8), e);
        std::copy_n(ext.begin(), std::min<std::size_t>(ext.size(), 3), e + 8);
        e[11] = attr;
        e[26] = static_cast<u8>(first);
        e[27] = static_cast<u8>(first >> 8);
        for (int i = 0; i < 4; i++) e[28 + i] = static_cast<u8>(size >> (8 * i));
    }

    // Sets the FAT entry of a cluster in one FAT, or in all of them (which = -1).
    void set_fat(u32 cl, u32 value, int which = -1) {
        for (int f = 0; f < l_.nfat; f++) {
            if (which >= 0 && f != which) continue;
            const std::size_t at = fat_offset(f) + cl * 3 / 2;
            u16 w = static_cast<u16>(img_[at] | img_[at + 1] << 8);
            w = (cl & 1) ? static_cast<u16>((w & 0x000F) | (value << 4))
                         : static_cast<u16>((w & 0xF000) | (value & 0xFFF));
            img_[at] = static_cast<u8>(w);
            img_[at + 1] = static_cast<u8>(w >> 8);
        }
    }

    std::vector<u8>& bytes() { return img_; }

private:
    void put16(std::size_t at, u16 v) {
        img_[at] = static_cast<u8>(v);
        img_[at + 1] = static_cast<u8>(v >> 8);
    }

    Fat12Layout l_;
    std::vector<u8> img_;
    int next_entry_ = 0;
    u32 next_cluster_ = 2;
};

// A 1.44 MB image holding the given volumes (numbered from 1) as GLOAM.k.
inline std::vector<u8> floppy(const Volumes& v, std::initializer_list<int> which) {
    Fat12 img;
    for (int k : which) img.add("GLOAM." + std::to_string(k), v[k - 1]);
    return img.bytes();
}

}  // namespace synth

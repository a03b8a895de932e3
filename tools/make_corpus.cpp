// make_corpus: writes the seed corpora of the fuzz targets (fuzz/<target>.cpp): valid inputs of
// every reader of outside input, made by the synthetic game's generator, the importer tests'
// builders and our RNC packer, and the dictionaries of the formats' magic words.
//
//   make_corpus DIR [TARGET...]
//
// writes DIR/<target>/<seed> and DIR/<target>.dict for the targets named (all when none is).
// tests/corpus holds what it writes, and the smallest input of each finding beside the seeds.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host_state.h"
#include "rnc_propack.h"
#include "synth.h"
#include "synthetic_game.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<u8>;

// What one generator returns. main writes each entry of files under its name, so a repeated name
// would overwrite the earlier seed. Dictionary values go between quotes as they are, so callers
// escape them: word("method1", "RNC\\x01") gives the line method1="RNC\x01".
struct Seeds {
    std::vector<std::pair<std::string, Bytes>> files;
    std::vector<std::pair<std::string, std::string>> dict;  // name, value as a dictionary line holds it
    void add(const std::string& name, Bytes b) { files.emplace_back(name, std::move(b)); }
    void word(const std::string& name, const std::string& value) { dict.emplace_back(name, value); }
};

// prefix followed by n (g++ 12 sees a false overlap in `"literal" + std::to_string(n)`).
std::string numbered(const char* prefix, std::size_t n) {
    std::string out = prefix;
    out += std::to_string(n);
    return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Packs d or throws, which ends the program with exit code 1 instead of writing a bad seed.
Bytes pack(const Bytes& d, int method, u16 key = 0) {
    RncPackOptions o;
    o.method = method;
    o.key = key;
    Bytes b;
    if (rnc_pack(d, b, o) != RncCode::ok) throw std::runtime_error("rnc_pack failed");
    return b;
}

void rnc_words(Seeds& s) {
    s.word("method1", "RNC\\x01");
    s.word("method2", "RNC\\x02");
}

// These seeds are bare packed blocks, while rnc_decode puts a two-byte key in front of each. Both
// methods get the same four inputs: two pictures, noise and a run of zeros.
Seeds rnc_unpack() {
    Seeds s;
    for (int m : {1, 2}) {
        const std::string p = m == 1 ? "m1-" : "m2-";
        s.add(p + "picture-3000", pack(synth::picture(1, 3000), m));
        s.add(p + "noise-400", pack(synth::noise(2, 400), m));
        s.add(p + "zeros-2000", pack(Bytes(2000, 0), m));
        s.add(p + "picture-13000", pack(synth::picture(3, 13000), m));
    }
    rnc_words(s);
    return s;
}

// The key in front of the data.
Bytes keyed(u16 key, Bytes block) {
    // The low byte comes first: key 0x1234 becomes 34 12. The block is a parameter by value, so
    // the caller's copy stays unchanged.
    block.insert(block.begin(), {static_cast<u8>(key), static_cast<u8>(key >> 8)});
    return block;
}

Seeds rnc_decode() {
    Seeds s;
    for (int m : {1, 2}) {
        const std::string p = m == 1 ? "m1-" : "m2-";
        s.add(p + "plain", keyed(0, pack(synth::picture(4, 2500), m)));
        s.add(p + "keyed", keyed(0x1234, pack(synth::picture(5, 2500), m, 0x1234)));
        // Packed with key 0xBEEF but headed by key 0, so the key given does not match the one
        // used.
        s.add(p + "keyed-no-key", keyed(0, pack(synth::noise(6, 300), m, 0xBEEF)));
        // Appends 100 bytes of noise after the packed block, so the input is longer than the block
        // itself.
        Bytes more = pack(synth::picture(7, 1200), m);
        const Bytes tail = synth::noise(8, 100);
        more.insert(more.end(), tail.begin(), tail.end());
        s.add(p + "with-data-behind", keyed(0, more));
    }
    rnc_words(s);
    return s;
}

Seeds fat12_file() {
    Seeds s;
    synth::Fat12Layout tiny;
    tiny.sectors = 48;
    tiny.spf = 1;
    tiny.roots = 16;
    {
        synth::Fat12 img(tiny);
        // File k gets 900 + 300 * k bytes, so the four volumes differ in length: 1200, 1500, 1800
        // and 2100.
        for (int k = 1; k <= 4; k++)
            img.add(numbered("GLOAM.", static_cast<std::size_t>(k)), synth::noise(k, 900 + 300 * k));
        s.add("four-volumes", img.bytes());
    }
    {
        synth::Fat12 img(tiny);
        img.add("README.TXT", text("not a volume"));
        // The result is 16, 5, 18, 7, 20, 9, 22, 11, 24, 13, 26, 15, a chain that jumps forwards
        // and back at every step. Its 12 entries are what 6000 bytes need at 512 bytes a cluster,
        // and starting at 4 keeps it clear of clusters 2 and 3, the first two of a FAT volume.
        std::vector<u32> chain;  // odd clusters in order, even ones further on
        for (u32 c = 4; c < 16; c++) chain.push_back(c % 2 ? c : c + 12);
        img.add("GLOAM.2", synth::noise(9, 6000), chain);
        s.add("scattered-chain", img.bytes());
    }
    {
        synth::Fat12Layout two = tiny;
        two.spc = 2;
        two.nfat = 1;
        synth::Fat12 img(two);
        img.add("GLOAM.1", synth::noise(10, 5000));
        // A directory entry for a volume with no data at all.
        img.add("GLOAM.3", {});
        s.add("two-sector-clusters", img.bytes());
    }
    // The name as a FAT directory entry stores it: eight characters and three for the extension,
    // padded with spaces and without the dot.
    s.word("entry1", "GLOAM   1  ");
    s.word("entry4", "GLOAM   4  ");
    return s;
}

Seeds record_walk() {
    Seeds s;
    s.add("twelve-records", synth::archive(synth::game_files(12, 5, 300)));
    // The third member is the packing method. The list mixes methods 0, 1 and 2 with names at the
    // root, one folder down and two folders down.
    std::vector<synth::File> files = {{"GLOAM.CFG", Bytes(12, 1), 0},
                                      {"DATA\\ROOM.PIC", synth::picture(3, 900), 2},
                                      {"DATA\\SUB\\X.SPR", synth::picture(4, 700), 1},
                                      {"GLOAM.EXE", text("MZ tiny"), 0}};
    s.add("folders-and-packed", synth::archive(files));
    s.word("packed", "\\x80");
    s.word("rnc", "RNC\\x01");
    s.word("up", "..");
    // Two levels of escaping: the dictionary line holds two backslashes, which stand for a single
    // one.
    s.word("sep", "\\\\");
    s.word("exe", "GLOAM.EXE");
    return s;
}

// Stores the low 16 bits of v, low byte first. The vector must already reach at + 1, as the index
// is not checked.
void put16(Bytes& b, std::size_t at, u32 v) {
    b[at] = static_cast<u8>(v);
    b[at + 1] = static_cast<u8>(v >> 8);
}

// A small MZ file: a header of hdr paragraphs with the relocations, then the load module.
Bytes small_exe(u32 hdr_paras, u32 module, const std::vector<std::pair<u16, u16>>& relocs, bool full_last_page) {
    const u32 file = hdr_paras * 16 + module;
    Bytes b(file, 0);
    b[0] = 'M';
    b[1] = 'Z';
    const u32 last = file % 512;
    // Offset 2 holds the bytes used in the last 512-byte page, 0 meaning a full one, and offset 4
    // the number of pages. "small" has 64 + 1000 = 1064 bytes, so 40 and 3; "full-last-page" has
    // 32 + 480 = 512, so 0 and 1.
    put16(b, 2, full_last_page ? 0 : last);
    put16(b, 4, (file + 511) / 512);
    put16(b, 6, static_cast<u32>(relocs.size()));
    put16(b, 8, hdr_paras);
    put16(b, 10, 0x100);
    put16(b, 14, 0x20);
    put16(b, 16, 0x400);
    put16(b, 20, 0x1A);
    put16(b, 24, 0x1C);
    for (std::size_t i = 0; i < relocs.size(); i++) {
        // Each entry is the offset followed by the segment, both relative to the module: {0x3,
        // 0x20} points at byte 0x203 of it.
        put16(b, 0x1C + 4 * i, relocs[i].first);
        put16(b, 0x1E + 4 * i, relocs[i].second);
    }
    for (u32 i = hdr_paras * 16; i < file; i++) b[i] = static_cast<u8>(i * 7);
    return b;
}

Seeds load_exe() {
    Seeds s;
    s.add("synthetic-game", synthetic::make_exe());
    s.add("small", small_exe(4, 1000, {{0x10, 0}, {0x3, 0x20}, {0x1FE, 0x1}}, false));
    s.add("full-last-page", small_exe(2, 480, {{0x0, 0x1}}, true));
    s.add("no-relocations", small_exe(2, 64, {}, false));
    s.word("mz", "MZ");
    s.word("zm", "ZM");
    return s;
}

// An .hd file: a w x h index plane of stripes, its palette and the HD picture.
Bytes hd_file(int w, int h) {
    Bytes b = text("BKHD");
    b.push_back(static_cast<u8>(w));
    b.push_back(static_cast<u8>(w >> 8));
    b.push_back(static_cast<u8>(h));
    b.push_back(static_cast<u8>(h >> 8));
    // The stripes use palette indexes 16 to 55 only.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) b.push_back(static_cast<u8>((x / 7 + y / 3) % 40 + 16));
    // 256 colours of three bytes, kept to 0 to 63, the range of a VGA palette component.
    for (int i = 0; i < 768; i++) b.push_back(static_cast<u8>(i * 5 % 64));
    for (long i = 0; i < 12L * w * h; i++) b.push_back(static_cast<u8>(i % 251));
    return b;
}

Seeds hd() {
    Seeds s;
    s.add("one-screen-320x12", hd_file(320, 12));
    s.add("scrolling-448x12", hd_file(448, 12));
    s.add("narrow-1x1", hd_file(1, 1));
    s.word("magic", "BKHD");
    return s;
}

Seeds ini() {
    Seeds s;
    s.add("as-written", text("[mouse]\r\nspeed=1.0\r\nwritten=1\r\n"));
    s.add("all-keys", text("[video]\r\nfullscreen=1\r\nfilter=smooth\r\nhd_backgrounds=0\r\n\r\n[mouse]\r\nspeed=2."
                           "5\r\nwritten=1\r\n"));
    // Gathers what a hand edit may bring: bare line feeds, spaces inside the brackets, upper-case
    // names, both kinds of quotes, a key under the wrong section, [video] opened twice and a line
    // without an equals sign.
    s.add("by-hand", text("; settings\n[ Video ]\nFILTER = \"Scanlines\"\n  speed=9\n[mouse]\nspeed='0.5'\n[video]\n"
                          "filter=sharp\nno equals sign\n"));
    s.add("empty", {});
    // Each call adds one word, so naming by the current dictionary size gives w0, w1 and so on
    // without a counter.
    for (const char* w :
         {"[video]", "[mouse]", "filter=", "speed=", "fullscreen=", "hd_backgrounds=", "written=", "\\x0d\\x0a", ";"})
        s.word(numbered("w", s.dict.size()), w);
    return s;
}

Seeds dos_names() {
    Seeds s;
    const char* names[] = {
        "DATA\\FILE.DAT",          "GLOAM.CFG", "\\DATA\\*.*", "C:\\DATA\\FILE.DAT", "DATA/FILE.DAT", "..\\OUTSIDE.DAT",
        "DATA\\..\\..\\GLOAM.CFG", "NUL.TXT",   "SAVE.GAM",    "DATA\\*.DAT"};
    int i = 0;
    // The seeds are called name0 to name9 by position, because the names themselves hold
    // characters a file name cannot. The bytes end with the last character, without a terminating
    // zero.
    for (const char* n : names) s.add(numbered("name", static_cast<std::size_t>(i++)), text(n));
    for (const char* w :
         {"..", "\\\\", "/", ":", "C:", "CON", "NUL", "COM1", "LPT1", "CONIN$", "~1", "*", "?", ". ", "\\x00"})
        s.word(numbered("w", s.dict.size()), w);
    return s;
}

// The control byte (bit 0: in place) and the two slacks in front of a packed block.
Bytes decoder_input(bool in_place, const Bytes& block) {
    // The vector starts zeroed, so both slack bytes are 0 in every seed.
    Bytes b(block.size() + 3, 0);
    b[0] = in_place ? 1 : 0;
    std::copy(block.begin(), block.end(), b.begin() + 3);
    return b;
}

// Shared by the two decoder targets, which differ only in the packing method. The last seed
// unpacks to 70000 bytes, more than the 65536 one 16-bit segment can address.
Seeds game_decoder(int method) {
    Seeds s;
    s.add("in-place-panel-10240", decoder_input(true, pack(synth::picture(11, 10240), method)));
    s.add("apart-strip-6400", decoder_input(false, pack(synth::picture(12, 6400), method)));
    s.add("in-place-noise-3000", decoder_input(true, pack(synth::noise(13, 3000), method)));
    s.add("apart-runs-30000", decoder_input(false, pack(Bytes(30000, 0x42), method)));
    s.add("in-place-past-64k", decoder_input(true, pack(synth::picture(14, 70000), method)));
    rnc_words(s);
    return s;
}

// The game's files as the game-run targets take them.
Seeds game_config() {
    Seeds s;
    // The options are reused from seed to seed, so a field keeps its last value until it is set
    // again.
    synthetic::Options o;
    s.add("keyboard-silent", synthetic::make_config(o));
    o.music_device = 2;
    o.effects_device = 3;
    s.add("adlib-sound-blaster", synthetic::make_config(o));
    o.music_device = 4;
    o.effects_device = 1;
    o.input_device = 2;
    s.add("mpu-speaker-joystick", synthetic::make_config(o));
    return s;
}

Seeds game_data() {
    Seeds s;
    // The second value becomes the byte after the name's terminating zero: "TTL1.PIC", 0, 1, then
    // the file's contents.
    const std::pair<const char*, int> picks[] = {{"TTL1.PIC", 1},  {"TTL1.PAL", 1},  {"ROOM0.PIC", 0}, {"ROOM0.BNK", 0},
                                                 {"ZONES.DAT", 0}, {"ROOM0.MID", 0}, {"ROOM0.SMP", 0}, {"MAN.BNK", 0}};
    // A pick that matches no generated file adds no seed and reports nothing.
    for (const auto& [name, road] : picks)
        for (const synthetic::DataFile& f : synthetic::data_files())
            if (f.name == name) {
                Bytes b = text(name);
                b.push_back(0);
                b.push_back(static_cast<u8>(road));
                b.insert(b.end(), f.bytes.begin(), f.bytes.end());
                s.add(f.name, b);
            }
    s.word("rnc", "RNC\\x01");
    return s;
}

// SaveFiles for the restore from the title menu: a choice byte (the slot in bits 0 to 2; bit 7: a
// save_state_size word follows for the image), then the file: the mask byte of the used slots and
// per slot a 13-byte name and the state, here the data segment's bytes from DS:2C0A as the image
// holds them, with entry_exit (DS:3598) set to the room's exit 0.
Seeds save_file() {
    // Distance in bytes from the load segment 0x1010 to the data segment 0x1F41: 0xF31 paragraphs,
    // 0xF310 bytes. DS:x is then image[data + x].
    constexpr std::size_t data = (0x1F41 - 0x1010) * 16;
    const Bytes image = synthetic::load_module();
    // The state's size, read as a little-endian word at DS:53B1. Each slot in the file takes 13 +
    // n bytes, and at() throws if the image is too short to hold the word.
    const std::size_t n = image.at(data + 0x53B1) | image.at(data + 0x53B2) << 8;
    Bytes state(image.begin() + static_cast<long>(data + 0x2C0A), image.begin() + static_cast<long>(data + 0x2C0A + n));
    // Subtracting the state's start turns a DS offset into an index: 0x3598 - 0x2C0A is 0x98E.
    state.at(0x3598 - 0x2C0A) = 0;
    state.at(0x3599 - 0x2C0A) = 0;
    // mask and slots are independent: the mask only marks slots as used, while slots says how many
    // are written. With mask 0x04 and three slots, slots 0 and 1 still take up their space before
    // slot 2.
    auto file = [&](u8 choice, u8 mask, int slots, const Bytes& st) {
        Bytes b{choice, mask};
        for (int k = 0; k < slots; ++k) {
            std::string name = numbered("SLOT", static_cast<std::size_t>(k));
            name.resize(13, ' ');
            b.insert(b.end(), name.begin(), name.end());
            b.insert(b.end(), st.begin(), st.end());
        }
        return b;
    };
    Seeds s;
    s.add("three-used-slot1", file(1, 0x07, 3, state));
    s.add("slot2-used", file(2, 0x04, 3, state));
    s.add("empty", Bytes{0});
    // The mask marks all eight slots as used, but no slot follows it.
    s.add("mask-without-slots", Bytes{0, 0xFF});
    Bytes damaged = state;
    damaged.at(0x3598 - 0x2C0A) = 200;  // entry_exit neither 0 to 125 nor 0xFFFF
    damaged.at(0x358A - 0x2C0A) = 11;   // overlay_count past 10
    s.add("damaged-slot0", file(0, 0x01, 1, damaged));
    // Choice 2 picks the last of three slots, so the missing byte belongs to the state being
    // restored.
    Bytes cut = file(2, 0x04, 3, state);
    cut.pop_back();
    s.add("last-slot-one-byte-short", cut);
    // Choice 0x80 is slot 0 with bit 7 set, so the size word goes in right behind it and before
    // the mask: 80 F7 D3 01. The slot still holds only n bytes of state.
    s.add("state-size-past-data-segment", [&] {
        Bytes b = file(0x80, 0x01, 1, state);
        b.insert(b.begin() + 1, {0xF7, 0xD3});  // DS:2C0A + 0xD3F7 runs one byte past 64 KB
        return b;
    }());
    // With no state the slot is just its name, and the whole seed is 17 bytes: choice, size word,
    // mask and 13 characters.
    s.add("state-size-zero", [&] {
        Bytes b = file(0x80, 0x01, 1, Bytes{});
        b.insert(b.begin() + 1, {0x00, 0x00});
        return b;
    }());
    return s;
}

// Maps a target's name, which is also its folder and dictionary name, to its generator. The map is
// built on the first call and is sorted, so a run without targets goes through them in
// alphabetical order.
const std::map<std::string, std::function<Seeds()>>& generators() {
    static const std::map<std::string, std::function<Seeds()>> g = {
        {"rnc_unpack", rnc_unpack},
        {"rnc_decode", rnc_decode},
        {"fat12_file", fat12_file},
        {"record_walk", record_walk},
        {"load_exe", load_exe},
        {"hd", hd},
        {"ini", ini},
        {"dos_names", dos_names},
        {"gm_01_64e0", [] { return game_decoder(1); }},
        {"gm_01_67bc", [] { return game_decoder(2); }},
        {"game_config", game_config},
        {"game_data", game_data},
        {"save_file", save_file},
    };
    return g;
}

// fclose is checked as well because buffered bytes may reach the disk only then. An empty seed
// skips fwrite, as data() may be null, and leaves an empty file.
void write(const fs::path& p, const Bytes& b) {
    std::FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f || (!b.empty() && std::fwrite(b.data(), 1, b.size(), f) != b.size()) || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + p.string());
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_corpus DIR [TARGET...]\n");
        return 1;
    }
    const fs::path dir = argv[1];
    std::vector<std::string> want(argv + 2, argv + argc);
    if (want.empty())
        for (const auto& [name, gen] : generators()) want.push_back(name);
    for (const std::string& t : want) {
        // An unknown name stops the run with exit code 1, but the targets before it have already
        // been written.
        const auto g = generators().find(t);
        if (g == generators().end()) {
            std::fprintf(stderr, "make_corpus: no target %s\n", t.c_str());
            return 1;
        }
        const Seeds s = g->second();
        // An existing folder is kept along with its other files; only seeds of the same name are
        // replaced.
        fs::create_directories(dir / t);
        for (const auto& [name, bytes] : s.files) write(dir / t / name, bytes);
        std::string dict;
        for (const auto& [name, value] : s.dict) dict += name + "=\"" + value + "\"\n";
        // Targets without words, game_config and save_file, get no dictionary file.
        if (!dict.empty()) write(dir / (t + ".dict"), Bytes(dict.begin(), dict.end()));
        std::printf("%s: %zu seeds\n", t.c_str(), s.files.size());
    }
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "make_corpus: %s\n", e.what());
    return 1;
}

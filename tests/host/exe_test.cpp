// Loading the game's executable: the load module's size from the header, relocation for
// the load segment, and the refusal of headers that point outside the buffers.
#include <cstring>

#include "host_fixture.h"

using namespace test;

namespace {

class Exe : public Host {
protected:
    std::vector<u8> d = std::vector<u8>(kExeBuffer, 0);
    std::vector<u8> img = std::vector<u8>(kExeBuffer, 0);
    ExeLayout out;

    void file(const std::vector<u8>& bytes) {
        std::fill(d.begin(), d.end(), u8{0});
        std::copy(bytes.begin(), bytes.end(), d.begin());
        n_ = static_cast<u32>(bytes.size());
    }
    void word(u32 at, u32 v) {
        d[at] = static_cast<u8>(v);
        d[at + 1] = static_cast<u8>(v >> 8);
    }
    bool load() { return load_exe(d.data(), n_, img.data(), 0x1010, out); }
    u32 n_ = kExeBuffer;  // the bytes read from the file
    u32 img16(u32 a) const { return static_cast<u32>(img[a] | img[a + 1] << 8); }
};

TEST_F(Exe, RelocatesEveryEntry) {
    Mz mz;
    mz.module.assign(0x40, 0);
    mz.module[0x10] = 0x34;  // 0x1234 -> 0x2244
    mz.module[0x11] = 0x12;
    mz.module[0x21] = 0x00;  // an unaligned word that wraps: 0xF000 -> 0x0010
    mz.module[0x22] = 0xF0;
    mz.module[0x32] = 0x05;  // addressed as segment 2, offset 0x12
    mz.relocs = {{0x0010, 0}, {0x0021, 0}, {0x0012, 2}};
    mz.cs = 0x0001;
    mz.ip = 0x0276;
    mz.ss = 0x0ABC;
    mz.sp = 0x0800;
    mz.minalloc = 0x0123;
    file(mz.bytes());
    ASSERT_TRUE(load());
    EXPECT_EQ(out.module_size, 0x40u);
    EXPECT_EQ(img16(0x10), 0x2244u);
    EXPECT_EQ(img16(0x21), 0x0010u);
    EXPECT_EQ(img16(0x32), 0x1015u);
    EXPECT_EQ(img16(0x00), 0u);  // untouched words stay
    EXPECT_EQ(out.cs, 0x0001);
    EXPECT_EQ(out.ip, 0x0276);
    EXPECT_EQ(out.ss, 0x0ABC);
    EXPECT_EQ(out.sp, 0x0800);
    EXPECT_EQ(out.minalloc, 0x0123);
}

TEST_F(Exe, ModuleSizeFromTheHeader) {
    const struct {
        u32 last, pages, paras, size;
    } cases[] = {
        {0, 3, 2, 3 * 512 - 32},  // 0 in the last-page count: a full last page
        {100, 3, 2, 100 + 2 * 512 - 32},
        {512, 1, 32, 0},                   // all header
        {312, 391, 32, kExeBuffer - 520},  // ends 8 bytes short of the buffer's end
    };
    for (const auto& c : cases) {
        file({'M', 'Z'});
        n_ = kExeBuffer;  // a file that fills the buffer
        word(2, c.last);
        word(4, c.pages);
        word(8, c.paras);
        d[c.paras * 16] = 0xAB;  // first byte of the module
        ASSERT_TRUE(load()) << c.last << " " << c.pages;
        EXPECT_EQ(out.module_size, c.size);
        if (c.size) {
            EXPECT_EQ(img[0], 0xAB);
        }
    }
}

// A file that holds less than its header says (a copy cut short) is refused, with both sizes
// in the log; one that holds more (data after the load module) loads.
TEST_F(Exe, FileCutShortIsRefused) {
    Mz mz;
    mz.module = {1, 2, 3, 4};  // header of 32 bytes: a 36-byte file
    const std::vector<u8> whole = mz.bytes();
    auto four_pages = whole;
    four_pages[4] = 4;  // claims 4 pages: 3 * 512 + 36 bytes
    auto table_past = whole;
    table_past[6] = 3;  // three relocations at offset 28: the table ends at byte 40
    auto longer = whole;
    longer.resize(600, 0xEE);
    auto cut = whole;
    cut.pop_back();
    const struct {
        const char* what;
        std::vector<u8> bytes;
        const char* line;  // nullptr: loaded
    } cases[] = {
        {"four pages in one", four_pages,
         "game\\GLOAM.EXE refused: it is cut short: its header gives a load module that ends at byte 1572, the file "
         "holds 36 bytes"},
        {"one byte short", cut,
         "game\\GLOAM.EXE refused: it is cut short: its header gives a load module that ends at byte 36, the file "
         "holds 35 bytes"},
        {"relocation table past the end", table_past,
         "game\\GLOAM.EXE refused: it is cut short: its relocation table ends at byte 40, the file holds 36 bytes"},
        {"exactly its size", whole, nullptr},
        {"data after the module", longer, nullptr},
    };
    for (const auto& c : cases) {
        host_log_reset();
        std::filesystem::remove(dir() / "brackwold.log");
        file(c.bytes);
        std::fill(img.begin(), img.end(), u8{0x5A});
        EXPECT_EQ(load(), c.line == nullptr) << c.what;
        if (c.line) {
            EXPECT_EQ(log_lines(), std::vector<std::string>{c.line}) << c.what;
            EXPECT_EQ(img[0], 0x5A) << c.what;  // nothing copied
        } else {
            EXPECT_EQ(out.module_size, 4u) << c.what;
            EXPECT_EQ(img[3], 4) << c.what;
            EXPECT_EQ(img[4], 0x5A) << c.what;  // only the module is copied
        }
    }
}

TEST_F(Exe, HeadersPointingOutsideTheBuffersAreRefused) {
    const struct {
        const char* what;
        u32 last, pages, paras, count, table, reloc_off, reloc_seg;
        const char* line;
    } cases[] = {
        {"negative size", 100, 0, 2, 0, 28, 0, 0,
         "game\\GLOAM.EXE refused: its header gives a load module of -444 bytes at file offset 32, outside the "
         "200000 bytes read"},
        {"module past the buffer", 0, 400, 2, 0, 28, 0, 0,
         "game\\GLOAM.EXE refused: its header gives a load module of 204768 bytes at file offset 32, outside the "
         "200000 bytes read"},
        {"header past the buffer", 0, 1, 0xFFFF, 0, 28, 0, 0,
         "game\\GLOAM.EXE refused: its header gives a load module of -1048048 bytes at file offset 1048560, outside "
         "the 200000 bytes read"},
        {"relocation table past the buffer", 0, 3, 2, 0xFFFF, 0xFFF0, 0, 0,
         "game\\GLOAM.EXE refused: its relocation table of 65535 entries at file offset 65520 lies outside the "
         "200000 bytes read"},
        {"relocated word past the image", 0, 3, 2, 1, 28, 0x0D40, 0x3000,
         "game\\GLOAM.EXE refused: relocation 0 at 3000:0d40 lies outside the 200000-byte image"},
        {"relocated word across the image's end", 0, 3, 2, 1, 28, 0x000F, 0x30D3,
         "game\\GLOAM.EXE refused: relocation 0 at 30d3:000f lies outside the 200000-byte image"},
    };
    for (const auto& c : cases) {
        host_log_reset();
        file({'M', 'Z'});
        n_ = kExeBuffer;  // a file that fills the buffer
        word(2, c.last);
        word(4, c.pages);
        word(6, c.count);
        word(8, c.paras);
        word(24, c.table);
        word(28, c.reloc_off);
        word(30, c.reloc_seg);
        std::fill(img.begin(), img.end(), u8{0x5A});
        EXPECT_FALSE(load()) << c.what;
        EXPECT_TRUE(log_has(c.line)) << c.what << "\n" << log_text();
        EXPECT_EQ(img[0], 0x5A) << c.what;  // nothing copied
    }
}

// A file that is no DOS executable is refused before its header is read: empty, without the
// signature, shorter than the header's fixed fields or than the header it gives itself. "ZM" is
// taken as DOS takes it.
TEST_F(Exe, FilesThatAreNoExecutableAreRefused) {
    Mz mz;
    mz.module = {1, 2, 3, 4};
    auto zm = mz.bytes();
    zm[0] = 'Z', zm[1] = 'M';
    auto long_header = mz.bytes();
    long_header[8] = 0x40;  // a header of 1024 bytes in a file of far fewer
    const struct {
        const char* what;
        std::vector<u8> bytes;
        const char* line;  // nullptr: loaded
    } cases[] = {
        {"empty", {}, "game\\GLOAM.EXE refused: it is no DOS executable (0 bytes, no MZ signature)"},
        {"text",
         {'h', 'e', 'l', 'l', 'o'},
         "game\\GLOAM.EXE refused: it is no DOS executable (5 bytes, no MZ signature)"},
        {"one byte", {'M'}, "game\\GLOAM.EXE refused: it is no DOS executable (1 bytes, no MZ signature)"},
        {"signature only",
         {'M', 'Z', 0, 0, 0, 0, 0, 0, 0, 0},
         "game\\GLOAM.EXE refused: its 10 bytes are shorter than its header"},
        {"header past the file", long_header, "game\\GLOAM.EXE refused: its 36 bytes are shorter than its header"},
        {"ZM", zm, nullptr},
    };
    for (const auto& c : cases) {
        host_log_reset();
        file(c.bytes);
        std::fill(img.begin(), img.end(), u8{0x5A});
        EXPECT_EQ(load(), c.line == nullptr) << c.what;
        if (c.line) {
            EXPECT_TRUE(log_has(c.line)) << c.what << "\n" << log_text();
            EXPECT_EQ(img[0], 0x5A) << c.what;
        }
    }
}

TEST_F(Exe, LastWordOfTheImageIsRelocated) {
    file({'M', 'Z'});
    n_ = kExeBuffer;
    word(2, 0);
    word(4, 3);
    word(6, 1);
    word(8, 2);
    word(24, 28);
    word(28, 0x000E);  // 30D3:000E = 199998: the word 199998..199999
    word(30, 0x30D3);
    ASSERT_TRUE(load());
    EXPECT_EQ(img16(kExeBuffer - 2), 0x1010u);
}

}  // namespace

// The DOS services of INT 21h: name mapping into the game folder and the names it refuses,
// create, open, close, read, write and seek, find-first and find-next with the DTA, the
// current directory, the memory blocks, vectors, DTA, version, date and time, exit, the
// functions without a service and the BRAK_TRACE21 trace.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "gm.h"
#include "host.h"
#include "machine.h"
#include "read_only_file.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

#ifdef _WIN32
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif

constexpr u16 kName = 0x0100;  // DS offset of the DOS name
constexpr u16 kBuf = 0x1000;   // DS offset of the transfer buffer
constexpr u32 kAt = AT(0x4CEB);

class DosFiles : public ServiceMachine {
protected:
    static void int21h() { rt_int(0x21, kAt); }

    // The host path of a file or folder in the game folder, components joined as the host does.
    static std::string host_of(std::initializer_list<std::string> comps) {
        std::string p = std::string(host_dir) + kSep + "game";
        for (const std::string& c : comps) p += kSep + c;
        return p;
    }

    void put_name(const std::string& name) { put_string(data_lin(kName), name); }

    // AH = 3Dh (create: 3Ch) with the name at DS:kName; returns AX, CF tells the outcome.
    u16 open(const std::string& name, u8 al = 0) {
        put_name(name);
        AX = 0x3D00 | al;
        DX = kName;
        int21h();
        return AX;
    }
    u16 create(const std::string& name) {
        put_name(name);
        AX = 0x3C00;
        CX = 0;
        DX = kName;
        int21h();
        return AX;
    }
    void close(u16 h) {
        AX = 0x3E00;
        BX = h;
        int21h();
    }
    std::vector<u8> read(u16 h, u16 n) {
        AX = 0x3F00;
        BX = h;
        CX = n;
        DX = kBuf;
        int21h();
        std::vector<u8> out;
        if (cpu.cf) return out;
        for (u32 i = 0; i < AX; ++i) out.push_back(static_cast<u8>(RD8(data_lin(kBuf) + i)));
        return out;
    }
    std::string read_text(u16 h, u16 n) {
        auto b = read(h, n);
        return std::string(b.begin(), b.end());
    }
    void write(u16 h, const std::string& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) WR8(data_lin(kBuf) + static_cast<u32>(i), static_cast<u8>(bytes[i]));
        AX = 0x4000;
        BX = h;
        CX = static_cast<u32>(bytes.size());
        DX = kBuf;
        int21h();
    }
    u32 seek(u16 h, u8 origin, s32 off) {
        AX = 0x4200 | origin;
        BX = h;
        CX = static_cast<u32>(off) >> 16;
        DX = static_cast<u32>(off) & 0xFFFF;
        int21h();
        return static_cast<u32>(DX) << 16 | AX;
    }
    void cd(const std::string& path) {
        put_name(path);
        AX = 0x3B00;
        DX = kName;
        int21h();
    }
    // The first 64 bytes of the named file, or "" when it cannot be opened.
    std::string contents(const std::string& name) {
        const u16 h = open(name);
        if (cpu.cf) return "";
        std::string s = read_text(h, 64);
        close(h);
        return s;
    }
    std::string dta_name() {
        std::string s;
        for (u32 i = 0; i < 13; ++i) {
            const u8 c = static_cast<u8>(RD8(dta + 30 + i));
            if (!c) break;
            s += static_cast<char>(c);
        }
        return s;
    }
    // Every name that find-first and find-next report for the pattern, in order; the search
    // ends with error `end` (0x12 no more files).
    std::vector<std::string> find_all(const std::string& pattern, u16 end = 0x12) {
        std::vector<std::string> out;
        put_name(pattern);
        AX = 0x4E00;
        CX = 0x0037;  // every attribute: the mask changes nothing
        DX = kName;
        int21h();
        while (!cpu.cf) {
            out.push_back(dta_name());
            AX = 0x4F00;
            int21h();
        }
        EXPECT_EQ(AX, end) << pattern;
        return out;
    }
    void write_text(const std::string& rel, const std::string& text) {
        write_game_file(rel, std::vector<u8>(text.begin(), text.end()));
    }
    static bool has_entry(const std::filesystem::path& dir, const std::string& exact) {
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string() == exact) return true;
        return false;
    }
};

// ---- name mapping ----

TEST_F(DosFiles, NamesMapIntoTheGameFolder) {
    write_text("FILE.DAT", "root");
    write_text("SUB/INNER.DAT", "sub");
    write_text("SUB/FILE.DAT", "subfile");
    write_text("Mixed/Data.Bin", "mixed");
    struct Case {
        std::vector<std::string> cds;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {{}, "FILE.DAT", "root"},          {{}, "C:FILE.DAT", "root"},         {{}, "c:\\FILE.DAT", "root"},
        {{}, "\\FILE.DAT", "root"},        {{}, "/FILE.DAT", "root"},          {{}, "D:/FILE.DAT", "root"},
        {{}, "file.dat", "root"},          {{}, "FILE.DAT.", "root"},          {{}, "SUB\\INNER.DAT", "sub"},
        {{}, "sub/inner.dat", "sub"},      {{}, "SUB\\\\.\\INNER.DAT", "sub"}, {{}, "SUB\\..\\FILE.DAT", "root"},
        {{}, "MIXED\\DATA.BIN", "mixed"},  {{}, "mixed/data.bin", "mixed"},    {{"SUB"}, "FILE.DAT", "subfile"},
        {{"SUB"}, "INNER.DAT", "sub"},     {{"SUB"}, "\\FILE.DAT", "root"},    {{"SUB"}, "D:/FILE.DAT", "root"},
        {{"SUB"}, "..\\FILE.DAT", "root"}, {{"sub"}, "inner.dat", "sub"},      {{"SUB\\"}, "INNER.DAT", "sub"},
    };
    for (const Case& c : cases) {
        dos_services_reset();
        for (const std::string& d : c.cds) cd(d);
        EXPECT_EQ(contents(c.name), c.text) << c.name;
    }
}

TEST_F(DosFiles, CreateMatchesExistingNamesAndKeepsTheCaseOfANewOne) {
    write_text("Saves/Slot.Dat", "old");
    const u16 h = create("SAVES\\SLOT.DAT");
    ASSERT_EQ(cpu.cf, 0u);
    close(h);
    EXPECT_TRUE(read_file(game_dir() / "Saves" / "Slot.Dat").empty());  // the existing file, emptied

    create("saves\\New.Sav");
    ASSERT_EQ(cpu.cf, 0u);
    close(AX);
    EXPECT_TRUE(has_entry(game_dir() / "Saves", "New.Sav"));
    EXPECT_FALSE(has_entry(game_dir(), "saves"));
}

TEST_F(DosFiles, NamesThatLeaveTheFolderOrNameADeviceAreRefused) {
    write_text("FILE.DAT", "root");
    const char* names[] = {
        "..\\OUT.DAT",
        "SUB\\..\\..\\OUT.DAT",
        "C:..\\OUT.DAT",
        "\\..\\OUT.DAT",
        "/../OUT.DAT",
        "SUB/./../../OUT.DAT",
        "CON",
        "nul.dat",
        "Com1",
        "LPT9.TXT",
        "COM0",
        "lpt0.txt",
        "COM\xB9",
        "LPT\xB2.DAT",
        "com\xB3",
        "SUB\\AUX\\OUT.DAT",
        "PRN .TXT",
        "SUB\\A:B",
        "OUT|1",
        "OUT\x01.DAT",
        "SUB*\\OUT.DAT",
    };
    struct Fn {
        u16 ax;
        bool find;
    };
    for (const Fn fn : {Fn{0x3D00, false}, Fn{0x3D02, false}, Fn{0x3C00, false}, Fn{0x4E00, true}}) {
        for (const char* name : names) {
            put_name(name);
            AX = fn.ax;
            DX = kName;
            cpu.cf = 0;
            int21h();
            EXPECT_EQ(cpu.cf, 1u) << name;
            EXPECT_EQ(AX, 3) << name << " with AX=" << std::hex << fn.ax;
        }
    }
    EXPECT_TRUE(log_has("refused DOS path: ..\\OUT.DAT"));
    EXPECT_TRUE(log_has("refused DOS path: OUT\\x01.DAT"));
    EXPECT_FALSE(std::filesystem::exists(dir() / "OUT.DAT"));
    EXPECT_FALSE(log_has("open failed: " + host_of({"..", "OUT.DAT"})));

    // Wildcards name no file to open or create.
    EXPECT_EQ(open("*.DAT"), 3);
    EXPECT_EQ(create("FILE?.DAT"), 3);
}

TEST_F(DosFiles, ACurrentDirectoryAboveTheRootIsRefusedWhenUsed) {
    write_text("FILE.DAT", "root");
    for (const char* d : {"\\..", "..\\X", "SUB\\..\\.."}) {
        dos_services_reset();
        cd(d);
        EXPECT_EQ(cpu.cf, 0u) << d;  // change directory itself accepts any name
        EXPECT_EQ(open("FILE.DAT"), 3) << d;
        EXPECT_EQ(cpu.cf, 1u);
        EXPECT_EQ(open("\\FILE.DAT"), 5) << d;  // a name from the root does not use it
        close(5);
    }
}

TEST_F(DosFiles, NamesTooLongForTheDosBuffersAreRefused) {
    // 127 characters are a name; 128 are refused rather than cut.
    const std::string n127 = "SUB\\" + std::string(123, 'A');
    std::filesystem::create_directories(game_dir() / "SUB");
    EXPECT_EQ(open(n127), 2);
    EXPECT_TRUE(log_has("open failed: " + host_of({"SUB", std::string(123, 'A')})));
    EXPECT_EQ(open(n127 + "A"), 3);

    // A host path of 299 characters is mapped, one of 300 refused.
    const size_t root = host_of({}).size();
    const size_t rel = 299 - root - 1;
    ASSERT_LE(rel, 255u);
    ASSERT_GE(rel, 3u);
    const size_t c = std::min<size_t>(127, rel - 2);
    const std::string dirname(c, 'C');
    const std::string name(rel - 1 - c, 'N');
    std::filesystem::create_directories(game_dir() / dirname);
    cd(dirname);
    ASSERT_EQ(cpu.cf, 0u);
    EXPECT_EQ(open(name), 2);
    EXPECT_EQ(open(name + "N"), 3);

    // Change directory: a path or a result of more than 127 characters leaves cwd as it was.
    write_text("SUB/INNER.DAT", "sub");
    dos_services_reset();
    cd("SUB");
    cd(std::string(125, 'X'));
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(AX, 3);
    cd(std::string(128, 'X'));
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(contents("INNER.DAT"), "sub");
}

// ---- current directory ----

TEST_F(DosFiles, ChangeDirectoryFollowsThePathText) {
    write_text("WHERE.TXT", "root");
    write_text("A/WHERE.TXT", "a");
    write_text("A/B/WHERE.TXT", "ab");
    write_text("SUB/WHERE.TXT", "sub");
    write_text("SUB2/WHERE.TXT", "sub2");
    struct Case {
        std::vector<std::string> cds;
        const char* where;
    };
    const Case cases[] = {
        {{".."}, "root"},
        {{"A", "B"}, "ab"},
        {{"A\\B"}, "ab"},
        {{"A\\B", ".."}, "a"},
        {{"A\\B", "..", ".."}, "root"},
        {{"SUB", "C:\\"}, "root"},
        {{"SUB", "\\"}, "root"},
        {{"SUB", "D:"}, "root"},
        {{"SUB", "\\SUB2"}, "sub2"},
        {{"SUB", "C:\\SUB2"}, "sub2"},
        {{"SUB", ".."}, "root"},
    };
    for (const Case& c : cases) {
        dos_services_reset();
        for (const std::string& d : c.cds) {
            cd(d);
            EXPECT_EQ(cpu.cf, 0u);
            EXPECT_EQ(AX, 0x3B00);  // AX unchanged
        }
        EXPECT_EQ(contents("WHERE.TXT"), c.where) << c.cds.back();
    }
}

TEST_F(DosFiles, CurrentDirectoryIsReportedAsTheRoot) {
    cd("SUB");
    for (u32 i = 0; i < 4; ++i) WR8(data_lin(0x300) + i, 0xCC);
    AX = 0x4700;
    DX = 0;
    SI = 0x300;
    cpu.cf = 1;
    int21h();
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(RD8(data_lin(0x300)), 0u);
    EXPECT_EQ(RD8(data_lin(0x301)), 0xCCu);
}

// ---- create and open ----

TEST_F(DosFiles, OpenModesAndTheirLogLines) {
    write_text("FILE.DAT", "root");
    write_text("SUB/X.DAT", "x");
    const std::string file = host_of({"FILE.DAT"});

    EXPECT_EQ(open("FILE.DAT", 0), 5);
    EXPECT_EQ(cpu.cf, 0u);
    write(5, "zz");  // read-only: the write reaches nothing and is refused
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(AX, 5);
    close(5);
    EXPECT_EQ(contents("FILE.DAT"), "root");
    EXPECT_TRUE(log_lines().empty());

    for (u8 al : {1, 2, 0x42}) {
        EXPECT_EQ(open("FILE.DAT", al), 5);
        close(5);
        ASSERT_FALSE(log_lines().empty()) << int(al);
        EXPECT_EQ(log_lines().back(), "open for writing: " + file);
    }
    EXPECT_EQ(create("NEW.DAT"), 5);
    ASSERT_FALSE(log_lines().empty());
    EXPECT_EQ(log_lines().back(), "create for writing: " + host_of({"NEW.DAT"}));
    close(5);
    EXPECT_TRUE(std::filesystem::exists(game_dir() / "NEW.DAT"));

    // Each failure with the code DOS gives its cause; a file that is not there logs its name
    // alone, every other cause its code too.
    const struct {
        u16 ax;
        const char* name;
        std::string host;
        u16 code;
        const char* said;
    } failing[] = {
        {0x3D02, "MISSING.DAT", host_of({"MISSING.DAT"}), 2, ""},
        {0x3D00, "missing.dat", host_of({"missing.dat"}), 2, ""},
        {0x3D00, "NODIR\\X.DAT", host_of({"NODIR", "X.DAT"}), 3, " (DOS error 3: path not found)"},
        {0x3C00, "NODIR\\X.DAT", host_of({"NODIR", "X.DAT"}), 3, " (DOS error 3: path not found)"},
        {0x3C00, "FILE.DAT\\X.DAT", host_of({"FILE.DAT", "X.DAT"}), 3, " (DOS error 3: path not found)"},
        {0x3D00, "SUB", host_of({"SUB"}), 5, " (DOS error 5: access denied)"},    // a folder is no file
        {0x3D02, "SUB\\", host_of({"SUB"}), 5, " (DOS error 5: access denied)"},  // the folder's own name
        {0x3C00, "SUB", host_of({"SUB"}), 5, " (DOS error 5: access denied)"},
    };
    for (const auto& f : failing) {
        put_name(f.name);
        AX = f.ax;
        DX = kName;
        int21h();
        EXPECT_EQ(cpu.cf, 1u) << f.name;
        EXPECT_EQ(AX, f.code) << f.name << " with AX=" << std::hex << f.ax;
        ASSERT_FALSE(log_lines().empty()) << f.name;
        EXPECT_EQ(log_lines().back(), "open failed: " + f.host + f.said);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(game_dir() / "FILE.DAT"));
    EXPECT_EQ(contents("FILE.DAT"), "root");
}

// The host's causes as DOS names them, whatever call failed.
TEST_F(DosFiles, HostFailuresGetTheCodeOfTheirCause) {
    const struct {
        int err;
        bool folder;
        u32 code;
    } cases[] = {
        {ENOENT, true, 2}, {ENOENT, false, 3}, {ENOTDIR, true, 3}, {ENAMETOOLONG, true, 3}, {EMFILE, true, 4},
        {ENFILE, true, 4}, {EACCES, true, 5},  {EPERM, true, 5},   {EROFS, true, 5},        {EISDIR, true, 5},
        {EIO, true, 5},    {ENOSPC, true, 5},  {EBUSY, true, 5},   {EEXIST, true, 5},       {0, true, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos_host_error(c.err, c.folder), c.code) << std::strerror(c.err) << ", folder " << c.folder;
}

// A file the host does not let the program write: opening it for writing, or creating it anew,
// is access denied and leaves it as it is; reading it still works.
TEST_F(DosFiles, AReadOnlyFileIsAccessDenied) {
    write_text("RO.DAT", "keep");
    const std::string host = host_of({"RO.DAT"});
    {
        const ReadOnlyFile ro(game_dir() / "RO.DAT");
        if (!ro.refused()) GTEST_SKIP() << "this host lets the test write a read-only file";
        for (const u16 ax : {0x3D01, 0x3D02, 0x3C00}) {
            put_name("RO.DAT");
            AX = ax;
            CX = 0;
            DX = kName;
            int21h();
            EXPECT_EQ(cpu.cf, 1u) << std::hex << ax;
            EXPECT_EQ(AX, 5) << std::hex << ax;
            ASSERT_FALSE(log_lines().empty()) << std::hex << ax;
            EXPECT_EQ(log_lines().back(), "open failed: " + host + " (DOS error 5: access denied)") << std::hex << ax;
        }
        EXPECT_EQ(contents("RO.DAT"), "keep");
    }
    EXPECT_EQ(contents("RO.DAT"), "keep");
}

// A read the host cannot complete is a failure with its cause, not a short read.
TEST_F(DosFiles, AFailedHostReadIsReportedOncePerPlace) {
#ifndef __linux__
    GTEST_SKIP() << "needs /proc/self/mem";
#else
    std::filesystem::create_directories(game_dir());
    std::filesystem::create_symlink("/proc/self/mem", game_dir() / "MEM.DAT");  // offset 0 is never mapped
    const u16 h = open("MEM.DAT");
    ASSERT_EQ(cpu.cf, 0u);
    for (int i = 0; i < 2; ++i) {
        WR8(data_lin(kBuf), 0xC3);
        read(h, 16);
        EXPECT_EQ(cpu.cf, 1u);
        EXPECT_EQ(AX, 5);
        EXPECT_EQ(RD8(data_lin(kBuf)), 0xC3u);
    }
    EXPECT_EQ(log_count("DOS read from " + host_of({"MEM.DAT"}) +
                        " failed (Input/output error) at 1:4ceb; the game gets CF = 1, AX = 5"),
              1);
    close(h);
    // The file's end is no failure.
    write_text("SHORT.DAT", "ab");
    const u16 s = open("SHORT.DAT");
    EXPECT_EQ(read_text(s, 16), "ab");
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(read_text(s, 16), "");
    EXPECT_EQ(cpu.cf, 0u);
    close(s);
#endif
}

TEST_F(DosFiles, HandleTableHoldsTwentySevenFiles) {
    write_text("FILE.DAT", "root");
    for (u16 h = 5; h < 32; ++h) {
        EXPECT_EQ(open("FILE.DAT"), h);
        EXPECT_EQ(cpu.cf, 0u);
    }
    EXPECT_EQ(open("FILE.DAT"), 4);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(read_text(31, 4), "root");  // the 27 stay open

    // With no handle left neither call touches a file: a create empties nothing, makes nothing.
    write_text("FULL.DAT", "full");
    EXPECT_EQ(create("FULL.DAT"), 4);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(open("FULL.DAT", 2), 4);
    EXPECT_EQ(cpu.cf, 1u);
    ASSERT_FALSE(log_lines().empty());
    EXPECT_EQ(log_lines().back(), "open failed: " + host_of({"FULL.DAT"}) + " (DOS error 4: no free handle)");
    EXPECT_EQ(create("NEW.DAT"), 4);
    const std::vector<u8> full = {'f', 'u', 'l', 'l'};
    EXPECT_EQ(read_file(game_dir() / "FULL.DAT"), full);
    EXPECT_FALSE(std::filesystem::exists(game_dir() / "NEW.DAT"));

    close(7);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(open("FILE.DAT"), 7);  // the lowest free handle

    for (u16 h : {0, 3, 4, 32, 0xFFFF}) {
        AX = 0x3E00;
        BX = h;
        cpu.cf = 1;
        int21h();
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(AX, 0x3E00);
    }
    close(7);
    close(7);  // closing a closed handle is no error
    EXPECT_EQ(cpu.cf, 0u);
}

// ---- read, write, seek ----

TEST_F(DosFiles, BadHandlesFailWithCodeSix) {
    write_text("FILE.DAT", "root");
    open("FILE.DAT");
    close(5);
    for (u16 ah : {0x3F, 0x40, 0x42}) {
        for (u16 h : {0, 1, 2, 3, 4, 5, 9, 32, 0xFFFF}) {
            if (ah == 0x40 && (h == 1 || h == 2)) continue;
            AX = static_cast<u32>(ah) << 8;
            BX = h;
            CX = 4;
            DX = kBuf;
            cpu.cf = 0;
            int21h();
            EXPECT_EQ(cpu.cf, 1u) << std::hex << ah << " " << h;
            EXPECT_EQ(AX, 6) << std::hex << ah << " " << h;
        }
    }
    // Standard output and error take writes and drop them.
    for (u16 h : {1, 2}) {
        AX = 0x4000;
        BX = h;
        CX = 300;
        DX = kBuf;
        cpu.cf = 1;
        int21h();
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(AX, 300);
    }
}

TEST_F(DosFiles, ReadStopsAtTheEndOfTheFile) {
    std::vector<u8> data(5000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 7 + i / 256);
    write_game_file("BIG.DAT", data);
    const u16 h = open("BIG.DAT");
    EXPECT_EQ(read(h, 6000), data);
    EXPECT_EQ(AX, 5000);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_TRUE(read(h, 100).empty());
    EXPECT_EQ(AX, 0);
    EXPECT_EQ(cpu.cf, 0u);
    seek(h, 0, 0);
    WR8(data_lin(kBuf), 0xEE);
    read(h, 0);
    EXPECT_EQ(AX, 0);
    EXPECT_EQ(RD8(data_lin(kBuf)), 0xEEu);
    EXPECT_EQ(seek(h, 1, 0), 0u);  // CX = 0 moved nothing
}

TEST_F(DosFiles, ReadRunsOnPastTheSegmentEnd) {
    std::vector<u8> data(32);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(0x40 + i);
    write_game_file("X.DAT", data);
    const u16 h = open("X.DAT");
    AX = 0x3F00;
    BX = h;
    CX = 32;
    DX = 0xFFF0;
    int21h();
    EXPECT_EQ(AX, 32);
    const u32 lin = data_lin(0xFFF0);
    for (u32 i = 0; i < 32; ++i) EXPECT_EQ(MEM[lin + i], data[i]) << i;
    EXPECT_EQ(MEM[data_lin(0)], 0);  // no wrap to offset 0
}

TEST_F(DosFiles, ReadIntoTheVideoWindowReachesTheVgaModel) {
    rt_out16(0x3C4, 0x0F02, 0);  // all planes, chain-4: a byte reads back as written
    rt_out16(0x3C4, 0x0E04, 0);
    write_game_file("PIC.DAT", {1, 2, 3, 4, 5, 6, 7, 8});
    const u16 h = open("PIC.DAT");
    rt_load_seg(SR_DS, 0xA000);
    AX = 0x3F00;
    BX = h;
    CX = 8;
    DX = 0x0010;
    int21h();
    EXPECT_EQ(AX, 8);
    for (u32 i = 0; i < 8; ++i) {
        EXPECT_EQ(vga_rd8(0x10 + i), i + 1);
        EXPECT_EQ(MEM[0xA0010 + i], 0);
    }
}

TEST_F(DosFiles, WriteAndSeek) {
    const u16 h = create("OUT.DAT");
    write(h, "0123456789");
    EXPECT_EQ(AX, 10);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(seek(h, 2, 0), 10u);  // from the end: the size
    EXPECT_EQ(seek(h, 0, 2), 2u);
    EXPECT_EQ(read_text(h, 3), "234");
    EXPECT_EQ(seek(h, 1, -1), 4u);  // CX:DX = FFFF:FFFF
    EXPECT_EQ(seek(h, 2, -3), 7u);
    write(h, "");
    EXPECT_EQ(AX, 0);
    EXPECT_EQ(seek(h, 0, 0x10002), 0x10002u);  // beyond the end is accepted
    EXPECT_EQ(seek(h, 0, 20), 20u);
    write(h, "!");
    close(h);
    const std::vector<u8> file = read_file(game_dir() / "OUT.DAT");
    ASSERT_EQ(file.size(), 21u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 10), "0123456789");
    EXPECT_EQ(file[20], '!');
}

// A write that would put data past 64 MB fails with access denied and a log line, and the file
// keeps its size; a seek alone there is accepted, and a write that ends at 64 MB is not refused.
TEST_F(DosFiles, WritesPast64MegabytesAreRefused) {
    const struct {
        u32 pos;
        const char* data;
        bool refused;
    } cases[] = {{0x7FFFFFF0u, "!", true},
                 {64u << 20, "!", true},
                 {(64u << 20) - 2, "!!!", true},
                 {(64u << 20) - 1, "!", false},
                 {0x7FFFFFF0u, "", false}};
    for (const auto& c : cases) {
        host_log_reset();
        const u16 h = create("BIG.DAT");
        EXPECT_EQ(seek(h, 0, c.pos), c.pos);
        write(h, c.data);
        const std::string what = std::to_string(c.pos) + " + " + std::to_string(std::strlen(c.data));
        EXPECT_EQ(cpu.cf, c.refused ? 1u : 0u) << what;
        EXPECT_EQ(AX, c.refused ? 5 : static_cast<int>(std::strlen(c.data))) << what;
        close(h);
        const auto size = std::filesystem::file_size(game_dir() / "BIG.DAT");
        EXPECT_EQ(size, c.refused || !*c.data ? 0u : c.pos + std::strlen(c.data)) << what;
        char line[120];
        std::snprintf(line, sizeof line,
                      "DOS write of %zu bytes at %u refused: a file may not grow past 64 MB (1:4ceb)",
                      std::strlen(c.data), c.pos);
        EXPECT_EQ(log_has(line), c.refused) << what << "\n" << log_text();
        std::filesystem::remove(game_dir() / "BIG.DAT");
    }
}

TEST_F(DosFiles, ReadsAndWritesMayFollowEachOtherWithoutASeek) {
    write_text("RW.DAT", "ABCDEFGH");
    const u16 h = open("RW.DAT", 2);
    EXPECT_EQ(read_text(h, 2), "AB");
    write(h, "xy");
    EXPECT_EQ(read_text(h, 2), "EF");
    write(h, "!");
    close(h);
    const std::vector<u8> file = read_file(game_dir() / "RW.DAT");
    EXPECT_EQ(std::string(file.begin(), file.end()), "ABxyEF!H");
}

TEST_F(DosFiles, AWriteIsOnTheDiskBeforeTheClose) {
    const u16 h = create("OUT.DAT");
    write(h, "saved");
    EXPECT_EQ(cpu.cf, 0u);
    const std::vector<u8> file = read_file(game_dir() / "OUT.DAT");  // the handle still open
    EXPECT_EQ(std::string(file.begin(), file.end()), "saved");
    close(h);
}

TEST_F(DosFiles, AFailedHostWriteIsAccessDeniedLoggedOncePerFile) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full";
#else
    std::filesystem::create_directories(game_dir());
    for (const char* name : {"FULL.DAT", "FULL2.DAT"}) std::filesystem::create_symlink("/dev/full", game_dir() / name);
    const u16 h = open("FULL.DAT", 2);
    ASSERT_EQ(cpu.cf, 0u);
    for (const std::string& bytes : {std::string("abc"), std::string(5000, 'x'), std::string("d")}) {
        write(h, bytes);
        EXPECT_EQ(cpu.cf, 1u) << bytes.size() << " bytes";
        EXPECT_EQ(AX, 5) << bytes.size() << " bytes";
    }
    write(h, "");  // nothing to write, nothing that can fail
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(AX, 0);
    const u16 h2 = open("FULL2.DAT", 2);
    write(h2, "abc");
    EXPECT_EQ(cpu.cf, 1u);
    close(h);
    close(h2);
    EXPECT_EQ(cpu.cf, 0u);
    int lines = 0;
    for (const std::string& l : log_lines())
        if (l.find("DOS write to") == 0) ++lines;
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(log_has("DOS write to " + host_of({"FULL.DAT"}) +
                        " failed (No space left on device) at 1:4ceb; the game gets CF = 1, AX = 5"));
#endif
}

// ---- find first, find next ----

TEST_F(DosFiles, FindFirstFillsTheDta) {
    write_game_file("FILE.DAT", std::vector<u8>(0x12345, 0));
    for (u32 i = 0; i < 64; ++i) WR8(dta + i, 0xCC);
    put_name("file.dat");
    AX = 0x4E00;
    BX = 0x1111;
    CX = 0;
    DX = kName;
    cpu.cf = 1;
    int21h();
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(AX, 0x4E00);
    EXPECT_EQ(BX, 0x1111);
    EXPECT_EQ(dta, 0x10080u);
    for (u32 i = 0; i < 21; ++i) EXPECT_EQ(RD8(dta + i), 0xCCu) << i;
    EXPECT_EQ(RD8(dta + 21), 0x20u);
    EXPECT_EQ(RD16(dta + 22), 0u);
    EXPECT_EQ(RD16(dta + 24), 0u);
    EXPECT_EQ(RD32(dta + 26), 0x12345u);
    const char want[] = "FILE.DAT";
    for (u32 i = 0; i < sizeof want; ++i) EXPECT_EQ(RD8(dta + 30 + i), static_cast<u8>(want[i])) << i;
    EXPECT_EQ(RD8(dta + 39), 0xCCu);
}

TEST_F(DosFiles, FindPatterns) {
    for (const char* f : {"A.DAT", "B.DAT", "ab.dat", "NOEXT", "C.TXT", "LONGFILENAME14", "SUBDIR/X.DAT"})
        write_text(std::string("FIND/") + f, "x");
    std::filesystem::create_directories(game_dir() / "FIND" / "DIR.DAT");
    using V = std::vector<std::string>;
    const V all = {"A.DAT", "AB.DAT", "B.DAT", "C.TXT", "LONGFILENAME", "NOEXT"};
    const struct {
        const char* pattern;
        V names;
    } cases[] = {
        {"FIND\\*.*", all},
        {"FIND\\*", all},
        {"FIND\\*.DAT", {"A.DAT", "AB.DAT", "B.DAT"}},
        {"find\\*.dat", {"A.DAT", "AB.DAT", "B.DAT"}},
        {"FIND\\?.DAT", {"A.DAT", "B.DAT"}},
        {"FIND\\??.DAT", {"A.DAT", "AB.DAT", "B.DAT"}},
        {"FIND\\A*", {"A.DAT", "AB.DAT"}},
        {"FIND\\*B*.*", {"AB.DAT", "B.DAT"}},
        {"FIND\\*.", {"LONGFILENAME", "NOEXT"}},
        {"FIND\\NOEXT.*", {"NOEXT"}},
        {"FIND\\NOEXT.", {"NOEXT"}},
        {"FIND\\*.T?T", {"C.TXT"}},
        {"FIND\\C.TXT", {"C.TXT"}},
        {"FIND\\LONG*", {"LONGFILENAME"}},
        {"C:\\FIND\\SUBDIR\\*.*", {"X.DAT"}},
        {"FIND\\DIR.DAT", {}},
        {"FIND\\DIR*", {}},
        {"FIND\\*.XYZ", {}},
        {"FIND\\", {}},
        {"FIND\\SUBDIR\\..", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(find_all(c.pattern), c.names) << c.pattern;
    // A folder that is not there is path not found, as DOS says it; so is a file taken for one.
    EXPECT_EQ(find_all("NOWHERE\\*.*", 3), V{});
    ASSERT_FALSE(log_lines().empty());
    EXPECT_EQ(log_lines().back(), "find first failed: " + host_of({"NOWHERE"}) + " (DOS error 3: path not found)");
    EXPECT_EQ(find_all("FIND\\A.DAT\\*.*", 3), V{});

    cd("FIND");
    EXPECT_EQ(find_all("?.DAT"), (V{"A.DAT", "B.DAT"}));
}

TEST_F(DosFiles, FindNextContinuesTheLastSearch) {
    for (const char* f : {"A.DAT", "B.DAT", "C.DAT"}) write_text(f, "x");
    AX = 0x4F00;
    int21h();
    EXPECT_EQ(cpu.cf, 1u);  // no search yet
    EXPECT_EQ(AX, 0x12);

    put_name("*.DAT");
    AX = 0x4E00;
    DX = kName;
    int21h();
    ASSERT_EQ(cpu.cf, 0u);
    EXPECT_EQ(dta_name(), "A.DAT");

    // The search does not live in the DTA: the next match goes to the DTA set now.
    AX = 0x1A00;
    DX = 0x0400;
    int21h();
    AX = 0x4F00;
    int21h();
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(dta_name(), "B.DAT");
    dta = 0x10080;
    EXPECT_EQ(dta_name(), "A.DAT");

    // A find-first that finds nothing ends the search and leaves the DTA alone.
    put_name("*.XYZ");
    AX = 0x4E00;
    DX = kName;
    int21h();
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(dta_name(), "A.DAT");
    AX = 0x4F00;
    int21h();
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(AX, 0x12);

    // An exhausted search stays exhausted.
    EXPECT_EQ(find_all("C.DAT"), std::vector<std::string>{"C.DAT"});
    AX = 0x4F00;
    int21h();
    EXPECT_EQ(AX, 0x12);
}

// ---- memory blocks ----

class DosMemory : public DosFiles {
protected:
    u16 alloc(u16 paras) {
        AX = 0x4800;
        BX = paras;
        int21h();
        return AX;
    }
    void free_seg(u16 seg) {
        rt_load_seg(SR_ES, seg);
        AX = 0x4900;
        int21h();
    }
    void resize(u16 seg, u16 paras) {
        rt_load_seg(SR_ES, seg);
        AX = 0x4A00;
        BX = paras;
        int21h();
    }
    const Blk* block_at(u16 seg) const {
        for (int i = 0; i < nblk; ++i)
            if (blk[i].used && blk[i].seg == seg) return &blk[i];
        return nullptr;
    }
};

TEST_F(DosMemory, ShrinkThenAllocateBehindTheProgram) {
    EXPECT_EQ(alloc(1), 8);  // the program holds all memory at start
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(BX, 0);

    resize(0x1000, 0x0F40);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(alloc(0x10), 0x1F40);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(BX, 0x10);
    free_seg(0x1F40);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(alloc(0x10), 0x1F40);
}

TEST_F(DosMemory, FailedAllocationReportsTheLargestGapAndChangesNothing) {
    resize(0x1000, 0x100);
    const u16 a = alloc(0x100);  // 0x1100
    const u16 b = alloc(0x300);  // 0x1200
    alloc(0x100);                // 0x1500
    const u16 d = alloc(0x400);  // 0x1600
    alloc(0x100);                // 0x1A00
    alloc(0xA000 - 0x1B00);      // the tail
    EXPECT_EQ(cpu.cf, 0u);
    free_seg(b);
    free_seg(d);
    free_seg(a);  // now 0x100 at 0x1100 joins b's gap: 0x400 at 0x1100, and 0x400 at 0x1600

    Blk before[MAX_BLOCKS];
    std::memcpy(before, blk, sizeof blk);
    const int nbefore = nblk;
    EXPECT_EQ(alloc(0x401), 8);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(BX, 0x400);
    EXPECT_EQ(nblk, nbefore);
    EXPECT_EQ(std::memcmp(before, blk, sizeof blk), 0);

    EXPECT_EQ(alloc(0x10), 0x1100);  // the first of two equal gaps
    EXPECT_EQ(alloc(0x10), 0x1600);  // now the larger one
    EXPECT_EQ(alloc(0xFFFF), 8);
    EXPECT_EQ(BX, 0x3F0);
}

TEST_F(DosMemory, FreedEntriesAreTakenAgain) {
    resize(0x1000, 0x100);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(alloc(0xF0), 0x1100) << i;
        ASSERT_EQ(cpu.cf, 0u);
        free_seg(0x1100);
    }
    EXPECT_LE(nblk, 2);

    // 64 entries, the program's among them; a full table fails with the largest gap.
    for (int i = 1; i < MAX_BLOCKS; ++i) {
        alloc(1);
        ASSERT_EQ(cpu.cf, 0u) << i;
    }
    EXPECT_EQ(alloc(1), 8);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(BX, 0xA000 - 0x1100 - 63);
    free_seg(0x1105);
    EXPECT_EQ(alloc(1), 0x1100 + 63);  // the freed entry, placed at the largest gap
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(nblk, MAX_BLOCKS);
}

TEST_F(DosMemory, ZeroSizeBlocksHoldASegmentOfTheirOwn) {
    resize(0x1000, 0x100);
    const u16 z1 = alloc(0);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(z1, 0x1100);
    const u16 z2 = alloc(0);
    EXPECT_EQ(cpu.cf, 0u);
    const u16 r = alloc(0x10);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_NE(z2, z1);
    EXPECT_NE(r, z1);
    EXPECT_NE(r, z2);
    EXPECT_EQ(z2, z1 + 1);
    EXPECT_EQ(r, z2 + 1);
    free_seg(z1);
    EXPECT_EQ(block_at(z1), nullptr);  // freeing the empty block freed only it
    EXPECT_NE(block_at(z2), nullptr);
    EXPECT_NE(block_at(r), nullptr);
    resize(z2, 1);  // it may grow up to its neighbour
    EXPECT_EQ(cpu.cf, 0u);
    resize(z2, 2);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(AX, 8);
    EXPECT_EQ(BX, 1);

    // With no free paragraph left, even an empty block has no place.
    for (int gaps = 0; gaps < 2; ++gaps) {  // the tail, then the paragraph z1 left
        alloc(0xFFFF);
        alloc(BX);
        EXPECT_EQ(cpu.cf, 0u);
    }
    EXPECT_EQ(alloc(0xFFFF), 8);
    EXPECT_EQ(BX, 0);
    EXPECT_EQ(alloc(0), 8);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(BX, 0);
}

TEST_F(DosMemory, GapSearchEndsOnAnyTable) {
    resize(0x1000, 0x100);
    // Blocks the services never make: empty blocks sharing a segment with others, and one
    // whose end passes 0xFFFF. The search must end and never hand out memory above 0xA000.
    blk[1] = Blk{0x3000, 0, 1};
    blk[2] = Blk{0x3000, 0x100, 1};
    blk[3] = Blk{0x5000, 0, 1};
    blk[4] = Blk{0xF000, 0x2000, 1};
    nblk = 5;
    EXPECT_EQ(alloc(0xFFFF), 8);
    EXPECT_EQ(BX, 0xA000 - 0x5001);
    EXPECT_EQ(alloc(0x10), 0x5001);
}

TEST_F(DosMemory, ResizeCannotGrowOverANeighbourOrPastTheTop) {
    resize(0x1000, 0x100);
    const u16 a = alloc(0x100);
    const u16 b = alloc(0x100);
    resize(a, 0x101);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(AX, 8);
    EXPECT_EQ(BX, 0x100);
    ASSERT_NE(block_at(a), nullptr);
    EXPECT_EQ(block_at(a)->size, 0x100);
    resize(0x1000, 0x9000);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(BX, 0x100);
    resize(b, 0xA000 - b + 1);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(BX, 0xA000 - b);
    resize(b, 0xA000 - b);
    EXPECT_EQ(cpu.cf, 0u);

    free_seg(b);
    resize(a, 0x101);
    EXPECT_EQ(cpu.cf, 0u);
    ASSERT_NE(block_at(a), nullptr);
    EXPECT_EQ(block_at(a)->size, 0x101);
    resize(a, 0x10);  // shrinking always works
    EXPECT_EQ(cpu.cf, 0u);

    for (u16 seg : {b, u16{0x1234}, u16{0}}) {
        resize(seg, 1);
        EXPECT_EQ(cpu.cf, 1u);
        EXPECT_EQ(AX, 9);
    }
}

TEST_F(DosMemory, FreeOfAnUnknownSegmentChangesNothing) {
    resize(0x1000, 0x100);
    alloc(0x10);
    Blk before[MAX_BLOCKS];
    std::memcpy(before, blk, sizeof blk);
    for (u16 seg : {u16{0x1234}, u16{0}, u16{0x1101}}) {
        cpu.cf = 1;
        free_seg(seg);
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(AX, 0x4900);
    }
    EXPECT_EQ(std::memcmp(before, blk, sizeof blk), 0);
}

// ---- the other functions ----

TEST_F(DosFiles, ExitEndsTheProcessWithCodeZero) {
    AX = 0x4C03;
    EXPECT_EQ(exit_code_of([] { int21h(); }), 0);
    EXPECT_EQ(dos_quit, 1);
    EXPECT_TRUE(log_has("game exit, code 3"));
}

// The INT 21h at 1:D621 ends the game's fatal-error exit: DOS is given code 0 as for a quit, but
// the process ends with 5 and says why. Every other exit, the shutdown's at 1:0236 among them,
// ends with 0.
TEST_F(DosFiles, FatalErrorExitEndsTheProcessWithCodeFive) {
    const std::string fatal = "the game ended through its fatal-error exit (1:d621): exit code 5";
    const struct {
        u32 at;
        int code;
    } cases[] = {{AT(0xD621), 5}, {0xD621, 5}, {AT(0x0236), 0}, {AT(0xD61E), 0}, {AT(0xD622), 0}, {AT(0x2D61), 0}};
    for (const auto& c : cases) {
        host_log_reset();
        std::filesystem::remove(dir() / "brackwold.log");
        dos_quit = 0;
        AX = 0x4C00;
        const u32 at = c.at;
        EXPECT_EQ(exit_code_of([at] { rt_int(0x21, at); }), c.code) << std::hex << c.at;
        EXPECT_EQ(dos_quit, 1) << std::hex << c.at;
        const std::vector<std::string> want = c.code == 5 ? std::vector<std::string>{"game exit, code 0", fatal}
                                                          : std::vector<std::string>{"game exit, code 0"};
        EXPECT_EQ(log_lines(), want) << std::hex << c.at;
    }
}

TEST_F(DosFiles, ConsoleDiskAndVersion) {
    const struct {
        u16 ax;
        u16 ax_out;
    } cases[] = {
        {0x0655, 0x0600}, {0x0755, 0x0700}, {0x0855, 0x0800}, {0x0B55, 0x0B00},
        {0x0E03, 0x0E1A}, {0x1955, 0x1902}, {0x3055, 0x0005},
    };
    for (const auto& c : cases) {
        for (u32 cf : {0u, 1u}) {
            AX = c.ax;
            BX = 0x7777;
            CX = 0x7777;
            cpu.cf = cf;
            int21h();
            EXPECT_EQ(AX, c.ax_out) << std::hex << c.ax;
            EXPECT_EQ(cpu.cf, cf);
            const u16 rest = (c.ax >> 8) == 0x30 ? 0 : 0x7777;
            EXPECT_EQ(BX, rest);
            EXPECT_EQ(CX, rest);
        }
    }
}

TEST_F(DosFiles, DiskTransferAddress) {
    AX = 0x2F00;
    int21h();
    EXPECT_EQ(ES, 0x1008);
    EXPECT_EQ(cpu.sbase[SR_ES], 0x10080u);
    EXPECT_EQ(BX, 0);
    AX = 0x1A00;
    DX = 0x0123;  // DS = 0x1F41: linear 0x1F533
    int21h();
    EXPECT_EQ(dta, 0x1F533u);
    AX = 0x2F00;
    int21h();
    EXPECT_EQ(ES, 0x1F53);
    EXPECT_EQ(cpu.sbase[SR_ES], 0x1F530u);
    EXPECT_EQ(BX, 3);
}

TEST_F(DosFiles, InterruptVectors) {
    AX = 0x3509;
    int21h();
    EXPECT_EQ(BX, 0x0009);
    EXPECT_EQ(ES, 0xF000);
    rt_load_seg(SR_DS, 0x1010);
    AX = 0x2509;
    DX = 0x6A8C;
    int21h();
    EXPECT_EQ(RD16(0x24), 0x6A8Cu);
    EXPECT_EQ(RD16(0x26), 0x1010u);
    AX = 0x3509;
    int21h();
    EXPECT_EQ(BX, 0x6A8C);
    EXPECT_EQ(ES, 0x1010);
    EXPECT_EQ(cpu.sbase[SR_ES], 0x10100u);
    EXPECT_EQ(AX, 0x3509);
}

TEST_F(DosFiles, DateAndTimeOfTheHost) {
    const std::time_t t0 = std::time(nullptr);
    AX = 0x2A00;
    int21h();
    const std::time_t t1 = std::time(nullptr);
    const u16 year = CX;
    const u8 month = DH, day = DL, weekday = AL;
    EXPECT_EQ(AH, 0x2A);
    bool seen = false;  // the date of one of the two moments around the call
    for (std::time_t t : {t0, t1}) {
        const std::tm lt = *std::localtime(&t);
        seen |= lt.tm_year + 1900 == year && lt.tm_mon + 1 == month && lt.tm_mday == day && lt.tm_wday == weekday;
    }
    EXPECT_TRUE(seen) << year << "-" << int(month) << "-" << int(day) << " " << int(weekday);

    AX = 0x2C00;
    int21h();
    EXPECT_LT(CH, 24);
    EXPECT_LT(CL, 60);
    EXPECT_LT(DH, 61);
    EXPECT_LT(DL, 100);
    EXPECT_EQ(AX, 0x2C00);
}

TEST_F(DosFiles, FunctionsWithoutAServiceAreLoggedEveryTime) {
    for (u16 ax : {0x0012, 0x0912, 0x5034, 0xFF00, 0x0912}) {
        AX = ax;
        cpu.cf = 0;
        int21h();
        EXPECT_EQ(cpu.cf, 1u);
        EXPECT_EQ(AX, ax);
    }
    const std::vector<std::string> want = {
        "int 21h AH=00 not implemented (at 1:4ceb)", "int 21h AH=09 not implemented (at 1:4ceb)",
        "int 21h AH=50 not implemented (at 1:4ceb)", "int 21h AH=ff not implemented (at 1:4ceb)",
        "int 21h AH=09 not implemented (at 1:4ceb)",
    };
    EXPECT_EQ(log_lines(), want);
}

TEST_F(DosFiles, TraceLinesWithBrakTrace21) {
    write_text("FILE.DAT", "root");
    ScopedEnv trace("BRAK_TRACE21", "1");
    AX = 0x2C00;
    int21h();
    AX = 0x0B00;
    int21h();
    EXPECT_TRUE(log_lines().empty());
    open("FILE.DAT");
    read(5, 16);
    AX = 0x0000;
    int21h();
    const std::vector<std::string> want = {
        "int21 3d at 14ceb", "  open " + host_of({"FILE.DAT"}),
        "int21 3f at 14ceb", "  read 16 bytes to 20410 (pos 0)",
        "int21 00 at 14ceb", "int 21h AH=00 not implemented (at 1:4ceb)",
    };
    EXPECT_EQ(log_lines(), want);
}

}  // namespace

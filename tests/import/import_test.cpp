// The game importer: the game folder built from floppy images, plain volumes and installed
// copies, its log lines, and copies that are refused without writing anything, inside the
// game folder or outside it.
#include <gtest/gtest.h>

#include <clocale>

#include "import_fixture.h"
#include "rnc_streams.h"
#include "synthetic_game.h"

using namespace import_test;

namespace {

using Bytes = std::vector<u8>;

std::string count_line(int files, int unpacked, const std::string& game) {
    return "import: " + std::to_string(files) + " files (" + std::to_string(unpacked) + " unpacked) into " + game;
}

// Offsets where records begin in an archive.
std::set<std::size_t> record_starts(const Bytes& blob) {
    std::set<std::size_t> starts;
    std::size_t pos = 4;
    while (pos + 5 < blob.size()) {
        starts.insert(pos);
        const std::size_t len = blob[pos] & 0x7F;
        const u32 size = blob[pos + 1 + len] | blob[pos + 2 + len] << 8 | blob[pos + 3 + len] << 16 |
                         static_cast<u32>(blob[pos + 4 + len]) << 24;
        pos += len + 5 + size;
    }
    return starts;
}

TEST_F(ImportTest, FourFloppyImages) {
    const Game& g = standard_game();
    // Every seam falls inside a record.
    std::size_t seam = 0;
    const auto starts = record_starts(g.archive);
    for (int k = 0; k < 3; k++) {
        seam += g.volumes[k].size();
        EXPECT_EQ(starts.count(seam), 0u) << "seam " << k + 1;
    }
    write_floppies(g.volumes, copy_);
    EXPECT_EQ(run(copy_ / "disk1.img"), 1);
    expect_game(g.files);
    std::vector<std::string> want;
    for (int k = 1; k <= 4; k++)
        want.push_back("import: GLOAM." + std::to_string(k) + " from disk" + std::to_string(k) + ".img");
    want.push_back(count_line(106, g.packed, game_text()));
    EXPECT_EQ(log_lines(), want);
    EXPECT_TRUE(strays().empty());
}

TEST_F(ImportTest, TwoVolumesToAnImage) {
    const Game& g = standard_game();
    synth::write(copy_ / "b.ima", synth::floppy(g.volumes, {3, 4}));
    synth::write(copy_ / "a.img", synth::floppy(g.volumes, {1, 2}));
    EXPECT_EQ(run(copy_), 1);
    expect_game(g.files);
    EXPECT_EQ(log_lines(), std::vector<std::string>({"import: GLOAM.1 from a.img", "import: GLOAM.2 from a.img",
                                                     "import: GLOAM.3 from b.ima", "import: GLOAM.4 from b.ima",
                                                     count_line(106, g.packed, game_text())}));
}

TEST_F(ImportTest, PlainVolumes) {
    const Game& g = standard_game();
    for (int k = 1; k <= 4; k++) synth::write(copy_ / ("GLOAM." + std::to_string(k)), g.volumes[k - 1]);
    synth::write(copy_ / "notes.txt", Bytes{1});
    EXPECT_EQ(run(copy_ / "notes.txt"), 1);  // any file of the folder names it
    expect_game(g.files);
    EXPECT_EQ(log_lines(), std::vector<std::string>{count_line(106, g.packed, game_text())});
}

// The name of the record that an archive cut to `total` bytes cuts short.
std::string cut_record(const Bytes& blob, std::size_t total) {
    std::size_t pos = 4;
    for (;;) {
        const std::size_t len = blob[pos] & 0x7F;
        const u32 size = blob[pos + 1 + len] | blob[pos + 2 + len] << 8 | blob[pos + 3 + len] << 16 |
                         static_cast<u32>(blob[pos + 4 + len]) << 24;
        if (pos + len + 5 + size > total)
            return std::string(blob.begin() + static_cast<long>(pos) + 1,
                               blob.begin() + static_cast<long>(pos + 1 + len));
        pos += len + 5 + size;
    }
}

// A plain volume file comes before any image; images come in the order of their patterns,
// then by name ignoring case; a file that is no FAT12 image, or a folder named like an image,
// is passed over.
TEST_F(ImportTest, WhichSourceSuppliesAVolume) {
    const Game& g = standard_game();
    synth::Volumes half = g.volumes;
    for (auto& v : half) v.resize(v.size() / 2);
    synth::write(copy_ / "GLOAM.2", g.volumes[1]);
    synth::write(copy_ / "0junk.img", synth::noise(3, 5000));
    fs::create_directories(copy_ / "1folder.img");
    synth::write(copy_ / "b.img", synth::floppy(g.volumes, {3}));
    synth::write(copy_ / "c.IMG", synth::floppy(g.volumes, {1}));
    synth::write(copy_ / "d.img", synth::floppy(half, {1, 2, 3}));
    synth::write(copy_ / "a.dsk", synth::floppy(half, {4}));
    synth::write(copy_ / "e.flp", synth::floppy(g.volumes, {4}));

    EXPECT_EQ(run(copy_), 0);  // a.dsk comes before e.flp, and its GLOAM.4 is cut short
    const std::size_t total = g.archive.size() - g.volumes[3].size() + half[3].size();
    EXPECT_EQ(log_lines(), std::vector<std::string>({"import: GLOAM.3 from b.img", "import: GLOAM.1 from c.IMG",
                                                     "import: GLOAM.4 from a.dsk",
                                                     "import: archive cut short at " + cut_record(g.archive, total)}));
    EXPECT_EQ(game_file_count(), 0);

    fs::remove(copy_ / "a.dsk");
    set_program_folder(prog_);
    EXPECT_EQ(run(copy_), 1);
    expect_game(g.files);
    EXPECT_EQ(log_lines(),
              std::vector<std::string>({"import: GLOAM.3 from b.img", "import: GLOAM.1 from c.IMG",
                                        "import: GLOAM.4 from e.flp", count_line(106, g.packed, game_text())}));
}

TEST_F(ImportTest, MissingSource) {
    const std::string src = (copy_ / "nowhere" / "disk1.img").string();
    EXPECT_EQ(game_import(src.c_str()), 0);
    EXPECT_EQ(log_lines(), std::vector<std::string>{"import: " + src + " not found"});
}

TEST_F(ImportTest, MissingVolume) {
    const Game& g = standard_game();
    for (int k = 1; k <= 3; k++)
        synth::write(copy_ / ("disk" + std::to_string(k) + ".img"), synth::floppy(g.volumes, {k}));
    EXPECT_EQ(run(copy_ / "disk1.img"), 0);
    std::string line = "import: GLOAM.4 not found in ";
    line += copy_.string();
    EXPECT_TRUE(log_has(line));
    EXPECT_EQ(game_file_count(), 0);
    EXPECT_TRUE(strays().empty());
}

// A copy that gives no game is named in the log: the path given (and where it leads), the folder
// searched and what a copy must be; an image there that is too short to be a floppy disk and gave
// nothing is named instead of the volume missing.
TEST_F(ImportTest, NoCopyIsNamed) {
    const Game& g = standard_game();
    const std::string dir = copy_.string();
    const std::string searched =
        " was searched for GLOAM.1 to GLOAM.4, as files and in disk images (.img, .ima, "
        ".dsk, .vfd, .flp); expected disk 1 of the four floppy disk images (.img, .ima, .dsk, "
        ".vfd or .flp; all four in one folder) or GLOAM.EXE of an installed DOS copy";
    const std::string disk1 = (copy_ / "disk1.img").string();
    const std::vector<std::string> found = {"import: GLOAM.2 from disk2.img", "import: GLOAM.3 from disk3.img",
                                            "import: GLOAM.4 from disk4.img"};
    auto with = [](std::vector<std::string> v, const std::vector<std::string>& more) {
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const struct {
        const char* what;
        std::size_t disk1_bytes;  // disk1.img of zeros, or none (0)
        bool disk2_to_4;
        const char* src;  // from the working folder, the copy's folder
        std::vector<std::string> log;
    } cases[] = {
        {"a text file named from the working folder",
         0,
         false,
         "notes.txt",
         {"import: GLOAM.1 not found in .",
          "import: no game was built from notes.txt (" + (copy_ / "notes.txt").string() + "): " + dir + searched}},
        {"disk 1 cut off", 1000, true, nullptr,
         with(found, {"import: disk1.img is too short to be a floppy disk image (1000 bytes)",
                      "import: no game was built from " + disk1 + ": " + dir + searched})},
        {"one byte short of a 160 KB disk", 163839, true, nullptr,
         with(found, {"import: disk1.img is too short to be a floppy disk image (163839 bytes)",
                      "import: no game was built from " + disk1 + ": " + dir + searched})},
        {"a 160 KB disk of zeros", 163840, true, nullptr,
         with(found, {"import: GLOAM.1 not found in " + dir,
                      "import: no game was built from " + disk1 + ": " + dir + searched})},
    };
    const fs::path cwd = fs::current_path();
    for (const auto& c : cases) {
        fs::remove_all(copy_);
        fs::create_directories(copy_);
        set_program_folder(prog_);
        synth::write(copy_ / "notes.txt", Bytes{'n', 'o', 't', 'e', 's'});
        if (c.disk1_bytes) synth::write(copy_ / "disk1.img", Bytes(c.disk1_bytes, 0));
        if (c.disk2_to_4)
            for (int k = 2; k <= 4; k++)
                synth::write(copy_ / ("disk" + std::to_string(k) + ".img"), synth::floppy(g.volumes, {k}));
        fs::current_path(copy_);
        const int built = c.src ? game_import(c.src) : run(copy_ / "disk1.img");
        fs::current_path(cwd);
        EXPECT_EQ(built, 0) << c.what;
        EXPECT_EQ(log_lines(), c.log) << c.what;
        EXPECT_EQ(game_file_count(), 0) << c.what;
    }
}

// A volume whose directory entry is there but whose size, chain or data cannot give the file is
// reported as damaged, with the image and the cause, not as missing.
TEST_F(ImportTest, DamagedVolumeIsNamed) {
    const Game& g = standard_game();
    const struct {
        const char* what;
        void (*damage)(synth::Fat12&, std::size_t entry);
        const char* cause;
    } cases[] = {
        {"size beyond the image",
         [](synth::Fat12& f, std::size_t e) {
             for (int i = 0; i < 4; i++) f.bytes()[e + 28 + i] = i == 3 ? 0x01 : 0;
         },
         "its size is larger than the image"},
        {"chain that loops", [](synth::Fat12& f, std::size_t) { f.set_fat(3, 2); }, "its cluster chain loops"},
        {"chain that ends early", [](synth::Fat12& f, std::size_t) { f.set_fat(3, 0xFFF); },
         "its cluster chain ends before its size"},
        {"chain out of the image", [](synth::Fat12& f, std::size_t) { f.set_fat(3, 0xFEF); },
         "its cluster chain leads outside the image"},
    };
    for (const auto& c : cases) {
        set_program_folder(prog_);
        for (int k = 1; k <= 3; k++)
            synth::write(copy_ / ("disk" + std::to_string(k) + ".img"), synth::floppy(g.volumes, {k}));
        synth::Fat12 img;
        img.add("GLOAM.4", g.volumes[3]);
        c.damage(img, img.entry_offset(0));
        synth::write(copy_ / "disk4.img", img.bytes());
        EXPECT_EQ(run(copy_ / "disk1.img"), 0) << c.what;
        EXPECT_TRUE(log_has("import: GLOAM.4 in " + copy_.string() + " is damaged (disk4.img: " + c.cause + ")"))
            << c.what << "\n"
            << log_text();
        EXPECT_EQ(game_file_count(), 0) << c.what;
    }
}

// The records are unpacked one at a time: the unpacked bytes held at once never exceed the
// largest record, however many there are.
unsigned long long g_held_max = 0;
TEST_F(ImportTest, OneRecordAtATimeIsHeld) {
    std::vector<synth::File> files = standard_game().files;
    std::size_t largest = 0;
    for (int i = 0; i < 20; i++) {
        const std::size_t size = 100000 + 5000 * static_cast<std::size_t>(i);
        files.push_back({"DATA\\BIG" + std::to_string(i) + ".PIC", synth::picture(static_cast<u32>(i), size), 2});
        largest = std::max(largest, size);
    }
    for (const auto& f : files)
        if (f.method) largest = std::max(largest, f.data.size());
    write_floppies(synth::volumes(synth::archive(files)), copy_);
    g_held_max = 0;
    import_held_hook = [](unsigned long long held) { g_held_max = std::max(g_held_max, held); };
    EXPECT_EQ(run(copy_), 1);
    import_held_hook = nullptr;
    expect_game(files);
    EXPECT_GE(g_held_max, 100000u + 5000u * 19u) << "the largest record was held";
    EXPECT_LE(g_held_max, largest);
}

// The synthetic game as make_game --floppies writes it: the importer builds from the four images
// the same folder that make_game writes directly, and the filler records besides.
TEST_F(ImportTest, SyntheticGameFloppies) {
    synthetic::Options opt;
    opt.music_device = 2;
    opt.effects_device = 3;
    std::vector<synth::File> files;
    for (const auto& f : synthetic::archive_files(opt)) files.push_back({f.name, f.bytes, f.method});
    ASSERT_EQ(static_cast<int>(files.size()), synthetic::kArchiveFiles);
    const synth::Volumes v = synth::volumes(synth::archive(files));
    for (int k = 1; k <= 4; k++) {
        const Bytes img = synth::floppy(v, {k});
        ASSERT_EQ(img.size(), 1474560u);
        synth::write(copy_ / ("disk" + std::to_string(k) + ".img"), img);
    }
    EXPECT_EQ(run(copy_ / "disk1.img"), 1) << log_text();
    std::string error;
    const fs::path direct = root_ / "direct";
    ASSERT_TRUE(synthetic::write_game(direct, opt, &error)) << error;
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(direct)) {
        if (e.is_directory()) continue;
        const fs::path rel = fs::relative(e.path(), direct);
        EXPECT_TRUE(synth::read(game() / rel) == synth::read(e.path())) << rel.string();
        compared++;
    }
    EXPECT_EQ(compared, static_cast<int>(synthetic::data_files().size()) + 2);  // GLOAM.EXE, GLOAM.CFG
    EXPECT_EQ(game_file_count(), synthetic::kArchiveFiles);
    expect_game(files);
}

// The synthetic game as make_game --installed writes it: the importer takes GLOAM.EXE and the files
// of DATA, and builds the folder that the floppies give but for GLOAM.CFG, which an installed copy
// keeps beside GLOAM.EXE and the first start writes.
TEST_F(ImportTest, SyntheticGameInstalled) {
    synthetic::Options opt;
    opt.music_device = 2;
    opt.effects_device = 3;
    const fs::path inst = copy_ / "GLOAM";
    std::string error;
    ASSERT_TRUE(synthetic::write_installed(inst, opt, &error)) << error;
    EXPECT_EQ(run(inst / "GLOAM.EXE"), 1) << log_text();
    EXPECT_EQ(log_lines(), std::vector<std::string>{"import: copied " + std::to_string(synthetic::kArchiveFiles - 1) +
                                                    " files from installed copy " + inst.string()});
    const fs::path installed = game();

    set_program_folder(root_ / "prog2");
    std::vector<synth::File> files;
    for (const auto& f : synthetic::archive_files(opt)) files.push_back({f.name, f.bytes, f.method});
    write_floppies(synth::volumes(synth::archive(files)), copy_ / "floppies");
    EXPECT_EQ(run(copy_ / "floppies" / "disk1.img"), 1) << log_text();
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(game())) {
        if (e.is_directory()) continue;
        const fs::path rel = fs::relative(e.path(), game());
        if (rel == "GLOAM.CFG") continue;
        EXPECT_TRUE(synth::read(installed / rel) == synth::read(e.path())) << rel.string();
        compared++;
    }
    EXPECT_EQ(compared, synthetic::kArchiveFiles - 1);
    int installed_files = 0;
    for (const auto& e : fs::recursive_directory_iterator(installed)) installed_files += !e.is_directory();
    EXPECT_EQ(installed_files, compared);
}

// Archives made of the standard game's files and some records of a test's own.
Bytes archive_with(const std::vector<Bytes>& extra, bool extra_first = false) {
    const Game& g = standard_game();
    Bytes blob = g.archive;
    if (extra_first) blob.resize(4);
    for (const Bytes& r : extra) blob.insert(blob.end(), r.begin(), r.end());
    if (extra_first) blob.insert(blob.end(), g.archive.begin() + 4, g.archive.end());
    return blob;
}

TEST_F(ImportTest, ArchiveCutShort) {
    Bytes blob = archive_with({synth::record("DATA\\LAST.BIN", synth::noise(4, 300), false)});
    blob.pop_back();
    write_floppies(synth::volumes(blob), copy_);
    EXPECT_EQ(run(copy_), 0);
    EXPECT_TRUE(log_has("import: archive cut short at DATA\\LAST.BIN"));
    EXPECT_EQ(game_file_count(), 0);
}

// A last record whose head is cut off ends the records as the archive's end would.
TEST_F(ImportTest, CutHeadEndsTheRecords) {
    Bytes blob = standard_game().archive;
    blob.insert(blob.end(), {0x05, 'A', 'B'});
    write_floppies(synth::volumes(blob), copy_);
    EXPECT_EQ(run(copy_), 1);
    EXPECT_TRUE(log_has(count_line(106, standard_game().packed, game_text())));
}

TEST_F(ImportTest, TinyArchive) {
    for (int k = 1; k <= 4; k++) synth::write(copy_ / ("GLOAM." + std::to_string(k)), Bytes{1, 2});
    EXPECT_EQ(run(copy_), 0);
    EXPECT_TRUE(log_has(count_line(0, 0, game_text())));
}

class UnsafeName : public ImportTest, public ::testing::WithParamInterface<std::string> {};

// A record whose name would lead out of the game folder, onto a device or onto another name
// stops the import before anything is written.
TEST_P(UnsafeName, IsRefusedAndNothingIsWritten) {
    const std::string& name = GetParam();
    for (bool first : {true, false}) {
        set_program_folder(prog_);
        write_floppies(synth::volumes(archive_with({synth::record(name, Bytes{'x', 'y'}, false)}, first)), copy_);
        EXPECT_EQ(run(copy_), 0) << name;
        std::string shown;  // bytes outside printable ASCII as escapes
        for (const char c : name) {
            const unsigned char b = static_cast<unsigned char>(c);
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", b);
            shown += b >= 0x20 && b < 0x7F ? std::string(1, c) : std::string(esc);
        }
        EXPECT_EQ(log_lines().back(), "import: unsafe record name \"" + shown + "\"");
        EXPECT_EQ(game_file_count(), 0) << name;
        EXPECT_TRUE(strays().empty()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeName,
                         ::testing::Values("..\\escape.txt", "DATA\\..\\..\\escape.txt", "..", "C:escape.txt",
                                           "C:\\escape.txt", "\\escape.txt", "/tmp/escape.txt", "DATA/escape.txt",
                                           "NUL", "DATA\\con.txt", "COM1", "lpt9.dat", "AUX .X", "DATA\\Conin$",
                                           "COM\xB9", "GLOAM.EXE.", "GLOAM.EXE ", "DATA\\.\\X", "DATA\\\\X", "DATA\\",
                                           "", std::string("GLOAM.EXE\0.X", 12), "A:B"));

TEST_F(ImportTest, UnpackFailure) {
    Bytes block = synth::packed(synth::picture(5, 2000), 2);
    block[30] ^= 0x01;
    write_floppies(synth::volumes(archive_with({synth::record("DATA\\BAD.PIC", block, true)}, true)), copy_);
    EXPECT_EQ(run(copy_), 0);
    EXPECT_EQ(log_lines().back(), "import: unpack failed: DATA\\BAD.PIC");
    EXPECT_EQ(game_file_count(), 0);
}

// Packed records of 17 bytes or less, or without "RNC", are written as they stand.
TEST_F(ImportTest, PackedFlagOnDataThatIsNoBlock) {
    Bytes rnc17 = {'R', 'N', 'C', 1};
    rnc17.resize(17, 0);
    const Bytes plain = synth::noise(6, 100);
    write_floppies(synth::volumes(archive_with(
                       {synth::record("DATA\\A.BIN", rnc17, true), synth::record("DATA\\B.BIN", plain, true)})),
                   copy_);
    EXPECT_EQ(run(copy_), 1);
    EXPECT_EQ(synth::read(game() / "DATA" / "A.BIN"), rnc17);
    EXPECT_EQ(synth::read(game() / "DATA" / "B.BIN"), plain);
    EXPECT_TRUE(log_has(count_line(108, standard_game().packed, game_text())));
}

TEST_F(ImportTest, TooFewRecordsOrNoGloamExe) {
    const Game& g = standard_game();
    std::vector<synth::File> no_exe, few;
    for (const auto& f : g.files)
        if (f.name != "GLOAM.EXE") no_exe.push_back(f);
    no_exe.push_back({"DATA\\MORE.BIN", Bytes{1}, 0});
    for (int i = 0; i < 100; i++) few.push_back(g.files[i]);  // GLOAM.EXE among them
    ASSERT_TRUE(std::any_of(few.begin(), few.end(), [](const auto& f) { return f.name == "GLOAM.EXE"; }));

    write_floppies(synth::volumes(synth::archive(no_exe)), copy_);
    EXPECT_EQ(run(copy_), 0);
    EXPECT_TRUE(log_has(count_line(106, g.packed, game_text())));
    EXPECT_TRUE(log_has("import: the archive holds no GLOAM.EXE")) << log_text();

    fs::remove_all(game());
    set_program_folder(prog_);
    write_floppies(synth::volumes(synth::archive(few)), copy_);
    EXPECT_EQ(run(copy_), 0);
    int packed = 0;
    for (const auto& f : few) packed += f.method != 0;
    EXPECT_TRUE(log_has(count_line(99, packed, game_text())));
    EXPECT_TRUE(log_has("import: the archive holds 100 records; a complete copy has more than 100")) << log_text();
    EXPECT_FALSE(fs::exists(game() / "GLOAM.EXE"));  // the next start must not take this folder
}

// A new import over a game folder rewrites the copy's files and keeps the player's own: the
// device choice in GLOAM.CFG and the save files.
TEST_F(ImportTest, ImportAgainKeepsTheConfigurationAndSaves) {
    const Game& g = standard_game();
    const Bytes shipped_cfg(12, 0x11), player_cfg = {0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 1, 1};
    write_floppies(synth::volumes(archive_with({synth::record("GLOAM.CFG", shipped_cfg, false)})), copy_);
    EXPECT_EQ(run(copy_), 1);
    EXPECT_EQ(synth::read(game() / "GLOAM.CFG"), shipped_cfg);

    synth::write(game() / "GLOAM.CFG", player_cfg);
    synth::write(game() / "DATA" / "SAVEGAME.DAT", Bytes{1, 2, 3});
    synth::write(game() / "DATA" / "ROOM02.PIC", Bytes{9});
    set_program_folder(prog_);
    EXPECT_EQ(run(copy_), 1);
    expect_game(g.files);
    EXPECT_EQ(synth::read(game() / "GLOAM.CFG"), player_cfg);
    EXPECT_EQ(synth::read(game() / "DATA" / "SAVEGAME.DAT"), Bytes({1, 2, 3}));
    EXPECT_TRUE(log_has(count_line(107, g.packed, game_text())));
}

// A file that cannot be written stops the import; GLOAM.EXE, written last, is then missing
// even though an earlier import had written it, and no temporary file is left.
TEST_F(ImportTest, FailedWriteLeavesNoStartFile) {
    const Game& g = standard_game();
    write_floppies(g.volumes, copy_);
    EXPECT_EQ(run(copy_), 1);
    const std::string last = g.files.back().name;  // after GLOAM.EXE in the archive
    const fs::path blocked = synth::host_path(game(), last);
    fs::remove(blocked);
    fs::create_directories(blocked / "in the way");
    set_program_folder(prog_);
    EXPECT_EQ(run(copy_), 0);
    EXPECT_EQ(log_lines().back(), "import: cannot write " + blocked.string());
    EXPECT_FALSE(fs::exists(game() / "GLOAM.EXE"));
    for (const auto& e : fs::recursive_directory_iterator(root_))
        EXPECT_NE(e.path().filename().string().back(), '~') << e.path();
}

// A path longer than the platform allows is refused, not cut to another name.
TEST_F(ImportTest, PathTooLong) {
    const std::string base = root_.string();
    set_program_folder(root_ /
                       std::string(std::max<std::size_t>(140 - std::min<std::size_t>(base.size(), 120), 10), 'p'));
    const std::string name = "DATA\\" + std::string(118, 'A') + ".BIN";
    write_floppies(synth::volumes(archive_with({synth::record(name, Bytes{1}, false)})), copy_);
    EXPECT_EQ(run(copy_), 0);
    EXPECT_EQ(log_lines().back().rfind("import: path too long: ", 0), 0u) << log_lines().back();
    EXPECT_FALSE(fs::exists(game() / "GLOAM.EXE"));
}

// A program folder whose name is not plain ASCII: host_dir holds it in the platform's narrow
// encoding (on Windows the ANSI code page, here 1252, where byte 0x80 is the euro sign), and the
// game folder goes inside that folder, not into one of another name.
TEST_F(ImportTest, ProgramFolderWithANonAsciiName) {
#ifdef _WIN32
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    const char* acp = std::setlocale(LC_CTYPE, ".ACP");
    const bool cp1252 = acp && std::string(acp).ends_with(".1252");
    std::setlocale(LC_CTYPE, saved.c_str());
    if (!cp1252) GTEST_SKIP() << "needs the ANSI code page 1252";
    const fs::path prog = root_ / L"prog\u20AC";
    const std::string narrow = root_.string() + "\\prog\x80";
#else
    const fs::path prog = root_ / "prog\xE2\x82\xAC";
    const std::string narrow = prog.string();
#endif
    fs::create_directories(prog);
    prog_ = prog;
    std::snprintf(host_dir, sizeof host_dir, "%s", narrow.c_str());
    host_log_reset();
    write_floppies(standard_game().volumes, copy_);
    EXPECT_EQ(run(copy_), 1);
    expect_game(standard_game().files);
    EXPECT_TRUE(strays().empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 3);  // prog, copy, prog€
}

// An installed copy: GLOAM.EXE, SETUP.EXE and the files directly in DATA.
TEST_F(ImportTest, InstalledCopy) {
    const Game& g = standard_game();
    const fs::path inst = copy_ / "GLOAM";
    synth::write_installed(inst, g.files);
    synth::write(inst / "DATA" / "SUB" / "SKIP.BIN", Bytes{1});
    synth::write(inst / "README.TXT", Bytes{2});
    for (int k = 1; k <= 4; k++) synth::write(inst / ("GLOAM." + std::to_string(k)), g.volumes[k - 1]);
    for (const fs::path& src : {inst / "GLOAM.EXE", inst}) {
        set_program_folder(prog_);
        EXPECT_EQ(run(src), 1);
        expect_game(g.files);
        EXPECT_FALSE(fs::exists(game() / "DATA" / "SUB"));
        EXPECT_FALSE(fs::exists(game() / "README.TXT"));
        EXPECT_EQ(log_lines(),
                  std::vector<std::string>{"import: copied 106 files from installed copy " + inst.string()});
    }
    EXPECT_TRUE(strays().empty());
}

TEST_F(ImportTest, SmallInstalledCopy) {
    const auto files = synth::game_files(60, 5, 500);
    synth::write_installed(copy_ / "GLOAM", files);
    EXPECT_EQ(run(copy_ / "GLOAM" / "SETUP.EXE"), 0);
    EXPECT_EQ(log_lines(),
              (std::vector<std::string>{"import: copied 59 files from installed copy " + (copy_ / "GLOAM").string(),
                                        "import: a complete copy has more than 100 files"}));
    EXPECT_FALSE(fs::exists(game() / "GLOAM.EXE"));
}

TEST_F(ImportTest, InstalledCopyWithoutGloamExe) {
    const Game& g = standard_game();
    synth::write_installed(copy_ / "GLOAM", g.files);
    fs::remove(copy_ / "GLOAM" / "GLOAM.EXE");
    synth::write(copy_ / "GLOAM" / "DATA" / "EXTRA.BIN", Bytes{1});
    EXPECT_EQ(run(copy_ / "GLOAM"), 0);
    EXPECT_TRUE(log_has("import: copied 106 files from installed copy " + (copy_ / "GLOAM").string()));
    EXPECT_TRUE(log_has("import: the installed copy has no readable GLOAM.EXE"));
}

// Importing the game folder onto itself changes nothing and loses nothing.
TEST_F(ImportTest, InstalledCopyOntoItself) {
    const Game& g = standard_game();
    synth::write_installed(game(), g.files);
    EXPECT_EQ(run(game() / "GLOAM.EXE"), 1);
    expect_game(g.files);
}

}  // namespace

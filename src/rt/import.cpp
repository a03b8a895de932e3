// The game importer. The player's copy comes in one of two forms:
//
//   an installed DOS copy: a folder holding DATA\SPRITES.PAL; its GLOAM.EXE, SETUP.EXE and
//     the files directly in DATA are copied to game\GLOAM.EXE, game\SETUP.EXE, game\DATA\...;
//   the four floppy disks: the archive volumes GLOAM.1 to GLOAM.4, each a plain file in the
//     chosen folder or a file in the root directory of a FAT12 image there (*.img, *.ima,
//     *.dsk, *.vfd, *.flp, in this order). Joined in order they form one archive: 4 bytes
//     that are skipped, then records {head: bit 7 packed, bits 0-6 name length L; L name
//     bytes; u32 LE size; the data}, running on across the volume seams. Each record becomes
//     the file game\<name> (its '\' separate folders); packed records are RNC ProPack blocks
//     and are unpacked first.
//
// The copy is outside input. The archive is walked and checked whole (record bounds, names,
// unpacking) before anything is written, so a damaged or hostile copy leaves the game folder
// as it was; then each record is unpacked again and written, one at a time, so the memory a
// record's bytes take is bounded by the largest record, not by the copy. A record name must stay a relative path inside
// the game folder (no "..", no drive or ':', no leading '\', no '/', no device names). Files are written under a
// temporary name and renamed, so no partly written file ever stands under a final name, and GLOAM.EXE, whose presence
// makes the next start take the folder as complete, is written last and only when everything else was written. An
// existing GLOAM.CFG (the player's device choice) is kept, and nothing that the import does not write (the player's
// save files) is touched.
//
// When no volume set is found, the log names the missing volume (or the images in the folder that are too short to
// be a floppy disk), the path given, the folder searched and what a copy must be.
#include "import.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cpu.h"
#include "fat12.h"
#include "host.h"
#include "rnc_propack.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif

constexpr std::size_t kPathMax = 259;        // the platform's path limit, without the NUL
constexpr const char* kTempSuffix = "~";     // a file being written stands under name + "~"
constexpr u64 kMaxSourceFile = 64ull << 20;  // largest image, volume or copied file read
constexpr int kMinFiles = 101;               // a complete copy has more than 100 files
constexpr const char* kPatterns[] = {".img", ".ima", ".dsk", ".vfd", ".flp"};
constexpr std::size_t kSmallestFloppy = 160 * 1024;  // a single-sided 5.25" disk: 40 tracks of 8 sectors

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

bool ends_with_text(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && same_text(s.substr(s.size() - tail.size()), tail);
}

std::string join(const std::string& dir, std::string_view name) {
    std::string p = dir;
    if (!p.empty() && p.back() != '\\' && p.back() != '/') p += kSep;
    p += name;
    return p;
}

// A name as it goes into the log: bytes outside printable ASCII (control bytes could fake log
// lines, others show differently on every system) are written as escapes, "\x0a".
std::string printable(std::string_view s) {
    std::string out;
    for (const char c : s) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {  // the backslashes of record names stay as they are
            out += c;
        } else {
            static const char* const kHex = "0123456789abcdef";
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// Narrow paths (host_dir, the path the player chose) are in the platform's narrow encoding: on
// Windows the ANSI code page, as the "A" functions give them. std::filesystem converts them
// through the C runtime's LC_CTYPE, which is the "C" locale (byte = code point) unless set, so
// the import runs with LC_CTYPE on the ANSI code page, and both sides name the same folders.
class NarrowPaths {
public:
#ifdef _WIN32
    NarrowPaths() {
        const char* cur = std::setlocale(LC_CTYPE, nullptr);
        saved_ = cur ? cur : "C";
        std::setlocale(LC_CTYPE, ".ACP");
    }
    ~NarrowPaths() { std::setlocale(LC_CTYPE, saved_.c_str()); }

private:
    std::string saved_;
#endif
};

// A path as narrow text, for the log.
std::string narrow(const fs::path& p) {
#ifdef _WIN32
    const std::wstring& w = p.native();
    std::string out(w.size() * 4 + 1, '\0');
    const std::size_t n = std::wcstombs(out.data(), w.c_str(), out.size());
    if (n == static_cast<std::size_t>(-1)) return "?";
    out.resize(n);
    return out;
#else
    return p.string();
#endif
}

// The bytes of unpacked records held at once, for the test seam.
unsigned long long g_held = 0;
void held_changes(long long by) {
    g_held = static_cast<unsigned long long>(static_cast<long long>(g_held) + by);
    if (import_held_hook) import_held_hook(g_held);
}

bool path_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// The whole file, or nothing when it cannot be read (a folder, a device, a file too large to
// be part of a floppy copy).
std::optional<std::vector<u8>> slurp(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    const u64 size = fs::file_size(p, ec);
    if (ec || size > kMaxSourceFile) return std::nullopt;
    std::ifstream f(p, std::ios::binary);
    if (!f) return std::nullopt;
    std::vector<u8> d(size);
    f.read(reinterpret_cast<char*>(d.data()), static_cast<std::streamsize>(size));
    if (static_cast<u64>(f.gcount()) != size) return std::nullopt;
    return d;
}

// Writes the bytes to path through a temporary file that is renamed into place; creates the
// folders of path first. A path that does not fit the platform's limit is refused whole.
bool write_file(const fs::path& path, std::span<const u8> d) {
    fs::path tmp = path;
    tmp += kTempSuffix;
    if (tmp.native().size() > kPathMax) {
        host_log("import: path too long: %s", printable(narrow(path)).c_str());
        return false;
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);  // a failure shows when the file is opened
    bool ok = false;
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (f) {
            f.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
            f.close();
            ok = !f.fail();
        }
    }
    if (ok) {
        fs::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        host_log("import: cannot write %s", printable(narrow(path)).c_str());
    }
    return ok;
}

// A DOS device name (CON, NUL, COM1, LPT1, ...), which names a device in any folder and with
// any extension.
bool is_device_name(std::string_view part) {
    std::string base(part.substr(0, part.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = upper(c);
    for (const char* dev : {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"})
        if (base == dev) return true;
    if (base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT"))) {
        const unsigned char n = static_cast<unsigned char>(base[3]);
        // A digit, or the superscripts 1, 2 and 3 of the Windows code page.
        return (n >= '0' && n <= '9') || n == 0xB9 || n == 0xB2 || n == 0xB3;
    }
    return false;
}

// A record name must name a file inside the game folder: folders separated by '\', each part
// a plain name. Refused: an empty name or part (so a leading '\'), a part ending in '.' or a
// space (so "." and "..", and names that Windows would trim into another one), '/', ':' (a
// drive or a stream), a NUL byte (which would cut the name), and device names.
bool safe_record_name(std::string_view name) {
    if (name.empty()) return false;
    if (name.find_first_of(std::string_view("/:\0", 3)) != std::string_view::npos) return false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = name.find('\\', from);
        const std::string_view part = name.substr(from, to == std::string_view::npos ? to : to - from);
        if (part.empty() || part.back() == '.' || part.back() == ' ' || is_device_name(part)) return false;
        if (to == std::string_view::npos) return true;
        from = to + 1;
    }
}

// The host path of a record: the game folder, then the name's parts.
std::string record_path(const std::string& game, const std::string& name) {
    std::string rel = name;
    std::replace(rel.begin(), rel.end(), '\\', kSep);
    return join(game, rel);
}

// The game folder's GLOAM.EXE: its presence tells the next start that the folder is complete.
fs::path start_file(const std::string& game) { return fs::path(join(game, "GLOAM.EXE")); }

// Takes an old GLOAM.EXE out of the way before the folder is changed, so that a failure half
// way leaves a folder the next start asks for a copy again.
void retire_start_file(const std::string& game) {
    std::error_code ec;
    fs::remove(start_file(game), ec);
}

// The source of the installed copy and its target are the same file (a copy imported onto
// itself): nothing to write.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// Copies GLOAM.EXE, SETUP.EXE and the files directly in DATA from an installed copy. 1 when
// more than 100 files were written, GLOAM.EXE among them.
int copy_installed(const std::string& dir, const std::string& game) {
    const fs::path data_dir = fs::path(join(dir, "DATA"));
    std::vector<fs::path> data_files;
    {
        std::error_code ec;
        fs::directory_iterator it(data_dir, ec);
        if (ec) return 0;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) return 0;
            std::error_code dec;
            if (!it->is_directory(dec)) data_files.push_back(it->path().filename());
        }
    }
    std::sort(data_files.begin(), data_files.end());

    int n = 0;
    bool all_written = true;
    bool retired = false;
    const fs::path exe_src = fs::path(join(dir, "GLOAM.EXE"));
    const std::optional<std::vector<u8>> exe = slurp(exe_src);
    auto copy = [&](const fs::path& from, const fs::path& to) {
        if (same_file(from, to)) {
            n++;
            return;
        }
        const std::optional<std::vector<u8>> d = slurp(from);
        if (!d) return;  // a file that cannot be read is passed over
        if (!retired && !same_file(exe_src, start_file(game))) retire_start_file(game);
        retired = true;
        if (write_file(to, *d)) {
            n++;
        } else {
            all_written = false;
        }
    };
    copy(fs::path(join(dir, "SETUP.EXE")), fs::path(join(game, "SETUP.EXE")));
    for (const fs::path& name : data_files) copy(data_dir / name, fs::path(join(game, "DATA")) / name);
    if (exe && all_written && n + 1 >= kMinFiles) copy(exe_src, start_file(game));
    host_log("import: copied %d files from installed copy %s", n, printable(dir).c_str());
    if (n < kMinFiles) host_log("import: a complete copy has more than %d files", kMinFiles - 1);
    if (!exe) host_log("import: the installed copy has no readable GLOAM.EXE");
    // As for the floppies, success means the next start finds GLOAM.EXE.
    return n >= kMinFiles && path_exists(start_file(game)) ? 1 : 0;
}

// A path made absolute (from the working folder, which is the program's folder), without "." and
// ".." parts or a separator at its end; the path as it is when that fails.
std::string resolved(const std::string& p) {
    std::error_code ec;
    fs::path a = fs::absolute(fs::path(p), ec);
    if (ec) return p;
    a = a.lexically_normal();
    if (!a.has_filename() && a.has_relative_path()) a = a.parent_path();
    return narrow(a);
}

// The path the importer was given, for the log: as given, and resolved when that differs.
std::string given(const std::string& src) {
    const std::string full = resolved(src);
    if (full == src) return printable(src);
    return printable(src) + " (" + printable(full) + ")";
}

// The folder of the copy: src itself when it is a folder, else the part of src before its
// last separator (the current folder for a bare file name).
std::string source_dir(const std::string& src) {
    std::error_code ec;
    if (fs::is_directory(fs::path(src), ec)) return src;
    const std::size_t cut = src.find_last_of("\\/");
    if (cut == std::string::npos) return ".";
    return src.substr(0, cut);
}

using Volumes = std::array<std::optional<std::vector<u8>>, 5>;  // slot k: GLOAM.k; slot 0 unused

bool all_found(const Volumes& part) {
    for (int k = 1; k <= 4; k++)
        if (!part[k]) return false;
    return true;
}

// The disk images of the folder that match a pattern, by name.
std::vector<std::pair<std::string, fs::path>> list_images(const std::string& dir, const char* pattern) {
    std::vector<std::pair<std::string, fs::path>> found;
    std::error_code ec;
    fs::directory_iterator it(fs::path(dir), ec);
    if (ec) return found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = narrow(it->path().filename());
        if (ends_with_text(name, pattern)) found.emplace_back(name, it->path());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                            [](char x, char y) { return upper(x) < upper(y); });
    });
    return found;
}

// Why a volume that an image's directory names could not be read: "disk1.img: its cluster chain
// loops"; slot k for GLOAM.k, empty while no image had a damaged entry of it.
using Damage = std::array<std::string, 5>;

// An image of the folder that gave nothing and is shorter than any floppy disk: its name and size.
struct ShortImage {
    std::string name;
    std::size_t bytes = 0;
};

// Fills the empty volume slots from the disk images of the folder.
void search_images(const std::string& dir, Volumes& part, Damage& damage, std::vector<ShortImage>& shorts) {
    for (const char* pattern : kPatterns) {
        for (const auto& [name, path] : list_images(dir, pattern)) {
            if (all_found(part)) return;
            const std::optional<std::vector<u8>> img = slurp(path);
            if (!img) continue;
            bool gave = false;
            for (int k = 1; k <= 4; k++) {
                if (part[k]) continue;
                const std::string want = "GLOAM." + std::to_string(k);
                Fat12File f = fat12_find(*img, want);
                if (f.status == Fat12Status::found) {
                    part[k] = std::move(f.bytes);
                    gave = true;
                    host_log("import: %s from %s", want.c_str(), printable(name).c_str());
                } else if (f.status == Fat12Status::damaged) {
                    gave = true;
                    if (damage[k].empty()) damage[k] = printable(name) + ": " + f.damage;
                }
            }
            if (!gave && img->size() < kSmallestFloppy) shorts.push_back({printable(name), img->size()});
        }
    }
}

// One archive record, checked: its name and its data as they stand in the archive.
struct Record {
    std::string name;
    std::span<const u8> stored;
    bool packed = false;  // an RNC block to unpack
};

u32 le32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

// A record's bytes, unpacked when packed: held only while the object lives.
class RecordBytes {
public:
    explicit RecordBytes(const Record& r) : r_(r) {}
    ~RecordBytes() { held_changes(-static_cast<long long>(unpacked_.size())); }
    RecordBytes(const RecordBytes&) = delete;
    RecordBytes& operator=(const RecordBytes&) = delete;
    // False when a packed record does not unpack.
    bool take() {
        if (!r_.packed) return true;
        if (rnc_unpack(r_.stored.data(), r_.stored.size(), unpacked_) < 0) {
            unpacked_.clear();
            return false;
        }
        held_changes(static_cast<long long>(unpacked_.size()));
        return true;
    }
    std::span<const u8> bytes() const { return r_.packed ? std::span<const u8>(unpacked_) : r_.stored; }

private:
    const Record& r_;
    std::vector<u8> unpacked_;
};

// Walks the archive's records, checking each (a packed one by unpacking it, and letting the
// bytes go again). False (with its log line) at the first record that cannot be taken.
bool read_records(const std::vector<u8>& blob, std::vector<Record>& records) {
    const u64 total = blob.size();
    u64 pos = 4;
    while (pos + 5 < total) {
        const u8 head = blob[pos];
        const u32 len = head & 0x7F;
        if (pos + len + 5 > total) break;  // a head cut off ends the records
        Record r;
        r.name.assign(reinterpret_cast<const char*>(&blob[pos + 1]), len);
        const u32 size = le32(&blob[pos + 1 + len]);
        const u64 next = pos + len + 5 + size;
        if (next > total) {
            host_log("import: archive cut short at %s", printable(r.name).c_str());
            return false;
        }
        if (!safe_record_name(r.name)) {
            host_log("import: unsafe record name \"%s\"", printable(r.name).c_str());
            return false;
        }
        const u8* data = &blob[pos + len + 5];
        r.stored = std::span<const u8>(data, size);
        r.packed = (head & 0x80) && size > 17 && data[0] == 'R' && data[1] == 'N' && data[2] == 'C';
        if (r.packed && !RecordBytes(r).take()) {
            host_log("import: unpack failed: %s", printable(r.name).c_str());
            return false;
        }
        records.push_back(std::move(r));
        pos = next;
    }
    return true;
}

// Builds the game folder from the four volumes.
int import_archive(const Volumes& part, const std::string& game) {
    std::vector<u8> blob;
    for (int k = 1; k <= 4; k++) blob.insert(blob.end(), part[k]->begin(), part[k]->end());
    if (blob.size() < 10) {
        host_log("import: %d files (%d unpacked) into %s", 0, 0, printable(game).c_str());
        host_log("import: the archive of the four volumes holds no records");
        return 0;
    }
    std::vector<Record> records;
    if (!read_records(blob, records)) return 0;

    int files = 0, unpacked = 0;
    std::vector<const Record*> start_records;
    if (!records.empty()) retire_start_file(game);
    for (const Record& r : records) {
        if (same_text(r.name, "GLOAM.EXE")) {  // written last
            start_records.push_back(&r);
            continue;
        }
        const fs::path path(record_path(game, r.name));
        // The player's device choice survives a new import.
        const bool keep = same_text(r.name, "GLOAM.CFG") && path_exists(path);
        if (!keep) {
            RecordBytes b(r);
            if (!b.take() || !write_file(path, b.bytes())) return 0;
        }
        files++;
        if (r.packed) unpacked++;
    }
    if (files + static_cast<int>(start_records.size()) >= kMinFiles) {
        for (const Record* r : start_records) {
            RecordBytes b(*r);
            if (!b.take() || !write_file(start_file(game), b.bytes())) return 0;
            files++;
            if (r->packed) unpacked++;
        }
    }
    host_log("import: %d files (%d unpacked) into %s", files, unpacked, printable(game).c_str());
    if (files + static_cast<int>(start_records.size()) < kMinFiles)
        host_log("import: the archive holds %d records; a complete copy has more than %d",
                 files + static_cast<int>(start_records.size()), kMinFiles - 1);
    else if (start_records.empty())
        host_log("import: the archive holds no GLOAM.EXE");
    return files >= kMinFiles && path_exists(start_file(game)) ? 1 : 0;
}

int import_copy(const std::string& source) {
    const std::string game = host_file("game");
    if (source.empty() || !path_exists(fs::path(source))) {
        host_log("import: %s not found", printable(source).c_str());
        return 0;
    }
    const std::string dir = source_dir(source);
    if (path_exists(fs::path(join(dir, "DATA")) / "SPRITES.PAL")) return copy_installed(dir, game);

    Volumes part;
    Damage damage;
    std::vector<ShortImage> shorts;
    for (int k = 1; k <= 4; k++) part[k] = slurp(fs::path(join(dir, "GLOAM." + std::to_string(k))));
    if (!all_found(part)) search_images(dir, part, damage, shorts);
    for (int k = 1; k <= 4; k++) {
        if (part[k]) continue;
        if (!damage[k].empty()) {
            host_log("import: GLOAM.%d in %s is damaged (%s)", k, printable(dir).c_str(), damage[k].c_str());
            return 0;
        }
        // A short image is most likely the copy itself, cut off: it is named instead of the volume.
        if (shorts.empty()) host_log("import: GLOAM.%d not found in %s", k, printable(dir).c_str());
        for (const ShortImage& s : shorts)
            host_log("import: %s is too short to be a floppy disk image (%llu bytes)", s.name.c_str(),
                     static_cast<unsigned long long>(s.bytes));
        host_log(
            "import: no game was built from %s: %s was searched for GLOAM.1 to GLOAM.4, as files and in disk "
            "images (.img, .ima, .dsk, .vfd, .flp); expected %s",
            given(source).c_str(), printable(resolved(dir)).c_str(), kExpectedCopy);
        return 0;
    }
    return import_archive(part, game);
}

}  // namespace

const char kExpectedCopy[] =
    "disk 1 of the four floppy disk images (.img, .ima, .dsk, .vfd or .flp; all four in one folder) "
    "or GLOAM.EXE of an installed DOS copy";

void (*import_held_hook)(unsigned long long held) = nullptr;

int game_import(const char* src) {
    const std::string source = src ? src : "";
    [[maybe_unused]] const NarrowPaths narrow_paths;
    try {
        return import_copy(source);
    } catch (const std::exception& e) {
        // The file system refused a name (one the platform cannot convert) or memory ran out.
        host_log("import: %s: %s", printable(source).c_str(), e.what());
        return 0;
    }
}

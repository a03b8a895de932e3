// DOS services behind INT 21h: the game's files in the `game` folder, find-first, the
// conventional-memory allocator, interrupt vectors, date and time, and program exit. They
// answer on the register file as DOS 5.0 does: results in the low 16 bits (or the named half)
// of the registers, errors as CF = 1 with a DOS error code in AX.
//
// Files: every DOS name passes through host_path, which keeps it inside the `game` folder.
// The name comes from the game's data and save files, so it is outside input: a name that
// climbs above the folder, names a device, holds characters no DOS name can hold, or is too
// long for the buffers of the DOS interface is refused with AX = 3 (path not found; never a
// code that is also a valid handle the game might write to). The remaining components are
// matched case-insensitively against the host's files and folders, one by one, so the same
// folder works on Windows and on hosts with case-sensitive names. Open files are host
// streams in `fh`, indexed by DOS handle 5 to 31; an open takes its handle before it touches
// the host, so with none free no file is opened or emptied. A failed call reports the host's
// cause as DOS names it (2 file not found, 3 path not found, 4 no free handle, 5 access
// denied). A write is flushed to the host at once; one that the host does not complete gives
// CF = 1, AX = 5 and a log line once per file, as does a read the host cannot complete.
//
// Exit: AH=4Ch ends the process with code 0, but with 5 when the call is the one that ends the
// game's fatal-error exit (1:D621), which gives DOS 0 as a quit does.
//
// Memory: a table of at most 64 blocks between the PSP and segment 0xA000; an allocation
// takes the start of the largest free gap. No arena headers are written into emulated memory.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "dosrt.h"
#include "host.h"
#include "platform.h"

Blk blk[MAX_BLOCKS];
int nblk = 0;
u32 dta = 0;

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif

constexpr int kHandles = 32;  // DOS handles 0..31; 0..4 are never given out
constexpr int kFirstHandle = 5;
constexpr size_t kMaxName = 127;  // longest DOS path taken from the game
constexpr size_t kMaxRel = 255;   // longest path relative to the game folder
constexpr size_t kMaxHost = 299;  // longest host path
constexpr size_t kMaxCwd = 127;
constexpr size_t kDtaNameMax = 12;
constexpr u32 kChunk = 4096;  // host transfer piece of read and write
// No game file comes near this size; a write that would put data past it (after a seek far
// out, say) is refused instead of making a file of gigabytes.
constexpr long kMaxFileBytes = 64L << 20;

// The INT 21h AX=4C00h that ends the game's fatal-error exit.
constexpr u32 kFatalExitInt = 0xD621;

// DOS error codes.
constexpr u32 kErrNotFound = 0x02;
constexpr u32 kErrPathNotFound = 0x03;
constexpr u32 kErrTooManyFiles = 0x04;
constexpr u32 kErrAccessDenied = 0x05;
constexpr u32 kErrBadHandle = 0x06;
constexpr u32 kErrNoMemory = 0x08;
constexpr u32 kErrBadBlock = 0x09;
constexpr u32 kErrNoMoreFiles = 0x12;

// One file that a find-first matched.
struct Found {
    std::string name;  // as the DTA gets it: upper case, at most 12 characters
    std::string host;  // host name, to keep the order stable between equal DOS names
    u32 size = 0;
};

// The host search of the last find-first: its matches, taken one by one.
struct Search {
    bool open = false;  // invalid before the first find-first and after one that found nothing
    std::vector<Found> hits;
    size_t next = 0;
};

struct DosFiles {
    FILE* fh[kHandles] = {};                 // host streams by DOS handle; a null entry is a closed handle
    bool wrote[kHandles] = {};               // the last transfer on the stream was a write
    bool writable[kHandles] = {};            // opened for writing (created, or opened with access 1 or 2)
    std::string path[kHandles];              // the host path of each open handle, for the log
    std::vector<std::string> failed_writes;  // files whose failed write has been logged
    std::string cwd;                         // DOS current directory under `game`, '\'-joined; empty = root
    Search find_h;
};
DosFiles dos;

// ---- registers: only the low 16 bits, or the named half, are written ----

inline u32 lo16(int r) { return cpu.r[r] & 0xFFFF; }
inline u32 lo8(int r) { return cpu.r[r] & 0xFF; }
inline u32 hi8(int r) { return (cpu.r[r] >> 8) & 0xFF; }
inline void set16(int r, u32 v) { cpu.r[r] = (cpu.r[r] & 0xFFFF0000u) | (v & 0xFFFF); }
inline void set_lo8(int r, u32 v) { cpu.r[r] = (cpu.r[r] & ~0xFFu) | (v & 0xFF); }
inline void set_hi8(int r, u32 v) { cpu.r[r] = (cpu.r[r] & ~0xFF00u) | ((v & 0xFF) << 8); }

inline void fail(u32 code) {
    set16(R_AX, code);
    cpu.cf = 1;
}

inline u32 ds_dx() { return cpu.sbase[SR_DS] + lo16(R_DX); }

bool tracing() { return std::getenv("BRAK_TRACE21") != nullptr; }

// ---- DOS names ----

inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// The zero-terminated string at lin, read from MEM directly. False when it is longer than a
// DOS path may be (no zero byte within the first 128), with the first 127 characters in s.
bool dos_string(u32 lin, std::string& s) {
    s.clear();
    for (u32 i = 0; i <= kMaxName; ++i) {
        const u32 a = lin + i;
        const char c = a < MEM_SIZE ? static_cast<char>(MEM[a]) : '\0';
        if (c == '\0') return true;
        if (i == kMaxName) return false;
        s += c;
    }
    return false;
}

// The name as the log shows it: bytes that are not printable ASCII as \xNN.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        }
    }
    return out;
}

void refuse(const std::string& name) { host_log("refused DOS path: %s", printable(name).c_str()); }

// The Windows device names (CON, NUL, COM1 ...): with any extension, in any folder, they open
// the device and not a file, so they are refused on every host alike.
bool is_device(const std::string& comp) {
    std::string base = comp.substr(0, comp.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = upper(c);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" || base == "CONOUT$")
        return true;
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0)) {
        const unsigned char d = static_cast<unsigned char>(base[3]);
        // Windows reserves units 0 to 9 and the Latin-1 superscript digits 1, 2 and 3.
        return (d >= '0' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
    }
    return false;
}

// Characters that no DOS name and no Windows name can hold; the wildcards only in a pattern.
bool valid_chars(const std::string& comp, bool pattern) {
    for (unsigned char c : comp) {
        if (c < 0x20 || c == ':' || c == '<' || c == '>' || c == '|' || c == '"') return false;
        if ((c == '*' || c == '?') && !pattern) return false;
    }
    return true;
}

// The name of the entry in dir that equals comp regardless of case; comp itself when the
// exact name exists or nothing matches (a file about to be created keeps its given case).
// Of several entries that differ only in case (possible on case-sensitive hosts) the first
// in byte order is taken, so the choice does not depend on the directory order.
std::string resolve_name(const std::string& dir, const std::string& comp) {
    std::error_code ec;
    const fs::path d(dir);
    if (fs::exists(d / comp, ec)) return comp;
    std::string best;
    try {
        for (auto it = fs::directory_iterator(d, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string n = it->path().filename().string();
            if (same_name(n, comp) && (best.empty() || n < best)) best = n;
        }
    } catch (const std::exception&) {
        // A host name that the narrow character set cannot hold is never one the game asks for.
    }
    return best.empty() ? comp : best;
}

}  // namespace

std::string dos_host_name(const std::string& dir, const std::string& comp) { return resolve_name(dir, comp); }

namespace {

std::string game_root() { return std::string(host_dir) + kSep + "game"; }

// What host_path makes of a DOS name.
struct HostPath {
    std::string path;     // the host path; for a search, the folder it looks in
    std::string pattern;  // a search's last component, as given; empty when there is none
};

// Maps the zero-terminated DOS path at lin to a host path inside the `game` folder. A drive
// is ignored; a leading '\' or '/' starts at the folder's root, any other name at `cwd`.
// Both '\' and '/' separate components; "." and empty components are skipped, ".." goes up
// one level; trailing dots and spaces of a component are dropped, as Windows drops them.
// With search set the last component is a find-first pattern and may hold wildcards.
// Returns false (with a log line) for a name that is refused.
bool host_path(u32 lin, bool search, HostPath& out) {
    std::string name;
    if (!dos_string(lin, name)) {
        refuse(name);
        return false;
    }
    std::string s = name;
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    std::string rel;
    if (!s.empty() && (s[0] == '\\' || s[0] == '/'))
        rel = s.substr(1);
    else
        rel = dos.cwd.empty() ? s : dos.cwd + '\\' + s;
    const std::string root = game_root();
    if (rel.size() > kMaxRel || root.size() + 1 + rel.size() > kMaxHost) {
        refuse(name);
        return false;
    }

    std::vector<std::string> parts(1);
    for (char c : rel) {
        if (c == '\\' || c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    std::vector<std::string> comps;
    std::string pattern;
    for (size_t k = 0; k < parts.size(); ++k) {
        std::string c = parts[k];
        if (search && k + 1 == parts.size() && c != "." && c != "..") {
            if (!valid_chars(c, true) || is_device(c)) {
                refuse(name);
                return false;
            }
            pattern = c;
            break;
        }
        if (c == "..") {
            if (comps.empty()) {  // would climb above the game folder
                refuse(name);
                return false;
            }
            comps.pop_back();
            continue;
        }
        if (c == ".") continue;
        while (!c.empty() && (c.back() == '.' || c.back() == ' ')) c.pop_back();
        if (c.empty()) continue;
        if (!valid_chars(c, false) || is_device(c)) {
            refuse(name);
            return false;
        }
        comps.push_back(c);
    }

    std::string host = root;
    for (const std::string& c : comps) {
        const std::string n = resolve_name(host, c);
        host += kSep;
        host += n;
    }
    out.path = host;
    out.pattern = pattern;
    return true;
}

// ---- find-first patterns, as Win32 matches them ----

// Pattern elements: characters, and the wildcards as Win32 rewrites them for DOS semantics.
enum : int {
    kStar = 256,  // '*': any run of characters
    kDosStar,     // '*' before a dot: any run that does not take the name's last dot
    kDosQm,       // '?': one character, or none at a dot or at the end of the name
    kDosDot,      // '.' before a wildcard or at the end: a dot, or nothing at the end
};

std::vector<int> compile_pattern(const std::string& p) {
    std::vector<int> out;
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        const char next = i + 1 < p.size() ? p[i + 1] : '\0';
        if (c == '*')
            out.push_back(next == '.' ? kDosStar : kStar);
        else if (c == '?')
            out.push_back(kDosQm);
        else if (c == '.' && (next == '?' || next == '*' || next == '\0'))
            out.push_back(kDosDot);
        else
            out.push_back(static_cast<unsigned char>(upper(c)));
    }
    return out;
}

// Memoised match of pattern elements from pi against the name from ni.
class Matcher {
public:
    Matcher(const std::vector<int>& p, const std::string& n)
        : p_(p), n_(n), last_dot_(n.rfind('.')), memo_((p.size() + 1) * (n.size() + 1), -1) {}
    bool run() { return at(0, 0); }

private:
    bool at(size_t pi, size_t ni) {
        signed char& m = memo_[pi * (n_.size() + 1) + ni];
        if (m < 0) m = step(pi, ni) ? 1 : 0;
        return m == 1;
    }
    bool step(size_t pi, size_t ni) {
        const size_t nn = n_.size();
        if (pi == p_.size()) return ni == nn;
        const int e = p_[pi];
        switch (e) {
            case kStar:
                for (size_t k = ni; k <= nn; ++k)
                    if (at(pi + 1, k)) return true;
                return false;
            case kDosStar:
                for (size_t k = ni; k <= nn; ++k) {
                    if (at(pi + 1, k)) return true;
                    if (k < nn && last_dot_ != std::string::npos && k == last_dot_) return false;
                }
                return false;
            case kDosQm: {
                if (ni == nn || n_[ni] == '.') {
                    size_t q = pi;
                    while (q < p_.size() && p_[q] == kDosQm) ++q;
                    return at(q, ni);
                }
                return at(pi + 1, ni + 1);
            }
            case kDosDot:
                if (ni == nn) return at(pi + 1, ni);
                return n_[ni] == '.' && at(pi + 1, ni + 1);
            default: return ni < nn && static_cast<unsigned char>(upper(n_[ni])) == e && at(pi + 1, ni + 1);
        }
    }

    const std::vector<int>& p_;
    const std::string& n_;
    size_t last_dot_;
    std::vector<signed char> memo_;
};

bool pattern_matches(const std::vector<int>& p, const std::string& name) { return Matcher(p, name).run(); }

// A valid 8.3 name: the host keeps no other short name for it.
bool is_83(const std::string& n) {
    const size_t dot = n.find('.');
    const size_t base = dot == std::string::npos ? n.size() : dot;
    const size_t ext = dot == std::string::npos ? 0 : n.size() - dot - 1;
    if (base == 0 || base > 8 || ext > 3) return false;
    if (dot != std::string::npos && (ext == 0 || n.find('.', dot + 1) != std::string::npos)) return false;
    for (unsigned char c : n) {
        if (c == '.') continue;
        if (c <= 0x20 || c >= 0x7F || std::string("\"*+,/:;<=>?[\\]|").find(static_cast<char>(c)) != std::string::npos)
            return false;
    }
    return true;
}

std::string dta_name(const std::string& n) {
    std::string out = n.substr(0, kDtaNameMax);
    for (char& c : out) c = upper(c);
    return out;
}

// Starts the search: every regular file of dir whose name (or short name) matches the
// pattern, in the order of their DOS names. Directories and other entries are never matches.
void find_start(const std::string& dir, const std::string& pattern) {
    Search& sh = dos.find_h;
    sh = Search{};
    sh.open = true;
    if (pattern.empty()) return;
    const std::vector<int> p = compile_pattern(pattern);
    std::error_code ec;
    try {
        for (auto it = fs::directory_iterator(fs::path(dir), ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::error_code fec;
            if (!it->is_regular_file(fec)) continue;
            const std::string n = it->path().filename().string();
            const std::string alt = is_83(n) ? std::string() : platform_short_name(dir + kSep + n);
            if (!pattern_matches(p, n) && (alt.empty() || !pattern_matches(p, alt))) continue;
            const u64 size = it->file_size(fec);
            sh.hits.push_back(Found{dta_name(alt.empty() ? n : alt), n, fec ? 0u : static_cast<u32>(size)});
        }
    } catch (const std::exception&) {
        // Entries the narrow character set cannot name are left out.
    }
    std::sort(sh.hits.begin(), sh.hits.end(),
              [](const Found& a, const Found& b) { return a.name != b.name ? a.name < b.name : a.host < b.host; });
}

// Fills the DTA from the next match; 0 when the search is exhausted (the DTA is left alone).
int find_fill() {
    Search& sh = dos.find_h;
    if (sh.next >= sh.hits.size()) return 0;
    const Found& f = sh.hits[sh.next++];
    WR8(dta + 21, 0x20);  // attribute: archive
    WR16(dta + 22, 0);    // time
    WR16(dta + 24, 0);    // date
    WR32(dta + 26, f.size);
    for (size_t i = 0; i < f.name.size(); ++i) WR8(dta + 30 + static_cast<u32>(i), static_cast<u8>(f.name[i]));
    WR8(dta + 30 + static_cast<u32>(f.name.size()), 0);
    return 1;
}

// ---- handles ----

FILE* handle_file(u32 h) { return h < kHandles ? dos.fh[h] : nullptr; }

// C streams need a seek between a write and a following read, and between a read and a
// following write; the game switches freely, as DOS lets it.
void switch_to(u32 h, bool write) {
    if (dos.wrote[h] != write) std::fseek(dos.fh[h], 0, SEEK_CUR);
    dos.wrote[h] = write;
}

void close_all() {
    for (int h = 0; h < kHandles; ++h) {
        if (dos.fh[h]) std::fclose(dos.fh[h]);
        dos.fh[h] = nullptr;
        dos.wrote[h] = false;
    }
}

bool is_directory(const std::string& p) {
    std::error_code ec;
    return fs::is_directory(fs::path(p), ec);
}

// The DOS error of a host call that failed with errno `err`, as DOS reports the same cause: a
// name that is not there is 2 (file not found) when its folder is there and 3 (path not found)
// when it is not; no stream left is 4 (too many open files); whatever else the host refuses or
// cannot do (no permission, a read-only file or disk, a folder where a file is asked for, a
// failing disk) is 5 (access denied).
u32 dos_error_of(int err, bool folder_exists) {
    switch (err) {
        case ENOENT: return folder_exists ? kErrNotFound : kErrPathNotFound;
        case ENOTDIR:
        case ENAMETOOLONG: return kErrPathNotFound;
        case EMFILE:
        case ENFILE: return kErrTooManyFiles;
        default: return kErrAccessDenied;
    }
}

const char* dos_error_text(u32 code) {
    switch (code) {
        case kErrNotFound: return "file not found";
        case kErrPathNotFound: return "path not found";
        case kErrTooManyFiles: return "no free handle";
        default: return "access denied";
    }
}

// A failed open or create: a file that is not there is the common case (the game looks for
// files that may be missing) and logs the name alone; any other cause logs its code too.
void open_failed(const std::string& path, u32 code) {
    if (code == kErrNotFound)
        host_log("open failed: %s", path.c_str());
    else
        host_log("open failed: %s (DOS error %u: %s)", path.c_str(), static_cast<unsigned>(code), dos_error_text(code));
    fail(code);
}

// 3Ch create and 3Dh open. The handle is taken first: with none free no file is opened, and
// none is emptied by a create that could not be given to the game.
void open_file(bool create) {
    HostPath hp;
    if (!host_path(ds_dx(), false, hp)) {
        fail(kErrPathNotFound);
        return;
    }
    int h = kFirstHandle;
    while (h < kHandles && dos.fh[h]) ++h;
    if (h == kHandles) {
        open_failed(hp.path, kErrTooManyFiles);
        return;
    }
    const u32 access = lo8(R_AX) & 3;
    const char* mode = create ? "w+b" : access == 0 ? "rb" : "r+b";
    // A folder is no file (some hosts would open it for reading); DOS denies access to it.
    if (is_directory(hp.path)) {
        open_failed(hp.path, kErrAccessDenied);
        return;
    }
    errno = 0;
    FILE* f = std::fopen(hp.path.c_str(), mode);
    if (!f) {
        const int err = errno;
        open_failed(hp.path, dos_error_of(err, is_directory(fs::path(hp.path).parent_path().string())));
        return;
    }
    if (tracing()) host_log("  open %s", hp.path.c_str());
    if (create || access != 0) host_log("%s for writing: %s", create ? "create" : "open", hp.path.c_str());
    dos.fh[h] = f;
    dos.wrote[h] = false;
    dos.path[h] = hp.path;
    dos.writable[h] = create || access != 0;
    set16(R_AX, static_cast<u32>(h));
    cpu.cf = 0;
}

void close_file() {
    const u32 h = lo16(R_BX);
    if (FILE* f = handle_file(h)) {
        std::fclose(f);
        dos.fh[h] = nullptr;
        dos.wrote[h] = false;
    }
    cpu.cf = 0;
}

void read_file(u32 at) {
    const u32 h = lo16(R_BX);
    FILE* f = handle_file(h);
    if (!f) {
        fail(kErrBadHandle);
        return;
    }
    const u32 count = lo16(R_CX);
    const u32 lin = ds_dx();
    switch_to(h, false);
    if (tracing()) host_log("  read %u bytes to %05x (pos %ld)", count, lin, std::ftell(f));
    u8 buf[kChunk];
    u32 total = 0;
    errno = 0;
    while (total < count) {
        const u32 want = std::min(count - total, kChunk);
        const size_t got = std::fread(buf, 1, want, f);
        for (size_t i = 0; i < got; ++i) WR8(lin + total + static_cast<u32>(i), buf[i]);
        total += static_cast<u32>(got);
        if (got < want) break;
    }
    if (std::ferror(f)) {  // not the file's end: the host could not read it
        const int err = errno;
        host_log_once(at, "DOS read from %s failed (%s) at 1:%04x; the game gets CF = 1, AX = %u", dos.path[h].c_str(),
                      err ? std::strerror(err) : "a host read error", at & 0xFFFF,
                      static_cast<unsigned>(dos_error_of(err, true)));
        std::clearerr(f);
        fail(dos_error_of(err, true));
        return;
    }
    set16(R_AX, total);
    cpu.cf = 0;
}

// A write the host did not complete: logged once per file, reported to the game as access
// denied (a disk that is full or gone, a file that cannot take the bytes). A full disk is named
// as such on every host.
void write_failed(u32 h, u32 at, int err) {
    err = platform_write_errno(err);
    const std::string& p = dos.path[h];
    if (std::find(dos.failed_writes.begin(), dos.failed_writes.end(), p) == dos.failed_writes.end()) {
        dos.failed_writes.push_back(p);
        host_log("DOS write to %s failed (%s) at 1:%04x; the game gets CF = 1, AX = 5", p.c_str(),
                 err ? std::strerror(err) : "the host wrote fewer bytes", at & 0xFFFF);
    }
    std::clearerr(dos.fh[h]);
    fail(kErrAccessDenied);
}

// 40h: the bytes go to the host and are flushed at once, so that a full or failing disk is
// reported to the game at the write that did not reach it, not lost at the close.
void write_file(u32 at) {
    const u32 h = lo16(R_BX);
    const u32 count = lo16(R_CX);
    if (h == 1 || h == 2) {  // standard output and error: accepted, discarded
        set16(R_AX, count);
        cpu.cf = 0;
        return;
    }
    FILE* f = handle_file(h);
    if (!f) {
        fail(kErrBadHandle);
        return;
    }
    if (!dos.writable[h]) {  // opened for reading only: DOS refuses the write
        fail(kErrAccessDenied);
        return;
    }
    switch_to(h, true);
    const long pos = std::ftell(f);
    if (count > 0 && (pos < 0 || pos > kMaxFileBytes - static_cast<long>(count))) {
        host_log_once(at, "DOS write of %u bytes at %ld refused: a file may not grow past 64 MB (1:%04x)", count, pos,
                      at & 0xFFFF);
        fail(kErrAccessDenied);
        return;
    }
    const u32 lin = ds_dx();
    u8 buf[kChunk];
    errno = 0;
    for (u32 done = 0; done < count;) {
        const u32 n = std::min(count - done, kChunk);
        for (u32 i = 0; i < n; ++i) buf[i] = static_cast<u8>(RD8(lin + done + i));
        if (std::fwrite(buf, 1, n, f) != n) {
            write_failed(h, at, errno);
            return;
        }
        done += n;
    }
    if (std::fflush(f) != 0) {
        write_failed(h, at, errno);
        return;
    }
    set16(R_AX, count);
    cpu.cf = 0;
}

void seek_file() {
    const u32 h = lo16(R_BX);
    FILE* f = handle_file(h);
    if (!f) {
        fail(kErrBadHandle);
        return;
    }
    const s32 off = static_cast<s32>(lo16(R_CX) << 16 | lo16(R_DX));
    const u32 origin = lo8(R_AX);
    std::fseek(f, off, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    dos.wrote[h] = false;  // a seek lets the next transfer go either way
    const u32 pos = static_cast<u32>(std::ftell(f));
    set16(R_DX, pos >> 16);
    set16(R_AX, pos & 0xFFFF);
    cpu.cf = 0;
}

// ---- current directory ----

// 3Bh: cwd follows the DOS path textually; the host is not asked. A cwd that climbs above
// the root is kept as given and refused when a later name is mapped through it. A path
// that does not fit the DOS buffers is refused and leaves cwd as it was.
void change_dir() {
    std::string name;
    if (!dos_string(ds_dx(), name)) {
        refuse(name);
        fail(kErrPathNotFound);
        return;
    }
    std::string s = name;
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    if (s.empty() || s == "\\") {
        dos.cwd.clear();
    } else if (s[0] == '\\') {
        dos.cwd = s.substr(1);
    } else if (s == "..") {
        const size_t k = dos.cwd.rfind('\\');
        dos.cwd = k == std::string::npos ? std::string() : dos.cwd.substr(0, k);
    } else {
        std::string next = dos.cwd.empty() ? s : dos.cwd + '\\' + s;
        if (next.size() > kMaxCwd) {
            refuse(next);
            fail(kErrPathNotFound);
            return;
        }
        dos.cwd = next;
    }
    cpu.cf = 0;
}

// ---- memory blocks ----

int blk_find(u16 seg) {
    for (int i = 0; i < nblk; ++i)
        if (blk[i].used && blk[i].seg == seg) return i;
    return -1;
}

// The largest free gap between psp_seg and MEM_TOP (the first of equal ones). The search
// takes the used blocks in address order; after a block it goes on at the block's end, and
// at least one paragraph on, so that a block of size 0 (and one whose end passes 0xFFFF)
// is stepped over and the search ends: a block of size 0 thus holds its segment for itself.
// No gap reaches above MEM_TOP, whatever the table holds.
u16 largest_free(u16* at) {
    u32 cur = psp_seg;
    int best = 0;
    u32 start = 0;
    for (;;) {
        int take = -1;
        for (int i = 0; i < nblk; ++i)
            if (blk[i].used && blk[i].seg >= cur && (take < 0 || blk[i].seg < blk[take].seg)) take = i;
        const u32 end = take < 0 ? MEM_TOP : std::min<u32>(blk[take].seg, MEM_TOP);
        const int gap = static_cast<int>(end) - static_cast<int>(cur);
        if (gap > best) {
            best = gap;
            start = cur;
        }
        if (take < 0) break;
        u32 next = cur;
        for (int i = 0; i < nblk; ++i)
            if (blk[i].used && blk[i].seg == blk[take].seg)
                next = std::max(next, static_cast<u32>(blk[i].seg) + std::max<u32>(blk[i].size, 1));
        cur = next;
    }
    *at = static_cast<u16>(start);
    return static_cast<u16>(best);
}

void allocate() {
    const u32 want = lo16(R_BX);
    u16 start = 0;
    const u16 best = largest_free(&start);
    int slot = -1;
    for (int i = 0; i < nblk && slot < 0; ++i)
        if (!blk[i].used) slot = i;
    if (slot < 0 && nblk < MAX_BLOCKS) slot = nblk;
    // A block of size 0 is granted, but it needs a free paragraph to hold its segment:
    // with none left there is no gap to place it at (and segment 0 is no block).
    if (best < want || best == 0 || slot < 0) {
        set16(R_BX, best);
        fail(kErrNoMemory);
        return;
    }
    if (slot == nblk) nblk += 1;
    blk[slot] = Blk{start, static_cast<u16>(want), 1};
    set16(R_AX, start);
    cpu.cf = 0;
}

void free_block() {
    const int i = blk_find(cpu.sreg[SR_ES]);
    if (i >= 0) blk[i].used = 0;
    cpu.cf = 0;
}

// 4Ah: a block may grow only into the free paragraphs behind it, up to the next used block
// or MEM_TOP; a larger request fails as in DOS, with the most it can have in BX.
void resize_block() {
    const int i = blk_find(cpu.sreg[SR_ES]);
    if (i < 0) {
        fail(kErrBadBlock);
        return;
    }
    const u32 seg = blk[i].seg;
    u32 limit = MEM_TOP;
    for (int j = 0; j < nblk; ++j)
        if (j != i && blk[j].used && blk[j].seg > seg) limit = std::min<u32>(limit, blk[j].seg);
    const u32 most = limit > seg ? limit - seg : 0;
    const u32 want = lo16(R_BX);
    if (want > most && want > blk[i].size) {
        set16(R_BX, most);
        fail(kErrNoMemory);
        return;
    }
    blk[i].size = static_cast<u16>(want);
    cpu.cf = 0;
}

// ---- date and time ----

// The steady clock's date and time: a fixed start, on which emulated time runs on.
std::tm steady_now(int* ms) {
    using namespace std::chrono;
    const double t = dos_now();
    const auto at = sys_days{year{1994} / June / 1} + hours{10} + milliseconds{static_cast<s64>(t * 1000.0)};
    const auto day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> hms{floor<milliseconds>(at - day)};
    std::tm lt{};
    lt.tm_year = static_cast<int>(ymd.year()) - 1900;
    lt.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    lt.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    lt.tm_wday = static_cast<int>(weekday{day}.c_encoding());
    lt.tm_hour = static_cast<int>(hms.hours().count());
    lt.tm_min = static_cast<int>(hms.minutes().count());
    lt.tm_sec = static_cast<int>(hms.seconds().count());
    if (ms) *ms = static_cast<int>(hms.subseconds().count());
    return lt;
}

std::tm local_now(int* ms) {
    if (dos_steady) return steady_now(ms);
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    if (ms) {
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        *ms = static_cast<int>(since % 1000);
    }
    const std::tm* lt = std::localtime(&t);
    return lt ? *lt : std::tm{};
}

}  // namespace

u32 dos_host_error(int host_errno, bool folder_exists) { return dos_error_of(host_errno, folder_exists); }

long dos_file_position(int handle) {
    if (handle < 0 || handle >= kHandles || dos.fh[handle] == nullptr) return -1;
    return std::ftell(dos.fh[handle]);
}

void dos_services_reset() {
    close_all();
    dos.failed_writes.clear();
    dos.cwd.clear();
    dos.find_h = Search{};
    dta = (static_cast<u32>(psp_seg) << 4) + 0x80;
    for (Blk& b : blk) b = Blk{};
    blk[0] = Blk{psp_seg, static_cast<u16>(MEM_TOP - psp_seg), 1};
    nblk = 1;
}

void int21(u32 at) {
    const u32 ah = hi8(R_AX);
    if (tracing() && ah != 0x2C && ah != 0x0B) host_log("int21 %02x at %x", ah, at);
    switch (ah) {
        case 0x06:
        case 0x07:
        case 0x08:
        case 0x0B:  // console input and status: nothing is ever typed
            set_lo8(R_AX, 0);
            break;
        case 0x0E:  // select disk: 26 drives
            set_lo8(R_AX, 0x1A);
            break;
        case 0x19:  // current drive: C
            set_lo8(R_AX, 2);
            break;
        case 0x1A: dta = ds_dx(); break;
        case 0x25: {
            const u32 v = lo8(R_AX) * 4;
            const u32 off = lo16(R_DX);
            const u32 seg = cpu.sreg[SR_DS];
            MEM[v] = static_cast<u8>(off);
            MEM[v + 1] = static_cast<u8>(off >> 8);
            MEM[v + 2] = static_cast<u8>(seg);
            MEM[v + 3] = static_cast<u8>(seg >> 8);
            break;
        }
        case 0x2A: {
            const std::tm lt = local_now(nullptr);
            set16(R_CX, static_cast<u32>(lt.tm_year + 1900));
            set_hi8(R_DX, static_cast<u32>(lt.tm_mon + 1));
            set_lo8(R_DX, static_cast<u32>(lt.tm_mday));
            set_lo8(R_AX, static_cast<u32>(lt.tm_wday));
            break;
        }
        case 0x2C: {
            int ms = 0;
            const std::tm lt = local_now(&ms);
            set_hi8(R_CX, static_cast<u32>(lt.tm_hour));
            set_lo8(R_CX, static_cast<u32>(lt.tm_min));
            set_hi8(R_DX, static_cast<u32>(lt.tm_sec));
            set_lo8(R_DX, static_cast<u32>(ms / 10));
            break;
        }
        case 0x2F:
            rt_load_seg(SR_ES, static_cast<u16>(dta >> 4));
            set16(R_BX, dta & 0xF);
            break;
        case 0x30:  // version 5.0
            set16(R_AX, 0x0005);
            set16(R_BX, 0);
            set16(R_CX, 0);
            break;
        case 0x35: {
            const u32 v = lo8(R_AX) * 4;
            set16(R_BX, MEM[v] | MEM[v + 1] << 8);
            rt_load_seg(SR_ES, static_cast<u16>(MEM[v + 2] | MEM[v + 3] << 8));
            break;
        }
        case 0x3B: change_dir(); break;
        case 0x3C: open_file(true); break;
        case 0x3D: open_file(false); break;
        case 0x3E: close_file(); break;
        case 0x3F: read_file(at); break;
        case 0x40: write_file(at); break;
        case 0x42: seek_file(); break;
        case 0x47: {  // the directory is always reported as the root
            const u32 a = cpu.sbase[SR_DS] + lo16(R_SI);
            if (a < MEM_SIZE) MEM[a] = 0;
            cpu.cf = 0;
            break;
        }
        case 0x48: allocate(); break;
        case 0x49: free_block(); break;
        case 0x4A: resize_block(); break;
        case 0x4C:
            dos_quit = 1;
            host_log("game exit, code %d", static_cast<int>(lo8(R_AX)));
            if ((at & 0xFFFF) == kFatalExitInt) {
                // The game ends its fatal-error exit with DOS code 0, as a quit; the process
                // ends with a code of its own, so that a scripted run can tell the two apart.
                host_log("the game ended through its fatal-error exit (1:%04x): exit code 5", kFatalExitInt);
                rt_exit(5);
            }
            rt_exit(0);
        case 0x4E: {
            HostPath hp;
            if (!host_path(ds_dx(), true, hp)) {
                dos.find_h = Search{};
                fail(kErrPathNotFound);
                break;
            }
            if (!is_directory(hp.path)) {  // the folder to search is not there
                host_log("find first failed: %s (DOS error 3: path not found)", hp.path.c_str());
                dos.find_h = Search{};
                fail(kErrPathNotFound);
                break;
            }
            find_start(hp.path, hp.pattern);
            if (!find_fill()) {
                dos.find_h = Search{};
                fail(kErrNoMoreFiles);
                break;
            }
            cpu.cf = 0;
            break;
        }
        case 0x4F:
            if (!dos.find_h.open || !find_fill()) {
                fail(kErrNoMoreFiles);
                break;
            }
            cpu.cf = 0;
            break;
        default:
            host_log("int 21h AH=%02x not implemented (at 1:%04x)", ah, at & 0xFFFF);
            cpu.cf = 1;
            break;
    }
}

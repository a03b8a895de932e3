// rnc_tool: the command-line front end of the RNC ProPack codec. It unpacks the block at the
// start of a file, searches a file for blocks (and can extract each one), or packs a file into
// a block:
//
//   rnc_tool u in.bin [out.bin] [-i=hex_offset] [-k=hex_key]
//   rnc_tool s in.bin            (e: also writes each block's bytes to extracted/)
//   rnc_tool p in.bin [out.bin] -m=1|2 [-k=hex_key] [-d=hex_history_size]
//
// It reports on standard output, one line per message, and returns the codec's result code
// (1 for a wrong command line, -1 when a file cannot be opened or created).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rnc_propack.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameMax = 255;

// The settings of one command, as the command line gives them.
struct ToolArgs {
    char puse_mode = 'p';                // p pack, u unpack, s search, e search and extract
    u32 dict_size = 0xFFFF;              // packing history; brought into the method's range
    std::size_t read_start_offset = 0;   // -i=: where in the input file to start
    u16 enc_key = 0;                     // -k=
    int method = 1;                      // -m=
    std::size_t write_start_offset = 0;  // -o=: accepted; blocks always start the output
};

void print_usage() {
    std::printf(
        "Unpack        : <u> <infile.bin> [outfile.bin] [-i=hex_offset_to_read_from] [-k=hex_key_if_protected]\n");
    std::printf("Search        : <s> <infile.bin>\n");
    std::printf("Seach&Extract : <e> <infile.bin>\n");
    std::printf("Pack          : <p> <infile.bin> [outfile.bin] <-m=1|2> [-k=hex_key_to_protect]\n");
}

bool is_option(const char* a) { return a[0] == '-' || a[0] == '/'; }

bool parse_number(const char* s, int base, unsigned long long& v) {
    char* end = nullptr;
    errno = 0;
    v = std::strtoull(s, &end, base);
    return end != s && errno == 0;
}

// 0 accepted; 1 no mode or an unknown mode letter; 3 an option without a value, -k= giving 0
// or -m= other than 1 and 2.
int parse_args(int argc, char** argv, ToolArgs& args) {
    if (argc < 2) return 1;
    const char mode = argv[1][0];
    if (mode != 'p' && mode != 'u' && mode != 's' && mode != 'e') return 1;
    args.puse_mode = mode;
    for (int i = 3; i < argc; i++) {
        const char* a = argv[i];
        if (!is_option(a)) continue;
        const char letter = a[1];
        if (letter != 'd' && letter != 'i' && letter != 'k' && letter != 'm' && letter != 'o') continue;
        const char* value = nullptr;
        if (a[2] != '\0' && a[3] != '\0') {
            value = a + 3;
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return 3;
        }
        unsigned long long v = 0;
        switch (letter) {
            case 'd':
                if (parse_number(value, 16, v)) args.dict_size = std::max<u32>(static_cast<u16>(v), 0x400);
                break;
            case 'i':
                if (parse_number(value, 16, v)) args.read_start_offset = static_cast<std::size_t>(v);
                break;
            case 'k':
                if (parse_number(value, 16, v)) {
                    args.enc_key = static_cast<u16>(v);
                    if (args.enc_key == 0) return 3;
                }
                break;
            case 'm':
                if (parse_number(value, 10, v)) {
                    if (v != 1 && v != 2) return 3;
                    args.method = static_cast<int>(v);
                }
                break;
            default:
                if (parse_number(value, 16, v)) args.write_start_offset = static_cast<std::size_t>(v);
                break;
        }
    }
    return 0;
}

bool write_bytes(const std::string& name, const std::vector<u8>& d) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    return static_cast<bool>(f);
}

// Tests every position of the input for a block; 0 when one was found, else the code of the
// last position tested (6 becoming 11).
int do_search(const ToolArgs& args, const std::vector<u8>& input, bool save) {
    const std::size_t size = input.size();
    if (size <= rnc_header_size) return static_cast<int>(RncCode::not_found);
    bool found = false;
    RncCode last = RncCode::not_rnc;
    for (std::size_t i = 0; i < size - rnc_header_size;) {
        if (input[i] != 'R' || input[i + 1] != 'N' || input[i + 2] != 'C') {
            last = RncCode::not_rnc;
            i++;
            continue;
        }
        std::vector<u8> out;
        std::size_t block_size = 0;
        last = rnc_decode(std::span<const u8>(input).subspan(i), out, args.enc_key, &block_size);
        if (last == RncCode::ok) {
            std::printf("RNC archive found: 0x%.6zx (%.6zu/%.6zu bytes)\n", i, block_size, out.size());
            found = true;
            if (save) {
                std::error_code ec;
                fs::create_directory("extracted", ec);
                if (ec) return 0;
                char name[kNameMax + 1];
                std::snprintf(name, sizeof name, "%s/data_%.6zx.bin", "extracted", i);
                if (!write_bytes(name, out)) return 0;
            }
            i += block_size;
            continue;
        }
        if (last == RncCode::packed_crc) std::printf("Position 0x%.6zX: Packed CRC is wrong!\n", i);
        if (last == RncCode::unpacked_crc) std::printf("Position 0x%.6zX: Unpacked CRC is wrong!\n", i);
        if (last == RncCode::key_required) std::printf("Position 0x%.6zX: Decryption key required!\n", i);
        i++;
    }
    if (found) return 0;
    return static_cast<int>(last == RncCode::not_rnc ? RncCode::not_found : last);
}

// The line for a failure code of unpack or search.
void print_failure(int code) {
    switch (static_cast<RncCode>(code)) {
        case RncCode::packed_crc:
        case RncCode::damaged: std::printf("Corrupted input data.\n"); break;
        case RncCode::unpacked_crc: std::printf("CRC check failed.\n"); break;
        case RncCode::not_rnc:
        case RncCode::bad_header: std::printf("Wrong RNC header.\n"); break;
        case RncCode::key_required: std::printf("Decryption key required.\n"); break;
        case RncCode::not_found: std::printf("No RNC archives were found.\n"); break;
        default: std::printf("Cannot process file. Error code: %x\n", code); break;
    }
}

// The whole file from the offset on (empty when the offset lies at or past its end).
bool read_input(const char* name, std::size_t offset, std::vector<u8>& input) {
    std::ifstream f(name, std::ios::binary);
    std::error_code ec;
    const auto size = fs::file_size(name, ec);
    if (!f || ec) return false;
    if (offset >= size) return true;
    f.seekg(static_cast<std::streamoff>(offset));
    input.resize(static_cast<std::size_t>(size - offset));
    f.read(reinterpret_cast<char*>(input.data()), static_cast<std::streamsize>(input.size()));
    return static_cast<u64>(f.gcount()) == input.size();
}

int rnc_tool_main(int argc, char** argv) {
    std::printf("rnc_tool 1.0 (2025), the RNC ProPack codec of Brackwold\n");
    std::printf("-----------------------------\n");
    if (argc < 3) {
        std::printf("Compression type: Huffman + LZ77\n");
        std::printf("Packs and unpacks RNC ProPack blocks of methods 1 and 2, keyed or not.\n");
        std::printf("Part of Brackwold, which runs Gloam of Brackwold from the player's own copy.\n");
        std::printf("Written for Brackwold's game importer and for the test data of its developers.\n");
        std::printf("The codec itself is the program's own: src/rt/rnc_propack.h.\n");
        print_usage();
        std::printf("-----------------------------\n\n");
    }
    ToolArgs args;
    if (parse_args(argc, argv, args) != 0) {
        std::printf("Wrong command line specified!\n");
        return 1;
    }
    args.dict_size = std::min<u32>(args.dict_size, args.method == 2 ? 0x1000 : 0x8000);

    std::vector<u8> input;
    if (argc < 3 || !read_input(argv[2], args.read_start_offset, input)) {
        std::printf("Cannot open input file!\n");
        return -1;
    }

    int code = 0;
    std::vector<u8> output;
    std::size_t original = input.size();
    switch (args.puse_mode) {
        case 's':
        case 'e': code = do_search(args, input, args.puse_mode == 'e'); break;
        case 'p': {
            RncPackOptions o;
            o.method = args.method;
            o.key = args.enc_key;
            o.dict_size = args.dict_size;
            code = static_cast<int>(rnc_pack(input, output, o));
            if (code != 0) {
                std::printf("Cannot process file. Error code: %x\n", code);
                return code;
            }
            break;
        }
        default:
            if (input.size() < rnc_header_size) {
                std::printf("Wrong RNC header.\n");
                return static_cast<int>(RncCode::not_rnc);
            }
            code = static_cast<int>(rnc_decode(input, output, args.enc_key, &original));
            break;
    }
    if (code != 0) {
        print_failure(code);
        return code;
    }
    if (args.puse_mode == 's' || args.puse_mode == 'e') return 0;

    char name[kNameMax + 1];
    int n = 0;
    if (argc > 3 && !is_option(argv[3])) {
        n = std::snprintf(name, sizeof name, "%s", argv[3]);
    } else {
        n = std::snprintf(name, sizeof name, "%s.%.6zx.bin", argv[2], args.read_start_offset);
    }
    // A name that would be cut to fit names another file: refused.
    if (n < 0 || static_cast<std::size_t>(n) > kNameMax || !write_bytes(name, output)) {
        std::printf("Cannot create output file!\n");
        return -1;
    }
    std::printf("File successfully %s!\n", args.puse_mode == 'p' ? "packed" : "unpacked");
    std::printf("Original/new size: %zu/%zu bytes\n", original, output.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return rnc_tool_main(argc, argv); }

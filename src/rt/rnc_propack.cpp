// The RNC ProPack codec.
//
// A block is an 18-byte header ("RNC", the method, the big-endian unpacked and packed sizes,
// the CRC-16 of the unpacked bytes and of the stream, the leeway and the chunk count) and the
// packed stream. The stream starts with two flag bits (a zero, then the key flag) and holds
// chunks of LZ77 items:
//
//   method 1: 16-bit words whose bits are taken from bit 0 up. Each chunk starts with three
//             Huffman code descriptions (literal-run lengths, match distances, match lengths)
//             and a 16-bit count of literal runs; then runs and matches alternate, the run's
//             bytes standing whole in the stream behind the word that was open.
//   method 2: bytes whose bits are taken from bit 7 down; fixed prefix codes for single
//             literals, literal runs of 12 to 72 bytes, matches of 2 to 263 bytes at up to
//             4096 bytes back, and an end-of-chunk marker.
//
// Whole stream bytes (literals, and in method 2 the length and distance bytes) are taken in
// the order the decoder meets them; the packer holds back bytes emitted while a bit group is
// open and writes them right after the group.
//
// Packing takes each chunk in two passes: the analysis (proc_6) finds the matches through
// hash chains over a sliding window and records a token list and the symbol counts, then the
// writing pass (compress_data_1 or compress_data_2) writes the chunk from the token list,
// building method 1's codes from the chunk's own counts first.
//
// Decoding reads the stream straight from the caller's data and writes into the output
// buffer, which is sized from the header once the header has been checked; every read and
// write is bounded, so a damaged stream ends with RncCode::damaged.
#include "rnc_propack.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------------------------
// CRC-16 and the small byte routines

// crc_table[0] is the byte-wise table; crc_table[k] advances a byte k further, so that eight
// bytes are taken with eight independent lookups (the same CRC, several times faster).
constexpr std::array<std::array<u16, 256>, 8> make_crc_table() {
    std::array<std::array<u16, 256>, 8> t{};
    for (u32 i = 0; i < 256; i++) {
        u32 c = i;
        for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
        t[0][i] = static_cast<u16>(c);
    }
    for (int k = 1; k < 8; k++)
        for (u32 i = 0; i < 256; i++) t[k][i] = static_cast<u16>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    return t;
}
constexpr std::array<std::array<u16, 256>, 8> crc_table = make_crc_table();

inline u16 crc_step(u16 crc, u8 b) { return static_cast<u16>((crc >> 8) ^ crc_table[0][(crc ^ b) & 0xFF]); }

u16 crc_block(const u8* buf, std::size_t offset, std::size_t size) {
    const u8* p = buf + offset;
    u16 crc = 0;
    for (; size >= 8; size -= 8, p += 8) {
        const u32 lo = (crc ^ p[0]) & 0xFF, hi = ((crc >> 8) ^ p[1]) & 0xFF;
        crc = static_cast<u16>(crc_table[7][lo] ^ crc_table[6][hi] ^ crc_table[5][p[2]] ^ crc_table[4][p[3]] ^
                               crc_table[3][p[4]] ^ crc_table[2][p[5]] ^ crc_table[1][p[6]] ^ crc_table[0][p[7]]);
    }
    while (size-- > 0) crc = crc_step(crc, *p++);
    return crc;
}

inline u16 peek_word_be(const u8* buf, std::size_t offset) {
    return static_cast<u16>(buf[offset] << 8 | buf[offset + 1]);
}
inline u32 peek_dword_be(const u8* buf, std::size_t offset) {
    return static_cast<u32>(peek_word_be(buf, offset)) << 16 | peek_word_be(buf, offset + 2);
}
inline void write_word_be(u8* buf, std::size_t& offset, u16 w) {
    buf[offset++] = static_cast<u8>(w >> 8);
    buf[offset++] = static_cast<u8>(w);
}
inline void write_dword_be(u8* buf, std::size_t& offset, u32 val) {
    write_word_be(buf, offset, static_cast<u16>(val >> 16));
    write_word_be(buf, offset, static_cast<u16>(val));
}

// Rotates the key right by one bit.
inline u16 ror_w(u16 x) { return static_cast<u16>((x >> 1) | (x << 15)); }

// ---------------------------------------------------------------------------------------------
// Method-1 code tables

struct huftable_t {
    u32 l1 = 0;         // weight of the symbol (packer); while a code is built, of its group
    u16 l2 = 0xFFFF;    // next entry of the same group (packer); 0xFFFF ends it
    u32 l3 = 0;         // the symbol's code, bit-reversed: its first bit in bit 0
    u16 bit_depth = 0;  // the code's length; 0: the symbol has no code
};
using HufTable = std::array<huftable_t, 16>;

// The decoder's shortcut to a method-1 code: the symbol (+ 1) for each value of the next 9
// bits, filled only when no code of the table is the start of another (then the first code
// that matches is the only one); 0 sends the lookup through the table itself.
constexpr int kFastBits = 9;
struct FastCodes {
    std::array<u8, 1 << kFastBits> sym{};
};

void clear_table(HufTable& t, int count) {
    for (int i = 0; i < count; i++) t[i] = huftable_t{};
}

// The low `count` bits of value in reverse order.
u32 inverse_bits(u32 value, int count) {
    u32 r = 0;
    for (int i = 0; i < count; i++) {
        r = (r << 1) | (value & 1);
        value >>= 1;
    }
    return r;
}

// Canonical code assignment: shorter codes first, equal lengths in symbol order. The
// accumulator is 32 bits wide, so lengths that overfill the code space wrap around as they
// always have (only a damaged stream has such lengths).
void proc_20(HufTable& t, int count) {
    u32 acc = 0;
    for (int len = 1; len <= 16; len++) {
        for (int i = 0; i < count; i++) {
            if (t[i].bit_depth != len) continue;
            t[i].l3 = inverse_bits(acc >> (32 - len), len);
            acc += 1u << (32 - len);
        }
    }
}

// Number of bits of value, at least 1.
int bits_count(int value) {
    int n = 1;
    while (value >>= 1) n++;
    return n;
}

// The symbol of a literal-run length, match length - 2 or match distance - 1.
inline int symbol_of(u32 v) { return v < 2 ? static_cast<int>(v) : bits_count(static_cast<int>(v)); }

// ---------------------------------------------------------------------------------------------
// The codec record

constexpr u32 kWindowSize = 65535;  // the packer's sliding window
constexpr u32 kHashSize = 32768;

struct vars_t {
    // Settings
    u16 max_matches = 0x1000;      // longest match the packer emits
    u16 enc_key = 0;               // 0: not keyed; rotated while coding, given back at the end
    u32 pack_block_size = 0x3000;  // input positions per chunk
    u32 dict_size = 0xFFFF;        // history length; also "none" in the packer's chain tables
    u32 method = 1;

    // Sizes and counters
    u32 input_size = 0;            // decoder: bytes to produce (the header's unpacked size)
    u32 file_size = 0;             // bytes available from the block's (or the input's) first byte
    u32 bytes_left = 0;            // packer: input bytes not yet loaded into the window
    u32 packed_size = 0;           // stream bytes (decoder: from the header; packer: written so far)
    u32 processed_size = 0;        // bytes produced (decoder) or taken by the writing pass (packer)
    u32 v7 = 0;                    // packer: input positions covered by the tokens written so far
    u32 pack_block_pos = 0;        // packer: bytes loaded beyond the current position
    u16 pack_token = 0;            // packer: the open bit group
    u16 bit_count = 0;             // bits left in the current group (decoder) or in the open group
    u16 last_min_offset = 0;       // packer: ring slot of the current position
    u32 v17 = 0;                   // packer: matches, then literal runs of the chunk
    u32 pack_block_left_size = 0;  // packer: what is left of the chunk's quota of positions
    u16 match_count = 0;           // length of the best match (1: none)
    u16 match_offset = 0;          // its distance (0: none)
    u32 v20 = 0, v21 = 0;          // the lightest and the second lightest entry (proc_17)
    u32 bit_buffer = 0;            // decoder: the bits of the current group not yet read
    u32 unpacked_size = 0;         // packer: the header's unpacked size
    u16 unpacked_crc = 0;          // decoder: from the header; packer: CRC of the input taken
    u16 unpacked_crc_real = 0;     // decoder: CRC of the bytes produced
    u16 packed_crc = 0;            // decoder: from the header; packer: CRC of the stream written
    u32 leeway = 0;                // packer: largest processed_size - packed_size at a group's end
    u32 chunks_count = 0;

    // Packer: the window and the hash chains (proc_6)
    std::vector<u8> mem1;              // the window: dict_size bytes of history, then the loaded bytes
    std::size_t pack_block_start = 0;  // current position in mem1
    std::size_t pack_block_max = 0;    // the chunk's limit in mem1
    std::size_t pack_block_end = 0;    // end of the loaded bytes
    std::vector<u16> mem2;             // chain heads (oldest entry) by hash
    std::vector<u16> mem3;             // chain tails (newest entry) by hash
    std::vector<u16> mem4;             // per ring slot: the next newer slot of its chain; itself: none
    std::vector<u16> mem5;             // per ring slot: the run length at that position

    const u8* input = nullptr;          // the block (decoder) or the bytes to pack
    std::size_t input_offset = 0;       // decoder: next stream byte; packer: next input byte
    std::vector<u8>* output = nullptr;  // the unpacked bytes or the block being written
    std::size_t output_offset = 0;      // decoder: bytes produced
    std::vector<u16> temp;              // packer: the chunk's token list
    std::size_t temp_offset = 0;        // packer: read position in the token list
    std::vector<u8> tmp_crc_data;       // packer: stream bytes held back while a group is open

    HufTable raw_table{};                          // method 1: literal-run lengths
    HufTable pos_table{};                          // method 1: match lengths - 2
    HufTable len_table{};                          // method 1: match distances - 1
    FastCodes raw_fast{}, pos_fast{}, len_fast{};  // decoder: shortcuts to the three codes

    bool damaged = false;  // decoder: the stream broke one of the limits
    u32 stream_end = 0;    // decoder: offset of the stream's end in input
};

// Finds the lightest and the second lightest entries of nonzero weight (unsigned weights; on
// equal weights the earlier entry is the lighter) into v20 and v21; 1 when both exist.
int proc_17(vars_t& v, const HufTable& t, int count) {
    int least = -1, second = -1;
    for (int i = 0; i < count; i++) {
        if (t[i].l1 == 0) continue;
        if (least < 0 || t[i].l1 < t[least].l1) {
            second = least;
            least = i;
        } else if (second < 0 || t[i].l1 < t[second].l1) {
            second = i;
        }
    }
    if (least < 0 || second < 0) return 0;
    v.v20 = static_cast<u32>(least);
    v.v21 = static_cast<u32>(second);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Decoder

// The next stream byte. One byte past the stream may be taken (a method-1 stream's last word
// can be cut to one byte) and reads as 0; taking a byte further on marks the stream damaged.
inline u8 read_source_byte(vars_t& v) {
    const std::size_t i = v.input_offset++;
    if (i < v.stream_end) return v.input[i];
    if (i > v.stream_end) v.damaged = true;
    return 0;
}

inline u8 peek_source_byte(const vars_t& v, std::size_t i) { return i < v.stream_end ? v.input[i] : 0; }

// Method 1: count (at most 16) bits from 16-bit words taken from bit 0 up; the first bit read
// is bit 0. A new word is taken only when the current one has no bits left.
inline u32 input_bits_m1(vars_t& v, int count) {
    if (count <= v.bit_count) {
        const u32 r = v.bit_buffer & ((1u << count) - 1);
        v.bit_buffer >>= count;
        v.bit_count = static_cast<u16>(v.bit_count - count);
        return r;
    }
    const int got = v.bit_count, need = count - got;
    u32 r = v.bit_buffer;
    u32 word;
    if (v.input_offset + 1 < v.stream_end) {
        word = v.input[v.input_offset] | v.input[v.input_offset + 1] << 8;
        v.input_offset += 2;
    } else {
        word = read_source_byte(v);
        word |= read_source_byte(v) << 8;
    }
    r |= (word & ((1u << need) - 1)) << got;
    v.bit_buffer = word >> need;
    v.bit_count = static_cast<u16>(16 - need);
    return r;
}

// Method 2: count bits from bytes taken from bit 7 down; the first bit read is the highest.
u32 input_bits_m2(vars_t& v, int count) {
    u32 result = 0;
    for (int i = 0; i < count; i++) {
        if (v.bit_count == 0) {
            v.bit_buffer = read_source_byte(v);
            v.bit_count = 8;
        }
        result = (result << 1) | ((v.bit_buffer >> 7) & 1);
        v.bit_buffer = (v.bit_buffer << 1) & 0xFF;
        v.bit_count--;
    }
    return result;
}

u32 input_bits(vars_t& v, int count) { return v.method == 2 ? input_bits_m2(v, count) : input_bits_m1(v, count); }

// Reads one code description: a 5-bit count N, then min(N, 16) lengths of 4 bits.
void make_huftable(vars_t& v, HufTable& t, int count, FastCodes& fast) {
    clear_table(t, count);
    fast.sym.fill(0);
    const int n = static_cast<int>(input_bits_m1(v, 5));
    if (n == 0) return;
    const int k = std::min(n, 16);
    for (int i = 0; i < k; i++) t[i].bit_depth = static_cast<u16>(input_bits_m1(v, 4));
    proc_20(t, count);
    // Canonical codes whose lengths do not overfill the code space are prefix-free.
    u32 space = 0;
    for (int i = 0; i < count; i++)
        if (t[i].bit_depth) space += 1u << (16 - t[i].bit_depth);
    if (space > 1u << 16) return;
    for (int i = 0; i < count; i++) {
        const int len = t[i].bit_depth;
        if (len == 0 || len > kFastBits) continue;
        for (u32 high = 0; high < 1u << (kFastBits - len); high++)
            fast.sym[t[i].l3 | high << len] = static_cast<u8>(i + 1);
    }
}

// One method-1 value: the first symbol whose code equals the next bits (looked at through the
// current word's remaining bits and the next two stream bytes), then its extra bits.
u32 decode_table_data(vars_t& v, const HufTable& t, const FastCodes& fast) {
    const std::size_t at = v.input_offset;
    const u32 ahead = at + 1 < v.stream_end ? v.input[at] | v.input[at + 1] << 8
                                            : peek_source_byte(v, at) | peek_source_byte(v, at + 1) << 8;
    const u32 look = v.bit_buffer | ahead << v.bit_count;
    int s = fast.sym[look & ((1u << kFastBits) - 1)] - 1;
    for (int i = 0; s < 0 && i < 16; i++) {
        const int len = t[i].bit_depth;
        if (len != 0 && (look & ((1u << len) - 1)) == t[i].l3) s = i;
    }
    if (s < 0) {
        v.damaged = true;  // no code matches: the table or the stream is damaged
        return 0;
    }
    input_bits_m1(v, t[s].bit_depth);
    if (s < 2) return static_cast<u32>(s);
    return (1u << (s - 1)) | input_bits_m1(v, s - 1);
}

// Appends the literal run of n bytes, each XOR the key's low byte.
void copy_literals(vars_t& v, u32 n) {
    std::vector<u8>& out = *v.output;
    if (n > v.input_size - v.output_offset) {
        v.damaged = true;
        return;
    }
    const u8 k = static_cast<u8>(v.enc_key);
    u8* d = out.data() + v.output_offset;
    v.output_offset += n;
    if (v.input_offset + n <= v.stream_end) {
        const u8* src = v.input + v.input_offset;
        v.input_offset += n;
        if (k == 0) {
            std::memcpy(d, src, n);
        } else {
            for (u32 i = 0; i < n; i++) d[i] = src[i] ^ k;
        }
        return;
    }
    for (u32 i = 0; i < n; i++) d[i] = read_source_byte(v) ^ k;
}

// Copies a match as if byte by byte, so a length above the distance repeats the last bytes.
void copy_match(vars_t& v, u32 distance, u32 length) {
    std::vector<u8>& out = *v.output;
    if (distance == 0 || distance > v.output_offset || length > v.input_size - v.output_offset) {
        v.damaged = true;
        return;
    }
    u8* d = out.data() + v.output_offset;
    const u8* s = d - distance;
    v.output_offset += length;
    if (distance >= length) {
        std::memcpy(d, s, length);
    } else if (distance == 1) {
        std::memset(d, s[0], length);
    } else if (distance >= 8 && v.output_offset + 8 <= v.input_size) {
        // Eight bytes at a time: each step reads only bytes written before it. The last step
        // may write up to 7 bytes past the match, inside the output, which later bytes fill.
        for (u32 i = 0; i < length; i += 8) std::memcpy(d + i, s + i, 8);
    } else {
        for (u32 i = 0; i < length; i++) d[i] = s[i];
    }
}

int unpack_data_m1(vars_t& v) {
    while (v.processed_size < v.input_size && !v.damaged) {
        make_huftable(v, v.raw_table, 16, v.raw_fast);
        make_huftable(v, v.len_table, 16, v.len_fast);
        make_huftable(v, v.pos_table, 16, v.pos_fast);
        const u32 runs = input_bits_m1(v, 16);
        for (u32 r = 0; r < runs && !v.damaged; r++) {
            const u32 n = decode_table_data(v, v.raw_table, v.raw_fast);
            v.processed_size += n;
            if (n > 0) {
                copy_literals(v, n);
                v.enc_key = ror_w(v.enc_key);
            }
            if (r + 1 == runs) break;
            const u32 distance = decode_table_data(v, v.len_table, v.len_fast) + 1;
            const u32 length = decode_table_data(v, v.pos_table, v.pos_fast) + 2;
            if (v.damaged) break;
            v.processed_size += length;
            copy_match(v, distance, length);
        }
    }
    return 0;
}

// Method 2 length code after the bits 1 0: 4 to 8, or 9 for a literal run.
void decode_match_count(vars_t& v) {
    const u32 b1 = input_bits_m2(v, 1);
    if (input_bits_m2(v, 1) == 0) {
        v.match_count = static_cast<u16>(4 + b1);
    } else {
        v.match_count = static_cast<u16>(6 + 2 * b1 + input_bits_m2(v, 1));
    }
}

// Method 2 distance: a prefix-coded high part (0 to 15), then a whole byte.
void decode_match_offset(vars_t& v) {
    u32 h = 0;
    if (input_bits_m2(v, 1) != 0) {
        const u32 b2 = input_bits_m2(v, 1);
        if (input_bits_m2(v, 1) == 0) {
            h = b2 ? 1 : 2 + input_bits_m2(v, 1);
        } else {
            const u32 e = 4 + 2 * b2 + input_bits_m2(v, 1);
            h = input_bits_m2(v, 1) ? e : 2 * e + input_bits_m2(v, 1);
        }
    }
    v.match_offset = static_cast<u16>(h * 256 + read_source_byte(v) + 1);
}

int unpack_data_m2(vars_t& v) {
    if (v.input_size == 0) return 0;
    std::vector<u8>& out = *v.output;
    for (;;) {
        if (v.damaged) return 0;
        if (input_bits_m2(v, 1) == 0) {  // 0: a single literal
            if (v.output_offset >= v.input_size) {
                v.damaged = true;
                return 0;
            }
            out[v.output_offset++] = read_source_byte(v) ^ static_cast<u8>(v.enc_key);
            v.enc_key = ror_w(v.enc_key);
            v.processed_size++;
            continue;
        }
        u32 length = 0;
        if (input_bits_m2(v, 1) == 0) {  // 1 0: length code
            decode_match_count(v);
            if (v.match_count == 9) {  // literal run of 12 to 72 bytes
                const u32 n = input_bits_m2(v, 4) * 4 + 12;
                copy_literals(v, n);
                v.processed_size += n;
                v.enc_key = ror_w(v.enc_key);
                continue;
            }
            length = v.match_count;
            decode_match_offset(v);
        } else if (input_bits_m2(v, 1) == 0) {  // 1 1 0: length 2, one distance byte
            length = 2;
            v.match_offset = static_cast<u16>(read_source_byte(v) + 1);
        } else if (input_bits_m2(v, 1) == 0) {  // 1 1 1 0: length 3
            length = 3;
            decode_match_offset(v);
        } else {  // 1 1 1 1: a length byte; 0 ends a chunk
            const u32 k = read_source_byte(v);
            if (k == 0) {
                input_bits_m2(v, 1);  // 1 when another chunk follows; not needed here
                if (v.processed_size >= v.input_size) return 0;
                continue;
            }
            length = k + 8;
            decode_match_offset(v);
        }
        if (v.damaged) return 0;
        v.processed_size += length;
        copy_match(v, v.match_offset, length);
    }
}

// The most bytes a stream of `packed` bytes can produce: a method-1 match of 32769 bytes
// takes at least 17 bits, a method-2 match of 263 bytes at least 21.
u64 max_unpacked_for(u32 method, u32 packed) {
    const u64 bits = (static_cast<u64>(packed) + 1) * 8;
    if (method == 1) return bits / 17 * 32769 + 32769;
    if (method == 2) return bits / 21 * 263 + 263;
    return 0;
}

// Decodes the block at v.input (v.file_size bytes available) into *v.output.
RncCode do_unpack_data(vars_t& v, std::size_t* block_size) {
    if (v.file_size < rnc_header_size) return RncCode::not_rnc;
    const u8* in = v.input;
    const u32 sign = peek_dword_be(in, 0);
    if ((sign >> 8) != 0x524E43) return RncCode::not_rnc;
    v.method = sign & 3;
    v.input_size = peek_dword_be(in, 4);
    v.packed_size = peek_dword_be(in, 8);
    if (rnc_header_size + static_cast<u64>(v.packed_size) > v.file_size) return RncCode::bad_header;
    v.unpacked_crc = peek_word_be(in, 12);
    v.packed_crc = peek_word_be(in, 14);
    if (crc_block(in, rnc_header_size, v.packed_size) != v.packed_crc) return RncCode::packed_crc;
    if (block_size) *block_size = rnc_header_size + v.packed_size;
    // Sizes that no stream of this length can produce are refused before the output exists.
    const bool decodes = v.method == 1 || v.method == 2;
    if (v.input_size > rnc_max_unpacked || (decodes && v.input_size > max_unpacked_for(v.method, v.packed_size)))
        return RncCode::bad_header;

    v.dict_size = v.method == 2 ? 0x1000 : 0x8000;
    v.input_offset = rnc_header_size;
    v.stream_end = static_cast<u32>(rnc_header_size + v.packed_size);
    v.bit_buffer = 0;
    v.bit_count = 0;
    v.processed_size = 0;
    v.output_offset = 0;
    v.damaged = false;
    v.output->assign(decodes ? v.input_size : 0, 0);

    const u16 specified_key = v.enc_key;
    input_bits(v, 1);  // the first flag bit: always 0 from the packer, not looked at
    const bool keyed = input_bits(v, 1) != 0;
    RncCode code = RncCode::ok;
    if (keyed && v.enc_key == 0) {
        code = RncCode::key_required;
    } else if (v.method == 1) {
        unpack_data_m1(v);
    } else if (v.method == 2) {
        unpack_data_m2(v);
    }
    v.enc_key = specified_key;
    if (code != RncCode::ok) return code;
    // A method that produces nothing, or a stream that stops short, has not made the block's
    // bytes: that is a damaged block, not an empty file.
    if (v.damaged || v.output_offset != v.input_size) return RncCode::damaged;
    v.unpacked_crc_real = crc_block(v.output->data(), 0, v.output_offset);
    if (v.unpacked_crc_real != v.unpacked_crc) return RncCode::unpacked_crc;
    return RncCode::ok;
}

// ---------------------------------------------------------------------------------------------
// Packer: the bit groups and the stream bytes

void write_to_output(vars_t& v, u8 b) {
    v.output->push_back(b);
    v.packed_size++;
    v.packed_crc = crc_step(v.packed_crc, b);
}

// Writes the completed group and the bytes held back behind it.
void flush_group(vars_t& v) {
    if (v.method == 2) {
        write_to_output(v, static_cast<u8>(v.pack_token));
    } else {
        write_to_output(v, static_cast<u8>(v.pack_token));
        write_to_output(v, static_cast<u8>(v.pack_token >> 8));
    }
    for (u8 b : v.tmp_crc_data) write_to_output(v, b);
    v.tmp_crc_data.clear();
    if (v.processed_size > v.packed_size && v.leeway < v.processed_size - v.packed_size)
        v.leeway = v.processed_size - v.packed_size;
    v.pack_token = 0;
    v.bit_count = 0;
}

// Emits one whole stream byte: at once when no group is open, else behind the open group.
void update_tmp_crc_data(vars_t& v, u8 b) {
    if (v.bit_count == 0) {
        write_to_output(v, b);
    } else {
        v.tmp_crc_data.push_back(b);
    }
}

// Method 1: the bits of value from bit 0 up, each entering the word at bit 15.
void write_bits_m1(vars_t& v, u32 value, int count) {
    for (int i = 0; i < count; i++) {
        v.pack_token = static_cast<u16>((v.pack_token >> 1) | ((value >> i) & 1) << 15);
        if (++v.bit_count == 16) flush_group(v);
    }
}

// Method 2: the bits of value from bit count - 1 down.
void write_bits_m2(vars_t& v, u32 value, int count) {
    for (int i = count - 1; i >= 0; i--) {
        v.pack_token = static_cast<u16>((v.pack_token << 1) | ((value >> i) & 1));
        if (++v.bit_count == 8) flush_group(v);
    }
}

void write_bits(vars_t& v, u32 bits, int count) {
    if (v.method == 2) {
        write_bits_m2(v, bits, count);
    } else {
        write_bits_m1(v, bits, count);
    }
}

// Takes the next input byte for the writing pass.
inline u8 read_from_input(vars_t& v) {
    const u8 b = v.input[v.input_offset++];
    v.processed_size++;
    v.unpacked_crc = crc_step(v.unpacked_crc, b);
    return b;
}

inline u16 next_token(vars_t& v) { return v.temp[v.temp_offset++]; }

// ---------------------------------------------------------------------------------------------
// Packer: the match finder

inline u16 hash_at(const vars_t& v, std::size_t i) {
    return static_cast<u16>(((v.mem1[i] << 8) | v.mem1[i + 1]) & 0x7FFF);
}

// Consecutive bytes from position i equal to the byte there, as far as the loaded bytes go.
inline u32 run_length_at(const vars_t& v, std::size_t i) {
    const u8 b = v.mem1[i];
    std::size_t j = i + 1;
    while (j < v.pack_block_end && v.mem1[j] == b) j++;
    return static_cast<u32>(j - i);
}

void init_dicts(vars_t& v) {
    const u16 none = static_cast<u16>(v.dict_size);
    std::fill(v.mem2.begin(), v.mem2.end(), none);
    std::fill(v.mem3.begin(), v.mem3.end(), none);
    for (u32 s = 0; s < v.dict_size; s++) {
        v.mem4[s] = static_cast<u16>(s);
        v.mem5[s] = 0;
    }
    v.last_min_offset = 0;
}

// Takes the slot's previous occupant, the position dict_size bytes back and so the oldest
// entry of its chain, out of that chain.
inline void retire_slot(vars_t& v, u16 old) {
    const u16 none = static_cast<u16>(v.dict_size);
    const u16 h = hash_at(v, v.pack_block_start - v.dict_size);
    v.mem2[h] = old;
    if (old == none) v.mem3[h] = none;
}

// Full step at the current position: the slot leaves its old chain and joins the chain of
// the current hash with the run length there. Returns the run length.
u32 full_step(vars_t& v) {
    const u16 none = static_cast<u16>(v.dict_size);
    const u16 s = v.last_min_offset;
    const u16 old = v.mem4[s];
    v.mem4[s] = none;
    if (old != s) retire_slot(v, old);
    const u16 h = hash_at(v, v.pack_block_start);
    if (v.mem2[h] == none) {
        v.mem2[h] = s;
    } else {
        v.mem4[v.mem3[h]] = s;
    }
    v.mem3[h] = s;
    const u32 r = run_length_at(v, v.pack_block_start);
    v.mem5[s] = static_cast<u16>(r);
    return r;
}

// Takes w positions into the dictionary and moves past them. Of a run of equal bytes only the
// first and the last position join the chains; those between keep their remaining run length.
void encode_matches(vars_t& v, u32 w) {
    u32 r = full_step(v);
    for (;;) {
        v.pack_block_start++;
        v.last_min_offset = static_cast<u16>((v.last_min_offset + 1) % v.dict_size);
        if (--w == 0) return;
        r--;
        if (r <= 1) {
            r = full_step(v);
            continue;
        }
        const u16 s = v.last_min_offset;
        v.mem5[s] = static_cast<u16>(r);
        if (v.mem4[s] != s) {
            retire_slot(v, v.mem4[s]);
            v.mem4[s] = s;
        }
    }
}

// The best match at the current position into match_count and match_offset.
int find_matches(vars_t& v) {
    const std::size_t cur = v.pack_block_start;
    const u8* m = v.mem1.data();
    const u32 dict = v.dict_size;
    const u32 cap = v.max_matches;
    const u32 loaded = static_cast<u32>(v.pack_block_end - cur);
    const u32 r = run_length_at(v, cur);
    const u32 s = v.last_min_offset;
    u32 best_len = 1, best_dist = 0;

    u32 q = v.mem2[hash_at(v, cur)];
    while (q != dict) {
        const u32 d = q < s ? s - q : s + dict - q;
        if (m[cur - d] == m[cur] && m[cur - d + 1] == m[cur + 1]) {
            const u32 rc = v.mem5[q];
            u32 len = 0, dist = 0;
            bool extend = true;
            if (d < rc) {  // the candidate's run covers the current position
                len = r;
                dist = 1;
                extend = false;
            } else if (rc > r) {
                dist = d - (rc - r);
                len = r;
            } else if (rc == r) {
                dist = d;
                len = r;
            } else {
                dist = d;
                len = rc;
                extend = false;
            }
            if (extend) {
                // Lengths past the cap take no part in the choice below, so the
                // extension stops there.
                const u32 limit = std::min(loaded, cap);
                while (len < limit && m[cur + len] == m[cur + len - dist]) len++;
            }
            const u32 capped = std::min(len, cap);
            if (capped > best_len || (capped == best_len && len < cap)) {
                best_len = capped;
                best_dist = dist;
            }
            // A match at the cap is never replaced by a later candidate.
            if (best_len >= cap) break;
        }
        const u32 next = v.mem4[q];
        if (next == q) break;  // a slot in no chain ends the walk
        q = next;
    }
    if (best_len == 2 && best_dist > 256) {
        best_len = 1;
        best_dist = 0;
    }
    v.match_count = static_cast<u16>(best_len);
    v.match_offset = static_cast<u16>(best_dist);
    return 0;
}

// find_matches with a one-step lookahead: when the next position has a strictly longer
// match, the current byte becomes a literal.
void find_and_check_matches(vars_t& v) {
    find_matches(v);
    if (v.match_count == 1 || v.pack_block_max - v.pack_block_start <= 2) return;
    const u16 count = v.match_count, offset = v.match_offset;
    const std::size_t start = v.pack_block_start;
    const u16 slot = v.last_min_offset;
    v.pack_block_start = start + 1;
    v.last_min_offset = static_cast<u16>((slot + 1) % v.dict_size);
    find_matches(v);
    const u16 next = v.match_count;
    v.pack_block_start = start;
    v.last_min_offset = slot;
    if (next > count) {
        v.match_count = 1;
        v.match_offset = 0;
    } else {
        v.match_count = count;
        v.match_offset = offset;
    }
}

// Counts the symbol of bits in the table and appends bits to the token list.
void update_bits_table(vars_t& v, HufTable& t, u16 bits) {
    t[symbol_of(bits)].l1++;
    v.temp.push_back(bits);
}

// Analyses one chunk into the token list and the symbol counts.
void proc_6(vars_t& v) {
    const u32 dict = v.dict_size;
    v.pack_block_left_size = v.pack_block_size;
    v.v17 = 0;
    v.temp.clear();
    v.temp_offset = 0;
    v.input_offset = v.v7 + v.pack_block_pos;
    u16 n = 0;  // literals since the last match
    for (;;) {
        if (v.bytes_left == 0 && v.pack_block_pos == 0) break;
        v.pack_block_start = dict;
        const u32 k = std::min(v.bytes_left, kWindowSize - dict - v.pack_block_pos);
        std::memcpy(v.mem1.data() + dict + v.pack_block_pos, v.input + v.input_offset, k);
        v.bytes_left -= k;
        v.input_offset += k;
        v.pack_block_pos += k;
        v.pack_block_end = v.pack_block_start + v.pack_block_pos;
        v.pack_block_max = std::min(v.pack_block_end, v.pack_block_start + v.pack_block_left_size);

        while (v.pack_block_start + 1 < v.pack_block_max) {
            find_and_check_matches(v);
            const u32 len = v.match_count;
            if (len < 2) {
                encode_matches(v, 1);
                n++;
            } else if (v.pack_block_start + len <= v.pack_block_max) {
                update_bits_table(v, v.raw_table, n);
                update_bits_table(v, v.pos_table, static_cast<u16>(len - 2));
                update_bits_table(v, v.len_table, static_cast<u16>(v.match_offset - 1));
                n = 0;
                encode_matches(v, len);
                v.v17++;
            } else {
                // A match that would run past the chunk's limit starts the next chunk, also
                // when it is the chunk's first: cutting it short here would find the same
                // match again at the same position.
                break;
            }
        }

        const std::size_t analysed = v.pack_block_start - dict;
        v.pack_block_pos = static_cast<u32>(v.pack_block_end - v.pack_block_start);
        std::memmove(v.mem1.data(), v.mem1.data() + v.pack_block_start - dict, dict + v.pack_block_pos);
        if (v.pack_block_max < v.pack_block_end) break;  // the chunk is full
        if (v.bytes_left == 0) {                         // the input is used up: what is left goes as literals
            n = static_cast<u16>(n + v.pack_block_pos);
            v.pack_block_pos = 0;
            break;
        }
        v.pack_block_left_size -= static_cast<u32>(analysed);
    }
    update_bits_table(v, v.raw_table, n);
    v.v17++;
    v.temp_offset = 0;
}

// ---------------------------------------------------------------------------------------------
// Packer: method 1 codes and chunks

// Huffman code lengths from the weights, then the canonical codes.
void proc_16(vars_t& v, HufTable& t, int count) {
    int used = 0, only = 0;
    for (int i = 0; i < count; i++) {
        if (t[i].l1 != 0) {
            used++;
            only = i;
        }
    }
    if (used == 0) return;
    if (used == 1) {
        t[only].bit_depth = 1;
        return;
    }
    while (proc_17(v, t, count)) {
        const u32 a = v.v20, b = v.v21;
        t[a].l1 += t[b].l1;
        t[b].l1 = 0;
        u32 last = a;
        for (u32 e = a; e != 0xFFFF; e = t[e].l2) {
            t[e].bit_depth++;
            last = e;
        }
        for (u32 e = b; e != 0xFFFF; e = t[e].l2) t[e].bit_depth++;
        t[last].l2 = static_cast<u16>(b);
    }
    proc_20(t, count);
}

// Writes a code description: N = 1 + the highest symbol with a code, then N lengths.
void proc_18(vars_t& v, const HufTable& t, int count) {
    int n = 0;
    for (int i = 0; i < count; i++)
        if (t[i].bit_depth != 0) n = i + 1;
    write_bits_m1(v, static_cast<u32>(n), 5);
    for (int i = 0; i < n; i++) write_bits_m1(v, t[i].bit_depth, 4);
}

// Writes one method-1 value: its symbol's code, then for symbols from 2 on the extra bits.
void proc_19(vars_t& v, const HufTable& t, int value) {
    const int s = symbol_of(static_cast<u32>(value));
    write_bits_m1(v, t[s].l3, t[s].bit_depth);
    if (s >= 2) write_bits_m1(v, static_cast<u32>(value - (1 << (s - 1))), s - 1);
}

// Analyses and writes every chunk; false when a chunk covered nothing (never with valid
// settings, but it would otherwise repeat forever).
bool compress_data_1(vars_t& v) {
    while (v.v7 < v.unpacked_size) {
        const u32 before = v.v7;
        clear_table(v.raw_table, 16);
        clear_table(v.len_table, 16);
        clear_table(v.pos_table, 16);
        const std::size_t chunk_start = v.input_offset;
        proc_6(v);
        v.input_offset = chunk_start;
        proc_16(v, v.raw_table, 16);
        proc_16(v, v.len_table, 16);
        proc_16(v, v.pos_table, 16);
        proc_18(v, v.raw_table, 16);
        proc_18(v, v.len_table, 16);
        proc_18(v, v.pos_table, 16);
        write_bits_m1(v, v.v17, 16);
        for (u32 run = 0; run < v.v17; run++) {
            const u16 n = next_token(v);
            proc_19(v, v.raw_table, n);
            v.v7 += n;
            for (u32 i = 0; i < n; i++) update_tmp_crc_data(v, read_from_input(v) ^ static_cast<u8>(v.enc_key));
            if (n != 0) v.enc_key = ror_w(v.enc_key);
            if (run + 1 == v.v17) break;
            const u16 count = next_token(v);   // length - 2
            const u16 offset = next_token(v);  // distance - 1
            proc_19(v, v.len_table, offset);
            proc_19(v, v.pos_table, count);
            v.v7 += count + 2u;
            for (u32 i = 0; i < count + 2u; i++) read_from_input(v);
        }
        v.chunks_count++;
        if (v.v7 == before) return false;
    }
    if (v.bit_count != 0 || !v.tmp_crc_data.empty()) {
        v.pack_token = static_cast<u16>(v.pack_token >> (16 - v.bit_count));
        write_to_output(v, static_cast<u8>(v.pack_token));
        if (v.bit_count > 8 || !v.tmp_crc_data.empty()) write_to_output(v, static_cast<u8>(v.pack_token >> 8));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Packer: method 2 items and chunks

constexpr u8 match_count_bits_table[] = {0, 0, 0, 14, 8, 10, 18, 19, 22};  // by length, 3 to 8
constexpr u8 match_count_bits_count_table[] = {0, 0, 0, 4, 4, 4, 5, 5, 5};
constexpr u8 match_offset_bits_table[] = {0, 6, 8, 9, 21, 23, 29, 31, 40, 41, 44, 45, 56, 57, 60, 61};
constexpr u8 match_offset_bits_count_table[] = {1, 3, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6};

void single_literal(vars_t& v) {
    write_bits_m2(v, 0, 1);
    update_tmp_crc_data(v, read_from_input(v) ^ static_cast<u8>(v.enc_key));
    v.enc_key = ror_w(v.enc_key);
}

// Writes a literal run of n bytes as run items of 12 to 72 bytes and single literals.
void encode_matches_count(vars_t& v, u32 n) {
    while (n > 11) {
        if (n % 4 != 0) {
            single_literal(v);
            n--;
            continue;
        }
        const u32 m = std::min<u32>(n, 72);
        write_bits_m2(v, 0x17, 5);  // 1 0, then length code 9
        write_bits_m2(v, m / 4 - 3, 4);
        for (u32 i = 0; i < m; i++) update_tmp_crc_data(v, read_from_input(v) ^ static_cast<u8>(v.enc_key));
        v.enc_key = ror_w(v.enc_key);
        n -= m;
    }
    while (n-- > 0) single_literal(v);
}

void write_match_offset(vars_t& v, u32 offset) {  // offset = distance - 1
    const u32 h = offset >> 8;
    write_bits_m2(v, match_offset_bits_table[h], match_offset_bits_count_table[h]);
    update_tmp_crc_data(v, static_cast<u8>(offset));
}

void write_match_m2(vars_t& v, u32 length, u32 offset) {
    if (length == 2) {
        write_bits_m2(v, 6, 3);  // 1 1 0
        update_tmp_crc_data(v, static_cast<u8>(offset));
        return;
    }
    if (length <= 8) {
        write_bits_m2(v, match_count_bits_table[length], match_count_bits_count_table[length]);
    } else {
        write_bits_m2(v, 0xF, 4);
        update_tmp_crc_data(v, static_cast<u8>(length - 8));
    }
    write_match_offset(v, offset);
}

bool compress_data_2(vars_t& v) {
    while (v.v7 < v.unpacked_size) {
        const u32 before = v.v7;
        const std::size_t chunk_start = v.input_offset;
        proc_6(v);
        v.input_offset = chunk_start;
        for (u32 run = 0; run < v.v17; run++) {
            const u16 n = next_token(v);
            v.v7 += n;
            encode_matches_count(v, n);
            if (run + 1 == v.v17) break;
            const u16 count = next_token(v);
            const u16 offset = next_token(v);
            write_match_m2(v, count + 2u, offset);
            v.v7 += count + 2u;
            for (u32 i = 0; i < count + 2u; i++) read_from_input(v);
        }
        write_bits_m2(v, 0xF, 4);  // end of chunk, then whether another chunk follows
        update_tmp_crc_data(v, 0);
        write_bits_m2(v, v.v7 < v.unpacked_size ? 1 : 0, 1);
        v.chunks_count++;
        if (v.v7 == before) return false;
    }
    v.pack_token = static_cast<u16>(v.pack_token << (8 - v.bit_count));
    if (v.bit_count != 0 || !v.tmp_crc_data.empty()) write_to_output(v, static_cast<u8>(v.pack_token));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Packer: the block

// Sets up the record for packing data with the options.
RncCode setup_pack(vars_t& v, std::span<const u8> data, const RncPackOptions& opt) {
    if (opt.method != 1 && opt.method != 2) return RncCode::bad_settings;
    if (data.size() <= rnc_header_size) return RncCode::too_short;
    if (data[0] == 'R' && data[1] == 'N' && data[2] == 'C') return RncCode::already_packed;
    if (data.size() > rnc_max_unpacked) return RncCode::too_large;
    const u32 largest = opt.method == 2 ? 0x1000 : 0x8000;
    v.method = static_cast<u32>(opt.method);
    v.dict_size = opt.dict_size == 0 ? largest : std::clamp<u32>(opt.dict_size, 0x400, largest);
    v.max_matches = opt.method == 2 ? 0xFF : 0x1000;
    v.enc_key = opt.key;
    v.input = data.data();
    v.file_size = static_cast<u32>(data.size());
    v.unpacked_size = v.bytes_left = v.file_size;
    v.input_offset = 0;
    v.mem1.assign(kWindowSize + 1, 0);  // one spare byte: the hash of the last loaded byte
    v.mem2.assign(kHashSize, 0);
    v.mem3.assign(kHashSize, 0);
    v.mem4.assign(kHashSize, 0);
    v.mem5.assign(kHashSize, 0);
    init_dicts(v);
    return RncCode::ok;
}

RncCode do_pack_data(vars_t& v) {
    std::vector<u8>& out = *v.output;
    out.clear();
    out.reserve(v.file_size + v.file_size / 8 + 64);
    out.resize(rnc_header_size, 0);
    std::size_t at = 0;
    write_dword_be(out.data(), at, 0x524E4300u | (v.method & 0xFF));
    write_dword_be(out.data(), at, v.unpacked_size);

    const u16 key = v.enc_key;
    write_bits(v, 0, 1);
    write_bits(v, key != 0 ? 1 : 0, 1);
    const bool done = v.method == 2 ? compress_data_2(v) : compress_data_1(v);
    for (u8 b : v.tmp_crc_data) write_to_output(v, b);
    v.tmp_crc_data.clear();
    v.enc_key = key;
    if (!done) return RncCode::damaged;

    // Leeway: how far the stream's end may lie behind the unpacked bytes' end for the block
    // to be unpacked in place. Input that did not shrink makes U - P negative.
    const s64 diff = static_cast<s64>(v.unpacked_size) - static_cast<s64>(v.packed_size);
    s64 leeway = diff < static_cast<s64>(v.leeway) ? static_cast<s64>(v.leeway) - diff : 0;
    if (v.method == 2) leeway += 2;
    v.leeway = static_cast<u32>(leeway);

    at = 8;
    write_dword_be(out.data(), at, v.packed_size);
    write_word_be(out.data(), at, v.unpacked_crc);
    write_word_be(out.data(), at, v.packed_crc);
    out[at++] = static_cast<u8>(v.leeway);
    out[at++] = static_cast<u8>(v.chunks_count);
    return RncCode::ok;
}

}  // namespace

RncCode rnc_pack(std::span<const u8> data, std::vector<u8>& block, const RncPackOptions& opt) {
    vars_t v;
    const RncCode c = setup_pack(v, data, opt);
    if (c != RncCode::ok) return c;
    std::vector<u8> out;
    v.output = &out;
    const RncCode r = do_pack_data(v);
    if (r == RncCode::ok) block = std::move(out);
    return r;
}

std::vector<std::vector<u16>> rnc_chunk_tokens(std::span<const u8> data, const RncPackOptions& opt) {
    std::vector<std::vector<u16>> chunks;
    vars_t v;
    if (setup_pack(v, data, opt) != RncCode::ok) return chunks;
    // The analysis alone, advancing over each chunk as the writing pass would.
    while (v.v7 < v.unpacked_size) {
        clear_table(v.raw_table, 16);
        clear_table(v.len_table, 16);
        clear_table(v.pos_table, 16);
        proc_6(v);
        // Tokens: a run, then (length - 2, distance - 1, run) for each match.
        u32 covered = 0;
        for (std::size_t i = 0; i < v.temp.size(); i++) {
            if (i % 3 == 0) covered += v.temp[i];
            if (i % 3 == 1) covered += v.temp[i] + 2u;
        }
        chunks.push_back(v.temp);
        if (covered == 0) break;
        v.v7 += covered;
    }
    return chunks;
}

RncCode rnc_decode(std::span<const u8> data, std::vector<u8>& out, u16 key, std::size_t* block_size) {
    vars_t v;
    v.input = data.data();
    v.file_size = static_cast<u32>(std::min<std::size_t>(data.size(), 0xFFFFFFFFu));
    v.enc_key = key;
    std::vector<u8> produced;
    v.output = &produced;
    const RncCode c = do_unpack_data(v, block_size);
    if (c == RncCode::ok) out = std::move(produced);
    return c;
}

long rnc_unpack(const u8* in, std::size_t n, std::vector<u8>& out) {
    if (n <= 17) return -1;
    std::vector<u8> produced;
    if (rnc_decode(std::span<const u8>(in, n), produced) != RncCode::ok) return -1;
    out = std::move(produced);
    return static_cast<long>(out.size());
}

u16 rnc_crc16(std::span<const u8> bytes) { return crc_block(bytes.data(), 0, bytes.size()); }

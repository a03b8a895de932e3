// The RNC ProPack codec: packs a buffer into one RNC ProPack block and unpacks such a block
// again. Method 1 is LZ77 with Huffman codes made afresh for each chunk of 12288 positions,
// method 2 LZ77 with fixed prefix codes; both blocks carry CRC-16s of the packed stream and
// of the unpacked bytes, and may be keyed (literal bytes XORed with a rotating 16-bit key).
//
// The importer unpacks the game archive's packed records with rnc_unpack; test code and the
// codec's command-line tool pack and unpack memory buffers with rnc_pack and rnc_decode.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "cpu.h"

// Result codes of the codec (the command-line tool prints and returns them).
enum class RncCode : int {
    ok = 0,
    bad_settings = 1,    // pack: a method other than 1 or 2
    too_short = 2,       // pack: an input of 18 bytes or less
    already_packed = 3,  // pack: the input begins with "RNC"
    packed_crc = 4,      // the packed CRC does not match the stream bytes
    unpacked_crc = 5,    // the bytes produced do not match the unpacked CRC
    not_rnc = 6,         // fewer than 18 bytes, or no "RNC" at the start
    bad_header = 7,      // the block is longer than the data, or its unpacked size is impossible
    damaged = 8,         // the stream runs past its end, past the unpacked size or before the
                         // first byte, or holds a code its table lacks
    too_large = 9,       // pack: an input longer than rnc_max_unpacked
    key_required = 10,   // the block is keyed and no key was given
    not_found = 11,      // the tool's search found no block
};

constexpr std::size_t rnc_header_size = 18;
// Largest unpacked size the codec accepts (and so the largest input it packs).
constexpr u32 rnc_max_unpacked = 0x1E00000;

struct RncPackOptions {
    int method = 1;     // 1 or 2
    u16 key = 0;        // 0: not keyed
    u32 dict_size = 0;  // history length: 1024 up to 32768 (method 1) or 4096 (method 2);
                        // 0 takes the largest, other values are brought into that range
};

// Packs data into one block (header and stream), replacing block's contents. Input that does
// not shrink still gives a complete block, longer than the input.
RncCode rnc_pack(std::span<const u8> data, std::vector<u8>& block, const RncPackOptions& opt = {});

// Unpacks the block at the start of data (which may go on past the block) into out, with the
// key for a keyed block. block_size, when given, receives the block's length with its header
// once the header has been read (the header fits the data and the packed CRC matches).
RncCode rnc_decode(std::span<const u8> data, std::vector<u8>& out, u16 key = 0, std::size_t* block_size = nullptr);

// The importer's form: the unpacked length (the block's unpacked size), or -1 for any failure,
// in which case out is left as it was.
long rnc_unpack(const u8* in, std::size_t n, std::vector<u8>& out);

// CRC-16 of the blocks (CRC-16/ARC: reflected polynomial 0xA001, initial value 0).
u16 rnc_crc16(std::span<const u8> bytes);

// Test seam: the packer's token list of each chunk (a literal-run length, then for each match
// its length - 2, its distance - 1 and the next literal-run length).
std::vector<std::vector<u16>> rnc_chunk_tokens(std::span<const u8> data, const RncPackOptions& opt = {});

// The FAT12 reader of the importer: one file of a floppy disk image's root directory.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cpu.h"

// What a look for one root-directory file found: the file whole, no such file (or no FAT12
// image at all), or an entry whose size or cluster chain does not give the file.
enum class Fat12Status { found, absent, damaged };
struct Fat12File {
    Fat12Status status = Fat12Status::absent;
    std::vector<u8> bytes;         // the file, when found
    const char* damage = nullptr;  // why, when damaged
};
// The root-directory file named want (compared ignoring case, as "GLOAM.1"), read whole
// through the first FAT.
Fat12File fat12_find(std::span<const u8> img, std::string_view want);

// The bytes of the file, or nothing when the image is refused or the file cannot be read whole.
std::optional<std::vector<u8>> fat12_file(std::span<const u8> img, std::string_view want);

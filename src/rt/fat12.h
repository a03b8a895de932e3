// The FAT12 reader of the importer: one file of a floppy disk image's root directory.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cpu.h"

// The bytes of the root-directory file named want (compared ignoring case, as "GLOAM.1"), or
// nothing when the image is refused or the file cannot be read whole from the first FAT.
std::optional<std::vector<u8>> fat12_file(std::span<const u8> img, std::string_view want);

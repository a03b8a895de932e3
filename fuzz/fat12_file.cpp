// The importer's FAT12 reader on a floppy image: each archive volume's file is looked up. A file
// found is no larger than the image, a damaged one says why, and the name is matched
// regardless of case.
#include <cctype>

#include "fat12.h"
#include "fuzz.h"

BRAK_FUZZ_TARGET(fat12_file, {.unit_runs = 2000, .hot = 4096, .hot_share = 0.875}) {
    for (const char* name : {"GLOAM.1", "GLOAM.2", "GLOAM.3", "GLOAM.4"}) {
        const Fat12File f = fat12_find(in, name);
        if (f.status == Fat12Status::found)
            FUZZ_CHECK(f.bytes.size() <= in.size(), "%s of %zu bytes in an image of %zu", name, f.bytes.size(),
                       in.size());
        FUZZ_CHECK((f.status == Fat12Status::damaged) == (f.damage != nullptr), "%s: a damage without its cause",
                   name);
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const Fat12File g = fat12_find(in, lower);
        FUZZ_CHECK(f.status == g.status && f.bytes == g.bytes, "%s and %s read differently", name, lower.c_str());
        const auto file = fat12_file(in, name);
        FUZZ_CHECK(file.has_value() == (f.status == Fat12Status::found), "fat12_file and fat12_find differ on %s",
                   name);
    }
}

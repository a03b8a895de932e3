// The importer's FAT12 reader on a floppy image: each archive volume's file is looked up; a
// file found is no larger than the image, and the name is matched regardless of case.
#include "fat12.h"
#include "fuzz.h"

BRAK_FUZZ_TARGET(fat12_file, {.unit_runs = 2000, .hot = 4096, .hot_share = 0.875}) {
    for (const char* name : {"GLOAM.1", "GLOAM.2", "GLOAM.3", "GLOAM.4"}) {
        const auto f = fat12_file(in, name);
        if (f) FUZZ_CHECK(f->size() <= in.size(), "%s of %zu bytes in an image of %zu", name, f->size(), in.size());
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto g = fat12_file(in, lower);
        FUZZ_CHECK(f == g, "%s and %s read differently", name, lower.c_str());
    }
}

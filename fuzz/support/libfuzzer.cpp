// The entry of a fuzz executable: it is linked with one target file, whose function libFuzzer
// calls with every input.
#include <cstdio>
#include <cstdlib>

#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    static const fuzz::Target& target = [] {
        if (fuzz::targets().size() != 1) {
            std::fprintf(stderr, "a fuzz executable holds one target, not %zu\n", fuzz::targets().size());
            std::abort();
        }
        return fuzz::targets().front();
    }();
    target.run(fuzz::Input(data, size));
    return 0;
}

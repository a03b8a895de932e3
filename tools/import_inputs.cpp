// import_inputs: writes the inputs of the scripted import runs into a folder
// (tests/import/scripted_inputs.h says what they are).
//
//   import_inputs DIR
#include <cstdio>
#include <exception>

#include "scripted_inputs.h"

int main(int argc, char** argv) try {
    if (argc != 2) {
        std::fprintf(stderr, "usage: import_inputs DIR\n");
        return 1;
    }
    synth::write_scripted_inputs(argv[1]);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "import_inputs: %s\n", e.what());
    return 1;
}

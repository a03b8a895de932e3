// The program's entry: the host shell starts the game from the program file's folder.
#include <clocale>

#include "host.h"
#include "platform.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Narrow paths (the program's folder, the player's copy) are in the ANSI code page, as the
    // "A" functions and fopen take them. std::filesystem converts narrow strings through the C
    // runtime's LC_CTYPE, so it must be the same code page, or a folder with letters outside
    // ASCII would name other folders when the game's files are looked up or listed.
    std::setlocale(LC_CTYPE, ".ACP");
#endif
    return host_main(platform_program_path().c_str(), argc, argv);
}

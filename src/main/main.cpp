// The program's entry: the host shell starts the game from the program file's folder.
#include "host.h"
#include "platform.h"

int main(int argc, char** argv) { return host_main(platform_program_path().c_str(), argc, argv); }

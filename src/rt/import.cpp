// The game importer (interim: nothing can be imported yet).
#include "host.h"
#include "import.h"

int game_import(const char* src) {
    host_log("import: %s not found", src);
    return 0;
}

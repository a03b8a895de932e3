// The game-run targets: the synthetic game in the program's folder with one of its files
// replaced by the input, run in process from the game's start for a fixed number of frames
// through the exit hook. A damaged file must end in the game's own handling or in a refusal with
// its log line, never in a fault the sanitizers see, a hang, or a file outside the game folder.
#pragma once

#include <string>

#include "dosrt.h"
#include "fuzz.h"
#include "gm.h"
#include "host_state.h"
#include "synthetic_game.h"

namespace fuzz {

// The game's road from its start: the title (the start-up, both pictures, the menu), or a new
// game (Space at the menu, Enter through the intro) into room 0 and a few hundred frames of
// random play there, or the menu's restore (Esc at the menu, `slot` times Down, Enter) and the
// restored room's first frames.
enum class Road { title, room, restore };

inline int road_frames(Road r) { return r == Road::title ? 400 : r == Road::room ? 2400 : 700; }

// Writes the synthetic game (GLOAM.EXE, GLOAM.CFG and DATA) afresh; `name` (relative to the
// game folder, empty for none) then holds `bytes`. The files are made once per process.
inline void game_folder(const std::string& name, Input bytes) {
    static const std::vector<synthetic::DataFile> data = synthetic::data_files();
    static const Bytes exe = synthetic::make_exe(), cfg = synthetic::make_config({});
    fresh_folder();
    write_file(game() / "GLOAM.EXE", exe);
    write_file(game() / "GLOAM.CFG", cfg);
    for (const synthetic::DataFile& f : data) write_file(game() / synthetic::kDataDir / f.name, f.bytes);
    if (!name.empty()) write_file(game() / name, bytes);
}

// The load module of the synthetic game as the host leaves it in memory.
inline const Bytes& game_image() {
    static const Bytes image = synthetic::load_module();
    return image;
}

// Runs the game along the road (from `image`, the synthetic game's when null); returns the exit
// code (-1 when the start returned).
inline int play(Road road, int slot = 0, const Bytes* image = nullptr) {
    start_machine(image ? *image : game_image(), synthetic::kStackTop, 4000 * 2400);
    host.max_frames = road_frames(road);
    if (road == Road::room) {
        host.ev[0] = TestEvent{60, EventKind::Key, 0x39, 0, 6};
        host.ev[1] = TestEvent{200, EventKind::Key, 0x1C, 0, 20};
        host.ev[2] = TestEvent{400, EventKind::Key, 0x1C, 0, 20};
        host.nev = 3;
        host.rnd_seed = 27;
        host.rnd_from = 2000;
    } else if (road == Road::restore) {
        host.ev[0] = TestEvent{60, EventKind::Key, 0x39, 0, 6};
        host.ev[1] = TestEvent{200, EventKind::Key, 0x01, 0, 12};
        host.nev = 2;
        for (int k = 0; k < slot && host.nev + 1 < kMaxEvents; ++k)
            host.ev[host.nev++] = TestEvent{260 + 30 * k, EventKind::Key, 0x50, 0, 12};
        host.ev[host.nev++] = TestEvent{500, EventKind::Key, 0x1C, 0, 12};
    }
    const int code = call(gm_01_001a);
    host_reset();
    dos_services_reset();  // closes what the run left open
    const auto out = strays({"prog/game", "prog/misses.txt", "prog/brackwold.ini"});
    FUZZ_CHECK(out.empty(), "the run wrote %s outside the game folder", out.empty() ? "" : out[0].c_str());
    return code;
}

}  // namespace fuzz

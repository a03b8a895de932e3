// make_game: writes the synthetic game, a small `game` folder of our own making that the
// program runs like a player's copy (tests/support/synthetic_game.h says what it holds).
//
//   make_game GAME_DIR [--music N] [--effects N] [--input N] [--optional N] [--room N]
//                      [--hook ROOM:OFFSET] [--no-config] [--roam]
//   make_game --floppies DIR [the same options]
//   make_game --installed DIR [the same options]
//   make_game --probes N      (title N's probe points: "x y rrggbb" per line)
//   make_game --probes intro  (the intro pictures' probe points, each picture as its palette
//                              lights it: "slot x y rrggbb" per line, slots 0 to 15 in order)
//   make_game --probes room   (room 0's first picture, a point in each screen column)
//   make_game --probes objects (room 0's objects and overlay as the room object reset places them)
//   make_game --probes panel|items   (the open icon panel's probe points, the same way)
//   make_game --probes savelist      (the restore panel's slot list with slot 2 named "AB")
//   make_game --probes walk   (what room 0's dumps show once its objects play: "name value...")
//   make_game --probes hooks  (what room 4's dumps show with a hook of ours: "name value...")
//   make_game --probes zones2 (room 2's zones to click, at their bottom rows: "end|exit|event x y"
//                             per line)
//   make_game --probes pickup (room 0's pick-up runs: "foot x y" where the player's foot point
//                             ends, "object29|object58 x0 y0 x1 y1 rrggbb" the objects' boxes,
//                             "player rrggbb..." the colours of the player's frames)
//   make_game --probes responses  (room 3 after the response to object 15: "player|before|after x y
//                             rrggbb", the player's body after the walk, record 3 before and after)
//   make_game --melody        (the title song's melody: "seconds hz" per note, in order)
//   make_game --player-colour pair|event|head  (the body colour "rrggbb" of the player frame that
//                             the pair (177, 175) or event zone 3 shows, or the colour of the
//                             head every player frame has)
//
// GAME_DIR is the `game` folder next to the program. The device bytes go into its GLOAM.CFG
// (default: no music, no effects, mouse, optional objects on); --no-config leaves the file out.
// --room N makes a new game start in room N; --hook ROOM:OFFSET (room 0 to 77, the offset in
// hex) writes that room's word of the room hook table. --roam makes the game one for random
// play to roam for hours: rooms joined both ways, no end zone, a SaveFile with used slots.
// --floppies writes the same game as a player's copy instead: DIR/disk1.img to disk4.img, four
// 1.44 MB FAT12 images holding the archive volumes GLOAM.1 to GLOAM.4, with filler records of
// our own so that the importer finds as many files as in a complete copy. --installed writes the
// same files as an installed DOS copy: DIR/GLOAM.EXE, DIR/GLOAM.CFG and DIR/DATA/... (the importer
// takes GLOAM.EXE and the files of DATA; the first start then writes the default GLOAM.CFG).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "synth.h"
#include "synthetic_game.h"

namespace {

// Points of the pictures that a frame dump is checked at: bands, grid lines and a letter.
struct Probe {
    int x, y;
};
constexpr Probe kProbes1[] = {{10, 10},  {10, 40},  {10, 60}, {10, 85}, {10, 110}, {10, 135},
                              {10, 160}, {10, 190}, {32, 5},  {5, 64},  {78, 79},  {300, 12}};
constexpr Probe kProbes2[] = {{5, 5},    {40, 5},   {70, 20},  {100, 20}, {140, 20}, {170, 20}, {200, 20},
                              {230, 20}, {270, 20}, {300, 20}, {16, 10},  {10, 40},  {54, 86}};

int usage() {
    std::fprintf(
        stderr,
        "usage: make_game GAME_DIR [--music N] [--effects N] [--input N] [--optional N] [--room N]\n"
        "                 [--hook ROOM:OFFSET] [--no-config] [--roam]\n"
        "       make_game --floppies DIR [the same options]\n"
        "       make_game --installed DIR [the same options]\n"
        "       make_game --probes 1|2|intro|room|objects|panel|items|savelist|zones2|walk|pickup|responses|hooks\n"
        "       make_game --melody\n"
        "       make_game --player-colour pair|event|head\n");
    return 1;
}

// The four floppy images of the game's archive.
bool write_floppies(const std::filesystem::path& dir, const synthetic::Options& opt) {
    std::vector<synth::File> files;
    for (const synthetic::ArchiveFile& f : synthetic::archive_files(opt)) files.push_back({f.name, f.bytes, f.method});
    const synth::Volumes v = synth::volumes(synth::archive(files));
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int k = 1; k <= 4; ++k) {
        const std::filesystem::path p = dir / ("disk" + std::to_string(k) + ".img");
        synth::write(p, synth::floppy(v, {k}));
        if (!std::filesystem::is_regular_file(p, ec)) {
            std::fprintf(stderr, "make_game: cannot write %s\n", p.string().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 && std::strcmp(argv[2], "intro") == 0) {
        for (int slot = 0; slot < 16; ++slot)
            for (const synthetic::Point& p : synthetic::intro_probes(slot))
                std::printf("%d %d %d %06x\n", slot, p.x, p.y, synthetic::intro_probe_colour(slot, p.x, p.y));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 && std::strcmp(argv[2], "room") == 0) {
        for (const synthetic::Probe& p : synthetic::room_probes()) std::printf("%d %d %06x\n", p.x, p.y, p.colour);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 && std::strcmp(argv[2], "objects") == 0) {
        for (const synthetic::Probe& p : synthetic::object_probes()) std::printf("%d %d %06x\n", p.x, p.y, p.colour);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 && std::strcmp(argv[2], "walk") == 0) {
        const synthetic::WalkProbes p = synthetic::walk_probes();
        std::printf("player_body %06x\nplayer_nose %06x\nfoot_x %d\nfollower %06x\n", p.left_body, p.nose,
                    p.target_foot_x, p.follower);
        std::printf("spawn %06x %06x %06x %06x\n", p.spawns[0], p.spawns[1], p.spawns[2], p.spawns[3]);
        std::printf("scatter_box %d %d %d %d\n", p.box_x0, p.box_y0, p.box_x1, p.box_y1);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 && std::strcmp(argv[2], "hooks") == 0) {
        const synthetic::HookProbes p = synthetic::hook_probes();
        std::printf("record7 %06x\nrecord8 %06x\nrecord8_start %d %d\nrecord8_end %d %d\nrecord8_clamped %d %d\n",
                    p.record7, p.record8, p.x8, p.y8_start, p.x8, p.y8_end, p.x8, p.y8_clamped);
        std::printf("record7_offset %d %d\nsize %d\n", p.dx7, p.dy7, p.size);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 && std::strcmp(argv[2], "pickup") == 0) {
        const synthetic::PickupProbes p = synthetic::pickup_probes();
        std::printf("foot %d %d\n", p.foot_x, p.foot_y);
        for (int i = 0; i < 2; ++i) {
            const auto& b = p.objects[i];
            std::printf("object%d %d %d %d %d %06x\n", i == 0 ? 29 : 58, b.x0, b.y0, b.x1, b.y1, b.colour);
        }
        std::printf("player");
        for (u32 c : p.player_colours) std::printf(" %06x", c);
        std::printf("\n");
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 &&
        (std::strcmp(argv[2], "panel") == 0 || std::strcmp(argv[2], "items") == 0)) {
        for (const synthetic::PanelProbe& p : synthetic::panel_probes(argv[2][0] == 'i'))
            std::printf("%d %d %06x\n", p.x, p.y, p.colour);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 && std::strcmp(argv[2], "savelist") == 0) {
        for (const synthetic::PanelProbe& p : synthetic::save_list_probes())
            std::printf("%d %d %06x\n", p.x, p.y, p.colour);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 && std::strcmp(argv[2], "zones2") == 0) {
        for (const synthetic::ZoneRec& z : synthetic::room2_zones())
            std::printf("%s %d %d\n", z.type == 1 ? "end" : z.type == 2 ? "exit" : "event", (z.x1 + z.x2) / 2, z.y2);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0 && std::strcmp(argv[2], "responses") == 0) {
        const synthetic::ResponseProbes r = synthetic::response_probes();
        std::printf("player %d %d %06x\n", r.player.x, r.player.y, r.player.colour);
        std::printf("before %d %d %06x\n", r.record3_before.x, r.record3_before.y, r.record3_before.colour);
        std::printf("after %d %d %06x\n", r.record3_after.x, r.record3_after.y, r.record3_after.colour);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--probes") == 0) {
        const int n = std::atoi(argv[2]);
        if (n != 1 && n != 2) return usage();
        const Probe* b = n == 1 ? kProbes1 : kProbes2;
        const Probe* e = n == 1 ? std::end(kProbes1) : std::end(kProbes2);
        for (const Probe* p = b; p != e; ++p)
            std::printf("%d %d %06x\n", p->x, p->y, synthetic::probe_colour(n, p->x, p->y));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--player-colour") == 0) {
        const bool event = std::strcmp(argv[2], "event") == 0, head = std::strcmp(argv[2], "head") == 0;
        if (!event && !head && std::strcmp(argv[2], "pair") != 0) return usage();
        std::printf("%06x\n", head ? synthetic::player_head_colour()
                                   : synthetic::player_body_colour(synthetic::dispatch_frame(event)));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--melody") == 0) {
        for (const synthetic::Note& n : synthetic::title_melody()) std::printf("%.4f %.2f\n", n.seconds, n.hz);
        return 0;
    }
    const bool floppies = argc >= 3 && std::strcmp(argv[1], "--floppies") == 0;
    const bool installed = argc >= 3 && std::strcmp(argv[1], "--installed") == 0;
    const bool copy = floppies || installed;
    if (argc < 2 || (argv[1][0] == '-' && !copy)) return usage();
    const char* target = copy ? argv[2] : argv[1];
    synthetic::Options opt;
    for (int i = copy ? 3 : 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> u8 { return i + 1 < argc ? static_cast<u8>(std::atoi(argv[++i])) : 0; };
        if (a == "--music")
            opt.music_device = value();
        else if (a == "--effects")
            opt.effects_device = value();
        else if (a == "--input")
            opt.input_device = value();
        else if (a == "--optional")
            opt.optional_objects = value();
        else if (a == "--room" && i + 1 < argc)
            opt.start_room = std::atoi(argv[++i]);
        else if (a == "--hook" && i + 1 < argc) {
            const std::string v = argv[++i];
            const size_t colon = v.find(':');
            if (colon == std::string::npos) return usage();
            char* end = nullptr;
            const long room = std::strtol(v.c_str(), &end, 10);
            const unsigned long off = std::strtoul(v.c_str() + colon + 1, &end, 16);
            if (room < 0 || room > 77 || off > 0xFFFF || end == v.c_str() + colon + 1 || *end != 0) return usage();
            opt.hook_room = static_cast<int>(room);
            opt.hook_offset = static_cast<u16>(off);
        } else if (a == "--no-config")
            opt.write_config = false;
        else if (a == "--roam")
            opt.roam = true;
        else
            return usage();
    }
    if (floppies) {
        if (!write_floppies(target, opt)) return 1;
        std::printf("synthetic game written to %s as four floppy images\n", target);
        return 0;
    }
    if (installed) {
        std::string error;
        if (!synthetic::write_installed(target, opt, &error)) {
            std::fprintf(stderr, "make_game: %s\n", error.c_str());
            return 1;
        }
        std::printf("synthetic game written to %s as an installed copy\n", target);
        return 0;
    }
    std::string error;
    if (!synthetic::write_game(target, opt, &error)) {
        std::fprintf(stderr, "make_game: %s\n", error.c_str());
        return 1;
    }
    std::printf("synthetic game written to %s\n", target);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "make_game: %s\n", e.what());
    return 1;
}

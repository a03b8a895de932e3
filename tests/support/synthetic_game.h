// The synthetic game: a small but complete `game` folder of our own making, in the layout the
// importer writes for an installed copy (GLOAM.EXE and GLOAM.CFG at the top, the data files in
// DATA, the folder the game changes into at start-up). Its GLOAM.EXE is an MZ executable whose
// code-segment bytes are never run (the game code is our compiled functions); what matters is
// the data the game code reads there and in the data segment, at the offsets the game uses.
//
// Everything the game reads is listed in one place, synthetic_game.cpp's `image_layout` (the
// words and strings of the code and data segments, by name and offset) and `data_files` (the
// files of DATA). A later part of the game that reads more adds its entries there; the builder
// refuses two entries that overlap.
//
// The pictures are easy to tell apart in a frame dump: the first title has eight horizontal
// colour bands, a grid and the word GLOAM; the second has ten vertical bands, a grid and the
// word BRACKWOLD. `probe_colour` gives the colour a pixel of either must show. The intro's
// sixteen pictures each show their slot number over bands of their own colours. The title song
// (AdLib song 1, which the main routine starts at the title) is a tune of our own; `title_melody`
// gives the notes a recording of it must show. The sample bank and the effect tables give every
// back end of the sound-effect dispatcher something to play.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cpu.h"

namespace synthetic {

struct Options {
    // GLOAM.CFG: the device bytes (music 0 none, 2 AdLib, 4 MPU-401; effects 0 none, 1 PC
    // speaker, 3 Sound Blaster, 4 MPU-401; input 1 mouse, 2 joystick, other keyboard).
    u8 music_device = 0;
    u8 effects_device = 0;
    u8 input_device = 1;
    u8 optional_objects = 1;
    bool write_config = true;  // false: no GLOAM.CFG (the host writes its default)
    // The room a new game starts in (the word at DS:0x7480, the new game's entry of
    // `exit_room_table`); -1 keeps the image's own.
    int start_room = -1;
    // One word of `room_hook_table` (CS:0x17A3, 78 words by room, all 0 in the image): room
    // `hook_room` (0 to 77; -1 none) gets the hook at `hook_offset`.
    int hook_room = -1;
    u16 hook_offset = 0;
    // A game for random play to roam for hours: rooms 0 to 4 joined by exits both ways, plain,
    // exit and event zones in each, objects and a hook in every room, a SaveFile with used slots;
    // no end zone and nothing else that ends the game.
    bool roam = false;
};

// The layout of the executable.
constexpr u16 kCodeParas = 0x0F31;   // code segment: 0x1010 .. 0x1F41 after loading
constexpr u32 kDataBytes = 0x10000;  // data segment: 0x1F41 .. 0x2F41
constexpr u16 kStackParas = 0x0040;  // the stack segment above it; SP at its top
constexpr u16 kStackTop = 0x0400;

// Data folder below `game` and the file names of the game image.
inline constexpr const char* kDataDir = "DATA";

// GLOAM.EXE as bytes (the options' start room in its image).
std::vector<u8> make_exe(const Options& opt = {});
// The load module as the host leaves it in memory (relocated for load segment 0x1010): code
// segment, then data segment.
std::vector<u8> load_module(const Options& opt = {});
// GLOAM.CFG for the options.
std::vector<u8> make_config(const Options& opt);

// One data file of DATA: its name as the game image spells it and its bytes.
struct DataFile {
    std::string name;
    std::vector<u8> bytes;
};
std::vector<DataFile> data_files();  // the files of the default options
std::vector<DataFile> data_files(const Options& opt);

// Writes the whole folder (game_dir is the `game` folder itself, created when missing).
// Returns false with a message in *error when a file cannot be written.
bool write_game(const std::filesystem::path& game_dir, const Options& opt, std::string* error);

// The folder as the records of an archive: name (folders separated by '\'), bytes, and the RNC
// method the record is packed with (0: stored). Besides the files of write_game, filler records
// of our own in DATA (some of them packed) bring the count to what a complete copy has, so that
// the importer takes the archive.
struct ArchiveFile {
    std::string name;
    std::vector<u8> bytes;
    int method = 0;
};
constexpr int kArchiveFiles = 110;
std::vector<ArchiveFile> archive_files(const Options& opt);

// Writes the archive's files as an installed DOS copy: dir/GLOAM.EXE, dir/GLOAM.CFG and dir/DATA/...
// Returns false with a message in *error when a file cannot be written.
bool write_installed(const std::filesystem::path& dir, const Options& opt, std::string* error);

// The unpacked 320 x 200 chunky pixels of title picture 1 or 2, and its 768-byte palette.
std::vector<u8> title_pixels(int n);
std::vector<u8> title_palette(int n);
// 0x00RRGGBB of pixel (x, y) of title n as the presenter shows it (6-bit DAC values x 255 / 63).
u32 probe_colour(int n, int x, int y);

// The intro: the file names of picture slot n (0 to 15) and of palette k (1 to 3), slot n's
// unpacked 320 x 200 chunky pixels (its number in large digits over bands of its own colours),
// palette k's 768 bytes, the palette the intro shows slot n in, and points of slot n that a
// frame dump is checked at with their colour under that palette (0x00RRGGBB).
std::string intro_picture_file(int slot);
std::string intro_palette_file(int k);
std::vector<u8> intro_pixels(int slot);
std::vector<u8> intro_palette(int k);
int intro_palette_of(int slot);
struct Point {
    int x, y;
};
std::vector<Point> intro_probes(int slot);
u32 intro_probe_colour(int slot, int x, int y);

// Room r's palette as the DAC holds it after entering the room (colours 0 to 191 from its
// picture file, the sprite colours from 192), and the 320 x 200 chunky picture its ten columns
// from scroll column `column` on make.
std::vector<u8> room_palette(int room);
std::vector<u8> room_view(int room, int column);
// Points of room 0's first picture (scroll column 0), one in each screen column, in row 190
// below every figure of the room (its objects, the spawns drifting up, the player): x, y and
// the colour 0x00RRGGBB a frame dump shows there.
struct Probe {
    int x, y;
    u32 colour;
};
std::vector<Probe> room_probes();
// Points of room 0's objects and its overlay as the room object reset places them (scroll column
// 0, before any tick): the middle of each first frame, and of the overlay above the object behind
// it; the optional object's only when `optional` (GLOAM.CFG's byte 11 not 0).
std::vector<Probe> object_probes(bool optional = true);
// Room 2's ZoneRecords: its exit to room 0 (exit 2) at the left edge, event zone 3 (the
// dispatch's event) below the player's start, an event zone of id 5 without an event in the
// middle, its end zone at the right edge. They belong in the one
// ZoneFile of all rooms.
struct ZoneRec {
    u8 type, id;
    s16 x1, y1, x2, y2;
};
std::vector<ZoneRec> room2_zones();

// The roaming game (Options::roam): the zones of room r (0 to 4) and, for an exit, the room it
// leads to and where it puts the player (screen x and y of the figure's corner, scroll column).
std::vector<ZoneRec> roam_zones(int room);
struct RoamExit {
    int room;
    int x, y, column;
};
RoamExit roam_exit(int exit);
constexpr int kRoamRooms = 5;

// Points of the icon panel open at the top of the screen: the ten command icons, or (items)
// the inventory page of a new game, its two items in slots 0 and 1 and the panel picture in the
// empty slots: x, y and the colour 0x00RRGGBB a frame dump shows there.
struct PanelProbe {
    int x, y;
    u32 colour;
};
std::vector<PanelProbe> panel_probes(bool items);

// Points of the restore panel's slot list at the title menu, with a SaveFile whose slot 2 is
// named "AB": the blanked box's top-left corner (96, 50) and the first lit pixel of each of the
// name's two glyphs, as a frame dump shows them in the second title's colours.
std::vector<PanelProbe> save_list_probes();

// The player frame that the pair (177, 175) shows (event = false) or event zone 3 shows, and
// 0x00RRGGBB of the body of player frame f as the presenter shows it.
int dispatch_frame(bool event);
u32 player_body_colour(int frame);
u32 player_head_colour();  // the head every player frame has

// Room 3 (make_game --room 3) after the interaction command (slot 2) on object 15: a point of the
// player's body where the walk of 1:9A48 leaves it (its foot point 16 left of and 24 below record
// 3's corner, in the arrival's frame), and a point of record 3 in its first frame and in the frame
// its response shows after the countdown; x, y and the colour 0x00RRGGBB a frame dump shows.
struct ResponseProbes {
    PanelProbe player, record3_before, record3_after;
};
ResponseProbes response_probes();

// What the frame dumps of a new game show in room 0 once the update loop's objects play: the
// kind-1039 object walks the player left until its foot point (x + width / 2 - 1) is at x 15,
// where it stands in its left frame (body colour, the nose at its left edge); the follower stands
// over its right shoulder in frame 0; the scatterer's spawns show inside its box. Colours as
// 0x00RRGGBB; the box on the screen, edges included.
struct WalkProbes {
    u32 left_body, nose;
    int target_foot_x;
    u32 follower;
    u32 spawns[4];
    int box_x0, box_y0, box_x1, box_y1;
};
WalkProbes walk_probes();

// What the pick-up runs in room 0 check in a frame dump (screen coordinates at scroll 0): the
// player's foot point after its walk to object 29 (record 4 x + 5, record 4 y + height - 2),
// the boxes of objects 29 and 58 with their colours (0x00RRGGBB), and every colour of the
// player's frames that room 0's picture does not show (its white nose is left out: the strips'
// numbers are white too; the box's middle and bottom row are the same without it).
struct PickupProbes {
    int foot_x = 0, foot_y = 0;
    struct Box {
        int x0, y0, x1, y1;
        u32 colour;
    } objects[2]{};  // object 29, object 58
    std::vector<u32> player_colours;
};
PickupProbes pickup_probes();

// What the frame dumps of a new game in room 4 show with a hook of ours in its word of the hook
// table. Record 8 (a box of one colour) starts at (x8, y8_start), moves down by its y motion to
// y8_end and stops there; with 1:CFA9 it rests at y 89 instead. Record 7 (another colour) ends
// its command stream soon after each start; with 1:183F it is put back at record 8 + (dx7, dy7)
// every time. Both boxes are size x size pixels. Colours as 0x00RRGGBB.
struct HookProbes {
    u32 record7, record8;
    int x8, y8_start, y8_end, y8_clamped;
    int dx7, dy7;
    int size;
};
HookProbes hook_probes();

// The melody of the title song (AdLib song 1, channel 0) as the OPL2 sounds it: each note's
// frequency and length, in the order it plays; the song repeats it.
struct Note {
    double hz, seconds;
};
std::vector<Note> title_melody();

}  // namespace synthetic

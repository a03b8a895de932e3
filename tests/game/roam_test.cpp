// The roaming synthetic game (Options::roam) that the soak plays: its rooms really join both
// ways in the files the game reads (the ZoneFile, the exit tables of the image), every exit puts
// the player clear of the zones it could take at once, nothing ends the game, and random play
// from a seed of the harness goes from room to room.
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_run.h"

namespace test {

namespace {

synthetic::Options roam_options() {
    synthetic::Options o;
    o.roam = true;
    return o;
}

// The roaming game as the game reads it: the image's data and code segments and its DATA files.
struct RoamImage {
    std::vector<u8> module = synthetic::load_module(roam_options());
    std::vector<synthetic::DataFile> files = synthetic::data_files(roam_options());
    static constexpr u32 kData = u32{synthetic::kCodeParas} * 16;

    u16 data16(u32 off) const { return static_cast<u16>(module.at(kData + off) | module.at(kData + off + 1) << 8); }
    u16 code16(u32 off) const { return static_cast<u16>(module.at(off) | module.at(off + 1) << 8); }
    const std::vector<u8>& file(const std::string& name) const {
        for (const synthetic::DataFile& f : files)
            if (f.name == name) return f.bytes;
        throw std::runtime_error("no data file " + name);
    }
    // The ZoneRecords of room r as the ZoneFile holds them.
    std::vector<synthetic::ZoneRec> zones(int r) const {
        const std::vector<u8>& z = file("ZONES.DAT");
        auto w = [&](size_t at) { return static_cast<u16>(z.at(at) | z.at(at + 1) << 8); };
        std::vector<synthetic::ZoneRec> out;
        const u16 list = w(2 * static_cast<size_t>(r));
        if (list == 0) return out;
        for (u16 i = 0; i < w(list); ++i) {
            const size_t at = list + 2 + 10 * size_t{i};
            out.push_back({z.at(at), z.at(at + 1), static_cast<s16>(w(at + 2)), static_cast<s16>(w(at + 4)),
                           static_cast<s16>(w(at + 6)), static_cast<s16>(w(at + 8))});
        }
        return out;
    }
    // Exit e: the room it enters, and the player's box there in world coordinates (16 x 32 from
    // the exit record's screen x and y and scroll column).
    int exit_room(int e) const { return data16(0x7482 + 2 * static_cast<u32>(e)); }
    struct Box {
        int x1, y1, x2, y2;
    };
    Box exit_box(int e) const {
        const u32 rec = 0x85AC + 14 * static_cast<u32>(e);
        const int x = static_cast<s16>(data16(rec + 2)) + 32 * module.at(kData + rec + 12);
        const int y = static_cast<s16>(data16(rec + 4));
        return {x, y, x + 15, y + 31};
    }
};

bool meets(const RoamImage::Box& b, const synthetic::ZoneRec& z) {
    return b.x1 <= z.x2 && z.x1 <= b.x2 && b.y1 <= z.y2 && z.y1 <= b.y2;
}

// The files hold the layout the generator describes, every exit leads to a room of the game
// whose zones lead back, the player arrives clear of every zone there, no room has an end zone,
// and every room is reached from the new game's room 0.
TEST(RoamingGame, RoomsJoinBothWays) {
    const RoamImage img;
    std::set<int> reached = {0};
    for (bool grew = true; grew;) {
        grew = false;
        for (int r : std::set<int>(reached))
            for (const synthetic::ZoneRec& z : img.zones(r))
                if (z.type == 2) grew |= reached.insert(img.exit_room(z.id)).second;
    }
    EXPECT_EQ(reached.size(), static_cast<size_t>(synthetic::kRoamRooms));
    for (int r = 0; r < synthetic::kRoamRooms; ++r) {
        const std::vector<synthetic::ZoneRec> zones = img.zones(r);
        ASSERT_EQ(zones.size(), synthetic::roam_zones(r).size()) << "room " << r;
        std::set<int> types;
        for (const synthetic::ZoneRec& z : zones) {
            types.insert(z.type);
            EXPECT_NE(z.type, 1) << "an end zone in room " << r;
            if (z.type != 2) continue;
            const int to = img.exit_room(z.id);
            const synthetic::RoamExit want = synthetic::roam_exit(z.id);
            EXPECT_EQ(to, want.room) << "exit " << int{z.id};
            ASSERT_GE(to, 0);
            ASSERT_LT(to, synthetic::kRoamRooms) << "exit " << int{z.id} << " of room " << r;
            bool back = false;
            for (const synthetic::ZoneRec& b : img.zones(to)) back |= b.type == 2 && img.exit_room(b.id) == r;
            EXPECT_TRUE(back) << "room " << to << " has no exit back into room " << r;
            const RoamImage::Box box = img.exit_box(z.id);
            EXPECT_EQ(box.x1, want.x + 32 * want.column) << "exit " << int{z.id};
            EXPECT_EQ(box.y1, want.y) << "exit " << int{z.id};
            for (const synthetic::ZoneRec& there : img.zones(to))
                EXPECT_FALSE(meets(box, there)) << "exit " << int{z.id} << " puts the player into a zone of type "
                                                << int{there.type} << " id " << int{there.id} << " of room " << to;
        }
        EXPECT_TRUE(types.count(2)) << "room " << r << " has no exit";
        EXPECT_TRUE(types.count(0) || types.count(3)) << "room " << r << " has only exits";
        EXPECT_NE(img.code16(0x17A3 + 2 * static_cast<u32>(r)), 0) << "room " << r << " has no hook";
        const u16 list = img.data16(0x53B5 + 2 * static_cast<u32>(r));
        ASSERT_NE(list, 0) << "room " << r;
        EXPECT_NE(img.module.at(RoamImage::kData + list), 0xFF) << "room " << r << " has no objects";
    }
    // The SaveFile: slots 0 and 2 used, three slots of a name and the state.
    const std::vector<u8>& save = img.file("GLOAM.SAV");
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(save[0], 0x05);
    EXPECT_EQ(save.size(), 1 + 3 * (13 + size_t{img.data16(0x53B1)}));
}

// Random play as the soak plays it (seed 1, its default, a game minute) takes exits from room to
// room: the frame loop runs in several rooms, each entered through the room loader.
class RoamingPlay : public GameRun {};

std::set<int>* g_rooms = nullptr;
int g_loads = 0;
bool room_standin(fn f) {
    if (f == gm_01_ead5) g_rooms->insert(RD16(data_lin(0x8082)));
    g_loads += f == gm_01_4af0;
    return false;
}

TEST_F(RoamingPlay, VisitsSeveralRooms) {
    write_game(roam_options());
    load_image(roam_options());
    std::set<int> rooms;
    g_rooms = &rooms;
    g_loads = 0;
    host.rnd_seed = 1;
    host.rnd_from = 0;
    rt_standin = room_standin;
    const int code = run(gm_01_001a, 4205);
    rt_standin = nullptr;
    g_rooms = nullptr;
    EXPECT_EQ(code, 0) << log_text();
    EXPECT_FALSE(log_has("MISSING CODE")) << log_text();
    std::string seen;
    for (int r : rooms) {
        seen += ' ';
        seen += std::to_string(r);
    }
    EXPECT_GE(rooms.size(), 2u) << "rooms played in:" << seen;
    EXPECT_GE(g_loads, static_cast<int>(rooms.size())) << seen;
    for (int r : rooms) EXPECT_LT(r, synthetic::kRoamRooms) << seen;
}

}  // namespace

}  // namespace test

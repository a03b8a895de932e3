// The synthetic game's room 4 and the hook option: the word of the hook table, room 4's list of
// set-up records and the streams that the two end-to-end hooks act on, and the hooks on the
// image as the objects' streams leave it.
#include "room_hooks_fixture.h"
#include "synthetic_game.h"

using namespace test;
using namespace gm;

namespace {

using hk::rec;

class SyntheticRoom4 : public HookMachine {
protected:
    void load(const synthetic::Options& opt) {
        start_machine(synthetic::load_module(opt));
        use_data_segment();
        script.clear();
        draws.clear();
        spawns.clear();
        entered.clear();
    }
    // Room 4's templates from its list entry: flags, state, frame, x, y, block.
    std::vector<u16> list() const {
        std::vector<u16> blocks;
        for (u16 t = w16(0x53BD); b8(t) != 0xFF; t = static_cast<u16>(t + 9)) blocks.push_back(t);
        return blocks;
    }
    // The offset after the stream's bytes up to its 7C, and the sum of its deltas.
    static std::pair<int, int> motion(u16 at) {
        int n = 0, sum = 0;
        for (; b8(static_cast<u16>(at + n)) != 0x7C; ++n) sum += static_cast<s8>(b8(static_cast<u16>(at + n)));
        return {n, sum};
    }
};

TEST_F(SyntheticRoom4, TheHookOptionWritesOneWord) {
    synthetic::Options opt;
    opt.hook_room = 4;
    opt.hook_offset = 0xCFA9;
    load(opt);
    for (u16 room = 0; room < 78; ++room)
        EXPECT_EQ(RD16(code_lin(hk::hook_table + 2 * room)), room == 4 ? 0xCFA9u : 0u) << room;
    EXPECT_EQ(RD8(code_lin(hk::cycle_end_flag)), 0u);
}

TEST_F(SyntheticRoom4, Records2To8AndTheirStreams) {
    load({});
    const std::vector<u16> t = list();
    ASSERT_EQ(t.size(), 7u);  // records 2 to 8
    // Record 2 gives walking, panel and zones at its first tick (FD) and goes.
    const u16 fd = w16(static_cast<u16>(w16(static_cast<u16>(t[0] + 7)) + 6));
    EXPECT_EQ(b8(fd), 0xFD);
    // Record 7's command stream ends by stopping its channel.
    const u16 b7 = w16(static_cast<u16>(t[5] + 7));
    const u16 c7 = w16(static_cast<u16>(b7 + 6));
    EXPECT_EQ(b8(c7), 0x00);
    EXPECT_EQ(b8(c7 + 1), 0x7C);
    // Record 8 starts between rows 30 and 89 and its y motion carries it down past 89, then stops.
    const s16 y8 = static_cast<s16>(w16(static_cast<u16>(t[6] + 5)));
    EXPECT_GE(y8, 30);
    EXPECT_LE(y8, 89);
    const auto [steps, sum] = motion(w16(static_cast<u16>(w16(static_cast<u16>(t[6] + 7)) + 14)));
    EXPECT_GT(y8 + sum, 89);
    EXPECT_EQ(y8 + sum, synthetic::hook_probes().y8_end);
    EXPECT_GT(steps, 0);
    // The restart streams leave record 7 standing, the command stream ending a few ticks later.
    EXPECT_EQ(motion(0x124B), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(motion(0x1280), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(b8(0x1211 + 3), 0x7C);
}

// On the image as the streams leave it: record 8 stopped at row 120 and record 7 idle, the
// restart puts record 7 beside it; record 8 one step past row 89, the clamp sets it down there.
TEST_F(SyntheticRoom4, TheTwoHooksOnTheImage) {
    load({});
    const synthetic::HookProbes p = synthetic::hook_probes();
    set8(rec(7), 1);
    set8(rec(8), 1);
    put(rec(8), static_cast<s16>(p.x8), static_cast<s16>(p.y8_end), 16, 16);
    set8(hk::walk_enabled, 1);
    pass(gm_01_183f, 0x183f);
    EXPECT_EQ(s16at(rec(7) + hk::x), p.x8 + p.dx7);
    EXPECT_EQ(s16at(rec(7) + hk::y), p.y8_end + p.dy7);
    EXPECT_EQ(w16(rec(7) + hk::ch0), 0x1211);

    set16(rec(8) + hk::y, 92);
    set16(rec(8) + hk::ch2, 0x7EB8);
    pass(gm_01_cfa9, 0xcfa9);
    EXPECT_EQ(s16at(rec(8) + hk::y), p.y8_clamped);
    EXPECT_EQ(w16(rec(8) + hk::ch2), 0);
}

}  // namespace

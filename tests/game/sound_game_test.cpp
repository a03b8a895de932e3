// The sound drivers on the synthetic game, natively: with AdLib music and Sound Blaster
// effects the start-up finds the card and the title plays the title song (its melody's notes
// keyed in order on channel 0, at its pace), and the effect dispatcher plays a sample of the
// global bank the main routine loaded.
#include <cmath>

#include "audio.h"
#include "game_run.h"
#include "sb.h"

using namespace test;
using namespace gm;

namespace {

// The OPL2 writes of a run, and the notes they key on: channel and frequency.
struct KeyOn {
    int channel;
    double hz;
};
std::vector<std::pair<int, int>> g_writes;
void record(int r, int v) { g_writes.emplace_back(r, v); }
std::vector<KeyOn> key_ons() {
    std::vector<KeyOn> out;
    int a0[9] = {};
    for (size_t i = 0; i < g_writes.size(); ++i) {
        const auto [r, v] = g_writes[i];
        if (r >= 0xA0 && r <= 0xA8) a0[r - 0xA0] = v;
        if (r >= 0xB0 && r <= 0xB8 && (v & 0x20)) {
            const int ch = r - 0xB0, fnum = (v & 3) << 8 | a0[ch], block = v >> 2 & 7;
            out.push_back({ch, fnum * 49716.0 / (1 << (20 - block))});
        }
    }
    return out;
}

class SoundGame : public GameRun {
protected:
    void SetUp() override {
        GameRun::SetUp();
        audio_reset();
        sb_reset();
        g_writes.clear();
        audio_set_opl_sink(record);
    }
    void TearDown() override {
        audio_set_opl_sink(nullptr);
        audio_reset();
        sb_reset();
        GameRun::TearDown();
    }
};

TEST_F(SoundGame, TheTitlePlaysTheTitleSong) {
    write_game({2, 3, 1, 1, true});
    load_image();
    EXPECT_EQ(run(gm_01_001a, 300), 0);
    EXPECT_EQ(RD8(var::music_device), 2u);
    EXPECT_EQ(RD8(var::effects_device), 3u);

    // The melody on channel 0, note after note from its start; the bass on channel 1.
    const std::vector<synthetic::Note> melody = synthetic::title_melody();
    std::vector<KeyOn> ch0, ch1;
    for (const KeyOn& k : key_ons()) (k.channel == 0 ? ch0 : ch1).push_back(k);
    ASSERT_GE(ch0.size(), 6u) << "300 frames hold more than six notes of 398 ms";
    for (size_t i = 0; i < ch0.size(); ++i) EXPECT_NEAR(ch0[i].hz, melody[i % melody.size()].hz, 0.01) << "note " << i;
    ASSERT_FALSE(ch1.empty());
    EXPECT_NEAR(ch1[0].hz, 32.703 * std::pow(2.0, 26 / 12.0), 1.0) << "the bass starts on D3";
    for (const KeyOn& k : key_ons()) EXPECT_LT(k.channel, 2) << "the other channels stay silent";
}

TEST_F(SoundGame, AnEffectPlaysASampleOfTheGlobalBank) {
    write_game({2, 3, 1, 1, true});
    load_image();
    EXPECT_EQ(run(gm_01_001a, 100), 0);
    const u16 bank = static_cast<u16>(RD16(var::sample_bank_seg));
    ASSERT_NE(bank, 0);
    const auto file = data_file("SFX.SMP");
    EXPECT_EQ(bytes(static_cast<u32>(bank) << 4, static_cast<u32>(file.size())), file);
    EXPECT_EQ(RD16(0x0D * 4 + 2), kCode);
    EXPECT_EQ(RD16(0x0D * 4), 0x82C6u);

    // Effect 3 for an object on the screen: sample 3 of the bank, 400 bytes at 11111 Hz.
    const u32 obj = data_lin(0x2C2B);
    WR16(obj + 2, 100);
    WR16(obj + 4, 100);
    WR16(obj + 6, 16);
    WR16(obj + 8, 32);
    WR8(code_lin(0x8351), 0);
    use_data_segment();
    AL = 3;
    SI = 0x2C2B;
    call(gm_01_5288);
    EXPECT_EQ(RD8(code_lin(0x8351)), 1u);
    const u16 at = static_cast<u16>(file[6] | file[7] << 8);  // sample 3's offset word
    char line[64];
    std::snprintf(line, sizeof line, "sb dma 400 bytes at %05x rate 11111", (static_cast<u32>(bank) << 4) + at + 2);
    EXPECT_TRUE(log_has(line)) << log_text();
}

}  // namespace

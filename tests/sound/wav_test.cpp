// The recording of the busy stream as the host shell makes it, natively. With BRAK_SOUND_WAV set
// the file goes there: tests/e2e/sound_wav.sh compares it with the recording the Windows build
// makes of the same stream under Wine.
#include <cstdlib>

#include "busy_stream.h"
#include "sound_fixture.h"

using namespace sound;

namespace {

class Wav : public Sound {};

u32 le32(const std::vector<u8>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24;
}

TEST_F(Wav, BusyStreamRecording) {
    const char* env = std::getenv("BRAK_SOUND_WAV");
    const std::string path = env && *env ? env : (dir() / "busy.wav").string();
    ASSERT_TRUE(busy::write_wav(path.c_str(), busy::WAV_FRAMES)) << path;
    const auto b = read_file(path);

    u32 samples = 0;
    double acc = 0;
    for (int k = 0; k < busy::WAV_FRAMES; ++k) {
        const double v = 709.3570755928431 + acc;
        samples += static_cast<u32>(v);
        acc = v - static_cast<int>(v);
    }
    ASSERT_EQ(b.size(), 44 + 2 * samples);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 36 + 2 * samples);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 24), 49716u);
    EXPECT_EQ(le32(b, 28), 99432u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 2 * samples);

    u32 loud = 0;
    for (u32 i = 0; i < samples; ++i) {
        const int s = static_cast<s16>(b[44 + 2 * i] | b[45 + 2 * i] << 8);
        loud += s > 200 || s < -200;
    }
    EXPECT_GT(loud, samples / 2);  // sound throughout, not silence
    EXPECT_TRUE(log_has("sb dma 3000 bytes at 24000 rate 8000")) << log_text();
    EXPECT_TRUE(log_has("sb dma 3000 bytes at 24000 rate 21739")) << log_text();
}

}  // namespace

// The frame service: counting and the end of a frame-limited run, the quit flag, scripted
// events at their exact frames, the random driver, frame dumps, the WAV bookkeeping, the
// grab set-up, the memory overlay, and the log and BMP files.
#include <cstring>

#include "glpresent.h"
#include "host_fixture.h"

using namespace test;

namespace {

class Frame : public Host {
protected:
    void run_frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(frame(), -1) << "frame " << host.frames + 1;
    }
};

TEST_F(Frame, FrameLimitedRunEndsAtItsLastFrame) {
    options({"--hidden", "100", "--shots", dir().string(), "50"});
    run_frames(99);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(host.frames, 100);
    EXPECT_EQ(log_lines(), std::vector<std::string>{"test run done: 100 frames"});
    EXPECT_TRUE(std::filesystem::exists(dir() / "f00050.bmp"));
    EXPECT_TRUE(std::filesystem::exists(dir() / "f00100.bmp"));  // the last frame is still dumped
    EXPECT_FALSE(std::filesystem::exists(dir() / "f00099.bmp"));
}

TEST_F(Frame, HiddenWithoutLimitRunsOn) {
    options({"--hidden", "0"});
    run_frames(300);
    EXPECT_EQ(host.frames, 300);
}

TEST_F(Frame, QuitEndsTheProcessBeforeTheFrame) {
    run_frames(3);
    win_close();  // WM_CLOSE: the window stays, the next frame ends the process
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(host.frames, 3);
}

TEST_F(Frame, DumpsEveryFrameIntoTheFolder) {
    const auto shots = dir() / "shots";
    std::filesystem::create_directories(shots);
    options({"--shots", shots.string(), "1"});
    run_frames(3);
    for (const char* f : {"f00001.bmp", "f00002.bmp", "f00003.bmp"}) EXPECT_EQ(read_file(shots / f).size(), 192054u);

    host_reset();
    options({"--shots", (dir() / "missing").string(), "1"});
    run_frames(1);  // a folder that does not exist means no dumps
    EXPECT_FALSE(std::filesystem::exists(dir() / "missing"));
}

TEST_F(Frame, KeyEventsFireAtTheirFrames) {
    options({"--key", "0:1e:1", "--key", "1:1c:0", "--key", "1:148:2", "--key", "3:39"});
    run_frames(1);
    // Frame 0 never fires (nor does its release); in frame 1 the events fire in command-line
    // order, and hold 0 presses and releases.
    EXPECT_EQ(queued(), (std::vector<int>{0x1C, 0x9C, 0xE0, 0x48}));
    drop_queue();
    run_frames(1);
    EXPECT_EQ(queued(), std::vector<int>{});
    run_frames(1);
    EXPECT_EQ(queued(), (std::vector<int>{0xE0, 0xC8, 0x39}));
    drop_queue();
    run_frames(8);
    EXPECT_EQ(queued(), std::vector<int>{0xB9});  // released 6 frames later, at frame 9
}

TEST_F(Frame, ClicksAndMoves) {
    options({"--click", "50:100:60", "--rclick", "52:10:20", "--move", "60:300:150"});
    run_frames(49);
    EXPECT_EQ(mbut, 0);
    run_frames(1);  // frame 50: position, then the left button
    EXPECT_EQ(mx, 100);
    EXPECT_EQ(my, 60);
    EXPECT_EQ(mbut, 1);
    EXPECT_EQ(mpress[0], 1);
    run_frames(2);  // frame 52: the right click
    EXPECT_EQ(mbut, 3);
    EXPECT_EQ(mx, 10);
    run_frames(1);
    EXPECT_EQ(mbut, 3);
    run_frames(1);  // frame 54: the left button comes up
    EXPECT_EQ(mbut, 2);
    run_frames(2);  // frame 56: the right one
    EXPECT_EQ(mbut, 0);
    EXPECT_EQ(mpress[1], 1);
    run_frames(4);
    EXPECT_EQ(mx, 300);
    EXPECT_EQ(my, 150);
}

// A click with a hold: H frames down; 0 presses and releases in the frame itself.
TEST_F(Frame, ClickHolds) {
    options({"--click", "3:10:20:0", "--rclick", "3:30:40:2", "--click", "8:50:60:1"});
    run_frames(2);
    EXPECT_EQ(mpress[0], 0);
    run_frames(1);  // frame 3: the left button down and up again, the right one down
    EXPECT_EQ(mpress[0], 1);
    EXPECT_EQ(mpress[1], 1);
    EXPECT_EQ(mbut, 2);
    EXPECT_EQ(mx, 30);  // the right click came second
    run_frames(1);
    EXPECT_EQ(mbut, 2);
    run_frames(1);  // frame 5: the right one up
    EXPECT_EQ(mbut, 0);
    run_frames(3);  // frame 8
    EXPECT_EQ(mbut, 1);
    EXPECT_EQ(mpress[0], 2);
    run_frames(1);
    EXPECT_EQ(mbut, 0);
}

// The sequences below were worked out apart from this code, from the LCG and the rules of
// the driver.
TEST_F(Frame, RandomDriver) {
    options({"--random", "2", "0"});
    run_frames(6);
    EXPECT_EQ(mbut, 0);
    EXPECT_EQ(queued(), std::vector<int>{});
    run_frames(1);  // frame 7: a left click at (127, 17)
    EXPECT_EQ(mx, 127);
    EXPECT_EQ(my, 17);
    EXPECT_EQ(mbut, 1);
    run_frames(3);
    EXPECT_EQ(mbut, 1);
    run_frames(1);  // released 4 frames later
    EXPECT_EQ(mbut, 0);
    run_frames(10);  // frame 21: Up pressed ...
    EXPECT_EQ(queued(), (std::vector<int>{0xE0, 0x48}));
    drop_queue();
    run_frames(29);
    EXPECT_EQ(queued(), std::vector<int>{});
    run_frames(1);  // ... and released at frame 51
    EXPECT_EQ(queued(), (std::vector<int>{0xE0, 0xC8}));

    host_reset();
    dos_input_reset();
    options({"--random", "3", "0"});
    run_frames(7);  // seed 3: a right click at (125, 107)
    EXPECT_EQ(mbut, 2);
    EXPECT_EQ(mx, 125);
    EXPECT_EQ(my, 107);
}

TEST_F(Frame, RandomDriverWaitsForItsFirstFrame) {
    options({"--random", "2", "15"});
    run_frames(20);
    EXPECT_EQ(mbut, 0);
    EXPECT_EQ(mx, 160);
    EXPECT_EQ(queued(), std::vector<int>{});
    run_frames(1);  // frame 21 is the first multiple of 7 it acts at: the first draw's click
    EXPECT_EQ(mx, 127);
    EXPECT_EQ(my, 17);
    EXPECT_EQ(mbut, 1);
}

TEST_F(Frame, WavBookkeeping) {
    const std::string wav = (dir() / "a.wav").string();
    options({"--wav", wav});
    const int pattern[7] = {709, 709, 710, 709, 709, 710, 709};
    size_t samples = 0;
    for (int n : pattern) {
        run_frames(1);
        samples += static_cast<size_t>(n);
        std::fflush(host.wavf);
        EXPECT_EQ(read_file(wav).size(), 44 + 2 * samples) << "frame " << host.frames;
    }
    run_frames(63);
    std::fflush(host.wavf);
    const auto f = read_file(wav);
    ASSERT_EQ(f.size(), 44u + 99308u);  // 49654 samples after 70 frames
    auto u32_at = [&](size_t o) { return static_cast<u32>(f[o] | f[o + 1] << 8 | f[o + 2] << 16 | f[o + 3] << 24); };
    EXPECT_EQ(u32_at(4), 99344u);
    EXPECT_EQ(u32_at(40), 99308u);
    EXPECT_EQ(host.wav_n, 49654);
}

TEST_F(Frame, GrabSetUp) {
    const std::string grab = (dir() / "g.ppm").string();
    options({"--glshot", "3", grab, "2"});
    run_frames(1);
    EXPECT_EQ(host.filter, 2);  // forced from the first frame on
    EXPECT_EQ(gl_grab_path, nullptr);
    host.filter = 0;  // F9 in between
    run_frames(2);
    EXPECT_EQ(host.filter, 2);  // forced every frame
    ASSERT_NE(gl_grab_path, nullptr);
    EXPECT_EQ(std::string(gl_grab_path), grab);
}

TEST_F(Frame, SaveBmp) {
    std::memset(pic, 0, sizeof pic);
    pic[0] = 0x112233;
    pic[kPicW * kPicH - 1] = 0xFFFFFF;
    const std::string path = (dir() / "s.bmp").string();
    save_bmp(path.c_str());
    const auto b = read_file(path);
    ASSERT_EQ(b.size(), 192054u);
    const std::vector<u8> header = {'B', 'M', 0x36, 0xEE, 0x02, 0, 0, 0,    0,    0,    54,   0, 0, 0,  40,
                                    0,   0,   0,    0x40, 0x01, 0, 0, 0x38, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0};
    EXPECT_EQ(std::vector<u8>(b.begin(), b.begin() + 30), header);
    EXPECT_TRUE(std::all_of(b.begin() + 30, b.begin() + 54, [](u8 v) { return v == 0; }));
    EXPECT_EQ(b[54], 0x33);  // blue, green, red
    EXPECT_EQ(b[55], 0x22);
    EXPECT_EQ(b[56], 0x11);
    EXPECT_TRUE(std::all_of(b.begin() + 57, b.end() - 3, [](u8 v) { return v == 0; }));
    EXPECT_EQ(b.back(), 0xFF);

    save_bmp((dir() / "no" / "such" / "s.bmp").string().c_str());  // skipped silently
    EXPECT_FALSE(std::filesystem::exists(dir() / "no"));
}

TEST_F(Frame, LogStartsAnewAndKeepsLines) {
    write_file(dir() / "brackwold.log", {'o', 'l', 'd', '\n'});
    host_log_reset();
    host_log("first %d", 1);
    host_log("second");
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"first 1", "second"}));
}

// The once-only log remembers 512 different lines; past them it says once that further lines
// are left out, then stays quiet, however many new or repeated lines follow.
TEST_F(Frame, LogOnceSaysOnceThatFurtherLinesAreLeftOut) {
    host_log_once_reset();
    for (int i = 0; i < 512; ++i) host_log_once(AT(0x1000), "fault %d", i);
    host_log_once(AT(0x1000), "fault %d", 7);  // a repeat of a remembered line
    for (int i = 512; i < 1512; ++i) host_log_once(AT(0x2000), "fault %d", i);
    host_log_once(AT(0x1000), "fault %d", 7);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 513u);
    EXPECT_EQ(lines[0], "fault 0");
    EXPECT_EQ(lines[511], "fault 511");
    EXPECT_EQ(lines[512], "512 different refusals and repairs logged: further ones are left out of the log");

    host_log_once_reset();  // a new machine start logs afresh
    host_log_once(AT(0x2000), "fault %d", 600);
    EXPECT_EQ(log_lines().back(), "fault 600");
    EXPECT_EQ(log_lines().size(), 514u);
}

// The overlay: a sprite at 0x2B020 drawn black at left edges 36 and 68, four rows down.
class Overlay : public Host {
protected:
    std::vector<u32> picture = std::vector<u32>(kPicW * kPicH + 64, 0xFFFFFF);  // with a guard
    static constexpr u32 kMark = 0x2B020;

    void header(u16 width, u16 height, u16 off3, u16 off2, u16 off1) {
        const u16 h[5] = {width, height, off3, off2, off1};
        for (int i = 0; i < 5; ++i) WR16(kMark + 2 * static_cast<u32>(i), h[i]);
    }
    void stream(u32 off, const std::vector<u8>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) WR8(kMark + 10 + off + static_cast<u32>(i), bytes[i]);
    }
    bool black(int x, int y) const { return picture[static_cast<size_t>(y) * kPicW + x] == 0; }
    int blacks() const { return static_cast<int>(std::count(picture.begin(), picture.begin() + kPicW * kPicH, 0u)); }
};

TEST_F(Overlay, StreamsFollowTheSpriteFormat) {
    // Stream k holds the columns k, k+4, ...; its offset is the header word the sprite
    // format gives it: off1 at byte 8, off2 at byte 6, off3 at byte 4.
    header(16, 1, 0x30, 0x20, 0x10);
    stream(0x00, {0x01, 0xAA, 0x00});        // stream 0: column 0
    stream(0x10, {0xFF, 0x01, 0xAA, 0x00});  // stream 1: skip one, column 5
    stream(0x20, {0x02, 0xAA, 0xAA, 0x00});  // stream 2: columns 2 and 6
    stream(0x30, {0x01, 0xAA, 0x00});        // stream 3: column 3
    draw_overlay(picture.data());
    for (int left : {36, 68}) {
        for (int x : {0, 2, 3, 5, 6}) EXPECT_TRUE(black(left + x, 4)) << left << "+" << x;
        for (int x : {1, 4, 7}) EXPECT_FALSE(black(left + x, 4)) << left << "+" << x;
    }
    EXPECT_EQ(blacks(), 10);
}

TEST_F(Overlay, WidthLimitAndNoRows) {
    header(5, 1, 0x30, 0x20, 0x10);
    stream(0x00, {0x03, 1, 2, 3, 0x00});  // columns 0, 4, 8: 8 is past the limit
    stream(0x10, {0x00});
    stream(0x20, {0x00});
    stream(0x30, {0x00});
    draw_overlay(picture.data());
    EXPECT_TRUE(black(36, 4));
    EXPECT_TRUE(black(40, 4));
    EXPECT_FALSE(black(44, 4));

    std::fill(picture.begin(), picture.end(), 0xFFFFFFu);
    header(5, 0, 0x30, 0x20, 0x10);
    draw_overlay(picture.data());
    EXPECT_EQ(blacks(), 0);
}

TEST_F(Overlay, LargeHeaderIsClippedToThePicture) {
    // 255 rows of 64-pixel runs in every phase: rows past the bottom and columns past the
    // right edge are left out; nothing wraps into the next row or past the picture (the guard).
    header(255, 255, 0, 0, 0);
    std::vector<u8> s;
    for (int r = 0; r < 255; ++r) {
        s.push_back(0x40);
        s.insert(s.end(), 64, 0xAA);
        s.push_back(0x00);
    }
    stream(0, s);
    draw_overlay(picture.data());
    EXPECT_TRUE(std::all_of(picture.begin() + kPicW * kPicH, picture.end(), [](u32 v) { return v == 0xFFFFFF; }));
    EXPECT_TRUE(black(36, 4));
    EXPECT_TRUE(black(319, 199));
    EXPECT_FALSE(black(35, 10));
    EXPECT_FALSE(black(0, 5));   // the right edge does not wrap
    EXPECT_FALSE(black(40, 3));  // nothing above the fourth row
}

TEST_F(Overlay, RowsWithoutAnEndAreBounded) {
    header(255, 255, 0, 0, 0);
    for (u32 a = kMark + 10; a < 0xA0000; ++a) MEM[a] = 0x7F;  // runs that never end a row
    draw_overlay(picture.data());
    EXPECT_TRUE(std::all_of(picture.begin() + kPicW * kPicH, picture.end(), [](u32 v) { return v == 0xFFFFFF; }));
    EXPECT_TRUE(black(36, 4));
    EXPECT_FALSE(black(35, 4));
}

}  // namespace

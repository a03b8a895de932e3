// The command line: what each option takes, the odd cases of the scan (stranded arguments,
// a full event table, --import ending the scan), and the WAV header written at once.
#include "host_fixture.h"

using namespace test;

namespace {

class Options : public Host {};

bool same_event(const TestEvent& e, int frame, EventKind kind, int a, int b, int hold) {
    return e.frame == frame && e.kind == kind && e.a == a && e.b == b && e.hold == hold;
}

TEST_F(Options, EventOptions) {
    const struct {
        std::vector<std::string> args;
        int nev;
        TestEvent first;
    } cases[] = {
        {{"--key", "100:1c"}, 1, {100, EventKind::Key, 0x1C, 0, 6}},
        {{"--key", "100:148:3"}, 1, {100, EventKind::Key, 0x148, 0, 3}},          // an extended key
        {{"--key", "7:2a:-4"}, 1, {7, EventKind::Key, 0x2A, 0, 0}},               // a negative hold is 0
        {{"--key", "100"}, 0, {}},                                                // one field: nothing
        {{"--key", "100:0x1C"}, 1, {100, EventKind::Key, 0x1C, 0, 6}},            // hex with its prefix
        {{"--key", "100:1ff"}, 1, {100, EventKind::Key, 0x1FF, 0, 6}},            // the last extended key
        {{"--rclick", "10:20:30"}, 1, {10, EventKind::RightClick, 20, 30, 4}},    // held 4 frames
        {{"--rclick", "10:20"}, 0, {}},                                           // at least three fields or nothing
        {{"--rclick", "10:20:30:0"}, 1, {10, EventKind::RightClick, 20, 30, 0}},  // released at once
        {{"--click", "5:160:100"}, 1, {5, EventKind::LeftClick, 160, 100, 4}},
        {{"--click", "5:160:100:9"}, 1, {5, EventKind::LeftClick, 160, 100, 9}},
        {{"--click", "5:160:100:-2"}, 1, {5, EventKind::LeftClick, 160, 100, 0}},  // a negative hold is 0
        {{"--click", "5:400:-3"}, 1, {5, EventKind::LeftClick, 319, 0, 4}},        // held to the picture
        {{"--move", "9:-1:250"}, 1, {9, EventKind::Move, 0, 199, 0}},
        {{"--move", "9:1:2:3"}, 0, {}},  // a move has no hold
        {{"--key", "1:1c", "--click", "2:3:4"}, 2, {1, EventKind::Key, 0x1C, 0, 6}},
    };
    for (const auto& c : cases) {
        host_reset();
        options(c.args);
        ASSERT_EQ(host.nev, c.nev) << c.args[0] << " " << c.args[1];
        if (c.nev) {
            EXPECT_TRUE(same_event(host.ev[0], c.first.frame, c.first.kind, c.first.a, c.first.b, c.first.hold))
                << c.args[0] << " " << c.args[1];
        }
    }
}

TEST_F(Options, ValueOptionsAndRepeats) {
    options({"--hidden", "5", "--random", "3", "40", "--shots", "dumps", "2", "--glshot", "50", "g.ppm", "2",
             "--hidden", "9"});
    EXPECT_EQ(host.hidden, 1);
    EXPECT_EQ(host.max_frames, 9);  // the repeat overrides
    EXPECT_EQ(host.rnd_seed, 3u);
    EXPECT_EQ(host.rnd_from, 40);
    EXPECT_STREQ(host.shot_dir, "dumps");
    EXPECT_EQ(host.shot_every, 2);
    EXPECT_EQ(host.grab_at, 50);
    EXPECT_STREQ(host.grab_file, "g.ppm");
    EXPECT_EQ(host.grab_filter, 2);

    host_reset();
    options({"--hidden", "0"});
    EXPECT_EQ(host.hidden, 1);
    EXPECT_EQ(host.max_frames, 0);  // hidden without a frame limit
}

TEST_F(Options, StrandedWordsArePassedOverOneByOne) {
    // "--key 100" takes both words, so "--hidden" after it is still an option.
    options({"--key", "100", "--hidden", "4"});
    EXPECT_EQ(host.nev, 0);
    EXPECT_EQ(host.max_frames, 4);

    // Too few words left: the option word is passed over, then its stranded argument.
    host_reset();
    options({"junk", "--hidden", "3", "--shots", "d"});
    EXPECT_EQ(host.max_frames, 3);
    EXPECT_EQ(host.shot_every, 0);
    EXPECT_STREQ(host.shot_dir, "");

    // A stranded argument that is itself an option name acts as one.
    host_reset();
    options({"--random", "--hidden", "6"});  // --random takes "--hidden" and "6"
    EXPECT_EQ(host.hidden, 0);
    EXPECT_EQ(host.rnd_from, 6);
}

TEST_F(Options, The257thEventIsPassedOverWithItsArgument) {
    std::vector<std::string> args;
    for (int i = 0; i < 257; ++i) {
        args.push_back(i % 2 ? "--click" : "--key");
        args.push_back(std::to_string(i + 1) + ":100:1");
    }
    args.push_back("--hidden");
    args.push_back("12");
    options(args);
    EXPECT_EQ(host.nev, 256);
    EXPECT_EQ(host.ev[255].frame, 256);
    EXPECT_EQ(host.max_frames, 12);
}

TEST_F(Options, GlshotFilter) {
    options({"--glshot", "50", "g.ppm", "4"});  // no such filter: refused whole
    EXPECT_EQ(host.grab_at, 0);
    EXPECT_EQ(host.grab_filter, -1);
    EXPECT_TRUE(log_has("--glshot 50 g.ppm 4 refused: the filter is 0 sharp, 1 smooth, 2 scanlines or 3 crt"));

    host_reset();
    options({"--glshot", "50", "g.ppm", "-1"});  // a grab without a forced filter
    EXPECT_EQ(host.grab_at, 50);
    EXPECT_LT(host.grab_filter, 0);
}

TEST_F(Options, ImportEndsTheScan) {
    const OptionScan s = options({"--hidden", "3", "--import", "disk1.img", "--shots", "d", "1"});
    EXPECT_TRUE(s.import);
    EXPECT_EQ(s.import_path, "disk1.img");
    EXPECT_EQ(host.max_frames, 3);  // options before it have acted
    EXPECT_EQ(host.shot_every, 0);  // options after it have not

    host_reset();
    EXPECT_FALSE(options({"--import"}).import);  // without its argument it is passed over
}

// What the scan passes over or cannot read is logged: an unknown word, an option without its
// arguments, a number that is none, a folder that does not exist. A --hidden run without a
// readable frame limit stops the scan.
TEST_F(Options, WhatCannotBeTakenIsLogged) {
    const std::string here = dir().string(), none = (dir() / "none").string();
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> lines;
        bool stop;
    } cases[] = {
        {{"--hidden", "abc"},
         {"--hidden abc: abc is no number", "--hidden needs its number of frames: the run ends"},
         true},
        {{"--hidden", "12x"},
         {"--hidden 12x: 12x is no number", "--hidden needs its number of frames: the run ends"},
         true},
        {{"--key", "1:1c", "--hidden"}, {"--hidden needs its number of frames: the run ends"}, true},
        {{"--bogus", "--hidden", "5"}, {"option --bogus unknown: passed over"}, false},
        {{"--shots", "d"}, {"option --shots takes 2 arguments: passed over", "option d unknown: passed over"}, false},
        {{"--random", "x", "5"}, {"--random x 5: x is no number"}, false},
        {{"--shots", here, "n"}, {"--shots " + here + " n: n is no number"}, false},
        {{"--shots", none, "2"}, {"--shots " + none + " 2: the folder " + none + " does not exist"}, false},
        {{"--glshot", "50", none + "/g.bmp", "1"},
         {"--glshot 50 " + none + "/g.bmp 1: the folder " + none + " does not exist"},
         false},
        {{"--shots", here, "2", "--glshot", "5", here + "/g.bmp", "-1"}, {}, false},
        {{"--hidden", "-5"},
         {"--hidden -5: a number of frames is 0 or more", "--hidden needs its number of frames: the run ends"},
         true},
        {{"--key", "10:zz"},
         {"--key 10:zz refused: zz is no scan code of 0 to 1ff in hex; the form is F:SC[:H]"},
         false},
        {{"--key", "10:200"},
         {"--key 10:200 refused: 200 is no scan code of 0 to 1ff in hex; the form is F:SC[:H]"},
         false},
        {{"--key", "x:1c"}, {"--key x:1c refused: x is no number; the form is F:SC[:H]"}, false},
        {{"--key", "10:1c:3x"}, {"--key 10:1c:3x refused: 3x is no number; the form is F:SC[:H]"}, false},
        {{"--key", "100"}, {"--key 100 refused: the form is F:SC[:H]"}, false},
        {{"--key", "1:1c:2:3"}, {"--key 1:1c:2:3 refused: the form is F:SC[:H]"}, false},
        {{"--click", "5:abc"}, {"--click 5:abc refused: abc is no number; the form is F:X:Y[:H]"}, false},
        {{"--click", "5:1:2:3:4"}, {"--click 5:1:2:3:4 refused: the form is F:X:Y[:H]"}, false},
        {{"--rclick", "5::2"}, {"--rclick 5::2 refused: field 2 is empty; the form is F:X:Y[:H]"}, false},
        {{"--move", "5:1:2:3"}, {"--move 5:1:2:3 refused: the form is F:X:Y"}, false},
        {{"--wav", none + "/x.wav"},
         {"--wav " + none + "/x.wav: the file cannot be created: no recording is made"},
         false},
        {{"--key", "1:1c:0", "--click", "2:3:4:0", "--rclick", "3:4:5", "--move", "4:5:6"}, {}, false},
    };
    for (const auto& c : cases) {
        host_reset();
        host_log_reset();
        std::filesystem::remove(dir() / "brackwold.log");
        const OptionScan s = options(c.args);
        EXPECT_EQ(s.stop, c.stop) << c.args[0];
        EXPECT_EQ(log_lines(), c.lines) << c.args[0];
    }
}

TEST_F(Options, WavHeaderIsWrittenAtOnce) {
    const std::string wav = (dir() / "a.wav").string();
    options({"--wav", wav});
    ASSERT_NE(host.wavf, nullptr);
    std::fflush(host.wavf);
    const std::vector<u8> expect = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                                    ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x34, 0xC2, 0,   0,   0x68, 0x84,
                                    1,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};
    EXPECT_EQ(read_file(wav), expect);

    host_reset();
    const std::string nowhere = (dir() / "no" / "such" / "folder.wav").string();
    options({"--wav", nowhere});
    EXPECT_EQ(host.wavf, nullptr);  // no recording, and the log says so
    EXPECT_EQ(log_lines(),
              std::vector<std::string>{"--wav " + nowhere + ": the file cannot be created: no recording is made"});
}

}  // namespace

// brackwold.ini: the values read at start, their fallbacks, and the .ini reader and writer
// that keep the file on the headless build.
#include "hd.h"
#include "host_fixture.h"
#include "host_ini.h"

using namespace test;

namespace {

// Puts .ini text into the test's own file, runs the start-up read or the reader and writer on it,
// and checks the host state or the file's exact text. The file is the state the steps share, so it
// must be written before settings_read_at_start runs.
class Settings : public Host {
protected:
    void settings(const std::string& text) { write_file(ini(), std::vector<u8>(text.begin(), text.end())); }
    std::string text() const {
        const auto b = read_file(ini());
        return std::string(b.begin(), b.end());
    }
};

TEST_F(Settings, ValuesAndFallbacks) {
    const struct {
        const char* file;
        int filter;
        double speed;
        int hd;
    } cases[] = {
        {"", 3, 1.0, 1},
        {"[video]\nfilter=CRT\n", 3, 1.0, 1},
        {"[video]\nfilter=smooth\n", 1, 1.0, 1},
        {"[VIDEO]\n filter = Scanlines \n", 2, 1.0, 1},
        {"[video]\nfilter=foo\n", 3, 1.0, 1},
        {"[video]\nhd_backgrounds=0\n", 3, 1.0, 0},
        {"[video]\nhd_backgrounds=7\n", 3, 1.0, 1},
        {"[mouse]\nspeed=2.5\n", 3, 2.5, 1},
        {"[mouse]\nspeed=0\n", 3, 1.0, 1},
        {"[mouse]\nspeed=-2\n", 3, 1.0, 1},
        {"[mouse]\nspeed=abc\n", 3, 1.0, 1},
        {"[mouse]\nspeed=inf\n", 3, 1.0, 1},
        {"[mouse]\nspeed=nan\n", 3, 1.0, 1},
    };
    for (const auto& c : cases) {
        // The cases share one host, so without the reset the 2.5 of one case could linger into the
        // next, speed=0, which expects 1.0.
        host_reset();
        settings(c.file);
        settings_read_at_start();
        EXPECT_EQ(host.filter, c.filter) << c.file;
        // Zero, negative, non-numeric, infinite and NaN speeds all fall back to 1.0.
        EXPECT_DOUBLE_EQ(host.mouse_speed, c.speed) << c.file;
        // Any non-zero number counts as on and is stored as 1, as hd_backgrounds=7 shows.
        EXPECT_EQ(hd_enabled, c.hd) << c.file;
    }
}

TEST_F(Settings, FirstRunWritesTheSpeedAsRead) {
    // With no written key this counts as a first run, so the start rewrites the file and adds
    // written=1.
    settings("[mouse]\nspeed=abc\n");
    settings_read_at_start();
    EXPECT_EQ(text(), "[mouse]\r\nspeed=abc\r\nwritten=1\r\n");  // the value read, not the corrected one
}

TEST_F(Settings, FullscreenFromTheSettingsUnlessHidden) {
    settings("[mouse]\nwritten=1\n[video]\nfullscreen=1\n");
    // Must be set before the read, which then leaves fullscreen off despite the file's 1.
    host.hidden = 1;
    settings_read_at_start();
    EXPECT_EQ(host.fullscreen, 0);

    // Clears hidden but leaves the file on disk, so the second read sees the same fullscreen=1.
    host_reset();
    settings_read_at_start();
    EXPECT_EQ(host.fullscreen, 1);
    EXPECT_EQ(ini_get(ini(), "video", "fullscreen", "?"), "1");  // written back by set_fullscreen
}

TEST_F(Settings, IniReader) {
    settings("; comment\n[Video]\nfilter = \"smooth\" \nfilter=crt\nnumber=12abc\nempty=\n[mouse]\nspeed=3\n");
    EXPECT_EQ(ini_get(ini(), "video", "FILTER", "d"), "smooth");  // no case, first match, quotes gone
    EXPECT_EQ(ini_get(ini(), "video", "speed", "d"), "d");        // keys belong to their section
    EXPECT_EQ(ini_get(ini(), "mouse", "speed", "d"), "3");
    EXPECT_EQ(ini_get(ini(), "nosuch", "speed", "d"), "d");
    // Leading digits count and the rest is dropped: 12abc gives 12.
    EXPECT_EQ(ini_get_int(ini(), "video", "number", 5), 12);
    EXPECT_EQ(ini_get_int(ini(), "video", "empty", 5), 5);
    // Text without leading digits gives 0, not the default 5; only an empty or missing value gives
    // the default.
    EXPECT_EQ(ini_get_int(ini(), "video", "filter", 5), 0);
    EXPECT_EQ(ini_get_int(ini(), "video", "missing", 5), 5);
    EXPECT_EQ(ini_get((dir() / "none.ini").string(), "video", "filter", "d"), "d");
}

TEST_F(Settings, IniWriterKeepsOtherLines) {
    settings("; mine\n[video]\nfilter=crt\n\n[mouse]\nspeed=2\n");
    ASSERT_TRUE(ini_set(ini(), "VIDEO", "Filter", "sharp"));      // replaced in place
    // The new line goes before the blank line that ends the section, not after it.
    ASSERT_TRUE(ini_set(ini(), "video", "hd_backgrounds", "0"));  // added at the end of its section
    ASSERT_TRUE(ini_set(ini(), "extra", "a", "b"));               // a new section at the end
    EXPECT_EQ(text(),
              "; mine\r\n[video]\r\nFilter=sharp\r\nhd_backgrounds=0\r\n\r\n[mouse]\r\nspeed=2\r\n[extra]\r\na=b\r\n");
    // The writer does not create the missing folder, so it reports failure.
    EXPECT_FALSE(ini_set((dir() / "no" / "such.ini").string(), "a", "b", "c"));
}

}  // namespace

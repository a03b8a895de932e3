// The intro on the synthetic game: a machine in the state the title menu leaves when the player
// starts a new game (the program's block resized, the data folder current, the game's keyboard
// handler in place, the planar mode with the title shown), the moving clock of GameRun (10 us a
// look), and records of what the intro does: every write of a CRTC register with the starts of
// the vertical retrace before it, the picture each presented frame shows, the calls of the
// picture loader and of the skip test. A test can stop the intro's run at an entry label and
// go on from there through the entry's function, and can have input arrive at a chosen skip test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "game_run.h"

namespace test {

namespace intro {
// Offsets of the data segment the intro tests look at besides var::.
constexpr u32 joy_buttons = data_lin(0x99C3), joy_buttons_prev = data_lin(0x99C2);
constexpr u32 mouse_buttons_prev = data_lin(0x991E);
constexpr u16 kReturn = 0x0674;  // the main routine's return offset of the intro's call
// The skip tests' return offsets, in the intro's order.
constexpr u16 kSkipSites[8] = {0x28CB, 0x295A, 0x2AA1, 0x2C87, 0x2CDC, 0x2D83, 0x2DE8, 0x2E0B};
}  // namespace intro

// A write of a CRTC register.
struct CrtcWrite {
    u8 reg, value;
    u64 retraces;     // retrace starts before it
    bool in_retrace;  // written while a retrace lasted
};

// Input for a skip test: a key, a newly pressed left mouse button or joystick button 1.
enum class SkipBy { none, key, mouse, joystick };

class IntroRun : public GameRun {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh machine with the synthetic image in the state the title menu leaves (the game
    // files as written before), the records cleared.
    void prepare(u8 input_device = 1);
    // Installs the start-up's timer handler in front of the BIOS, at the game's rate.
    void install_timer_handler();
    // Runs the intro from its head as the main routine calls it, to its return (-1) or an exit
    // code; frames > 0 ends the run after that many frames.
    int run_intro(int frames = 0);
    // Runs the intro from its head until it passes `label` for the pass-th time and leaves the
    // machine there; false when the run ended first.
    bool run_to(u16 label, int pass = 1);
    // Goes on through the entry function f from the state run_to left; -1 when the intro
    // returned.
    int enter(fn f);

    // Moves the clock on to the given part of the current retrace period (0 to 1; above 0.92 a
    // retrace lasts), or of the next one when that part has passed: a stall of the host. A
    // retrace it lands in counts as begun before the stall unless count_start is set.
    static void clock_to_phase(double phase, bool count_start = false);
    static bool in_retrace();
    static double game_time();
    // The end of an intro as every way out leaves it: the return to the main routine with DS and
    // SP as before, video memory 0, the play layout's rows, the DAC black, the buffer freed.
    void expect_intro_end(int code, const std::string& what) const;

    // The writes of CRTC register 0x0C (the start address high byte) in order.
    std::vector<CrtcWrite> start_writes() const;

    static inline IntroRun* self_ = nullptr;
    static inline double clock_ = 0;
    static inline bool inner_look_ = false;
    u64 looks_ = 0, retraces_ = 0;
    bool was_in_retrace_ = false;
    u32 crtc_index_ = 0;
    std::vector<CrtcWrite> crtc_;
    int loads_ = 0;                   // calls of the picture loader
    std::vector<u16> skip_calls_;     // return offsets of the skip tests called
    std::vector<u64> skip_retraces_;  // retrace starts before each skip test
    s64 first_call_looks_ = -1;       // clock looks at the first skip test or load since set to -1
    std::vector<u64> fade_retraces_;  // retrace starts before each call of the fade
    // Frames presented, when watched: the writes of the start address before each and the slot
    // whose picture it shows (-1: none of the intro's pictures).
    bool watch_frames_ = false;
    int frames_seen_ = 0;
    size_t start_writes_ = 0;
    struct FrameShown {
        size_t writes;
        u64 retraces;
        int slot;
    };
    std::vector<FrameShown> frames_;
    // Called before each call of the skip test with its return offset and how often it was
    // called from there, this call included.
    std::function<void(u16 site, int pass)> at_skip_test_;
    static void press(SkipBy by);
    // A key pressed (and held) from the first look of the clock at which this many retraces
    // have begun (0: none), for runs that a skip is to cut short.
    u64 key_at_retrace_ = 0;
    bool key_pressed_ = false;
    // Whether the host presents frames (and so latches the display start); the tests that look
    // at no picture do without, which makes a run of the intro some five times shorter.
    bool present_frames_ = false;
    // A host that stalls into the next retrace right after every change of the start address
    // high byte (seen at the next look of the clock).
    bool stall_after_start_ = false;
    u32 stall_seen_ = 0;
    // The state when the run began: DS and SP of the main routine's call.
    u16 ds0_ = 0, sp0_ = 0;

private:
    static double look();
    static void trace_port(u32 port, u32 v);
    static bool standin(fn f);
    void identify_frame();
};

}  // namespace test

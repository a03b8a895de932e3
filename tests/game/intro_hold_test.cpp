// The intro's hold of slot 9 after the three loads of slots 10 to 12: counted from the return
// of the last load, exactly 70 retraces begin before slot 10 is shown.
#include "intro_run.h"

using namespace test;
using namespace gm;

namespace {

class IntroHold : public IntroRun {
protected:
    // The retrace starts and the CRTC writes seen when the load that returns to `watched_`
    // came back (-1: not yet).
    s64 retraces_at_return_ = -1;
    size_t writes_at_return_ = 0;
    u16 watched_ = 0;

    void watch_load_return(u16 ret) {
        watched_ = ret;
        retraces_at_return_ = -1;
        self_hold_ = this;
        fixture_standin_ = rt_standin;
        rt_standin = standin;
    }

private:
    static inline IntroHold* self_hold_ = nullptr;
    static inline bool (*fixture_standin_)(fn) = nullptr;
    static inline bool in_load_ = false;

    // The fixture's records first; a picture load then runs here, so that its return is seen.
    static bool standin(fn f) {
        if (in_load_) return f == gm_01_2f50 ? false : fixture_standin_(f);
        if (fixture_standin_(f)) return true;
        if (f != gm_01_2f50) return false;
        IntroHold* s = self_hold_;
        const u16 ret = static_cast<u16>(RD16(cpu.sbase[SR_SS] + (cpu.r[R_SP] & 0xFFFF)));
        in_load_ = true;
        rt_run(gm_01_2f50);
        in_load_ = false;
        if (ret == s->watched_) {
            s->retraces_at_return_ = static_cast<s64>(s->retraces_);
            s->writes_at_return_ = s->crtc_.size();
        }
        return true;
    }
};

TEST_F(IntroHold, Slot9HoldsSeventyRetracesAfterTheThirdLoad) {
    prepare();
    WR8(var::key_last, 0x1C);  // Enter chose the new game: no skip
    watch_load_return(0x2CFC);
    expect_intro_end(run_intro(), "whole run");
    ASSERT_GE(retraces_at_return_, 0) << "the load of slot 12 did not return";
    // The next write of the start address is slot 10's (place 0xC000).
    const CrtcWrite* next = nullptr;
    for (size_t i = writes_at_return_; i < crtc_.size() && !next; ++i)
        if (crtc_[i].reg == 0x0C) next = &crtc_[i];
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->value, 0xC0);
    EXPECT_EQ(static_cast<s64>(next->retraces) - retraces_at_return_, 70);
    EXPECT_FALSE(next->in_retrace);
}

}  // namespace

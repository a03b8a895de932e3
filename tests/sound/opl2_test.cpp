// The OPL2 model: tones, the multiplier, envelope times from the rate tables, key scaling,
// feedback, waveforms, the drums and their noise, the timers and the status byte.
#include <cmath>
#include <functional>

#include "sound_fixture.h"

using namespace sound;

namespace {

class Opl2 : public Sound {};

constexpr double kPi2 = 6.283185307179586476925286766559;

// 4096 * sin(2 pi k / 64) truncated: the output of a plain tone after k samples.
int tone(int k, double gain = 1.0) { return static_cast<int>(4096 * (gain * std::sin(kPi2 * k / 64))); }

TEST_F(Opl2, SineCarrierHasItsPeriodAndPeak) {
    plain_tone(0);
    const auto out = render(256);
    for (int k = 0; k < 256; ++k) ASSERT_EQ(out[k], tone(k + 1)) << k;  // the phase moves before the wave
    EXPECT_EQ(out[15], 4096);                                           // a quarter turn: full level peaks at 4096
    EXPECT_EQ(out[47], -4096);
    for (int k = 0; k < 192; ++k) ASSERT_EQ(out[k + 64], out[k]);  // 64 samples a period
}

TEST_F(Opl2, MultiplierTable) {
    const struct {
        int mult;
        double factor;
    } cases[] = {{0, 0.5}, {1, 1}, {2, 2}, {7, 7}, {10, 10}, {11, 10}, {12, 12}, {13, 12}, {14, 15}, {15, 15}};
    for (const auto& c : cases) {
        opl2_power_on();
        plain_tone(0);
        opl(0x23, c.mult);
        render(1);
        EXPECT_EQ(opl2_slot(1).phase, c.factor / 64) << "MULT " << c.mult;
    }
}

// Envelope times: the rate (4 * rate + key code offset) picks a time from the table, scaled by
// 2^-frac; 96 dB take that time, so a level of L dB is crossed after L / step samples.
struct EnvelopeCase {
    const char* what;
    int ar, dr, sl, rr;
    bool ksr;
    int block, fnum;
    bool nts;
    int stage_from;  // the stage whose end is measured: 1 attack, 2 decay, 4 release
    double time_ms;  // the rate's table time
};

class EnvelopeTimes : public Sound, public ::testing::WithParamInterface<EnvelopeCase> {};

// Samples of one step of the given stage, from its start to the next stage.
int stage_length(int slot, int stage, int limit) {
    int n = 0;
    while (opl2_slot(slot).stage == stage && n < limit) {
        render(1);
        ++n;
    }
    return n;
}

TEST_P(EnvelopeTimes, FollowTheRateTables) {
    const EnvelopeCase& c = GetParam();
    opl(0x08, c.nts ? 0x40 : 0x00);
    silent_slot(0x00);
    opl(0x23, (c.ksr ? 0x10 : 0) | 0x20 | 0x01);  // EGT: sustain holds
    opl(0x63, c.ar << 4 | c.dr);
    opl(0x83, c.sl << 4 | c.rr);
    pitch(0, c.fnum, c.block, true);
    const double step = 96 / (c.time_ms * 49716 / 1000);  // dB per sample
    if (c.stage_from == 1) {
        // The attack ends at the rate's table time, as the chip's does.
        const int n = stage_length(1, 1, 1000000);
        const double samples = c.time_ms * 49716 / 1000;
        EXPECT_NEAR(n, samples, 1 + samples / 100) << c.what;
        return;
    }
    render(1);  // AR 15: 0 dB at once
    ASSERT_EQ(opl2_slot(1).stage, 2) << c.what;
    if (c.stage_from == 2) {
        const double sl = c.sl == 15 ? 93 : 3 * c.sl;
        EXPECT_NEAR(stage_length(1, 2, 1000000), std::ceil(sl / step), 1) << c.what;
        EXPECT_EQ(opl2_slot(1).env, sl);
        return;
    }
    render(1);  // SL 0: sustain at once
    ASSERT_EQ(opl2_slot(1).stage, 3) << c.what;
    pitch(0, c.fnum, c.block, false);
    EXPECT_NEAR(stage_length(1, 4, 1000000), std::ceil(96 / step), 1) << c.what;
    EXPECT_EQ(opl2_slot(1).stage, 0);
    EXPECT_EQ(opl2_slot(1).env, 96);
}

INSTANTIATE_TEST_SUITE_P(
    Opl2, EnvelopeTimes,
    ::testing::Values(
        // key code 0: the rate alone, frac 0
        EnvelopeCase{"attack AR 10", 10, 0, 0, 0, false, 0, 0x100, false, 1, 5.5},
        EnvelopeCase{"attack AR 4", 4, 0, 0, 0, false, 0, 0x100, false, 1, 353},
        EnvelopeCase{"decay DR 10 to SL 15", 15, 10, 15, 0, false, 0, 0x100, false, 2, 77},
        EnvelopeCase{"decay DR 12 to SL 14", 15, 12, 14, 0, false, 0, 0x100, false, 2, 19},
        EnvelopeCase{"release RR 8", 15, 0, 0, 8, false, 0, 0x100, false, 4, 307},
        // block 7 with F-number bit 9: key code 15; KSR adds it all, else 15 / 4 = 3
        EnvelopeCase{"decay DR 8, KSR, key code 15", 15, 8, 15, 0, true, 7, 0x200, false, 2, 38 / std::pow(2, 0.75)},
        EnvelopeCase{"decay DR 8, key code 15 / 4", 15, 8, 15, 0, false, 7, 0x200, false, 2, 307 / std::pow(2, 0.75)},
        // note select: F-number bit 8 counts instead of bit 9; block 3: key code 7
        EnvelopeCase{"decay DR 5, KSR, NTS, key code 7", 15, 5, 15, 0, true, 3, 0x100, true, 2,
                     1227 / std::pow(2, 0.75)},
        EnvelopeCase{"decay DR 5, KSR, bit 9 without NTS", 15, 5, 15, 0, true, 3, 0x100, false, 2,
                     1227 / std::pow(2, 0.5)},
        // effective rate above 59: base 18, the last entry scaled down further
        EnvelopeCase{"decay DR 15, KSR, key code 15", 15, 15, 15, 0, true, 7, 0x200, false, 2, 2.4 / std::pow(2, 3.75)},
        EnvelopeCase{"release RR 14, KSR, key code 15", 15, 0, 0, 14, true, 7, 0x200, false, 4,
                     2.4 / std::pow(2, 2.75)}));

TEST_F(Opl2, SustainLevels) {
    const struct {
        int sl;
        double db;
    } cases[] = {{0, 0}, {1, 3}, {14, 42}, {15, 93}};
    for (const auto& c : cases) {
        opl2_power_on();
        plain_tone(0);
        opl(0x63, 0xFF);  // AR 15, DR 15
        opl(0x83, c.sl << 4);
        render(200);
        EXPECT_EQ(opl2_slot(1).stage, 3) << c.sl;
        EXPECT_EQ(opl2_slot(1).env, c.db) << c.sl;
    }
}

TEST_F(Opl2, AttackExtremes) {
    plain_tone(0);
    render(1);
    EXPECT_EQ(opl2_slot(1).env, 0);  // AR 15: 0 dB at the first sample
    EXPECT_EQ(opl2_slot(1).stage, 2);
    render(5000);
    EXPECT_EQ(opl2_slot(0).stage, 1);  // the modulator's AR 0 never leaves the attack
    EXPECT_EQ(opl2_slot(0).env, 96);
}

// The attack's curve as the chip's: the times at which it crosses -20, -6, -1 and -0.2 dB, as
// parts of the rate's table time, for every rate that takes longer than a few samples. The
// chip crosses them at 0.296, 0.525, 0.793 and 0.946 of that time.
TEST_F(Opl2, AttackCrossesTheChipsLevels) {
    const struct { double db, chip; } levels[] = {{20, 0.296}, {6, 0.525}, {1, 0.793}, {0.2, 0.946}};
    const double att_ms[13] = {0, 2826, 1413, 706, 353, 176, 88, 44, 22, 11, 5.5, 2.8, 1.4};
    for (int ar = 1; ar <= 12; ++ar) {
        opl2_power_on();
        plain_tone(0);
        opl(0x63, ar << 4);
        pitch(0, 0x100, 0, true);  // key code 0: the rate alone
        const double samples = att_ms[ar] * 49716 / 1000;
        int n = 0;
        for (const auto& l : levels) {
            while (opl2_slot(1).env > l.db && n < 1000000) {
                render(1);
                ++n;
            }
            EXPECT_NEAR(n / samples, l.chip, 0.14 * l.chip) << "AR " << ar << " at -" << l.db << " dB";
        }
    }
}

TEST_F(Opl2, KeyBitChangesOnlyOnAnEdge) {
    plain_tone(0);
    render(10);
    const double phase = opl2_slot(1).phase;
    pitch(0, 512, 5, true);  // key still down: no new attack, the phase runs on
    EXPECT_EQ(opl2_slot(1).phase, phase);
    EXPECT_EQ(opl2_slot(1).stage, 3);
    pitch(0, 512, 5, false);
    EXPECT_EQ(opl2_slot(0).stage, 4);  // both slots release
    EXPECT_EQ(opl2_slot(1).stage, 4);
    opl(0x83, 0x04);  // RR 4
    render(100);
    const auto before = opl2_slot(1);
    pitch(0, 512, 5, false);  // a second key off does nothing
    EXPECT_EQ(opl2_slot(1).stage, 4);
    EXPECT_EQ(opl2_slot(1).env, before.env);
}

TEST_F(Opl2, KeyOnDuringReleaseAttacksFromTheCurrentLevel) {
    plain_tone(0);
    opl(0x63, 0x40);  // AR 4
    opl(0x83, 0x06);  // RR 6
    render(20000);    // the attack's 353 ms
    pitch(0, 512, 5, false);
    render(3000);
    const double env = opl2_slot(1).env;
    ASSERT_GT(env, 10);
    ASSERT_LT(env, 96);
    pitch(0, 512, 5, true);
    EXPECT_EQ(opl2_slot(1).stage, 1);
    EXPECT_EQ(opl2_slot(1).env, env);
    EXPECT_EQ(opl2_slot(1).phase, 0);
}

TEST_F(Opl2, PercussiveSustainFadesWhileTheKeyIsDown) {
    plain_tone(0);
    opl(0x83, 0x0C);  // RR 12; EGT clear
    render(20000);
    EXPECT_EQ(opl2_slot(1).stage, 3);
    EXPECT_EQ(opl2_slot(1).env, 96);
    const double phase = opl2_slot(1).phase;
    render(1);
    EXPECT_NE(opl2_slot(1).phase, phase);  // silent but its phase still runs
    EXPECT_EQ(render(64), std::vector<s16>(64, 0));

    opl2_power_on();
    plain_tone(0);
    opl(0x23, 0x21);  // EGT: the level holds
    opl(0x83, 0x0C);
    render(20000);
    EXPECT_EQ(opl2_slot(1).env, 0);
}

int peak_of(const std::vector<s16>& out) {
    int peak = 0;
    for (s16 s : out) peak = std::max<int>(peak, s);
    return peak;
}

TEST_F(Opl2, KeyScaleLevelAndTotalLevel) {
    const struct {
        int ksl, tl, block, fnum;
        double db;
    } cases[] = {
        {0, 0, 7, 1023, 0},   {3, 0, 7, 1023, 42},    {1, 0, 7, 1023, 21},   {2, 0, 7, 1023, 10.5},
        {3, 0, 4, 1023, 24},  {3, 0, 0, 1023, 0},     {3, 0, 7, 64, 18},     {3, 0, 5, 64, 6},
        {0, 32, 7, 1023, 24}, {1, 10, 7, 1023, 28.5}, {0, 63, 7, 64, 47.25},
    };
    for (const auto& c : cases) {
        opl2_power_on();
        plain_tone(0);
        opl(0x43, c.ksl << 6 | c.tl);
        pitch(0, c.fnum, c.block, true);
        // The phase after j samples is j * f * 2^b / 2^20 exactly, so it meets a quarter turn
        // (a sine of exactly 1) within 2^20 / 2^b samples: the peak is trunc(4096 * 10^(-dB / 20)).
        const int peak = peak_of(render((1 << 20) / (1 << c.block) + 1));
        EXPECT_NEAR(peak, 4096 * std::pow(10.0, -c.db / 20), 1)
            << c.ksl << " " << c.tl << " " << c.block << " " << c.fnum;
    }
}

TEST_F(Opl2, TotalLevelAndEnvelopeAt96DbAreSilent) {
    plain_tone(0);
    opl(0x43, 63);  // 47.25 dB
    opl(0x63, 0xFF);
    opl(0x83, 0xF0);  // decay to 93 dB
    render(20000);
    ASSERT_GE(opl2_slot(1).env, 48.75);
    EXPECT_EQ(render(64), std::vector<s16>(64, 0));
}

// A modulator alone (the connection adds the silent carrier): with feedback its phase is shifted by
// fb_tab[F] / 2 times its last two outputs.
TEST_F(Opl2, Feedback) {
    const double factor[8] = {0, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2};
    for (int f : {0, 1, 4, 6, 7}) {
        opl2_power_on();
        plain_slot(0x00);
        silent_slot(0x03);
        opl(0xC0, f << 1 | 1);
        pitch(0, 512, 5, true);
        // The strongest feedback is chaotic: a last-bit difference grows, so compare its start.
        const int n = f >= 6 ? 16 : 48;
        const auto out = render(n);
        double m1 = 0, m2 = 0;
        for (int k = 0; k < n; ++k) {
            const double m = std::sin(kPi2 * ((k + 1) / 64.0 + factor[f] * 0.5 * (m1 + m2)));
            m2 = m1;
            m1 = m;
            ASSERT_NEAR(out[k], static_cast<int>(4096 * m), 1) << "F " << f << " sample " << k;
        }
        if (f == 0) {
            for (int k = 0; k < n; ++k) EXPECT_EQ(out[k], tone(k + 1));
        }
    }
}

TEST_F(Opl2, FrequencyModulation) {
    // A full-level modulator moves the carrier's phase by 4 cycles either way.
    plain_slot(0x00);
    plain_slot(0x03);
    opl(0xC0, 0x00);
    pitch(0, 512, 5, true);
    const auto out = render(64);
    for (int k = 0; k < 64; ++k) {
        const double m = std::sin(kPi2 * (k + 1) / 64);
        ASSERT_NEAR(out[k], static_cast<int>(4096 * std::sin(kPi2 * ((k + 1) / 64.0 + 4 * m))), 1) << k;
    }
}

// An FM voice with carrier and modulator at one frequency: its harmonics are the chip's, whose
// modulator at TL t has the index 8 pi 10^(-0.75 t / 20). Harmonic k of sin(w + b sin w) has
// the amplitude J(k - 1, b) + (-1)^k J(k + 1, b).
TEST_F(Opl2, FmHarmonicsAtModulatorLevels) {
    for (int tl : {20, 28, 36, 44}) {
        opl2_power_on();
        plain_slot(0x00);
        plain_slot(0x03);
        opl(0x40, tl);
        opl(0xC0, 0x00);
        pitch(0, 512, 5, true);  // 64 samples a period
        const auto out = render(128);
        const double index = 8 * std::acos(-1.0) * std::pow(10.0, -0.75 * tl / 20);
        for (int k = 1; k <= 6; ++k) {
            double re = 0, im = 0;
            for (int i = 64; i < 128; ++i) {
                re += out[i] * std::cos(kPi2 * k * (i + 1) / 64);
                im += out[i] * std::sin(kPi2 * k * (i + 1) / 64);
            }
            const double got = std::hypot(re, im) * 2 / 64 / 4096;
            const double want =
                std::fabs(std::cyl_bessel_j(k - 1, index) + ((k & 1) ? -1 : 1) * std::cyl_bessel_j(k + 1, index));
            EXPECT_NEAR(got, want, 0.002) << "TL " << tl << " harmonic " << k;
        }
    }
}

TEST_F(Opl2, Waveforms) {
    const std::function<double(double, double)> shape[4] = {
        [](double w, double) { return w; },
        [](double w, double) { return w > 0 ? w : 0; },
        [](double w, double) { return std::fabs(w); },
        [](double w, double p) { return std::fmod(p, 0.5) < 0.25 ? std::fabs(w) : 0; },
    };
    for (int wave = 0; wave < 4; ++wave) {
        for (bool enabled : {false, true}) {
            opl2_power_on();
            opl(0x01, enabled ? 0x20 : 0x00);
            opl(0xE3, wave);
            plain_tone(0);
            const auto out = render(128);
            for (int k = 0; k < 128; ++k) {
                const double p = std::fmod((k + 1) / 64.0, 1.0);
                const double w = std::sin(kPi2 * p);
                const double want = enabled ? shape[wave](w, p) : w;
                ASSERT_EQ(out[k], static_cast<int>(4096 * want))
                    << "wave " << wave << " enabled " << enabled << " k " << k;
            }
        }
    }
}

TEST_F(Opl2, NoiseStepsOnlyInRhythmMode) {
    render(100);
    EXPECT_EQ(opl2_noise(), 1u);
    opl(0xBD, 0x20);
    render(1);
    EXPECT_EQ(opl2_noise(), 0x400181u);
    render(1);
    EXPECT_EQ(opl2_noise(), 0x600141u);
    opl(0xBD, 0x00);
    render(10);
    EXPECT_EQ(opl2_noise(), 0x600141u);
    opl2_reset();
    EXPECT_EQ(opl2_noise(), 0x600141u);  // reset leaves the generator
}

// Each drum alone at full level, counted twice as the chip counts it. The bass drum and the
// tom-tom are their slots' sines; the snare, the cymbal and the hi-hat are made of phase bits
// of slot 14 (channel 7: 1/64 cycle a sample) and slot 17 (channel 8, MULT 3: 3/128), P14 and
// P17 the phases in 1024ths, with the noise bit n:
// x = (P14 bit 2 ^ bit 7) | (P14 bit 3 ^ P17 bit 5) | (P17 bit 3 ^ bit 5);
// hi-hat (1 - 2x) times sin(2 pi 0xD0 / 1024) when x != n, else sin(2 pi 0x34 / 1024);
// snare 1 - 2 (P14 bit 8) when that bit != n, else 0; cymbal 1 - 2x.
TEST_F(Opl2, Drums) {
    const auto bit = [](int p, int k) { return (p >> k) & 1; };
    const auto mix = [&](int p14, int p17) {
        return (bit(p14, 2) ^ bit(p14, 7)) | (bit(p14, 3) ^ bit(p17, 5)) | (bit(p17, 3) ^ bit(p17, 5));
    };
    const struct {
        const char* name;
        int bit, slot, slot_off;
        std::function<double(int k, int p14, int p17, int n)> wave;
    } cases[] = {
        {"bass drum", 0x10, 13, 0x13, [](int k, int, int, int) { return std::sin(kPi2 * k / 64); }},
        {"snare", 0x08, 15, 0x14,
         [&](int, int p14, int, int n) { return bit(p14, 8) != n ? 1.0 - 2 * bit(p14, 8) : 0.0; }},
        {"tom-tom", 0x04, 16, 0x12, [](int k, int, int, int) { return std::sin(kPi2 * 3 * k / 128); }},
        {"cymbal", 0x02, 17, 0x15, [&](int, int p14, int p17, int) { return 1.0 - 2 * mix(p14, p17); }},
        {"hi-hat", 0x01, 14, 0x11,
         [&](int, int p14, int p17, int n) {
             const int x = mix(p14, p17);
             return (1.0 - 2 * x) * std::sin(kPi2 * (x != n ? 0xD0 : 0x34) / 1024);
         }},
    };
    for (const auto& c : cases) {
        opl2_power_on();
        silent_slot(0x10);  // the bass drum's modulator
        silent_slot(0x11);  // slot 14 and 17 (MULT 1), each keyed only for its own drum
        silent_slot(0x15);
        opl(0x32, 0x03);  // tom-tom and cymbal: MULT 3
        opl(0x35, 0x03);
        plain_slot(c.slot_off);
        if (c.slot == 16 || c.slot == 17) opl(0x20 + c.slot_off, 0x03);
        pitch(6, 512, 5, false);
        pitch(7, 512, 5, false);
        pitch(8, 256, 5, false);
        opl(0xBD, 0x20 | c.bit);
        const auto out = render(1024);
        u32 noise = 1;
        for (int k = 1; k <= 1024; ++k) {
            noise = (noise >> 1) ^ ((noise & 1) ? 0x400181u : 0u);
            const int p14 = (16 * k) % 1024, p17 = (24 * k) % 1024;  // both step every sample
            const double want = 2 * 4096 * c.wave(k, p14, p17, static_cast<int>(noise & 1));
            ASSERT_NEAR(out[k - 1], static_cast<int>(want), 1) << c.name << " sample " << k;
        }
        opl(0xBD, 0x20);
        EXPECT_EQ(opl2_slot(c.slot).stage, 4) << c.name;  // the drum bit off releases it
    }
}

// The snare's tone is slot 14's: its MULT sets the snare's pitch, the snare slot's own does not.
// Slots 14 and 17 step while rhythm is on, keyed or not; outside rhythm mode they do not.
TEST_F(Opl2, SnareSoundsSlot14AndTheHiHatSlotsAlwaysStep) {
    const auto snare = [](int mult14, int mult15) {
        opl2_power_on();
        silent_slot(0x11);
        opl(0x31, mult14);
        plain_slot(0x14);
        opl(0x34, mult15);
        pitch(7, 512, 5, false);
        opl(0xBD, 0x28);
        return render(512);
    };
    EXPECT_EQ(snare(1, 1), snare(1, 7));
    EXPECT_NE(snare(1, 1), snare(2, 1));

    opl2_power_on();
    pitch(7, 512, 5, false);
    pitch(8, 512, 5, false);
    opl(0x31, 0x01);
    opl(0x35, 0x01);
    render(10);
    EXPECT_EQ(opl2_slot(14).phase, 0);
    opl(0xBD, 0x20);
    render(10);
    EXPECT_EQ(opl2_slot(14).stage, 0);
    EXPECT_EQ(opl2_slot(14).phase, 10 / 64.0);
    EXPECT_EQ(opl2_slot(17).phase, 10 / 64.0);
    EXPECT_EQ(opl2_slot(15).phase, 0);  // the snare's slot steps only while it sounds
}

TEST_F(Opl2, RhythmModeOnAndOff) {
    silent_slot(0x10);
    plain_slot(0x13);
    pitch(6, 512, 5, false);
    opl(0xBD, 0x10);  // BD without the rhythm bit: no drum changes state
    EXPECT_EQ(opl2_slot(12).stage, 0);
    EXPECT_EQ(opl2_slot(13).stage, 0);
    opl(0xBD, 0x00);
    opl(0xBD, 0x30);
    EXPECT_EQ(opl2_slot(12).stage, 1);
    EXPECT_EQ(opl2_slot(13).stage, 1);
    auto out = render(64);
    EXPECT_EQ(out[15], 8192);  // rhythm voices count double
    opl(0xBD, 0x00);           // rhythm off: the drums' stages stay, channel 6 is melodic again
    EXPECT_EQ(opl2_slot(13).stage, 3);
    out = render(64);
    EXPECT_EQ(out[15], 4096);
}

TEST_F(Opl2, TimersAndStatus) {
    const struct {
        const char* what;
        int reg, preset, control;
        double first, second;  // two advances
        int after_first, after_second;
    } cases[] = {
        {"timer 1, one step", 2, 0xFF, 0x01, 40e-6, 40e-6, 0x00, 0xC0},
        {"timer 1 masked", 2, 0xFF, 0x41, 40e-6, 40e-6, 0x00, 0x00},
        {"timer 1 not started", 2, 0xFF, 0x00, 40e-6, 1.0, 0x00, 0x00},
        {"timer 2, 256 steps", 3, 0x00, 0x02, 0.04096, 0.04096, 0x00, 0xA0},
        {"timer 2 masked", 3, 0x00, 0x22, 0.04096, 0.04096, 0x00, 0x00},
        {"timer 1, 16 steps", 2, 0xF0, 0x01, 0.00064, 0.00064, 0x00, 0xC0},
    };
    for (const auto& c : cases) {
        opl2_power_on();
        opl(c.reg, c.preset);
        opl(0x04, c.control);
        opl2_advance_timers(c.first);
        EXPECT_EQ(opl2_status(), c.after_first) << c.what;
        opl2_advance_timers(c.second);
        EXPECT_EQ(opl2_status(), c.after_second) << c.what;
    }
}

TEST_F(Opl2, StatusResetKeepsRegisterFourAndTheTimers) {
    opl(0x02, 0xFF);
    opl(0x04, 0x01);
    opl2_advance_timers(10.0);  // one overflow however long; the next period starts whole
    EXPECT_EQ(opl2_status(), 0xC0);
    opl(0x04, 0x80);
    EXPECT_EQ(opl2_status(), 0);
    EXPECT_EQ(opl2_reg(0x04), 0x01);
    opl2_advance_timers(40e-6);
    EXPECT_EQ(opl2_status(), 0);
    opl2_advance_timers(40e-6);
    EXPECT_EQ(opl2_status(), 0xC0);  // still running after the reset
    opl(0x04, 0x80);
    opl(0x04, 0x00);  // stopped
    opl2_advance_timers(1.0);
    EXPECT_EQ(opl2_status(), 0);
}

TEST_F(Opl2, StatusThroughThePorts) {
    set_time(1.0);
    rt_out8(0x388, 0x02, 0);
    rt_out8(0x389, 0xFF, 0);
    rt_out8(0x388, 0x04, 0);
    rt_out8(0x389, 0x01, 0);
    set_time(2.0);
    EXPECT_EQ(rt_in8(0x388, 0), 0x00u);  // the first read only starts the clock
    set_time(2.0 + 100e-6);
    EXPECT_EQ(rt_in8(0x389, 0), 0xC0u);
    rt_out8(0x388, 0x04, 0);
    rt_out8(0x389, 0x80, 0);
    EXPECT_EQ(rt_in8(0x388, 0), 0x00u);
}

}  // namespace

// The synthesiser against a plain transcription of its formulas that works everything out from
// the registers at every sample: the model's precomputed values must give the same doubles, so
// the two renderings of a busy stream agree sample for sample. Also the accuracy of the sine and
// power functions both use.
#include <cmath>

#include "busy_stream.h"
#include "opl2_math.h"
#include "sound_fixture.h"

using namespace sound;

namespace {

// The synthesiser as its formulas read, nothing precomputed.
class Reference {
public:
    // Stores the value, then acts only on key changes: channel keys in 0xB0-0xB8 and drum keys in
    // 0xBD. Everything else is read back from reg when a sample is computed, so a write takes
    // effect at the next rendered sample.
    void write(int r, int v) {
        r &= 0xFF;
        if (r == 0x04 && (v & 0x80)) return;  // status reset: no sound state changes
        const int old = reg[r];
        reg[r] = static_cast<u8>(v);
        if (r >= 0xB0 && r <= 0xB8) {
            const int ch = r - 0xB0, k = (v >> 5) & 1;
            // Only a change of bit 5 starts or releases a note. Writing 0x36 and then 0x32 keys
            // the channel once; the second write changes the pitch and leaves envelope and phase
            // alone.
            if (k == keyon[ch]) return;
            keyon[ch] = k;
            for (int s = 2 * ch; s <= 2 * ch + 1; ++s) k ? attack(s) : release(s);
        } else if (r == 0xBD && (v & 0x20)) {
            // Bit 0x10 keys both slots of channel 6 (12 and 13); the other drums have one slot
            // each, with -1 as filler.
            const int bits[5] = {0x10, 0x08, 0x04, 0x02, 0x01};
            const int slots[5][2] = {{12, 13}, {15, -1}, {16, -1}, {17, -1}, {14, -1}};
            for (int d = 0; d < 5; ++d) {
                // Drums are also keyed by edges, against the old value of the register: 0x30
                // followed by 0x38 attacks slot 15 and does not restart slots 12 and 13. While bit
                // 5 of the new value is clear, the drum bits are only stored.
                const bool on = v & bits[d], was = old & bits[d];
                for (int s : slots[d]) {
                    if (s < 0 || on == was) continue;
                    on ? attack(s) : release(s);
                }
            }
        }
    }

    // Each sample first moves the two oscillators, which all channels share, then sums the
    // channels in order. A modulator is computed before its carrier, because the carrier needs
    // this sample's modulator output.
    void render(s16* out, int n) {
        for (int i = 0; i < n; ++i) {
            trem_ph += 3.7 / 49716;
            if (trem_ph >= 1) trem_ph -= 1;
            vib_ph += 6.1 / 49716;
            if (vib_ph >= 1) vib_ph -= 1;
            // Attenuation in dB, never negative: 1 - cos runs from 0 to 2, so the depth reaches
            // 4.8 dB with bit 7 set and 1 dB without.
            const double trem = ((reg[0xBD] & 0x80) ? 2.4 : 0.5) * (1 - opl2_math::cos2pi(trem_ph));
            // A frequency factor that swings by up to 14 cents either way with bit 6 set, 7
            // without. An octave is 1200 cents, hence the power of two.
            const double vibmul =
                opl2_math::exp2(opl2_math::sin2pi(vib_ph) * ((reg[0xBD] & 0x40) ? 14.0 / 1200 : 7.0 / 1200));
            double mix = 0;
            const bool rhythm = reg[0xBD] & 0x20;
            for (int ch = 0; ch < 9; ++ch) {
                // In rhythm mode channels 6 to 8 are left to the block below; computing them here
                // as well would step their envelopes and phases twice per sample.
                if (rhythm && ch >= 6) continue;
                const int c0 = reg[0xC0 + ch], fbv = (c0 >> 1) & 7;
                // Feedback is the mean of the modulator's last two outputs, scaled to turns of
                // phase. With setting 7 and both outputs at 1 it shifts the phase by 2 turns.
                const double fb = fbv ? fb_tab[fbv] * 0.5 * (op[2 * ch].out1 + op[2 * ch].out2) : 0;
                const double m = calc(2 * ch, ch, fb, trem, vibmul);
                op[2 * ch].out2 = op[2 * ch].out1;
                op[2 * ch].out1 = m;
                // Connection bit set: both slots are heard, added together. Clear: the modulator
                // only bends the carrier's phase, by up to 4 turns at full level.
                if (c0 & 1) {
                    mix += calc(2 * ch + 1, ch, 0, trem, vibmul) + m;
                } else {
                    mix += calc(2 * ch + 1, ch, 4 * m, trem, vibmul);
                }
            }
            if (rhythm) {
                const u32 old = noise;
                // The noise register steps once per sample and only in rhythm mode. It starts at 1
                // because a value of zero would stay zero for good.
                noise = (noise >> 1) ^ ((old & 1) ? 0x400181u : 0);
                const int nb = noise & 1;
                const int c6 = reg[0xC6], fbv = (c6 >> 1) & 7;
                const double fb = fbv ? fb_tab[fbv] * 0.5 * (op[12].out1 + op[12].out2) : 0;
                const double g = calc(12, 6, fb, trem, vibmul);
                op[12].out2 = op[12].out1;
                op[12].out1 = g;
                const double h = calc(13, 6, (c6 & 1) ? 0 : 4 * g, trem, vibmul);
                // The phases of slots 14 and 17 move first, since the hi-hat, snare and cymbal
                // waves are all built from their bits. They move even when the slot is off, and
                // calc is then told not to step them again.
                phase_step(14, 7, vibmul);
                phase_step(17, 8, vibmul);
                // A phase from 0 up to 1 becomes a ten-bit number, 0 to 1023, whose single bits
                // are combined below.
                const int p14 = static_cast<int>(std::floor(1024 * op[14].phase));
                const int p17 = static_cast<int>(std::floor(1024 * op[17].phase));
                const auto bit = [](int p, int k) { return (p >> k) & 1; };
                const int x = (bit(p14, 2) ^ bit(p14, 7)) | (bit(p14, 3) ^ bit(p17, 5)) | (bit(p17, 3) ^ bit(p17, 5));
                // The bit x gives the sign and the noise bit picks one of two sizes. With x = 0
                // and noise 1 the wave is about +0.957; with x = 1 and noise 1 it is about -0.314.
                const double hh = (1 - 2 * x) * (x != nb ? 0.9569403357322089 : 0.3136817403988915);
                // The snare is silent while bit 8 of slot 14's phase equals the noise bit.
                // Otherwise it is +1 for phase bit 0 and -1 for phase bit 1.
                const double sd = bit(p14, 8) != nb ? 1 - 2 * bit(p14, 8) : 0;
                const double l = calc(14, 7, 0, trem, vibmul, Drum{hh, false});
                const double s = calc(15, 7, 0, trem, vibmul, Drum{sd, true});
                const double t = calc(16, 8, 0, trem, vibmul);
                const double y = calc(17, 8, 0, trem, vibmul, Drum{1.0 - 2 * x, false});
                // The drums count double against the melodic channels.
                mix += 2 * (h + l + s + t + y);
            }
            // One slot at full level gives 4096. The sum is clamped before the conversion to 16
            // bits, where it would otherwise wrap: a mix of 9 makes 36864 and comes out as 32767.
            // The fraction is cut off toward zero, not rounded.
            const double v = mix * 4096;
            out[i] = static_cast<s16>(v > 32767 ? 32767 : v < -32768 ? -32768 : static_cast<int>(v));
        }
    }

private:
    // One slot's running state. env is attenuation in dB, 0 loudest and 96 silent. stage is 0 off,
    // 1 attack, 2 decay, 3 sustain, 4 release. out1 and out2 hold the last and the last but one
    // output, kept for modulators only, as feedback needs them.
    struct Op {
        double phase = 0, env = 96;
        int stage = 0;
        double out1 = 0, out2 = 0;
    };

    // Register offset of each slot. Slots 2 * ch and 2 * ch + 1 are the modulator and carrier of
    // channel ch, and the carrier's offset is 3 higher: channel 6 has slots 12 and 13 at offsets
    // 16 and 19.
    static constexpr int slot_off[18] = {0, 3, 1, 4, 2, 5, 8, 11, 9, 12, 10, 13, 16, 19, 17, 20, 18, 21};
    static constexpr double mult_tab[16] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};
    // Milliseconds for the full 96 dB, by rate. Entry 0 is a filler in both time tables: calc
    // skips rate 0, so rate_time looks up entry 1 or higher. Attack entry 15 is 0, meaning at
    // once.
    static constexpr double att_ms[16] = {0, 2826, 1413, 706, 353, 176, 88, 44, 22, 11, 5.5, 2.8, 1.4, 0.7, 0.35, 0};
    static constexpr double dec_ms[16] = {0,   39280, 19640, 9820, 4910, 2455, 1227, 614,
                                          307, 153,   77,    38,   19,   9.6,  4.8,  2.4};
    // Key scaling in dB at block 7, indexed by the top four bits of the F-number.
    static constexpr double ksl_db[16] = {0,  18,   24,    27.75, 30,    32.25, 33.75, 35.25,
                                          36, 37.5, 38.25, 39,    39.75, 40.5,  41.25, 42};
    static constexpr double fb_tab[8] = {0, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2};

    // The phase restarts but env does not: a note keyed again while it still sounds rises from its
    // present level instead of from silence.
    void attack(int s) {
        op[s].stage = 1;
        op[s].phase = 0;
    }
    void release(int s) {
        if (op[s].stage != 0) op[s].stage = 4;
    }

    // A number from 0 to 15 that grows with pitch: twice the block plus one F-number bit, bit 8 if
    // note select is set and bit 9 if not. Block 5 with F-number 512 gives 11, or 10 with note
    // select.
    int keycode(int ch) const {
        const int b0 = reg[0xB0 + ch];
        return 2 * ((b0 >> 2) & 7) + ((reg[8] & 0x40) ? (b0 & 1) : ((b0 >> 1) & 1));
    }

    // Time for a rate after key scaling, which adds quarter steps: the whole key code with KSR
    // set, a quarter of it without. Rate 6 with key code 11 and KSR clear gives e = 26, so base 6
    // and frac 0.5, and the time is table[6] divided by the square root of 2. Past base 14 the
    // times go on from entry 15, halving with each whole step. The rate must not be 0.
    double rate_time(int r, int ch, int s, const double* table) const {
        const int kc = keycode(ch);
        const int offset = (reg[0x20 + slot_off[s]] & 0x10) ? kc : kc / 4;
        const int e = 4 * r + offset, base = e / 4;
        const double frac = (e - 4 * base) / 4.0;
        return base <= 14 ? table[base] / opl2_math::exp2(frac) : table[15] / opl2_math::exp2(frac + base - 15);
    }

    // The dB to move per sample so that 96 dB take t milliseconds: 2.4 ms are about 119.3 samples,
    // hence about 0.80 dB each. t must not be 0, so the attack tests for that first.
    static double d(double t) { return 96 / (t * 49716 / 1000); }

    // The hi-hat, snare and cymbal slots sound the rhythm section's wave, not their sine; the
    // hi-hat's and cymbal's phases step before them.
    struct Drum {
        double wave;
        bool steps;
    };

    void phase_step(int s, int ch, double vibmul) {
        Op& o = op[s];
        const int r20 = reg[0x20 + slot_off[s]];
        const int f = reg[0xA0 + ch] + 256 * (reg[0xB0 + ch] & 3), b = (reg[0xB0 + ch] >> 2) & 7;
        // Turns per sample. F-number 512, block 5 and MULT 1 give 512 * 32 / 2^20 = 1/64, a wave
        // of 64 samples.
        double inc = f * std::pow(2.0, b) * mult_tab[r20 & 15] / std::pow(2.0, 20);
        if (r20 & 0x40) inc *= vibmul;
        o.phase += inc;
        // The step itself can exceed a whole turn (1023 * 128 * 15 / 2^20 is about 1.87), so all
        // whole turns are dropped, not just one.
        if (o.phase >= 1) o.phase -= std::floor(o.phase);
    }

    // One sample of slot s, from -1 to 1: moves the envelope, then the phase, then applies wave
    // and gain. pm is a phase shift in turns that is added for this sample only and never stored.
    // An idle slot returns 0 and its phase stands still.
    double calc(int s, int ch, double pm, double trem, double vibmul, Drum drum = {0, true}) {
        const bool is_drum = s == 14 || s == 15 || s == 17;
        Op& o = op[s];
        const int off = slot_off[s];
        const int r20 = reg[0x20 + off], r40 = reg[0x40 + off], r60 = reg[0x60 + off], r80 = reg[0x80 + off];
        const double sl = (r80 >> 4) == 15 ? 93 : 3 * (r80 >> 4);
        switch (o.stage) {
            case 0: return 0;
            case 1:
                // With attack rate 0 the envelope stays where it is, and so does the stage.
                if (r60 >> 4) {
                    const double t = rate_time(r60 >> 4, ch, s, att_ms);
                    if (t == 0) {
                        o.env = 0;
                        o.stage = 2;
                    } else {
                        // An exponential approach: env + 1 falls from 97 to 1 in about t
                        // milliseconds, fast at first and slower toward full level. Without the +
                        // 1 it would never reach 0.
                        o.env -= d(t) * 0.04765323935941024 * (o.env + 1);  // ln 97 / 96
                        if (o.env <= 0) {
                            o.env = 0;
                            o.stage = 2;
                        }
                    }
                }
                break;
            case 2:
                if (r60 & 15) o.env += d(rate_time(r60 & 15, ch, s, dec_ms));
                // Clamping to the sustain level removes the overshoot of the last step. With decay
                // rate 0 the slot stays in this stage until its level is at or past the sustain
                // level.
                if (o.env >= sl) {
                    o.env = sl;
                    o.stage = 3;
                }
                break;
            case 3:
                // With bit 0x20 set the level holds until key off; without it the sound fades at
                // the release rate while the key is still down. Reaching 96 here does not switch
                // the slot off, so its phase runs on.
                if (!(r20 & 0x20) && (r80 & 15)) {
                    o.env += d(rate_time(r80 & 15, ch, s, dec_ms));
                    if (o.env > 96) o.env = 96;
                }
                break;
            case 4:
                if (r80 & 15) o.env += d(rate_time(r80 & 15, ch, s, dec_ms));
                if (o.env >= 96) {
                    o.env = 96;
                    o.stage = 0;
                    return 0;
                }
                break;
        }
        // The phase steps before it is used, so a note's first sample is one step past phase 0. At
        // 1/64 turn per sample the peak falls on sample 15, counted from 0.
        if (drum.steps) phase_step(s, ch, vibmul);
        const int f = reg[0xA0 + ch] + 256 * (reg[0xB0 + ch] & 3), b = (reg[0xB0 + ch] >> 2) & 7;

        // floor also brings a negative shift back into range: -0.25 becomes 0.75.
        const double x = o.phase + pm, p = x - std::floor(x);
        double w = is_drum && (reg[0xBD] & 0x20) ? drum.wave : opl2_math::sin2pi(p);
        // The waveform registers count only while bit 5 of register 1 is set, and never for the
        // three drum waves.
        if ((reg[0x01] & 0x20) && !(is_drum && (reg[0xBD] & 0x20))) {
            switch (reg[0xE0 + off] & 3) {
                case 1: w = w > 0 ? w : 0; break;
                case 2: w = std::fabs(w); break;
                // Keeps the first quarter of each half turn: p = 0.6 leaves 0.1 and sounds, p =
                // 0.3 is silent.
                case 3: w = p - 0.5 * std::floor(2 * p) < 0.25 ? std::fabs(w) : 0; break;
                default: break;
            }
        }
        double a = 0.75 * (r40 & 63) + o.env;
        const int ksl = r40 >> 6;
        if (ksl) {
            // Six dB less for each block below 7, but never below 0. F-number 512 in block 5 gives
            // 36 - 12 = 24 dB, which settings 1, 2 and 3 turn into 12, 6 and 24.
            const double k = std::max(0.0, ksl_db[f >> 6] - 6 * (7 - b));
            a += ksl == 1 ? k / 2 : ksl == 2 ? k / 4 : k;
        }
        if (r20 & 0x80) a += trem;
        return a >= 96 ? 0 : opl2_math::db_gain(a) * w;
    }

    u8 reg[256] = {};
    Op op[18];
    int keyon[9] = {};
    double trem_ph = 0, vib_ph = 0;
    u32 noise = 1;
};

class Opl2Reference : public Sound {};

// Rendered with AVX-512 and AVX2 (where the processor has them) and with plain x86-64.
TEST_F(Opl2Reference, BusyStreamMatchesTheFormulasSampleForSample) {
    constexpr int blocks = 80, block = 1024;
    for (int widest : {2, 1, 0}) {
        // The argument is the widest renderer wanted; the returned value names the renderer in
        // failure messages.
        const int used = opl2_use_renderer(widest);
        // The model starts afresh together with a new Reference. Oscillator phases, noise and
        // envelopes carry over from block to block, so both must begin from the same state and
        // receive the same writes between the same samples.
        opl2_power_on();
        Reference ref;
        std::vector<s16> want(block), got(block);
        long nonzero = 0;
        for (int k = 0; k < blocks; ++k) {
            busy::block_writes(k, blocks, [&](int r, int v) {
                ref.write(r, v);
                opl2_write(r, v);
            });
            ref.render(want.data(), block);
            opl2_render(got.data(), block);
            for (int i = 0; i < block; ++i) {
                ASSERT_EQ(got[i], want[i]) << "renderer " << used << " block " << k << " sample " << i;
                nonzero += got[i] != 0;
            }
        }
        EXPECT_GT(nonzero, blocks * block * 9 / 10);  // the stream is busy
    }
    opl2_use_renderer(2);
}

// The renderers agree over the benchmark's ten seconds of the stream, long enough for a last-bit
// difference (a fused multiply-add, say) to grow into different samples through the feedback.
TEST_F(Opl2Reference, RenderersAgreeOverTenSeconds) {
    // Rounded up to whole blocks: at 49716 Hz this is 486 blocks, or 497664 samples.
    constexpr int block = 1024, blocks = 10 * OPL2_RATE_HZ / block + 1;
    std::vector<s16> first;
    for (int widest : {2, 1, 0}) {
        const int used = opl2_use_renderer(widest);
        opl2_power_on();
        std::vector<s16> got(static_cast<size_t>(blocks) * block);
        for (int k = 0; k < blocks; ++k) {
            busy::block_writes(k, blocks, opl2_write);
            opl2_render(got.data() + static_cast<size_t>(k) * block, block);
        }
        // The first pass becomes the standard the later ones are compared with.
        if (first.empty()) {
            first = got;
            continue;
        }
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], first[i]) << "renderer " << used << " sample " << i;
    }
    opl2_use_renderer(2);
}

// Units in the last place between a double and a long double reference.
double ulps(double got, long double want) {
    const double w = static_cast<double>(want);
    // The unit is the gap to the next double above the wanted magnitude. For a wanted value of 0
    // that gap is the smallest denormal, so any result but an exact 0 gives a huge count.
    const double ulp = std::nextafter(std::fabs(w), INFINITY) - std::fabs(w);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
}

TEST(Opl2Math, WithinAnUlpOfLongDouble) {
    const long double pi2 = 6.283185307179586476925286766559L;
    // The reference reduces by quarter turns exactly too: sinl of a long double product near a
    // whole or half turn would lose more than the double's last bit.
    const auto turn = [&](double p, int shift) {
        // k is the nearest quarter turn and r the rest, at most an eighth of a turn either way.
        // For p = 0.3, k = 1 and r = 0.05, so the sine is cosl of 0.05 turns, about 0.951. A shift
        // of 1 moves on one quarter and so yields the cosine without touching p.
        const long double k = std::floor(p * 4 + 0.5L), r = p - k / 4;
        const int q = (static_cast<int>(k) + shift) & 3;
        return q == 0 ? sinl(pi2 * r) : q == 1 ? cosl(pi2 * r) : q == 2 ? -sinl(pi2 * r) : -cosl(pi2 * r);
    };
    const auto ref_sin = [&](double p) { return turn(p, 0); };
    const auto ref_cos = [&](double p) { return turn(p, 1); };
    u32 seed = 12345;
    double worst_sin = 0, worst_cos = 0, worst_exp2 = 0, worst_gain = 0;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Steps of 2^-24 over one turn, with every other point moved 2^-30 off that grid.
        const double p = (seed >> 8) / 16777216.0 + (i & 1) * 0x1p-30;
        const long double s = ref_sin(p), c = ref_cos(p);
        worst_sin = std::max(worst_sin, ulps(opl2_math::sin2pi(p), s));
        worst_cos = std::max(worst_cos, ulps(opl2_math::cos2pi(p), c));
        // Exponents from -17 up to just below 1.
        const double y = -17 + 18 * p;
        worst_exp2 = std::max(worst_exp2, ulps(opl2_math::exp2(y), exp2l(y)));
        const double a = 96 * p;
        worst_gain = std::max(worst_gain, ulps(opl2_math::db_gain(a), powl(10.0L, -static_cast<long double>(a) / 20)));
    }
    // Next to the tables' entries, where the series take over, and next to the quarter turns.
    for (int j = 0; j <= 8192; ++j) {
        // The 1e-300 matters only at j = 0, where it tests a tiny nonzero phase; next to any
        // larger p it is rounded away.
        for (double d : {-0x1p-40, -0x1p-52, 0.0, 0x1p-52, 0x1p-40, 1e-300}) {
            const double p = j / 8192.0 + d;
            worst_sin = std::max(worst_sin, ulps(opl2_math::sin2pi(p), ref_sin(p)));
            worst_cos = std::max(worst_cos, ulps(opl2_math::cos2pi(p), ref_cos(p)));
        }
    }
    for (int i = 0; i < 96 * 256; ++i) {  // every 256th of a dB below 96, just off it
        const double a = i / 256.0 + 0x1p-44;
        worst_gain = std::max(worst_gain, ulps(opl2_math::db_gain(a), powl(10.0L, -static_cast<long double>(a) / 20)));
    }
    std::printf("worst ulps: sin %.3f cos %.3f exp2 %.3f gain %.3f\n", worst_sin, worst_cos, worst_exp2, worst_gain);
    EXPECT_LT(worst_sin, 1.0);
    EXPECT_LT(worst_cos, 1.0);
    EXPECT_LT(worst_exp2, 1.0);
    EXPECT_LT(worst_gain, 1.0);
    // Exact comparisons, because the bounds above leave room at powers of two: the double just
    // below 1.0 is only half a unit away as ulps counts.
    EXPECT_EQ(opl2_math::sin2pi(0.25), 1.0);
    EXPECT_EQ(opl2_math::sin2pi(0.0), 0.0);
    EXPECT_EQ(opl2_math::exp2(0.0), 1.0);
    EXPECT_EQ(opl2_math::exp2(-3.0), 0.125);
    EXPECT_EQ(opl2_math::db_gain(0.0), 1.0);
}

// The ranges the model itself uses, each within one unit in the last place of the long-double
// library's value: the phase of a sample (a fraction of a turn, its edges included), the
// tremolo's cosine, the vibrato's factor (2 to the +-14 cents), the envelope's rate powers
// (2 to the quarters up to 4) and the attenuation's gain (0 to 96 dB).
TEST(Opl2Math, WithinOneUlpOverTheModelsRanges) {
    const long double pi2 = 6.283185307179586476925286766559L;
    auto sin_ref = [&](double p) {
        const long double k = std::floor(p * 4 + 0.5L), r = p - k / 4;
        const int q = static_cast<int>(k) & 3;
        return q == 0 ? sinl(pi2 * r) : q == 1 ? cosl(pi2 * r) : q == 2 ? -sinl(pi2 * r) : -cosl(pi2 * r);
    };
    // Adding the quarter turn loses nothing here: the phases are multiples of 2^-52 and the sum
    // stays below 2, where doubles are still that finely spaced.
    auto cos_ref = [&](double p) { return sin_ref(p + 0.25); };
    double worst_sin = 0, worst_cos = 0, worst_vib = 0, worst_rate = 0, worst_gain = 0;
    std::vector<double> phases;
    for (int i = 0; i <= 4096; ++i) phases.push_back(i / 4096.0);
    for (double e : {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875})
        for (double d : {-0x1p-40, 0x1p-40, -0x1p-52, 0x1p-52})
            if (e + d >= 0 && e + d < 1) phases.push_back(e + d);
    u32 seed = 99;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The two terms together are the seed divided by 2^32, so all its bits are used.
        phases.push_back((seed >> 8) / 16777216.0 + (seed & 0xFF) * 0x1p-32);
    }
    for (double p : phases) {
        // The grid's last point is a whole turn, which a sample's phase never reaches.
        if (p >= 1) continue;
        const long double s = sin_ref(p);
        // Where the true value is 0 an error in ulps has no useful scale, so whole and half turns
        // are left out for the sine, and quarter and three-quarter turns for the cosine.
        if (s != 0) worst_sin = std::max(worst_sin, ulps(opl2_math::sin2pi(p), s));
        const long double c = cos_ref(p);
        if (c != 0) worst_cos = std::max(worst_cos, ulps(opl2_math::cos2pi(p), c));
        const double y = opl2_math::sin2pi(p) * (14.0 / 1200);
        worst_vib = std::max(worst_vib, ulps(opl2_math::exp2(y), exp2l(y)));
        const double a = 96 * p;
        worst_gain = std::max(worst_gain, ulps(opl2_math::db_gain(a), powl(10.0L, -static_cast<long double>(a) / 20)));
    }
    // Quarter steps from 0 to 18.75, well past 3.75, the largest exponent rate_time above can
    // pass.
    for (int e = 0; e < 19 * 4; ++e) {
        const double f = e / 4.0;
        worst_rate = std::max(worst_rate, ulps(opl2_math::exp2(f), exp2l(f)));
    }
    EXPECT_LE(worst_sin, 1.0);
    EXPECT_LE(worst_cos, 1.0);
    EXPECT_LE(worst_vib, 1.0);
    EXPECT_LE(worst_rate, 1.0);
    EXPECT_LE(worst_gain, 1.0);
}

}  // namespace

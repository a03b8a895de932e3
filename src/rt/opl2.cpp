// OPL2 FM synthesiser. The game's AdLib driver writes the chip's registers through ports 0x388
// and 0x389; the writes land here (through the audio module's queue when the audio thread runs)
// and change the register file. Each output sample then evaluates all 18 operators (slots) in
// double precision: an envelope in dB moved one step per sample by millisecond rate tables, a
// phase accumulator, a sine shaped by the waveform, and a gain of 10^(-dB/20). Two slots make a
// channel, either added or the first phase-modulating the second; in rhythm mode channels 6 to 8
// become bass drum, snare, tom-tom, cymbal and hi-hat, the snare, cymbal and hi-hat made of phase
// bits of two slots and a noise generator, as the chip makes them.
//
// The model is not cycle-exact. What a slot derives from its registers (phase increment, envelope
// steps, levels) is worked out once per register write, in exactly the doubles the per-sample
// formulas would give, so the per-sample work is the envelope step, the phase step, one sine and
// one power. Sines and powers come from opl2_math.h, which gives the same doubles on every build.
//
// The timers and the status byte are read by the game thread (port reads of 0x388/0x389) while
// the renderer applies the register writes, so they and the timer registers 2 to 4 are atomics.
#include "opl2.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#include "opl2_math.h"

namespace {

using opl2_math::bits;
using opl2_math::BitsOf;
using opl2_math::cos2pi;
using opl2_math::db_gain_of;
using opl2_math::exp2;
using opl2_math::floor_of;
using opl2_math::floor_small;
using opl2_math::from_bits;
using opl2_math::integer_of;
using opl2_math::mask;
using opl2_math::SIGN;
using opl2_math::sin2pi;
using opl2_math::sin_cos_turn;
using opl2_math::v4d;
using opl2_math::v4u;

constexpr double RATE_HZ = OPL2_RATE_HZ;

// Offset of slot s in the per-slot register groups 0x20, 0x40, 0x60, 0x80 and 0xE0.
constexpr int slot_off[18] = {0, 3, 1, 4, 2, 5, 8, 11, 9, 12, 10, 13, 16, 19, 17, 20, 18, 21};
// The slot at each offset 0 to 21; -1 for the four offsets that have none.
constexpr int slot_at[22] = {0, 2, 4, 1, 3, 5, -1, -1, 6, 8, 10, 7, 9, 11, -1, -1, 12, 14, 16, 13, 15, 17};

constexpr double mult_tab[16] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};
// Attack, and decay and release, times in ms by effective rate / 4.
constexpr double att_ms[16] = {0, 2826, 1413, 706, 353, 176, 88, 44, 22, 11, 5.5, 2.8, 1.4, 0.7, 0.35, 0};
constexpr double dec_ms[16] = {0, 39280, 19640, 9820, 4910, 2455, 1227, 614, 307, 153, 77, 38, 19, 9.6, 4.8, 2.4};
// Key scale attenuation in dB at block 7, by F-number bits 6 to 9.
constexpr double ksl_db[16] = {0, 18, 24, 27.75, 30, 32.25, 33.75, 35.25, 36, 37.5, 38.25, 39, 39.75, 40.5, 41.25, 42};
constexpr double fb_tab[8] = {0, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2};

// The attack: env -= step * (env + 1) * ln 97 / 96 takes env + 1 from 97 down to 1 in the rate's
// table time, on the chip's curve.
constexpr double ATTACK_K = 0.04765323935941024;  // ln 97 / 96
// The hi-hat's two levels: the chip's sine at phases 0xD0 and 0x34 of 1024.
constexpr double HIHAT_HIGH = 0.9569403357322089;
constexpr double HIHAT_LOW = 0.3136817403988915;

// The tremolo and vibrato oscillators run at 3.7 Hz and 6.1 Hz.
constexpr double TREM_STEP = 3.7 / RATE_HZ;
constexpr double VIB_STEP = 6.1 / RATE_HZ;

enum class Stage : int { Off, Attack, Decay, Sustain, Release };

struct Op {
    double phase = 0;  // position in the waveform, cycles, 0 <= phase < 1
    double env = 96;   // envelope attenuation, dB: 0 full level, 96 silent
    Stage stage = Stage::Off;
    double out1 = 0, out2 = 0;      // last and second-to-last outputs (the modulator's feedback)
    double gain_at = -1, gain = 0;  // the last attenuation whose gain was worked out, and its gain

    // From the registers, refreshed by every write that changes them:
    double inc = 0;             // phase increment per sample before vibrato: f * 2^b * mult / 2^20
    bool vib = false;           // 0x20 bit 6
    bool am = false;            // 0x20 bit 7
    double tl_db = 0;           // 0.75 dB per step of TL
    double ksl_add = 0;         // key scale attenuation by KSL, F-number and block (0 with KSL 0)
    double sl = 0;              // sustain level, dB
    bool attacks = false;       // AR is not 0
    bool attack_jumps = false;  // the attack time is 0: straight to 0 dB
    double attack_step = 0;     // dB per sample times ln 97 / 96, scaled by env + 1
    bool decays = false;        // DR is not 0
    double decay_step = 0;
    bool releases = false;  // RR is not 0
    double release_step = 0;
    bool holds = true;  // sustain keeps its level: EGT set or RR 0
    int wave = 0;       // waveform in use: 0 unless register 0x01 bit 5 enables 0xE0
    // Decay, sustain and release as one step: dB added per sample and the level that ends the
    // stage, by stage (adding 0 leaves a level as it is).
    double step[5] = {};
    double limit[5] = {};
};

struct Channel {
    bool feedback = false;  // 0xC0 bits 1-3 not 0
    double fb_k = 0;        // feedback factor times 0.5
    bool additive = false;  // 0xC0 bit 0: the two slots are added
};

// The renderer's state: everything but the timers.
struct Chip {
    u8 reg[256] = {};
    Op op[18];
    Channel chan[9];
    int keyon[9] = {};               // last key-on bit seen in 0xB0 + ch
    double trem_ph = 0, vib_ph = 0;  // oscillator phases, cycles; reset leaves them
    u32 noise = 1;                   // the drums' noise generator; reset leaves it
};

// Shared with the game thread, which reads the status and runs the timers.
struct Timers {
    std::atomic<double> t1_left{0}, t2_left{0};  // seconds to overflow, 0 stopped; reset leaves them
    std::atomic<int> status{0};
    std::atomic<int> preset1{0}, preset2{0}, control{0};  // registers 2, 3 and 4
};

Chip chip;
Timers timers;

int keycode(int ch) {
    const int b0 = chip.reg[0xB0 + ch];
    const int block = (b0 >> 2) & 7;
    const int fbit = (chip.reg[0x08] & 0x40) ? (b0 & 1) : ((b0 >> 1) & 1);  // F-number bit 8 or 9
    return 2 * block + fbit;
}

// Envelope time in ms of rate r (1 to 15) with the key code's offset.
double rate_time(int r, int kc, bool ksr, const double* table) {
    const int e = 4 * r + (ksr ? kc : kc / 4);
    const int base = e / 4;
    const double frac = (e - 4 * base) / 4.0;
    return base <= 14 ? table[base] / exp2(frac) : table[15] / exp2(frac + base - 15);
}

// dB per sample that cover 96 dB in t ms.
double step_of(double t) { return 96 / (t * RATE_HZ / 1000); }

void derive_slot(int s) {
    Op& o = chip.op[s];
    const int off = slot_off[s];
    const int ch = s / 2;
    const int r20 = chip.reg[0x20 + off], r40 = chip.reg[0x40 + off];
    const int r60 = chip.reg[0x60 + off], r80 = chip.reg[0x80 + off];
    const int b0 = chip.reg[0xB0 + ch];
    const int f = chip.reg[0xA0 + ch] | (b0 & 3) << 8;
    const int b = (b0 >> 2) & 7;
    const int kc = keycode(ch);
    const bool ksr = r20 & 0x10;

    o.inc = f * static_cast<double>(1 << b) * mult_tab[r20 & 15] / 1048576.0;
    o.vib = r20 & 0x40;
    o.am = r20 & 0x80;
    o.tl_db = 0.75 * (r40 & 63);
    double k = ksl_db[f >> 6] - 6 * (7 - b);
    if (k < 0) k = 0;
    switch (r40 >> 6) {
        case 0: o.ksl_add = 0; break;  // adding +0 leaves the attenuation as it is
        case 1: o.ksl_add = k / 2; break;
        case 2: o.ksl_add = k / 4; break;
        default: o.ksl_add = k; break;
    }
    const int slv = r80 >> 4;
    o.sl = slv == 15 ? 93.0 : 3.0 * slv;

    const int ar = r60 >> 4, dr = r60 & 15, rr = r80 & 15;
    o.attacks = ar != 0;
    o.attack_jumps = false;
    o.attack_step = 0;
    if (ar) {
        const double t = rate_time(ar, kc, ksr, att_ms);
        o.attack_jumps = t == 0;
        if (t != 0) o.attack_step = step_of(t) * ATTACK_K;
    }
    o.decays = dr != 0;
    o.decay_step = dr ? step_of(rate_time(dr, kc, ksr, dec_ms)) : 0;
    o.releases = rr != 0;
    o.release_step = rr ? step_of(rate_time(rr, kc, ksr, dec_ms)) : 0;
    o.holds = (r20 & 0x20) || rr == 0;
    o.wave = (chip.reg[0x01] & 0x20) ? chip.reg[0xE0 + off] & 3 : 0;
    o.step[static_cast<int>(Stage::Decay)] = o.decays ? o.decay_step : 0;
    o.step[static_cast<int>(Stage::Sustain)] = o.holds ? 0 : o.release_step;
    o.step[static_cast<int>(Stage::Release)] = o.releases ? o.release_step : 0;
    o.limit[static_cast<int>(Stage::Decay)] = o.sl;
    o.limit[static_cast<int>(Stage::Sustain)] = 96;
    o.limit[static_cast<int>(Stage::Release)] = 96;
}

void derive_channel(int ch) {
    const int c0 = chip.reg[0xC0 + ch];
    Channel& c = chip.chan[ch];
    c.feedback = (c0 >> 1) & 7;
    c.fb_k = fb_tab[(c0 >> 1) & 7] * 0.5;
    c.additive = c0 & 1;
}

void derive_all() {
    for (int s = 0; s < 18; ++s) derive_slot(s);
    for (int ch = 0; ch < 9; ++ch) derive_channel(ch);
}

void key_on(Op& o) {
    o.stage = Stage::Attack;  // from the current attenuation
    o.phase = 0;
}

void key_off(Op& o) {
    if (o.stage != Stage::Off) o.stage = Stage::Release;
}

// The end of a decay, sustain or release step that reached its stage's limit: the decay holds at
// the sustain level, a percussive sustain at 96 dB, a release ends there with the slot off.
[[gnu::noinline]] bool reach_limit(Op& o) {
    switch (o.stage) {
        case Stage::Decay:
            o.env = o.sl;
            o.stage = Stage::Sustain;
            return true;
        case Stage::Release:
            o.env = 96;
            o.stage = Stage::Off;
            return false;
        default: o.env = 96; return true;
    }
}

// The envelope's step of one sample. False when the slot is off or has just ended its release:
// its output is then 0 and its phase stays.
inline bool envelope(Op& o) {
    const int st = static_cast<int>(o.stage);
    if (o.stage == Stage::Off) return false;
    if (o.stage == Stage::Attack) {
        if (o.attacks) {
            if (o.attack_jumps) {
                o.env = 0;
                o.stage = Stage::Decay;
            } else {
                o.env -= o.attack_step * (o.env + 1);
                if (o.env <= 0) {
                    o.env = 0;
                    o.stage = Stage::Decay;
                }
            }
        }
        return true;
    }
    o.env += o.step[st];
    if (o.env >= o.limit[st]) return reach_limit(o);
    return true;
}

// The phase's step, with vibmul[1] the vibrato's factor and vibmul[0] 1.
inline void step_phase(Op& o, const double* vibmul) {
    o.phase += o.inc * vibmul[o.vib];
    o.phase -= floor_small(o.phase);
}

// The attenuation in dB of a slot's output this sample, with trem[1] the tremolo and trem[0] 0.
inline double level(const Op& o, const double* trem) {
    double a = o.tl_db + o.env;
    a += o.ksl_add;
    a += trem[o.am];
    return a;
}

// Slots' waves at phase x (cycles), shaped by their waveforms (shape): 0 the sine, 1 its
// positive half, 2 its absolute value, 3 the absolute value in the first quarter of each half
// period. Done on the bits: the sign cleared for 2 and 3, the whole value for the parts 1 and 3
// leave out. One slot or four at a time.
template <class D>
[[gnu::always_inline]] inline D shaped_wave(D x, BitsOf<D> shape) {
    const D p = x - floor_of(x);
    const BitsOf<D> w = bits(sin_cos_turn(p, 0));
    const BitsOf<D> odd_quarter = integer_of(floor_of(p * 4.0)) & 1;
    const BitsOf<D> keep = ~(SIGN & mask(shape >= 2));
    const BitsOf<D> drop = mask(shape == 1) & mask((w >> 63) != 0);
    const BitsOf<D> drop3 = mask(shape == 3) & mask(odd_quarter != 0);
    return from_bits<D>(w & keep & ~(drop | drop3));
}

void advance(std::atomic<double>& left, double sec, int bits, int mask_bit, int start_bit,
             const std::atomic<int>& preset, double unit_s) {
    double cur = left.load();
    for (;;) {
        if (!(cur > 0)) return;
        double next = cur - sec;
        const bool expired = next <= 0;
        int ctl = 0;
        if (expired) {
            ctl = timers.control.load();
            next = (ctl & start_bit) ? (256 - preset.load()) * unit_s : 0.0;
        }
        // A register 4 write from the renderer in between wins: it restarted or stopped the timer.
        if (left.compare_exchange_weak(cur, next)) {
            if (expired && !(ctl & mask_bit)) timers.status.fetch_or(bits);
            return;
        }
    }
}

}  // namespace

void opl2_reset() {
    for (Op& o : chip.op) o = Op{};
    for (u8& r : chip.reg) r = 0;
    for (int& k : chip.keyon) k = 0;
    timers.preset1 = 0;
    timers.preset2 = 0;
    timers.control = 0;
    timers.status = 0;
    derive_all();
}

void opl2_power_on() {
    chip.trem_ph = chip.vib_ph = 0;
    chip.noise = 1;
    timers.t1_left = 0;
    timers.t2_left = 0;
    opl2_reset();
}

void opl2_write(int r, int v) {
    r &= 0xFF;
    v &= 0xFF;
    if (r == 0x04) {
        if (v & 0x80) {  // status reset: register 4 and the timers stay
            timers.status = 0;
            return;
        }
        timers.t1_left = (v & 1) ? (256 - timers.preset1.load()) * 80e-6 : 0.0;
        timers.t2_left = (v & 2) ? (256 - timers.preset2.load()) * 320e-6 : 0.0;
        chip.reg[0x04] = static_cast<u8>(v);
        timers.control = v;
        return;
    }
    const int old = chip.reg[r];
    chip.reg[r] = static_cast<u8>(v);

    if (r >= 0xB0 && r <= 0xB8) {
        const int ch = r - 0xB0;
        derive_slot(2 * ch);
        derive_slot(2 * ch + 1);
        const int k = (v >> 5) & 1;
        if (k == chip.keyon[ch]) return;  // only the pitch changed
        chip.keyon[ch] = k;
        for (int s = 2 * ch; s <= 2 * ch + 1; ++s) {
            if (k) {
                key_on(chip.op[s]);
            } else {
                key_off(chip.op[s]);
            }
        }
        return;
    }
    if (r == 0xBD) {
        if (!(v & 0x20)) return;  // outside rhythm mode no drum changes state
        // BD plays slots 12 and 13, SD 15, TOM 16, CYM 17, HH 14; compared in this order.
        static constexpr struct {
            int bit, s0, s1;
        } drums[5] = {{0x10, 12, 13}, {0x08, 15, -1}, {0x04, 16, -1}, {0x02, 17, -1}, {0x01, 14, -1}};
        for (const auto& d : drums) {
            const bool on = v & d.bit, was = old & d.bit;
            if (on == was) continue;
            for (int s : {d.s0, d.s1}) {
                if (s < 0) continue;
                if (on) {
                    key_on(chip.op[s]);
                } else {
                    key_off(chip.op[s]);
                }
            }
        }
        return;
    }
    if (r == 0x02) timers.preset1 = v;
    if (r == 0x03) timers.preset2 = v;
    if (r == 0x01 || r == 0x08) {
        for (int s = 0; s < 18; ++s) derive_slot(s);
    } else if (r >= 0xA0 && r <= 0xA8) {
        derive_slot(2 * (r - 0xA0));
        derive_slot(2 * (r - 0xA0) + 1);
    } else if (r >= 0xC0 && r <= 0xC8) {
        derive_channel(r - 0xC0);
    } else if (r >= 0x20 && r < 0xA0 && (r & 0x1F) < 22) {
        if (slot_at[r & 0x1F] >= 0) derive_slot(slot_at[r & 0x1F]);
    } else if (r >= 0xE0 && r < 0xF6) {
        if (slot_at[r - 0xE0] >= 0) derive_slot(slot_at[r - 0xE0]);
    }
}

namespace {

// One sample of all 18 slots, in passes over the slots whose steps do not depend on each other:
// every slot's envelope and phase, then the gains, then the modulators' and then the carriers'
// waves, the last three four slots at a time. Each slot still takes the same steps on the same
// values as one evaluation after the other would, so the doubles are the same; the processor
// works on four slots at once and overlaps the long chains of arithmetic.
[[gnu::always_inline]] inline double render_sample(const double* trem, const double* vibmul) {
    const bool rhythm = chip.reg[0xBD] & 0x20;

    // Envelopes, phases and levels; a slot that is off or below hearing has the gain 0. In
    // rhythm mode the hi-hat's and the cymbal's phases step every sample, silent or not: the
    // rhythm section sounds their bits.
    alignas(32) double lev[24];
    alignas(32) double gain[24];
    bool audible[18];
    for (int s = 0; s < 18; ++s) {
        Op& o = chip.op[s];
        const bool always = rhythm && (s == 14 || s == 17);
        if (always) step_phase(o, vibmul);
        const bool live = envelope(o);
        if (live && !always) step_phase(o, vibmul);
        lev[s] = live ? level(o, trem) : 96;
        audible[s] = lev[s] < 96;
    }
    for (int s = 18; s < 24; ++s) lev[s] = 96;  // the lanes past the last slot
    for (int s = 0; s < 24; s += 4) {
        v4d a;
        std::memcpy(&a, lev + s, sizeof a);
        const v4d g = db_gain_of(a);
        const v4u heard = mask(a < 96.0);
        const v4d out = from_bits<v4d>(bits(g) & heard);
        std::memcpy(gain + s, &out, sizeof out);
    }

    // The modulators with their feedback (the tom-tom, slot 16, without it), then the carriers:
    // a full-level modulator moves the carrier's phase by 4 cycles either way.
    const int melodic = rhythm ? 7 : 9;  // channel 6's slots are the bass drum's in rhythm mode
    alignas(32) double x[12], m[12], car[12];
    alignas(32) std::uint64_t shape[12];
    for (int ch = 0; ch < 12; ++ch) {
        if (ch >= 9 || (rhythm && ch == 7)) {
            x[ch] = 0;
            shape[ch] = 0;
            continue;
        }
        const Op& mod = chip.op[2 * ch];
        const Channel& c = chip.chan[ch];
        const bool fb = c.feedback && !(rhythm && ch == 8);
        x[ch] = mod.phase + (fb ? c.fb_k * (mod.out1 + mod.out2) : 0.0);
        shape[ch] = static_cast<std::uint64_t>(mod.wave);
    }
    for (int i = 0; i < 12; i += 4) {
        v4d xv, g;
        v4u sh;
        std::memcpy(&xv, x + i, sizeof xv);
        std::memcpy(&sh, shape + i, sizeof sh);
        g = v4d{gain[2 * i], gain[2 * i + 2], gain[2 * i + 4], gain[2 * i + 6]};
        const v4d w = g * shaped_wave(xv, sh);
        std::memcpy(m + i, &w, sizeof w);
    }
    for (int ch = 0; ch < melodic; ++ch) {
        Op& mod = chip.op[2 * ch];
        mod.out2 = mod.out1;
        mod.out1 = m[ch];
    }
    for (int ch = 0; ch < 12; ++ch) {
        if (ch >= melodic) {
            x[ch] = 0;
            shape[ch] = 0;
            continue;
        }
        const Op& o = chip.op[2 * ch + 1];
        x[ch] = o.phase + (chip.chan[ch].additive ? 0 : 4 * m[ch]);
        shape[ch] = static_cast<std::uint64_t>(o.wave);
    }
    for (int i = 0; i < 12; i += 4) {
        v4d xv, g;
        v4u sh;
        std::memcpy(&xv, x + i, sizeof xv);
        std::memcpy(&sh, shape + i, sizeof sh);
        g = v4d{gain[2 * i + 1], gain[2 * i + 3], gain[2 * i + 5], gain[2 * i + 7]};
        const v4d w = g * shaped_wave(xv, sh);
        std::memcpy(car + i, &w, sizeof w);
    }

    double mix = 0;
    for (int ch = 0; ch < (rhythm ? 6 : 9); ++ch) mix += chip.chan[ch].additive ? car[ch] + m[ch] : car[ch];
    if (rhythm) {
        const u32 low = chip.noise & 1;
        chip.noise = (chip.noise >> 1) ^ (low ? 0x400181u : 0u);
        const int nb = static_cast<int>(chip.noise & 1);
        // The hi-hat, the snare and the cymbal sound phase bits of slots 14 and 17 and the
        // noise bit.
        const int p14 = static_cast<int>(chip.op[14].phase * 1024), p17 = static_cast<int>(chip.op[17].phase * 1024);
        const int xb = ((p14 >> 2 ^ p14 >> 7) | (p14 >> 3 ^ p17 >> 5) | (p17 >> 3 ^ p17 >> 5)) & 1;
        const int b8 = (p14 >> 8) & 1;
        const double sign = 1 - 2 * xb;
        const double h = car[6];  // the bass drum: channel 6's carrier
        const double l = audible[14] ? gain[14] * (sign * (xb != nb ? HIHAT_HIGH : HIHAT_LOW)) : 0;
        const double sd = audible[15] ? gain[15] * (b8 != nb ? 1.0 - 2 * b8 : 0.0) : 0;
        const double t = m[8];  // the tom-tom: slot 16's sine
        const double y = audible[17] ? gain[17] * sign : 0;
        mix += 2 * (h + l + sd + t + y);  // the chip counts every rhythm voice twice
    }
    return mix;
}

// Renders n samples with the tremolo and vibrato of a stretch of samples worked out first: they
// depend on nothing the slots do.
[[gnu::always_inline]] inline void render_samples(s16* out, int n) {
    constexpr int kStretch = 256;
    double trem[kStretch][2], vibmul[kStretch][2];
    const int bd = chip.reg[0xBD];
    const double trem_depth = (bd & 0x80) ? 2.4 : 0.5, vib_depth = (bd & 0x40) ? 14.0 / 1200 : 7.0 / 1200;
    for (int i0 = 0; i0 < n; i0 += kStretch) {
        const int k = std::min(kStretch, n - i0);
        for (int i = 0; i < k; ++i) {
            chip.trem_ph += TREM_STEP;
            if (chip.trem_ph >= 1) chip.trem_ph -= 1;
            chip.vib_ph += VIB_STEP;
            if (chip.vib_ph >= 1) chip.vib_ph -= 1;
            trem[i][0] = 0;
            trem[i][1] = trem_depth * (1 - cos2pi(chip.trem_ph));  // 0 to 4.8 or 1 dB
            vibmul[i][0] = 1;
            vibmul[i][1] = exp2(sin2pi(chip.vib_ph) * vib_depth);
        }
        for (int i = 0; i < k; ++i) {
            const double v = render_sample(trem[i], vibmul[i]) * 4096;
            out[i0 + i] = v >= 32767 ? s16{32767} : v <= -32768 ? s16{-32768} : static_cast<s16>(v);
        }
    }
}

// The same code twice: for processors with AVX2, whose vectors hold four doubles, and for every
// other x86-64 processor, where each vector operation becomes two of SSE2. No fused
// multiply-add is used, so both give the same doubles.
[[gnu::target("avx2")]] void render_avx2(s16* out, int n) { render_samples(out, n); }
void render_sse2(s16* out, int n) { render_samples(out, n); }

const bool has_avx2 = __builtin_cpu_supports("avx2");

}  // namespace

void opl2_render(s16* out, int n) {
    if (has_avx2) {
        render_avx2(out, n);
    } else {
        render_sse2(out, n);
    }
}

void opl2_advance_timers(double sec) {
    advance(timers.t1_left, sec, 0xC0, 0x40, 0x01, timers.preset1, 80e-6);
    advance(timers.t2_left, sec, 0xA0, 0x20, 0x02, timers.preset2, 320e-6);
}

int opl2_status() { return timers.status.load(); }

Opl2Slot opl2_slot(int s) {
    const Op& o = chip.op[s];
    return {o.phase, o.env, static_cast<int>(o.stage)};
}

int opl2_reg(int r) { return r == 0x04 ? timers.control.load() : chip.reg[r & 0xFF]; }

u32 opl2_noise() { return chip.noise; }

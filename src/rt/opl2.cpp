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
using opl2_math::lanes_of;
using opl2_math::mask;
using opl2_math::SIGN;
using opl2_math::sin2pi;
using opl2_math::sin_cos_turn;
using opl2_math::splat;
using opl2_math::v4d;
using opl2_math::v4u;
using opl2_math::v8d;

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

// What a slot keeps besides its per-sample state (in Hot below).
struct Op {
    Stage stage = Stage::Off;

    // From the registers, refreshed by every write that changes them:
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
};

// The slots' state that every sample steps, one array per field with a lane per slot (18 slots
// and the padding of the last vector of four), so that four slots are stepped at once. Masks
// are all ones for true.
// Lanes 0 to 8 hold the modulators of channels 0 to 8, lanes 9 to 17 their carriers; the slots'
// own passes take lanes 0 to 19, the modulators' and carriers' waves 0 to 11 and 9 to 20.
constexpr int LANES = 24;
constexpr int SLOT_LANES = 20;
constexpr int CAR = 9;  // the carriers' first lane
constexpr int lane(int s) { return (s & 1) ? CAR + s / 2 : s / 2; }
constexpr int slot_of_lane(int l) { return l < CAR ? 2 * l : 2 * (l - CAR) + 1; }
struct Hot {
    alignas(32) double phase[LANES] = {};       // position in the waveform, cycles, 0 <= phase < 1
    alignas(32) double env[LANES] = {};         // envelope attenuation, dB: 0 full level, 96 silent
    alignas(32) double inc[LANES] = {};         // phase increment per sample before vibrato: f * 2^b * mult / 2^20
    alignas(32) std::uint64_t vib[LANES] = {};  // 0x20 bit 6
    alignas(32) std::uint64_t am[LANES] = {};   // 0x20 bit 7
    alignas(32) double tl_db[LANES] = {};       // 0.75 dB per step of TL
    alignas(32) double ksl_add[LANES] = {};     // key scale attenuation by KSL, F-number and block
    // The envelope's step in the slot's stage: env - att * (env + 1) in the attack, env + add in
    // the others (adding 0 leaves a level as it is); the stage ends when env falls to `limit` in
    // the attack, or reaches it in the others.
    alignas(32) std::uint64_t on[LANES] = {};      // the slot is not off
    alignas(32) std::uint64_t attack[LANES] = {};  // the slot is in its attack
    alignas(32) double att[LANES] = {};
    alignas(32) double add[LANES] = {};
    alignas(32) double limit[LANES] = {};
    // The modulators' last two outputs and feedback factor times 0.5 (0 without feedback), in
    // their lanes; what a carrier's phase moves by per unit of its modulator's output (4, or 0
    // when the two slots are added), in its lane; and by channel, whether the slots are added.
    alignas(32) double out1[LANES] = {}, out2[LANES] = {};
    alignas(32) double fbk[LANES] = {};
    alignas(32) double pm_k[LANES] = {};
    alignas(32) std::uint64_t added[LANES] = {};  // the two slots are added
    // Each sample's outputs of the lanes, 12 ahead of the lanes: a modulator's lane finds 0 nine
    // lanes back.
    alignas(64) double out[12 + LANES + 8] = {};
    // The waveform as masks: the sign cleared (2 and 3), the negative half left out (1), the odd
    // quarters left out (3).
    alignas(32) std::uint64_t keep[LANES] = {}, half[LANES] = {}, quarter[LANES] = {};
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
    Hot hot;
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

// The envelope's step and end in slot s's stage, after the stage or the rates changed.
void stage_changed(int s) {
    const Op& o = chip.op[s];
    const int l = lane(s);
    Hot& h = chip.hot;
    constexpr double INF = __builtin_inf();
    h.on[l] = mask(o.stage != Stage::Off);
    h.attack[l] = mask(o.stage == Stage::Attack);
    h.att[l] = 0;
    h.add[l] = 0;
    switch (o.stage) {
        case Stage::Off: h.limit[l] = INF; break;
        case Stage::Attack:  // AR 0 stays; a jump ends at once
            h.att[l] = o.attacks && !o.attack_jumps ? o.attack_step : 0;
            h.limit[l] = !o.attacks ? -INF : o.attack_jumps ? INF : 0;
            break;
        case Stage::Decay:
            h.add[l] = o.decays ? o.decay_step : 0;
            h.limit[l] = o.sl;
            break;
        case Stage::Sustain:  // a percussive envelope fades while the key is down
            h.add[l] = o.holds ? 0 : o.release_step;
            h.limit[l] = 96;
            break;
        case Stage::Release:
            h.add[l] = o.releases ? o.release_step : 0;
            h.limit[l] = 96;
            break;
    }
}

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

    Hot& h = chip.hot;
    const int l = lane(s);
    h.inc[l] = f * static_cast<double>(1 << b) * mult_tab[r20 & 15] / 1048576.0;
    h.vib[l] = mask(static_cast<bool>(r20 & 0x40));
    h.am[l] = mask(static_cast<bool>(r20 & 0x80));
    h.tl_db[l] = 0.75 * (r40 & 63);
    double k = ksl_db[f >> 6] - 6 * (7 - b);
    if (k < 0) k = 0;
    switch (r40 >> 6) {
        case 0: h.ksl_add[l] = 0; break;  // adding +0 leaves the attenuation as it is
        case 1: h.ksl_add[l] = k / 2; break;
        case 2: h.ksl_add[l] = k / 4; break;
        default: h.ksl_add[l] = k; break;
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
    h.keep[l] = o.wave >= 2 ? ~opl2_math::SIGN : ~std::uint64_t{0};
    h.half[l] = mask(o.wave == 1);
    h.quarter[l] = mask(o.wave == 3);
    stage_changed(s);
}

void derive_channel(int ch) {
    const int c0 = chip.reg[0xC0 + ch];
    Channel& c = chip.chan[ch];
    c.feedback = (c0 >> 1) & 7;
    c.fb_k = fb_tab[(c0 >> 1) & 7] * 0.5;
    c.additive = c0 & 1;
    chip.hot.fbk[ch] = c.feedback ? c.fb_k : 0;
    chip.hot.pm_k[CAR + ch] = c.additive ? 0 : 4;
    chip.hot.added[ch] = mask(c.additive);
}

void derive_all() {
    for (int s = 0; s < 18; ++s) derive_slot(s);
    for (int ch = 0; ch < 9; ++ch) derive_channel(ch);
}

void key_on(int s) {
    chip.op[s].stage = Stage::Attack;  // from the current attenuation
    chip.hot.phase[lane(s)] = 0;
    stage_changed(s);
}

void key_off(int s) {
    if (chip.op[s].stage == Stage::Off) return;
    chip.op[s].stage = Stage::Release;
    stage_changed(s);
}

// The end of slot s's stage, reached in this sample's envelope step: the attack ends at 0 dB (a
// jump at once), the decay holds at the sustain level, a percussive sustain at 96 dB, and a
// release ends there with the slot off. False when the slot is now off: its output is then 0 for
// this sample and its phase stays.
[[gnu::noinline]] bool end_of_stage(int s) {
    Op& o = chip.op[s];
    double& env = chip.hot.env[lane(s)];
    bool live = true;
    switch (o.stage) {
        case Stage::Attack:
            env = 0;
            o.stage = Stage::Decay;
            break;
        case Stage::Decay:
            env = o.sl;
            o.stage = Stage::Sustain;
            break;
        case Stage::Release:
            env = 96;
            o.stage = Stage::Off;
            live = false;
            break;
        default:  // a percussive sustain holds at 96 dB from here on, until the next change
            env = 96;
            chip.hot.add[lane(s)] = 0;
            chip.hot.limit[lane(s)] = __builtin_inf();
            return true;
    }
    stage_changed(s);
    return live;
}

// Four lanes of an aligned array, and a choice by mask.
template <class V>
[[gnu::always_inline]] inline V load(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
[[gnu::always_inline]] inline BitsOf<V> load_bits(const std::uint64_t* p) {
    BitsOf<V> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
[[gnu::always_inline]] inline void store(double* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
template <class V>
[[gnu::always_inline]] inline V select(BitsOf<V> m, V a, V b) {
    return from_bits<V>((bits(a) & m) | (bits(b) & ~m));
}

// Slots' waves at phase x (cycles), shaped by their waveforms: 0 the sine, 1 its positive half,
// 2 its absolute value, 3 the absolute value in the first quarter of each half period. Done on
// the bits with the masks of the waveform (keep, half, quarter in Hot). One slot or four.
template <class D>
[[gnu::always_inline]] inline D shaped_wave(D x, BitsOf<D> keep, BitsOf<D> half, BitsOf<D> quarter) {
    // The sine of x is that of x - floor(x), to the last bit (the quarter turns come off x
    // exactly either way), and so is the quarter x lies in, counted in 4x.
    const BitsOf<D> w = bits(sin_cos_turn(x, 0));
    const BitsOf<D> odd_quarter = integer_of(floor_of(x * 4.0)) & 1;
    const BitsOf<D> drop = (half & mask((w >> 63) != 0)) | (quarter & mask(odd_quarter != 0));
    return from_bits<D>(w & keep & ~drop);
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
    chip.hot = Hot{};
    for (double& e : chip.hot.env) e = 96;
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
                key_on(s);
            } else {
                key_off(s);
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
                    key_on(s);
                } else {
                    key_off(s);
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
template <class V>
[[gnu::always_inline]] inline double render_sample(const double* trem, const double* vibmul) {
    using U = BitsOf<V>;
    constexpr int W = lanes_of<V>;
    const bool rhythm = chip.reg[0xBD] & 0x20;

    // Envelopes, phases and levels, four slots at a time; a slot that is off or below hearing
    // has the gain 0. The few slots whose stage ends in this sample are finished one by one. In
    // rhythm mode the hi-hat's and the cymbal's phases step every sample, silent or not: the
    // rhythm section sounds their bits.
    Hot& hs = chip.hot;
    alignas(64) std::uint64_t live[LANES];
    U ends = {};
    for (int l = 0; l < SLOT_LANES; l += W) {
        const V env = load<V>(hs.env + l), att = load<V>(hs.att + l), add = load<V>(hs.add + l);
        const V limit = load<V>(hs.limit + l);
        const U attack = load_bits<V>(hs.attack + l), on = load_bits<V>(hs.on + l);
        const V stepped = select<V>(attack, env - att * (env + 1.0), env + add);
        const U end = on & ((attack & mask(stepped <= limit)) | (~attack & mask(stepped >= limit)));
        store(hs.env + l, stepped);
        const U lv = on & ~end;
        std::memcpy(live + l, &lv, sizeof lv);
        ends |= end;
    }
    std::uint64_t any_end = 0;
    for (int i = 0; i < W; ++i) any_end |= ends[i];
    if (any_end != 0) {
        for (int l = 0; l < SLOT_LANES; ++l) {
            if (live[l] != 0 || hs.on[l] == 0) continue;
            if (end_of_stage(slot_of_lane(l))) live[l] = ~std::uint64_t{0};
        }
    }
    // Slot 14 (the modulator lane of channel 7) and slot 17 (the carrier lane of channel 8).
    const std::uint64_t drums = rhythm ? ~std::uint64_t{0} : 0;
    alignas(64) double gain[LANES];
    for (int l = SLOT_LANES; l < LANES; ++l) gain[l] = 0;
    alignas(64) std::uint64_t always[LANES] = {};
    always[7] = always[17] = drums;
    for (int l = 0; l < SLOT_LANES; l += W) {
        const U lv = load_bits<V>(live + l);
        const V phase = load<V>(hs.phase + l);
        const U vib = load_bits<V>(hs.vib + l);
        const V vm = from_bits<V>((vib & bits(splat<V>(vibmul[1]))) | (~vib & bits(splat<V>(1.0))));
        V stepped = phase + load<V>(hs.inc + l) * vm;
        stepped -= floor_of(stepped);
        store(hs.phase + l, select<V>(lv | load_bits<V>(always + l), stepped, phase));
        V a = load<V>(hs.tl_db + l) + load<V>(hs.env + l);
        a += load<V>(hs.ksl_add + l);
        a += from_bits<V>(bits(splat<V>(trem[1])) & load_bits<V>(hs.am + l));
        const U heard = lv & mask(a < 96.0);
        const V lev = select<V>(heard, a, splat<V>(96.0));
        store(gain + l, from_bits<V>(bits(db_gain_of(lev)) & heard));
    }

    // The modulators with their feedback (the tom-tom, slot 16, without it), then the carriers:
    // a full-level modulator moves the carrier's phase by 4 cycles either way.
    // Channels whose modulator keeps its outputs: 0 to 8, or 0 to 6 in rhythm mode, where
    // channel 6's slots are the bass drum's.
    static constexpr std::uint64_t ONES = ~std::uint64_t{0};
    alignas(64) static constexpr std::uint64_t all_melodic[16] = {ONES, ONES, ONES, ONES, ONES, ONES, ONES, ONES, ONES};
    alignas(64) static constexpr std::uint64_t rhythm_melodic[16] = {ONES, ONES, ONES, ONES, ONES, ONES, ONES};
    const std::uint64_t* melodic_lanes = rhythm ? rhythm_melodic : all_melodic;
    // One pass over the lanes in order: a carrier's lane lies 9 lanes after its modulator's, so
    // its modulator's output is there when its four lanes are worked out. A lane's phase moves
    // by its modulator's feedback (modulators) or by its modulator's output (carriers); the
    // other term is 0.
    double* out = hs.out;
    for (int l = 0; l < SLOT_LANES; l += W) {
        if (l == 16 && rhythm) {  // the snare's and the cymbal's lanes: the rhythm section makes them
            store(out + 12 + l, splat<V>(0.0));
            continue;
        }
        V fbk = load<V>(hs.fbk + l);
        if (rhythm && l <= 8 && 8 < l + W) fbk[8 - l] = 0;  // the tom-tom has no feedback
        const V pm =
            fbk * (load<V>(hs.out1 + l) + load<V>(hs.out2 + l)) + load<V>(hs.pm_k + l) * load<V>(out + 12 + l - CAR);
        const V x = load<V>(hs.phase + l) + pm;
        store(out + 12 + l, load<V>(gain + l) * shaped_wave(x, load_bits<V>(hs.keep + l), load_bits<V>(hs.half + l),
                                                            load_bits<V>(hs.quarter + l)));
    }
    const double* m = out + 12;
    const double* car = out + 12 + CAR;
    for (int l = 0; l < 12; l += W) {
        const V o1 = load<V>(hs.out1 + l);
        const U upd = load_bits<V>(melodic_lanes + l);
        store(hs.out2 + l, select<V>(upd, o1, load<V>(hs.out2 + l)));
        store(hs.out1 + l, select<V>(upd, load<V>(m + l), o1));
    }

    // Each channel's voice, added in channel order: the carrier, with the modulator where the
    // two are added.
    alignas(64) double voice[16];
    for (int l = 0; l < 12; l += W)
        store(voice + l, load<V>(car + l) + from_bits<V>(bits(load<V>(m + l)) & load_bits<V>(hs.added + l)));
    double mix = 0;
    for (int ch = 0; ch < (rhythm ? 6 : 9); ++ch) mix += voice[ch];
    if (rhythm) {
        const u32 low = chip.noise & 1;
        chip.noise = (chip.noise >> 1) ^ (low ? 0x400181u : 0u);
        const int nb = static_cast<int>(chip.noise & 1);
        // The hi-hat, the snare and the cymbal sound phase bits of slots 14 and 17 and the
        // noise bit.
        const int p14 = static_cast<int>(hs.phase[lane(14)] * 1024);
        const int p17 = static_cast<int>(hs.phase[lane(17)] * 1024);
        const int xb = ((p14 >> 2 ^ p14 >> 7) | (p14 >> 3 ^ p17 >> 5) | (p17 >> 3 ^ p17 >> 5)) & 1;
        const int b8 = (p14 >> 8) & 1;
        const double sign = 1 - 2 * xb;
        const double h = car[6];  // the bass drum: channel 6's carrier
        const double l = gain[lane(14)] * (sign * (xb != nb ? HIHAT_HIGH : HIHAT_LOW));
        const double sd = gain[lane(15)] * (b8 != nb ? 1.0 - 2 * b8 : 0.0);
        const double t = m[8];  // the tom-tom: slot 16's sine
        const double y = gain[lane(17)] * sign;
        mix += 2 * (h + l + sd + t + y);  // the chip counts every rhythm voice twice
    }
    return mix;
}

// Renders n samples with the tremolo and vibrato of a stretch of samples worked out first: they
// depend on nothing the slots do.
template <class V>
[[gnu::always_inline]] inline void render_samples(s16* out, int n) {
    constexpr int kStretch = 256;
    double trem[kStretch][2], vibmul[kStretch][2];
    const int bd = chip.reg[0xBD];
    const double trem_depth = (bd & 0x80) ? 2.4 : 0.5, vib_depth = (bd & 0x40) ? 14.0 / 1200 : 7.0 / 1200;
    for (int i0 = 0; i0 < n; i0 += kStretch) {
        const int k = std::min(kStretch, n - i0);
        alignas(32) double tp[kStretch], vp[kStretch];
        for (int i = 0; i < k; ++i) {
            chip.trem_ph += TREM_STEP;
            if (chip.trem_ph >= 1) chip.trem_ph -= 1;
            chip.vib_ph += VIB_STEP;
            if (chip.vib_ph >= 1) chip.vib_ph -= 1;
            tp[i] = chip.trem_ph;
            vp[i] = chip.vib_ph;
        }
        for (int i = k; i % 4; ++i) tp[i] = vp[i] = 0;
        for (int i = 0; i < k; i += 4) {
            const v4d t = splat<v4d>(trem_depth) * (1.0 - sin_cos_turn(load<v4d>(tp + i), 1));  // 0 to 4.8 or 1 dB
            const v4d v = opl2_math::exp2_of(sin_cos_turn(load<v4d>(vp + i), 0) * vib_depth, splat<v4d>(0.0));
            for (int j = 0; j < 4; ++j) {
                trem[i + j][0] = 0;
                trem[i + j][1] = t[j];
                vibmul[i + j][0] = 1;
                vibmul[i + j][1] = v[j];
            }
        }
        for (int i = 0; i < k; ++i) {
            const double v = render_sample<V>(trem[i], vibmul[i]) * 4096;
            out[i0 + i] = v >= 32767 ? s16{32767} : v <= -32768 ? s16{-32768} : static_cast<s16>(v);
        }
    }
}

// The same code three times: for processors with AVX-512, whose vectors hold eight doubles, for
// those with AVX2 (four), and for every other x86-64 processor, where each operation on four
// doubles becomes two of SSE2. No fused multiply-add is used, so all three give the same doubles.
[[gnu::target("avx512f,avx512dq,avx512vl")]] void render_avx512(s16* out, int n) { render_samples<v8d>(out, n); }
[[gnu::target("avx2")]] void render_avx2(s16* out, int n) { render_samples<v4d>(out, n); }
void render_sse2(s16* out, int n) { render_samples<v4d>(out, n); }

// The widest the processor has.
int best_renderer() {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
        return 2;
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}
int renderer = best_renderer();

}  // namespace

int opl2_use_renderer(int widest) {
    renderer = std::min(widest, best_renderer());
    return renderer;
}

void opl2_render(s16* out, int n) {
    switch (renderer) {
        case 2: render_avx512(out, n); break;
        case 1: render_avx2(out, n); break;
        default: render_sse2(out, n); break;
    }
}

void opl2_advance_timers(double sec) {
    advance(timers.t1_left, sec, 0xC0, 0x40, 0x01, timers.preset1, 80e-6);
    advance(timers.t2_left, sec, 0xA0, 0x20, 0x02, timers.preset2, 320e-6);
}

int opl2_status() { return timers.status.load(); }

double opl2_timer_left(int timer) { return timer == 1 ? timers.t1_left.load() : timers.t2_left.load(); }

Opl2Slot opl2_slot(int s) {
    return {chip.hot.phase[lane(s)], chip.hot.env[lane(s)], static_cast<int>(chip.op[s].stage)};
}

int opl2_reg(int r) { return r == 0x04 ? timers.control.load() : chip.reg[r & 0xFF]; }

u32 opl2_noise() { return chip.noise; }

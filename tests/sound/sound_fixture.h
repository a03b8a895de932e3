// Test support for the sound devices: a machine with the OPL2, the Sound Blaster and the audio
// output as the program starts them (no audio thread, writes applied at once), and helpers that
// program the OPL2 the way the game's driver does.
#pragma once

#include <vector>

#include "audio.h"
#include "machine.h"
#include "opl2.h"
#include "sb.h"

namespace sound {

// The modulator's register offset of channels 0 to 8; the carrier's is 3 higher.
constexpr int mod_off[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

inline void opl(int r, int v) { opl2_write(r, v); }

inline std::vector<s16> render(int n) {
    std::vector<s16> out(static_cast<size_t>(n));
    opl2_render(out.data(), n);
    return out;
}

// Channel ch's frequency: F-number f (10 bits) and block b, with the key bit.
inline void pitch(int ch, int f, int b, bool key) {
    opl(0xA0 + ch, f & 0xFF);
    opl(0xB0 + ch, (key ? 0x20 : 0) | b << 2 | f >> 8);
}

// One slot at register offset off as a plain tone: MULT 1, full level, AR 15 (0 dB at the
// first sample), no decay, sustain level 0 dB, RR 0.
inline void plain_slot(int off) {
    opl(0x20 + off, 0x01);
    opl(0x40 + off, 0x00);
    opl(0x60 + off, 0xF0);
    opl(0x80 + off, 0x00);
}

// A slot that stays silent once keyed: AR 0 keeps it at 96 dB in its attack.
inline void silent_slot(int off) {
    opl(0x20 + off, 0x01);
    opl(0x60 + off, 0x00);
}

// Channel ch as one carrier at full level with a silent modulator, 1/64 cycle a sample
// (F-number 512, block 5: 776.8 Hz), keyed on.
inline void plain_tone(int ch) {
    silent_slot(mod_off[ch]);
    plain_slot(mod_off[ch] + 3);
    opl(0xC0 + ch, 0x00);
    pitch(ch, 512, 5, true);
}

class Sound : public test::Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        audio_reset();
        opl2_power_on();
        sb_reset();
    }
    void TearDown() override {
        audio_reset();
        sb_reset();
        opl2_power_on();
        Machine::TearDown();
    }
};

}  // namespace sound

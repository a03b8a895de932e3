// Headless sound output: there is no device, so audio_init logs that and the run stays silent,
// as a muted run does.
#include "audio.h"

namespace {

int open_none() { return -1; }  // no sound device in this build
s16* no_buffer(int) { return nullptr; }
void no_write(int) {}
void no_wait() {}
bool none_done(int) { return false; }
void no_priority() {}

constexpr AudioDevice none = {open_none, no_buffer, no_write, no_wait, none_done, no_priority};

}  // namespace

const AudioDevice& audio_platform_device() { return none; }

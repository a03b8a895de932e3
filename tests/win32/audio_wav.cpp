// Starts the audio output as the program does and records the busy sound stream into the WAV
// file named on the command line, through the port dispatch and audio_capture. Run under Wine,
// which has no sound device: audio_init logs one line and the run stays silent, and the file must
// equal the native recording (tests/e2e/sound_wav.sh compares them). Prints the log; exit code 0
// when the file was written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../sound/busy_stream.h"
#include "audio.h"
#include "dosrt.h"
#include "host.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: audio_wav OUT.wav\n");
        return 2;
    }
    std::snprintf(host_dir, sizeof host_dir, "%s", std::filesystem::current_path().string().c_str());
    dos_machine_init(nullptr, 0, 0x1010, 0, 0x1F31, 0x0400);
    audio_init(0, true);  // a recording follows, as with --wav
    const bool ok = busy::write_wav(argv[1], busy::WAV_FRAMES);
    std::ifstream log(host_file("brackwold.log"));
    for (std::string line; std::getline(log, line);) std::printf("log: %s\n", line.c_str());
    if (!ok) std::fprintf(stderr, "audio_wav: cannot write %s\n", argv[1]);
    return ok ? 0 : 1;
}

// Tones through SDL audio: a square wave queued on the device so the program never waits on the speaker.
#include "platform/sdl/sdlapi.h"
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/tone.h"

namespace platform::sdl {
namespace {

struct Speaker {
  SDL_AudioDeviceID device = 0;
  int rate = 0;
  bool subsystem = false;
  bool tried = false;  // the device is opened once, with the first tone
};
Speaker speaker;

// Quiet enough not to startle: the PC speaker was loud, a headset is louder.
constexpr std::int16_t kAmplitude = 4000;
// Beeps that pile up (a key held down on an error) are dropped past this much queued sound.
constexpr int kMaxQueuedMilliseconds = 1500;
// The lowest and highest notes the PC timer could make; outside them a tone is a rest.
constexpr int kLowestFrequency = 37;
constexpr int kHighestFrequency = 32767;

bool hasText(const char* name) {
  const char* value = lib.SDL_getenv(name);
  return value && *value;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool directoryHas(const char* directory, const char* prefix) {
  DIR* dir = opendir(directory);
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir))
    if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0) found = true;
  closedir(dir);
  return found;
}

// The audio drivers worth trying, in SDL's own order, for the sound servers and cards this machine
// has; empty when it has none.  Left to itself SDL tries ALSA on a machine without a sound card,
// and ALSA prints eight lines about its configuration on stderr before it gives up.
std::string audioDrivers() {
  std::string drivers;
  auto add = [&](const char* name) { drivers += (drivers.empty() ? "" : ",") + std::string(name); };
  const std::string runtime = hasText("XDG_RUNTIME_DIR") ? lib.SDL_getenv("XDG_RUNTIME_DIR") : "";
  if (hasText("PULSE_SERVER") || (!runtime.empty() && exists(runtime + "/pulse/native")) || exists("/run/pulse/native"))
    add("pulseaudio");
  if (!runtime.empty() && exists(runtime + "/pipewire-0")) add("pipewire");
  if (directoryHas("/dev/snd", "pcmC")) add("alsa");
  if (exists("/dev/dsp")) add("dsp");
  return drivers;
}

void noSound(const std::string& why) { std::fprintf(stderr, "korvane: %s; beeps will not be heard\n", why.c_str()); }

void openSpeaker() {
  speaker.tried = true;
  // A driver asked for by name (SDL_AUDIODRIVER) is tried as asked.
  if (!hasText("SDL_AUDIODRIVER")) {
    const std::string drivers = audioDrivers();
    if (drivers.empty()) {
      noSound("no sound device found");
      return;
    }
    lib.SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
  }
  if (lib.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    noSound(std::string("no sound: ") + lib.SDL_GetError());
    return;
  }
  speaker.subsystem = true;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  speaker.device = lib.SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (speaker.device == 0) {
    noSound(std::string("cannot open the sound device: ") + lib.SDL_GetError());
    lib.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    speaker.subsystem = false;
    return;
  }
  speaker.rate = have.freq;
  lib.SDL_PauseAudioDevice(speaker.device, 0);
}

}  // namespace

void playTone(int frequency, int milliseconds) {
  if (milliseconds <= 0) return;
  if (!speaker.tried) openSpeaker();
  if (speaker.device == 0) return;
  const Uint32 queued = lib.SDL_GetQueuedAudioSize(speaker.device);
  if (queued / sizeof(std::int16_t) > static_cast<Uint32>(speaker.rate) * kMaxQueuedMilliseconds / 1000) return;
  const int count = static_cast<int>(static_cast<long long>(speaker.rate) * milliseconds / 1000);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count), 0);
  const bool audible = frequency >= kLowestFrequency && frequency <= kHighestFrequency && frequency * 2 < speaker.rate;
  if (audible) {
    // A short ramp at both ends keeps the edges from clicking.
    const int ramp = std::min(count / 2, speaker.rate / 500);
    const double period = static_cast<double>(speaker.rate) / frequency;
    for (int i = 0; i < count; ++i) {
      const double phase = i / period - static_cast<long long>(i / period);
      double level = phase < 0.5 ? kAmplitude : -kAmplitude;
      if (ramp > 0) level *= std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(count - 1 - i) / ramp});
      samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(level);
    }
  }
  lib.SDL_QueueAudio(speaker.device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

void closeTone() {
  if (speaker.device != 0) lib.SDL_CloseAudioDevice(speaker.device);
  speaker.device = 0;
  if (speaker.subsystem) lib.SDL_QuitSubSystem(SDL_INIT_AUDIO);
  speaker.subsystem = false;
  speaker.tried = false;
}

}  // namespace platform::sdl

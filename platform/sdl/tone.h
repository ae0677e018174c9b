// The speaker of the windowed backend: tones queued on an SDL audio device, silent when there is none.
#pragma once

namespace platform::sdl {

// Opens the audio device; without one, tones are simply not heard.
void openTone();
// Queues a square wave and returns at once; tones in a row play one after another.
void playTone(int frequency, int milliseconds);
void closeTone();

}  // namespace platform::sdl

// The speaker of the windowed backend: tones queued on an SDL audio device, silent when there is none.
#pragma once

namespace platform::sdl {

// Queues a square wave and returns at once; tones in a row play one after another.  The audio
// device is opened with the first tone; without one, tones are not heard and stderr says so once.
void playTone(int frequency, int milliseconds);
void closeTone();

}  // namespace platform::sdl

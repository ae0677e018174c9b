// The browser backend: the screen on a canvas, the page's mouse and keys, WebAudio, the browser's clock.
#pragma once

namespace platform::web {

// Installs the backend for an interactive session in the page.
void start();

// A replay in the page: the headless backend (installed before) keeps its events and its virtual
// clock; frames go to the canvas as the replay runs and the page gets time to draw them.
void showReplay();

// Asked while the program idles: whether the drawing has unsaved work, so that the page can ask
// before it is closed or reloaded (the browser gives no time to write anything then).
void setUnsavedWorkQuery(bool (*query)());

}  // namespace platform::web

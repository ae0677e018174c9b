// The mouse driver: position and buttons in screen pixels, limits, warping.
#pragma once

#include "platform/poll.h"

namespace platform::mouse {

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

// Reset and detect; false when no driver answers.
bool reset();
void read(int& x, int& y, int& buttons, Poll poll = Poll::UsersTurn);
// The wheel's notches the last read() took: positive away from the user (up), negative towards,
// 0 when it did not turn.  The DOS mouse had no wheel: only the command loop looks.
int wheel();
// The buttons as the last read found them, without asking the driver again.
int lastButtons();
void setPosition(int x, int y);
void setLimitsX(int minX, int maxX);
void setLimitsY(int minY, int maxY);
void setMickeyRatio(int horizontal, int vertical);
void setDoubleSpeedThreshold(int mickeysPerSecond);
// 0 = the crosshair-drawing mode (pointer hidden), 1 = arrow pointer while menus are open.
void setPointerShape(int shape);
int pointerShape();

}  // namespace platform::mouse

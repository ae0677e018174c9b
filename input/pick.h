// Picking the line the user meant, and the snaps that turn a click into an exact point.
#pragma once
#include <string>

#include "core/database.h"

namespace input {

// index keeps its old value when there is no candidate.  exclude 0 waits for a click; any other
// value picks at the current cursor, skipping that slot (the second-nearest pick).
void pickObject(int& index, float& pickX, float& pickY, std::string& prompt, int exclude, db::Flag& cancelled);
// The best line for a world point, skipping `exclude`; 0 when there is none.
int nearestLine(float px, float py, int exclude);

// The nearest visible line end.  quiet 0 limits the pointer and shows the prompt; rightClick tells
// that a right press started the call (no waiting for a press).  Returns false when there are no
// lines.  On success the snap result, the cursor and the reference point are set and a left click
// is left pending (buttonState 1).
bool snapNearestEnd(float& distance, db::Flag quiet, float& x, float& y, bool rightClick);

// Commands.
void nearestPointCommand();  // NP (and the right button)
void snapMidpoint();         // SM
void snapCenter();           // SC
void snapIntersection();     // SI
void snapParallel();         // S=
void snapPerpendicular();    // S+

}  // namespace input

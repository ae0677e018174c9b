// Keeping unsaved work safe: the work file, its name file and the chain-back marker.
#pragma once
#include <string>

namespace recovery {

// Handlers for SIGTERM, SIGHUP and SIGINT: with unsaved work the files are written, then the
// program ends (a write that fails is reported on stderr).  Also makes an end the program did not
// choose (the display library ending the process when the X server goes away) keep the work.
void installSignalHandlers();
// Called on every pass of the main loop (and from the device polls via the platform hook): tracks
// unsaved work and writes the files after every 5 minutes of it.
void tick();
// The drawing was saved or loaded: nothing is unsaved any more.
void markSaved();
bool hasUnsavedWork();

// Writes "plotwork.fil", "name" and "chaiback" in the work directory.  "name" holds the drawing's
// name and a mark: 0 for work kept from a run that may be killed (the next start says it recovered
// it), 1 for work kept before an outside program takes the machine (restored without a word).
bool writeRecoveryFiles(bool beforeOutsideProgram = false);
// QU's normal end.
void removeRecoveryFiles();
bool chainBackPresent();
// Start-up with "chaiback" present: restores the drawing from the work file, or says what was
// damaged in it.  The files stay until the drawing is saved, loaded over or quit.
void restoreSession();

// The work directory as a DOS name prefix ("" or ending in "\").
std::string workPrefix();

}  // namespace recovery

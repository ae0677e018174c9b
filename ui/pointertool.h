// The tool the main loop hands clicks to: the line tool, which stands above the loop and plugs in here.
#pragma once

namespace commands {

struct PointerTool {
  bool (*inProgress)() = nullptr;
  void (*handleClick)() = nullptr;        // a left click, taken and released
  void (*track)() = nullptr;              // every pass of the main loop without a click
  void (*breakChain)(bool keepBand) = nullptr;
  void (*endChain)() = nullptr;           // a middle click at the command line
  void (*cancel)() = nullptr;             // the cancel path's part
  void (*resetForCancel)() = nullptr;     // drop the band and settle pending segments
  void (*forget)() = nullptr;             // the screen was repainted: no band is left and no chain is open
};

void usePointerTool(const PointerTool& tool);
const PointerTool& pointerTool();

// Ends a chain in progress before another command runs (nothing when no tool is plugged in).
void breakChain(bool keepBand);

}  // namespace commands

// RS and DO: data-collection scripts that prompt for answers, points and lines, and point recordings.
#pragma once
#include <string>
#include <vector>

namespace files {

// RS (with the chosen name) and DO (which asks for its output name first).  A name that is an
// existing .SCR file runs as a script; any other records points into the file it names.
void runScript(const std::string& name, const std::string& code);
// The DO command.
void dataOut(const std::string& code);

// The most lines a script may have.
constexpr int kMaxScriptLines = 200;

// The file RS or DO works on: for DO ".DO" when the name has no "."; upper-cased; "SCRIPT\" in
// front when it names no directory.
std::string scriptFileName(const std::string& name, const std::string& code);
// Whether the name runs as a script (given that the file exists): its extension is ".SCR".
bool isScriptName(const std::string& file);
// The file a recording writes: a name ending in ".SCR" gets "OD" after its ".".
std::string recordingFileName(const std::string& file);

// One statement of a script.
struct Statement {
  enum class Kind { Prompt, Label, Go, If, Output, DataIn, RunProgram, Points, Lines };
  Kind kind = Kind::Prompt;
  std::string text;   // *IF: the answer to compare; *OP, *DI, *RP: the file name
  std::string label;  // *GO, *IF: the label line to continue at
  int count = 0;      // *POINT, *LINE: how many prompt lines follow
  bool hasGoto = true;  // *IF without a lower-case "goto" never jumps
};
Statement parseStatement(const std::string& line);
// The line number (from 1) of the label line, 0 when the script has none.
int findLabel(const std::vector<std::string>& lines, const std::string& label);

// Point output: the origin line "OR x / y" and the line of a point relative to it (y upward).
std::string originLine(float x, float y);
std::string offsetLine(float x, float y, float originX, float originY);

}  // namespace files

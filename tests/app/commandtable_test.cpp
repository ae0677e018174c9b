// The command table the program runs with: every code once, with its title, gathered from every folder.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/startup.h"
#include "ui/commands.h"

namespace {

// Code and title of every command the DOS program had.
const std::map<std::string, std::string>& expectedTitles() {
  // Built on the first call and shared afterwards, so an iterator from one call can be compared
  // with end() from another. An empty title is an expectation too: the row must exist and carry no
  // title.
  static const std::map<std::string, std::string> rows = {
      {"QU", "-Quit"},
      {"ED", "-Erase Drawing"},
      {"RD", ""},
      {"RG", ""},
      {"ER", "-Erase Last"},
      {"OE", "-Object Erase"},
      {"OG", "-Object Change"},
      {"UE", "-Unerase"},
      {"OC", "-Object Copy"},
      {"OM", "-Object Move"},
      {"DS", "-Drawing Save"},
      {"DL", "-Drawing Load"},
      {"DF", "-DXF Out"},
      {"ST", "-Save TXT"},
      {"RX", "-Read DXF"},
      {"PL", "-Plot"},
      {"LP", "-Load Plot"},
      {"BS", "-Block Save"},
      {"BL", "-Block Load"},
      {"DI", "-Data In"},
      {"DO", "-Data Out"},
      {"RS", "-Run Script"},
      {"RP", "-Run Program"},
      {"SH", "-Shell"},
      {"CA", "-Calculator"},
      {"MX", "-Measure X"},
      {"MY", "-Measure Y"},
      {"MD", "-Measure Distance"},
      {"MA", "-Measure Angle"},
      {"AD", "-Angle Dimension"},
      {"DX", "-Dimension X"},
      {"DY", "-Dimension Y"},
      {"DA", "-Dimension Aligned"},
      {"DT", "-Dimension Text"},
      {"AP", "-Arrow Pointer"},
      {"PT", "-Place Text"},
      {"AT", "-Arrow type"},
      {"CU", ""},
      {"DE", "-Dim. Extend"},
      {"YR", "-Y rotate"},
      {"AR", "-Arc"},
      {"ZI", "-Zoom In"},
      {"ZO", "-Zoom Out"},
      {"ZA", "-Zoom All"},
      {"ZW", "-Zoom Window"},
      {"ZL", "-Zoom Last"},
      {"PA", "-Pan"},
      {"TP", "-Text Place"},
      {"TZ", "-Text Size"},
      {"TA", "-Text Angle"},
      {"TW", "-Text Width Factor"},
      {"TL", "-Text Line Spacing"},
      {"TE", "-Text Erase"},
      {"RT", "-Read Text"},
      {"TD", "-Text Date"},
      {"TT", "-Text Time"},
      {"BA", "-Block Angle"},
      {"NP", ""},
      {"SM", "-Snap Midpoint"},
      {"SI", "-Snap Intersection"},
      {"SC", "-Snap Center"},
      {"S=", "-Snap Parallel"},
      {"S+", "-Snap Perpend."},
      {"FL", "-Fillet"},
      {"XT", "-Extend"},
      {"TR", "-Trim"},
      {"FR", "-Fillet Radius"},
      {"CH", "-Chamfer"},
      {"RE", "-Rectangle"},
      {"CI", "-Circle"},
      {"PO", "-Polygon"},
      {"C3", "-Curve 3 point"},
      {"C4", "-Curve 4 point"},
      {"DD", "-Double Draw"},
      {"TH", "-Thickness"},
      {"SL", "-Segment Line"},
      {"LT", "-Line Type"},
      {"LC", "-Line Color"},
      {"CC", "-Cursor Color"},
      {"LS", "-Layer Select"},
      {"LH", "-Layer Hide"},
      {"RC", "-Radial Copy"},
      {"BC", "-Block Create"},
      {"BP", "-Block Place"},
      {"BU", "-Block Unload"},
      {"WE", "-Window Erase"},
      {"EW", "-Erase Window"},
      {"WC", "-Window Copy"},
      {"WR", "-Window Mirror"},
      {"WZ", "-Window Resize"},
      {"WM", "-Window Move"},
      {"WO", "-Window Rotate"},
      {"WS", "-Window Stretch"},
      {"WX", "-Window Extend"},
      {"WG", "-Window Change"},
      {"DZ", "-Drawing Resize"},
      {"DU", "-Drawing Units"},
      {"DP", "-Decimal Places"},
      {"CD", ""},
      {"CZ", ""},
      {"MF", "-Menu Flip"},
      {"MS", ""},
      {"MM", "Enter Command-Memory Method"},
      {"CS", "-Config Save"},
      {"CL", "-Config Load"},
  };
  return rows;
}

}  // namespace

// Three checks together make the table equal the list: the insert catches a repeated code, the
// lookup an unknown one, and the final size comparison a missing one.
TEST(CommandTable, HoldsEveryCodeOnceWithItsTitle) {
  // Each test fills the table itself, so either can be run alone.
  app::installCommands();
  std::set<std::string> seen;
  for (const auto& row : commands::commandTable()) {
    EXPECT_TRUE(seen.insert(row.code).second) << row.code << " twice";
    const auto it = expectedTitles().find(row.code);
    // This has to stop the test rather than only record a failure, because the next check
    // dereferences the iterator, which is undefined at end().
    ASSERT_NE(it, expectedTitles().end()) << row.code << " is no command";
    EXPECT_EQ(row.title, it->second) << row.code;
  }
  // By now every code in seen is known to be in the list, so equal sizes mean that none is
  // missing; with one row lost it would be 104 against 105.
  EXPECT_EQ(seen.size(), expectedTitles().size());
  // Guards the list itself: a map silently drops a repeated key, so a row pasted twice under one
  // code would otherwise go unnoticed. Adding or removing a command means changing this number as
  // well.
  ASSERT_EQ(expectedTitles().size(), 105u);
}

// The flagged codes are gathered into sets and compared whole, so a flag missing from a listed row
// fails just as a flag set on any other row does. Table order plays no part.
TEST(CommandTable, FlagsTheRowsTheDispatcherTreatsApart) {
  app::installCommands();
  std::set<std::string> views, titleWithLines;
  for (const auto& row : commands::commandTable()) {
    if (row.viewChange) views.insert(row.code);
    if (row.titleOnlyWithLines) titleWithLines.insert(row.code);
  }
  // The parentheses around the braced set are needed: the preprocessor would otherwise split the
  // macro's arguments at the commas between the codes.
  EXPECT_EQ(views, (std::set<std::string>{"ZW", "ZL", "ZA", "ZO", "ZI", "PA", "RD", "RG"}));
  EXPECT_EQ(titleWithLines, (std::set<std::string>{"ER", "OE", "OG"}));
}

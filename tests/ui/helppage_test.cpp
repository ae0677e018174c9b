// The help page (`?` at "Enter Command"), `korvane --commands` and docs/commands.md against the command table.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/config.h"
#include "support/replay.h"
#include "ui/commands.h"
#include "ui/helppage.h"
#include "ui/pulldown.h"

using replay::Session;

namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" `");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" `") - first + 1);
}

std::vector<const menus::PullDown*> allMenus() {
  std::vector<const menus::PullDown*> all;
  for (const auto& m : menus::pullDownMenus()) all.push_back(&m);
  all.push_back(&menus::configPage());
  return all;
}

// The shipped config.fil's F1..F10 codes, read from the file itself.
std::vector<std::string> shippedFunctionKeys() {
  std::ifstream in(KORVANE_SOURCE_DIR "/data/config.fil", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<std::string> keys;
  for (std::size_t n = 28; n < 38 && n < lines.size(); ++n) keys.push_back(trimmed(config::parseTwoCharacters(lines[n])));
  return keys;
}

struct Run {
  int status;
  std::string out;
};

Run korvane(const Session& s, const std::string& args) {
  const std::string cmd = "cd '" + s.dir() + "' && timeout 20 '" KORVANE_BINARY "' " + args + " >out.txt 2>err.txt";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.readFile("out.txt")};
}

}  // namespace

TEST(HelpPage, GroupsEveryCommandAsTheMenusDo) {
  app::installCommands();
  const auto groups = help::commandGroups();
  std::set<std::string> listed;
  for (const auto& g : groups)
    for (const auto& e : g.entries) {
      listed.insert(e.code);
      EXPECT_FALSE(e.title.empty()) << e.code << " has nothing to say what it is";
      EXPECT_NE(e.title[0], '-') << e.code;
    }
  for (const auto& c : commands::commandTable()) EXPECT_TRUE(listed.count(c.code)) << c.code << " is not on the page";
  // Each menu in bar order, then the Config page, each with its commands in menu order.
  const auto menus = allMenus();
  ASSERT_GE(groups.size(), menus.size());
  for (std::size_t i = 0; i < menus.size(); ++i) {
    EXPECT_EQ(groups[i].heading, menus[i]->title);
    std::vector<std::string> codes;
    for (const char* item : menus[i]->items)
      if (commands::findCommand(menus::itemCode(item))) codes.push_back(menus::itemCode(item));
    std::vector<std::string> shown;
    for (const auto& e : groups[i].entries) shown.push_back(e.code);
    EXPECT_EQ(shown, codes) << menus[i]->title;
  }
  const std::map<std::string, std::string> titles = {
      {"ZA", "Zoom All"}, {"MM", "Memory Method"}, {"RD", "Redraw"}, {"CD", "Cord dis"}, {"NP", "Nearest point"}};
  for (const auto& g : groups)
    for (const auto& e : g.entries) {
      if (titles.count(e.code)) {
        EXPECT_EQ(e.title, titles.at(e.code)) << e.code;
      }
    }
}

TEST(HelpPage, FitsBothScreensInColumnsThatDoNotTouch) {
  app::installCommands();
  config::functionKeyCodes = {"ZA", "ZW", "ZL", "PA", "RD", "ER", "UE", "TP", "DS", "DL"};
  for (const int height : {480, 350}) {
    const auto page = help::pageLayout(640, height);
    ASSERT_FALSE(page.empty()) << height;
    for (std::size_t i = 0; i < page.size(); ++i) {
      const auto& a = page[i];
      const int right = a.x + 8 * static_cast<int>(a.text.size()) - 1;
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && right < 640 && a.y + 7 < height) << height << ": " << a.text;
      for (std::size_t j = i + 1; j < page.size(); ++j) {
        const auto& b = page[j];
        const int bRight = b.x + 8 * static_cast<int>(b.text.size()) - 1;
        const bool apart = right < b.x || bRight < a.x || a.y + 7 < b.y || b.y + 7 < a.y;
        EXPECT_TRUE(apart) << height << ": \"" << a.text << "\" and \"" << b.text << "\" overlap";
      }
    }
    std::set<std::string> texts;
    for (const auto& t : page) texts.insert(t.text);
    for (const auto& g : help::commandGroups())
      for (const auto& e : g.entries) EXPECT_TRUE(texts.count(e.code) && texts.count(e.title)) << e.code;
    bool keys = false;
    for (const auto& t : page) keys = keys || t.text.find("F10 DL") != std::string::npos;
    EXPECT_TRUE(keys) << "the function keys are on the " << height << "-row page";
  }
}

// "?" shows the page over a drawing with a line chain under way; a key or a click (where the pointer
// is, so that the crosshair stays put) takes it away and leaves every pixel as it was, on either
// screen, and the click is no point of the chain.
TEST(HelpPage, GoesBackToTheScreenExactlyAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* close;
  };
  const Case cases[] = {{"key", {}, "key a\n"},
                        {"click", {}, "press left\nrelease left\n"},
                        {"350 rows", {"--adapter", "5"}, "key Esc\n"}};
  for (const auto& c : cases) {
    Session s;
    const std::string events = "key Enter\ntype CI\nclick left 200 150\nclick left 240 150\n" + replay::click(100, 200) +
                               replay::click(300, 250) + replay::move(350, 200) + "wait 1\n" + replay::shot(s, "before.png") +
                               "type ?\n" + replay::texts(s, "page.json") + replay::shot(s, "page.png") + c.close + "wait 1\n" +
                               replay::shot(s, "after.png") + replay::click(400, 100) + "key Esc\n";
    const auto r = s.run(events, c.args);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.errors;
    const auto before = replay::readPng(s.path("before.png")), page = replay::readPng(s.path("page.png")),
               after = replay::readPng(s.path("after.png"));
    ASSERT_EQ(before.width, 640) << c.name;
    const int bottom = before.height - 1;
    EXPECT_EQ(bottom, c.args.empty() ? 479 : 349) << c.name;
    EXPECT_EQ(replay::differingPixels(before, after, std::string("help-") + c.name, 0, 0, 639, bottom), 0) << c.name;
    EXPECT_GT(page.count(0, 0, 639, bottom, 1), 640 * (bottom + 1) / 2) << c.name << ": the page covers the screen";
    const auto texts = replay::readTexts(s.path("page.json"));
    bool zoomAll = false;
    for (const auto& t : texts) zoomAll = zoomAll || t.text == "Zoom All";
    EXPECT_TRUE(zoomAll) << c.name;
    // The chain goes on from where it was: 100,200 -> 300,250 -> 400,100, nothing from the click.
    ASSERT_EQ(r.dump["lines"].size(), 2u) << c.name;
    EXPECT_EQ(r.dump["lines"][1][2], 400) << c.name;
    EXPECT_EQ(r.dump["circles"].size(), 1u) << c.name;
  }
}

TEST(HelpPage, OnlyBeforeACode) {
  Session s;
  const auto r = s.run("key Enter\n" + replay::move(300, 200) + "wait 1\ntype Z?\n" + replay::shot(s, "typed.png") + "key Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto typed = replay::readPng(s.path("typed.png"));
  ASSERT_EQ(typed.width, 640);
  EXPECT_LT(typed.count(0, 15, 639, 400, 1), 1000) << "no page after a half-typed code";
}

TEST(HelpPage, CommandsOptionPrintsThePageAndTheStartDirectorysKeys) {
  app::installCommands();
  Session s;
  auto r = korvane(s, "--commands");
  ASSERT_EQ(r.status, 0);
  for (const auto& g : help::commandGroups()) {
    EXPECT_NE(r.out.find("\n" + g.heading + "\n"), std::string::npos) << g.heading;
    for (const auto& e : g.entries) {
      EXPECT_NE(r.out.find("  " + e.code + "  " + e.title + "\n"), std::string::npos) << e.code;
    }
  }
  EXPECT_NE(r.out.find("  F1  ZA  Zoom All\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Ctrl+Z undo"), std::string::npos);
  // A config.fil of the start directory's own binds other keys.
  std::ifstream in(KORVANE_SOURCE_DIR "/data/config.fil", std::ios::binary);
  std::stringstream shipped;
  shipped << in.rdbuf();
  std::string own = shipped.str();
  const auto f1 = own.find("ZA\r\nZW\r\n");
  ASSERT_NE(f1, std::string::npos);
  own.replace(f1, 2, "RE");
  s.writeFile("config.fil", own);
  r = korvane(s, "--commands .");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("  F1  RE  Rectangle\n"), std::string::npos) << r.out;
}

// docs/commands.md has a row for every command: its title, the menus and labels that offer it and
// the function key the shipped config.fil binds to it, as the program has them.
TEST(HelpPage, CommandsDocumentMatchesTheTable) {
  app::installCommands();
  std::ifstream in(KORVANE_SOURCE_DIR "/docs/commands.md");
  ASSERT_TRUE(in) << "docs/commands.md";
  std::map<std::string, std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream cellsIn(line.substr(1));
    for (std::string cell; std::getline(cellsIn, cell, '|');) cells.push_back(trimmed(cell));
    if (cells.size() != 5 || cells[0].size() != 2) continue;  // the table of other keys
    EXPECT_FALSE(rows.count(cells[0])) << cells[0] << " twice";
    rows[cells[0]] = cells;
  }
  const auto keys = shippedFunctionKeys();
  ASSERT_EQ(keys.size(), 10u);
  for (const auto& c : commands::commandTable()) {
    ASSERT_TRUE(rows.count(c.code)) << c.code << " has no row";
    const auto& row = rows.at(c.code);
    EXPECT_EQ(row[1], std::string(c.title).empty() ? "none" : c.title) << c.code;
    EXPECT_FALSE(row[2].empty()) << c.code << ": what it asks for";
    std::string menusCell;
    for (const auto* m : allMenus())
      for (const char* item : m->items)
        if (menus::itemCode(item) == c.code) {
          std::string label = menus::itemLabel(item);
          label.erase(label.find_last_not_of(' ') + 1);
          menusCell += (menusCell.empty() ? "" : ", ") + std::string(m->title) + " \"" + label + "\"";
        }
    EXPECT_EQ(row[3], menusCell.empty() ? "-" : menusCell) << c.code;
    std::string keyCell;
    for (std::size_t n = 0; n < keys.size(); ++n)
      if (keys[n] == c.code) keyCell += (keyCell.empty() ? "F" : ", F") + std::to_string(n + 1);
    EXPECT_EQ(row[4], keyCell) << c.code;
  }
  EXPECT_EQ(rows.size(), commands::commandTable().size()) << "a row for a code the program does not have";
}

// A key typed while the menu bar is lit goes to the command line, "?" too: the page shows there.
TEST(HelpPage, FromTheLitMenuBar) {
  Session s;
  const auto r = s.run("key Enter\n" + replay::move(300, 200) + replay::move(300, 14) + "type ?\n" +
                       replay::shot(s, "page.png") + "key Esc\n" + replay::move(300, 200) + "wait 1\n" +
                       replay::shot(s, "after.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto page = replay::readPng(s.path("page.png")), after = replay::readPng(s.path("after.png"));
  ASSERT_EQ(page.width, 640);
  EXPECT_GT(page.count(0, 0, 639, 479, 1), 640 * 240) << "the page is up";
  EXPECT_EQ(after.count(0, 1, 500, 13, 14), 0) << "and afterwards the menu bar is dark again";
  EXPECT_LT(after.count(0, 15, 639, 400, 1), 1000) << "and the page gone";
}

// The window's close request while the page is up closes the page and asks to quit, as it would
// have at "Enter Command".
TEST(HelpPage, ACloseRequestGoesOnToQuit) {
  Session s;
  const auto r = s.run("key Enter\n" + replay::move(300, 200) + "type ?\nclose\n" + replay::texts(s, "t.json") +
                       replay::shot(s, "asked.png") + "type n\ntype c\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "QUIT!!  Save drawing first?"));
  const auto asked = replay::readPng(s.path("asked.png"));
  ASSERT_EQ(asked.width, 640);
  EXPECT_LT(asked.count(0, 15, 639, 400, 1), 1000) << "the page is gone";
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "QU");
}

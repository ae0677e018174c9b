// The font tool: compiles the glyph source into the binary text.fnt the program reads.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/fonttool/fontsource.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fonttool SOURCE OUTPUT\n";
    return 2;
  }
  const std::string sourcePath = argv[1];
  const std::string outputPath = argv[2];
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    std::cerr << "fonttool: cannot read " << sourcePath << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const fonttool::Source source = fonttool::parseSource(text.str(), sourcePath);
  if (!source.ok()) {
    std::cerr << "fonttool: " << source.error << "\n";
    return 1;
  }
  const std::string font = fonttool::buildFont(source.glyphs);
  // Written beside the target and renamed, so a failed write never leaves a short font behind
  // that the build would then take as up to date.
  const std::string temporary = outputPath + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(font.data(), static_cast<std::streamsize>(font.size()));
    if (!out.flush()) {
      std::cerr << "fonttool: cannot write " << temporary << "\n";
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
    std::cerr << "fonttool: cannot replace " << outputPath << "\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}

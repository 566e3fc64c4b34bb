#pragma once

#include <string>

namespace bv {

class Log;
class TextFiles;

// A diagnostic tool: lines of text appended to NAME.txt among the host's text files (the desktop:
// the profile folder). Nothing in the game's flow writes through it.
class HandleLogFile {
  public:
    HandleLogFile(TextFiles& files, Log& log) : files_(files), log_(log) {}

    // Appends text and a line break to fileName + ".txt". The name comes from outside, so only a
    // plain name is taken (no folder, no "..", no absolute path); anything else, and a write that
    // fails, is a logged error and false.
    bool WriteString(const std::string& text, const std::string& fileName);

  private:
    TextFiles& files_;
    Log& log_;
};

}  // namespace bv

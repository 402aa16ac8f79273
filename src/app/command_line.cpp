/*
 * Turns the program's arguments into one CommandLine value and builds the help text.
 * ParseCommandLine walks the arguments once from left to right; an option with a value reads the
 * next argument and steps past it. The first argument it cannot accept ends the walk with an error
 * result. Rules about combinations are checked after the walk, so the order of options does not
 * matter to them. Nothing is run or printed here: the caller acts on the result's action.
 */
#include "app/command_line.h"

#include <boost/lexical_cast.hpp>

namespace {

bool ParseCount(const std::string& text, uint64_t* out) {
  // lexical_cast to an unsigned type accepts a sign and wraps a negative number, so "-1" would
  // become a huge count; signs are refused before it.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  try {
    *out = boost::lexical_cast<uint64_t>(text);
  } catch (const boost::bad_lexical_cast&) {
    // Text that is not wholly a number, such as "12x", and numbers too large for 64 bits both end
    // here.
    return false;
  }
  // Zero counts as a failure, so a caller that allows it has to test for it separately, as --seed
  // does.
  return *out > 0;
}

CommandLine Fail(std::string error) {
  // Starts from a fresh CommandLine, so the options read before the error are dropped.
  CommandLine line;
  line.action = CommandLine::Action::kError;
  line.error = std::move(error);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      // The walk goes on after this, so a later action replaces this one and a later bad option
      // still gives an error.
      line.action = CommandLine::Action::kHelp;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::kVersion;
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--unpaced") {
      line.run.start.unpaced = true;
    } else if (arg == "--frames") {
      if (!has_value || !ParseCount(args[i + 1], &line.run.loop.frame_limit)) {
        return Fail("--frames needs a number of frames greater than 0");
      }
      ++i;
    } else if (arg == "--seed") {
      uint64_t seed = 0;
      // ParseCount refuses 0, which is a valid seed, so "0" is recognised by its text and seed
      // keeps its initial 0.
      const bool zero = has_value && args[i + 1] == "0";
      // The bound makes the cast below lossless: 4294967295 passes, 4294967296 is refused.
      if (!zero && (!has_value || !ParseCount(args[i + 1], &seed) || seed > UINT32_MAX)) {
        return Fail("--seed needs a number from 0 to 4294967295");
      }
      line.run.replay.seed = static_cast<uint32_t>(seed);
      ++i;
    } else if (arg == "--record" || arg == "--replay") {
      if (!has_value || args[i + 1].empty()) return Fail(arg + " needs a file name");
      (arg == "--record" ? line.run.replay.record : line.run.replay.play) = args[i + 1];
      ++i;
    } else if (arg == "--stage") {
      line.run.stage = true;
      // The stage tools.
    } else if (arg == "--check-stage") {
      line.action = CommandLine::Action::kCheckStage;
    } else if (arg == "--pack") {
      if (!has_value || args[i + 1].empty()) return Fail("--pack needs a folder");
      // The increment both reads the value and steps past it.
      line.run.start.pack = args[++i];
    } else if (arg == "--dev") {
      line.run.start.dev = true;
    } else if (arg == "--autoplay") {
      line.run.replay.autoplay = true;
    } else if (arg == "--verify") {
      line.run.replay.verify = true;
    } else if (arg == "--screenshot") {
      // With no value this is empty, so no colon is found and the check below refuses it.
      const std::string value = has_value ? args[i + 1] : "";
      const size_t colon = value.find(':');
      uint64_t frame = 0;
      // Splits at the first colon: "60:title.png" gives frame 60 and "title.png", and "60:a:b.png"
      // keeps "a:b.png" whole. An empty frame or file name is refused.
      if (colon == std::string::npos || colon + 1 == value.size() ||
          !ParseCount(value.substr(0, colon), &frame)) {
        return Fail("--screenshot needs FRAME:FILE, for example 60:title.png");
      }
      line.run.loop.screenshots.emplace_back(frame, value.substr(colon + 1));
      ++i;
    } else {
      return Fail("unknown option: " + arg);
    }
  }
  // These checks need the whole command line: "--verify --replay FILE" is as good as the other way
  // round.
  const ReplayOptions& replay = line.run.replay;
  if (replay.verify && replay.play.empty()) return Fail("--verify needs --replay FILE");
  if (replay.autoplay && !replay.play.empty()) {
    return Fail("--autoplay cannot be used with --replay: only one of them can play");
  }
  if (replay.seed && !replay.play.empty()) {
    return Fail("--seed cannot be used with --replay: the replay brings its own seed");
  }
  return line;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "Runs Velmora from the current directory (velmora.ini, resources/).\n"
         "\n"
         "  --headless            no window or sound (also VELMORA_HEADLESS=1)\n"
         "  --frames N            end normally after N frames\n"
         "  --unpaced             no vsync or frame pacing: run as fast as possible\n"
         "  --stage               start a new game at once instead of the title; when the game\n"
         "                        asks for a scene the program does not have, the run ends\n"
         "  --seed N              start the random numbers from N (0 to 4294967295)\n"
         "  --screenshot N:FILE   write the drawing surface after frame N to FILE (PNG);\n"
         "                        may be given more than once\n"
         "  --record FILE         write a replay of this run to FILE\n"
         "  --replay FILE         play the replay in FILE instead of the keyboard and pads\n"
         "  --verify              with --replay: compare the run with the replay's check\n"
         "                        values; exit code 3 at the first difference\n"
         "  --autoplay            a built-in player plays the game from the start to its end;\n"
         "                        the log ends with the outcome, frame and score\n"
         "  --check-stage         check the stage's lists, wave data, message text and Lua\n"
         "                        files; print every problem with file and line; exit 1\n"
         "                        when there is one\n"
         "  --pack DIR            play the stage pack in DIR: its files shadow the game's\n"
         "                        files of the same name (with --stage, --check-stage, ...)\n"
         "  --dev                 for stage authors: an error screen instead of a log line\n"
         "                        alone, F5 reload, F6 restart, F3 debug overlay\n"
         "  --version             print the version and exit\n"
         "  --help                print this text and exit\n";
}

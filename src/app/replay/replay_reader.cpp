/*
 * Turns the text of a replay into a Replay, or into one message that names the line at fault. Load
 * opens the file and hands the stream to Parse, which gives the first line to Parser::Header and
 * the following ones to Parser::Line, where the first word picks the handler. The handlers fill a
 * Replay local to Parse and set the seen flags that keep seed, stage and pack lines ahead of input
 * and check lines. End settles what only the whole file can tell, and the caller's Replay is
 * replaced only once that has succeeded.
 */
#include "app/replay/replay_reader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kLastKeyCode = 255;
// No run is this long; anything beyond is a typing error, not a count.
constexpr uint64_t kMostFramesPerLine = 1ull << 40;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Takes digits only, so a sign or an empty word fails. Twenty characters are enough for
// UINT64_MAX, and leading zeros count towards them.
bool ParseDecimal(const std::string& text, uint64_t limit, uint64_t* out) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before the multiplication, so value neither passes the limit nor wraps. With limit
    // 255, "255" arrives here with value 25 and digit 5, and 25 > (255 - 5) / 10 is false; "256"
    // compares 25 with 24 and is refused. The limit has to be at least 9, or limit - digit could
    // wrap.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *out = value;
  return true;
}

// The caller has already checked that c is a hexadecimal digit; 'C' becomes 'c' - 'a' + 10 = 12.
int HexValue(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
}

// Up to `digits` hexadecimal digits.
bool ParseHex(const std::string& text, size_t digits, uint64_t* out) {
  if (text.empty() || text.size() > digits) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value = value * 16 + static_cast<uint64_t>(HexValue(c));
  }
  *out = value;
  return true;
}

// Pad bits: up to eight hexadecimal digits, written with or without "0x".
bool ParsePad(std::string text, uint32_t* out) {
  // "0x1F" loses its prefix and gives 31, while a bare "0x" keeps its x and fails in ParseHex. The
  // prefix does not count towards the eight digits.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
  uint64_t value = 0;
  if (!ParseHex(text, 8, &value)) return false;
  *out = static_cast<uint32_t>(value);
  return true;
}

class Parser {
 public:
  Parser(const std::string& name, Replay* out, std::string* error)
      : name_(name), out_(out), error_(error) {}

  bool Header(std::string line) {
    // Some editors put this mark in front of UTF-8 text; left in, it would stick to the first word
    // and the magic would not match.
    if (line.compare(0, 3, kByteOrderMark) == 0) line.erase(0, 3);
    const std::vector<std::string> words = Words(line);
    if (words.size() != 2 || words[0] != kReplayMagic) {
      return Fail("not a replay: the first line must be \"velmora-replay 1\"");
    }
    uint64_t version = 0;
    if (!ParseDecimal(words[1], UINT32_MAX, &version)) {
      return Fail("the version \"" + words[1] + "\" is not a number");
    }
    if (version != kReplayVersion) {
      return Fail("unknown replay version " + words[1] + " (this game reads version 1)");
    }
    return true;
  }

  bool Line(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return true;
    // Has to be asked before the '#' test below, which would drop info lines as comments.
    if (words[0] == kReplayInfoMark) return Info(line, words);
    if (words[0][0] == '#') return true;
    if (words[0] == "seed") return Seed(words);
    if (words[0] == "stage") return Stage(words);
    if (words[0] == "pack") return Pack(words);
    if (words[0] == "check") return Check(words);
    if (std::isdigit(static_cast<unsigned char>(words[0][0]))) return Input(words);
    return Fail("unknown line \"" + words[0] + "\": expected seed, stage, pack, check or " +
                "\"COUNT PAD [KEY ...]\"");
  }

  bool End() {
    if (!seen_seed_) return Fail("no \"seed N\" line before the end of the file");
    // ReplayVerifier walks the checks by frame, but a file may list them in any order. The stable
    // sort leaves checks of the same frame in file order.
    std::stable_sort(out_->checks.begin(), out_->checks.end(),
                     [](const ReplayCheck& a, const ReplayCheck& b) { return a.frame < b.frame; });
    return true;
  }

  void NextLine() { ++line_number_; }

 private:
  // "#: NAME VALUE": the value is the rest of the line, spaces inside it kept.
  bool Info(const std::string& line, const std::vector<std::string>& words) {
    if (words.size() < 2) return true;  // a bare mark is only a comment
    // The search starts behind the two characters of the mark, so it finds the name itself. For
    // "#: title  My run " the value starts at "My" and loses its trailing blank, giving "My run";
    // with nothing after the name, value_at is npos and the value is empty.
    const size_t name_at = line.find(words[1], line.find(kReplayInfoMark) + 2);
    size_t value_at = line.find_first_not_of(" \t", name_at + words[1].size());
    std::string value = value_at == std::string::npos ? "" : line.substr(value_at);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    out_->info.emplace_back(words[1], std::move(value));
    return true;
  }

  bool Seed(const std::vector<std::string>& words) {
    uint64_t seed = 0;
    if (words.size() != 2 || !ParseDecimal(words[1], UINT32_MAX, &seed)) {
      return Fail("the seed line must be \"seed N\" with N from 0 to 4294967295");
    }
    if (seen_seed_) return Fail("a second seed line");
    if (seen_body_) return Fail("the seed line must come before input and check lines");
    out_->seed = static_cast<uint32_t>(seed);
    seen_seed_ = true;
    return true;
  }

  bool Stage(const std::vector<std::string>& words) {
    uint64_t digest = 0;
    // ParseHex alone would take fewer digits; asking for exactly 16 makes a cut-off digest an
    // error.
    if (words.size() != 2 || words[1].size() != 16 || !ParseHex(words[1], 16, &digest)) {
      return Fail("the stage line must be \"stage\" and 16 hexadecimal digits");
    }
    if (out_->stage) return Fail("a second stage line");
    if (seen_body_) return Fail("the stage line must come before input and check lines");
    out_->stage = digest;
    return true;
  }

  bool Pack(const std::vector<std::string>& words) {
    uint64_t digest = 0;
    if (words.size() != 2 || words[1].size() != 16 || !ParseHex(words[1], 16, &digest)) {
      return Fail("the pack line must be \"pack\" and 16 hexadecimal digits");
    }
    if (out_->pack) return Fail("a second pack line");
    if (seen_body_) return Fail("the pack line must come before input and check lines");
    out_->pack = digest;
    return true;
  }

  bool Check(const std::vector<std::string>& words) {
    ReplayCheck check;
    // Exactly four words, so neither the name nor the value of a check can contain blanks.
    if (words.size() != 4 || !ParseDecimal(words[1], UINT64_MAX, &check.frame) ||
        check.frame == 0) {
      return Fail("a check line must be \"check FRAME NAME VALUE\" with FRAME from 1 on");
    }
    if (!seen_seed_) return Fail("the seed line must come before input and check lines");
    seen_body_ = true;
    check.name = words[2];
    check.value = words[3];
    out_->checks.push_back(std::move(check));
    return true;
  }

  bool Input(const std::vector<std::string>& words) {
    ReplayInput input;
    if (words.size() < 2 || !ParseDecimal(words[0], kMostFramesPerLine, &input.count) ||
        input.count == 0 || !ParsePad(words[1], &input.pad)) {
      return Fail(
          "an input line must be \"COUNT PAD [KEY ...]\": COUNT frames from 1, PAD "
          "hexadecimal");
    }
    // The bound on the codes matters later: ReplaySession::FeedFrame uses them to index an array
    // of 256.
    for (size_t i = 2; i < words.size(); ++i) {
      uint64_t key = 0;
      if (!ParseDecimal(words[i], kLastKeyCode, &key)) {
        return Fail("the key \"" + words[i] + "\" is not a scan code from 0 to 255");
      }
      input.keys.push_back(static_cast<int>(key));
    }
    if (!seen_seed_) return Fail("the seed line must come before input and check lines");
    seen_body_ = true;
    // Order and repeats mean nothing for held keys: "1 0 30 5 30" is stored with the keys 5 and
    // 30.
    std::sort(input.keys.begin(), input.keys.end());
    input.keys.erase(std::unique(input.keys.begin(), input.keys.end()), input.keys.end());
    out_->input.push_back(std::move(input));
    return true;
  }

  bool Fail(const std::string& what) {
    *error_ = name_ + ":" + std::to_string(line_number_) + ": " + what;
    return false;
  }

  const std::string& name_;
  Replay* out_;
  std::string* error_;
  int line_number_ = 1;
  bool seen_seed_ = false;
  bool seen_body_ = false;
};

}  // namespace

bool ReplayReader::Load(const std::string& path, Replay* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open the replay";
    return false;
  }
  return Parse(in, path, out, error);
}

bool ReplayReader::Parse(std::istream& in, const std::string& name, Replay* out,
                         std::string* error) {
  Replay replay;
  Parser parser(name, &replay, error);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    // Load opens the file in binary, so lines ending in CR LF can still carry the CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first ? !parser.Header(line) : !parser.Line(line)) return false;
    first = false;
    parser.NextLine();
  }
  if (first) return parser.Header("");
  if (!parser.End()) return false;
  *out = std::move(replay);
  return true;
}

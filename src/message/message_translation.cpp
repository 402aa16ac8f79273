/*
 * Holds a stage's translated messages, speaker names and captions, and has the helpers that read
 * and check them. PrepareText hides each "{n}" before the data-script reader runs and JoinRecord
 * restores it in the lines built from the records. AddCaption sorts captions into exact ones and
 * ones with number slots; TranslateCaption tries them in that order, using CaptionMatch to find
 * the numbers and putting them into the translated text.
 */
#include "message/message_translation.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>
#include <utility>

#include "message/message_line.h"
#include "resources/text_decode.h"

namespace {

constexpr const char* kFileStem = "message_text.";
constexpr const char* kFileEnd = ".txt";
// Has to stay equal to the length of kNumberSlot, since SplitAtSlots skips this many bytes.
constexpr size_t kSlotLength = 3;
// What stands for "{n}" while the reader splits the text: a character of the private use area,
// which no text of a stage is written with.
constexpr const char* kHiddenSlot = "\xEE\x80\x80";

// The search goes on behind the inserted text, so a replacement is not itself searched. `from`
// must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

enum class LineKind { kText, kCommand, kLabel };

LineKind KindOf(const std::string& line) {
  if (MessageLine::IsCommand(line)) return LineKind::kCommand;
  if (MessageLine::IsLabel(line)) return LineKind::kLabel;
  return LineKind::kText;
}

// Gives one piece more than there are slots, empty ones included: "a{n}b" gives "a" and "b", and
// "{n}" alone gives two empty pieces.
std::vector<std::string> SplitAtSlots(const std::string& source) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (;;) {
    const size_t slot = source.find(MessageTranslation::kNumberSlot, from);
    pieces.push_back(source.substr(from, slot - from));
    if (slot == std::string::npos) return pieces;
    from = slot + kSlotLength;
  }
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether `caption` from `pos` on is pieces[piece], a number, pieces[piece + 1], ... to its
// end; the numbers met go to `numbers`. A number may be followed by a piece that starts with a
// digit, so shorter runs are tried when the longest does not lead to a match; the places known
// to lead nowhere are kept, so that a source of many "{n}" cannot make the search take long.
class CaptionMatch {
 public:
  CaptionMatch(const std::string& caption, const std::vector<std::string>& pieces)
      : caption_(caption), pieces_(pieces) {}

  // Matches one literal and one number, then calls itself for the rest. For the pieces "Lv" and "0
  // HP" and the caption "Lv100 HP", the run "100" leaves " HP", which fails; the shorter "10"
  // leaves "0 HP", which matches. On success `numbers` has one entry per slot, in order; on
  // failure it is as it was.
  bool From(size_t pos, size_t piece, std::vector<std::string>* numbers) {
    const std::string& literal = pieces_[piece];
    if (caption_.compare(pos, literal.size(), literal) != 0) return false;
    pos += literal.size();
    // The last literal has to end the caption, so text left over means no match.
    if (piece + 1 == pieces_.size()) return pos == caption_.size();
    if (dead_ends_.count({piece, pos}) != 0) return false;
    // A minus sign counts only with a digit behind it: for a lone "-" the loop over run lengths
    // has nothing to try.
    size_t digits = pos < caption_.size() && caption_[pos] == '-' ? pos + 1 : pos;
    const size_t first_digit = digits;
    while (digits < caption_.size() && IsDigit(caption_[digits])) ++digits;
    for (size_t end = digits; end > first_digit; --end) {
      numbers->push_back(caption_.substr(pos, end - pos));
      if (From(end, piece + 1, numbers)) return true;
      numbers->pop_back();
    }
    // Noted only after every run length has failed, so a noted place can be refused at once when
    // it is reached by another split.
    dead_ends_.insert({piece, pos});
    return false;
  }

 private:
  // References only: the caption and the pieces must outlive the matcher.
  const std::string& caption_;
  const std::vector<std::string>& pieces_;
  std::set<std::pair<size_t, size_t>> dead_ends_;
};

}  // namespace

std::string MessageTranslation::FileName(Language language) {
  return std::string(kFileStem) + LanguageCode(language) + kFileEnd;
}

std::string MessageTranslation::CodeOfFileName(const std::string& name) {
  const std::string stem = kFileStem;
  const std::string end = kFileEnd;
  // The name must be longer than stem and ending together, so "message_text..txt" with an empty
  // code is refused.
  if (name.size() <= stem.size() + end.size()) return "";
  if (name.compare(0, stem.size(), stem) != 0) return "";
  if (name.compare(name.size() - end.size(), end.size(), end) != 0) return "";
  const std::string code = name.substr(stem.size(), name.size() - stem.size() - end.size());
  // A code with a dot is refused too: "message_text.en.old.txt" gives "".
  return code.find('.') == std::string::npos ? code : "";
}

std::string MessageTranslation::PrepareText(const char* data, size_t size) {
  if (data == nullptr) return "";
  return ReplaceAll(text::DecodeResourceText(std::string_view(data, size)), kNumberSlot,
                    kHiddenSlot);
}

std::string MessageTranslation::JoinRecord(const DataStatement& record) {
  std::string line;
  for (const std::string& value : record) line += value;
  // The pieces are first joined without commas just to learn the kind. Text is then built again
  // with them, so "Hello" and " world" become "Hello, world", while a command keeps the plain
  // join.
  if (KindOf(line) == LineKind::kText) {
    line.clear();
    for (size_t i = 0; i < record.size(); ++i) {
      if (i > 0) line += ',';
      line += record[i];
    }
  }
  return ReplaceAll(std::move(line), kHiddenSlot, kNumberSlot);
}

int MessageTranslation::FirstDifference(const Lines& original, const Lines& translated) {
  const size_t common = std::min(original.size(), translated.size());
  for (size_t i = 0; i < common; ++i) {
    const LineKind kind = KindOf(original[i]);
    if (kind != KindOf(translated[i])) return static_cast<int>(i);
    if (kind != LineKind::kText && original[i] != translated[i]) return static_cast<int>(i);
  }
  return original.size() == translated.size() ? -1 : static_cast<int>(common);
}

int MessageTranslation::CountNumberSlots(const std::string& text) {
  return static_cast<int>(SplitAtSlots(text).size()) - 1;
}

MessageTranslation::LinesPtr MessageTranslation::Message(int number) const {
  auto found = messages_.find(number);
  return found == messages_.end() ? nullptr : found->second;
}

// The pointer leads into speakers_: it survives later additions, but SetSpeakerName for the same
// id changes the text behind it.
const std::string* MessageTranslation::SpeakerName(const std::string& id) const {
  auto found = speakers_.find(id);
  return found == speakers_.end() ? nullptr : &found->second;
}

bool MessageTranslation::AddCaption(const std::string& source, const std::string& text) {
  const int slots = CountNumberSlots(source);
  if (slots != CountNumberSlots(text)) return false;
  if (slots == 0) {
    // emplace keeps the first entry when a source is given twice.
    exact_captions_.emplace(source, text);
  } else {
    captions_.push_back({SplitAtSlots(source), text});
  }
  return true;
}

// With the source "Stage {n}" and the text "{n}. stage", the caption "Stage 12" yields the number
// "12"; the text splits into "" and ". stage", and the result is "12. stage".
std::string MessageTranslation::TranslateCaption(const std::string& caption) const {
  auto exact = exact_captions_.find(caption);
  if (exact != exact_captions_.end()) return exact->second;
  for (const Caption& entry : captions_) {
    std::vector<std::string> numbers;
    if (!CaptionMatch(caption, entry.pieces).From(0, 0, &numbers)) continue;
    const std::vector<std::string> pieces = SplitAtSlots(entry.text);
    std::string shown = pieces[0];
    // AddCaption let in only texts with as many slots as their source, so there is a number for
    // each gap.
    for (size_t i = 1; i < pieces.size(); ++i) shown += numbers[i - 1] + pieces[i];
    return shown;
  }
  return caption;
}

// The stage checker's part for the translations of the message text. The game runs the default
// message and only shows the translated lines in its place, so a translation must stand for its
// message line for line; each difference is named where the translator finds it.
#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "app/tools/stage_checker.h"
#include "base/language.h"
#include "message/message_line.h"
#include "message/message_translation.h"
#include "message/message_window_manager.h"
#include "resources/data_script.h"
#include "resources/file.h"
#include "resources/file_load_manager.h"

namespace {

constexpr const char* kMessageFile = MessageWindowManager::kMessageFile;
constexpr const char* kMessagePrefix = MessageWindowManager::kMessagePrefix;
constexpr const char* kSpeakerPrefix = MessageWindowManager::kSpeakerPrefix;
// Beyond this many commands in one message the checker compares them place by place rather
// than looking for the fewest differences, which takes their product in memory.
constexpr size_t kLongestAlignedMessage = 2000;

// Asking compare for prefix.size() characters from position 0 makes a text shorter than the prefix
// simply unequal, so callers need no length test first.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string DefaultPlace(int line) {
  return std::string(kMessageFile) + ":" + std::to_string(line);
}

// A message as the window runs it: its commands and labels, and how many text lines stand
// before each of them and after the last.
struct Shape {
  // One command or label, kept as the joined text that the two sides are compared by, with the
  // line of its own file where a problem can be reported.
  struct Step {
    std::string line;
    int at;
  };
  std::vector<Step> steps;
  std::vector<int> texts_before;  // one more than steps
  int end_line = 0;

  // Walks the statements once; each command or label closes the count of text lines before it and
  // starts a new one. A block of two texts, one command and one text gives one step and
  // texts_before {2, 1}.
  explicit Shape(const DataBlock& block) {
    int texts = 0;
    for (const auto& record : block.statements()) {
      const std::string line = MessageTranslation::JoinRecord(record);
      if (MessageLine::IsCommand(line) || MessageLine::IsLabel(line)) {
        steps.push_back({line, record.line});
        texts_before.push_back(texts);
        texts = 0;
      } else {
        ++texts;
      }
      end_line = record.line;
    }
    // The closing count is pushed even when it is 0, which keeps texts_before one longer than
    // steps.
    texts_before.push_back(texts);
    // An empty block has no statement to point at, so its end is the line of the block itself.
    if (end_line == 0) end_line = block.line();
  }
};

// Seen from the default message: kSame stands in both, kMissing only in the default, kExtra only
// in the translation.
enum class Edit { kSame, kMissing, kExtra };

// The fewest commands to leave out of each side so that the rest match, as a list of edits
// from the first command on.
std::vector<Edit> Align(const Shape& original, const Shape& translated) {
  const size_t n = original.steps.size();
  const size_t m = translated.steps.size();
  // The whole joined line counts, so a command whose argument was changed is a different command
  // here.
  auto same = [&](size_t i, size_t j) {
    return original.steps[i].line == translated.steps[j].line;
  };
  std::vector<Edit> edits;
  if (n > kLongestAlignedMessage || m > kLongestAlignedMessage) {
    // At a place that differs, kMissing goes in before kExtra, the order CheckTranslatedMessage
    // needs to join the two into one problem. Places past the shorter side give only one of them.
    for (size_t k = 0; k < std::max(n, m); ++k) {
      if (k < n && k < m && same(k, k)) {
        edits.push_back(Edit::kSame);
        continue;
      }
      if (k < n) edits.push_back(Edit::kMissing);
      if (k < m) edits.push_back(Edit::kExtra);
    }
    return edits;
  }
  // Longest common run, from the end, so that the edits come out front to back.
  std::vector<std::vector<int>> longest(n + 1, std::vector<int>(m + 1, 0));
  // longest[i][j] is the most steps that can still match between the default from i on and the
  // translation from j on. Each cell reads row i + 1 and column j + 1, hence the downward loops;
  // the extra last row and column stay 0. The test i-- > 0 ends the loop without the unsigned
  // index wrapping.
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      longest[i][j] =
          same(i, j) ? longest[i + 1][j + 1] + 1 : std::max(longest[i + 1][j], longest[i][j + 1]);
    }
  }
  size_t i = 0;
  size_t j = 0;
  // Each turn uses up a step of at least one side, so the loop ends with both sides used up, and
  // the edits hold exactly n steps of the default and m of the translation.
  while (i < n || j < m) {
    if (i < n && j < m && same(i, j)) {
      edits.push_back(Edit::kSame);
      ++i;
      ++j;
    } else if (j == m || (i < n && longest[i + 1][j] >= longest[i][j + 1])) {
      // A tie goes to kMissing, so a replaced command comes out as kMissing followed by kExtra.
      // With A B C against A X C, dropping B or X after A leaves one match either way: B is
      // missing, then X is extra, then C is the same. Testing j == m first keeps the lookup off
      // column m + 1.
      edits.push_back(Edit::kMissing);
      ++i;
    } else {
      edits.push_back(Edit::kExtra);
      ++j;
    }
  }
  return edits;
}

}  // namespace

void StageChecker::CheckTranslations(const std::map<int, const DataBlock*>& messages,
                                     const std::set<std::string>& speakers) {
  // The translations the game reads are the ones beside the message text it reads.
  const auto& loaders = files_.loaders();
  // Goes from the last loader back and stops at the first one that holds the message text;
  // translations lying only in other loaders are not looked at.
  for (auto it = loaders.rbegin(); it != loaders.rend(); ++it) {
    std::vector<std::string> names = (*it)->FileNames();
    if (std::find(names.begin(), names.end(), kMessageFile) == names.end()) continue;
    // Sorted so that the order of the reports does not depend on how a loader lists its files.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string code = MessageTranslation::CodeOfFileName(name);
      if (code.empty()) continue;
      // Marks where this file's problems begin, so that the sort below leaves those of earlier
      // files in place.
      const size_t first = problems_.size();
      // The default language is refused as well, since its text is the message file itself. The
      // first test must come first: only a known code gives a value to dereference.
      if (!LanguageFromCode(code) || *LanguageFromCode(code) == kDefaultLanguage) {
        std::string known;
        for (Language language : kLanguages) {
          if (language == kDefaultLanguage) continue;
          known += std::string(known.empty() ? "" : ", ") + LanguageCode(language);
        }
        Report(name, 0,
               "\"" + code + "\" is no language the game translates to (" + known +
                   "): the game never reads this file");
        continue;
      }
      CheckTranslation(name, messages, speakers);
      SortByLine(first);
    }
    return;
  }
}

void StageChecker::CheckTranslation(const std::string& file,
                                    const std::map<int, const DataBlock*>& messages,
                                    const std::set<std::string>& speakers) {
  const std::shared_ptr<trevok::File> bytes = Bytes(file);
  if (!bytes) return;
  DataScript script;
  try {
    // The text goes through PrepareText before it is parsed, and the buffer stays in scope until
    // the load is done.
    const std::string text =
        MessageTranslation::PrepareText(bytes->data.get(), static_cast<size_t>(bytes->size));
    script.LoadFromMemory(text.data(), text.size(), file);
  } catch (const DataScript::BraceError& error) {
    Report(file, error.line(), "'}' without its '{': the game shows none of this translation");
    return;
  }
  // Every open block is named before giving up; comparing messages after that would only add
  // problems that follow from the missing brace.
  if (!script.unclosed_blocks().empty()) {
    for (int line : script.unclosed_blocks()) {
      Report(file, line, "block not closed: the game shows none of this translation");
    }
    return;
  }
  // What the file holds, gathered in the pass over its blocks; the two loops at the end report
  // what the default has beyond it.
  std::set<int> translated;
  std::set<std::string> named;
  for (const auto& [name, block] : script.GetRoot()->children()) {
    if (StartsWith(name, kSpeakerPrefix)) {
      for (const auto& [id, speaker] : block->children()) {
        // A name record needs a value after the field, so a bare "name" counts as no name.
        const bool has_name = std::any_of(
            speaker->statements().begin(), speaker->statements().end(),
            [](const DataStatement& record) { return record.size() >= 2 && record[0] == "name"; });
        if (speakers.count(id) == 0) {
          Report(file, speaker->line(), "speaker \"" + id + "\" is not in " + kMessageFile);
        } else if (!has_name) {
          Report(file, speaker->line(), "speaker \"" + id + "\" has no name");
        }
        // Also noted when the speaker has no name, or the loop below would report the same speaker
        // a second time as missing.
        named.insert(id);
      }
      continue;
    }
    if (name == MessageTranslation::kCaptionsBlock) {
      CheckCaptions(file, *block);
      continue;
    }
    if (!StartsWith(name, kMessagePrefix)) continue;
    const std::string digits = name.substr(std::string(kMessagePrefix).size());
    int number = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    // The number must take up the whole rest of the name: "12a" stops before the a, and a value
    // too large for int sets the error.
    if (digits.empty() || error != std::errc() || stop != end) {
      Report(file, block->line(), "\"" + name + "\": the number is not whole");
      continue;
    }
    // Repeats are found by number, not by spelling, so 07 after 7 is one. Only the first block of
    // a number is compared with the default.
    if (!translated.insert(number).second) {
      Report(file, block->line(), "\"" + name + "\" again: the game keeps the first");
      continue;
    }
    auto original = messages.find(number);
    if (original == messages.end()) {
      Report(file, block->line(),
             "message" + std::to_string(number) + " is not in " + kMessageFile +
                 " (the game never shows it)");
      continue;
    }
    CheckTranslatedMessage(file, number, *original->second, *block);
  }
  for (const std::string& id : speakers) {
    if (named.count(id) == 0) {
      Report(file, 0, "speaker \"" + id + "\" is missing (the game shows the default name)");
    }
  }
  for (const auto& [number, block] : messages) {
    if (translated.count(number) == 0) {
      Report(file, 0,
             "message" + std::to_string(number) + " (" + DefaultPlace(block->line()) +
                 ") is missing (the game shows it in the default language)");
    }
  }
}

void StageChecker::CheckTranslatedMessage(const std::string& file, int number,
                                          const DataBlock& original, const DataBlock& translated) {
  const Shape want(original);
  const Shape have(translated);
  const std::string message = "message" + std::to_string(number);
  const std::string fallback = " (the game shows " + message + " in the default language)";
  const std::vector<Edit> edits = Align(want, have);
  // i counts the steps of the default and j those of the translation. They must move exactly as
  // the edits say: both for kSame, i for kMissing, j for kExtra; otherwise the indexing below runs
  // out of step.
  size_t i = 0;
  size_t j = 0;
  bool differs = false;
  // Where a command of the default message belongs in the translation: at the next command
  // the two share, or at the end of the message.
  auto here = [&](size_t at) { return at < have.steps.size() ? have.steps[at].at : have.end_line; };
  for (size_t k = 0; k < edits.size(); ++k) {
    if (edits[k] == Edit::kSame) {
      ++i;
      ++j;
      continue;
    }
    differs = true;
    // A missing command directly followed by an extra one is reported as one replacement, and the
    // additional ++k skips the second edit. An extra followed by a missing one stays two problems.
    if (edits[k] == Edit::kMissing && k + 1 < edits.size() && edits[k + 1] == Edit::kExtra) {
      Report(file, have.steps[j].at,
             have.steps[j].line + " stands where " + DefaultPlace(want.steps[i].at) + " has " +
                 want.steps[i].line + fallback);
      ++i;
      ++j;
      ++k;
    } else if (edits[k] == Edit::kMissing) {
      Report(
          file, here(j),
          want.steps[i].line + " of " + DefaultPlace(want.steps[i].at) + " is missing" + fallback);
      ++i;
    } else {
      Report(file, have.steps[j].at,
             have.steps[j].line + " is not in " + message + " of " + kMessageFile + fallback);
      ++j;
    }
  }
  // Gaps can be compared by index only while both sides have the same steps; this return also
  // guarantees that both texts_before are equally long below.
  if (differs) return;
  // The same commands: the text lines between them must be as many, for the window shows
  // each translated line in place of the default one it types.
  for (size_t gap = 0; gap < want.texts_before.size(); ++gap) {
    const int wanted = want.texts_before[gap];
    const int had = have.texts_before[gap];
    if (wanted == had) continue;
    // The last gap has no step after it, so steps[gap] would be out of range: with two steps the
    // gaps are 0 to 2, and gap 2 is reported at the end of the message.
    const bool last = gap == want.steps.size();
    const int at = last ? have.end_line : have.steps[gap].at;
    const std::string where = last ? "at the end of " + message : "before " + have.steps[gap].line;
    Report(file, at,
           std::to_string(had) + " text line" + (had == 1 ? "" : "s") + " " + where + ", " +
               DefaultPlace(last ? want.end_line : want.steps[gap].at) + " has " +
               std::to_string(wanted) + fallback);
  }
}

void StageChecker::CheckCaptions(const std::string& file, const DataBlock& captions) {
  for (const auto& [name, caption] : captions.children()) {
    if (name != MessageTranslation::kCaptionBlock) {
      Report(file, caption->line(), "\"" + name + "\" in captions: a caption is caption{...}");
      continue;
    }
    const DataStatement* source = nullptr;
    const DataStatement* text = nullptr;
    // When a field is repeated, the last record wins. The pointers refer into the caption's own
    // statements, which outlive this loop turn.
    for (const auto& record : caption->statements()) {
      if (record.empty()) continue;
      if (record[0] == MessageTranslation::kSourceField) source = &record;
      if (record[0] == MessageTranslation::kTextField) text = &record;
    }
    if (source == nullptr || text == nullptr) {
      Report(file, caption->line(), "a caption needs source and text (the game leaves it out)");
      continue;
    }
    // Drops the field name and joins the rest. Skipping empty records above is what makes begin()
    // + 1 valid.
    auto value = [](const DataStatement& record) {
      return MessageTranslation::JoinRecord(DataStatement(record.begin() + 1, record.end()));
    };
    // Only the number of slots is compared, not their place in the sentence, so a translation may
    // move them. A source with one and a text with two is reported at the text's line.
    const int wanted = MessageTranslation::CountNumberSlots(value(*source));
    const int had = MessageTranslation::CountNumberSlots(value(*text));
    if (wanted != had) {
      Report(file, text->line,
             "the text has " + std::to_string(had) + " {n}, its source " + std::to_string(wanted) +
                 " (the game leaves the caption out)");
    }
  }
}

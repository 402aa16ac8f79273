// The stage's message text in another language, read from "message_text.<code>.txt" beside the
// default file: the text lines of its messages, the speakers' names, and a table of the captions
// that the stage's scripts pass as literal text. Windows go on running the default lines (their
// commands, labels, typing and waits), so that a replay plays alike in every language; this
// only says what the player sees in their place.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/language.h"
#include "resources/data_script.h"

class MessageTranslation {
 public:
  using Lines = std::vector<std::string>;
  using LinesPtr = std::shared_ptr<const Lines>;

  // The blocks of a translation beside the messages and speakers.
  static constexpr const char* kCaptionsBlock = "captions";
  static constexpr const char* kCaptionBlock = "caption";
  static constexpr const char* kSourceField = "source";
  static constexpr const char* kTextField = "text";
  // Stands for a whole number in a caption's source, and receives it in its text.
  static constexpr const char* kNumberSlot = "{n}";

  // "message_text.en.txt" for English: the default file's name with the language's code.
  static std::string FileName(Language language);
  // The language code of a translation's file name ("en"), or "" when the name is not one.
  static std::string CodeOfFileName(const std::string& name);

  // The text of a translation's bytes ready for the data-script reader: decoded as every text
  // resource is, with each "{n}" hidden from the reader, which would take its braces for a
  // block. JoinRecord brings them back. Lines keep their numbers.
  static std::string PrepareText(const char* data, size_t size);

  // A line of a translated message: the reader split its record at commas, which text lines
  // take back (English needs them); commands and labels join as in the default file, so that
  // they read the same there.
  static std::string JoinRecord(const DataStatement& record);
  // Where `translated` stops standing line for line for `original`: the index of the first
  // line whose kind differs or whose command or label is not the same, the shorter one's
  // length when one ends early, or -1 when they match.
  static int FirstDifference(const Lines& original, const Lines& translated);
  // How often "{n}" occurs in `text`.
  static int CountNumberSlots(const std::string& text);

  void SetMessage(int number, LinesPtr lines) { messages_[number] = std::move(lines); }
  // The translated lines of a message; null when it has none (the default lines are shown).
  LinesPtr Message(int number) const;
  int message_count() const { return static_cast<int>(messages_.size()); }

  void SetSpeakerName(const std::string& id, const std::string& name) { speakers_[id] = name; }
  // The speaker's name in this language; null when the translation leaves it out.
  const std::string* SpeakerName(const std::string& id) const;

  // False (nothing added) when the text's "{n}" do not match the source's in number.
  bool AddCaption(const std::string& source, const std::string& text);
  // The caption in this language: an exact entry first, then the first entry whose source
  // matches with its "{n}" standing for whole numbers; as given when none does.
  std::string TranslateCaption(const std::string& caption) const;
  int caption_count() const { return static_cast<int>(exact_captions_.size() + captions_.size()); }

 private:
  struct Caption {
    std::vector<std::string> pieces;  // the source's literal text around its "{n}"
    std::string text;
  };

  std::map<int, LinesPtr> messages_;
  std::map<std::string, std::string> speakers_;
  std::map<std::string, std::string> exact_captions_;
  std::vector<Caption> captions_;
};

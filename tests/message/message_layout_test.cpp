// The shipped stage's words fit their windows in every language: each text line of each
// message, and each caption, measured with the game's own font at the size the window draws
// it, against the room the window gives it at the shipped drawing size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>

#include "base/language.h"
#include "base/log.h"
#include "game/key_prompt.h"
#include "kit/font.h"
#include "kit/window.h"
#include "message/message_line.h"
#include "message/message_translation.h"
#include "message/message_window_manager.h"
#include "message/single_line_window.h"
#include "message/text_window.h"
#include "resources/data_script.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Commands after which a talk window starts its text area afresh.
bool ClearsTheWindow(const std::string& line) {
  // Text and label lines are turned away here, so ParseCommand below only gets lines that
  // IsCommand has accepted.
  if (!MessageLine::IsCommand(line)) return false;
  const std::string name = MessageLine::ParseCommand(line).name;
  return name == "ChangeSpeaker" || name == "Clear" || name == "ReadText";
}

// Measures the shipped content itself: the settings are copied into a scratch folder, while the
// data folder is read straight from the source tree. SetUp leaves the default message file and its
// translations in language_files_. The tests walk that list, call Lines to switch the current
// language and fetch a message, then compare Width with the room in the window.
class MessageLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = fs::path(test_paths::SourceDir()) / "resources" / "data";
    dir_.Write("velmora.ini", ReadFileBytes(fs::path(test_paths::SourceDir()) / "velmora.ini"));
    InitDatas::LoadInitData();
    const IniSection init = InitDatas::GetSection("Init");
    kit::win::SetSurface(InitDatas::LookupInt(init, "DrawWidth"),
                         InitDatas::LookupInt(init, "DrawHeight"), 32, 60);
    ASSERT_EQ(kit::win::Start(), 0);
    auto& files = FileLoadManager::GetInstance();
    // Loaders left by an earlier test would come first in the list, and loaders()[0] below has to
    // be the folder added here.
    files.RemoveAllLoaders();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(data.string()));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    GraphicManager::GetInstance().Init();
    SoundManager::GetInstance().Init();
    manager_ = std::make_unique<MessageWindowManager>();
    ASSERT_EQ(manager_->Init(), 0);
    // A file that is no translation has an empty code. Lines takes an empty code to mean the
    // default language, so the default file is picked out by its own name.
    for (const std::string& name : files.loaders()[0]->FileNames()) {
      if (name == MessageWindowManager::kMessageFile ||
          !MessageTranslation::CodeOfFileName(name).empty()) {
        language_files_.push_back(name);
      }
    }
    // Sorting keeps the order of the checks, and of any failure output, independent of how the
    // folder happens to be listed.
    std::sort(language_files_.begin(), language_files_.end());
  }
  void TearDown() override {
    // The current language is global and outlives the fixture, so it is put back for the tests
    // that follow in the same process.
    SetCurrentLanguage(kDefaultLanguage);
    // Left to the member's own destructor, the manager would outlive the loaders and the running
    // window library, because members are destroyed after TearDown.
    manager_.reset();
    FileLoadManager::GetInstance().RemoveAllLoaders();
    kit::win::Stop();
  }

  // The lines of `message` as a player reads them in the language of `file`.
  MessageWindow::LinesPtr Lines(const std::string& file, int message) {
    const std::string code = MessageTranslation::CodeOfFileName(file);
    // The language stays set after the call, and the caption test calls Lines for that effect
    // alone. The dereference needs a code that LanguageFromCode knows.
    SetCurrentLanguage(code.empty() ? kDefaultLanguage : *LanguageFromCode(code));
    if (code.empty()) return manager_->GetMessageByID(message);
    return manager_->GetShownMessage(message);
  }
  int Width(const std::string& text) const {
    return kit::font::Width(text.c_str(), -1, manager_->large_font());
  }
  // The message numbers of the default file.
  std::vector<int> Messages() const {
    // The numbers come from parsing the file directly, not from the manager, so a message the
    // manager failed to load still gets asked for and shows up as missing.
    DataScript script;
    const std::string text = ReadFileBytes(fs::path(test_paths::SourceDir()) / "resources" /
                                           "data" / MessageWindowManager::kMessageFile);
    script.LoadFromMemory(text.data(), text.size());
    std::vector<int> numbers;
    for (const auto& [name, block] : script.GetRoot()->children()) {
      // rfind with position 0 is a "starts with" test. The digits after the prefix become the
      // number, so "message12" gives 12; a name with no number there makes stoi throw.
      if (name.rfind(MessageWindowManager::kMessagePrefix, 0) == 0) {
        numbers.push_back(
            std::stoi(name.substr(std::strlen(MessageWindowManager::kMessagePrefix))));
      }
    }
    return numbers;
  }

  ScratchDir dir_;
  logging::Capture log_;
  std::unique_ptr<MessageWindowManager> manager_;
  std::vector<std::string> language_files_;
};

TEST_F(MessageLayout, EveryMessageLineFitsTheTalkWindow) {
  // Without this a language that has no file would simply be left out of the loop and the test
  // would still pass.
  ASSERT_EQ(language_files_.size(), std::size(kLanguages));
  const int room = manager_->draw_width() - TextWindow::kTextLeft;
  // The division drops a partial line before one more is taken off: a height of 100 with lines of
  // 24 would give 4 - 1 = 3.
  const int lines_per_page =
      MessageWindowManager::kTalkWindowHeight / MessageWindow::kLineHeight - 1;
  for (const std::string& file : language_files_) {
    for (int message : Messages()) {
      MessageWindow::LinesPtr lines = Lines(file, message);
      ASSERT_TRUE(lines) << file << " lacks message" << message;
      int on_page = 0;
      for (size_t i = 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        // The reset has to come before the skip below, since a clearing line is itself a command.
        if (ClearsTheWindow(line)) on_page = 0;
        if (MessageLine::IsCommand(line) || MessageLine::IsLabel(line)) continue;
        const int over = Width(line) - room;
        EXPECT_LE(over, 0) << file << " message" << message << " line " << i + 1 << " \"" << line
                           << "\" runs " << over << " pixels over the " << room << " it has";
        ++on_page;
        EXPECT_LE(on_page, lines_per_page)
            << file << " message" << message << " line " << i + 1 << " \"" << line
            << "\": the window shows " << lines_per_page << " lines at once";
      }
    }
  }
}

// The captions of the shipped scripts as they pass them: every literal given to Caption, with a
// number run into it as "{n}".
// One Lua string literal (no escapes: the captions have none) at `at`, which is moved past it.
std::optional<std::string> Literal(const std::string& text, size_t* at) {
  // On failure the position is left where it was. On success it lands just behind the closing
  // quote: for "Go" at 0 the result is Go and the position 4.
  if (*at >= text.size() || text[*at] != '"') return std::nullopt;
  const size_t end = text.find('"', *at + 1);
  if (end == std::string::npos) return std::nullopt;
  std::string literal = text.substr(*at + 1, end - *at - 1);
  *at = end + 1;
  return literal;
}

// The name of a variable joined in with " .. NAME .. ", skipped; false when none follows.
bool SkipJoinedName(const std::string& text, size_t* at) {
  constexpr const char* kJoin = " .. ";
  if (text.compare(*at, 4, kJoin) != 0) return false;
  size_t end = *at + 4;
  // The cast matters because isalnum is undefined for negative values, which UTF-8 bytes are where
  // char is signed. A dot or bracket ends the name, so a joined expression such as a.b is not
  // skipped.
  while (end < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_')) {
    ++end;
  }
  if (end == *at + 4 || text.compare(end, 4, kJoin) != 0) return false;
  *at = end + 4;
  return true;
}

// Scans the scripts as plain text. A caption used twice is listed twice, and the order is that of
// the directory listing.
std::vector<std::string> ScriptCaptions() {
  constexpr const char* kCall = "Caption(game, ";
  std::vector<std::string> captions;
  for (const auto& entry :
       fs::directory_iterator(fs::path(test_paths::SourceDir()) / "resources" / "data")) {
    if (entry.path().extension() != ".lua") continue;
    const std::string text = ReadFileBytes(entry.path());
    for (size_t found = text.find(kCall); found != std::string::npos;
         found = text.find(kCall, found + 1)) {
      size_t at = found + std::strlen(kCall);
      std::optional<std::string> caption = Literal(text, &at);
      if (!caption) continue;
      size_t after = at;
      if (SkipJoinedName(text, &after)) {
        // "Wave " .. n .. " begins" becomes "Wave {n} begins". When no second join follows the
        // name, the first literal stands alone.
        if (auto rest = Literal(text, &after)) *caption += "{n}" + *rest;
      }
      captions.push_back(*caption);
    }
  }
  return captions;
}

std::string WithNumber(std::string text, const std::string& number) {
  // The search resumes where the number was put in, so a number that itself held "{n}" would keep
  // the loop running forever.
  for (size_t at = text.find("{n}"); at != std::string::npos; at = text.find("{n}", at)) {
    text.replace(at, 3, number);
  }
  return text;
}

TEST_F(MessageLayout, EveryCaptionIsTranslatedAndFitsItsWindow) {
  const std::vector<std::string> captions = ScriptCaptions();
  // Guards against an empty pass: if the scan stopped matching the scripts, the loops below would
  // have nothing to check.
  ASSERT_GE(captions.size(), 9u);
  // The margin is taken off both sides here, whereas the talk window's room loses only the left
  // one.
  const int room = manager_->draw_width() - 2 * SingleLineWindow::kTextLeft;
  for (const std::string& file : language_files_) {
    Lines(file, 1);  // the language of the file
    for (const std::string& caption : captions) {
      // The widest number it gets is the last wave's.
      const std::string passed = WithNumber(caption, "10");
      const std::string shown = key_prompt::ExpandKeyNames(manager_->TranslateCaption(passed));
      // A caption without an entry comes back unchanged, so equality is the sign of a missing one.
      // The default language shows the source text itself and is exempt.
      if (file != MessageWindowManager::kMessageFile) {
        EXPECT_NE(manager_->TranslateCaption(passed), passed)
            << file << " has no caption for \"" << caption << "\"";
      }
      const int over = Width(shown) - room;
      EXPECT_LE(over, 0) << file << " caption \"" << shown << "\" runs " << over
                         << " pixels over the " << room << " it has";
    }
  }
}

}  // namespace

/*
 * Keeps the message windows, the variables scoped by window id, and the message, speaker and
 * translation texts they draw on. Init reads the drawing size, loads the message file and opens
 * the fonts; translations are loaded when a language is first asked for and checked line by line
 * against the default messages. New windows wait in pending_add_ and closed ones in
 * pending_remove_, and ApplyWindowChanges moves both into windows_, so a new window gets no key,
 * update or draw before that call. Window ids double as variable scopes, which is how a talk
 * window's choice is read back as the last selected index.
 */
#include "message/message_window_manager.h"

#include <boost/lexical_cast.hpp>
#include <charconv>
#include <exception>
#include <set>
#include <stdexcept>

#include "base/log.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "message/input_window.h"
#include "message/message_line.h"
#include "message/select_window.h"
#include "message/single_line_window.h"
#include "message/text_window.h"
#include "resources/data_script.h"
#include "resources/file_load_funcs.h"
#include "resources/file_load_manager.h"
#include "resources/init_datas.h"
#include "resources/sound_manager.h"

namespace {

// More characters of one line than the widest drawing surface (16384 pixels) can show at the
// talk font's narrowest glyphs.
constexpr int kLongestTextLine = 4096;
// Block names are split at this length: "message12" gives the kind "message" and the number text
// "12". The kind prefixes are compared with exactly this many characters, so a prefix of another
// length would not match.
constexpr size_t kBlockKindLength = 7;
// Read from the talk window's own scope, not from the global one.
constexpr const char* kSelectedIndex = "SelectedIndex";

constexpr const char* kFontFace = "メイリオ";
constexpr int kLargeFontSize = 16;
constexpr int kSmallFontSize = 12;
constexpr int kFontThickness = 2;
constexpr int kFontType = kit::font::kTypeAntialiased;

// Accepts only text that is an integer from end to end: "12" and "-5" pass, while "", "+5", " 5",
// "12a" and numbers too large for an int fail. After a failure *value may still have changed
// ("12a" leaves 12 in it), so callers must go by the result.
bool ParseWholeInt(const std::string& text, int* value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && stop == end;
}

// A line of a message is its record's values put back together: the reader split them at
// commas, which therefore never survive in a message.
std::string JoinRecord(const DataBlock::Statement& record) {
  // The values are joined with nothing between them, so the record {"a", "b"} becomes "ab".
  std::string line;
  for (const std::string& value : record) line += value;
  return line;
}

}  // namespace

MessageWindowManager& MessageWindowManager::GetInstance() {
  // Talk windows give their sound handles back when they go at exit, so the sound manager
  // must be made first and thereby outlive this one.
  SoundManager::GetInstance();
  static MessageWindowManager instance;
  return instance;
}

MessageWindowManager::MessageWindowManager() {
  Log("MessageWindowManagerのインスタンスが作成されました。\n");
}

MessageWindowManager::~MessageWindowManager() {
  // Windows go first, while the fonts they were given are still open and the manager they refer to
  // still has its members.
  RemoveAllWindows();
  kit::font::Close(large_font_);
  kit::font::Close(small_font_);
  Log("MessageWindowManagerのインスタンスが破棄されました。\n");
}

// Starts over with freshly read messages. Returns 0, the loader's negative result, or -2 when a
// font or the color is not to be had; the last takes precedence over a loading error.
int MessageWindowManager::Init() {
  RemoveAllWindows();
  next_window_id_ = 0;
  variables_.erase(kGlobalScope);
  talk_window_id_ = MessageWindow::kNoWindow;
  last_selected_index_ = -1;
  const int loaded = LoadMessageFromFile();
  if (loaded != 0) {
    Log("MessageWindowManagerの初期化に失敗しました。\n");
  } else {
    Log("MessageWindowManagerが初期化されました。\n");
  }
  // The color and fonts are prepared even when loading failed. Fonts already open from an earlier
  // Init are kept, so calling it again opens no second handle.
  text_color_ = kit::draw::Rgb(0, 0, 0);
  if (large_font_ == -1) {
    large_font_ = kit::font::Open(kFontFace, kLargeFontSize, kFontThickness, kFontType);
  }
  if (small_font_ == -1) {
    small_font_ = kit::font::Open(kFontFace, kSmallFontSize, kFontThickness, kFontType);
  }
  if (text_color_ == -1 || large_font_ == -1 || small_font_ == -1) return -2;
  return loaded;
}

// Drops windows and the variables of every scope but keeps the loaded messages, speakers,
// translations and fonts, so no file is read again.
int MessageWindowManager::Reset() {
  RemoveAllWindows();
  next_window_id_ = 0;
  // With ids starting again from 0, a variable left in an old window's scope would otherwise be
  // seen by the new window of the same id.
  variables_.clear();
  // Window ids start again from 0, so an old talk window id would name a new window.
  talk_window_id_ = MessageWindow::kNoWindow;
  last_selected_index_ = -1;
  return 0;
}

int MessageWindowManager::ReadDrawSize() {
  try {
    const IniSection init = InitDatas::GetSection("Init");
    draw_height_ = InitDatas::LookupInt(init, "DrawHeight");
    draw_width_ = InitDatas::LookupInt(init, "DrawWidth");
  } catch (const InitDatas::init_datas_error& error) {
    // A missing section gives -2 and a value that is not a number gives -3; LoadMessageFromFile
    // passes either on without opening the message file.
    Log("初期データのセクションが不足しています。(%s)\n", error.what());
    return -2;
  } catch (const std::out_of_range& error) {
    Log("初期データが不足しています。(%s)\n", error.what());
  } catch (const boost::bad_lexical_cast& error) {
    Log("描画サイズの取得に失敗しました。(%s)\n", error.what());
    return -3;
  }
  return 0;
}

int MessageWindowManager::LoadMessageFromFile() {
  const int size_result = ReadDrawSize();
  if (size_result != 0) return size_result;
  DataScript script;
  // Starts as a failure, so that an exception out of LoadDataScript ends in the same error path as
  // a bad result.
  int read = FileLoadFuncs::kReaderFailed;
  try {
    read = FileLoadFuncs::LoadDataScript(&script, MessageWindowManager::kMessageFile);
  } catch (const std::domain_error& error) {
    Log("%s\n", error.what());
  }
  if (read != FileLoadFuncs::kOk || !script.GetRoot()) {
    Log("MessageWindowManager::LoadMessageFromFile "
        "ファイルからのメッセージ読み込みに失敗しました。\n");
    return -1;
  }
  // The old texts are dropped only once the new file has been read, so a failed load leaves the
  // previous messages in place. Translations must go with them, because each was checked against
  // the messages being replaced.
  speakers_.clear();
  messages_.clear();
  translations_.clear();
  for (const auto& [name, block] : script.GetRoot()->children()) {
    const std::string kind = name.substr(0, kBlockKindLength);
    if (kind == MessageWindowManager::kMessagePrefix) {
      AddMessage(name, *block);
    } else if (kind == MessageWindowManager::kSpeakerPrefix) {
      AddSpeakers(*block);
    }
  }
  return 0;
}

namespace {

// A talk window types a text line a character a frame and draws all of it every frame, yet no
// window is wide enough to show more than kLongestTextLine characters of one line: the rest
// is cut off when the file is read, so that such a line neither takes hours to type nor slows
// every frame.
void CutLongTextLine(const char* file, int message, int line_number, std::string* line) {
  // Commands and labels stay whole whatever their length, since a cut would change an argument or
  // the name that a jump looks for.
  if (MessageLine::IsCommand(*line) || MessageLine::IsLabel(*line)) return;
  size_t pos = 0;
  int characters = 0;
  // Steps by whole characters, so pos ends on a character boundary and the resize below cannot
  // split a multibyte character.
  while (pos < line->size() && characters < kLongestTextLine) {
    pos += MessageLine::CharLength(*line, pos);
    ++characters;
  }
  // The line ended within the limit; one of exactly 4096 characters also leaves here untouched.
  if (pos >= line->size()) return;
  // Counts on through the part to be dropped, for the log alone. In a line of 5000 one-byte
  // characters pos stands at 4096 and total reaches 5000.
  size_t total = static_cast<size_t>(characters);
  for (size_t rest = pos; rest < line->size(); ++total)
    rest += MessageLine::CharLength(*line, rest);
  Log("MessageWindowManager::LoadMessageFromFile \"%s\"のmessage%dの%d行目が長すぎます。"
      "(%zu文字) 先頭の%d文字だけを使います。\n",
      file, message, line_number, total, kLongestTextLine);
  line->resize(pos);
}

}  // namespace

void MessageWindowManager::AddMessage(const std::string& block_name, const DataBlock& block) {
  int number = 0;
  if (!ParseWholeInt(block_name.substr(kBlockKindLength), &number)) {
    Log("MessageWindowManager::LoadMessageFromFile メッセージ番号が整数ではありません。(%s)\n",
        block_name.c_str());
    return;
  }
  // Compared as numbers, not as names: "message7" and "message007" are both 7, and the one met
  // first is kept.
  if (messages_.count(number) != 0) {
    Log("MessageWindowManager::LoadMessageFromFile メッセージ番号が重複しています。(%s)\n",
        block_name.c_str());
    return;
  }
  auto lines = std::make_shared<Lines>();
  for (const auto& record : block.statements()) {
    lines->push_back(JoinRecord(record));
    // The size is taken after the push, so the logged line number counts from 1.
    CutLongTextLine(kMessageFile, number, static_cast<int>(lines->size()), &lines->back());
  }
  messages_.emplace(number, std::move(lines));
}

void MessageWindowManager::AddSpeakers(const DataBlock& block) {
  for (const auto& [id, speaker_block] : block.children()) {
    std::shared_ptr<SpeakerData> speaker = SpeakerData::Load(id, *speaker_block);
    // A speaker that cannot be loaded is passed over and the others are still added.
    if (!speaker) continue;
    // emplace leaves an existing entry alone, so the first speaker with an id wins and the later
    // one is dropped.
    if (!speakers_.emplace(id, std::move(speaker)).second) {
      Log("MessageWindowManager::LoadMessageFromFile 話者IDが重複しています。(%s)\n", id.c_str());
    }
  }
}

namespace {

bool HasName(const trevok::LoaderBase& loader, const std::string& wanted) {
  for (const std::string& name : loader.FileNames()) {
    if (name == wanted) return true;
  }
  return false;
}

// The loader that the default message text comes from: its translations are the ones beside
// it. A stage that overrides the message text without translating it is thereby shown in the
// default language, not in a translation of other messages.
trevok::LoaderBase* MessageTextLoader() {
  const auto& loaders = FileLoadManager::GetInstance().loaders();
  // Searches from the back, so of several loaders that hold the message file the one added last is
  // taken.
  for (auto it = loaders.rbegin(); it != loaders.rend(); ++it) {
    if (HasName(**it, MessageWindowManager::kMessageFile)) return it->get();
  }
  return nullptr;
}

void LogUnreadable(const std::string& file, const std::string& what) {
  Log("MessageWindowManager::LoadTranslation \"%s\"を読み込めません。(%s) "
      "既定のメッセージを表示します。\n",
      file.c_str(), what.c_str());
}

}  // namespace

// Returns null for the default language or when no translation could be loaded; callers then use
// the default text. The pointer belongs to translations_ and lasts only until the message file is
// loaded again.
const MessageTranslation* MessageWindowManager::GetTranslation() {
  const Language language = CurrentLanguage();
  if (language == kDefaultLanguage) return nullptr;
  auto found = translations_.find(language);
  if (found == translations_.end()) {
    // A failed load is stored too, as null, so a missing or broken file is tried and logged once
    // and not at every lookup.
    found = translations_.emplace(language, LoadTranslation(language)).first;
  }
  return found->second.get();
}

std::shared_ptr<const MessageTranslation> MessageWindowManager::LoadTranslation(
    Language language) const {
  const std::string file = MessageTranslation::FileName(language);
  trevok::LoaderBase* loader = MessageTextLoader();
  if (loader == nullptr || !HasName(*loader, file)) {
    Log("MessageWindowManager::LoadTranslation 翻訳ファイル\"%s\"がありません。"
        "既定のメッセージを表示します。\n",
        file.c_str());
    return nullptr;
  }
  std::shared_ptr<trevok::File> bytes;
  try {
    bytes = loader->GetFile(file);
  } catch (const std::exception&) {
    bytes = nullptr;
  }
  // A read that threw, returned nothing or did not leave the file in memory is treated the same
  // way: the default messages are shown.
  if (!bytes || bytes->status != trevok::kFileInMemory) {
    LogUnreadable(file, "ファイルを読めません");
    return nullptr;
  }
  DataScript script;
  try {
    const std::string text =
        MessageTranslation::PrepareText(bytes->data.get(), static_cast<size_t>(bytes->size));
    script.LoadFromMemory(text.data(), text.size(), file);
  } catch (const DataScript::BraceError& error) {
    // The error path leaves before the release below, so the file's bytes have to be given back
    // here as well.
    if (FileLoadManager::GetInstance().release_mode() != 0) bytes->Release();
    LogUnreadable(file, std::to_string(error.line()) + "行目の'}'に対応する'{'がありません");
    return nullptr;
  }
  if (FileLoadManager::GetInstance().release_mode() != 0) bytes->Release();
  // An unclosed brace rejects the whole file rather than one message, since the blocks after it
  // may have ended up nested in the wrong place.
  if (!script.unclosed_blocks().empty()) {
    LogUnreadable(file,
                  std::to_string(script.unclosed_blocks().front()) + "行目の'{'が閉じていません");
    return nullptr;
  }
  return ReadTranslation(*script.GetRoot(), file);
}

// Each message of the translation must stand line for line for the default one, or its window
// would show one thing while running another; a message that does not is shown in the default
// language, as is one the translation lacks.
std::shared_ptr<const MessageTranslation> MessageWindowManager::ReadTranslation(
    const DataBlock& root, const std::string& file) const {
  auto translation = std::make_shared<MessageTranslation>();
  // Holds every message number met in the file, including those refused later on, so that the
  // closing loop reports only messages that are really absent.
  std::set<int> seen;
  for (const auto& [name, block] : root.children()) {
    const std::string kind = name.substr(0, kBlockKindLength);
    if (kind == kSpeakerPrefix) {
      for (const auto& [id, speaker] : block->children()) {
        for (const auto& record : speaker->statements()) {
          // The first value is the field's name and the rest are joined to form the speaker's
          // name; a record without a second value is ignored.
          if (record.size() >= 2 && record[0] == "name") {
            translation->SetSpeakerName(id, MessageTranslation::JoinRecord(
                                                DataStatement(record.begin() + 1, record.end())));
          }
        }
      }
      continue;
    }
    if (name == MessageTranslation::kCaptionsBlock) {
      for (const auto& [caption_name, caption] : block->children()) {
        std::string source, text;
        bool has_source = false, has_text = false;
        for (const auto& record : caption->statements()) {
          if (record.size() < 2) continue;
          const std::string value =
              MessageTranslation::JoinRecord(DataStatement(record.begin() + 1, record.end()));
          if (record[0] == MessageTranslation::kSourceField) {
            source = value;
            has_source = true;
          } else if (record[0] == MessageTranslation::kTextField) {
            text = value;
            has_text = true;
          }
        }
        // AddCaption has the last word: a caption it refuses is logged just like one that lacks
        // its source or text, and the remaining captions are still read.
        if (caption_name != MessageTranslation::kCaptionBlock || !has_source || !has_text ||
            !translation->AddCaption(source, text)) {
          Log("MessageWindowManager::LoadTranslation \"%s\"の%d行目の字幕は使えません。"
              "(sourceとtextが1つずつ、{n}が同じ数だけ要ります)\n",
              file.c_str(), caption->line());
        }
      }
      continue;
    }
    if (kind != kMessagePrefix) continue;
    int number = 0;
    // A number that comes up a second time is skipped without a log, even if the first block with
    // it was refused.
    if (!ParseWholeInt(name.substr(kBlockKindLength), &number) || !seen.insert(number).second) {
      continue;
    }
    auto original = messages_.find(number);
    if (original == messages_.end()) {
      Log("MessageWindowManager::LoadTranslation \"%s\"のmessage%dは\"%s\"にありません。"
          "使いません。\n",
          file.c_str(), number, kMessageFile);
      continue;
    }
    auto lines = std::make_shared<Lines>();
    for (const auto& record : block->statements()) {
      lines->push_back(MessageTranslation::JoinRecord(record));
      // Cut to the same limit as the default lines, and before the comparison below, so that what
      // is compared is what will be shown.
      CutLongTextLine(file.c_str(), number, static_cast<int>(lines->size()), &lines->back());
    }
    const int differs = MessageTranslation::FirstDifference(*original->second, *lines);
    if (differs >= 0) {
      // The difference may lie past the end of a translation that is too short. With 3 statements
      // and differs at 3 there is no statement to point to, so the line of the block itself is
      // logged.
      const int at = differs < static_cast<int>(block->statements().size())
                         ? block->statements()[differs].line
                         : block->line();
      Log("MessageWindowManager::LoadTranslation \"%s\"のmessage%d(%d行目)のコマンドか行の数が"
          "\"%s\"と違います。既定のメッセージを表示します。\n",
          file.c_str(), number, at, kMessageFile);
      continue;
    }
    translation->SetMessage(number, std::move(lines));
  }
  for (const auto& [number, lines] : messages_) {
    if (seen.count(number) == 0) {
      Log("MessageWindowManager::LoadTranslation \"%s\"にmessage%dがありません。"
          "既定のメッセージを表示します。\n",
          file.c_str(), number);
    }
  }
  Log("MessageWindowManager::LoadTranslation \"%s\"を読み込みました。(メッセージ%d件, 字幕%d件)\n",
      file.c_str(), translation->message_count(), translation->caption_count());
  return translation;
}

// Null means that the window shows the message's own lines, which is what SetShownText expects for
// an untranslated message.
MessageWindowManager::LinesPtr MessageWindowManager::GetShownMessage(int number) {
  const MessageTranslation* translation = GetTranslation();
  return translation == nullptr ? nullptr : translation->Message(number);
}

std::string MessageWindowManager::GetShownSpeakerName(const std::string& id,
                                                      const SpeakerData& speaker) {
  const MessageTranslation* translation = GetTranslation();
  const std::string* name = translation == nullptr ? nullptr : translation->SpeakerName(id);
  return name == nullptr ? speaker.name : *name;
}

std::string MessageWindowManager::TranslateCaption(const std::string& text) {
  const MessageTranslation* translation = GetTranslation();
  return translation == nullptr ? text : translation->TranslateCaption(text);
}

// Drops the windows without calling NotifyClosed. One that a running SendKeyEvents or
// UpdateWindows still holds in its list lives on until that loop lets it go.
void MessageWindowManager::RemoveAllWindows() {
  windows_.clear();
  pending_add_.clear();
  pending_remove_.clear();
}

void MessageWindowManager::Equip(MessageWindow& window) const {
  window.SetTextColor(text_color_);
  window.SetFonts(large_font_, small_font_);
}

// Refuses an id that is already active or waiting. Success only queues the window; it joins
// windows_ at the next ApplyWindowChanges.
int MessageWindowManager::AddWindow(WindowPtr window) {
  const int id = window->id();
  if (windows_.count(id) != 0 || pending_add_.count(id) != 0) return -1;
  pending_add_.emplace(id, std::move(window));
  return 0;
}

// Returns the new window's id, or -2 when the message or kind is unknown, too many windows are
// open, or the window cannot be set up.
int MessageWindowManager::CreateWindow(int kind, int message, int parent, int x, int y, int width,
                                       int height) {
  auto found = messages_.find(message);
  if (found == messages_.end()) return -2;
  if (open_window_count() >= kMaxOpenWindows) {
    Log("MessageWindowManager::CreateWindow 開いているウインドウが多すぎます。(%s message%d, "
        "上限:%d)\n",
        MessageWindowManager::kMessageFile, message, kMaxOpenWindows);
    return -2;
  }
  WindowPtr window;
  switch (kind) {
    case kTextWindow:
      window = std::make_shared<TextWindow>(next_window_id_, parent, *this);
      break;
    case kSelectWindow:
      window = std::make_shared<SelectWindow>(next_window_id_, parent, *this);
      break;
    case kInputWindow:
      window = std::make_shared<InputWindow>(next_window_id_, parent, *this);
      break;
    default:
      return -2;
  }
  window->SetPlacement(MessageWindow::kKeepBottomEdge);
  // Fonts, color, placement and shown text must all be in place before Init, which may already use
  // them.
  Equip(*window);
  window->SetShownText(GetShownMessage(message));
  if (window->Init(found->second, x, y, width, height) != 0) return -2;
  if (AddWindow(window) != 0) return -2;
  // The id is used up only on success; after a failure the next window is given the same one.
  ++next_window_id_;
  Log("MessageWindowManager:メッセージウインドウを作成しました。(mess_id=%d)\n", message);
  return window->id();
}

// Opens the talk window whose choice GetLastSelectedIndex reports. The result is 0 whether or not
// a window came up; failure shows in talk_window_id_ being kNoWindow.
int MessageWindowManager::CreateTextWindow(int message, int place) {
  int y = 0;
  int width = draw_width_;
  int height = kTalkWindowHeight;
  if (place == kBottom) {
    y = draw_height_ - kTalkWindowHeight;
  } else if (place != kTop) {
    // Any place other than top or bottom gives a window of zero size, which is still created and
    // runs its message.
    width = 0;
    height = 0;
  }
  const int id = CreateWindow(kTextWindow, message, MessageWindow::kNoWindow, 0, y, width, height);
  // Forgets the choice of the previous talk, so that it is not taken for an answer to this one.
  last_selected_index_ = -1;
  talk_window_id_ = id >= 0 ? id : MessageWindow::kNoWindow;
  return 0;
}

int MessageWindowManager::CreateSingleLineWindow(const std::string& text, int frames, int place,
                                                 int look) {
  constexpr int kHeight = SingleLineWindow::kHeight;
  int y = 0;
  int width = draw_width_;
  int height = kHeight;
  switch (place) {
    case kBottom:
      y = draw_height_ - kHeight;
      break;
    case kTop:
      break;
    case kCenter:
      // Centers the window: on a surface 480 high, a window 40 high would start at (480 - 40) / 2
      // = 220.
      y = (draw_height_ - kHeight) / 2;
      break;
    default:
      width = 0;
      height = 0;
      break;
  }
  auto window =
      std::make_shared<SingleLineWindow>(next_window_id_, MessageWindow::kNoWindow, *this);
  Equip(*window);
  if (window->Init(std::make_shared<const Lines>(Lines{text}), 0, y, width, height) != 0) {
    return -2;
  }
  // A value of 1 or less sets no lifetime and leaves the window with its own default.
  if (frames > 1) window->SetLifetime(frames);
  if (AddWindow(window) != 0) return -2;
  window->SetLook(look);
  // The window was made with the current value, so the old value returned here is its id, and the
  // counter moves on for the next window.
  return next_window_id_++;
}

// Lists the windows to close, beginning with id itself: mode 1 adds the children, 2 the parents, 3
// both, and any other mode adds nothing. If 4 is the parent of 5 and 5 of 6, starting at 5 gives
// {5, 6}, {5, 4} and {5, 6, 4}. The window id must exist, because the links are read from it.
std::vector<int> MessageWindowManager::CloseChain(int id, int mode) const {
  std::vector<int> chain{id};
  std::set<int> seen{id};
  const WindowPtr start = FindWindow(id);
  auto follow = [&](auto next_of) {
    WindowPtr window = start;
    for (;;) {
      const int next = next_of(*window);
      // The seen set is shared by both directions, so windows linked in a ring end the walk and no
      // id is listed twice.
      if (next == MessageWindow::kNoWindow || seen.count(next) != 0) return;
      window = FindWindow(next);
      if (!window) return;
      seen.insert(next);
      chain.push_back(next);
    }
  };
  if (mode == 1 || mode == 3) follow([](const MessageWindow& w) { return w.child_id(); });
  if (mode == 2 || mode == 3) follow([](const MessageWindow& w) { return w.parent_id(); });
  return chain;
}

int MessageWindowManager::CloseWindow(int id, int mode) {
  if (!FindWindow(id)) return -1;
  // The whole chain is collected before the first NotifyClosed, since windows that hear of a
  // closing may drop the links the walk follows.
  const std::vector<int> chain = CloseChain(id, mode);
  for (int closing : chain) {
    if (WindowPtr window = FindWindow(closing)) window->NotifyClosed();
    // A window still waiting to be added is dropped at once and never becomes active. An active
    // one is only marked, and FindWindow keeps finding it until ApplyWindowChanges.
    if (pending_add_.erase(closing) == 0) pending_remove_.push_back(closing);
  }
  // The talk window may also go as the parent of a select window that closes its chain; the
  // script must then see it gone all the same.
  for (int closing : chain) {
    if (closing == talk_window_id_) TakeSelectedIndex(closing);
  }
  // This has to come after TakeSelectedIndex, which reads the choice from this very scope when id
  // is the talk window.
  variables_.erase(id);
  return 0;
}

// Saves the talk window's choice before its variables go. If none was made, last_selected_index_
// keeps its value, which is -1 from the window's creation unless a choice was read in the
// meantime.
void MessageWindowManager::TakeSelectedIndex(int talk_id) {
  const int selected = GetVariableInt(kSelectedIndex, talk_id);
  if (selected != kNoIntValue) last_selected_index_ = selected;
  talk_window_id_ = MessageWindow::kNoWindow;
}

MessageWindowManager::LinesPtr MessageWindowManager::GetMessageByID(int number) const {
  auto found = messages_.find(number);
  if (found == messages_.end()) {
    Log("MessageWindowManager::GetMessageByID 存在しないメッセージ番号が指定されました。(%d)\n",
        number);
    return nullptr;
  }
  return found->second;
}

std::shared_ptr<SpeakerData> MessageWindowManager::GetSpeaker(const std::string& id) const {
  auto found = speakers_.find(id);
  return found == speakers_.end() ? nullptr : found->second;
}

// Returns 1 when the variable is new and 0 when an old value was replaced; the scope is created on
// first use.
int MessageWindowManager::SetVariable(const std::string& name, const std::string& value,
                                      int scope) {
  auto& scope_variables = variables_[scope];
  auto [where, created] = scope_variables.insert_or_assign(name, value);
  return created ? 1 : 0;
}

int MessageWindowManager::SetVariable(const std::string& name, int value, int scope) {
  return SetVariable(name, std::to_string(value), scope);
}

// Looks in the given scope alone, with no fallback to the global one, and returns kNullValue when
// the scope or the name is missing.
std::string MessageWindowManager::GetVariable(const std::string& name, int scope) const {
  auto in_scope = variables_.find(scope);
  if (in_scope == variables_.end()) return kNullValue;
  auto found = in_scope->second.find(name);
  return found == in_scope->second.end() ? std::string(kNullValue) : found->second;
}

// Text that is not a whole integer gives kNoIntValue, so a variable that really holds that number
// cannot be told from one without a usable value.
int MessageWindowManager::GetVariableInt(const std::string& name, int scope) const {
  int value = 0;
  return ParseWholeInt(GetVariable(name, scope), &value) ? value : kNoIntValue;
}

// While the talk window exists its variable is read afresh, so a choice is visible before the
// window closes. Afterwards the value saved by TakeSelectedIndex is returned.
int MessageWindowManager::GetLastSelectedIndex() {
  if (talk_window_id_ != MessageWindow::kNoWindow && FindWindow(talk_window_id_)) {
    const int selected = GetVariableInt(kSelectedIndex, talk_window_id_);
    if (selected != kNoIntValue) last_selected_index_ = selected;
  }
  return last_selected_index_;
}

void MessageWindowManager::SendKeyEvents(int flags) {
  // Works on a copy of the pointers, so a key handler that causes windows to be removed neither
  // breaks the loop nor destroys a window whose handler is running.
  std::vector<WindowPtr> open;
  for (const auto& [id, window] : windows_) open.push_back(window);
  for (const WindowPtr& window : open) {
    // Select wins over cancel when both are pushed in one call; the direction keys are independent
    // and may all be sent.
    if ((flags & kSelectKey) != 0) {
      window->ReceiveMessage("SelectKeyPushed", 0);
    } else if ((flags & kCancelKey) != 0) {
      window->ReceiveMessage("CancelKeyPushed", 0);
    }
    if ((flags & kUpKey) != 0) window->ReceiveMessage("UpKeyPushed", 0);
    if ((flags & kDownKey) != 0) window->ReceiveMessage("DownKeyPushed", 0);
    if ((flags & kLeftKey) != 0) window->ReceiveMessage("LeftKeyPushed", 0);
    if ((flags & kRightKey) != 0) window->ReceiveMessage("RightKeyPushed", 0);
  }
}

void MessageWindowManager::UpdateWindows() {
  // Copied for the same reason as in SendKeyEvents. Windows created during an Update wait in
  // pending_add_ and are not updated in this pass.
  std::vector<WindowPtr> open;
  for (const auto& [id, window] : windows_) open.push_back(window);
  for (const WindowPtr& window : open) window->Update();
}

// Call this outside the loops over the windows. An id marked twice for removal does no harm, as
// erasing an absent id does nothing.
void MessageWindowManager::ApplyWindowChanges() {
  for (auto& [id, window] : pending_add_) windows_.emplace(id, std::move(window));
  pending_add_.clear();
  for (int id : pending_remove_) windows_.erase(id);
  pending_remove_.clear();
}

void MessageWindowManager::DrawWindows() {
  // Iterates over windows_ directly, without a copy, so a Draw must not lead to a change of the
  // map, for instance through RemoveAllWindows.
  for (const auto& [id, window] : windows_) window->Draw();
}

// Also finds windows not yet added, so a new window can be sent messages, linked or closed right
// after its creation. Returns null for an unknown id.
std::shared_ptr<MessageWindow> MessageWindowManager::FindWindow(int id) const {
  auto active = windows_.find(id);
  if (active != windows_.end()) return active->second;
  auto pending = pending_add_.find(id);
  return pending == pending_add_.end() ? nullptr : pending->second;
}

int MessageWindowManager::SendMessageToWindow(int id, const std::string& name, int value) {
  // Holding the pointer here keeps the window alive through ReceiveMessage even if the message
  // makes the manager drop it.
  const WindowPtr window = FindWindow(id);
  return window ? window->ReceiveMessage(name, value) : -1;
}

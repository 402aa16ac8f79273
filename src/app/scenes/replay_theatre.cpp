/*
 * Shows the kept replays and the score table on two pages and turns a chosen row into a playback.
 * Init takes the list from the replay library once, and Update moves the cursor of the page in
 * view. Play loads the tape and either refuses it with a notice or puts its start values into the
 * data container and the tape into the TapeDeck, then asks for the game scene. A score row has no
 * tape of its own: it is matched by file name to a listed replay and then takes the same path.
 */
#include "app/scenes/replay_theatre.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/scenes/screen_manager.h"
#include "app/scenes/taped_game.h"
#include "base/log.h"
#include "base/texts.h"
#include "game/back_ground.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "resources/init_datas.h"
#include "resources/sound_manager.h"
#include "scene/key.h"
#include "scene/scene_manager.h"

namespace {

constexpr int kLeft = 20;
constexpr int kTop = 20;
constexpr int kRowPitch = 20;
// Room kept clear at the right of a notice.
constexpr int kNoticeMargin = 24;
constexpr int kWhite = 0xFFFFFF;
constexpr int kGrey = 0x909090;
constexpr int kYellow = 0xFFE060;
constexpr int kRed = 0xFF6060;
constexpr const char* kMusic = "Information";
constexpr const char* kCursorKey = "TheatreCursor";

std::string OutcomeText(const std::string& outcome) {
  if (outcome == "clear") return Text(TextKey::kOutcomeClear);
  if (outcome == "gameover") return Text(TextKey::kOutcomeGameOver);
  if (outcome == "quit") return Text(TextKey::kOutcomeQuit);
  // An outcome with no text of its own is shown as it stands, and a missing one as a dash.
  return outcome.empty() ? "-" : outcome;
}

std::string RouteText(const std::string& route) {
  if (route == "ground") return Text(TextKey::kRouteGround);
  if (route == "orbit") return Text(TextKey::kRouteOrbit);
  // An empty route stays empty, unlike an empty outcome; ListRows then leaves out the gap before
  // it too.
  return route;
}

}  // namespace

ReplayTheatre::ReplayTheatre() : ReplayTheatre(SceneManager::GetInstance()) {}

ReplayTheatre::ReplayTheatre(SceneManager& scenes)
    : scenes_(scenes), background_(std::make_unique<BackGround>()) {}

ReplayTheatre::~ReplayTheatre() = default;

int ReplayTheatre::Init(std::shared_ptr<DataContainer> data) {
  Scene::Init(std::move(data));
  background_->ChangePattern(0);
  ReplayLibrary* library = TapeDeck::GetInstance().library();
  if (library != nullptr) entries_ = library->List();
  int32_t cursor = 0;
  if (data_ != nullptr && data_->Get(kCursorKey, cursor) == 0) cursor_ = cursor;
  // Files may have gone since the cursor was stored, so a cursor of 5 with 3 entries becomes 2.
  // The empty list is handled apart because its upper bound would be -1, below the lower one.
  cursor_ = entries_.empty() ? 0 : std::clamp(cursor_, 0, static_cast<int>(entries_.size()) - 1);
  for (const KeptReplay& entry : entries_) {
    if (entry.damaged) Log("リプレイを読めません。%s\n", entry.problem.c_str());
  }
  return 0;
}

int ReplayTheatre::End() {
  if (data_ != nullptr) {
    // Stored on every way out, so that coming back after a playback finds the same row.
    data_->Set(kCursorKey, cursor_);
    // Back at the title the menu is shown at once, on the row the player left.
    if (leaving_) data_->Set("TitleState", 1);
  }
  return Scene::End();
}

void ReplayTheatre::Update() {
  SoundManager& sounds = SoundManager::GetInstance();
  if (!sounds.IsCurrentMusic(kMusic)) sounds.PlayMusic(kMusic, true);
  background_->Advance();
  if (key_->IsKeyPressed(Key::kShot) || key_->IsKeyPressed(Key::kBack)) {
    leaving_ = true;
    scenes_.RequestScene("Title", "NULL");
    sounds.PlaySound("Cancel");
    return;
  }
  if (key_->IsKeyPressed(Key::kLeft) || key_->IsKeyPressed(Key::kRight)) {
    // With only two pages, Left and Right do the same thing.
    page_ = page_ == kList ? kScores : kList;
    notice_.clear();
    sounds.PlaySound("Select");
  }
  // Counted after a page turn, so that the count and the cursor below belong to the page now
  // shown. Stopping at an empty page also keeps the indexing further down in range and means
  // PlayScoreEntry runs only when there is a score table.
  const int count = RowCount();
  if (count == 0) return;
  int& cursor = page_ == kList ? cursor_ : score_cursor_;
  if (key_->IsKeyPressed(Key::kUp)) {
    cursor = cursor > 0 ? cursor - 1 : count - 1;
    notice_.clear();
    sounds.PlaySound("Select");
  }
  if (key_->IsKeyPressed(Key::kDown)) {
    cursor = cursor + 1 < count ? cursor + 1 : 0;
    notice_.clear();
    sounds.PlaySound("Select");
  }
  if (!key_->IsKeyPressed(Key::kJump)) return;
  if (page_ == kList) {
    Play(entries_[cursor_]);
  } else {
    PlayScoreEntry();
  }
}

int ReplayTheatre::RowCount() const {
  const ScoreTable* scores = TapeDeck::GetInstance().scores();
  if (page_ == kList) return static_cast<int>(entries_.size());
  return scores == nullptr ? 0 : static_cast<int>(scores->entries().size());
}

void ReplayTheatre::PlayScoreEntry() {
  const ScoreEntry& score = TapeDeck::GetInstance().scores()->entries()[score_cursor_];
  for (const KeptReplay& entry : entries_) {
    // The table names a replay by its bare file name, so the folder's path plays no part. A
    // damaged file can match as well; Play then refuses it.
    if (entry.file == score.replay) {
      Play(entry);
      return;
    }
  }
  // The score outlives its replay: the row stays in the table when the file is not in the list.
  notice_ = FormatText(TextKey::kReplayGone, score.replay.c_str());
  SoundManager::GetInstance().PlaySound("Cancel");
}

void ReplayTheatre::Play(const KeptReplay& entry) {
  SoundManager& sounds = SoundManager::GetInstance();
  TapeDeck& deck = TapeDeck::GetInstance();
  GameTape tape;
  std::string error;
  // The log keeps its own words; the player reads the notice in the chosen language.
  std::string logged;
  // Formats one message twice, for the log and for the player. A filled notice_ is also the sign
  // of refusal tested below, which is why it is cleared before the checks.
  const auto refuse = [&logged, this](TextKey key, auto... values) {
    logged = FormatTextIn(Language::kJapanese, key, values...);
    notice_ = FormatText(key, values...);
  };
  notice_.clear();
  // The order matters: the tape is filled only once Load succeeds, and the later branches can use
  // the library because a null one has already been refused. A tape without a stage digest skips
  // the comparison with the loaded stage.
  if (entry.damaged) {
    refuse(TextKey::kReplayDamaged, entry.problem.c_str());
  } else if (deck.library() == nullptr || !deck.library()->Load(entry.path, &tape, &error)) {
    refuse(TextKey::kReplayUnreadable, error.c_str());
  } else if (!tape.HasGenerator()) {
    refuse(TextKey::kReplayNoRandomState, entry.file.c_str());
  } else if (tape.stage && *tape.stage != deck.library()->StageDigest()) {
    refuse(TextKey::kReplayOtherStage, static_cast<unsigned long long>(*tape.stage),
           static_cast<unsigned long long>(deck.library()->StageDigest()));
  }
  if (!notice_.empty()) {
    Log("リプレイを再生しません。%s (%s)\n", logged.c_str(), entry.file.c_str());
    sounds.PlaySound("Cancel");
    return;
  }
  // The game must start as the taped one did, so its start values come from the tape. The
  // parameter is kept as text: "12" becomes 12, and text without a leading number becomes 0.
  data_->Set("GameInitializerID", tape.Info(tape_info::kInitializer));
  data_->Set("GameStartEvent", tape.Info(tape_info::kEvent));
  data_->Set("GameStartEventParam", static_cast<int32_t>(std::strtol(
                                        tape.Info(tape_info::kEventParam).c_str(), nullptr, 10)));
  const std::string exp = tape.Info(tape_info::kStartExp);
  // A stored experience marks a game that started as a continue does. The flag is written in both
  // cases, so a true left in the container by an earlier practice game does not carry over.
  data_->Set("ContinueFlag", !exp.empty());
  if (!exp.empty()) {
    data_->Set("PlayerEXP", static_cast<uint32_t>(std::strtoul(exp.c_str(), nullptr, 10)));
    data_->Set("Score", static_cast<uint32_t>(
                            std::strtoul(tape.Info(tape_info::kStartScore).c_str(), nullptr, 10)));
  }
  // A fresh Playback has its frame, run and check positions at zero, so a tape played again begins
  // at its start. The tape is moved into it only after the last value has been read from it.
  TapeDeck::Playback playback;
  playback.tape = std::move(tape);
  playback.file = entry.file;
  deck.playback = std::move(playback);
  Log("リプレイを再生します。(%s)\n", entry.file.c_str());
  scenes_.RequestScene("Game", "NULL");
  sounds.PlaySound("Define");
}

std::vector<std::string> ReplayTheatre::Rows() const {
  return page_ == kList ? ListRows() : ScoreRows();
}

std::vector<std::string> ReplayTheatre::ScoreRows() const {
  std::vector<std::string> rows;
  const ScoreTable* scores = TapeDeck::GetInstance().scores();
  if (scores == nullptr) return rows;
  int place = 0;
  for (const ScoreEntry& entry : scores->entries()) {
    // Places count from 1 in the order the table holds its entries.
    rows.push_back(FormatText(TextKey::kScoreRow, ++place, entry.score, entry.date.c_str(),
                              RouteText(entry.route).c_str()));
  }
  return rows;
}

std::vector<std::string> ReplayTheatre::ListRows() const {
  std::vector<std::string> rows;
  for (const KeptReplay& entry : entries_) {
    if (entry.damaged) {
      // A damaged file still takes a row, because row i must stand for entries_[i] when Draw
      // colours it and Update plays it.
      rows.push_back(FormatText(TextKey::kDamagedFile, entry.file.c_str()));
      continue;
    }
    // A practice game also shows the wave it began at, since its waves were not all played from
    // the first.
    const std::string outcome = entry.practice
                                    ? FormatText(TextKey::kPracticeOutcome, entry.first_wave,
                                                 OutcomeText(entry.outcome).c_str())
                                    : OutcomeText(entry.outcome);
    rows.push_back(FormatText(TextKey::kReplayRow, entry.date.c_str(), outcome.c_str(), entry.score,
                              entry.waves, TapedGame::FormatLength(entry.frames).c_str(),
                              entry.route.empty() ? "" : "  ", RouteText(entry.route).c_str()));
  }
  return rows;
}

std::vector<std::string> BreakToWidth(const std::string& text, int width, int font) {
  const auto fits = [&](const std::string& part) {
    return kit::font::Width(part.c_str(), -1, font) <= width;
  };
  // Where a line may end, at or before byte `at` of `rest`: after "。" or before an opening
  // bracket (`strong`), or at a space, which then goes. Returns the bytes to skip, or -1.
  const auto ends_at = [](const std::string& rest, size_t at, bool strong) -> int {
    // The full-width marks take three bytes in UTF-8. Matching the whole sequence at or just
    // before `at` keeps a cut from falling inside a character.
    if (strong) {
      const bool bracket = rest[at] == '(' || rest.compare(at, 3, "（") == 0;
      const bool stop = at >= 3 && rest.compare(at - 3, 3, "。") == 0;
      return bracket || stop ? 0 : -1;
    }
    return rest[at] == ' ' ? 1 : -1;
  };
  std::vector<std::string> lines;
  std::string rest = text;
  while (!fits(rest)) {
    // The last place that leaves a line that fits, a full stop or bracket before a space.
    size_t chosen = 0;
    int skip = -1;
    // Strong places are tried over the whole text before any space. In "aa bb (cc" with room for 6
    // equal characters, the bracket at byte 6 wins and leaves "(cc"; with room for 5 it does not
    // fit, so the space at byte 5 is used and dropped.
    for (const bool strong : {true, false}) {
      // Searching back from the end finds the longest line that fits. Byte 0 is left out, so each
      // cut shortens `rest` and the outer loop comes to an end.
      for (size_t at = rest.size() - 1; at > 0 && skip < 0; --at) {
        const int gap = ends_at(rest, at, strong);
        if (gap >= 0 && fits(rest.substr(0, at))) {
          chosen = at;
          skip = gap;
        }
      }
      if (skip >= 0) break;
    }
    // Nowhere to break: what is left goes out as one line, however wide.
    if (skip < 0) break;
    lines.push_back(rest.substr(0, chosen));
    rest.erase(0, chosen + static_cast<size_t>(skip));
  }
  lines.push_back(rest);
  return lines;
}

void ReplayTheatre::Draw() {
  ScreenManager::GetInstance().PushScreen();
  background_->Draw();
  const int font = kit::font::Default();
  const auto [width, height] = GetDrawSize();
  kit::font::Draw(kLeft, kTop,
                  Text(page_ == kList ? TextKey::kReplayListTitle : TextKey::kScoreListTitle),
                  kWhite, font);
  const std::vector<std::string> rows = Rows();
  const int list_top = kTop + kRowPitch * 2;
  // A notice too wide for the screen takes as many lines as it needs.
  const std::vector<std::string> notice =
      notice_.empty() ? std::vector<std::string>{}
                      : BreakToWidth(notice_, width - kLeft - kNoticeMargin, font);
  // Rows that fit above the notice and the help line; the list scrolls with the cursor.
  const int notice_rows = std::max<int>(1, static_cast<int>(notice.size()));
  // At a height of 480 the list starts at 60, and a one-line notice leaves (480 - 60 - 60) / 20 =
  // 18 rows; three lines leave 16. One notice row is reserved even without a notice, so the list
  // keeps its size when a short one appears.
  const int fit = std::max(1, (height - list_top - kRowPitch * (2 + notice_rows)) / kRowPitch);
  const int first =
      std::clamp(cursor_ - fit / 2, 0, std::max(0, static_cast<int>(rows.size()) - fit));
  const int cursor = page_ == kList ? cursor_ : score_cursor_;
  if (rows.empty()) {
    kit::font::Draw(kLeft, list_top,
                    Text(page_ == kList ? TextKey::kNoReplays : TextKey::kNoScores), kGrey, font);
  }
  for (int i = first; i < static_cast<int>(rows.size()) && i < first + fit; ++i) {
    const int y = list_top + kRowPitch * (i - first);
    const bool chosen = i == cursor;
    if (chosen) kit::font::Draw(kLeft - 14, y, "⇒", kYellow, font);
    // The page is tested first because entries_ matches the rows of the replay list only.
    const bool damaged = page_ == kList && entries_[i].damaged;
    const int colour = damaged ? kGrey : (chosen ? kYellow : kWhite);
    kit::font::Draw(kLeft + 4, y, rows[i].c_str(), colour, font);
  }
  for (size_t i = 0; i < notice.size(); ++i) {
    // The lines stack upwards from the help line: at a height of 480, two lines stand at 416 and
    // 436, above the help at 456.
    const int y = height - kRowPitch * (1 + static_cast<int>(notice.size() - i)) - 4;
    kit::font::Draw(kLeft, y, notice[i].c_str(), kRed, font);
  }
  kit::font::Draw(kLeft, height - kRowPitch - 4, Text(TextKey::kTheatreHelp), kGrey, font);
  // Comes last because it works on the finished picture in the screen pushed above.
  ScreenManager::GetInstance().ApplyGlow();
}

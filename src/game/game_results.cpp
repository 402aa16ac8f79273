// Around the action: the pause menu, the count at the end of a wave, the final result with the
// ending, and the methods with which the scripts end or continue a game.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/texts.h"
#include "game/back_ground.h"
#include "game/game.h"
#include "game/key_prompt.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "resources/file_load_manager.h"
#include "resources/sound_manager.h"
#include "scene/key.h"
#include "world/character.h"
#include "world/player.h"
#include "world/wave_counters.h"

namespace {

constexpr int kWhite = 0xFFFFFF;
constexpr int kHelpGrey = 0xB4B4B4;     // (180, 180, 180)
constexpr int kRefusedGrey = 0x646464;  // (100, 100, 100)
constexpr int kErrorRed = 0xFF0000;

// The cursor's wrap, its clamp while drawing and the table of row texts share this count, so a
// fourth row needs an entry in the three filled-in cases of DrawPauseOverlay and a branch in
// ChoosePauseRow.
constexpr int kPauseRows = 3;
constexpr int kOverlayAlpha = 200;
constexpr int kHelpTitleY = 30;
// Four lines of help name every action's key; they sit close under the title so that the
// fourth still clears "PAUSE".
constexpr int kHelpLineY[key_prompt::kHelpLines] = {70, 102, 134, 166};
constexpr int kPauseTitleY = 210;
// The rows start at 274, 306 and 338.
constexpr int kFirstRowY = 274;
constexpr int kRowHeight = 32;

// The end-of-wave count: when each row appears, and when the count is over.
constexpr int kDamageRowAt = 40;
constexpr int kExplodedRowAt = 80;
constexpr int kCloneRowAt = 120;
// This is also where the first press of Jump skips to, so it must not lie before the last bonus
// row.
constexpr int kTotalRowAt = 200;
constexpr int kCountEndsAt = 320;
// The score stands at 100, the bonuses at 132, 164 and 196, and the total, five rows down, at 260.
constexpr int kScoreRowY = 100;

// The result and the ending.
constexpr int kHighScoreAt = 60;
constexpr int kToTitleAt = 180;
constexpr int kCreditsFrom = 180;
// The credits run from frame 181 to 540 and the closing lines from 541; the prompt to leave joins
// them at 841.
constexpr int kCreditsUntil = 540;
constexpr int kProducedToTitleAt = 840;
constexpr int kEndingBackGround = 7;

// Spelt as the HUD and the title spell it.
constexpr const char* kHighScoreText = "HIGH SCORE!!";

// Restarting from the pause menu and continuing after a defeat both start the scene with this
// pair; they differ in the event's parameter, 1 or the wave.
constexpr const char* kContinueInitializer = "NormalStageInitializer";
constexpr const char* kContinueEvent = "StartEvent";

constexpr const char* kMusicCredit = "Music: Velmora sound team";
constexpr const char* kSoundCredits[] = {
    "Shots and blasts: Velmora sound team", "Voices of the rim: Velmora sound team",
    "Menus and chimes: Velmora sound team", "Banners: Velmora sound team",
    "Everything else: Velmora sound team"};

// The format must hold exactly one conversion, for a long long (%lld). Text beyond 95 characters
// is cut off by snprintf.
std::string Format(const char* format, long long value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int TextWidth(const std::string& text, int font) {
  return kit::font::Width(text.c_str(), static_cast<int>(text.size()), font);
}

}  // namespace

// --- Pause menu -----------------------------------------------------------------------------

void Game::UpdatePauseMenu() {
  // The cursor wraps at both ends: down from row 2 gives 0, up from row 0 gives 2. Down wins when
  // both keys go down in one frame.
  if (host_->IsKeyPressed(Key::kDown)) {
    pause_cursor_ = pause_cursor_ + 1 >= kPauseRows ? 0 : pause_cursor_ + 1;
    sounds_->PlaySound("Select");
  } else if (host_->IsKeyPressed(Key::kUp)) {
    pause_cursor_ = pause_cursor_ - 1 < 0 ? kPauseRows - 1 : pause_cursor_ - 1;
    sounds_->PlaySound("Select");
  }
  if (!host_->IsKeyPressed(Key::kJump)) return;
  // With kOnlyContinue the three rows all mean "go on", so the cursor's place is ignored and row 0
  // is passed.
  ChoosePauseRow(pause_kind_ == kOnlyContinue ? 0 : pause_cursor_);
}

// Row 0 resumes play, 1 restarts and 2 goes to the title. Resuming is handled before the kind is
// looked at, so it works with whatever value SetPauseKind stored.
void Game::ChoosePauseRow(int row) {
  if (row == 0) {
    paused_ = false;
    sounds_->PlaySound("Define");
    return;
  }
  // The refusal must come before the wave's counters are added to the totals: the game goes on
  // after it, and the wave's own end flushes them as well.
  if (pause_kind_ == kCantReturn) {
    sounds_->PlaySound("Cancel");
    return;
  }
  // Both remaining rows leave the game in mid-wave, where WaveScoreCounting will not get to flush
  // the counters, so it is done here.
  AddRunningWaveToTotals();
  if (row == 1) {
    data_->Set("GameInitializerID", kContinueInitializer);
    data_->Set("GameStartEvent", kContinueEvent);
    data_->Set("GameStartEventParam", 1);
    // A restart is no continue. The flag is written out as false because ContinueGame may have
    // left it true in the same data.
    data_->Set("ContinueFlag", false);
    sounds_->PlaySound("Define");
    host_->RequestScene("Game");
    return;
  }
  sounds_->PlaySound("Define");
  host_->RequestScene("Title");
}

void Game::AddRunningWaveToTotals() {
  WaveCounters::GetInstance().FlushWaveCounters(host_->Totals());
}

// With a drawing width of 640 and a text 200 wide this gives 220. A text wider than the screen
// gives a negative x and runs off both sides evenly.
int Game::CentredX(const std::string& text, int font) const {
  return (draw_width_ - TextWidth(text, font)) / 2;
}

void Game::DrawCentredWith(const std::string& text, int y, int color, int font) const {
  kit::font::Draw(CentredX(text, font), y, text.c_str(), color, font);
}

void Game::DrawCentred(const std::string& text, int y, int color) const {
  DrawCentredWith(text, y, color, font_);
}

// Draws the help and the rows over a darkened picture. It changes no state; the keys are handled
// in UpdatePauseMenu.
void Game::DrawPauseOverlay() const {
  kit::draw::SetBlend(kit::draw::kBlendAlpha, kOverlayAlpha);
  kit::draw::Box(0, 0, draw_width_, draw_height_, 0x000000, true);
  // Blending is switched off again before the text, or the letters would be drawn with the
  // overlay's alpha too.
  kit::draw::SetBlend(kit::draw::kBlendNone, 0);
  DrawCentred("HELP", kHelpTitleY, kHelpGrey);
  for (int i = 0; i < key_prompt::kHelpLines; ++i) {
    DrawCentred(key_prompt::HelpLine(i), kHelpLineY[i], kHelpGrey);
  }
  DrawCentred("PAUSE", kPauseTitleY, kWhite);

  struct Row {
    const char* text;
    int color;
  };
  Row rows[kPauseRows];
  switch (pause_kind_) {
    case kNormal:
      rows[0] = {"Continue", kWhite}, rows[1] = {"Restart", kWhite}, rows[2] = {"Quit", kWhite};
      break;
    // The two greyed rows are the ones ChoosePauseRow answers with "Cancel".
    case kCantReturn:
      rows[0] = {"Continue", kWhite}, rows[1] = {"Restart", kRefusedGrey};
      rows[2] = {"Quit", kRefusedGrey};
      break;
    case kOnlyContinue:
      rows[0] = {"Continue", kWhite}, rows[1] = {"Continue!", kWhite};
      rows[2] = {"Continue!!", kWhite};
      break;
    // SetPauseKind stores its number unchecked, so a script can bring a kind outside the enum
    // here; the red rows make that visible.
    default:
      for (Row& row : rows) row = {"Error!", kErrorRed};
      break;
  }
  for (int i = 0; i < kPauseRows; ++i) {
    DrawCentred(rows[i].text, kFirstRowY + kRowHeight * i, rows[i].color);
  }
  // The clamp keeps the index inside the three rows.
  const int cursor = std::clamp(pause_cursor_, 0, kPauseRows - 1);
  const std::string chosen = rows[cursor].text;
  const int x = CentredX(chosen, font_);
  kit::draw::Box(x, kFirstRowY + kRowHeight * pause_cursor_, x + TextWidth(chosen, font_),
                 kFirstRowY + kRowHeight + kRowHeight * pause_cursor_, kWhite, false);
}

// --- Display sequences ----------------------------------------------------------------------

namespace {

// The wave's count is written on a panel clear of the HUD's meter column; the result, which
// has the screen to itself, on a wider one that the credits' longest line fits.
constexpr int kCountPanelWidth = 520;
constexpr int kCountPanelTop = 84;
constexpr int kCountPanelBottom = 308;
constexpr int kResultPanelWidth = 720;
constexpr int kResultPanelTop = 84;
constexpr int kResultPanelBottom = 500;
// Dark enough that a shot or a sprite behind the text no longer reads as part of it.
constexpr int kPanelAlpha = 170;
constexpr int kPanelFrame = 0x8C8C8C;

}  // namespace

// On a 640 x 480 screen the wave's count gets x 60, top 84, width 520 and height 224. The result's
// 720 is cut to 640, so its x is 0, and its bottom to 480, so its height is 396.
ScreenRect Game::SequencePanel() const {
  // Whether a sequence runs is told by the stored function, while the name decides between the two
  // sizes.
  if (!sequence_) return {};
  const bool result = IsCountingResult();
  const int width = std::min(draw_width_, result ? kResultPanelWidth : kCountPanelWidth);
  const int top = result ? kResultPanelTop : kCountPanelTop;
  const int bottom = std::min(draw_height_, result ? kResultPanelBottom : kCountPanelBottom);
  return {(draw_width_ - width) / 2, top, width, bottom - top};
}

void Game::DrawSequencePanel() const {
  const ScreenRect panel = SequencePanel();
  if (panel.Empty()) return;
  kit::draw::SetBlend(kit::draw::kBlendAlpha, kPanelAlpha);
  kit::draw::Box(panel.x, panel.y, panel.x + panel.width, panel.y + panel.height, 0x000000, true);
  // The frame is drawn after blending is off, so it is solid although the fill lets the picture
  // through.
  kit::draw::SetBlend(kit::draw::kBlendNone, 0);
  kit::draw::Box(panel.x, panel.y, panel.x + panel.width, panel.y + panel.height, kPanelFrame,
                 false);
}

// The counter must start from 0 because the sequences play their opening sound, and ClearResult
// doubles the score, on exactly that frame. A sequence still running is replaced.
void Game::StartSequence(const std::string& name, Sequence sequence) {
  sequence_counter_ = 0;
  sequence_name_ = name;
  sequence_ = std::move(sequence);
}

// This only sets the count up. The wave's score reaches the total when WaveScoreCounting gets to
// its last frame.
int Game::StartWaveEndScoreCounting() {
  StartSequence(kWaveScoreCounting, [this] { return WaveScoreCounting(); });
  return 0;
}

bool Game::IsCountingWaveEndScore() const { return sequence_name_ == kWaveScoreCounting; }

// The player is taken out of play first, with control mode and no speed left, and then the
// sequence is chosen: any nonzero value gives the ending, 0 the game over. Without a player just
// the sequence starts.
int Game::StartResultCounting(int cleared) {
  if (player_ != nullptr) {
    player_->ReceiveMessage("Muteki", 0);
    player_->ChangeMode(Character::kControl);
    player_->vh = 0;
    player_->vr = 0;
  }
  if (cleared != 0) {
    StartSequence(kResultCounting, [this] { return ClearResult(); });
  } else {
    StartSequence(kResultCounting, [this] { return GameOverResult(); });
  }
  return 0;
}

bool Game::IsCountingResult() const { return sequence_name_ == kResultCounting; }

// Runs one frame of the count and returns 0 while it lasts, 1 on the frame that books the score.
// The bonuses are worked out afresh from the wave's score each frame, so nothing adds up between
// frames. A score of 1001 with all three bonuses goes to 2002, then 2402 (2402.4 cut), then 3603.
int Game::WaveScoreCounting() {
  const int c = sequence_counter_;
  WaveCounters& wave = WaveCounters::GetInstance();
  long long s = wave.GetWaveScore();
  struct Bonus {
    int from;
    TextKey format;
    int count;
    const char* label;
    double factor;
    int row;
  };
  const Bonus bonuses[] = {
      {kDamageRowAt, TextKey::kCountDamage, wave.GetWaveDamage(), " Score *2", 2.0, 1},
      {kExplodedRowAt, TextKey::kCountExploded, wave.GetWaveExploded(), " Score *1.2", 1.2, 2},
      {kCloneRowAt, TextKey::kCountClones, wave.GetWaveClones(), " Score *1.5", 1.5, 3},
  };
  for (const Bonus& bonus : bonuses) {
    if (c < bonus.from) continue;
    // The sound is tied to one exact frame, so a row that a press of Jump leaps over appears
    // without it.
    if (c == bonus.from) sounds_->PlaySound("ScoreDraw");
    const std::string text = FormatText(bonus.format, bonus.count);
    const int x = CentredX(text, font_);
    const int y = kScoreRowY + kRowHeight * bonus.row;
    kit::font::Draw(x, y, text.c_str(), kWhite, font_);
    // A bonus is earned by a count of zero. The factors build on one another in table order, and
    // since each step drops its fraction, reordering the rows can change the result.
    if (bonus.count == 0) {
      kit::font::Draw(x + TextWidth(text, font_), y, bonus.label, kWhite, font_);
      s = static_cast<long long>(std::trunc(static_cast<double>(s) * bonus.factor));
    }
  }
  if (c >= kTotalRowAt) {
    if (c == kTotalRowAt) sounds_->PlaySound("ScoreDraw");
    DrawCentred(Format("Total Score %lld", static_cast<long long>(score_.Get()) + s),
                kScoreRowY + kRowHeight * 5, kWhite);
  }
  if (c == 0) sounds_->PlaySound("ScoreDraw");
  // Drawn after the loop because s then holds the bonuses shown so far, so the figure grows as the
  // rows appear.
  const std::string score_text = Format(" Score %lld", s);
  kit::font::Draw(CentredX(score_text.substr(1), font_), kScoreRowY, score_text.c_str(), kWhite,
                  font_);
  if (c < kCountEndsAt) {
    ++sequence_counter_;
    if (host_->IsKeyPressed(Key::kJump)) {
      // The first press shows everything at once, the next one ends the count. Pressed at frame 50
      // the counter goes to 200; pressed at 200 or later it goes to 320, and the following frame
      // books the score.
      sequence_counter_ = sequence_counter_ < kTotalRowAt ? kTotalRowAt : kCountEndsAt;
    }
    return 0;
  }
  // Reached on the closing frame alone, so the wave is added to the score once. The counters are
  // flushed to the lifetime totals before the reset, which would otherwise lose them.
  score_ = static_cast<uint32_t>(score_.Get() + s);
  wave.FlushWaveCounters(host_->Totals());
  wave.ResetWaveCounters();
  return 1;
}

// Returns 0 until the player leaves with Jump, which is accepted from frame 180 on. The score
// itself is not changed here.
int Game::GameOverResult() {
  const int c = sequence_counter_;
  const long long high = host_->GetHighScore();
  const long long value = score_.Get();
  if (c == 0) sounds_->PlaySound("ScoreDraw");
  DrawCentred(Format("Final Score %lld", value), 272, kWhite);
  // Only a score above the old record counts; an equal one shows no line.
  if (c >= kHighScoreAt && high < value) {
    if (c == kHighScoreAt) sounds_->PlaySound("HighScore");
    DrawCentred(kHighScoreText, 240, kWhite);
  }
  if (c >= kToTitleAt) {
    if (c == kToTitleAt) sounds_->PlaySound("ScoreDraw");
    DrawCentred(key_prompt::ToTitle(), 336, kWhite);
    if (host_->IsKeyPressed(Key::kJump)) {
      // The record is written on the way out. Written earlier, it would make the comparison above
      // fail on the next frame and the high score line would vanish.
      if (high < value) host_->SetHighScore(static_cast<int>(value));
      host_->AddGamePoints(static_cast<int>(value));
      host_->RequestScene("Title");
      return 1;
    }
  }
  ++sequence_counter_;
  return 0;
}

// Goes through three stages by frame: the score up to 180, the credits up to 540, then the closing
// lines, which stay until Jump is pressed from frame 841 on. Jump does nothing before that.
int Game::ClearResult() {
  const int c = sequence_counter_;
  const long long high = host_->GetHighScore();
  if (c == 0) sounds_->PlaySound("ScoreDraw");
  if (c <= kCreditsFrom) {
    if (!continued_) {
      // The doubling changes the stored score, so it must happen on the first frame alone: 5000
      // becomes 10000 once and stays there while the text is redrawn.
      if (c == 0) {
        score_ = score_.Get() * 2;
        host_->CountNoContinueClear();
      }
      DrawCentred(Text(TextKey::kNoContinueClear), 232, kWhite);
      DrawCentred(Format("Final Score %lld", score_.Get()), 264, kWhite);
    } else {
      DrawCentred(Format("Final Score %lld", score_.Get()), 232, kWhite);
    }
    // Read after the doubling, so the record and the game points include it.
    const long long value = score_.Get();
    if (c >= kHighScoreAt && high < value) {
      if (c == kHighScoreAt) sounds_->PlaySound("HighScore");
      DrawCentred(kHighScoreText, 200, kWhite);
    }
    // The result is saved here on one exact frame without waiting for a key. The value of high was
    // read at the top of the call, so the line drawn above still compares with the old record.
    if (c == kCreditsFrom) {
      sounds_->PlaySound("ScoreDraw");
      sounds_->PlayMusic("Ending", true);
      if (background_ != nullptr) background_->ChangePattern(kEndingBackGround);
      if (high < value) host_->SetHighScore(static_cast<int>(value));
      host_->AddGamePoints(static_cast<int>(value));
    }
  } else if (c <= kCreditsUntil) {
    DrawCentred("Thank you for playing!!", 100, kWhite);
    DrawCentred(Text(TextKey::kCreditsTitle), 196, kWhite);
    DrawCentredWith(kMusicCredit, 228, kWhite, credit_font_);
    DrawCentred(Text(TextKey::kSoundCreditsTitle), 292, kWhite);
    for (int i = 0; i < 5; ++i) {
      DrawCentredWith(kSoundCredits[i], 324 + kRowHeight * i, kWhite, credit_font_);
    }
  } else {
    if (c == kCreditsUntil + 1) sounds_->PlaySound("ScoreDraw");
    DrawCentred("Thank you for playing!!", 135, kWhite);
    DrawCentred("Produced by <Trevok>", 231, kWhite);
    if (c > kProducedToTitleAt) {
      if (c == kProducedToTitleAt + 1) sounds_->PlaySound("ScoreDraw");
      DrawCentred(key_prompt::ToTitle(), 327, kWhite);
      // Unlike GameOverResult, this asks for no scene; GameCleared is the method that does.
      if (host_->IsKeyPressed(Key::kJump)) return 1;
    }
  }
  ++sequence_counter_;
  return 0;
}

// --- End of the game ------------------------------------------------------------------------

int Game::GameOvered() {
  host_->CountGameOver();
  return 0;
}

int Game::GameEnd() {
  host_->RequestScene("Title");
  return 0;
}

int Game::GameCleared() {
  host_->CountClear();
  FileLoadManager::GetInstance().UnloadAllFile();
  host_->RequestScene("Title");
  return 0;
}

int Game::SavePlayerEnergy() {
  // The cast gives null both without a player and for a character that is no Player; the value
  // carried so far is then saved as it is.
  if (auto player = std::dynamic_pointer_cast<Player>(player_)) {
    // The carried value never sinks: with 50 carried and a player at 30, 50 is saved.
    carried_exp_ = std::max<unsigned int>(carried_exp_, static_cast<unsigned int>(player->exp()));
  }
  data_->Set("PlayerEXP", static_cast<uint32_t>(carried_exp_));
  return 0;
}

int Game::ContinueGame(int wave) {
  data_->Set("GameInitializerID", kContinueInitializer);
  data_->Set("GameStartEvent", kContinueEvent);
  data_->Set("GameStartEventParam", wave);
  // The next scene starts between frames, so the data set after this request still reaches it.
  host_->RequestScene("Game");
  host_->CountContinue();
  data_->Set("ContinueFlag", true);
  // Experience and score are handed over so that the continued game can take them up; the pause
  // menu's restart sets neither.
  SavePlayerEnergy();
  data_->Set("Score", static_cast<uint32_t>(score_.Get()));
  return 0;
}

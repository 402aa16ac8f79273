/*
 * Holds each text of the game in Japanese and English in one constant table and hands it out by
 * key, either as it stands or with its printf conversions filled in. Text picks the entry by the
 * key's number and then the column by language. FormatText and FormatTextIn use what Text returns
 * as a printf format and pass it with their arguments to VFormat, which builds the string. The
 * calls without a language parameter ask CurrentLanguage each time, so a change of language shows
 * from the next call on. Nothing here is written after start-up.
 */
#include "base/texts.h"

#include <cstdarg>
#include <cstdio>

namespace {

using K = TextKey;
using P = TextPlace;

// Japanese on the left, English on the right. The Japanese is the game's first wording and
// stays as it is; the English is written for players, short enough for its place.
constexpr CatalogueText kTexts[] = {
    {K::kTitleStart, "title.start", P::kTitleMenu, "はじめる", "Start"},
    {K::kTitleManual, "title.manual", P::kTitleMenu, "マニュアル", "Manual"},
    {K::kTitleRecords, "title.records", P::kTitleMenu, "プレイ記録", "Play Records"},
    {K::kTitleQuit, "title.quit", P::kTitleMenu, "終了", "Quit"},
    {K::kTitleVersion, "title.version", P::kTitleMenu, "バージョン", "Version"},
    {K::kTitleSettings, "title.settings", P::kTitleMenu, "設定", "Settings"},
    {K::kTitleReplays, "title.replays", P::kTitleMenu, "リプレイ", "Replays"},
    {K::kTitlePractice, "title.practice", P::kTitleMenu, "練習", "Practice"},
    {K::kManualQuestion, "title.manual_question", P::kDialog,
     "既定のブラウザでマニュアルを開きます。", "The manual will open in your web browser."},
    {K::kManualCaption, "title.manual_caption", P::kDialog, "確認", "Manual"},
    {K::kManualFailure, "title.manual_failure", P::kDialog,
     "マニュアルを開くことができませんでした。manualフォルダのindex.htmlを直接開いてください。",
     "The manual could not be opened. Please open manual/en/index.html in the game's folder "
     "yourself."},

    {K::kErrorCaption, "box.error_caption", P::kDialog, "エラー", "Error"},
    {K::kErrorText, "box.error", P::kDialog, "エラーが発生しました。アプリケーションを終了します。",
     "Something went wrong. The game will now close."},
    {K::kTamperText, "box.tamper", P::kDialog, "チートはダメダメ", "No cheating, please."},
    {K::kStartFailedText, "box.start_failed", P::kDialog,
     "初期化に失敗しました。アプリケーションを終了します。",
     "The game could not start. It will now close."},
    {K::kStartFailedCaption, "box.start_failed_caption", P::kDialog, "初期化エラー",
     "Start-up error"},

    {K::kSettingsTitle, "settings.title", P::kSettingsTitle, "設定", "Settings"},
    {K::kPageKeyboard, "settings.page.keyboard", P::kSettingsPage, "キーボード", "Keyboard"},
    {K::kPageController, "settings.page.controller", P::kSettingsPage, "コントローラ",
     "Controller"},
    {K::kPageSound, "settings.page.sound", P::kSettingsPage, "サウンド", "Sound"},
    {K::kPageDisplay, "settings.page.display", P::kSettingsPage, "画面", "Display"},
    {K::kPageAccessibility, "settings.page.accessibility", P::kSettingsPage, "見やすさ",
     "Accessibility"},
    {K::kPageLanguage, "settings.page.language", P::kSettingsPage, "言語", "Language"},
    {K::kPageRow, "settings.page_row", P::kSettingsLabel, "ページ", "Page"},
    {K::kActionJump, "settings.action.jump", P::kSettingsLabel, "ジャンプ / 決定", "Jump / OK"},
    {K::kActionShot, "settings.action.shot", P::kSettingsLabel, "ショット / 戻る", "Shot / Back"},
    {K::kActionClone, "settings.action.clone", P::kSettingsLabel, "分身", "Clone"},
    {K::kActionSideShot, "settings.action.side_shot", P::kSettingsLabel, "横ショット", "Side shot"},
    {K::kActionUp, "settings.action.up", P::kSettingsLabel, "上", "Up"},
    {K::kActionDown, "settings.action.down", P::kSettingsLabel, "下", "Down"},
    {K::kActionLeft, "settings.action.left", P::kSettingsLabel, "左", "Left"},
    {K::kActionRight, "settings.action.right", P::kSettingsLabel, "右", "Right"},
    {K::kActionHeal, "settings.action.heal", P::kSettingsLabel, "回復", "Heal"},
    {K::kActionBarrier, "settings.action.barrier", P::kSettingsLabel, "バリア", "Barrier"},
    {K::kActionSpare1, "settings.action.spare1", P::kSettingsLabel, "予備1", "Spare 1"},
    {K::kActionSpare2, "settings.action.spare2", P::kSettingsLabel, "予備2", "Spare 2"},
    {K::kActionPause, "settings.action.pause", P::kSettingsLabel, "ポーズ", "Pause"},
    {K::kActionBackPause, "settings.action.back_pause", P::kSettingsLabel, "戻る / ポーズ",
     "Back / Pause"},
    {K::kSteering, "settings.steering", P::kSettingsValue, "十字キー・スティック", "D-pad, stick"},
    {K::kNoKeys, "settings.no_keys", P::kSettingsValue, "(なし)", "(none)"},
    {K::kPressKey, "settings.press_key", P::kSettingsValue, "キーを押してください…",
     "Press a key…"},
    {K::kPressButton, "settings.press_button", P::kSettingsValue, "ボタンを押してください…",
     "Press a button…"},
    {K::kRestoreDefaults, "settings.restore", P::kSettingsLabel, "初期設定に戻す",
     "Restore defaults"},
    {K::kDeadZone, "settings.dead_zone", P::kSettingsLabel, "スティックの遊び", "Stick dead zone"},
    {K::kMusicVolume, "settings.music_volume", P::kSettingsLabel, "音楽の音量", "Music volume"},
    {K::kEffectVolume, "settings.effect_volume", P::kSettingsLabel, "効果音の音量",
     "Effects volume"},
    {K::kWindowMode, "settings.window_mode", P::kSettingsLabel, "表示", "Screen mode"},
    {K::kFullScreen, "settings.full_screen", P::kSettingsValue, "フルスクリーン", "Full screen"},
    {K::kWindowed, "settings.windowed", P::kSettingsValue, "ウインドウ", "Window"},
    {K::kScaling, "settings.scaling", P::kSettingsLabel, "拡大のしかた", "Scaling"},
    {K::kScalingSmooth, "settings.scaling.smooth", P::kSettingsValue, "形を保つ (Smooth)",
     "Keep the shape (Smooth)"},
    {K::kScalingWhole, "settings.scaling.whole", P::kSettingsValue, "整数倍 (Whole)",
     "Whole steps (Whole)"},
    {K::kScalingStretch, "settings.scaling.stretch", P::kSettingsValue, "引き伸ばす (Stretch)",
     "Fill the window (Stretch)"},
    {K::kVSync, "settings.vsync", P::kSettingsLabel, "垂直同期", "VSync"},
    {K::kOn, "settings.on", P::kSettingsValue, "オン", "On"},
    {K::kOff, "settings.off", P::kSettingsValue, "オフ", "Off"},
    {K::kRenderer, "settings.renderer", P::kSettingsLabel, "描画 (次の起動から)",
     "Renderer (from next start)"},
    {K::kRendererSoftware, "settings.renderer.software", P::kSettingsValue,
     "ソフトウェア (software)", "Software (software)"},
    {K::kRendererAccelerated, "settings.renderer.accelerated", P::kSettingsValue,
     "グラフィックカード (accelerated)", "Graphics card (accelerated)"},
    {K::kRendererAuto, "settings.renderer.auto", P::kSettingsValue, "自動 (auto)",
     "Automatic (auto)"},
    {K::kDrawThreads, "settings.draw_threads", P::kSettingsLabel, "描画のスレッド数",
     "Drawing threads"},
    {K::kAutomatic, "settings.automatic", P::kSettingsValue, "自動", "Automatic"},
    {K::kScreenShake, "settings.screen_shake", P::kSettingsLabel, "画面の揺れ", "Screen shake"},
    {K::kFlashes, "settings.flashes", P::kSettingsLabel, "点滅", "Flashes"},
    {K::kFlashesNormal, "settings.flashes.normal", P::kSettingsValue, "通常", "Normal"},
    {K::kFlashesReduced, "settings.flashes.reduced", P::kSettingsValue, "控えめ", "Reduced"},
    {K::kNone, "settings.none", P::kSettingsValue, "なし", "None"},
    {K::kGlow, "settings.glow", P::kSettingsLabel, "光の強さ", "Glow"},
    {K::kLanguageRow, "settings.language", P::kSettingsLabel, "言語", "Language"},
    // Each language is named in its own words, whichever language is shown.
    {K::kJapaneseName, "settings.language.ja", P::kSettingsValue, "日本語", "日本語"},
    {K::kEnglishName, "settings.language.en", P::kSettingsValue, "English", "English"},
    {K::kNoController, "settings.no_controller", P::kSettingsLine,
     "コントローラはつながっていません", "No controller connected"},
    {K::kController, "settings.controller", P::kSettingsLine, "つながっているコントローラ: %s",
     "Controller connected: %s"},
    {K::kAssignKey, "settings.assign_key", P::kSettingsLine,
     "割り当てるキーを押してください (Esc: 取り消し)", "Press the key to use (Esc: cancel)"},
    {K::kAssignButton, "settings.assign_button", P::kSettingsLine,
     "割り当てるボタンを押してください (Esc: 取り消し)", "Press the button to use (Esc: cancel)"},
    {K::kSettingsHelp, "settings.help", P::kSettingsLine,
     "↑↓: 選ぶ   ←→: 変える   %s: 決定   %s / Esc: 戻る",
     "↑↓: choose   ←→: change   %s: OK   %s / Esc: back"},

    {K::kRecordFirstStart, "records.first_start", P::kScreenLine,
     "最初に起動した日時 : 西暦%04d年%02d月%02d日%02d時%02d分%02d秒",
     "First started : %04d-%02d-%02d %02d:%02d:%02d"},
    {K::kRecordStarts, "records.starts", P::kScreenLine, "起動回数 : %d 回", "Times started : %d"},
    {K::kRecordPlayTime, "records.play_time", P::kScreenLine,
     "合計起動時間 : %d時間%d分%d秒 , %dフレーム", "Total time : %dh %dm %ds , %d frames"},
    {K::kRecordFrameRate, "records.frame_rate", P::kScreenLine,
     "初回起動時からの平均フレームレート : %lf FPS",
     "Average frame rate since the first start : %lf FPS"},
    {K::kRecordGamePoints, "records.game_points", P::kScreenLine, "ゲームポイント : %d Points",
     "Game points : %d Points"},
    {K::kRecordHighScore, "records.high_score", P::kScreenLine, "Normalモードハイスコア : %d",
     "Normal mode high score : %d"},
    {K::kRecordDefeated, "records.defeated", P::kScreenLine, "倒した敵の総数 : %d 体",
     "Enemies defeated : %d"},
    {K::kRecordShots, "records.shots", P::kScreenLine, "発射した弾の総数 : %d 発",
     "Shots fired : %d"},
    {K::kRecordClones, "records.clones", P::kScreenLine, "作成したクローンの総数 : %d 体",
     "Clones made : %d"},
    {K::kRecordGameOvers, "records.game_overs", P::kScreenLine, "ゲームオーバー回数 : %d 回",
     "Game overs : %d"},
    {K::kRecordContinues, "records.continues", P::kScreenLine, "コンティニュー回数 : %d 回",
     "Continues : %d"},
    {K::kRecordClears, "records.clears", P::kScreenLine, "クリア回数 : %d 回", "Clears : %d"},
    {K::kRecordNoContinueClears, "records.no_continue_clears", P::kScreenLine,
     "ノーコンティニュークリア回数 : %d 回！！！", "No-continue clears : %d !!!"},
    {K::kRecordErrorStops, "records.error_stops", P::kScreenLine,
     "検出可能なエラーによりゲームが停止した回数 : %d 回 ",
     "Games stopped by an error the game caught : %d "},
    {K::kRecordTamper, "records.tamper", P::kScreenLine, "チート検出回数 : %d 回  チートはやめてね",
     "Cheats detected : %d  Please play fair"},
    {K::kBackWithA, "screen.back", P::kScreenLine, "Aキーで戻る", "A: back"},

    {K::kOutcomeClear, "theatre.clear", P::kScreenLine, "クリア", "Clear"},
    {K::kOutcomeGameOver, "theatre.game_over", P::kScreenLine, "ゲームオーバー", "Game over"},
    {K::kOutcomeQuit, "theatre.quit", P::kScreenLine, "中断", "Quit"},
    {K::kRouteGround, "theatre.route.ground", P::kScreenLine, "地上ルート", "Ground route"},
    {K::kRouteOrbit, "theatre.route.orbit", P::kScreenLine, "空ルート", "Sky route"},
    {K::kReplayGone, "theatre.gone", P::kScreenLine, "この記録のリプレイはもう残っていません。(%s)",
     "This record's replay is no longer kept. (%s)"},
    {K::kReplayDamaged, "theatre.damaged", P::kScreenLine,
     "このリプレイは壊れていて再生できません。(%s)",
     "This replay is damaged and cannot play. (%s)"},
    {K::kReplayUnreadable, "theatre.unreadable", P::kScreenLine, "このリプレイを読めません。(%s)",
     "This replay cannot be read. (%s)"},
    {K::kReplayNoRandomState, "theatre.no_random_state", P::kScreenLine,
     "このリプレイは壊れていて再生できません。(%s: 乱数の状態が読めません)",
     "This replay is damaged and cannot play. (%s: no random state)"},
    {K::kReplayOtherStage, "theatre.other_stage", P::kScreenLine,
     "ステージのデータが記録したときと異なるため再生できません。(記録時:%016llx 現在:%016llx)",
     "The stage has changed since recording. (then:%016llx now:%016llx)"},
    {K::kScoreRow, "theatre.score_row", P::kScreenLine, "%2d位  %lld点  %s  %s",
     "%2d.  %lld pts  %s  %s"},
    {K::kDamagedFile, "theatre.damaged_file", P::kScreenLine, "壊れたファイル  %s",
     "Damaged file  %s"},
    {K::kPracticeOutcome, "theatre.practice_outcome", P::kScreenLine, "練習%d波〜 %s",
     "Practice from %d: %s"},
    {K::kReplayRow, "theatre.replay_row", P::kScreenLine, "%s  %s  %lld点  %d波  %s%s%s",
     "%s  %s  %lld pts  wave %d  %s%s%s"},
    {K::kReplayListTitle, "theatre.replays_title", P::kScreenLine, "リプレイ   (→ スコア表)",
     "Replays   (→ Scores)"},
    {K::kScoreListTitle, "theatre.scores_title", P::kScreenLine,
     "スコア表 (ベスト10)   (← リプレイ)", "Scores (best 10)   (← Replays)"},
    {K::kNoReplays, "theatre.no_replays", P::kScreenLine,
     "まだリプレイがありません。ゲームを遊ぶと残ります。",
     "No replays yet. Every game you play is kept here."},
    {K::kNoScores, "theatre.no_scores", P::kScreenLine, "まだ記録がありません。", "No scores yet."},
    {K::kTheatreHelp, "theatre.help", P::kScreenLine, "↑↓:選ぶ  ←→:ページ  C:再生  Aキーで戻る",
     "↑↓:choose  ←→:page  C:play  A:back"},
    {K::kPlaybackBar, "playback.bar", P::kPlaybackBar,
     "%s %d× %s / %s   Space:%s  ←→:速さ  C:コマ送り  A:一覧へ",
     "%s %d× %s / %s   Space:%s  ←→:speed  C:step  A:to the list"},
    {K::kPlaybackPlay, "playback.play", P::kPlaybackBar, "再生", "play"},
    {K::kPlaybackPause, "playback.pause", P::kPlaybackBar, "一時停止", "pause"},
    {K::kPlaybackMismatch, "playback.mismatch", P::kPlaybackBar,
     "フレーム%llu の %s が記録と一致しません。", "Frame %llu: %s differs from the recording."},

    {K::kPracticeTitle, "practice.title", P::kScreenLine, "練習", "Practice"},
    {K::kPracticeNothing, "practice.nothing", P::kScreenLine,
     "まだ練習できるウェーブがありません。", "No wave to practise yet."},
    {K::kPracticeHow, "practice.how", P::kScreenLine, "ゲームで進んだウェーブから練習できます。",
     "You can practise every wave you have reached in a game."},
    {K::kPracticeHeading, "practice.heading", P::kScreenLine,
     "練習 (統計・ハイスコア・スコア表には数えません)",
     "Practice (not counted in records, high score or scores)"},
    {K::kPracticeWave, "practice.wave", P::kScreenLine, "ウェーブ : < %d >   (1〜%d)",
     "Wave  : < %d >   (1 to %d)"},
    {K::kPracticeLevel, "practice.level", P::kScreenLine, "レベル   : < %d >   (1〜%d)",
     "Level : < %d >   (1 to %d)"},
    {K::kPracticeHelp, "practice.help", P::kScreenLine,
     "↑↓:選ぶ  ←→:変える  C:はじめる  Aキーで戻る", "↑↓:choose  ←→:change  C:start  A:back"},

    {K::kCountDamage, "count.damage", P::kCountLine, "Recieved Damage %d", "Damage Taken %d"},
    {K::kCountExploded, "count.exploded", P::kCountLine, "Exploded Enemy %d",
     "Enemies Exploded %d"},
    {K::kCountClones, "count.clones", P::kCountLine, "Maked Clone %d", "Clones Made %d"},
    {K::kNoContinueClear, "result.no_continue", P::kResultLine, "No continue clear!!! Score*2",
     "No-continue clear!!! Score x2"},
    {K::kCreditsTitle, "credits.title", P::kResultLine, "--Material provided--", "-- Credits --"},
    {K::kSoundCreditsTitle, "credits.sound", P::kResultLine, "SoundEffect", "Sound Effects"},
};
// Text takes an entry by its position and does not read the key column, so the table must follow
// the order of TextKey exactly. The check compares counts only: the array takes its size from its
// entries and kTextCount grows with the enum, so a key added without an entry stops the build, but
// two entries in each other's place still compile. With the first two swapped,
// Text(TextKey::kTitleStart, Language::kEnglish) would return "Manual". A new text goes in at the
// same place in both lists, before kTextKeyCount.
static_assert(sizeof kTexts / sizeof kTexts[0] == kTextCount, "one entry per key");

// Formats in two passes: the first only measures, the second writes into a string of just the
// right size, so a long controller name or file name is never cut by a fixed buffer. The caller
// starts args and must end it; after this call args has been read and may only be ended. The
// result is empty both when the filled-in text is empty and when vsnprintf reports an error, so a
// caller cannot tell the two apart.
std::string VFormat(const char* format, va_list args) {
  va_list again;
  // The measuring pass uses up args, and a va_list that has been read cannot be read again from
  // its start. The copy must be taken before that pass, so that the writing pass sees the same
  // arguments from the first one on.
  va_copy(again, args);
  // With no buffer and a size of 0, vsnprintf writes nothing and returns the length the whole text
  // would have, without the closing null. It counts bytes, not characters, which matters for the
  // Japanese texts, where one character can take several bytes.
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text;
  // A negative length is vsnprintf's error value. It must not reach the cast below, where it would
  // turn into a huge size_t.
  if (length > 0) {
    // vsnprintf always keeps one byte of its buffer for the closing null, so the string needs one
    // byte more than the text while it is written. "Clears : %d" with 12 gives "Clears : 12": the
    // length is 11 and the buffer 12 bytes. With a buffer of 11 the last digit would be lost.
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    // Takes the closing null off again, back to 11 bytes in that example. Left in, it would count
    // in size() and sit in the middle of any text joined on behind.
    text.resize(static_cast<size_t>(length));
  }
  // Each va_copy needs its own va_end in the same function, also when nothing was written, so this
  // stays outside the if.
  va_end(again);
  return text;
}

}  // namespace

// Returns the raw entry: conversions such as %d are still in it, so a text that has them goes
// through FormatText or FormatTextIn before it is shown. The pointer is to a string literal, or to
// an empty one for a bad key. It is never null, stays valid for the whole run and must not be
// freed.
const char* Text(TextKey key, Language language) {
  const int index = static_cast<int>(key);
  // Keeps a number outside the enum, for instance one cast from an int, from reading beyond the
  // table. kTextKeyCount equals kTextCount and so also gives the empty text; the last key with an
  // entry is the one just before it.
  if (index < 0 || index >= kTextCount) return "";
  const CatalogueText& entry = kTexts[index];
  // English is the only language tested for, so any other value falls to the Japanese column: kOn
  // gives "On" for kEnglish and "オン" otherwise. A third language needs a column in CatalogueText
  // and a case here.
  return language == Language::kEnglish ? entry.english : entry.japanese;
}

// Looks the language up on every call and keeps nothing. A pointer held from before a change of
// language still shows the old wording, so ask again whenever the text is drawn.
const char* Text(TextKey key) { return Text(key, CurrentLanguage()); }

// The format is only found at run time, so the arguments must match the entry in number, order and
// type, and both languages must have the same conversions in the same order. kScoreRow with 1,
// 5000LL, "Clear" and "Ground route" gives " 1.  5000 pts  Clear  Ground route" in English. A
// plain int for %lld or a std::string for %s is undefined behaviour: pass a long long and c_str().
std::string FormatText(TextKey key, ...) {
  va_list args;
  va_start(args, key);
  // C++ cannot hand "..." on to another variadic function, so this and FormatTextIn each open
  // their own list and share VFormat, which takes a va_list.
  std::string text = VFormat(Text(key), args);
  va_end(args);
  return text;
}

// Works as FormatText does but leaves the player's choice aside: kRecordStarts with 5 gives "Times
// started : 5" for kEnglish and "起動回数 : 5 回" for kJapanese, whatever CurrentLanguage says. The
// language comes first because va_start needs the last named parameter, and the values to fill in
// follow the key.
std::string FormatTextIn(Language language, TextKey key, ...) {
  va_list args;
  va_start(args, key);
  std::string text = VFormat(Text(key, language), args);
  va_end(args);
  return text;
}

// Gives the table itself, not a copy. It has no closing entry, so a loop must stop at kTextCount,
// and the entry at index i belongs to the key with the number i.
const CatalogueText* TextCatalogue() { return kTexts; }

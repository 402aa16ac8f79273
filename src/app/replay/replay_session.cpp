/*
 * Ties one run to a replay: it seeds the random numbers, feeds recorded or built-in input, records
 * what the game read and compares check values. Open comes first, then StageReady before any frame
 * is recorded. A frame then runs through BeginFrame, which moves the clock and feeds input,
 * InputRead, which counts the frame and digests and records its input, and FrameDone, which writes
 * and compares checks. Since recording takes the input as the game read it, a playback can itself
 * be recorded. Finish closes the recording and gives the verdict.
 */
#include "app/replay/replay_session.h"

#include <filesystem>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "app/replay/digest.h"
#include "app/replay/replay_reader.h"
#include "base/check_values.h"
#include "base/log.h"
#include "kit/input.h"
#include "kit/system.h"
#include "kit/window.h"
#include "scene/key.h"

namespace {

constexpr int kKeyCount = 256;
// The cosmetic numbers follow the seed too, so a playback also looks like its recording; mixed
// with a constant so the two generators never run in step.
constexpr uint32_t kCosmeticSeedMix = 0x9E3779B9u;

bool SameFile(const std::string& a, const std::string& b) {
  // equivalent sees through links but needs files that exist, and the recording may not exist yet.
  // Then the normalised paths decide, so "a/../x.rep" matches "x.rep".
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  return std::filesystem::absolute(a, error).lexically_normal() ==
         std::filesystem::absolute(b, error).lexically_normal();
}

}  // namespace

ReplaySession::~ReplaySession() {
  Finish();
  if (playing_ || autoplayer_) {
    kit::input::UseFedInput(false);
    kit::win::UseFrameClock(false);
  }
}

bool ReplaySession::Open(const ReplayOptions& options, std::string* error) {
  if (!options.play.empty()) {
    if (!ReplayReader::Load(options.play, &replay_, error)) return false;
    // Has to be settled before writer_.Open, which truncates its file.
    if (!options.record.empty() && SameFile(options.play, options.record)) {
      *error = options.record + ": the recording would overwrite the replay being played";
      return false;
    }
  }
  if (options.play.empty()) {
    seed_ = options.seed ? *options.seed : std::random_device{}();
  } else {
    seed_ = replay_.seed;
  }
  if (!options.record.empty() && !writer_.Open(options.record, seed_, error)) return false;

  // The returns with false all lie above, so a failed Open leaves the seeds, the input source and
  // the clock as they were.
  kit::sys::SeedRand(seed_);
  kit::sys::SeedCosmeticRand(seed_ ^ kCosmeticSeedMix);
  if (!options.play.empty()) {
    playing_ = true;
    kit::input::UseFedInput(true);
    kit::win::UseFrameClock(true);
    if (options.verify) verifier_ = std::make_unique<ReplayVerifier>(replay_.checks);
  }
  if (options.autoplay) {
    // The built-in player's input goes in where a replay's would, on the same steady clock,
    // so that its recording plays back frame for frame.
    autoplayer_ = std::make_unique<Autoplayer>(Autoplayer::StyleFromEnvironment());
    kit::input::UseFedInput(true);
    kit::win::UseFrameClock(true);
  }
  return true;
}

void ReplaySession::StageReady(uint64_t digest, std::optional<uint64_t> pack) {
  // The writer puts its header out ahead of the first line it writes, so a digest that arrives
  // after that never reaches the file.
  writer_.SetStage(digest);
  if (pack) writer_.SetPack(*pack);
  // The stage digest tells that the data differs; these lines tell whether a pack is why.
  if (playing_ && replay_.pack != pack) {
    // The two are known to differ, so when one is empty the other holds a value and can be
    // dereferenced.
    if (!pack) {
      Log("warning: the replay was recorded with a stage pack (digest %s); play it with --pack "
          "DIR\n",
          Digest::Hex(*replay_.pack).c_str());
    } else if (!replay_.pack) {
      Log("warning: the replay was recorded without a stage pack\n");
    } else {
      Log("warning: the replay was recorded with another stage pack (recorded: %s now: %s)\n",
          Digest::Hex(*replay_.pack).c_str(), Digest::Hex(*pack).c_str());
    }
  }
  if (playing_ && replay_.stage && *replay_.stage != digest) {
    Log("警告:リプレイを記録したときとステージのデータが異なります。再生がずれることがあります。"
        "(記録時:%s 現在:%s)\n",
        Digest::Hex(*replay_.stage).c_str(), Digest::Hex(digest).c_str());
  }
}

void ReplaySession::BeginFrame() {
  if (autoplayer_) {
    kit::win::StepFrameClock();
    FeedAutoplay();
    return;
  }
  if (!playing_) return;
  kit::win::StepFrameClock();
  FeedFrame();
}

void ReplaySession::FeedFrame() {
  // Each input entry covers count frames. With counts 3 and 2, frames 1 to 3 get the first entry,
  // 4 and 5 the second, and from frame 6 on nothing is held. The loop also steps over entries with
  // count 0.
  while (input_left_ == 0 && input_index_ < replay_.input.size()) {
    input_left_ = replay_.input[input_index_].count;
    if (input_left_ == 0) ++input_index_;
  }
  if (input_left_ == 0) {
    // Past the last input line nothing is held.
    kit::input::Feed(0, nullptr);
    return;
  }
  const ReplayInput& input = replay_.input[input_index_];
  unsigned char keys[kKeyCount] = {};
  for (int key : input.keys) keys[key] = 1;
  kit::input::Feed(static_cast<int>(input.pad), keys);
  if (--input_left_ == 0) ++input_index_;
}

void ReplaySession::FeedAutoplay() {
  // frame_ counts the frames already read; this one is the next.
  kit::input::Feed(autoplayer_->NextInput(frame_ + 1), nullptr);
}

void ReplaySession::InputRead(const Key& key) {
  // Counted even when nothing is recorded or played back, since the autoplayer's next input
  // depends on it. The first frame is 1, as in check lines.
  ++frame_;
  if (!active()) return;
  const auto bits = static_cast<uint32_t>(key.HeldBits());
  std::vector<int> held;
  for (int code = 0; code < kKeyCount; ++code) {
    if (key.IsRawHeld(code)) held.push_back(code);
  }
  Digest digest;
  // The previous digest goes in first, so the value stands for the whole input history and not
  // just for this frame.
  digest.Add(&input_digest_, sizeof input_digest_);
  digest.Add(bits);
  for (int code : held) digest.Add(static_cast<uint32_t>(code));
  digest.Add(static_cast<uint32_t>(kKeyCount));  // the end of the frame's keys
  input_digest_ = digest.value();
  writer_.AddFrame(bits, held);
}

CheckValues ReplaySession::TakeCheckValues() const {
  CheckValues values;
  // What runs in every frame: the input the game saw and how much chance it used.
  values.Add("input", Digest::Hex(input_digest_));
  values.AddUnsigned("draws", kit::sys::RandDraws());
  CheckValueSources::GetInstance().Collect(values);
  return values;
}

bool ReplaySession::FrameDone() {
  if (autoplayer_ && autoplayer_->Finished()) return false;
  if (!active()) return true;
  const bool record_now = writer_.IsOpen() && frame_ % kReplayCheckInterval == 0;
  // With no check left NextFrame is empty and equals no frame, so the values are not gathered for
  // nothing.
  const bool verify_now = verifier_ && verifier_->NextFrame() == frame_;
  if (!record_now && !verify_now) return true;
  const CheckValues values = TakeCheckValues();
  if (record_now) {
    // Recorded before the comparison below, so a playback that is being recorded also keeps the
    // values of the frame where it parted.
    for (const auto& [name, value] : values.entries()) writer_.AddCheck(frame_, name, value);
    writer_.Flush();
  }
  if (!verify_now || verifier_->Compare(frame_, values)) return true;
  const auto& difference = *verifier_->difference();
  Log("リプレイの検証:フレーム%llu の %s が一致しません。(記録:%s 再生:%s)\n",
      static_cast<unsigned long long>(difference.frame), difference.name.c_str(),
      difference.recorded.c_str(), difference.played.c_str());
  return false;
}

int ReplaySession::Finish() {
  // The destructor calls this too; only the first call gives the verdict, later ones return 0.
  if (finished_) return 0;
  finished_ = true;
  if (autoplayer_) Log("%s\n", autoplayer_->Summary(frame_).c_str());
  writer_.Close();
  if (!verifier_) return 0;
  if (verifier_->difference()) return kExitDesync;  // logged when it was found
  // A check is still waiting, so the run ended too soon and counts as a desync although the values
  // compared so far matched. A replay without checks goes on to the success below.
  if (const auto next = verifier_->NextFrame()) {
    Log("リプレイの検証:フレーム%llu の確認値に届く前に終了しました。(%zu/%zu 件一致)\n",
        static_cast<unsigned long long>(*next), verifier_->compared(), verifier_->total());
    return kExitDesync;
  }
  Log("リプレイの検証:確認値 %zu 件がすべて一致しました。\n", verifier_->total());
  return 0;
}

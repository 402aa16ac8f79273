/*
 * Writes replay text in two ways. ReplayWriter streams a run: AddFrame gathers equal frames into
 * one pending line, AddCheck queues finished lines, and Flush puts out header, input and checks in
 * that order. Open must come before SetStage and SetPack, as it clears both digests, and those two
 * must come before the first line is written. FormatReplay builds text from a Replay already in
 * memory.
 */
#include "app/replay/replay_writer.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/replay/replay.h"
#include "base/log.h"

ReplayWriter::~ReplayWriter() { Close(); }

bool ReplayWriter::Open(const std::string& path, uint32_t seed, std::string* error) {
  Close();
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    *error = path + ": cannot create the recording";
    return false;
  }
  path_ = path;
  seed_ = seed;
  stage_.reset();
  pack_.reset();
  header_written_ = false;
  pending_count_ = 0;
  pending_checks_.clear();
  return true;
}

void ReplayWriter::AddFrame(uint32_t pad, const std::vector<int>& keys) {
  // Frames with pads 1, 1 and 0 and no keys first leave a count of 2 pending; the third then
  // writes "2 1" and starts a run of its own.
  if (pending_count_ > 0 && pad == pending_pad_ && keys == pending_keys_) {
    ++pending_count_;
    return;
  }
  WritePendingInput();
  pending_count_ = 1;
  pending_pad_ = pad;
  pending_keys_ = keys;
}

// Name and value must be single words, since the reader splits the line at blanks and wants
// exactly four words.
void ReplayWriter::AddCheck(uint64_t frame, const std::string& name, const std::string& value) {
  pending_checks_.push_back("check " + std::to_string(frame) + " " + name + " " + value);
}

void ReplayWriter::Flush() {
  if (!out_.is_open()) return;
  WriteHeader();
  // The pending line goes out ahead of the checks, so a check follows the input of its frame. This
  // also ends the run: input held across a flush shows up as two lines.
  WritePendingInput();
  pending_count_ = 0;
  for (const std::string& line : pending_checks_) out_ << line << '\n';
  pending_checks_.clear();
  out_.flush();
  if (!out_) Log("リプレイを書き込めませんでした。(%s)\n", path_.c_str());
}

void ReplayWriter::Close() {
  if (!out_.is_open()) return;
  Flush();
  out_.close();
}

void ReplayWriter::WriteHeader() {
  if (header_written_) return;
  header_written_ = true;
  out_ << kReplayMagic << ' ' << kReplayVersion << '\n';
  out_ << "seed " << seed_ << '\n';
  if (stage_) {
    // Sixteen digits and the terminator. The zero padding matters because the reader wants exactly
    // 16 digits: 0x2a is written as "000000000000002a".
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(*stage_));
    out_ << "stage " << digest << '\n';
  }
  if (pack_) {
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(*pack_));
    out_ << "pack " << digest << '\n';
  }
}

void ReplayWriter::WritePendingInput() {
  if (pending_count_ == 0) return;
  WriteHeader();
  char pad[16];
  std::snprintf(pad, sizeof pad, "%X", pending_pad_);
  out_ << pending_count_ << ' ' << pad;
  for (int key : pending_keys_) out_ << ' ' << key;
  out_ << '\n';
  pending_count_ = 0;
}

std::string FormatReplay(const Replay& replay) {
  std::ostringstream out;
  out << kReplayMagic << ' ' << kReplayVersion << '\n';
  for (const auto& [name, value] : replay.info) {
    out << kReplayInfoMark << ' ' << name;
    if (!value.empty()) out << ' ' << value;
    out << '\n';
  }
  out << "seed " << replay.seed << '\n';
  if (replay.stage) {
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(*replay.stage));
    out << "stage " << digest << '\n';
  }
  // Checks go after the input of their frame, as a recording writes them.
  std::vector<ReplayCheck> checks = replay.checks;
  std::stable_sort(checks.begin(), checks.end(),
                   [](const ReplayCheck& a, const ReplayCheck& b) { return a.frame < b.frame; });
  size_t next_check = 0;
  uint64_t frame = 0;
  char pad[16];
  for (const ReplayInput& input : replay.input) {
    frame += input.count;
    std::snprintf(pad, sizeof pad, "%X", input.pad);
    out << input.count << ' ' << pad;
    for (int key : input.keys) out << ' ' << key;
    out << '\n';
    // Here frame is the last frame covered by the input lines so far. With counts 3 and 2, a check
    // of frame 2 follows the first line and one of frame 4 the second.
    for (; next_check < checks.size() && checks[next_check].frame <= frame; ++next_check) {
      const ReplayCheck& check = checks[next_check];
      out << "check " << check.frame << ' ' << check.name << ' ' << check.value << '\n';
    }
  }
  // Checks beyond the last input line are kept and go at the end.
  for (; next_check < checks.size(); ++next_check) {
    const ReplayCheck& check = checks[next_check];
    out << "check " << check.frame << ' ' << check.name << ' ' << check.value << '\n';
  }
  return out.str();
}

// Writes the replay of a run as it goes. Frames with the same input share one line. What has
// been gathered goes to the disk at every flush (the session flushes once a second), so a
// crash loses at most the last second of a recording.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

struct Replay;

// The whole of `replay` as the file holds it: the header and info lines, the seed and stage,
// then the input and the checks in frame order.
std::string FormatReplay(const Replay& replay);

class ReplayWriter {
 public:
  ReplayWriter() = default;
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  // Creates or truncates the file; false with `error` when it cannot.
  bool Open(const std::string& path, uint32_t seed, std::string* error);
  bool IsOpen() const { return out_.is_open(); }
  // The stage digest joins the header, which is written at the first flush.
  void SetStage(uint64_t digest) { stage_ = digest; }
  // So does the stage pack's, when the run plays one.
  void SetPack(uint64_t digest) { pack_ = digest; }

  void AddFrame(uint32_t pad, const std::vector<int>& keys);
  void AddCheck(uint64_t frame, const std::string& name, const std::string& value);
  // Writes out everything gathered so far and hands it to the system.
  void Flush();
  void Close();

 private:
  void WriteHeader();
  void WritePendingInput();

  std::ofstream out_;
  std::string path_;
  uint32_t seed_ = 0;
  std::optional<uint64_t> stage_;
  std::optional<uint64_t> pack_;
  bool header_written_ = false;
  uint64_t pending_count_ = 0;
  uint32_t pending_pad_ = 0;
  std::vector<int> pending_keys_;
  std::vector<std::string> pending_checks_;
};

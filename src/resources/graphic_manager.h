// Every still picture of the game by a short text ID, loaded once at start-up from the list.
#pragma once

#include <string>
#include <unordered_map>

class GraphicManager {
 public:
  static constexpr const char* kList = "graph_list.csv";
  using Table = std::unordered_map<std::string, int>;

  static GraphicManager& GetInstance();
  GraphicManager();
  ~GraphicManager();
  GraphicManager(const GraphicManager&) = delete;
  GraphicManager& operator=(const GraphicManager&) = delete;

  // Loads "graph_list.csv"; 0, or -1 when the list cannot be read.
  int Init();
  // Frees every picture and forgets the list, as before Init.
  void Reset();
  // The picture of that ID, or -1 (logged) when there is none.
  int GetGraphHandle(const std::string& id) const;
  const Table& table() const { return table_; }
  bool IsInitialized() const { return initialized_; }

 private:
  void AddPicture(const std::string& id, const std::string& file);

  Table table_;
  bool initialized_ = false;
};

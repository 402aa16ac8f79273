#include "resources/init_datas.h"

#include <boost/lexical_cast.hpp>

namespace InitDatas {

void LoadInitData(const char* path) {
  if (path == nullptr) path = INILoader::Path();
  if (INILoader::LoadINI(path) == -1) {
    throw init_datas_error(std::string("初期データ定義ファイル\"") + path +
                           "\"を読み込めませんでした。");
  }
}

IniSection GetSection(const std::string& name) {
  const IniSections& store = INILoader::Store();
  auto found = store.find(name);
  if (found == store.end()) {
    throw init_datas_error("指定されたセクション\"" + name + "\"は存在しません。");
  }
  return found->second;
}

const std::string& Lookup(const IniSection& section, const std::string& key) {
  auto found = section.find(key);
  // The text names the key, so the log line tells what to add to the settings.
  if (found == section.end()) throw std::out_of_range("キー\"" + key + "\"がありません。");
  return found->second;
}

int ToInt(const std::string& value) { return boost::lexical_cast<int>(value); }

namespace {

// A value quoted in a log line is cut short after this many bytes, between two characters.
constexpr size_t kQuotedValueBytes = 64;

std::string Quoted(const std::string& value) {
  if (value.size() <= kQuotedValueBytes) return value;
  size_t end = kQuotedValueBytes;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return value.substr(0, end) + "…";
}

}  // namespace

BadNumber::BadNumber(const std::string& key, const std::string& value)
    : boost::bad_lexical_cast(typeid(std::string), typeid(int)),
      text_("キー\"" + key + "\"の値「" + Quoted(value) + "」は数ではありません。") {}

int LookupInt(const IniSection& section, const std::string& key) {
  const std::string& value = Lookup(section, key);
  try {
    return ToInt(value);
  } catch (const boost::bad_lexical_cast&) {
    // Named as a missing key is, so the log line tells which setting to mend.
    throw BadNumber(key, value);
  }
}

int GetInt(const std::string& section, const std::string& key) {
  return LookupInt(GetSection(section), key);
}

}  // namespace InitDatas

namespace {

std::pair<int, int>& KeptDrawSize() {
  static std::pair<int, int> size{-1, -1};
  return size;
}

}  // namespace

std::pair<int, int> GetDrawSize() {
  auto& size = KeptDrawSize();
  if (size.first < 0 || size.second < 0) {
    const IniSection init = InitDatas::GetSection("Init");
    size.first = InitDatas::LookupInt(init, "DrawWidth");
    size.second = InitDatas::LookupInt(init, "DrawHeight");
  }
  return size;
}

void ResetDrawSize() { KeptDrawSize() = {-1, -1}; }

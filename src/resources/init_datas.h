// Reading settings: fetch a section, look a key up, convert its value. Each step has its own
// exception, which the caller reports in its own words.
#pragma once

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#include "resources/ini_loader.h"

namespace InitDatas {

class init_datas_error : public std::domain_error {
 public:
  explicit init_datas_error(const std::string& what) : std::domain_error(what) {}
};

// Loads "velmora.ini" (the settings file in force, without a path); raises init_datas_error
// when it cannot be read.
void LoadInitData(const char* path = nullptr);
// A copy of the named section; raises init_datas_error when there is none.
IniSection GetSection(const std::string& name);

// The value under `key`; raises std::out_of_range, naming the key, when it is absent.
const std::string& Lookup(const IniSection& section, const std::string& key);
// The whole text must be a decimal integer with an optional sign; raises
// boost::bad_lexical_cast otherwise.
int ToInt(const std::string& value);
// Lookup and ToInt in one. A value that is no number raises BadNumber, a
// boost::bad_lexical_cast whose text names the key and the value.
int LookupInt(const IniSection& section, const std::string& key);
// GetSection and LookupInt in one.
int GetInt(const std::string& section, const std::string& key);

class BadNumber : public boost::bad_lexical_cast {
 public:
  BadNumber(const std::string& key, const std::string& value);
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

}  // namespace InitDatas

// The drawing surface's size from the settings, read once and kept.
std::pair<int, int> GetDrawSize();
// Forgets the kept size so that the next call reads the settings again (for tests).
void ResetDrawSize();

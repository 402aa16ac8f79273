#include "script_api/script_reference.h"

#include <cxxabi.h>
#include <lauxlib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/lua_binding.h"
#include "script/script_sandbox.h"
#include "script/script_states.h"
#include "script_api/script_api.h"

namespace script_api {

namespace {

using lua_binding::Recorder;

struct StateDescription {
  const char* name;
  lua_State* (*create)();
  const char* runs;
};
const StateDescription kStates[] = {
    {"mover", &script_states::CreateMoverState,
     "the enemy movers (`EnemyMover*.lua`): one coroutine per enemy, handed its `Enemy`"},
    {"trigger", &script_states::CreateTriggerState,
     "the trigger conditions (`Trigger*.lua`): they may only ask the game questions"},
    {"event", &script_states::CreateEventState,
     "the events (`Event*.lua`): coroutines that tell the story, handed the `Game`"},
    {"initializer", &script_states::CreateInitializerState,
     "the stage initializers (`GameInitializer*.lua`): they set the stage up"},
};
constexpr int kStateCount = 4;
constexpr unsigned kAllStates = (1u << kStateCount) - 1;

std::string Demangled(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name != nullptr ? name.get() : type.name();
}

std::string TypeName(lua_State* state, const std::type_info& type) {
  if (type == typeid(int) || type == typeid(long) || type == typeid(unsigned)) return "integer";
  if (type == typeid(double) || type == typeid(float)) return "number";
  if (type == typeid(bool)) return "boolean";
  if (type == typeid(std::string) || type == typeid(const char*)) return "string";
  if (const lua_binding::ClassInfo* info = lua_binding::FindClass(state, type)) return info->name;
  return Demangled(type);
}

// "(a, b) -> r" of a member, "(...)" where the registration gave nothing.
std::string Arguments(lua_State* state, lua_binding::Describe describe, bool with_result) {
  if (describe == nullptr) return "(...)";
  const lua_binding::MemberSignature signature = describe();
  if (signature.text != nullptr) return signature.text;
  std::string text = "(";
  for (size_t i = 0; i < signature.arguments.size(); ++i) {
    if (i > 0) text += ", ";
    text += TypeName(state, *signature.arguments[i]);
  }
  text += ")";
  if (with_result && signature.result != nullptr) {
    text += " -> " + TypeName(state, *signature.result);
  }
  return text;
}

struct Row {
  std::string text;
  unsigned states = 0;
};

struct Owner {
  std::string name;
  bool is_class = false;
  std::string base;
  unsigned states = 0;
  std::vector<Row> rows;

  void Add(const std::string& text, unsigned state_bit) {
    for (Row& row : rows) {
      if (row.text == text) {
        row.states |= state_bit;
        return;
      }
    }
    rows.push_back({text, state_bit});
  }
};

// Hears the registrations of one state after another and merges what they register.
class ReferenceRecorder : public Recorder {
 public:
  void Start(int state_index) {
    bit_ = 1u << state_index;
    seen_.clear();
  }
  const std::set<std::string>& seen() const { return seen_; }
  const std::vector<Owner>& owners() const { return owners_; }

  void Class(lua_State*, const std::string& name) override {
    Owner& owner = Find(name);
    owner.is_class = true;
  }
  void Base(lua_State*, const std::string& name, const std::string& base) override {
    Find(name).base = base;
  }
  void Table(lua_State*, const std::string& name) override { Find(name); }
  void Member(lua_State* state, const std::string& owner, Kind kind, const std::string& name,
              lua_binding::Describe describe) override {
    std::string text;
    switch (kind) {
      case Kind::kMethod:
        text = "`" + owner + ":" + name + Arguments(state, describe, true) + "`";
        break;
      case Kind::kFunction:
        text = "`" + owner + "." + name + Arguments(state, describe, true) + "`";
        break;
      case Kind::kConstructor:
        text = "`" + name + Arguments(state, describe, true) + "`";
        text += " (constructor)";
        break;
      case Kind::kProperty:
      case Kind::kReadOnlyProperty: {
        std::string type = "?";
        if (describe != nullptr) {
          const lua_binding::MemberSignature signature = describe();
          if (signature.result != nullptr) type = TypeName(state, *signature.result);
        }
        text = "`" + owner + "." + name + "`: " + type +
               (kind == Kind::kReadOnlyProperty ? " (read-only property)" : " (property)");
        break;
      }
    }
    Find(owner).Add(text, bit_);
  }
  void Constant(lua_State*, const std::string& owner, const std::string& name, int value) override {
    Find(owner).Add("`" + owner + "." + name + "` = " + std::to_string(value) + " (constant)",
                    bit_);
  }

 private:
  Owner& Find(const std::string& name) {
    seen_.insert(name);
    for (Owner& owner : owners_) {
      if (owner.name == name) {
        owner.states |= bit_;
        return owner;
      }
    }
    owners_.push_back({name, false, "", bit_, {}});
    return owners_.back();
  }

  unsigned bit_ = 0;
  std::set<std::string> seen_;
  std::vector<Owner> owners_;
};

// What the sandbox left of Lua's own library in the state, by name ("print", "string.format",
// "math.pi"); the refusing stand-ins and the registered names are left out.
void AddLibrary(lua_State* state, const std::set<std::string>& registered, unsigned bit,
                std::map<std::string, unsigned>* library) {
  lua_pushvalue(state, LUA_GLOBALSINDEX);
  lua_pushnil(state);
  while (lua_next(state, -2) != 0) {
    if (lua_type(state, -2) == LUA_TSTRING) {
      const std::string name = lua_tostring(state, -2);
      if (registered.count(name) == 0 && name != "_G" && !script_sandbox::IsRefusal(state, -1)) {
        if (lua_type(state, -1) == LUA_TTABLE) {
          lua_pushnil(state);
          while (lua_next(state, -2) != 0) {
            if (lua_type(state, -2) == LUA_TSTRING && !script_sandbox::IsRefusal(state, -1)) {
              const char* suffix = lua_type(state, -1) == LUA_TFUNCTION ? "(...)" : "";
              (*library)[name + "." + lua_tostring(state, -2) + suffix] |= bit;
            }
            lua_pop(state, 1);
          }
        } else {
          const char* suffix = lua_type(state, -1) == LUA_TFUNCTION ? "(...)" : "";
          (*library)[name + suffix] |= bit;
        }
      }
    }
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
}

std::string StatesText(unsigned states) {
  if (states == kAllStates) return "all";
  std::string text;
  for (int i = 0; i < kStateCount; ++i) {
    if ((states & (1u << i)) == 0) continue;
    if (!text.empty()) text += ", ";
    text += kStates[i].name;
  }
  return text;
}

}  // namespace

std::string GenerateScriptReference() {
  InstallStateApis();
  ReferenceRecorder recorder;
  std::map<std::string, unsigned> library;
  for (int i = 0; i < kStateCount; ++i) {
    recorder.Start(i);
    lua_State* state = nullptr;
    {
      lua_binding::ScopedRecorder scope(&recorder);
      state = kStates[i].create();
    }
    if (state == nullptr) continue;
    AddLibrary(state, recorder.seen(), 1u << i, &library);
    lua_close(state);
  }

  std::ostringstream out;
  out << "# Script reference\n\n"
      << "Generated from the game's script bindings by `velmora-script-reference` (run\n"
      << "`velmora-script-reference > docs/script-api.md` after changing a binding); do not edit\n"
      << "it by hand. A test fails when this file is not what the bindings generate.\n\n"
      << "A stage's scripts run in four kinds of Lua state, each offered only its share:\n\n";
  for (const StateDescription& state : kStates) {
    out << "- **" << state.name << "**: " << state.runs << ".\n";
  }
  out << "\nArguments are checked strictly by Lua type: `integer` and `number` take a number (an\n"
      << "integer argument is cut toward zero and must fit 32 bits; a number must be finite),\n"
      << "`string` a string, `boolean` a boolean, a class name an object of that class. `(...)`\n"
      << "means the function checks its arguments itself. Methods are called with `:`, on an\n"
      << "object (or the class table for a class's own functions); a class finds in its base\n"
      << "what it does not have itself.\n\n"
      << "## Classes and tables\n";
  for (const Owner& owner : recorder.owners()) {
    out << "\n### " << owner.name << "\n\n";
    out << (owner.is_class ? "Class" : "Table of functions");
    if (!owner.base.empty()) out << ", derived from `" << owner.base << "`";
    out << ". States: " << StatesText(owner.states) << ".\n\n";
    if (owner.rows.empty()) continue;
    out << "| Member | States |\n|---|---|\n";
    for (const Row& row : owner.rows)
      out << "| " << row.text << " | " << StatesText(row.states) << " |\n";
  }
  out << "\n## Lua's own library\n\n"
      << "What the sandbox leaves of Lua 5.1's library (see README, \"What stage scripts can\n"
      << "reach\"); everything else answers with an error naming what was asked for.\n\n"
      << "| Name | States |\n|---|---|\n";
  for (const auto& [name, states] : library) {
    out << "| `" << name << "` | " << StatesText(states) << " |\n";
  }
  return out.str();
}

}  // namespace script_api

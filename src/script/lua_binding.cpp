#include "script/lua_binding.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "base/log.h"

namespace lua_binding {

namespace {

// Registry keys: the addresses are unique, the values never read.
const char kClassesKey = 0;
// Marks the metatables of our boxes, so that other userdata are never taken for them: the
// marker's address sits at index 1 of each, where a lookup is cheapest (every call from a
// script into the game checks its object). A script can put no light userdata anywhere.
const char kBoxMarker = 0;
constexpr int kBoxMarkerIndex = 1;

// The classes of one state, freed with it.
struct StateClasses {
  // Held by pointer so that a record keeps its address when the vector grows: by_type, the boxes
  // and derived classes' base lists all point at it.
  std::vector<std::unique_ptr<ClassInfo>> classes;
  std::unordered_map<std::string, ClassInfo*> by_type;
};

int CollectClasses(lua_State* state) {
  if (auto* classes = static_cast<StateClasses*>(lua_touserdata(state, 1)))
    classes->~StateClasses();
  return 0;
}

StateClasses* GetClasses(lua_State* state, bool create) {
  lua_pushlightuserdata(state, const_cast<char*>(&kClassesKey));
  lua_rawget(state, LUA_REGISTRYINDEX);
  auto* classes = static_cast<StateClasses*>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  if (classes != nullptr || !create) return classes;
  // The key waits under the new userdata while its metatable is built, so that the final rawset
  // finds key and value in place.
  lua_pushlightuserdata(state, const_cast<char*>(&kClassesKey));
  classes = new (lua_newuserdata(state, sizeof(StateClasses))) StateClasses();
  lua_newtable(state);
  lua_pushcfunction(state, &CollectClasses);
  lua_setfield(state, -2, "__gc");
  lua_setmetatable(state, -2);
  lua_rawset(state, LUA_REGISTRYINDEX);
  return classes;
}

// A box emptied here is left as an empty box that no longer counts as one of ours, so that
// it is never emptied twice nor used afterwards.
int CollectBox(lua_State* state) {
  Box* box = ToBox(state, 1);
  if (box == nullptr) return 0;
  box->~Box();
  new (box) Box();
  return 0;
}

// Two boxes are the same object when they point at it, as the game sees identity.
int BoxesEqual(lua_State* state) {
  Box* a = ToBox(state, 1);
  Box* b = ToBox(state, 2);
  // Anything that is not a box gives null here and so compares unequal.
  lua_pushboolean(state, a != nullptr && b != nullptr && a->object == b->object);
  return 1;
}

int BoxToString(lua_State* state) {
  Box* box = ToBox(state, 1);
  if (box == nullptr) {
    Error(state, std::string("__tostring: argument 1 must be an object of the game, got ") +
                     luaL_typename(state, 1));
  }
  lua_pushfstring(state, "%s: %p", box->info->name.c_str(), box->object);
  return 1;
}

// Instances look up a property getter first, then the methods and constants of their class
// and its bases. Upvalues: the getters, the class table.
int InstanceIndex(lua_State* state) {
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(1));
  if (!lua_isnil(state, -1)) {
    lua_pushvalue(state, 1);
    lua_call(state, 1, 1);
    return 1;
  }
  lua_pop(state, 1);
  lua_pushvalue(state, 2);
  lua_gettable(state, lua_upvalueindex(2));
  return 1;
}

// Only properties with a setter can be written; anything else is a fault in the script.
// Upvalues: the setters, the getters.
int InstanceNewIndex(lua_State* state) {
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(1));
  if (!lua_isnil(state, -1)) {
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 3);
    lua_call(state, 2, 0);
    return 0;
  }
  lua_pop(state, 1);
  const Box* box = ToBox(state, 1);
  const std::string owner = box != nullptr ? box->info->name : "object";
  const char* key = lua_isstring(state, 2) ? lua_tostring(state, 2) : luaL_typename(state, 2);
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(2));
  if (!lua_isnil(state, -1)) Error(state, owner + "." + key + " is read only");
  Error(state, owner + " has no property \"" + key + "\"");
}

void PushRef(lua_State* state, int ref) { lua_rawgeti(state, LUA_REGISTRYINDEX, ref); }

// Gives the table on top of the stack a metatable whose __index is the table `ref`.
// Scripts see the metatables of our boxes and classes as this, never the tables themselves:
// a script that could take __gc or __index out of one could call them on anything.
void HideMetatable(lua_State* state, const std::string& name) {
  lua_pushlstring(state, name.data(), name.size());
  lua_setfield(state, -2, "__metatable");
}

// Gives the table on top of the stack a metatable whose __index is the table `ref`.
void InheritFrom(lua_State* state, int ref) {
  // An existing metatable is extended, not replaced, so a __call put there by SetConstructor
  // survives.
  if (!lua_getmetatable(state, -1)) lua_newtable(state);
  PushRef(state, ref);
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, -2);
}

// Copies every field of the table at `from` into the table at `to` (absolute indices).
void CopyFields(lua_State* state, int from, int to) {
  lua_pushnil(state);
  while (lua_next(state, from)) {
    lua_pushvalue(state, -2);
    lua_insert(state, -2);
    lua_rawset(state, to);
  }
}

// Fills the table `view` with what an instance sees: the fields of `base_view` (none without
// a base), then the class's `own` over them.
void RebuildView(lua_State* state, int view, int own, int base_view) {
  PushRef(state, view);
  const int at = lua_gettop(state);
  lua_pushnil(state);
  while (lua_next(state, at)) {
    lua_pop(state, 1);
    lua_pushvalue(state, -1);
    lua_pushnil(state);
    lua_rawset(state, at);
  }
  if (base_view != LUA_NOREF) {
    PushRef(state, base_view);
    CopyFields(state, lua_gettop(state), at);
    lua_pop(state, 1);
  }
  PushRef(state, own);
  CopyFields(state, lua_gettop(state), at);
  lua_pop(state, 2);
}

// After a class's properties or its base changed: the views of it and of every class that
// sees its properties, in that order.
void RebuildProperties(lua_State* state, ClassInfo* info) {
  const ClassInfo* base = info->property_base;
  RebuildView(state, info->getters_ref, info->own_getters_ref,
              base != nullptr ? base->getters_ref : LUA_NOREF);
  RebuildView(state, info->setters_ref, info->own_setters_ref,
              base != nullptr ? base->setters_ref : LUA_NOREF);
  for (ClassInfo* heir : info->property_heirs) RebuildProperties(state, heir);
}

// "file:line: " of the innermost script line on the stack. A property is read or written
// through the instances' metamethod, a C function too, so the script may be further out.
void PushScriptPlace(lua_State* state) {
  lua_Debug frame;
  // Level 0 is the running C function itself. C functions further out report line -1 and are
  // skipped until a Lua line turns up.
  for (int level = 1; lua_getstack(state, level, &frame); ++level) {
    lua_getinfo(state, "Sl", &frame);
    if (frame.currentline > 0) {
      lua_pushfstring(state, "%s:%d: ", frame.short_src, frame.currentline);
      return;
    }
  }
  lua_pushliteral(state, "");
}

}  // namespace

void* ClassInfo::CastTo(const std::type_info& target, void* object) const {
  if (*type == target) return object;
  for (const Base& base : bases) {
    // Each step up applies the cast stored for that base, since a base part may lie at another
    // address than the whole object and a void* cannot adjust itself.
    if (void* cast = base.info->CastTo(target, base.cast(object))) return cast;
  }
  return nullptr;
}

const ClassInfo* FindClass(lua_State* state, const std::type_info& type) {
  StateClasses* classes = GetClasses(state, false);
  if (classes == nullptr) return nullptr;
  auto found = classes->by_type.find(type.name());
  return found == classes->by_type.end() ? nullptr : found->second;
}

bool PushBox(lua_State* state, const ClassInfo* info, Box&& box) {
  if (info == nullptr) {
    Log("lua_binding::PushBox Luaに登録されていないクラスのオブジェクトは渡せません。\n");
    lua_pushnil(state);
    return false;
  }
  box.info = info;
  // The Box is complete before the metatable brings in __gc, so the collector cannot run the
  // destructor on raw memory.
  new (lua_newuserdata(state, sizeof(Box))) Box(std::move(box));
  PushRef(state, info->metatable_ref);
  lua_setmetatable(state, -2);
  return true;
}

Box* ToBox(lua_State* state, int index) {
  void* data = lua_touserdata(state, index);
  if (data == nullptr || lua_islightuserdata(state, index)) return nullptr;
  if (!lua_getmetatable(state, index)) return nullptr;
  lua_rawgeti(state, -1, kBoxMarkerIndex);
  const bool ours = lua_touserdata(state, -1) == &kBoxMarker;
  lua_pop(state, 2);
  if (!ours) return nullptr;
  auto* box = static_cast<Box*>(data);
  return box->info != nullptr ? box : nullptr;
}

void* CheckObject(lua_State* state, int index, const std::type_info& type, int argument) {
  Box* box = ToBox(state, index);
  void* object = box != nullptr ? box->info->CastTo(type, box->object) : nullptr;
  if (object == nullptr) {
    const ClassInfo* wanted = FindClass(state, type);
    ArgumentError(state, argument, wanted != nullptr ? wanted->name.c_str() : type.name(), index);
  }
  // watch_life is asked first because an empty weak_ptr also counts as expired: without it, values
  // owned by their box would look dead.
  if (box->watch_life && box->life.expired()) {
    Error(state, Label(state) + ": the " + box->info->name + " no longer exists in the game");
  }
  return object;
}

namespace {
std::string& NotedTamper() {
  static std::string what;
  return what;
}
bool& TamperNoted() {
  static bool noted = false;
  return noted;
}
}  // namespace

void NoteTamper(const std::string& what) {
  // The first tamper is kept; later ones are dropped until RaiseNotedTamper clears the note.
  if (TamperNoted()) return;
  TamperNoted() = true;
  NotedTamper() = what;
}

void RaiseNotedTamper() {
  if (!TamperNoted()) return;
  // Cleared before the throw, so the next script call does not raise the same tamper again.
  TamperNoted() = false;
  throw cheat_detected(NotedTamper());
}

// Reads the names stored as upvalues of the running closure. Methods and properties carry three;
// table functions and constructors carry two, so their separator reads as null and "." is used, as
// in "GameSystem.PrintToConsole". For an inherited method the box's own class is named, not the
// base that defined it.
std::string Label(lua_State* state) {
  const char* owner = lua_tostring(state, lua_upvalueindex(1));
  const char* member = lua_tostring(state, lua_upvalueindex(2));
  const char* separator = lua_tostring(state, lua_upvalueindex(3));
  if (owner == nullptr || member == nullptr) return "?";
  std::string label;
  const Box* self = separator != nullptr ? ToBox(state, 1) : nullptr;
  label = self != nullptr ? self->info->name : owner;
  label += separator != nullptr ? separator : ".";
  label += member;
  return label;
}

void NumberError(lua_State* state, int argument, const char* expected, int index) {
  lua_pushvalue(state, index);
  const std::string value = lua_tostring(state, -1);
  lua_pop(state, 1);
  Error(state, Label(state) + ": argument " + std::to_string(argument) + " must be " + expected +
                   ", got " + value);
}

void ArgumentError(lua_State* state, int argument, const char* expected, int index) {
  std::string message = Label(state) + ": ";
  if (argument == 0) {
    message += std::string("must be called on a ") + expected + " (with ':'), got " +
               luaL_typename(state, index);
  } else {
    message += "argument " + std::to_string(argument) + " must be " + expected + ", got " +
               luaL_typename(state, index);
  }
  Error(state, message);
}

void Error(lua_State* state, const std::string& message) {
  PushScriptPlace(state);
  lua_pushlstring(state, message.data(), message.size());
  lua_concat(state, 2);
  lua_error(state);
  // Also keeps the [[noreturn]] promise, as lua_error is not declared that way.
  std::terminate();  // lua_error does not return
}

namespace detail {

void CheckArgumentCount(lua_State* state, int first, int expected) {
  // For a method, first is 2: obj:m(5) leaves two values on the stack, so 2 - 2 + 1 = 1 was given.
  // Called as obj.m() the stack is empty and the result is -1, reported as 0.
  const int given = lua_gettop(state) - first + 1;
  if (given == expected) return;
  Error(state, Label(state) + ": expects " + std::to_string(expected) + " argument(s), got " +
                   std::to_string(given < 0 ? 0 : given));
}

}  // namespace detail

namespace {
Recorder* g_recorder = nullptr;
}  // namespace

ScopedRecorder::ScopedRecorder(Recorder* recorder) { g_recorder = recorder; }
ScopedRecorder::~ScopedRecorder() { g_recorder = nullptr; }

ClassBuilderBase::ClassBuilderBase(lua_State* state, const char* name, const std::type_info& type)
    : state_(state), top_(lua_gettop(state)) {
  if (g_recorder != nullptr) g_recorder->Class(state, name);
  StateClasses* classes = GetClasses(state, true);
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->type = &type;
  info_ = info.get();
  classes->by_type[type.name()] = info_;
  classes->classes.push_back(std::move(info));

  lua_newtable(state);  // the class table
  lua_pushvalue(state, -1);
  info_->table_ref = luaL_ref(state, LUA_REGISTRYINDEX);
  lua_setglobal(state, name);
  lua_newtable(state);
  info_->getters_ref = luaL_ref(state, LUA_REGISTRYINDEX);
  lua_newtable(state);
  info_->setters_ref = luaL_ref(state, LUA_REGISTRYINDEX);
  lua_newtable(state);
  info_->own_getters_ref = luaL_ref(state, LUA_REGISTRYINDEX);
  lua_newtable(state);
  info_->own_setters_ref = luaL_ref(state, LUA_REGISTRYINDEX);

  lua_createtable(state, 1, 0);  // the instances' metatable
  lua_pushlightuserdata(state, const_cast<char*>(&kBoxMarker));
  lua_rawseti(state, -2, kBoxMarkerIndex);
  PushRef(state, info_->getters_ref);
  PushRef(state, info_->table_ref);
  lua_pushcclosure(state, &InstanceIndex, 2);
  lua_setfield(state, -2, "__index");
  PushRef(state, info_->setters_ref);
  PushRef(state, info_->getters_ref);
  lua_pushcclosure(state, &InstanceNewIndex, 2);
  lua_setfield(state, -2, "__newindex");
  lua_pushcfunction(state, &CollectBox);
  lua_setfield(state, -2, "__gc");
  lua_pushcfunction(state, &BoxesEqual);
  lua_setfield(state, -2, "__eq");
  lua_pushcfunction(state, &BoxToString);
  lua_setfield(state, -2, "__tostring");
  HideMetatable(state, info_->name);
  info_->metatable_ref = luaL_ref(state, LUA_REGISTRYINDEX);
}

ClassBuilderBase::~ClassBuilderBase() { lua_settop(state_, top_); }

void ClassBuilderBase::AddBase(const std::type_info& base, void* (*cast)(void*)) {
  ClassInfo* base_info = const_cast<ClassInfo*>(FindClass(state_, base));
  if (base_info == nullptr) {
    Log("lua_binding::ClassBuilder 基底クラスが登録されていません。(%s)\n", info_->name.c_str());
    return;
  }
  info_->bases.push_back({base_info, cast});
  if (g_recorder != nullptr) g_recorder->Base(state_, info_->name, base_info->name);
  // Methods, getters and setters the class does not have itself are the base's.
  PushRef(state_, info_->table_ref);
  InheritFrom(state_, base_info->table_ref);
  if (lua_getmetatable(state_, -1)) {
    HideMetatable(state_, info_->name);
    lua_pop(state_, 1);
  }
  lua_pop(state_, 1);
  if (base_info == info_) return;
  if (ClassInfo* before = info_->property_base) {
    auto& heirs = before->property_heirs;
    heirs.erase(std::remove(heirs.begin(), heirs.end(), info_), heirs.end());
  }
  info_->property_base = base_info;
  base_info->property_heirs.push_back(info_);
  RebuildProperties(state_, info_);
}

// The order owner, member, separator is the one Label reads back.
void ClassBuilderBase::PushClosure(const char* member, const char* separator, lua_CFunction thunk) {
  lua_pushstring(state_, info_->name.c_str());
  lua_pushstring(state_, member);
  lua_pushstring(state_, separator);
  lua_pushcclosure(state_, thunk, 3);
}

void ClassBuilderBase::AddMethod(const char* name, lua_CFunction thunk, Describe describe) {
  if (g_recorder != nullptr) {
    g_recorder->Member(state_, info_->name, Recorder::Kind::kMethod, name, describe);
  }
  PushRef(state_, info_->table_ref);
  PushClosure(name, ":", thunk);
  lua_setfield(state_, -2, name);
  lua_pop(state_, 1);
}

void ClassBuilderBase::AddProperty(const char* name, lua_CFunction getter, lua_CFunction setter,
                                   Describe describe) {
  if (g_recorder != nullptr) {
    g_recorder->Member(
        state_, info_->name,
        setter == nullptr ? Recorder::Kind::kReadOnlyProperty : Recorder::Kind::kProperty, name,
        describe);
  }
  PushRef(state_, info_->own_getters_ref);
  PushClosure(name, ".", getter);
  lua_setfield(state_, -2, name);
  lua_pop(state_, 1);
  if (setter != nullptr) {
    PushRef(state_, info_->own_setters_ref);
    PushClosure(name, ".", setter);
    lua_setfield(state_, -2, name);
    lua_pop(state_, 1);
  }
  RebuildProperties(state_, info_);
}

void ClassBuilderBase::AddConstant(const char* name, int value) {
  if (g_recorder != nullptr) {
    g_recorder->Constant(state_, info_->name, name, value);
  }
  PushRef(state_, info_->table_ref);
  lua_pushinteger(state_, value);
  lua_setfield(state_, -2, name);
  lua_pop(state_, 1);
}

void ClassBuilderBase::SetConstructor(lua_CFunction constructor, Describe describe) {
  if (g_recorder != nullptr) {
    g_recorder->Member(state_, info_->name, Recorder::Kind::kConstructor, info_->name, describe);
  }
  PushRef(state_, info_->table_ref);
  if (!lua_getmetatable(state_, -1)) lua_newtable(state_);
  lua_pushstring(state_, info_->name.c_str());
  lua_pushstring(state_, info_->name.c_str());
  lua_pushcclosure(state_, constructor, 2);
  lua_setfield(state_, -2, "__call");
  HideMetatable(state_, info_->name);
  lua_setmetatable(state_, -2);
  lua_pop(state_, 1);
}

TableBuilder::TableBuilder(lua_State* state, const char* name)
    : state_(state), name_(name), table_(0) {
  if (g_recorder != nullptr) g_recorder->Table(state, name_);
  lua_getglobal(state, name);
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setglobal(state, name);
  }
  table_ = lua_gettop(state);
}

// Takes out just this table, wherever it lies, and leaves values pushed above it on the stack.
TableBuilder::~TableBuilder() { lua_remove(state_, table_); }

TableBuilder& TableBuilder::Raw(const char* name, lua_CFunction function, Describe describe) {
  if (g_recorder != nullptr) {
    g_recorder->Member(state_, name_, Recorder::Kind::kFunction, name, describe);
  }
  lua_pushstring(state_, name_.c_str());
  lua_pushstring(state_, name);
  lua_pushcclosure(state_, function, 2);
  lua_setfield(state_, table_, name);
  return *this;
}

}  // namespace lua_binding

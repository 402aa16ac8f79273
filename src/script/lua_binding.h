// Our own binding of game classes into a Lua state: classes with a base, methods, properties
// (read-write or read-only), class constants, constructors and tables of free functions.
//
// Lua never owns the game's objects. A shared object reaches Lua as a box holding a weak
// reference, so a script that keeps an enemy after it left the game gets a Lua error naming the
// class and the method instead of touching freed memory; a null pointer reaches Lua as nil.
// Values a script builds itself (vectors, lists) are owned by their box and freed by Lua's
// collector. Every argument is checked before the C++ side runs: a wrong type is a Lua error
// naming the method and the argument, raised at the script's own file and line.
#pragma once

#include <lauxlib.h>
#include <lua.h>

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/cheat_detected.h"
#include "world/vector2d.h"

namespace lua_binding {

using Vector = Vector2D<double>;
using VectorList = std::vector<Vector2D<double>>;

// What a registration knows of a member's Lua face, for the generated script reference:
// the types of the arguments a script passes and of the result (null for none), or, for a raw
// binding that checks its arguments itself, a text it was given (null when it gave none).
struct MemberSignature {
  std::vector<const std::type_info*> arguments;
  const std::type_info* result = nullptr;
  const char* text = nullptr;
};
using Describe = MemberSignature (*)();

// Hears every registration while it is installed (see ScopedRecorder); the script reference
// is written from what it heard, so that it cannot drift from what the states really offer.
class Recorder {
 public:
  enum class Kind { kMethod, kProperty, kReadOnlyProperty, kConstructor, kFunction };
  virtual ~Recorder() = default;
  virtual void Class(lua_State* state, const std::string& name) = 0;
  virtual void Base(lua_State* state, const std::string& name, const std::string& base) = 0;
  virtual void Table(lua_State* state, const std::string& name) = 0;
  // `owner` is the class or table; `describe` is null where nothing is known.
  virtual void Member(lua_State* state, const std::string& owner, Kind kind,
                      const std::string& name, Describe describe) = 0;
  virtual void Constant(lua_State* state, const std::string& owner, const std::string& name,
                        int value) = 0;
};
// Installs `recorder` for its lifetime (not nested, one thread).
class ScopedRecorder {
 public:
  explicit ScopedRecorder(Recorder* recorder);
  ~ScopedRecorder();
  ScopedRecorder(const ScopedRecorder&) = delete;
  ScopedRecorder& operator=(const ScopedRecorder&) = delete;
};

// One registered class of one state.
struct ClassInfo {
  struct Base {
    const ClassInfo* info;
    void* (*cast)(void*);
  };
  std::string name;
  const std::type_info* type = nullptr;
  std::vector<Base> bases;
  // References into the registry: the instances' metatable, the class table (methods and
  // constants) and the tables of property getters and setters an instance sees (the class's
  // own over its base's, kept whole so that a lookup is one step), beside the class's own.
  int metatable_ref = LUA_NOREF;
  int table_ref = LUA_NOREF;
  int getters_ref = LUA_NOREF;
  int setters_ref = LUA_NOREF;
  int own_getters_ref = LUA_NOREF;
  int own_setters_ref = LUA_NOREF;
  // The base whose properties the instances see (the last one given), and the classes that
  // see this one's.
  ClassInfo* property_base = nullptr;
  std::vector<ClassInfo*> property_heirs;

  // `object` (of this class) as a pointer to `target`, or null when `target` is no base.
  void* CastTo(const std::type_info& target, void* object) const;
};

// What a Lua userdata of ours holds.
struct Box {
  const ClassInfo* info = nullptr;
  void* object = nullptr;
  std::weak_ptr<void> life;     // for shared game objects
  std::shared_ptr<void> owned;  // for values the script made
  bool watch_life = false;
};

// The class registered for a C++ type in this state, or null.
const ClassInfo* FindClass(lua_State* state, const std::type_info& type);

// Pushing objects: false (and nil pushed, and logged) for a class this state does not know,
// which is a fault of the registration, not of the script.
bool PushBox(lua_State* state, const ClassInfo* info, Box&& box);
template <typename T>
bool PushShared(lua_State* state, const std::shared_ptr<T>& object);
template <typename T>
bool PushBorrowed(lua_State* state, T* object);
template <typename T>
bool PushOwned(lua_State* state, T value);

// The box at `index` when it is one of ours, else null.
Box* ToBox(lua_State* state, int index);
// The object at `index` as a T, or a Lua error "Class:method: argument <n> must be <Class>, got
// ..." (argument 0 is the object a method is called on). Only for the functions registered
// here, which know their own names.
void* CheckObject(lua_State* state, int index, const std::type_info& type, int argument);
template <typename T>
T* Check(lua_State* state, int index, int argument) {
  return static_cast<T*>(CheckObject(state, index, typeid(T), argument));
}

// Lua errors at the script's file and line, naming the running function.
[[noreturn]] void ArgumentError(lua_State* state, int argument, const char* expected, int index);
[[noreturn]] void Error(lua_State* state, const std::string& message);
// "Class:method" (or "Table.function") of the running function; the class is that of the
// object the method was called on when there is one.
std::string Label(lua_State* state);

// A tamper found while a script had called into the game must end the program like anywhere
// else, but a Lua error can be caught by the script itself (pcall, coroutine.resume). So the
// binding notes it here and the game side raises it again once the script call returns.
void NoteTamper(const std::string& what);
// Raises the noted tamper as cheat_detected (and forgets it); nothing when none was noted.
void RaiseNotedTamper();

// Reading arguments, strictly by Lua type: a number where a number is asked, a string where a
// string is asked, a boolean where a boolean is asked.
template <typename T, typename = void>
struct Arg;
// A number no int can hold (or no number at all: NaN, infinity) is refused by name, since the
// game would truncate it into a different value, or worse.
[[noreturn]] void NumberError(lua_State* state, int argument, const char* expected, int index);
template <>
struct Arg<int> {
  static int Get(lua_State* state, int index, int n) {
    if (lua_type(state, index) != LUA_TNUMBER) ArgumentError(state, n, "number", index);
    const lua_Number value = lua_tonumber(state, index);
    // Whatever truncates into an int is one (fractions keep being cut toward zero).
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
      NumberError(state, n, "a number in the int range", index);
    }
    return static_cast<int>(value);
  }
};
// Coordinates, speeds and angles: a NaN or an infinity would spread through the world.
template <>
struct Arg<double> {
  static double Get(lua_State* state, int index, int n) {
    if (lua_type(state, index) != LUA_TNUMBER) ArgumentError(state, n, "number", index);
    const lua_Number value = lua_tonumber(state, index);
    if (!std::isfinite(value)) NumberError(state, n, "a finite number", index);
    return value;
  }
};
template <>
struct Arg<bool> {
  static bool Get(lua_State* state, int index, int n) {
    if (lua_type(state, index) != LUA_TBOOLEAN) ArgumentError(state, n, "boolean", index);
    return lua_toboolean(state, index) != 0;
  }
};
template <>
struct Arg<std::string> {
  static std::string Get(lua_State* state, int index, int n) {
    if (lua_type(state, index) != LUA_TSTRING) ArgumentError(state, n, "string", index);
    size_t size = 0;
    const char* text = lua_tolstring(state, index, &size);
    return std::string(text, size);
  }
};
template <>
struct Arg<const char*> {
  static const char* Get(lua_State* state, int index, int n) {
    if (lua_type(state, index) != LUA_TSTRING) ArgumentError(state, n, "string", index);
    return lua_tostring(state, index);
  }
};
// Registered classes, by value (a copy) or by reference.
template <typename T>
struct Arg<T, std::enable_if_t<std::is_class_v<T> && !std::is_same_v<T, std::string>>> {
  static const T& Get(lua_State* state, int index, int n) { return *Check<T>(state, index, n); }
};

// Pushing results.
inline int PushResult(lua_State* state, int value) {
  lua_pushinteger(state, value);
  return 1;
}
inline int PushResult(lua_State* state, double value) {
  lua_pushnumber(state, value);
  return 1;
}
inline int PushResult(lua_State* state, bool value) {
  lua_pushboolean(state, value ? 1 : 0);
  return 1;
}
inline int PushResult(lua_State* state, const std::string& value) {
  lua_pushlstring(state, value.data(), value.size());
  return 1;
}
// A game object answered by a method: the object of its class, nil for none.
template <typename T>
int PushResult(lua_State* state, const std::shared_ptr<T>& object) {
  if (!PushShared(state, object)) Error(state, Label(state) + ": answered an unregistered class");
  return 1;
}

namespace detail {

template <typename F>
struct Signature;
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...)> {
  using Result = R;
  using Args = std::tuple<std::decay_t<A>...>;
  static constexpr bool kMember = true;
};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const> {
  using Result = R;
  using Args = std::tuple<std::decay_t<A>...>;
  static constexpr bool kMember = true;
};
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<std::decay_t<A>...>;
  static constexpr bool kMember = false;
};

// A class-typed argument is read as a reference into its box; everything else by value.
template <typename A>
using Held = std::conditional_t<std::is_class_v<A> && !std::is_same_v<A, std::string>,
                                std::reference_wrapper<const A>, A>;

void CheckArgumentCount(lua_State* state, int first, int expected);

// Runs `body`, turning a C++ exception into a Lua error once its handler has been left, so
// that nothing of the C++ side is skipped on the way out.
template <typename Body>
int Guard(lua_State* state, Body&& body) {
  std::string failure;
  try {
    return body();
  } catch (const cheat_detected& e) {
    NoteTamper(e.what());
    failure = e.what();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  Error(state, Label(state) + ": " + failure);
}

template <typename R, typename Call>
int CallAndPush(lua_State* state, Call&& call) {
  if constexpr (std::is_void_v<R>) {
    call();
    return 0;
  } else {
    return PushResult(state, call());
  }
}

template <typename Tuple>
struct Tail {
  using type = std::tuple<>;
};
template <typename Head, typename... Rest>
struct Tail<std::tuple<Head, Rest...>> {
  using type = std::tuple<Rest...>;
};
// The arguments a script passes to a method: all of a member function's, all but the first
// (the object itself) of a free function's.
template <typename F>
using MethodArgs = std::conditional_t<Signature<F>::kMember, typename Signature<F>::Args,
                                      typename Tail<typename Signature<F>::Args>::type>;

template <typename Self, auto F, size_t... I>
int CallMember(lua_State* state, std::index_sequence<I...>) {
  using Sig = Signature<decltype(F)>;
  using Args = MethodArgs<decltype(F)>;
  CheckArgumentCount(state, 2, static_cast<int>(sizeof...(I)));
  Self* self = Check<Self>(state, 1, 0);
  std::tuple<Held<std::tuple_element_t<I, Args>>...> args{Arg<std::tuple_element_t<I, Args>>::Get(
      state, static_cast<int>(I) + 2, static_cast<int>(I) + 1)...};
  (void)args;
  return Guard(state, [&] {
    return CallAndPush<typename Sig::Result>(state, [&]() -> decltype(auto) {
      if constexpr (Sig::kMember) {
        return (self->*F)(std::get<I>(args)...);
      } else {
        return F(*self, std::get<I>(args)...);
      }
    });
  });
}

template <auto F, size_t... I>
int CallFree(lua_State* state, std::index_sequence<I...>) {
  using Sig = Signature<decltype(F)>;
  using Args = typename Sig::Args;
  CheckArgumentCount(state, 1, static_cast<int>(sizeof...(I)));
  std::tuple<Held<std::tuple_element_t<I, Args>>...> args{Arg<std::tuple_element_t<I, Args>>::Get(
      state, static_cast<int>(I) + 1, static_cast<int>(I) + 1)...};
  (void)args;
  return Guard(state, [&] {
    return CallAndPush<typename Sig::Result>(state, [&] { return F(std::get<I>(args)...); });
  });
}

// Methods are member functions of Self (or of a base of it), or free functions whose first
// parameter is Self&.
template <typename Self, auto F>
int MethodThunk(lua_State* state) {
  constexpr size_t kCount = std::tuple_size_v<MethodArgs<decltype(F)>>;
  return CallMember<Self, F>(state, std::make_index_sequence<kCount>());
}

template <auto F>
int FunctionThunk(lua_State* state) {
  constexpr size_t kCount = std::tuple_size_v<typename Signature<decltype(F)>::Args>;
  return CallFree<F>(state, std::make_index_sequence<kCount>());
}

template <typename Self, typename Value, Value Self::*Field>
int FieldGetter(lua_State* state) {
  return PushResult(state, Check<Self>(state, 1, 0)->*Field);
}
template <typename Self, typename Value, Value Self::*Field>
int FieldSetter(lua_State* state) {
  Self* self = Check<Self>(state, 1, 0);
  self->*Field = Arg<Value>::Get(state, 2, 1);
  return 0;
}

// The type a script sees for a C++ type: a shared object is its class.
template <typename T>
struct Seen {
  using type = std::decay_t<T>;
};
template <typename T>
struct Seen<std::shared_ptr<T>> {
  using type = std::remove_const_t<T>;
};
template <typename T>
const std::type_info* TypeOf() {
  if constexpr (std::is_void_v<T>) {
    return nullptr;
  } else {
    return &typeid(typename Seen<std::decay_t<T>>::type);
  }
}
template <typename Tuple, size_t... I>
std::vector<const std::type_info*> TypesOf(std::index_sequence<I...>) {
  return {TypeOf<std::tuple_element_t<I, Tuple>>()...};
}
template <typename Args, typename Result>
MemberSignature DescribeTypes() {
  MemberSignature signature;
  signature.arguments = TypesOf<Args>(std::make_index_sequence<std::tuple_size_v<Args>>());
  signature.result = TypeOf<Result>();
  return signature;
}
template <auto F>
MemberSignature DescribeMethod() {
  return DescribeTypes<MethodArgs<decltype(F)>, typename Signature<decltype(F)>::Result>();
}
template <auto F>
MemberSignature DescribeFunction() {
  return DescribeTypes<typename Signature<decltype(F)>::Args,
                       typename Signature<decltype(F)>::Result>();
}
template <typename Value>
MemberSignature DescribeField() {
  return DescribeTypes<std::tuple<>, Value>();
}

template <typename From, typename To>
void* Upcast(void* object) {
  return static_cast<To*>(static_cast<From*>(object));
}

}  // namespace detail

// Builds one class of a state. The class is the global table `name`: it holds the methods and
// constants, its constructor is called as `name(...)`, and its instances find in it what they
// do not have themselves, then in the base class.
class ClassBuilderBase {
 public:
  ClassBuilderBase(lua_State* state, const char* name, const std::type_info& type);
  ~ClassBuilderBase();
  ClassBuilderBase(const ClassBuilderBase&) = delete;
  ClassBuilderBase& operator=(const ClassBuilderBase&) = delete;

 protected:
  void AddBase(const std::type_info& base, void* (*cast)(void*));
  void AddMethod(const char* name, lua_CFunction thunk, Describe describe);
  void AddProperty(const char* name, lua_CFunction getter, lua_CFunction setter, Describe describe);
  void AddConstant(const char* name, int value);
  void SetConstructor(lua_CFunction constructor, Describe describe);

 private:
  void PushClosure(const char* member, const char* separator, lua_CFunction thunk);

  lua_State* state_;
  ClassInfo* info_;
  int top_;
};

template <typename T>
class ClassBuilder : public ClassBuilderBase {
 public:
  ClassBuilder(lua_State* state, const char* name) : ClassBuilderBase(state, name, typeid(T)) {}

  // The base must have been registered in this state before.
  template <typename B>
  ClassBuilder& Base() {
    AddBase(typeid(B), &detail::Upcast<T, B>);
    return *this;
  }
  template <auto F>
  ClassBuilder& Method(const char* name) {
    AddMethod(name, &detail::MethodThunk<T, F>, &detail::DescribeMethod<F>);
    return *this;
  }
  // A property over a public data member.
  template <typename Value, Value T::*Member>
  ClassBuilder& Field(const char* name) {
    AddProperty(name, &detail::FieldGetter<T, Value, Member>,
                &detail::FieldSetter<T, Value, Member>, &detail::DescribeField<Value>);
    return *this;
  }
  // A read-only property over a getter without arguments.
  template <auto Getter>
  ClassBuilder& ReadOnly(const char* name) {
    AddProperty(name, &detail::MethodThunk<T, Getter>, nullptr, &detail::DescribeMethod<Getter>);
    return *this;
  }
  ClassBuilder& Constant(const char* name, int value) {
    AddConstant(name, value);
    return *this;
  }
  // A raw binding, for overloads and results that need more than a plain value. `describe`
  // tells the script reference what it takes and answers.
  ClassBuilder& Raw(const char* name, lua_CFunction function, Describe describe = nullptr) {
    AddMethod(name, function, describe);
    return *this;
  }
  // Called with the class table at 1 and the arguments after it.
  ClassBuilder& Constructor(lua_CFunction constructor, Describe describe = nullptr) {
    SetConstructor(constructor, describe);
    return *this;
  }
};

// Builds a global table of free functions.
class TableBuilder {
 public:
  TableBuilder(lua_State* state, const char* name);
  ~TableBuilder();
  TableBuilder(const TableBuilder&) = delete;
  TableBuilder& operator=(const TableBuilder&) = delete;

  template <auto F>
  TableBuilder& Function(const char* name) {
    return Raw(name, &detail::FunctionThunk<F>, &detail::DescribeFunction<F>);
  }
  TableBuilder& Raw(const char* name, lua_CFunction function, Describe describe = nullptr);

 private:
  lua_State* state_;
  std::string name_;
  int table_;
};

template <typename T>
bool PushShared(lua_State* state, const std::shared_ptr<T>& object) {
  if (object == nullptr) {
    lua_pushnil(state);
    return true;
  }
  Box box;
  box.life = object;
  box.watch_life = true;
  if constexpr (std::is_polymorphic_v<T>) {
    // The most derived class this state knows, so that an enemy answered as an object still
    // offers the enemy's methods.
    if (const ClassInfo* info = FindClass(state, typeid(*object))) {
      box.object = dynamic_cast<void*>(object.get());
      return PushBox(state, info, std::move(box));
    }
  }
  box.object = const_cast<std::remove_const_t<T>*>(object.get());
  return PushBox(state, FindClass(state, typeid(T)), std::move(box));
}

template <typename T>
bool PushBorrowed(lua_State* state, T* object) {
  if (object == nullptr) {
    lua_pushnil(state);
    return true;
  }
  Box box;
  box.object = object;
  return PushBox(state, FindClass(state, typeid(T)), std::move(box));
}

template <typename T>
bool PushOwned(lua_State* state, T value) {
  Box box;
  auto owned = std::make_shared<T>(std::move(value));
  box.object = owned.get();
  box.owned = std::move(owned);
  return PushBox(state, FindClass(state, typeid(T)), std::move(box));
}

}  // namespace lua_binding

// "Vector2D" and its list, values a script builds and owns.
#include "script/lua_binding.h"
#include "script_api/script_api.h"

namespace script_api {

namespace {

using lua_binding::Arg;
using lua_binding::Vector;
using lua_binding::VectorList;

// Vector2D() is (0, 0); Vector2D(x, y) the given components.
int NewVector(lua_State* state) {
  // Slot 1 is not an argument, so the count is one less than the stack top: Vector2D(3, 4) has top
  // 3 and given 2.
  const int given = lua_gettop(state) - 1;
  if (given == 0) {
    lua_binding::PushOwned(state, Vector());
    return 1;
  }
  // A lone number is refused, not taken as x with y = 0. The reads below rely on Error not
  // returning here.
  if (given != 2) {
    lua_binding::Error(state, lua_binding::Label(state) + ": expects () or (x, y), got " +
                                  std::to_string(given) + " argument(s)");
  }
  const double x = Arg<double>::Get(state, 2, 1);
  const double y = Arg<double>::Get(state, 3, 2);
  lua_binding::PushOwned(state, Vector(x, y));
  return 1;
}

int NewVectorList(lua_State* state) {
  lua_binding::detail::CheckArgumentCount(state, 2, 0);
  lua_binding::PushOwned(state, VectorList());
  return 1;
}

// Takes the list as its first parameter so that it can be bound like a member function.
void PushBack(VectorList& list, const Vector& point) { list.push_back(point); }

// Two call forms do not fit one argument list, so the signature is given as text and the type
// stays null.
lua_binding::MemberSignature DescribeNewVector() {
  return {{}, nullptr, "() or (number, number) -> Vector2D"};
}
lua_binding::MemberSignature DescribeNewList() { return {{}, &typeid(VectorList), nullptr}; }

}  // namespace

void RegisterVector2D(lua_State* state) {
  lua_binding::ClassBuilder<Vector>(state, "Vector2D")
      .Constructor(&NewVector, &DescribeNewVector)
      .Method<&Vector::Set>("Set")
      .Field<double, &Vector::x>("x")
      .Field<double, &Vector::y>("y");
}

// The mover state knows this list as vector, the event and initializer states as std_vector.
void RegisterVectorList(lua_State* state, const char* name) {
  lua_binding::ClassBuilder<VectorList>(state, name)
      .Constructor(&NewVectorList, &DescribeNewList)
      .Method<&PushBack>("push_back");
}

}  // namespace script_api

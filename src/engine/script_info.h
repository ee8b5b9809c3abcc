#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/gameobject.h"
#include "engine/script.h"

namespace engine {

// What a scene file may say of a controller: which fields it sets and which handlers its
// buttons call. A controller lists both once, beside its class, and the scene loader does the
// rest, so a designer can wire a panel without writing C++.

// The argument a button gives its handler, as the scene file sets it on the button.
using ButtonArg = std::variant<std::monostate, int, std::string, GameObject*>;
enum class ArgKind { None, Int, Text, Object };

// A value a scene file gives a field: numbers and texts as written, object references
// already resolved from their paths.
using FieldValue =
    std::variant<int, float, bool, std::string, GameObject*, std::vector<GameObject*>,
                 std::vector<int>, std::vector<float>, std::vector<std::string>>;
enum class FieldKind { Int, Float, Bool, Text, Object, Objects, Ints, Floats, Texts };

struct HandlerSlot {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Script&, const ButtonArg&)> call;
};

struct FieldSlot {
  std::string name;
  FieldKind kind = FieldKind::Int;
  // Empty when the field took the value; otherwise why not (an object without the component
  // the field refers to).
  std::function<std::string(Script&, const FieldValue&)> set;
};

struct ScriptInfo {
  std::string className;
  std::function<Script&(GameObject&)> add;
  std::vector<FieldSlot> fields;
  std::vector<HandlerSlot> handlers;

  const FieldSlot* Field(std::string_view name) const {
    for (const FieldSlot& f : fields) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
  const HandlerSlot* Handler(std::string_view name) const {
    for (const HandlerSlot& h : handlers) {
      if (h.name == name) return &h;
    }
    return nullptr;
  }
};

namespace script_info_detail {

template <class C>
std::string Attach(GameObject* object, C*& out) {
  if constexpr (std::is_same_v<C, GameObject>) {
    out = object;
    return {};
  } else if constexpr (std::is_same_v<C, Transform>) {
    out = object ? &object->transform() : nullptr;
    return {};
  } else {
    static_assert(std::is_base_of_v<Component, C>, "a field refers to an object or a component");
    if (!object) {
      out = nullptr;
      return {};
    }
    out = object->GetComponent<C>();
    return out ? std::string{} : "\"" + object->name + "\" has no component of the field's kind";
  }
}

template <class V>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<V, bool>) {
    return FieldKind::Bool;
  } else if constexpr (std::is_integral_v<V>) {
    return FieldKind::Int;
  } else if constexpr (std::is_floating_point_v<V>) {
    return FieldKind::Float;
  } else if constexpr (std::is_same_v<V, std::string>) {
    return FieldKind::Text;
  } else if constexpr (std::is_pointer_v<V>) {
    return FieldKind::Object;
  } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
    return FieldKind::Texts;
  } else if constexpr (std::is_same_v<V, std::vector<int>>) {
    return FieldKind::Ints;
  } else if constexpr (std::is_same_v<V, std::vector<float>>) {
    return FieldKind::Floats;
  } else {
    static_assert(std::is_pointer_v<typename V::value_type>, "unsupported field type");
    return FieldKind::Objects;
  }
}

template <class V>
std::string Assign(V& field, const FieldValue& value) {
  constexpr FieldKind kind = KindOf<V>();
  if constexpr (kind == FieldKind::Bool) {
    field = std::get<bool>(value);
  } else if constexpr (kind == FieldKind::Int) {
    field = static_cast<V>(std::get<int>(value));
  } else if constexpr (kind == FieldKind::Float) {
    field = static_cast<V>(std::get<float>(value));
  } else if constexpr (kind == FieldKind::Text || kind == FieldKind::Texts ||
                       kind == FieldKind::Ints || kind == FieldKind::Floats) {
    field = std::get<V>(value);
  } else if constexpr (kind == FieldKind::Object) {
    return Attach(std::get<GameObject*>(value), field);
  } else {
    field.clear();
    for (GameObject* object : std::get<std::vector<GameObject*>>(value)) {
      typename V::value_type item = nullptr;
      if (std::string why = Attach(object, item); !why.empty()) return why;
      field.push_back(item);
    }
  }
  return {};
}

template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, int>) {
    return ArgKind::Int;
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return ArgKind::Text;
  } else {
    static_assert(std::is_same_v<D, GameObject*> || std::is_same_v<D, GameObject>,
                  "a handler takes nothing, an int, a text or an object");
    return ArgKind::Object;
  }
}

template <class A>
decltype(auto) ArgOf(const ButtonArg& arg) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, int>) {
    return std::get<int>(arg);
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return D{std::get<std::string>(arg)};
  } else if constexpr (std::is_same_v<D, GameObject*>) {
    return std::get<GameObject*>(arg);
  } else {
    return static_cast<GameObject&>(*std::get<GameObject*>(arg));
  }
}

}  // namespace script_info_detail

// Lists a controller's fields and handlers:
//   static const engine::ScriptInfo& Info() {
//     static const engine::ScriptInfo info =
//     engine::DescribeScript<MainMenuScript>("MainMenuScript")
//         .Field("loadingbar", &MainMenuScript::loadingbar)
//         .Handler("PlayButton", &MainMenuScript::PlayButton)
//         .Done();
//     return info;
//   }
template <class T>
class DescribeScript {
 public:
  explicit DescribeScript(std::string className) {
    info_.className = std::move(className);
    info_.add = [](GameObject& o) -> Script& { return o.AddComponent<T>(); };
  }

  template <class V, class Owner>
  DescribeScript& Field(std::string name, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    info_.fields.push_back({std::move(name), script_info_detail::KindOf<V>(),
                            [member](Script& s, const FieldValue& value) {
                              return script_info_detail::Assign(static_cast<T&>(s).*member, value);
                            }});
    return *this;
  }

  template <class Owner>
  DescribeScript& Handler(std::string name, void (Owner::*method)()) {
    static_assert(std::is_base_of_v<Owner, T>);
    info_.handlers.push_back(
        {std::move(name), ArgKind::None,
         [method](Script& s, const ButtonArg&) { (static_cast<T&>(s).*method)(); }});
    return *this;
  }

  template <class Owner, class A>
  DescribeScript& Handler(std::string name, void (Owner::*method)(A)) {
    static_assert(std::is_base_of_v<Owner, T>);
    info_.handlers.push_back({std::move(name), script_info_detail::ArgKindOf<A>(),
                              [method](Script& s, const ButtonArg& arg) {
                                (static_cast<T&>(s).*method)(script_info_detail::ArgOf<A>(arg));
                              }});
    return *this;
  }

  ScriptInfo Done() { return std::move(info_); }

 private:
  ScriptInfo info_;
};

// The controllers a scene file may name. Each game library adds its own at start (its
// `RegisterScripts()`), before the first scene is built.
class ScriptRegistry {
 public:
  static void Add(const ScriptInfo& info) {
    for (const ScriptInfo* known : list()) {
      if (known->className == info.className) return;
    }
    list().push_back(&info);
  }
  static const ScriptInfo* Find(std::string_view className) {
    for (const ScriptInfo* info : list()) {
      if (info->className == className) return info;
    }
    return nullptr;
  }

 private:
  static std::vector<const ScriptInfo*>& list() {
    static std::vector<const ScriptInfo*> infos;
    return infos;
  }
};

}  // namespace engine

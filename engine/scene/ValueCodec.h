/*
 * Converts C++ values to scene JSON and back through a template specialization that the compiler
 * picks by the value's type. `type` builds the FieldType that describes the accepted JSON, `read`
 * fills a variable from JSON, and `write` turns the variable into JSON again. Larger codecs build
 * on smaller ones: a vector hands its items to the element's codec, references go through the
 * ReferenceContext held in the FieldContext, and event fields become a BindingCall made from
 * BoundEntry records. Failed lookups in `read` are quiet: an unresolved reference becomes null and
 * a binding to an unknown operation is dropped.
 */
#pragma once

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/BindingCall.h"
#include "engine/scene/EnumTable.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/FieldType.h"
#include "engine/scene/ReferenceContext.h"

namespace engine {

// A declaration is enough here, because the codecs only hand the registry on; the lookups happen
// in the functions declared below.
class ComponentRegistry;

/// The registered table of a C++ enumeration; throws std::logic_error when it is missing.
const EnumTable& requireEnumTable(const ComponentRegistry& registry, std::type_index enumType, const char* cppName);
/// The registered name of a component's type, else its typeName().
std::string componentTypeName(const ComponentRegistry* registry, const Component& component);
/// The operation of a registered type, or null.
const OpInfo* findOp(const ComponentRegistry& registry, const std::string& component, const std::string& op);
/// Floats go out with their shortest exact spelling (0.1f as 0.1, not 0.100000001490116).
nlohmann::json floatToJson(float value);

// How one C++ value type reads from and writes to scene JSON. `read` expects a
// value that FieldType::check accepted. Supported: bool, int, unsigned, float,
// double, std::string, Vec2, Vec3, Vec4, Quat (as Euler degrees), registered
// enumerations, std::vector of these, Ref<GameObject>, Ref<Transform>,
// Ref<SomeComponent>, and std::function<void(A...)> (or a vector of them) as
// event fields that hold bound calls.
template <class V, class Enable = void>
struct ValueCodec {
  // The condition depends on V, so it is evaluated when this primary template is instantiated; a
  // plain false could stop the build even where no unsupported type is used.
  static_assert(sizeof(V) == 0, "this C++ type cannot be a registered field or argument");
};

// Takes JSON true and false only: get<bool> throws on a number, so 0 and 1 do not stand in for
// them.
template <>
struct ValueCodec<bool> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::Bool); }
  static void read(const nlohmann::json& v, bool& out, const FieldType&, const FieldContext&) { out = v.get<bool>(); }
  static nlohmann::json write(bool value, const FieldType&, const FieldContext&) { return value; }
};

template <class I>
struct ValueCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static FieldType type(const ComponentRegistry&) {
    using L = std::numeric_limits<I>;
    const long long lo = static_cast<long long>(L::min());
    // The range must fit long long, because `read` fetches that type. The 32-bit unsigned maximum,
    // 4294967295, fits and is kept. The 64-bit unsigned maximum does not fit and is cut to
    // LLONG_MAX; a plain cast would give -1 and so an empty range from 0 to -1.
    const long long hi = L::max() > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(L::max());
    return FieldType::integer(lo, hi);
  }
  static void read(const nlohmann::json& v, I& out, const FieldType&, const FieldContext&) {
    // The cast narrows without a test and relies on the range given by `type`: 300 put into an
    // 8-bit unsigned integer would become 44.
    out = static_cast<I>(v.get<long long>());
  }
  static nlohmann::json write(I value, const FieldType&, const FieldContext&) { return value; }
};

template <>
struct ValueCodec<float> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::Float); }
  static void read(const nlohmann::json& v, float& out, const FieldType&, const FieldContext&) {
    // Fetched as double, the library's own floating type, then rounded to float; a whole number
    // such as 2 is converted too.
    out = static_cast<float>(v.get<double>());
  }
  static nlohmann::json write(float value, const FieldType&, const FieldContext&) { return floatToJson(value); }
};

template <>
struct ValueCodec<double> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::Float); }
  static void read(const nlohmann::json& v, double& out, const FieldType&, const FieldContext&) { out = v.get<double>(); }
  // No floatToJson here, since a JSON number already stores a double without loss.
  static nlohmann::json write(double value, const FieldType&, const FieldContext&) { return value; }
};

template <>
struct ValueCodec<std::string> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::String); }
  static void read(const nlohmann::json& v, std::string& out, const FieldType&, const FieldContext&) {
    out = v.get<std::string>();
  }
  static nlohmann::json write(const std::string& value, const FieldType&, const FieldContext&) { return value; }
};

template <>
struct ValueCodec<Vec2> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::Vec2); }
  static void read(const nlohmann::json& v, Vec2& out, const FieldType&, const FieldContext&) {
    // Indexing a const JSON array does no bounds check, so the array must already be known to hold
    // two numbers. The larger vectors and Quat depend on their lengths in the same way.
    out = Vec2(v[0].get<float>(), v[1].get<float>());
  }
  static nlohmann::json write(const Vec2& value, const FieldType&, const FieldContext&) {
    return nlohmann::json::array({floatToJson(value.x), floatToJson(value.y)});
  }
};

template <>
struct ValueCodec<Vec3> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::Vec3); }
  static void read(const nlohmann::json& v, Vec3& out, const FieldType&, const FieldContext&) {
    out = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  }
  static nlohmann::json write(const Vec3& value, const FieldType&, const FieldContext&) {
    return nlohmann::json::array({floatToJson(value.x), floatToJson(value.y), floatToJson(value.z)});
  }
};

template <>
struct ValueCodec<Vec4> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::Vec4); }
  static void read(const nlohmann::json& v, Vec4& out, const FieldType&, const FieldContext&) {
    // A string is a colour spelling and an array is four plain numbers. `write` knows just the
    // array form, so a colour read from text goes out as numbers.
    if (v.is_string()) {
      FieldType::parseColour(v.get<std::string>(), out);
      return;
    }
    out = Vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
  }
  static nlohmann::json write(const Vec4& value, const FieldType&, const FieldContext&) {
    return nlohmann::json::array(
        {floatToJson(value.x), floatToJson(value.y), floatToJson(value.z), floatToJson(value.w)});
  }
};

template <>
struct ValueCodec<Quat> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::Euler); }
  static void read(const nlohmann::json& v, Quat& out, const FieldType&, const FieldContext&) {
    out = math::fromEuler(Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()));
  }
  static nlohmann::json write(const Quat& value, const FieldType& t, const FieldContext& c) {
    // The angles written may differ from those read, because several Euler triples describe one
    // rotation: 370 degrees about an axis is the same turn as 10.
    return ValueCodec<Vec3>::write(math::toEuler(value), t, c);
  }
};

template <class E>
struct ValueCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static FieldType type(const ComponentRegistry& registry) {
    // Throws when E has no table, so the enumeration has to be registered before the type of a
    // field or argument using it is asked for.
    return FieldType::enumeration(requireEnumTable(registry, std::type_index(typeid(E)), typeid(E).name()));
  }
  static void read(const nlohmann::json& v, E& out, const FieldType& t, const FieldContext&) {
    // Accepts a name or a raw number. The result of valueOf is dereferenced untested, so the name
    // must be one the table knows.
    out = static_cast<E>(v.is_string() ? *t.enumTable()->valueOf(v.get<std::string>()) : v.get<int>());
  }
  static nlohmann::json write(E value, const FieldType& t, const FieldContext&) {
    const std::string* name = t.enumTable()->nameOf(static_cast<int>(value));
    // A value without a name, such as a combination of flags, goes out as its number, which `read`
    // accepts as well.
    return name ? nlohmann::json(*name) : nlohmann::json(static_cast<int>(value));
  }
};

template <class V>
struct ValueCodec<std::vector<V>> {
  static FieldType type(const ComponentRegistry& registry) { return FieldType::list(ValueCodec<V>::type(registry)); }
  static void read(const nlohmann::json& v, std::vector<V>& out, const FieldType& t, const FieldContext& c) {
    // Built aside and moved in at the end, so the old contents are replaced as a whole and stay
    // untouched if an element throws.
    std::vector<V> values;
    values.reserve(v.size());
    for (const auto& e : v) {
      // Value-initialised, so an element that its codec leaves alone still has a defined value.
      V value{};
      ValueCodec<V>::read(e, value, t.element(), c);
      values.push_back(std::move(value));
    }
    out = std::move(values);
  }
  static nlohmann::json write(const std::vector<V>& values, const FieldType& t, const FieldContext& c) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& value : values) out.push_back(ValueCodec<V>::write(value, t.element(), c));
    return out;
  }
};

namespace detail {
// Shared first step of the Ref codecs: parse the JSON into a query, then let the context find the
// object. Null comes back for JSON null, a missing context, an unparsable reference or a failed
// lookup. The caller cannot tell these apart, and the text in `why` is discarded.
inline Object* resolveReference(const nlohmann::json& v, const FieldType& t, const FieldContext& c) {
  if (v.is_null() || !c.references) return nullptr;
  ReferenceContext::Query query;
  std::string why;
  if (!t.parseReference(v, query, why)) return nullptr;
  return c.references->resolve(query);
}
}  // namespace detail

template <>
struct ValueCodec<Ref<GameObject>> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::ObjectRef); }
  static void read(const nlohmann::json& v, Ref<GameObject>& out, const FieldType& t, const FieldContext& c) {
    // The cast is unchecked, so a query parsed from an ObjectRef type has to resolve to a
    // GameObject.
    out.reset(static_cast<GameObject*>(detail::resolveReference(v, t, c)));
  }
  static nlohmann::json write(const Ref<GameObject>& value, const FieldType&, const FieldContext&) {
    GameObject* o = value.get();
    // An empty reference becomes JSON null, which resolveReference turns back into an empty one.
    return o ? nlohmann::json(o->path()) : nlohmann::json();
  }
};

template <>
struct ValueCodec<Ref<Transform>> {
  static FieldType type(const ComponentRegistry&) { return FieldType::of(FieldType::Kind::TransformRef); }
  static void read(const nlohmann::json& v, Ref<Transform>& out, const FieldType& t, const FieldContext& c) {
    out.reset(static_cast<Transform*>(detail::resolveReference(v, t, c)));
  }
  static nlohmann::json write(const Ref<Transform>& value, const FieldType&, const FieldContext&) {
    Transform* tr = value.get();
    // A transform is named by the path of its object, so it needs no component name beside it.
    return tr ? nlohmann::json(tr->gameObject().path()) : nlohmann::json();
  }
};

template <class C>
struct ValueCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static FieldType type(const ComponentRegistry&) { return FieldType::componentRef<C>(); }
  static void read(const nlohmann::json& v, Ref<C>& out, const FieldType& t, const FieldContext& c) {
    auto* component = static_cast<Component*>(detail::resolveReference(v, t, c));
    // The lookup promises no more than a Component, so dynamic_cast makes the final decision: a
    // component of another class leaves the reference empty instead of mistyped.
    out.reset(component ? dynamic_cast<C*>(component) : nullptr);
  }
  static nlohmann::json write(const Ref<C>& value, const FieldType&, const FieldContext& c) {
    C* target = value.get();
    if (!target) return nullptr;
    // Both parts are needed, because the path finds the object and the name picks the component on
    // it. The library reads a list of string-led pairs as a JSON object.
    return {{"object", target->gameObject().path()}, {"component", componentTypeName(c.registry, *target)}};
  }
};

namespace detail {

// Event values go out the way an operation argument of the same type reads them back.
template <class... A>
typename BindingCall<A...>::Packer eventArgPacker(const FieldType& binding) {
  // The argument types are captured by value, so the packer does not depend on the lifetime of
  // `binding`. The context used while loading is not captured; values are written with a default
  // one.
  return [types = binding.eventArgs()](const std::decay_t<A>&... values) {
    const FieldContext none;
    nlohmann::json out = nlohmann::json::array();
    // Pairs each value with its type. The comma fold runs left to right, so `i` follows the
    // argument order: an event raised with "hit" and 3 is packed as ["hit", 3]. With no arguments
    // the fold is empty and the result is [].
    std::size_t i = 0;
    (out.push_back(ValueCodec<std::decay_t<A>>::write(values, types[i++], none)), ...);
    (void)i;
    return out;
  };
}

// Turns the JSON list of bound calls into entries, keeping their order. The keys "component" and
// "op" must exist, as well as "object" when references are resolved, because indexing a const JSON
// object with a missing key is not checked.
inline std::vector<BoundEntry> readBindings(const nlohmann::json& v, const FieldContext& c) {
  std::vector<BoundEntry> entries;
  if (!v.is_array() || !c.registry) return entries;
  for (const auto& e : v) {
    BoundEntry entry;
    entry.component = e["component"].get<std::string>();
    entry.op = e["op"].get<std::string>();
    const OpInfo* op = findOp(*c.registry, entry.component, entry.op);
    // An unknown operation drops its entry, so the result can be shorter than the JSON list.
    if (!op) continue;
    entry.invoke = op->invoke;
    // A single "arg" is wrapped into a list, so 5 becomes [5] and the entry has one format to deal
    // with. If both keys are present, "args" is read last and wins.
    if (e.contains("arg")) entry.args = nlohmann::json::array({e["arg"]});
    if (e.contains("args")) entry.args = e["args"];
    if (c.references) {
      ReferenceContext::Query query;
      query.kind = ReferenceContext::Kind::Component;
      query.path = e["object"].get<std::string>();
      query.componentName = entry.component;
      // The entry is kept even when nothing is found, with an empty target. The cast relies on the
      // Component kind set in the query.
      entry.target.reset(static_cast<Component*>(c.references->resolve(query)));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

template <class... A>
nlohmann::json describeFunction(const std::function<void(A...)>& fn) {
  if (!fn) return nullptr;
  // `target` yields a pointer only if the stored callable is exactly a BindingCall with these
  // argument types. A lambda assigned in code falls through to the fixed text, which readBindings
  // treats as no bindings because it is not an array.
  if (const auto* bound = fn.template target<BindingCall<A...>>()) return bound->describe();
  return "bound in code";
}

}  // namespace detail

template <class... A>
struct ValueCodec<std::function<void(A...)>> {
  static FieldType type(const ComponentRegistry& registry) {
    // Decay strips const and reference, so a parameter of type const std::string& uses the
    // std::string codec.
    return FieldType::binding({ValueCodec<std::decay_t<A>>::type(registry)...});
  }
  static void read(const nlohmann::json& v, std::function<void(A...)>& out, const FieldType& t, const FieldContext& c) {
    std::vector<BoundEntry> entries = detail::readBindings(v, c);
    if (entries.empty()) {
      // With no usable entries the function is emptied, so a caller's test for a set handler is
      // false rather than true with nothing to call.
      out = nullptr;
      return;
    }
    out = BindingCall<A...>(std::move(entries), detail::eventArgPacker<A...>(t));
  }
  static nlohmann::json write(const std::function<void(A...)>& fn, const FieldType&, const FieldContext&) {
    return detail::describeFunction(fn);
  }
};

// A list of handlers: one std::function per bound call.
template <class... A>
struct ValueCodec<std::vector<std::function<void(A...)>>> {
  // Uses the type of a single event, not a list type, so both field forms accept the same JSON.
  // This specialization is more specific than the general vector codec and therefore wins.
  static FieldType type(const ComponentRegistry& registry) { return ValueCodec<std::function<void(A...)>>::type(registry); }
  static void read(const nlohmann::json& v, std::vector<std::function<void(A...)>>& out, const FieldType& t,
                   const FieldContext& c) {
    // Loading replaces the handlers, including those added in code before.
    out.clear();
    for (BoundEntry& entry : detail::readBindings(v, c)) {
      std::vector<BoundEntry> one;
      one.push_back(std::move(entry));
      out.emplace_back(BindingCall<A...>(std::move(one), detail::eventArgPacker<A...>(t)));
    }
  }
  static nlohmann::json write(const std::vector<std::function<void(A...)>>& fns, const FieldType&, const FieldContext&) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& fn : fns) {
      nlohmann::json d = detail::describeFunction(fn);
      // Bound calls are spliced into one flat list: two handlers described as [a] and [b] give [a,
      // b], the form `read` expects. Null and the fixed text are not arrays and are added as
      // single items.
      if (d.is_array()) {
        for (auto& e : d) out.push_back(std::move(e));
      } else {
        out.push_back(std::move(d));
      }
    }
    return out;
  }
};

}  // namespace engine

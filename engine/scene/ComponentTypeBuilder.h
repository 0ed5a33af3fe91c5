#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/TagsAndLayers.h"
#include "engine/scene/ValueCodec.h"

namespace engine {

namespace detail {

template <class M>
struct CallableTraits;
template <class F, class R, class Self, class... A>
struct CallableTraits<R (F::*)(Self, A...) const> {
  using Result = R;
  using Args = std::tuple<A...>;
};
template <class F, class R, class Self, class... A>
struct CallableTraits<R (F::*)(Self, A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};

// Turns the checked JSON argument array into C++ values and calls `fn(self, values...)`.
template <class R, class Self, class Fn, class... A, std::size_t... I>
nlohmann::json invokeWithJson(Fn& fn, Self& self, const nlohmann::json& args, const std::vector<FieldType>& params,
                              const FieldType& result, std::index_sequence<I...>) {
  const FieldContext none;
  std::tuple<std::decay_t<A>...> values;
  (ValueCodec<std::decay_t<A>>::read(args[I], std::get<I>(values), params[I], none), ...);
  if constexpr (std::is_void_v<R>) {
    std::invoke(fn, self, std::get<I>(values)...);
    return nullptr;
  } else {
    return ValueCodec<std::decay_t<R>>::write(std::invoke(fn, self, std::get<I>(values)...), result, none);
  }
}

}  // namespace detail

// Fluent registration of one component type, returned by ComponentRegistry::add<T>.
// It holds one default-constructed T for as long as the registration statement
// runs, and reads every field's default from it. The instance sits on an object
// of a private world inside a load batch, so getters may reach their object and
// world, and no Awake (which may set a static `instance`) ever runs.
//
//   registry.add<Door>("Door")
//       .field("openAngle", &Door::openAngle)                 // a public field
//       .field("volume", &Door::volume, &Door::setVolume)     // getter and setter
//       .readOnly("isOpen", &Door::isOpen)                    // shown by inspect only
//       .enumField("state", &Door::state, "openState")        // an int holding an enumeration
//       .layerMask("blockers", &Door::blockers)               // an int holding a layer mask
//       .op("Open", &Door::Open)                              // bindable operation
//       .op("Nudge", [](Door& d, float by) { d.angle += by; });
template <class T>
class ComponentTypeBuilder {
 public:
  ComponentTypeBuilder(ComponentRegistry& registry, ComponentType& type)
      : registry_(registry), type_(type) {
    makeProbe();
    // Every component can be switched on and off from a scene file or `set`.
    property("enabled", [](const T& c) { return c.enabled(); }, [](T& c, bool on) { c.setEnabled(on); });
  }

  /// A public data member (of T or of a base of T).
  template <class V, class C>
  ComponentTypeBuilder& field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
    static_assert(!std::is_function_v<V>, "for member functions use field(name, getter, setter) or readOnly");
    return property(
        std::move(name), [member](const T& c) -> const V& { return c.*member; },
        [member](T& c, V value) { c.*member = std::move(value); });
  }

  /// A getter and a setter: member functions or callables taking (const T&) and (T&, V).
  template <class Get, class Set>
  ComponentTypeBuilder& field(std::string name, Get getter, Set setter) {
    return property(std::move(name), std::move(getter), std::move(setter));
  }

  /// Shown by inspect; scene files and `set` may not write it.
  template <class Get>
  ComponentTypeBuilder& readOnly(std::string name, Get getter) {
    using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
    FieldInfo info = makeInfo<V>(std::move(name), getter, [](T&, V) {});
    info.readOnly = true;
    return addField(std::move(info));
  }

  /// An int member that holds a value of a registered enumeration table.
  template <class I, class C>
  ComponentTypeBuilder& enumField(std::string name, I C::*member, const std::string& enumName) {
    static_assert(std::is_integral_v<I> && std::is_base_of_v<C, T>);
    const EnumTable* table = registry_.enumTable(enumName);
    if (!table) throw std::logic_error(type_.name() + "." + name + ": enumeration " + enumName + " is not registered");
    FieldInfo info;
    info.name = std::move(name);
    info.type = FieldType::enumeration(*table);
    info.assign = [member, table](Component& c, const nlohmann::json& v, const FieldContext&) {
      static_cast<T&>(c).*member = static_cast<I>(v.is_string() ? *table->valueOf(v.get<std::string>()) : v.get<int>());
    };
    info.read = [member, table](const Component& c, const FieldContext&) -> nlohmann::json {
      const int value = static_cast<int>(static_cast<const T&>(c).*member);
      const std::string* n = table->nameOf(value);
      return n ? nlohmann::json(*n) : nlohmann::json(value);
    };
    return addField(std::move(info));
  }

  /// An integer member that holds a layer mask: written as a number or as a list of layer names.
  template <class I, class C>
  ComponentTypeBuilder& layerMask(std::string name, I C::*member) {
    static_assert(std::is_integral_v<I> && std::is_base_of_v<C, T>);
    FieldInfo info;
    info.name = std::move(name);
    info.type = FieldType::of(FieldType::Kind::LayerMask);
    info.assign = [member](Component& c, const nlohmann::json& v, const FieldContext& context) {
      std::uint32_t mask = 0;
      if (v.is_number()) {
        mask = static_cast<std::uint32_t>(v.get<std::uint64_t>());
      } else {
        for (const auto& e : v) {
          const int layer = e.is_number() ? e.get<int>() : context.layers->layerIndex(e.get<std::string>()).value_or(0);
          mask |= 1u << layer;
        }
      }
      static_cast<T&>(c).*member = static_cast<I>(mask);
    };
    info.read = [member](const Component& c, const FieldContext&) -> nlohmann::json {
      return static_cast<std::uint32_t>(static_cast<const T&>(c).*member);
    };
    return addField(std::move(info));
  }

  /// A bindable operation: a member function (of T or a base) or a callable taking (T&, args...).
  template <class F>
  ComponentTypeBuilder& op(std::string name, F fn) {
    if constexpr (std::is_member_function_pointer_v<F>) {
      return addMemberOp(std::move(name), fn);
    } else {
      using Traits = detail::CallableTraits<decltype(&F::operator())>;
      return addOpWith<typename Traits::Result>(std::move(name), std::move(fn), static_cast<typename Traits::Args*>(nullptr));
    }
  }

  /// Takes over the fields and operations registered for the base class B.
  template <class B>
  ComponentTypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    const ComponentType* b = registry_.find(std::type_index(typeid(B)));
    if (!b) throw std::logic_error(type_.name() + ": base class is not registered yet");
    const FieldContext context{&registry_, nullptr, nullptr};
    for (const FieldInfo& f : b->fields()) {
      if (f.name == "enabled" || type_.field(f.name)) continue;
      FieldInfo copy = f;
      copy.defaultValue = probe_ ? copy.read(*probe_, context) : nlohmann::json();
      type_.addField(std::move(copy));
    }
    for (const OpInfo& o : b->ops()) {
      if (!type_.op(o.name)) type_.addOp(o);
    }
    return *this;
  }

 private:
  // Abstract classes have no instance to read defaults from; theirs are null.
  void makeProbe() {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      probeWorld_ = std::make_unique<World>();
      probeWorld_->log().setEchoToStderr(false);
      probeWorld_->beginLoadBatch();
      probe_ = probeWorld_->CreateObject("defaults")->template AddComponent<T>();
    }
  }

  template <class Get, class Set>
  ComponentTypeBuilder& property(std::string name, Get getter, Set setter) {
    using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
    return addField(makeInfo<V>(std::move(name), std::move(getter), std::move(setter)));
  }

  template <class V, class Get, class Set>
  FieldInfo makeInfo(std::string name, Get getter, Set setter) {
    FieldInfo info;
    info.name = std::move(name);
    info.type = ValueCodec<V>::type(registry_);
    info.assign = [setter, t = info.type](Component& c, const nlohmann::json& v, const FieldContext& context) {
      V value{};
      ValueCodec<V>::read(v, value, t, context);
      std::invoke(setter, static_cast<T&>(c), std::move(value));
    };
    info.read = [getter, t = info.type](const Component& c, const FieldContext& context) -> nlohmann::json {
      return ValueCodec<V>::write(std::invoke(getter, static_cast<const T&>(c)), t, context);
    };
    return info;
  }

  ComponentTypeBuilder& addField(FieldInfo info) {
    if (info.name == "enabled" && type_.field("enabled")) {
      throw std::logic_error(type_.name() + ": 'enabled' is the component's own switch");
    }
    const FieldContext context{&registry_, nullptr, nullptr};
    info.defaultValue = probe_ ? info.read(*probe_, context) : nlohmann::json();
    type_.addField(std::move(info));
    return *this;
  }

  template <class R, class C, class... A>
  ComponentTypeBuilder& addMemberOp(std::string name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>, "the operation belongs to another class");
    return addOpWith<R>(std::move(name), fn, static_cast<std::tuple<A...>*>(nullptr));
  }
  template <class R, class C, class... A>
  ComponentTypeBuilder& addMemberOp(std::string name, R (C::*fn)(A...) const) {
    static_assert(std::is_base_of_v<C, T>, "the operation belongs to another class");
    return addOpWith<R>(std::move(name), fn, static_cast<std::tuple<A...>*>(nullptr));
  }

  template <class R, class Fn, class... A>
  ComponentTypeBuilder& addOpWith(std::string name, Fn fn, std::tuple<A...>*) {
    OpInfo info;
    info.name = std::move(name);
    info.params = {ValueCodec<std::decay_t<A>>::type(registry_)...};
    FieldType result = FieldType::of(FieldType::Kind::Bool);
    if constexpr (!std::is_void_v<R>) result = ValueCodec<std::decay_t<R>>::type(registry_);
    info.invoke = [fn, params = info.params, result](Component& c, const nlohmann::json& args) mutable {
      return detail::invokeWithJson<R, T, Fn, A...>(fn, static_cast<T&>(c), args, params, result,
                                                   std::index_sequence_for<A...>{});
    };
    type_.addOp(std::move(info));
    return *this;
  }

  ComponentRegistry& registry_;
  ComponentType& type_;
  std::unique_ptr<World> probeWorld_;
  T* probe_ = nullptr;
};

}  // namespace engine

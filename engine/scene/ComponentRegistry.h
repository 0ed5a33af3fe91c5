#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentType.h"
#include "engine/scene/EnumTable.h"

namespace engine {

class Component;
class GameObject;
class TagsAndLayers;
class World;
template <class T>
class ComponentTypeBuilder;

// Every component type that scene files, the developer overlay and the
// automation interface may name: its factory, fields, defaults and bindable
// operations. Register once at start-up (one registry per process is usual;
// tests make their own):
//
//   registry.addEnum<DoorState>("DoorState", {{"OPEN", DoorState::OPEN}, {"CLOSED", DoorState::CLOSED}});
//   registry.add<Door>("Door").field("speed", &Door::speed).field("state", &Door::state).op("Open", &Door::Open);
//
// Registration mistakes (a name twice, an enumeration not registered before
// its first field) throw std::logic_error: they are programming errors.
class ComponentRegistry {
 public:
  ComponentRegistry();
  ~ComponentRegistry();
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  /// T must be default-constructible; one instance is built during registration to read the
  /// defaults, so constructors must not touch the world or statics.
  template <class T>
  ComponentTypeBuilder<T> add(std::string typeName);
  /// A base class that scene files cannot place but that derived types take fields and
  /// operations from (ComponentTypeBuilder::base) and that references may name.
  template <class T>
  ComponentTypeBuilder<T> addAbstract(std::string typeName);

  template <class E>
  const EnumTable& addEnum(std::string name, const std::vector<std::pair<std::string, E>>& values) {
    std::vector<std::pair<std::string, int>> ints;
    for (const auto& [n, v] : values) ints.emplace_back(n, static_cast<int>(v));
    return addEnumTable(std::move(name), std::move(ints), std::type_index(typeid(E)));
  }
  /// A table for enumerations held in plain int fields (see ComponentTypeBuilder::enumField).
  const EnumTable& addEnumTable(std::string name, std::vector<std::pair<std::string, int>> values);
  const EnumTable* enumTable(std::string_view name) const;
  const EnumTable* enumTableFor(std::type_index enumType) const;

  const ComponentType* find(std::string_view typeName) const;
  const ComponentType* find(std::type_index type) const;
  /// The registered type of a live component: its own class, else the type its typeName() names.
  const ComponentType* typeOf(const Component& component) const;
  /// The registered name of a class, else its C++ name.
  std::string nameOf(std::type_index type) const;
  /// In registration order.
  std::vector<const ComponentType*> types() const;
  std::unique_ptr<Component> create(std::string_view typeName) const;

  // The automation interface and the developer overlay.
  /// {field: value} for every registered field; references as object paths.
  nlohmann::json inspect(const Component& component) const;
  bool get(const Component& component, std::string_view field, nlohmann::json& out, std::string* error = nullptr) const;
  /// Checks the value first; a reference is an object path, absolute from a scene root or
  /// relative to the component's object ("./Child", "../Sibling"). `layers` is needed only for
  /// layer masks written as names.
  bool set(Component& component, std::string_view field, const nlohmann::json& value, std::string* error = nullptr,
           const TagsAndLayers* layers = nullptr) const;
  /// `args` is the array of arguments; a value that is not an array is taken as the only argument.
  bool call(Component& component, std::string_view op, const nlohmann::json& args = nlohmann::json::array(),
            std::string* error = nullptr, nlohmann::json* result = nullptr) const;
  /// Calls `op` on every component of the object that has it, as animation events do; returns how many.
  int sendMessage(GameObject& object, std::string_view op, const nlohmann::json& args = nlohmann::json::array()) const;
  /// A delayed call by name: a one-shot timer named after the operation, in scaled time, so
  /// CancelInvoke(op) and IsInvoking(op) see it.
  bool invokeLater(Component& component, std::string_view op, float delay,
                   const nlohmann::json& args = nlohmann::json::array(), std::string* error = nullptr) const;

  /// The first component of the object that is (or derives from) the named type.
  Component* findComponent(const GameObject& object, std::string_view typeName) const;
  /// The first such component in the world (active objects first, then inactive ones).
  Component* findFirst(const World& world, std::string_view typeName) const;

 private:
  template <class T>
  friend class ComponentTypeBuilder;
  ComponentType& addType(std::unique_ptr<ComponentType> type);
  const EnumTable& addEnumTable(std::string name, std::vector<std::pair<std::string, int>> values,
                                std::type_index enumType);
  bool checkArgs(const OpInfo& op, const nlohmann::json& args, nlohmann::json& normalised, std::string& why) const;

  std::vector<std::unique_ptr<ComponentType>> types_;
  std::map<std::string, ComponentType*, std::less<>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
  std::vector<std::unique_ptr<EnumTable>> enums_;
  std::map<std::string, EnumTable*, std::less<>> enumsByName_;
  std::unordered_map<std::type_index, EnumTable*> enumsByType_;
};

}  // namespace engine

#include "engine/scene/ComponentTypeBuilder.h"

namespace engine {

template <class T>
ComponentTypeBuilder<T> ComponentRegistry::add(std::string typeName) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  static_assert(std::is_default_constructible_v<T>, "scene files build components with their default constructor");
  auto type = std::make_unique<ComponentType>(
      std::move(typeName), std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
      &throwTypedNull<T>, &catchesAs<T>, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  ComponentType& added = addType(std::move(type));
  return ComponentTypeBuilder<T>(*this, added);
}

template <class T>
ComponentTypeBuilder<T> ComponentRegistry::addAbstract(std::string typeName) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto type = std::make_unique<ComponentType>(
      std::move(typeName), std::type_index(typeid(T)), nullptr, &throwTypedNull<T>, &catchesAs<T>,
      [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  ComponentType& added = addType(std::move(type));
  return ComponentTypeBuilder<T>(*this, added);
}

}  // namespace engine

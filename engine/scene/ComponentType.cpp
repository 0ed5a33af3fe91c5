/*
 * Stores the fields and operations of one component class in registration order and finds them by
 * name with a linear search, which also guards against duplicates.
 */
#include "engine/scene/ComponentType.h"

#include <stdexcept>

namespace engine {

ComponentType::ComponentType(std::string name, std::type_index type, Factory factory, TypedNullThrower thrower,
                             bool (*catches)(TypedNullThrower), bool (*isInstance)(const Component&))
    : name_(std::move(name)),
      type_(type),
      factory_(std::move(factory)),
      thrower_(thrower),
      catches_(catches),
      isInstance_(isInstance) {}

// The pointer survives later addField calls, because a deque does not move its elements when it
// grows at the end.
const FieldInfo* ComponentType::field(std::string_view name) const {
  for (const FieldInfo& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const OpInfo* ComponentType::op(std::string_view name) const {
  for (const OpInfo& o : ops_) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

void ComponentType::addField(FieldInfo field) {
  if (this->field(field.name)) throw std::logic_error(name_ + ": field '" + field.name + "' registered twice");
  // The index is the field's position in the deque: 0 for the first one added.
  field.index = fields_.size();
  fields_.push_back(std::move(field));
}

void ComponentType::addOp(OpInfo op) {
  if (this->op(op.name)) throw std::logic_error(name_ + ": operation '" + op.name + "' registered twice");
  ops_.push_back(std::move(op));
}

}  // namespace engine

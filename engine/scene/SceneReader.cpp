/*
 * Reads parsed scene JSON recursively into a tree of SceneObjectDesc. readObject and
 * readPrefabInstance each build one node and fill it through readBody, whose readChildren calls
 * back into readObject, so plain objects and instances can nest in each other. The file and scope
 * the JSON was written in travel down with the calls and are stamped on the field values, so an
 * override replaces a value together with its origin. Faults go to SceneIssues and reading mostly
 * carries on with the next key or entry, so one pass can report many. The nested calls share
 * expanding_, the stack of prefabs being expanded.
 */
#include "engine/scene/SceneReader.h"

#include <algorithm>
#include <charconv>

#include "engine/scene/FieldType.h"
#include "engine/scene/ParameterExpression.h"
#include "engine/scene/SceneIssues.h"
#include "engine/scene/TagsAndLayers.h"

namespace engine {

namespace {

// Prefabs nest (a room holds doors, a door holds a handle); deeper is a mistake.
constexpr std::size_t kMaxPrefabDepth = 16;

// "prefab" is absent because readObject hands such entries to readPrefabInstance before it
// consults this list.
const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "transform", "components", "children"};

// Builds the same text as SceneObjectDesc::path(), for messages about an object that has no
// description yet. An unnamed third child of "Room" shows as "Room/<children[2]>".
std::string joinPath(const SceneObjectDesc* parent, const std::string& name) {
  return parent ? parent->path() + "/" + name : name;
}

// Checks all three elements before it writes, so `out` keeps its old value on failure.
// readTransform relies on this when it passes the description's own position and rotation.
bool readVec3(const nlohmann::json& v, Vec3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const auto& e : v) {
    if (!e.is_number() || !math::fitsFloat(e.get<double>())) return false;
  }
  out = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  return true;
}

// "props/door" gives "door"; a name without a slash comes back whole.
std::string lastSegment(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Reports each key outside `allowed` but leaves the JSON as it is. `prefix` places the key in the
// message, so "pos" inside a transform shows as "transform.pos".
bool SceneReader::checkKeys(const nlohmann::json& j, std::initializer_list<const char*> allowed,
                            const std::string& file, const std::string& object, const std::string& prefix) {
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    // Bindings reach lambdas through init-captures: clang 14, which builds the
    // fuzz targets, cannot capture a structured binding itself.
    if (std::none_of(allowed.begin(), allowed.end(), [&k = key](const char* a) { return k == a; })) {
      issues_.add(file, object, prefix + key, "unknown key");
      ok = false;
    }
  }
  return ok;
}

// Writes `out` only on success, so a prefab root with a bad name keeps the fallback name it
// already had. The slash is refused because findInInstance splits override paths on it, and "."
// because there it means the instance itself.
bool SceneReader::readName(const nlohmann::json& value, std::string& out, std::string& why) {
  if (!value.is_string()) {
    why = "expected a name, got " + FieldType::quote(value);
    return false;
  }
  const std::string name = value.get<std::string>();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    why = "'" + name + "' cannot be an object name (empty, '.', '..' or containing '/')";
    return false;
  }
  // Control characters (a NUL above all) cut or garble every message and path
  // the name later appears in; the name is shown escaped, as JSON writes it.
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    why = FieldType::quote(value) + " cannot be an object name (it holds control characters)";
    return false;
  }
  out = name;
  return true;
}

// Appends to out.roots whatever could be read. A root that fails is reported and left out, and the
// ones after it are still read.
void SceneReader::readScene(const nlohmann::json& json, const std::string& file, SceneDocument& out) {
  out.file = file;
  if (!json.is_object() || !json.contains("objects")) {
    issues_.add(file, "", "objects", "a scene file is an object with \"objects\": [...]");
    return;
  }
  checkKeys(json, {"objects", "format", "notes"}, file, "", "");
  // A different format is reported but does not stop the reading, so the rest of the file is
  // checked as well.
  if (json.contains("format") && json["format"] != 1) {
    issues_.add(file, "", "format", "unsupported format " + FieldType::quote(json["format"]) + " (this engine reads 1)");
  }
  const auto& objects = json["objects"];
  if (!objects.is_array()) {
    issues_.add(file, "", "objects", "expected a list of objects");
    return;
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The null scope marks values as written in the scene file itself. The label stands in for the
    // name in messages as long as the object has none.
    if (auto desc = readObject(objects[i], file, nullptr, nullptr, "objects[" + std::to_string(i) + "]")) {
      out.roots.push_back(std::move(desc));
    }
  }
}

// Goes straight to readPrefabInstance rather than through readObject, so JSON without "prefab" is
// an error here instead of being read as a plain object.
void SceneReader::readInstance(const nlohmann::json& instance, const std::string& file, SceneDocument& out) {
  out.file = file;
  if (auto desc = readPrefabInstance(instance, file, nullptr, nullptr, "instance")) out.roots.push_back(std::move(desc));
}

// Returns null, with the fault already reported, when there is no usable name; later faults are
// reported and the object is kept. The caller appends the result to its list, so during this call
// the object knows its parent but the parent does not list it yet.
std::unique_ptr<SceneObjectDesc> SceneReader::readObject(const nlohmann::json& j, const std::string& file,
                                                         const SceneObjectDesc* scope, SceneObjectDesc* parent,
                                                         const std::string& label) {
  const std::string parentPath = parent ? parent->path() : "";
  if (!j.is_object()) {
    issues_.add(file, parentPath, label, "expected an object, got " + FieldType::quote(j));
    return nullptr;
  }
  // Has to come before the name check: an instance may leave out its name and take it from the
  // prefab.
  if (j.contains("prefab")) return readPrefabInstance(j, file, scope, parent, label);
  std::string name;
  std::string why;
  if (!j.contains("name")) {
    issues_.add(file, joinPath(parent, "<" + label + ">"), "name", "every object needs a name");
    return nullptr;
  }
  if (!readName(j["name"], name, why)) {
    issues_.add(file, joinPath(parent, "<" + label + ">"), "name", why);
    return nullptr;
  }
  auto desc = std::make_unique<SceneObjectDesc>();
  desc->name = name;
  // Name and parent are set before the key check because the messages below call desc->path(),
  // which walks up the parents.
  desc->parent = parent;
  desc->file = file;
  desc->scope = scope;
  // Does the work of checkKeys by hand to give a clearer message for the keys that only prefab
  // instances accept.
  for (const auto& [key, value] : j.items()) {
    if (std::none_of(std::begin(kObjectKeys), std::end(kObjectKeys), [&name = key](const char* k) { return name == k; })) {
      issues_.add(file, desc->path(), key, key == "fields" || key == "overrides" || key == "parameters"
                                               ? "only prefab instances take \"" + key + "\""
                                               : "unknown key");
    }
  }
  readBody(j, *desc, file, scope);
  return desc;
}

// Shared by plain objects and prefab roots. `desc` must already have its name and parent, since
// every message below is built from its path.
void SceneReader::readBody(const nlohmann::json& j, SceneObjectDesc& desc, const std::string& file,
                           const SceneObjectDesc* scope) {
  readSettings(j, desc, file);
  if (j.contains("components")) readComponents(j["components"], desc, file, scope);
  if (j.contains("children")) readChildren(j["children"], desc, file, scope);
}

// Settles the name, refuses cycles, loads the prefab, fills in its parameters, builds the body in
// the prefab's own scope, and last applies what the instance says. Faults before the body is built
// return null; later ones are reported and the instance is kept.
std::unique_ptr<SceneObjectDesc> SceneReader::readPrefabInstance(const nlohmann::json& j, const std::string& file,
                                                                 const SceneObjectDesc* scope,
                                                                 SceneObjectDesc* parent, const std::string& label) {
  const std::string parentPath = parent ? parent->path() : "";
  // readObject has only seen that the key exists, and readInstance has checked nothing, so the
  // type is tested here for both.
  if (!j.is_object() || !j.contains("prefab") || !j["prefab"].is_string()) {
    issues_.add(file, joinPath(parent, "<" + label + ">"), "prefab", "expected \"prefab\": name");
    return nullptr;
  }
  const std::string prefabName = j["prefab"].get<std::string>();
  // The fallback name. An instance's "name" wins over the prefab root's "name", which wins over
  // this last segment.
  std::string instanceName = lastSegment(prefabName);
  std::string why;
  if (j.contains("name") && !readName(j["name"], instanceName, why)) {
    issues_.add(file, joinPath(parent, "<" + label + ">"), "name", why);
    return nullptr;
  }
  // The path as known before the prefab is loaded. If the root brings its own name, messages after
  // that point use desc->path() and may show a different one.
  const std::string where = joinPath(parent, instanceName);
  checkKeys(j, {"prefab", "name", "tag", "layer", "active", "transform", "parameters", "overrides", "fields",
                "components", "children"},
            file, where, "");

  // expanding_ lists the prefabs whose bodies are being read right now, outermost first. Without
  // this test a prefab that holds itself would recurse without end. With "room" and "door" open,
  // another "room" is refused and the chain reads "room > door > room". With 16 names open, any
  // further nesting is refused too.
  if (std::find(expanding_.begin(), expanding_.end(), prefabName) != expanding_.end() ||
      expanding_.size() >= kMaxPrefabDepth) {
    std::string chain;
    for (const auto& p : expanding_) chain += p + " > ";
    issues_.add(file, where, "prefab", "prefab '" + prefabName + "' contains itself (" + chain + prefabName + ")");
    return nullptr;
  }
  std::string prefabFile;
  std::shared_ptr<const nlohmann::json> prefab = prefabs_(prefabName, prefabFile, why);
  if (!prefab) {
    issues_.add(file, where, "prefab", why);
    return nullptr;
  }
  // nlohmann's const operator[] requires the key to exist, so contains() has to be tested first,
  // here and at the other lookups.
  if (!prefab->is_object() || !prefab->contains("root") || !(*prefab)["root"].is_object()) {
    issues_.add(prefabFile, "", "root", "a prefab file is an object with \"root\": {object}");
    return nullptr;
  }
  checkKeys(*prefab, {"root", "parameters", "notes"}, prefabFile, "", "");

  // Parameters: the prefab's defaults, then the instance's values.
  nlohmann::json parameters = nlohmann::json::object();
  if (prefab->contains("parameters")) {
    if (!(*prefab)["parameters"].is_object()) {
      issues_.add(prefabFile, "", "parameters", "expected {name: default value}");
      return nullptr;
    }
    parameters = (*prefab)["parameters"];
  }
  if (j.contains("parameters")) {
    if (!j["parameters"].is_object()) {
      issues_.add(file, where, "parameters", "expected {name: value}");
      return nullptr;
    }
    for (const auto& [key, value] : j["parameters"].items()) {
      // The prefab's defaults double as the list of names it accepts. An unknown name is reported
      // and skipped, and the expansion continues with the remaining ones.
      if (!parameters.contains(key)) {
        std::string known;
        for (const auto& [k, v] : parameters.items()) known += (known.empty() ? "" : ", ") + k;
        issues_.add(file, where, "parameters." + key,
                    "prefab '" + prefabName + "' has no parameter '" + key + "'" +
                        (known.empty() ? "" : " (it has: " + known + ")"));
        continue;
      }
      // Replaces the default whole; an object given as a value is not merged with the default
      // object.
      parameters[key] = value;
    }
  }
  // Substitution works on a copy, because the parsed prefab is const and held through a shared
  // pointer.
  nlohmann::json root = (*prefab)["root"];
  std::string at;
  if (!ParameterExpression::substitute(root, parameters, at, why)) {
    issues_.add(prefabFile, where, "root" + at, why);
    return nullptr;
  }
  if (root.contains("prefab")) {
    issues_.add(prefabFile, where, "root.prefab", "a prefab's root cannot itself be a prefab instance; make it a child");
    return nullptr;
  }

  auto desc = std::make_unique<SceneObjectDesc>();
  desc->parent = parent;
  desc->name = instanceName;
  // The root's name is looked at only when the instance gave none. If it is invalid, desc->name
  // stays at the fallback set above.
  if (!j.contains("name") && root.contains("name")) {
    if (!readName(root["name"], desc->name, why)) issues_.add(prefabFile, where, "root.name", why);
  }
  desc->file = prefabFile;
  // The root is its own scope: everything read from the prefab's body points back to it. The
  // address stays good when the unique_ptr is moved into a list, since only the pointer moves.
  desc->scope = desc.get();
  desc->prefab = prefabName;
  checkKeys(root, {"name", "tag", "layer", "active", "transform", "components", "children"}, prefabFile, desc->path(),
            "");
  // The name is on the stack only while the prefab's own body is read. Children added by the
  // instance are read after the pop, so a "door" instance may be given another "door" as a child,
  // and siblings may use the same prefab.
  expanding_.push_back(prefabName);
  readBody(root, *desc, prefabFile, desc.get());
  expanding_.pop_back();

  // What the instance says is written in the instancing file and belongs to its scope.
  applyOverride(j, *desc, file, scope);
  if (j.contains("overrides")) {
    const auto& overrides = j["overrides"];
    if (!overrides.is_object()) {
      issues_.add(file, desc->path(), "overrides", "expected {path in the prefab: changes}");
    } else {
      // Runs after the instance's own changes, so a path can also reach children the instance
      // added. nlohmann's default object iterates in sorted key order, not file order: "a" is
      // applied before "a/b", which can therefore find a child "b" that the first one added.
      for (const auto& [path, entry] : overrides.items()) {
        SceneObjectDesc* target = findInInstance(*desc, path, why);
        if (!target) {
          issues_.add(file, desc->path(), "overrides." + path, why);
          continue;
        }
        if (!entry.is_object()) {
          issues_.add(file, target->path(), "overrides." + path, "expected an object of changes");
          continue;
        }
        // No renaming inside an instance: the prefab's own references find its objects by name.
        checkKeys(entry, {"tag", "layer", "active", "transform", "fields", "components", "children"}, file,
                  target->path(), "overrides." + path + ".");
        applyOverride(entry, *target, file, scope);
      }
    }
  }
  return desc;
}

// Settings replace, fields change components already present, and components and children are
// appended. Because fields go first, they cannot address a component added by the same entry, and
// "Type[n]" does not count it.
void SceneReader::applyOverride(const nlohmann::json& entry, SceneObjectDesc& target, const std::string& file,
                                const SceneObjectDesc* scope) {
  readSettings(entry, target, file);
  if (entry.contains("fields")) overrideFields(entry["fields"], target, file, scope);
  if (entry.contains("components")) readComponents(entry["components"], target, file, scope);
  if (entry.contains("children")) readChildren(entry["children"], target, file, scope);
}

// Replaces or adds field values on existing components. A bad key is reported and skipped, and the
// others still apply.
void SceneReader::overrideFields(const nlohmann::json& map, SceneObjectDesc& target, const std::string& file,
                                 const SceneObjectDesc* scope) {
  if (!map.is_object()) {
    issues_.add(file, target.path(), "fields", "expected {component type: {field: value}}");
    return;
  }
  for (const auto& [key, fields] : map.items()) {
    // "Type" is the first component of that type, "Type[1]" the second.
    std::string type = key;
    std::size_t nth = 0;
    // For "Light[1]" the bracket is at 5 and the size is 8, so the type is "Light" and the number
    // is the 8 - 5 - 2 = 1 character from position 6.
    if (const auto bracket = key.find('['); bracket != std::string::npos && key.back() == ']') {
      type = key.substr(0, bracket);
      const std::string number = key.substr(bracket + 1, key.size() - bracket - 2);
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), nth);
      // The whole text must be used up: "1x" stops early, "-1" does not parse as unsigned, and a
      // number too large sets `ec`.
      if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
        issues_.add(file, target.path(), "fields." + key, "expected Type or Type[n] with n a small whole number");
        continue;
      }
    }
    SceneObjectDesc::ComponentEntry* component = nullptr;
    std::size_t seen = 0;
    for (auto& c : target.components) {
      // `seen` advances only when the type matches, as && skips the rest otherwise. For Light,
      // Sound, Light and nth 1, the first Light compares 0 with 1, Sound is passed over, and the
      // second Light compares 1 with 1 and is taken.
      if (c.type == type && seen++ == nth) {
        component = &c;
        break;
      }
    }
    if (!component) {
      issues_.add(file, target.path(), "fields." + key, "the object has no component " + key + " to override");
      continue;
    }
    if (!fields.is_object()) {
      issues_.add(file, target.path(), "fields." + key, "expected {field: value}");
      continue;
    }
    for (const auto& [name, value] : fields.items()) {
      auto existing = std::find_if(component->fields.begin(), component->fields.end(),
                                   [&n = name](const SceneObjectDesc::Field& f) { return f.name == n; });
      // Carries the overriding file and scope, not the prefab's, so messages and references follow
      // whoever wrote the new value. Whether the component has such a field is left to
      // SceneValidator.
      SceneObjectDesc::Field field{name, value, file, scope, nullptr};
      if (existing != component->fields.end()) {
        *existing = std::move(field);
      } else {
        // Reached only when no field has this name, so a component keeps at most one entry per
        // field name.
        component->fields.push_back(std::move(field));
      }
    }
  }
}

// Walks down one child name per step and returns null with `why` set when a step fails.
// "./frame/handle" loses its "./", finds "frame" under the root, then "handle" under "frame".
SceneObjectDesc* SceneReader::findInInstance(SceneObjectDesc& root, const std::string& path, std::string& why) {
  std::string rest = path;
  if (rest == ".") return &root;
  if (rest.rfind("./", 0) == 0) rest = rest.substr(2);
  SceneObjectDesc* at = &root;
  std::size_t start = 0;
  // `<=` lets a trailing slash yield one more, empty step: for "frame/" the start becomes 6, equal
  // to the size, and a child with an empty name is looked for instead of the slash being ignored.
  while (start <= rest.size()) {
    const auto slash = rest.find('/', start);
    const std::string name = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    SceneObjectDesc* next = nullptr;
    int count = 0;
    for (auto& c : at->children) {
      if (c->name == name) {
        next = c.get();
        ++count;
      }
    }
    // Siblings may share a name, so exactly one match is required; taking the first would make the
    // override depend on list order.
    if (count != 1) {
      why = count == 0 ? "no object '" + name + "' under '" + at->path() + "' in prefab '" + root.prefab + "'"
                       : "ambiguous: " + std::to_string(count) + " objects named '" + name + "' under '" + at->path() + "'";
      return nullptr;
    }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

// Touches only what the JSON mentions, which lets the same code read a fresh object and apply an
// override. A faulty value is reported and the earlier one stays.
void SceneReader::readSettings(const nlohmann::json& j, SceneObjectDesc& desc, const std::string& file) {
  if (j.contains("tag")) {
    const auto& tag = j["tag"];
    if (!tag.is_string() || tag.get<std::string>().empty()) {
      issues_.add(file, desc.path(), "tag", "expected a tag name, got " + FieldType::quote(tag));
    } else if (!tags_.knowsTag(tag.get<std::string>())) {
      std::string known;
      for (const auto& t : tags_.tags()) known += (known.empty() ? "" : ", ") + t;
      issues_.add(file, desc.path(), "tag", "unknown tag " + FieldType::quote(tag) + " (tags: " + known + ")");
    } else {
      desc.tag = tag.get<std::string>();
    }
  }
  if (j.contains("layer")) {
    const auto& layer = j["layer"];
    // Compared as long long before narrowing, so a large number such as 4294967296 is refused
    // instead of being cut to a valid int. Numbers written as 1.0 are not integers to nlohmann and
    // are refused as well.
    if (layer.is_number_integer() && layer.get<long long>() >= 0 && layer.get<long long>() < TagsAndLayers::kLayerCount) {
      desc.layer = layer.get<int>();
    } else if (layer.is_string() && tags_.layerIndex(layer.get<std::string>())) {
      desc.layer = *tags_.layerIndex(layer.get<std::string>());
    } else {
      issues_.add(file, desc.path(), "layer", "expected a layer number 0..31 or a layer name, got " + FieldType::quote(layer));
    }
  }
  if (j.contains("active")) {
    if (j["active"].is_boolean()) {
      desc.active = j["active"].get<bool>();
    } else {
      issues_.add(file, desc.path(), "active", "expected bool, got " + FieldType::quote(j["active"]));
    }
  }
  if (j.contains("transform")) readTransform(j["transform"], desc, file);
}

// The three parts are independent: an override that gives only "position" keeps the prefab's
// rotation and scale.
void SceneReader::readTransform(const nlohmann::json& t, SceneObjectDesc& desc, const std::string& file) {
  if (!t.is_object()) {
    issues_.add(file, desc.path(), "transform", "expected {\"position\", \"rotation\", \"scale\"}");
    return;
  }
  checkKeys(t, {"position", "rotation", "scale"}, file, desc.path(), "transform.");
  if (t.contains("position") && !readVec3(t["position"], desc.position)) {
    issues_.add(file, desc.path(), "transform.position",
                "expected [x, y, z] of finite floats, got " + FieldType::quote(t["position"]));
  }
  if (t.contains("rotation") && !readVec3(t["rotation"], desc.rotation)) {
    issues_.add(file, desc.path(), "transform.rotation",
                "expected Euler degrees [pitch, yaw, roll] of finite floats, got " + FieldType::quote(t["rotation"]));
  }
  if (t.contains("scale")) {
    // A zero or negative scale collapses or turns inside out the object's
    // colliders and its inverse transform: never meant, always a fault.
    const auto& s = t["scale"];
    // Read into a local because readVec3 accepts zero and negative numbers; desc.scale is written
    // only after the sign test.
    Vec3 scale(1.0f);
    // One number sets all axes, so 2 gives (2, 2, 2). A number that does not fit a float falls
    // through to readVec3, which refuses it for not being an array.
    const bool read = s.is_number() && math::fitsFloat(s.get<double>()) ? (scale = Vec3(s.get<float>()), true)
                                                                        : readVec3(s, scale);
    if (!read || scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f) {
      issues_.add(file, desc.path(), "transform.scale",
                  "expected [x, y, z] or one number, each finite and above 0, got " + FieldType::quote(s));
    } else {
      desc.scale = scale;
    }
  }
}

// Appends, so components from an override come after the prefab's. An entry without a type is
// skipped, while one with malformed "fields" is kept without values.
void SceneReader::readComponents(const nlohmann::json& list, SceneObjectDesc& desc, const std::string& file,
                                 const SceneObjectDesc* scope) {
  if (!list.is_array()) {
    issues_.add(file, desc.path(), "components", "expected a list of {\"type\", \"fields\"}");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& c = list[i];
    // The index counts within this list, not within desc.components, which may already hold the
    // prefab's entries.
    const std::string label = "components[" + std::to_string(i) + "]";
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      issues_.add(file, desc.path(), label, "expected {\"type\": name, \"fields\": {...}}, got " + FieldType::quote(c));
      continue;
    }
    checkKeys(c, {"type", "fields"}, file, desc.path(), label + ".");
    SceneObjectDesc::ComponentEntry entry;
    entry.type = c["type"].get<std::string>();
    entry.file = file;
    if (c.contains("fields")) {
      if (!c["fields"].is_object()) {
        issues_.add(file, desc.path(), label + ".fields", "expected {field: value}");
      } else {
        for (const auto& [name, value] : c["fields"].items()) {
          entry.fields.push_back({name, value, file, scope, nullptr});
        }
      }
    }
    desc.components.push_back(std::move(entry));
  }
}

// Closes the recursion through readObject. `&desc` is kept as the child's parent pointer, which
// holds because descriptions live on the heap and are not moved.
void SceneReader::readChildren(const nlohmann::json& list, SceneObjectDesc& desc, const std::string& file,
                               const SceneObjectDesc* scope) {
  if (!list.is_array()) {
    issues_.add(file, desc.path(), "children", "expected a list of objects");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (auto child = readObject(list[i], file, scope, &desc, "children[" + std::to_string(i) + "]")) {
      desc.children.push_back(std::move(child));
    }
  }
}

}  // namespace engine

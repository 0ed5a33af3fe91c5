#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MathTypes.h"
#include "engine/core/WorldService.h"

namespace engine {

class World;

// Observable events of a run ("scene_loaded", "sound", "day", ...), for the
// automation log, tests and bots. Fields keep their insertion order so a
// seed and a script give a byte-identical log.
class EventStream : public WorldService {
 public:
  using Fields = nlohmann::ordered_json;
  using Listener = std::function<void(const std::string& name, const Fields& fields)>;

  explicit EventStream(World& world) : world_(world) {}

  void emit(const std::string& name, Fields fields = Fields::object());
  int addListener(Listener listener);
  void removeListener(int id);
  bool hasListeners() const { return !listeners_.empty(); }

  /// Emits `name` on the world's event stream if anyone listens; cheap otherwise.
  static void Emit(World& world, const std::string& name, Fields fields = Fields::object());

  /// A length or amount for an event field, to a thousandth: millimetres are
  /// plenty for a log, and short numbers match on every machine.
  static double Rounded(float value);
  /// A position for an event field: [x, y, z], each rounded as above.
  static Fields Position(const Vec3& position);

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  World& world_;
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A list of handlers a widget calls (a click, a changed value). The scene
// loader binds handlers by name and labels them with that name so that the
// automation interface can show what a button does.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn, std::string label = {}) {
    const int id = nextId_++;
    entries_.push_back({id, std::move(fn), std::move(label)});
    return id;
  }
  void RemoveListener(int id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
  void RemoveAllListeners() { entries_.clear(); }
  int listenerCount() const { return static_cast<int>(entries_.size()); }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) out.push_back(e.label);
    return out;
  }

  // Works on a copy: a handler may add or remove handlers, or destroy the
  // widget that owns this event, without disturbing the call in progress.
  void Invoke(Args... args) const {
    const std::vector<Entry> copy = entries_;
    for (const Entry& e : copy) {
      if (e.fn) e.fn(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Listener fn;
    std::string label;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace engine

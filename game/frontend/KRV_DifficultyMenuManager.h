#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class KRV_CustomCheckBoxBehaviour;

struct KRV_DifficultyItem {
  engine::Ref<KRV_CustomCheckBoxBehaviour> item;
  /// The difficulty id.
  int id = 0;
};

// The radio group of the difficulty boxes: exactly one is selected, and it
// follows KRV_VariablesGlobales::difficultyMode (-1 stands for `defaultDifficulty`).
class KRV_DifficultyMenuManager : public engine::Component {
 public:
  static KRV_DifficultyMenuManager* instance;

  const char* typeName() const override { return "KRV_DifficultyMenuManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  /// Selects the item of the global value.
  void OnInitialize();
  void OnSwitchDifficulty(KRV_CustomCheckBoxBehaviour* target, bool state);
  const KRV_DifficultyItem* GetDifficulty(int id) const;
  const KRV_DifficultyItem* GetDifficulty(const KRV_CustomCheckBoxBehaviour* box) const;
  /// The selected item, or null.
  const KRV_DifficultyItem* selectedDifficulty() const;

  std::vector<KRV_DifficultyItem> difficulties;
  int defaultDifficulty = 1;

 private:
  /// The global value, -1 read as the default id.
  int globalId() const;

  int selected_ = -1;
};

}  // namespace game

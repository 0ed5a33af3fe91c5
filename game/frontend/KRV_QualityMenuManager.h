#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class KRV_CustomCheckBoxBehaviour;

struct KRV_QualityItem {
  engine::Ref<KRV_CustomCheckBoxBehaviour> item;
  /// The engine quality-level index.
  int id = 0;
};

// The radio group of the quality boxes: exactly one is selected, and it
// follows KRV_VariablesGlobales::qualityMode (-1 stands for `defaultQuality`).
class KRV_QualityMenuManager : public engine::Component {
 public:
  static KRV_QualityMenuManager* instance;

  const char* typeName() const override { return "KRV_QualityMenuManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;
  void Start() override { OnInitialize(); }

  /// Selects the item of the global value.
  void OnInitialize();
  void OnSwitchQuality(KRV_CustomCheckBoxBehaviour* target, bool state);
  const KRV_QualityItem* GetQuality(int id) const;
  const KRV_QualityItem* GetQuality(const KRV_CustomCheckBoxBehaviour* box) const;
  /// The selected item, or null.
  const KRV_QualityItem* selectedQuality() const;

  std::vector<KRV_QualityItem> qualities;
  int defaultQuality = 1;

 private:
  /// The global value, -1 read as the default id.
  int globalId() const;

  int selected_ = -1;
};

}  // namespace game

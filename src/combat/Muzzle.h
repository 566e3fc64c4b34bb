#pragma once

#include "platform/Component.h"
#include "platform/TriggerZones.h"

namespace bv {

class MultishotTowerFire;

// One muzzle point of a multi-muzzle tower, with its own zone; it reports the enemies that come
// and go to the tower's firing component under its index.
class Muzzle : public Component, public TriggerListener {
  public:
    int muzzleNum = 0;
    float range = 2;
    MultishotTowerFire* towerFire = nullptr;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(const TriggerContact& contact) override;
    void OnTriggerExit(const TriggerContact& contact) override;
};

}  // namespace bv

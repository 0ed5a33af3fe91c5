#pragma once

#include <cstdint>

namespace game {

// The ids (KRV_TouchableElement::id) that code recognises in the player's hand
// or on a touched door. Every other door matches its key by plain equality of
// ids set in the scene.
struct KRV_ItemIds {
  KRV_ItemIds() = delete;

  /// Its first pick-up sends "cable_taken".
  static constexpr std::int32_t kCable = 1;
  /// Cuts the mannequin's rope.
  static constexpr std::int32_t kRopeCutter = 20;
  /// Pulls nails.
  static constexpr std::int32_t kHammer = 30;
  /// Used on its locker: "use_locker_code", consumed, a key falls.
  static constexpr std::int32_t kLockerCode = 45;
  /// Opens the exit door.
  static constexpr std::int32_t kMasterKey = 50;
  static constexpr std::int32_t kSafeKey = 60;
  /// A locked door that says nothing when shaken.
  static constexpr std::int32_t kSilentLockedDoor = 99;
  /// The code door: "need_code_door"; the Grell never unlocks it.
  static constexpr std::int32_t kCodeDoor = 100;
  static constexpr std::int32_t kGun = 150;
  static constexpr std::int32_t kGunBoxKey = 152;
  /// Lights the fire; also a key that opens its door at once.
  static constexpr std::int32_t kMatchBox = 153;
  /// The three materials of the doll bomb.
  static constexpr std::int32_t kDollMaterial1 = 500;
  static constexpr std::int32_t kDollMaterial2 = 501;
  static constexpr std::int32_t kDollMaterial3 = 502;
  static constexpr std::int32_t kOilBottle = 510;
  /// The book for the pedestal.
  static constexpr std::int32_t kBook = 600;
  /// The doll bomb: the HUD's doll button works while it is held.
  static constexpr std::int32_t kDollBomb = 1000;
  /// A key that opens its door at once.
  static constexpr std::int32_t kInstantDoorKey = 101010;
};

}  // namespace game

/*
 * Builds the repeated parts of the menu panels from the race catalogue: showroom buses, career
 * level cards and tournament bracket slots. RaceMenuFills returns closures under the names a scene
 * file uses, and nothing is created until the scene build runs one with the node that holds it.
 * Each closure creates prefabs under that node, writes the data into their labels and figures,
 * and, for the cards and slots, hands pointers to the controller found through Holder. The
 * showroom and career closures keep a reference to the data, not a copy.
 */
#include "content/menu_fills.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/ui.h"
#include "frontend/level_selection.h"
#include "frontend/level_spec.h"
#include "frontend/opponentselection_script.h"
#include "garage/bus_spcifications.h"

namespace content {
namespace {

using engine::GameObject;

// The controller the fill hands its objects to, on the node that holds the fill.
template <class T>
T& Holder(SceneBuild& b, GameObject* parent, std::string_view fill) {
  // A null parent and a parent without the component end in the same failure. The dereference at
  // the end relies on Fail not returning.
  T* holder = parent != nullptr ? parent->GetComponent<T>() : nullptr;
  if (holder == nullptr) {
    b.Fail(parent,
           fmt::format("the fill \"{}\" stands in a node without a {}", fill, T::Info().className));
  }
  return *holder;
}

}  // namespace

Fills RaceMenuFills(const RaceMenuData& data) {
  Fills fills;
  fills["showroomCars"] = [&data](SceneBuild& b, GameObject* parent) {
    for (std::size_t i = 0; i < data.vehicles.size(); ++i) {
      const ShowroomVehicle& v = data.vehicles[i];
      GameObject& car = b.CreatePrefab("ShowroomCar", parent);
      // The picture goes by position in the vehicle list, not by name: the third vehicle shows
      // "showroom_bus_2". Reordering the data therefore changes which picture a bus gets.
      b.Part<engine::Image>(car, ".").sprite = fmt::format("showroom_bus_{}", i);
      b.Part<engine::Text>(car, "nameTxt").SetText(v.name);
      car.name = v.name;
      auto& figures = car.AddComponent<busSpcifications>();
      figures.speed = v.speed;
      figures.acceleration = v.acceleration;
      figures.handling = v.handling;
      if (i != 0) car.SetActive(false);
    }
  };
  fills["careerLevels"] = [&data](SceneBuild& b, GameObject* parent) {
    auto& career = Holder<LevelSelection>(b, parent, "careerLevels");
    for (std::size_t i = 0; i < data.career.size(); ++i) {
      const CareerLevel& level = data.career[i];
      GameObject& card = b.CreatePrefab("LevelCard", parent);
      auto label = [&](std::string_view path) -> engine::Text& {
        return b.Part<engine::Text>(card, fmt::format("details/{}", path));
      };
      label("levelTitle").Format("Level {}", i + 1);
      // The record keeps pointers to the card's labels as well as filling them, so later changes
      // through the record reach the same text.
      auto& record = card.AddComponent<levelSpec>();
      (record.raceType = &label("raceType"))->SetText(level.raceType);
      (record.racelap = &label("racelap"))->Format("{}", level.laps);
      (record.opponentBuses = &label("opponentBuses"))->Format("{}", level.opponents);
      (record.racebestTime = &label("racebestTime"))->SetText(level.bestTime);
      (record.raceRewards = &label("raceRewards"))->Format("{}", level.reward);
      label("difficultyTxt").SetText(level.difficulty);
      card.name = fmt::format("level{}", i + 1);
      record.trackno = level.track;
      record.difficulityLevel = level.difficulty;
      if (i != 0) card.SetActive(false);
      // Pushed in data order, so entry i is the card titled "Level i + 1".
      career.levelSpecification.push_back(&record);
    }
  };
  fills["bracketSlots"] = [](SceneBuild& b, GameObject* parent) {
    auto& bracket = Holder<opponentselectionScript>(b, parent, "bracketSlots");
    auto slot = [&](std::string name, engine::vec2 anchor, oppspecification& into) {
      GameObject& holder = b.CreatePrefab("BracketSlot", parent);
      b.Part<engine::UIRect>(holder, ".").anchor = anchor;
      into.oppName = &b.Part<engine::Text>(holder, "oppName");
      holder.name = std::move(name);
      // Whatever the prefab holds besides the name label counts as one of the slot's images, in
      // child order.
      for (engine::Transform* child : holder.transform().children()) {
        if (child->gameObject().name != "oppName") into.oppimage.push_back(&child->gameObject());
      }
    };
    for (int i = 0; i < opponentselectionScript::kSlots; ++i) {
      // The player's slot stands first in the opening column, slot 0 beside it.
      slot(fmt::format("oppImage{}", i), {0.08f, 0.25f + 0.1f * static_cast<float>(i)},
           bracket.oppImage[i]);
    }
    for (int i = 0; i < 4; ++i) {
      // The first three slots share a column at heights 0.3, 0.5 and 0.7; the fourth stands alone
      // to the right at mid-height.
      engine::vec2 anchor = i < 3 ? engine::vec2{0.35f, 0.3f + 0.2f * static_cast<float>(i)}
                                  : engine::vec2{0.65f, 0.5f};
      slot(fmt::format("oppImage2_{}", i), anchor, bracket.oppImage2[i]);
    }
  };
  return fills;
}

}  // namespace content

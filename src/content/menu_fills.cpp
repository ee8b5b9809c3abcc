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

engine::Text& Label(GameObject& o, std::string_view path) {
  return *o.transform().Find(path)->gameObject().GetComponent<engine::Text>();
}

}  // namespace

Fills RaceMenuFills(const RaceMenuData& data) {
  Fills fills;
  fills["showroomCars"] = [&data](SceneBuild& b, GameObject* parent) {
    for (std::size_t i = 0; i < data.vehicles.size(); ++i) {
      const ShowroomVehicle& v = data.vehicles[i];
      GameObject& car = b.CreatePrefab("ShowroomCar", parent);
      car.name = v.name;
      car.GetComponent<engine::Image>()->sprite = fmt::format("showroom_bus_{}", i);
      Label(car, "nameTxt").SetText(v.name);
      auto& figures = car.AddComponent<busSpcifications>();
      figures.speed = v.speed;
      figures.acceleration = v.acceleration;
      figures.handling = v.handling;
      if (i != 0) car.SetActive(false);
    }
  };
  fills["careerLevels"] = [&data](SceneBuild& b, GameObject* parent) {
    auto* career = parent->GetComponent<LevelSelection>();
    if (career == nullptr) b.Fail(*parent, "the career's levels need a LevelSelection here");
    for (std::size_t i = 0; i < data.career.size(); ++i) {
      const CareerLevel& level = data.career[i];
      GameObject& card = b.CreatePrefab("LevelCard", parent);
      card.name = fmt::format("level{}", i + 1);
      Label(card, "details/levelTitle").Format("Level {}", i + 1);
      auto& record = card.AddComponent<levelSpec>();
      (record.raceType = &Label(card, "details/raceType"))->SetText(level.raceType);
      (record.racelap = &Label(card, "details/racelap"))->Format("{}", level.laps);
      (record.opponentBuses = &Label(card, "details/opponentBuses"))->Format("{}", level.opponents);
      (record.racebestTime = &Label(card, "details/racebestTime"))->SetText(level.bestTime);
      (record.raceRewards = &Label(card, "details/raceRewards"))->Format("{}", level.reward);
      Label(card, "details/difficultyTxt").SetText(level.difficulty);
      record.trackno = level.track;
      record.difficulityLevel = level.difficulty;
      if (i != 0) card.SetActive(false);
      career->levelSpecification.push_back(&record);
    }
  };
  fills["bracketSlots"] = [](SceneBuild& b, GameObject* parent) {
    auto* bracket = parent->GetComponent<opponentselectionScript>();
    if (bracket == nullptr) b.Fail(*parent, "the bracket needs an opponentselectionScript here");
    auto slot = [&](std::string name, engine::vec2 anchor, oppspecification& into) {
      GameObject& holder = b.CreatePrefab("BracketSlot", parent);
      holder.name = std::move(name);
      holder.GetComponent<engine::UIRect>()->anchor = anchor;
      for (engine::Transform* child : holder.transform().children()) {
        if (child->gameObject().name != "oppName") into.oppimage.push_back(&child->gameObject());
      }
      into.oppName = &Label(holder, "oppName");
    };
    for (int i = 0; i < opponentselectionScript::kSlots; ++i) {
      // The player's slot stands first in the opening column, slot 0 beside it.
      slot(fmt::format("oppImage{}", i), {0.08f, 0.25f + 0.1f * static_cast<float>(i)},
           bracket->oppImage[i]);
    }
    for (int i = 0; i < 4; ++i) {
      engine::vec2 anchor = i < 3 ? engine::vec2{0.35f, 0.3f + 0.2f * static_cast<float>(i)}
                                  : engine::vec2{0.65f, 0.5f};
      slot(fmt::format("oppImage2_{}", i), anchor, bracket->oppImage2[i]);
    }
  };
  return fills;
}

}  // namespace content

// The race scene "mode1": six tracks, the player's buses in showroom order, seven opponent
// buses, the race's HUD and panels. Everything comes from the data files; nothing is built
// until every file has been read and checked.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "audio/audio_script.h"
#include "content/catalogue_data.h"
#include "content/data_file.h"
#include "content/menu_fills.h"
#include "content/race_menu_data.h"
#include "content/scene_file.h"
#include "content/scenes.h"
#include "content/scripts.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/script.h"
#include "engine/script_info.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "gamestate/race_state.h"
#include "garage/bus_spcifications.h"
#include "race/ai_car_pointer_script.h"
#include "race/bus_speed_recorder.h"
#include "race/car_pointer_script.h"
#include "race/enable_traffic_colliders.h"
#include "race/flame_animation.h"
#include "race/game_manager.h"
#include "race/lens_flayer_handler_script.h"
#include "race/level_manager_script.h"
#include "race/speed_meter.h"
#include "race/trackinfo.h"
#include "race/waypoints_counter.h"
#include "race/wheelrotation.h"
#include "vehicle/ai_driver.h"
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/waypoint_route.h"

namespace content {
namespace {

// How far apart the opponents' lanes are; the road is about 28 m wide.
constexpr float kLaneMetres = 4.5f;

// What one race scene holds at most: every list of the data has its ceiling, checked at the
// splash, so that no file can make a race crawl.
std::size_t mostOpponentBuses = gamestate::RaceParameters::kMaxOpponents;
constexpr std::size_t kMostSpareSpawnPoints = 9;  // spare places on the grid do no harm
constexpr std::size_t kMostTrafficCars = 64;
constexpr std::size_t kMostRoutePoints = 256;
// Applied to each list of a track separately: up to 64 checkpoints and another 64 opponent
// checkpoints.
constexpr std::size_t kMostGates = 64;

using engine::GameObject;
using engine::vec2;
using engine::vec3;

// ---------------------------------------------------------------------------------------------
// The data

struct BusData {
  std::string name;
  float maxSpeed = 0.0f;
};

// A place part of the way along a leg of the route; leg i ends at point i.
struct OnLeg {
  // The route is a closed loop, so leg 0 starts at the last point: with five points it runs from
  // point 4 to point 0.
  int leg = 0;
  float at = 0.5f;
};

// One track as tracks.json gives it. Its points form a closed circuit with as many legs as points,
// and the checkpoints are kept as places on those legs, so moving a point moves the gates on both
// legs that meet there.
struct TrackData {
  std::string name;
  int opponentBuscheckpointTime = 500;
  std::vector<vec2> points;  // x, z
  std::vector<OnLeg> checkpoints;
  std::vector<OnLeg> opponentcheckpoints;
};

// Everything the race world is built from, complete only once LoadRaceData returns. There is at
// least one spawn point for each opponent, which BuildOpponents relies on when it uses the same
// index for both.
struct RaceData {
  std::vector<BusData> opponents;
  std::vector<std::string> names;
  std::vector<TrackData> tracks;
  vec2 playerGrid{0.0f};
  std::vector<vec2> spawnPoints;
  std::vector<vec3> trafficCars;  // x, z, heading
  float messageSeconds = 2.5f;
  RaceMenuData menu;  // the setup panels that lead to the next race
};

// The largest magnitude Numbers accepts. It applies to headings as well as coordinates, since both
// are read the same way.
constexpr float kWorldLimit = 100000.0f;

// Reads a list of exactly `count` numbers. A wrong length, an entry that is not a number or one
// beyond the world limit fails with the field's name, so callers may index the result up to count
// - 1 without checking.
std::vector<float> Numbers(const DataFile& file, const nlohmann::json& value,
                           std::string_view where, std::string_view field, std::size_t count) {
  if (!value.is_array() || value.size() != count) {
    file.Fail(where, field, fmt::format("is not a list of {} numbers", count));
  }
  std::vector<float> out;
  for (const auto& v : value) {
    if (!v.is_number()) file.Fail(where, field, fmt::format("is not a list of {} numbers", count));
    const double d = v.get<double>();
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused too.
    if (!(std::abs(d) <= kWorldLimit)) file.Fail(where, field, "holds a number out of range");
    out.push_back(static_cast<float>(d));
  }
  return out;
}

vec2 Point(const DataFile& file, const nlohmann::json& value, std::string_view where,
           std::string_view field) {
  auto n = Numbers(file, value, where, field, 2);
  return {n[0], n[1]};
}

// Reads places along the route. Leg numbers are held to 0 to legs - 1 because Along uses them
// directly as an index into the points. An empty list is accepted and gives a track without such
// gates.
std::vector<OnLeg> Placements(const DataFile& file, const nlohmann::json& track,
                              const std::string& where, std::string_view field, int legs) {
  std::vector<OnLeg> out;
  const auto& list = file.Array(track, where, field, 0, kMostGates);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = DataFile::Item(where, field, i);
    out.push_back({file.Int(list[i], at, "leg", 0, legs - 1), file.Float(list[i], at, "at", 0, 1)});
  }
  return out;
}

// Reads race.json and then tracks.json from `dir` into one value, without touching the scene. The
// first bad value ends the load, so a caller gets either complete data or an error.
RaceData LoadRaceData(const std::filesystem::path& dir, const RaceMenuData& menu) {
  RaceData data;
  // The nine opponent identities in the bracket's order; the player's buses are the
  // showroom's, in its order (menu.vehicles).
  data.names = menu.opponentNames;

  const DataFile race = DataFile::Load(dir / "race.json");
  // At least one opponent is required; the ceiling is the variable SetMostOpponentBuses changes,
  // read afresh at each load.
  const auto& rivals = race.Array(race.root(), "", "opponentBuses", 1, mostOpponentBuses);
  std::vector<std::string> rivalNames;
  for (std::size_t i = 0; i < rivals.size(); ++i) {
    const std::string at = DataFile::Item("", "opponentBuses", i);
    data.opponents.push_back({race.Name(race.Field(rivals[i], at, "name"), at, "name", rivalNames),
                              static_cast<float>(race.Int(rivals[i], at, "maxSpeed", 20, 600))});
  }
  const auto& grid = race.Object(race.root(), "", "grid");
  data.playerGrid = Point(race, race.Array(grid, "grid", "player", 2, 2), "grid", "player");
  // The minimum is the number of opponents just read, so the opponents have to be loaded before
  // the grid. With the ceiling at 7 buses, five opponents need between 5 and 16 places.
  const auto& spawns = race.Array(grid, "grid", "spawnPoints", data.opponents.size(),
                                  mostOpponentBuses + kMostSpareSpawnPoints);
  for (std::size_t i = 0; i < spawns.size(); ++i) {
    data.spawnPoints.push_back(
        Point(race, spawns[i], "grid", DataFile::Item("", "spawnPoints", i)));
  }
  const auto& traffic = race.Array(race.root(), "", "trafficCars", 0, kMostTrafficCars);
  for (std::size_t i = 0; i < traffic.size(); ++i) {
    auto n = Numbers(race, traffic[i], "", DataFile::Item("", "trafficCars", i), 3);
    data.trafficCars.push_back({n[0], n[1], n[2]});
  }
  data.messageSeconds = race.Float(race.root(), "", "messageSeconds", 0.5f, 30.0f);

  const DataFile tracks = DataFile::Load(dir / "tracks.json");
  const auto& list = tracks.Array(tracks.root(), "", "tracks", 1, kMostRaceTracks);
  for (std::size_t t = 0; t < list.size(); ++t) {
    const std::string where = DataFile::Item("", "tracks", t);
    TrackData track;
    track.name = tracks.Text(list[t], where, "name");
    track.opponentBuscheckpointTime =
        tracks.Int(list[t], where, "opponentBuscheckpointTime", 0, 100000);
    // Three points are the fewest that can enclose a circuit; two would give a road running back
    // over itself.
    const auto& points = tracks.Array(list[t], where, "points", 3, kMostRoutePoints);
    for (std::size_t i = 0; i < points.size(); ++i) {
      track.points.push_back(Point(tracks, points[i], where, DataFile::Item("", "points", i)));
    }
    // One leg ends at each point, the first one closing the loop, so the count of legs equals the
    // count of points.
    const int legs = static_cast<int>(track.points.size());
    track.checkpoints = Placements(tracks, list[t], where, "checkpoints", legs);
    track.opponentcheckpoints = Placements(tracks, list[t], where, "opponentcheckpoints", legs);
    data.tracks.push_back(std::move(track));
  }
  data.menu = menu;
  return data;
}

// ---------------------------------------------------------------------------------------------
// Scene helpers

// Hides the message line a while after it last changed.
class MessageLine : public engine::Script {
 public:
  engine::Text* label = nullptr;
  // The default stands only until BuildRace writes race.json's messageSeconds over it.
  float seconds = 2.5f;

  static const engine::ScriptInfo& Info() {
    static const engine::ScriptInfo info = engine::DescribeScript<MessageLine>("MessageLine")
                                               .Field("label", &MessageLine::label)
                                               .Field("seconds", &MessageLine::seconds)
                                               .Done();
    return info;
  }

 protected:
  // Restarts the clock whenever the line is shown again, so a repeated message with unchanged text
  // still gets its full time. Remembering the text here also keeps the first Update from taking it
  // for a change.
  void OnEnable() override {
    shownAt_ = engine::Time::time();
    if (label != nullptr) shown_ = label->text;
  }
  // Each change of text restarts the wait. With 2.5 seconds, a text set at 10 and replaced at 12
  // is hidden at 14.5. Writing the same text again does not extend it, because the comparison sees
  // no difference.
  void Update() override {
    if (label == nullptr) return;
    if (label->text != shown_) {
      shown_ = label->text;
      shownAt_ = engine::Time::time();
    } else if (engine::Time::time() - shownAt_ >= seconds) {
      gameObject().SetActive(false);
    }
  }

 private:
  std::string shown_;
  double shownAt_ = 0.0;
};

// Creates the race's world objects and wires them into the GameManager. It keeps references to the
// data and the menu, so both must outlive it. BuildRace makes it before the scene is read; the
// "raceWorld" fill then runs BuildWorld, and the counters collected there are used once the HUD
// exists.
class Builder {
 public:
  Builder(engine::Engine& e, const RaceData& data, const RaceMenuData& menu)
      : e_(e), data_(data), menu_(menu) {}

  // The roads, buses, cameras and map, before the HUD and the panels of the scene file.
  void BuildWorld(GameManager& gm) {
    // Set before the steps below, most of which append to the manager's lists or set its cameras
    // through this pointer.
    gm_ = &gm;
    gm_->randomNames = data_.names;
    BuildTracks();
    BuildCars();
    BuildOpponents();
    BuildTraffic();
    BuildCameras();
    BuildMap();
  }

  // One counter for each player bus, in showroom order; empty until BuildWorld has run.
  const std::vector<WaypointsCounter*>& counters() const { return counters_; }

 private:
  // Degrees turned from the z axis towards the x axis, with the vec2's y holding z. From (0, 0), a
  // target at (0, 10) gives 0 and one at (10, 0) gives 90. Two equal points give 0.
  static float Heading(vec2 from, vec2 to) {
    vec2 d = to - from;
    return glm::degrees(std::atan2(d.x, d.y));
  }

  // Places an object on the ground plane: `at` is x and z, and the height is 0. Children pass the
  // same coordinates as their parent, as a gate's trigger does, because the place is set with
  // SetPosition and not as a local offset.
  GameObject& Object(std::string name, GameObject* parent, vec2 at = vec2{0.0f},
                     float heading = 0.0f, bool active = true) {
    GameObject& o = e_.CreateObject(std::move(name), parent);
    o.transform().SetPosition({at.x, 0.0f, at.y});
    o.transform().SetEulerAngles({0.0f, heading, 0.0f});
    if (!active) o.SetActive(false);
    return o;
  }

  // Adds the flat-coloured shape an object is drawn with. The layers used here run from 0 for the
  // road, 1 for checkpoint strips, 2 for effects, 3 for vehicles and 4 for the finish effect to 5
  // and 6 for the map's lines and pointers.
  static engine::Renderer& Draw(GameObject& o, engine::Renderer::Shape shape, vec3 size,
                                engine::Color color, int layer) {
    auto& r = o.AddComponent<engine::Renderer>();
    r.shape = shape;
    r.size = size;
    r.material.color = color;
    r.layer = layer;
    return r;
  }

  // Builds each track, inactive, under "Levels": its waypoints, its road and its two kinds of
  // gate. The manager's list follows the data's order, as does the list of map outlines, so one
  // track number fits both.
  void BuildTracks() {
    GameObject& levels = Object("Levels", nullptr);
    for (std::size_t t = 0; t < data_.tracks.size(); ++t) {
      const TrackData& td = data_.tracks[t];
      GameObject& track = Object(fmt::format("tracks[{}]", t), &levels, vec2{0.0f}, 0.0f, false);
      auto& info = track.AddComponent<trackinfo>();
      info.opponentBuscheckpointTime = td.opponentBuscheckpointTime;

      GameObject& route = Object("trackWayPoints", &track);
      for (std::size_t i = 0; i < td.points.size(); ++i) {
        Object(fmt::format("wp{}", i), &route, td.points[i]);
      }
      info.trackWayPoints = &route.AddComponent<vehicle::WaypointRoute>();
      info.trackWayPoints->roadWidth = kRoadWidth;

      // The road: one strip per leg, a disc at every bend.
      GameObject& road = Object("road", &track);
      const std::size_t n = td.points.size();
      for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: for i = 0
        // of 6 points it gives 5.
        vec2 a = td.points[(i + n - 1) % n];
        vec2 b = td.points[i];
        // Centred halfway along the leg and turned to its heading, so the strip's z size is the
        // distance between the two points.
        GameObject& strip = Object(fmt::format("leg{}", i), &road, (a + b) * 0.5f, Heading(a, b));
        Draw(strip, engine::Renderer::Shape::Box, {kRoadWidth, 0.1f, glm::length(b - a)},
             {0.3f, 0.3f, 0.32f, 1.0f}, 0);
        // Two strips meeting at an angle leave a wedge open on the outside of the bend; a disc as
        // wide as the road fills it.
        GameObject& bend = Object(fmt::format("bend{}", i), &road, b);
        Draw(bend, engine::Renderer::Shape::Disc, {kRoadWidth, 0.1f, kRoadWidth},
             {0.3f, 0.3f, 0.32f, 1.0f}, 0);
      }

      for (std::size_t g = 0; g < td.checkpoints.size(); ++g) {
        auto [at, heading] = Along(td, td.checkpoints[g]);
        // The gate itself only groups its parts. The tagged trigger volume and the pass effect are
        // separate children, so either can be switched without the other.
        GameObject& gate = Object(fmt::format("checkpoints[{}]", g), &track, at, heading);
        GameObject& trigger = Object("trigger", &gate, at, heading);
        trigger.tag = "checkpoint";
        auto& box = trigger.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        // 44 m across for a 28 m road, so the volume reaches 8 m past each edge and a bus running
        // beside the road still goes through it.
        box.size = {kRoadWidth + 16.0f, 8.0f, 6.0f};
        Draw(trigger, engine::Renderer::Shape::Box, {kRoadWidth + 4.0f, 0.2f, 2.0f},
             {1.0f, 0.8f, 0.1f, 1.0f}, 1);
        GameObject& effect = Object("passEffect", &gate, at, heading);
        Draw(effect, engine::Renderer::Shape::Disc, {8.0f, 0.2f, 8.0f}, {0.2f, 1.0f, 0.4f, 0.6f},
             2);
        info.checkpoints.push_back(&gate);
      }
      // These volumes are not drawn and are not listed in the trackinfo; only their tag sets them
      // apart from the player's checkpoints.
      for (std::size_t g = 0; g < td.opponentcheckpoints.size(); ++g) {
        auto [at, heading] = Along(td, td.opponentcheckpoints[g]);
        GameObject& volume = Object(fmt::format("opponentcheckpoint[{}]", g), &track, at, heading);
        volume.tag = "opponentcheckpoint";
        auto& box = volume.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {kRoadWidth + 16.0f, 8.0f, 6.0f};
      }
      gm_->tracks.push_back(&info);
    }
  }

  // Turns a place on a leg into a position and the leg's heading. On a leg from (0, 0) to (0,
  // 100), `at` 0.25 gives (0, 25) and heading 0. The leg must be a valid point index, which
  // Placements has checked.
  static std::pair<vec2, float> Along(const TrackData& td, OnLeg place) {
    const std::size_t n = td.points.size();
    vec2 a = td.points[(place.leg + n - 1) % n];
    vec2 b = td.points[place.leg];
    return {a + (b - a) * place.at, Heading(a, b)};
  }

  // Body, volume, wheels and roof lights of a bus.
  GameObject& Bus(const std::string& name, GameObject& parent, vec2 at, float maxSpeed,
                  engine::Color color) {
    // The bus is created inactive and neither BuildCars nor BuildOpponents activates it.
    GameObject& bus = Object(name, &parent, at, 0.0f, false);
    bus.AddComponent<engine::Rigidbody>();
    bus.AddComponent<engine::BoxCollider>().size = {3.0f, 3.5f, 12.0f};
    auto& controller = bus.AddComponent<vehicle::VehicleController>();
    controller.maxSpeed = maxSpeed;
    Draw(bus, engine::Renderer::Shape::Box, {3.0f, 3.5f, 12.0f}, color, 3);

    auto& wheels = bus.AddComponent<wheelrotation>();
    // Wheels are placed relative to the bus, x to its right and z to its front, so wheelFR sits at
    // 1.4, -1.2, 4.
    auto wheel = [&](const char* wheelName, float x, float z) {
      GameObject& w = e_.CreateObject(wheelName, &bus);
      w.transform().SetLocalPosition({x, -1.2f, z});
      return &w;
    };
    wheels.wheelFR = wheel("wheelFR", 1.4f, 4.0f);
    wheels.wheelFL = wheel("wheelFL", -1.4f, 4.0f);
    wheels.wheelRR = wheel("wheelRR", 1.4f, -4.0f);
    wheels.wheelRL = wheel("wheelRL", -1.4f, -4.0f);

    auto& lights = bus.AddComponent<LensFlayerHandlerScript>();
    // The body is 3.5 m high and 12 m long about its centre, so a light at height 1.9 and z 5.5
    // sits just above the roof near the front. It starts switched off, and the handler script gets
    // the pointer.
    auto flare = [&](const char* flareName, float x, engine::Color c) {
      GameObject& f = e_.CreateObject(flareName, &bus);
      f.transform().SetLocalPosition({x, 1.9f, 5.5f});
      auto& lens = f.AddComponent<engine::LensFlare>();
      lens.color = c;
      lens.SetEnabled(false);
      return &lens;
    };
    lights.car1BL = flare("car1BL", -0.8f, {0.2f, 0.4f, 1.0f, 1.0f});
    lights.car1RL = flare("car1RL", 0.8f, {1.0f, 0.1f, 0.1f, 1.0f});
    return bus;
  }

  void BuildCars() {
    GameObject& cars = Object("Cars", nullptr);
    // The finish effect and the end camera exist once and are shared by the player's buses, so
    // they are made before the loop that hands them to each counter.
    finish_ = &Object("p_effects", nullptr, data_.playerGrid, 0.0f, false);
    Draw(*finish_, engine::Renderer::Shape::Disc, {30.0f, 0.2f, 30.0f}, {1.0f, 0.9f, 0.2f, 0.5f},
         4);
    endCam_ = &Object("end_cam", nullptr, data_.playerGrid, 0.0f, false);
    endCam_->AddComponent<engine::Camera>().viewSize = 40.0f;
    for (const ShowroomVehicle& v : menu_.vehicles) {
      GameObject& bus = Bus(v.name, cars, data_.playerGrid, static_cast<float>(v.speed),
                            {1.0f, 0.85f, 0.1f, 1.0f});
      auto* controller = bus.GetComponent<vehicle::VehicleController>();
      // The showroom's figures are what the bus drives with: speed, pull and grip.
      auto& figures = bus.AddComponent<busSpcifications>();
      figures.speed = v.speed;
      figures.acceleration = v.acceleration;
      figures.handling = v.handling;
      // Has to follow the three assignments above, since it passes those figures on to the
      // controller.
      figures.ApplyTo(*controller);
      controller->SetEnabled(false);  // the intro lets the player drive
      GameObject& exhaust = e_.CreateObject("exhaustFlame", &bus);
      // The body's rear face is at z -6, which puts the flame's centre 1.5 m behind it.
      exhaust.transform().SetLocalPosition({0.0f, 0.0f, -7.5f});
      controller->exhaustFlame = &Draw(exhaust, engine::Renderer::Shape::Disc, {3.0f, 0.1f, 3.0f},
                                       {1.0f, 0.45f, 0.05f, 1.0f}, 2);
      controller->exhaustFlame->SetEnabled(false);
      bus.AddComponent<BusSpeedRecorder>().bus = controller;
      auto& counter = bus.AddComponent<WaypointsCounter>();
      // The controller gets the address of the count, not its value, so it sees the count as it
      // changes. Both components sit on the same bus.
      controller->waypointsSource = &counter.totalWaypointPassed;
      counter.p_effects = finish_;
      counter.end_cam = endCam_;
      counters_.push_back(&counter);
      gm_->Cars.push_back(&bus);
    }
  }

  // Uses one index throughout: opponent k starts at spawn point k, becomes entry k of OpponentCars
  // and is followed on the map by pointer k.
  void BuildOpponents() {
    GameObject& rivals = Object("OpponentCars", nullptr);
    GameObject& spawns = Object("spawnPoints", nullptr);
    const engine::Color colors[] = {
        {0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 0.9f, 1}, {0.2f, 0.8f, 0.3f, 1}, {1.0f, 0.5f, 0.1f, 1},
        {0.7f, 0.3f, 0.9f, 1}, {0.1f, 0.8f, 0.8f, 1}, {0.8f, 0.8f, 0.8f, 1}};
    for (std::size_t k = 0; k < data_.opponents.size(); ++k) {
      const BusData& bd = data_.opponents[k];
      // There are seven colours, so an eighth opponent gets the first one again.
      GameObject& bus = Bus(bd.name, rivals, data_.spawnPoints[k], bd.maxSpeed, colors[k % 7]);
      auto& driver = bus.AddComponent<vehicle::AIDriver>();
      driver.SetEnabled(false);  // the intro releases them
      // Three lanes, so the field spreads over the road.
      driver.laneOffset = (static_cast<float>(k % 3) - 1.0f) * kLaneMetres;
      gm_->OpponentCars.push_back(&bus);
      // Only places that an opponent uses get an object; spare ones in the data are passed over.
      gm_->spawnPoints.push_back(
          &Object(fmt::format("spawnPoints[{}]", k), &spawns, data_.spawnPoints[k]));
    }
  }

  void BuildTraffic() {
    GameObject& traffic = Object("trafficCars", nullptr);
    auto& arming = traffic.AddComponent<EnableTrafficColliders>();
    for (std::size_t i = 0; i < data_.trafficCars.size(); ++i) {
      // The vector is not a position: its y is the world's z, and its z is the heading in degrees.
      const vec3 t = data_.trafficCars[i];
      GameObject& car = Object(fmt::format("trafficCar{}", i), &traffic, {t.x, t.y}, t.z);
      auto& box = car.AddComponent<engine::BoxCollider>();
      box.size = {2.0f, 1.6f, 4.5f};
      // Traffic starts without collision. The box is put on the list of EnableTrafficColliders,
      // and the drawn shape takes the same size.
      box.SetEnabled(false);
      Draw(car, engine::Renderer::Shape::Box, box.size, {0.6f, 0.6f, 0.7f, 1.0f}, 3);
      arming.trafficCars.push_back(&box);
    }
  }

  // Of the three cameras only the chase camera's object starts active; the map and intro cameras
  // are left for the manager, which holds all three.
  void BuildCameras() {
    GameObject& chase = Object("m_cam", nullptr, data_.playerGrid);
    chase.AddComponent<engine::Camera>();
    chase.AddComponent<vehicle::ChaseCamera>();
    gm_->m_cam = &chase;
    GameObject& map = Object("mapCamera", nullptr, vec2{0.0f}, 0.0f, false);
    auto& mapView = map.AddComponent<engine::Camera>();
    mapView.isMap = true;
    mapView.viewSize = 500.0f;
    gm_->mapCamera = &map;
    // Stands 30 m along x and 20 m along z from the grid. The heading back to the grid is about
    // -124 degrees, so -120 looks almost straight at it.
    GameObject& intro =
        Object("Vbcam", nullptr, data_.playerGrid + vec2{30.0f, 20.0f}, -120.0f, false);
    intro.AddComponent<engine::Camera>().viewSize = 50.0f;
    gm_->Vbcam = &intro;
    GameObject& music = Object("bgSound", nullptr, vec2{0.0f}, 0.0f, false);
    auto& source = music.AddComponent<engine::AudioSource>();
    source.clip = &engine::LoadClip("raceMusic", 120.0f);
    source.loop = true;
    source.playOnAwake = true;
    gm_->bgSound = &music;
  }

  // Draws the minimap's own copy of each circuit, followed by the pointers for the player and the
  // opponents.
  void BuildMap() {
    GameObject& mapView = Object("MapView", nullptr);
    for (std::size_t t = 0; t < data_.tracks.size(); ++t) {
      const TrackData& td = data_.tracks[t];
      GameObject& map = Object(fmt::format("trackMaps[{}]", t), &mapView, vec2{0.0f}, 0.0f, false);
      const std::size_t n = td.points.size();
      for (std::size_t i = 0; i < n; ++i) {
        vec2 a = td.points[(i + n - 1) % n];
        vec2 b = td.points[i];
        GameObject& line = Object(fmt::format("line{}", i), &map, (a + b) * 0.5f, Heading(a, b));
        // Object put the line at height 0; this lowers it to -260 and keeps the same x and z.
        line.transform().SetPosition({(a.x + b.x) * 0.5f, -260.0f, (a.y + b.y) * 0.5f});
        Draw(line, engine::Renderer::Shape::Line, {2.0f, 0.1f, glm::length(b - a)},
             {1.0f, 1.0f, 1.0f, 0.8f}, 5);
      }
      gm_->trackMaps.push_back(&map);
    }
    GameObject& mine = Object("playerPointer", &mapView);
    mine.AddComponent<CarPointerScript>();
    Draw(mine, engine::Renderer::Shape::Disc, {16.0f, 0.1f, 16.0f}, {1.0f, 0.85f, 0.1f, 1.0f}, 6);
    for (std::size_t k = 0; k < data_.opponents.size(); ++k) {
      GameObject& marker =
          Object(fmt::format("opponentCarsPointers[{}]", k), &mapView, vec2{0.0f}, 0.0f, false);
      // The index ties the pointer to the bus of the same place in OpponentCars, so both loops
      // must run over the opponents in the same order.
      marker.AddComponent<AiCarPointerScript>().OpponentCarNo = static_cast<int>(k);
      Draw(marker, engine::Renderer::Shape::Disc, {14.0f, 0.1f, 14.0f}, {0.9f, 0.3f, 0.3f, 1.0f},
           6);
      e_.CreateObject("nameTxt", &marker).AddComponent<engine::Text3D>();
      gm_->opponentCarsPointers.push_back(&marker);
    }
    // The map's outlines and markers belong to the minimap, not to the road view.
    std::vector<engine::Renderer*> shapes;
    // The outlines and the opponents' pointers are inactive at this point, so the search has to
    // take in inactive objects; otherwise they would miss the mapOnly mark.
    mapView.GetComponentsInChildren(shapes, true);
    for (engine::Renderer* shape : shapes) shape->mapOnly = true;
    std::vector<engine::Text3D*> names;
    mapView.GetComponentsInChildren(names, true);
    for (engine::Text3D* name : names) name->mapOnly = true;
  }

  // Shared by the strips, the bends, the route's roadWidth and the gate volumes, so a change
  // widens them together.
  static constexpr float kRoadWidth = 28.0f;

  engine::Engine& e_;
  const RaceData& data_;
  const RaceMenuData& menu_;
  GameManager* gm_ = nullptr;
  GameObject* finish_ = nullptr;
  GameObject* endCam_ = nullptr;
  std::vector<WaypointsCounter*> counters_;
};

}  // namespace

// Takes effect at the next load of the race data, for the opponents and, through them, for the
// most spawn points allowed. A race already built is not changed.
void SetMostOpponentBuses(std::size_t buses) {
  mostOpponentBuses = buses;
}

// Loads the race data only for its checks and drops the result; bad data shows itself by the error
// that leaves this function.
void CheckRaceData() {
  // The race menu's files were read with the catalogue; read them again only to name what
  // was wrong with them.
  if (CatalogueProblem()) {
    LoadRaceData(ContentDir(), LoadRaceMenuData());
  } else {
    LoadRaceData(ContentDir(), gamestate::TheCatalogue().race);
  }
}

// Loads the data, then prepares the fills and hands them to the scene file's build. The builder,
// the data and the fills live on this function's stack and are captured by reference, so the scene
// build must finish before it returns.
void BuildRace(engine::Engine& engine) {
  const RaceMenuData& menu = gamestate::TheCatalogue().race;
  RaceData data;
  try {
    // Thrown so that a problem in the catalogue and one in the race's own files end in the same
    // handler.
    if (const auto& problem = CatalogueProblem()) throw *problem;
    data = LoadRaceData(ContentDir(), menu);
  } catch (const DataError& error) {
    // Nothing of the race is built on data that did not read whole.
    engine::Log::Error(error.what());
    engine.CreateObject("raceDataError").AddComponent<engine::Text>().SetText(error.what());
    return;
  }
  Builder builder(engine, data, menu);
  // The opponents and the player's one bus: seven opponents make eight rows in each of the lists
  // below.
  const std::size_t buses = data.opponents.size() + 1;
  Fills fills = RaceMenuFills(menu);
  fills["raceWorld"] = [&builder](SceneBuild& b, GameObject*) {
    builder.BuildWorld(b.Part<GameManager>(b.Node("GameManager"), "."));
  };
  // The race writes the rows' labels by their place among the row's children.
  auto labels = [](SceneBuild& b, GameObject& row, std::initializer_list<const char*> names) {
    // Checks that each named label is the row's child at the same place in the list. For a result
    // row "bestLapTxt" has to be child 3. Since `place` has already moved on when the check fails,
    // the message uses place - 1.
    int place = 0;
    for (const char* name : names) {
      engine::Text& label = b.Part<engine::Text>(row, name);
      if (&label.gameObject().transform() != &row.transform().GetChild(place++)) {
        b.FailPart(row, name,
                   fmt::format("is not child {} of the row, where the race writes it", place - 1));
      }
    }
  };
  fills["positionRows"] = [buses, labels](SceneBuild& b, GameObject* parent) {
    auto& gm = b.Part<GameManager>(b.Node("GameManager"), ".");
    for (std::size_t j = 0; j < buses; ++j) {
      GameObject& row = b.CreatePrefab("PositionRow", parent);
      // Heights are fractions of the parent: row 0 stands at 0.06 and, with eight buses, row 7 at
      // 0.90.
      b.Part<engine::UIRect>(row, ".").anchor = {0.5f, 0.06f + 0.12f * static_cast<float>(j)};
      labels(b, row, {"Name_txt_on_positionimage"});
      gm.Name_txt_on_positionimage.push_back(
          &b.Part<engine::Text>(row, "Name_txt_on_positionimage"));
      row.name = fmt::format("positionImages[{}]", j);
      if (j != 0) row.SetActive(false);
    }
  };
  fills["lineupEntries"] = [buses, labels](SceneBuild& b, GameObject* parent) {
    auto& gm = b.Part<GameManager>(b.Node("GameManager"), ".");
    for (std::size_t i = 0; i < buses; ++i) {
      GameObject& entry = b.CreatePrefab("LineupEntry", parent);
      b.Part<engine::UIRect>(entry, ".").anchor = {0.5f, 0.18f + 0.09f * static_cast<float>(i)};
      labels(b, entry, {"nameTxt", "busNameTxt"});
      // The player always takes the first entry, the only one that starts visible.
      if (i == 0) {
        b.Part<engine::Text>(entry, "nameTxt").SetText("You");
      } else {
        entry.SetActive(false);
      }
      entry.name = fmt::format("imagesAtStart[{}]", i);
      gm.imagesAtStart.push_back(&entry);
    }
  };
  fills["resultRows"] = [buses, labels](SceneBuild& b, GameObject* parent) {
    for (std::size_t i = 0; i < buses; ++i) {
      GameObject& row = b.CreatePrefab("ResultRow", parent);
      b.Part<engine::UIRect>(row, ".").anchor = {0.5f, 0.06f + 0.125f * static_cast<float>(i)};
      labels(b, row, {"placeTxt", "nameTxt", "busNameTxt", "bestLapTxt", "totalTimeTxt"});
      // Places count from 1 while the row's name counts from 0, so "resultPositions[0]" shows 1.
      b.Part<engine::Text>(row, "placeTxt").Format("{}", i + 1);
      row.name = fmt::format("resultPositions[{}]", i);
    }
  };
  // Needs the "raceWorld" fill to have run first: before that the builder has no counters, and no
  // bus would get the black screen.
  auto part = [&builder, &data](SceneBuild& b) {
    b.Part<MessageLine>(b.Node("Canvas/hud/updateText"), ".").seconds = data.messageSeconds;
    GameObject* black = &b.Node("Canvas/hud/blackScreen");
    for (WaypointsCounter* counter : builder.counters()) counter->blackScreen = black;
  };
  BuildSceneFileOrShowError(engine, "mode1", part, fills);
}

// MessageLine is local to this source, so it has to be registered from here, before "mode1" is
// built and its script is looked up on the message line.
void RegisterRaceSceneScripts() {
  engine::ScriptRegistry::Add(MessageLine::Info());
}

}  // namespace content

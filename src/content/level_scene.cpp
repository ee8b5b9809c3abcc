/*
 * Turns one catalogue level into a playable scene. BuildLevelScene returns a scene builder that,
 * when run, finds the level by its scene name and hands it to a Builder, which adds sounds,
 * course, buses, loose objects, finish, ghost and, where the level has one, the on-foot mission.
 * What is made is noted in a LevelScene held by a LevelHolder component, through which the later
 * steps reach it. The holder publishes that description as LevelScene::current on Awake and
 * withdraws it when destroyed.
 */
#include "content/level_scene.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "audio/named_sounds.h"
#include "content/catalogue_data.h"
#include "content/data_file.h"
#include "content/level_mission.h"
#include "content/scene_file.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "levelscreens/best_run.h"
#include "levelscreens/gameplay_script.h"
#include "levelscreens/level_end_screens.h"
#include "levelscreens/level_rules.h"
#include "levelscreens/pause_menu_script.h"
#include "missions/path_markers.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/controls.h"
#include "stuntphysics/course.h"
#include "stuntphysics/walker.h"
#include "stuntphysics/world.h"

namespace content {

// Points into the LevelHolder that woke last and is null once that holder is destroyed, so it must
// not be kept beyond the scene.
LevelScene* LevelScene::current = nullptr;

namespace {

using engine::GameObject;
using engine::vec2;

// Grip of the course's surface, passed to BuildCourse; each bus brings a grip of its own.
constexpr float kGrip = 0.9f;
constexpr int kBikeEntries = gamestate::kGarageBuses + 1;

// Keeps the running level's description for as long as its scene lives.
class LevelHolder : public engine::Script {
 public:
  LevelScene scene;
  // Also when the engine goes with the scene still up, without its hooks.
  ~LevelHolder() override { OnDestroy(); }

 protected:
  // Publishes both views of the level together: the built scene, and the catalogue entry it was
  // built from.
  void Awake() override {
    LevelScene::current = &scene;
    gamestate::SetRunningLevel(scene.level);
  }
  // Can run twice, as the hook and again from the destructor. The check makes the second run do
  // nothing, and keeps a holder destroyed late from clearing the pointers of a level that has
  // already replaced it.
  void OnDestroy() override {
    if (LevelScene::current != &scene) return;
    LevelScene::current = nullptr;
    gamestate::SetRunningLevel(nullptr);
  }
};

// Serves a single Build call. It keeps references, and the free mode is recognised by comparing
// the level's address with catalogue_.freeMode, so the level passed in must be the catalogue's own
// entry: a copy would be treated as an ordinary level.
class Builder {
 public:
  Builder(engine::Engine& e, const gamestate::Catalogue& catalogue, const gamestate::Level& level)
      : e_(e), catalogue_(catalogue), level_(level) {}

  void Build(SceneBuild& build) {
    build_ = &build;
    stunt::Controls::Release();
    stunt::Controls::Player().finishLine = level_.finish + 2.0f;
    GameObject& holderObject = e_.CreateObject("LevelScene");
    holder_ = &holderObject.AddComponent<LevelHolder>();
    LevelScene& scene = holder_->scene;
    scene.level = &level_;
    scene.finish = level_.finish;
    scene.courseLength = level_.course.length;
    scene.course = level_.course;

    // Has to come before the mission step: AttachMissionControllers looks up "GPSound" by name and
    // leaves the script's sound unset when it finds none.
    BuildSounds();
    canvas_ = &build.Node("Canvas");
    gameplay_ = canvas_->GetComponent<GameplayScript>();
    if (gameplay_ == nullptr) build.Fail(*canvas_, "a level's canvas carries no GameplayScript");
    scene.gameplay = gameplay_;
    gameplay_->LevelTime = level_.LevelTime;
    Set(build, "Canvas/TimeText", GameplayScript::ToMinuteSeconds(level_.LevelTime));
    Set(build, "Canvas/ObjectiveDialog/objectiveTxt", level_.objective);
    Set(build, "Canvas/ObjectiveDialog/timeLimitTxt",
        fmt::format("Time: {}", GameplayScript::ToMinuteSeconds(level_.LevelTime)));
    // The free mode's gauge is shown from the start: the play screen only finds a shown
    // object by its name.
    build.Node("Canvas/nitrobar").SetActive(&level_ == &catalogue_.freeMode);

    // Sets world_ and finish_ and fills the scene's bus list. BuildGhost needs all three and
    // BuildMission the world and the buses, so this goes first.
    BuildWorld(build.Node("Bike"));
    BuildGhost(build);
    if (level_.mission) {
      BuildMission();
      AttachMissionControllers(build, holder_->scene);
    }
  }

  static void Set(SceneBuild& build, std::string_view path, const std::string& text) {
    GameObject& node = build.Node(path);
    auto* label = node.GetComponent<engine::Text>();
    if (label == nullptr) build.Fail(node, "is not a label");
    label->SetText(text);
  }

 private:
  // A named sound object; its clip has its name unless given another.
  GameObject& Sound(std::string_view name, float seconds, bool loop, bool playOnAwake,
                    std::string_view clip = {}) {
    GameObject& o = e_.CreateObject(std::string(name));
    auto& source = o.AddComponent<engine::AudioSource>();
    source.clip = &engine::LoadClip(clip.empty() ? name : clip, seconds);
    source.loop = loop;
    source.playOnAwake = playOnAwake;
    return o;
  }

  // GPSound loops and is set to start with the scene; the other three are one-shots that wait to
  // be played.
  void BuildSounds() {
    Sound("GPSound", 60.0f, true, true);
    Sound("LevelCompleteSound", 3.0f, false, false);
    Sound("LevelFailsound", 3.0f, false, false);
    Sound(audio::kButtonClick, audio::kClickSeconds, false, false, audio::kClickClip);
  }

  // Something to look at only: it gets a renderer but neither a collider nor a body.
  GameObject& Shape(std::string name, GameObject* parent, vec2 at, engine::Renderer::Shape shape,
                    engine::vec3 size, engine::Color color, int layer) {
    GameObject& o = e_.CreateObject(std::move(name), parent);
    o.transform().SetPosition({at.x, at.y, 0.0f});
    auto& r = o.AddComponent<engine::Renderer>();
    r.shape = shape;
    r.size = size;
    r.material.color = color;
    r.layer = layer;
    return o;
  }

  // Where the course has no height at x, 0 stands in, so an object placed there is positioned
  // relative to height 0.
  float Ground(float x) const { return level_.course.HeightAt(x).value_or(0.0f); }

  void BuildWorld(GameObject& buses) {
    GameObject& worldObject = e_.CreateObject("StuntWorld");
    world_ = &worldObject.AddComponent<stunt::World>();
    holder_->scene.world = world_;
    GameObject& course = e_.CreateObject("Course", &worldObject);
    holder_->scene.moving = stunt::BuildCourse(*world_, level_.course, course, kGrip);

    // Bike: entry 0 for a level opened before any bus was chosen, then the garage's six.
    for (int i = 0; i < kBikeEntries; ++i) {
      GameObject& bus = e_.CreateObject(fmt::format("Bus{}", i), &buses);
      bus.SetActive(false);
      // Entries 0 and 1 both take the garage's first bus: max(0, -1) and max(0, 0) are both 0.
      // Entry 6 takes index 5, the last.
      const gamestate::GarageBus& garage =
          catalogue_.garage[static_cast<std::size_t>(std::max(0, i - 1))];
      const stunt::BusModel model{garage.name, garage.power, garage.topSpeed, garage.mass,
                                  garage.grip};
      // Every bus is built at the same spot, x = 5 and 1.1 above the ground, and all were switched
      // off just before.
      stunt::Bus& b = stunt::Bus::Build(*world_, bus, model, {5.0f, Ground(5.0f) + 1.1f});
      b.course = &level_.course;
      // The position in this list is the garage number, with 0 for no choice. The mission code
      // picks buses 1 to 4 by index, so the order must stay.
      holder_->scene.buses.push_back(&b);
    }

    for (std::size_t i = 0; i < level_.barriers.size(); ++i) {
      float x = level_.barriers[i];
      GameObject& o = e_.CreateObject(fmt::format("barrier{}", i + 1), &worldObject);
      o.tag = "barrier";
      // Half the box's height of 1.2 above the ground, so its foot rests there: on ground at 2 the
      // centre is at 2.6.
      o.transform().SetPosition({x, Ground(x) + 0.6f, 0.0f});
      // Kinematic at first, so that the barrier stands still until it is knocked loose;
      // releaseOnTouch below asks for that.
      o.AddComponent<engine::Rigidbody>().isKinematic = true;
      stunt::AddBox(o, {0.4f, 1.2f});
      holder_->scene.loose.push_back(&o);
      stunt::BodyOptions options;
      options.density = 2.0f;
      options.releaseOnTouch = true;
      world_->Add(o, options);
    }
    for (std::size_t i = 0; i < level_.footballs.size(); ++i) {
      float x = level_.footballs[i];
      GameObject& o = e_.CreateObject(fmt::format("football{}", i + 1), &worldObject);
      o.tag = "football";
      // Raised by its radius, so the ball rests on the ground.
      o.transform().SetPosition({x, Ground(x) + 0.35f, 0.0f});
      o.AddComponent<engine::Rigidbody>().isKinematic = true;
      stunt::AddCircle(o, 0.35f);
      holder_->scene.loose.push_back(&o);
      stunt::BodyOptions options;
      // A quarter of a barrier's density, and with some restitution, so a ball is light for its
      // size and bounces.
      options.density = 0.5f;
      options.restitution = 0.6f;
      options.releaseOnTouch = true;
      world_->Add(o, options);
    }

    GameObject& finish = e_.CreateObject("finishPoint", &worldObject);
    // Centred 3 above the ground with a box 6 high, so the finish reaches from the ground up to 6
    // above it.
    finish.transform().SetPosition({level_.finish, Ground(level_.finish) + 3.0f, 0.0f});
    stunt::AddBox(finish, {1.0f, 6.0f}, true);
    auto& finishPoint = finish.AddComponent<FinishPoint>();
    finish_ = &finishPoint;
    world_->Add(finish, {});

    auto& crash = worldObject.AddComponent<CrashWatch>();
    crash.buses = holder_->scene.buses;
    crash.finish = &finishPoint;
    // The finish and the crash watch point at each other, so both must exist before either link is
    // complete.
    finishPoint.crashWatch = &crash;
    // Measured from the course's lowest point, so a deep course doesn't count as a fall: a lowest
    // point of -4 gives -19.
    crash.fallenBelow = level_.course.lowest - 15.0f;
  }

  // The run's recorder and the ghost's rider sit after the physics on the world's object; the
  // ghost is an object of its own with no body. The free mode keeps no best run and has no switch
  // for one.
  void BuildGhost(SceneBuild& build) {
    GameObject& pauseDialog = build.Node("Canvas/PauseDialog");
    auto* ghostSwitch = pauseDialog.GetComponent<GhostSwitch>();
    // Checked before the free mode returns, so a pause dialog without the switch fails in every
    // level.
    if (ghostSwitch == nullptr) build.Fail(pauseDialog, "carries no GhostSwitch");
    if (&level_ == &catalogue_.freeMode) {
      build.Node("Canvas/PauseDialog/GhostButtonClicked").SetActive(false);
      build.Node("Canvas/PauseDialog/ghostTick").SetActive(false);
      // In the free mode the recorder and ghost pointers of the scene, the gameplay script and the
      // switch are left unassigned here.
      return;
    }
    LevelScene& scene = holder_->scene;
    // Computed once and given to both the recorder and the ghost's Load, so the two cannot
    // disagree about which course they mean.
    const std::uint64_t course = gamestate::CourseFingerprint(level_);
    auto& recorder = world_->gameObject().AddComponent<RunRecorder>();
    recorder.buses = scene.buses;
    recorder.finish = finish_;
    recorder.course = course;
    recorder.limit = level_.LevelTime;
    scene.recorder = &recorder;
    gameplay_->recorder = &recorder;

    auto& rider = world_->gameObject().AddComponent<GhostRider>();
    rider.ghost = &e_.CreateObject("Ghost");
    rider.Load(level_.scene, course);
    scene.ghost = &rider;
    ghostSwitch->ghost = &rider;
  }

  // Lays the mission out around the ticket point's x and fills MissionObjects for
  // AttachMissionControllers, which runs next. With the point at 100 the player stands at 92, the
  // PlayerAnimator object at 101.5 and the passenger at 103, each at its own ground height. Call
  // it only when the level has a mission, as the value is read unchecked.
  void BuildMission() {
    MissionObjects& m = holder_->scene.mission;
    const float at = *level_.mission;
    // A top object of the build, so the mission's buttons find their controllers at "/Mission".
    GameObject& missionRoot = build_->Create({{"name", "Mission"}}, nullptr);

    // AttachMissionControllers puts ExitCarScript on the player's parent, so this parent decides
    // that the script ends up on "Mission".
    GameObject& player = e_.CreateObject("player", &missionRoot);
    m.walker =
        &stunt::Walker::Build(*world_, player, {at - 8.0f, Ground(at - 8.0f)}, &level_.course);
    player.SetActive(false);
    m.player = &player;
    m.joystick = &build_->CreatePrefab("Joystick", canvas_);
    m.walker->joystick = m.joystick;

    GameObject& challan = e_.CreateObject("challanPoint", &missionRoot);
    challan.tag = "challan";
    challan.transform().SetPosition({at, Ground(at) + 1.2f, 0.0f});
    stunt::AddBox(challan, {1.5f, 2.4f}, true);
    world_->Add(challan, {});
    m.challanPoint = &challan;
    m.parkingpath = &e_.CreateObject("parkingpath", &missionRoot);
    // Six long and centred 4 before the ticket point: with the point at 100 it covers 93 to 99.
    m.arrowStrip =
        &Shape("arrowStrip", m.parkingpath, {at - 4.0f, Ground(at - 4.0f) + 0.05f},
               engine::Renderer::Shape::Box, {6.0f, 0.1f, 1.0f}, {1.0f, 0.9f, 0.2f, 1.0f}, 2);
    m.passengercharacter = &e_.CreateObject("passengercharacter", &missionRoot);
    m.passengercharacter->transform().SetPosition({at + 3.0f, Ground(at + 3.0f) + 0.85f, 0.0f});
    m.passengercharacter->SetActive(false);
    m.PlayerAnimator = &e_.CreateObject("PlayerAnimator", &missionRoot);
    m.PlayerAnimator->transform().SetPosition({at + 1.5f, Ground(at + 1.5f) + 0.85f, 0.0f});
    m.Pivvo = &e_.CreateObject("Pivvo", m.PlayerAnimator);
    m.FakePoliceMan = &e_.CreateObject("FakePoliceMan", &missionRoot);
    m.FakePoliceMan->SetActive(false);
    m.Dancesound = &Sound("Dancesound", 20.0f, true, true);
    // The source was made to loop and play on awake, so it is switched off here to keep the dance
    // silent until something enables it.
    m.Dancesound->GetComponent<engine::AudioSource>()->SetEnabled(false);
    // Beside the door of buses 1 to 4, wherever the bus stops.
    for (std::size_t i = 1; i <= 4; ++i) {
      GameObject& bus = holder_->scene.buses[i]->gameObject();
      GameObject& p = e_.CreateObject(fmt::format("playerPos{}", i), &bus);
      p.transform().SetLocalPosition({-2.4f, 0.0f, 0.0f});
      // Entry 0 belongs to bus 1, the indexing AttachMissionControllers uses when it hands the
      // stops to ExitCarScript.
      m.playerPos.push_back(&p);
    }

    // This button and the enter button below must be set: AttachMissionControllers dereferences
    // both without a check.
    m.exitCarButton =
        &build_->Part<engine::Button>(build_->CreatePrefab("ExitCarButton", canvas_), ".");
    // The way to the ticket point is hidden until the player asks for it.
    m.parkingpath->SetActive(false);
    auto& pathButton = missionRoot.AddComponent<TestScript>();
    pathButton.path = m.parkingpath;
    build_->Controller(pathButton, TestScript::Info());
    m.showPathButton =
        &build_->Part<engine::Button>(build_->CreatePrefab("PathButton", canvas_), ".");
    m.enterCarButton =
        &build_->Part<engine::Button>(build_->CreatePrefab("EnterCarButton", canvas_), ".");
    m.speedmeter = &build_->CreatePrefab("SpeedMeter", canvas_);
    m.speedmeter->AddComponent<BusSpeedLabel>().buses = holder_->scene.buses;
    m.challandialouge = &build_->CreatePrefab("ChallanDialog", canvas_);
    m.DanceDialog = &build_->CreatePrefab("DanceDialog", canvas_);
  }

  engine::Engine& e_;
  // This and the other pointers below stay null until the step of Build that sets them, and
  // nothing here deletes what they point to.
  SceneBuild* build_ = nullptr;
  const gamestate::Catalogue& catalogue_;
  const gamestate::Level& level_;
  LevelHolder* holder_ = nullptr;
  GameObject* canvas_ = nullptr;
  GameplayScript* gameplay_ = nullptr;
  stunt::World* world_ = nullptr;
  FinishPoint* finish_ = nullptr;
};

}  // namespace

// The lambda holds its own copy of the name because it runs later, when the scene is built. The
// catalogue is looked at only then, so a broken one doesn't stop this function from returning a
// builder.
engine::SceneBuilder BuildLevelScene(std::string name) {
  // Every level is the same screen with the bus holder that its buses are built under.
  nlohmann::json objects = nlohmann::json::array({{{"prefab", "LevelScreen"}}, {{"name", "Bike"}}});
  return SceneFromNodes("LevelScreen", std::move(objects), [name](SceneBuild& build) {
    // Comes before the catalogue is used, so a load problem is reported as itself and not as a
    // missing level.
    if (const auto& problem = CatalogueProblem()) throw *problem;
    const gamestate::Catalogue& catalogue = gamestate::TheCatalogue();
    const gamestate::Level* level = catalogue.LevelOf(name);
    // A scene name without a level is reported as a data error that quotes the name, before
    // anything of the level is built.
    if (level == nullptr) {
      throw DataError(fmt::format("levels.json: no level for the scene \"{}\"", name));
    }
    Builder(build.engine(), catalogue, *level).Build(build);
  });
}

}  // namespace content

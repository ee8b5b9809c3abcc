/*
 * Records a driven run as a series of poses, replays a stored one on the ghost and decides whether
 * a finished run becomes the new best. Recorder and rider each count their own physics steps from
 * the moment the game has started, so equal counts mean equal run times. The ghost is stored in
 * the settings as a record under the scene's name, next to the best time. The pause menu's switch
 * changes only the ghost's visibility, not its clock.
 */
#include "levelscreens/best_run.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "audio/named_sounds.h"
#include "engine/gameobject.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "levelscreens/gameplay_script.h"
#include "levelscreens/level_rules.h"
#include "progress/best_time.h"
#include "progress/keys.h"
#include "stuntphysics/bus.h"
#include "stuntphysics/world.h"

namespace {

// Poses are taken every this many physics steps.
const std::uint64_t kStepsPerPose = static_cast<std::uint64_t>(
    std::lround(progress::GhostRun::kInterval / engine::Time::fixedDeltaTime()));

// The pause menu's choice: the ghost is shown unless it was switched off.
bool Shown() {
  return engine::Settings::GetInt(progress::kGhostShown, progress::kGhostShownDefault) != 0;
}

// The level's stored ghost, decoded; nothing when none is stored or it does not decode.
std::optional<progress::GhostRun> StoredRun(std::string_view scene, bool& damaged) {
  damaged = false;
  const std::vector<std::uint8_t>* bytes = engine::Settings::GetRecord(scene);
  // An empty record is a ghost dropped before.
  if (bytes == nullptr || bytes->empty()) return std::nullopt;
  std::optional<progress::GhostRun> run = progress::DecodeGhost(*bytes);
  // Tells bytes that do not decode from no ghost at all, since Load drops the record only in the
  // first case.
  damaged = !run.has_value();
  return run;
}

}  // namespace

void RunRecorder::Sample() {
  if (closed_) return;
  // A full list closes the recording, and FixedUpdate then returns early.
  if (run_.poses.size() >= progress::GhostRun::kMostPoses) {
    closed_ = true;
    return;
  }
  progress::GhostPose pose;
  const engine::vec2 at = bus_->position();
  pose.x = at.x;
  pose.y = at.y;
  pose.angle = bus_->body().angle();
  for (int i = 0; i < 2; ++i) {
    if (wheels_[i] != nullptr) pose.wheel[i] = wheels_[i]->angle();
  }
  run_.poses.push_back(pose);
}

// The first call fixes the time and later ones change nothing. At 0.02 s a step, 500 steps give 10
// s.
void RunRecorder::End() {
  if (ended_) return;
  ended_ = true;
  run_.seconds = static_cast<float>(steps_) * engine::Time::fixedDeltaTime();
}

void RunRecorder::FixedUpdate() {
  if (!GameplayScript::isGameStarted || closed_) return;
  if (!began_) {
    // If several buses are active, the last in the list is taken. With none, the next step tries
    // again and the clock has not started.
    for (stunt::Bus* b : buses) {
      if (b != nullptr && b->isActiveAndEnabled()) bus_ = b;
    }
    if (bus_ == nullptr) return;
    began_ = true;
    run_.course = course;
    // Two more than the intervals in the limit, for the pose at time 0 and the one past the end:
    // 60 s at 0.5 s gives 122.
    const auto room = static_cast<std::size_t>(limit / progress::GhostRun::kInterval) + 2;
    run_.poses.reserve(std::min(room, progress::GhostRun::kMostPoses));
    for (std::size_t i = 0; i < buses.size(); ++i) {
      if (buses[i] == bus_) run_.bus = static_cast<int>(i);
    }
    const char* names[2] = {"rearWheel", "frontWheel"};
    for (int i = 0; i < 2; ++i) {
      if (engine::Transform* w = bus_->transform().Find(names[i])) {
        wheels_[i] = w->gameObject().GetComponent<stunt::Body2D>();
      }
    }
  } else {
    // Not reached in the step that sets up the recording, so the first pose belongs to time 0.
    ++steps_;
  }
  if (!ended_ && finish != nullptr && finish->reached()) End();
  // With five steps to a pose, a finish at step 12 fixes the time there, but recording goes on to
  // the pose at step 15 and then closes.
  if (steps_ % kStepsPerPose != 0) return;
  Sample();
  // One pose at or past the end, so the ghost stands at the line and not short of it.
  if (ended_) closed_ = true;
}

bool GhostRider::Load(std::string_view scene, std::uint64_t course) {
  run_.reset();
  bool damaged = false;
  std::optional<progress::GhostRun> run = StoredRun(scene, damaged);
  if (damaged) {
    engine::Log::Error(fmt::format("The ghost of {} is damaged: it is dropped", scene));
    engine::SettingsStore::Change drop;
    // The empty record reads as no ghost from then on, so the error is not logged at each load.
    drop.SetRecord(scene, {});
    (void)engine::Settings::Apply(drop);
  } else if (run && run->course != course) {
    engine::Log::Info(
        fmt::format("The ghost of {} was driven on another course: not shown", scene));
    // Forgets the run in memory only; the stored record stays.
    run.reset();
  }
  run_ = std::move(run);
  began_ = false;
  steps_ = 0;
  // Puts the ghost at the run's start before it is shown, as FixedUpdate moves it only once the
  // game has started.
  if (run_) pose_ = run_->At(0.0f);
  Place();
  SetShown(Shown());
  return run_.has_value();
}

void GhostRider::SetShown(bool shown) {
  if (ghost != nullptr) ghost->SetActive(shown && run_.has_value());
}

bool GhostRider::shown() const {
  return ghost != nullptr && ghost->activeInHierarchy();
}

void GhostRider::Place() {
  if (ghost == nullptr) return;
  ghost->transform().SetPositionAndRotation({pose_.x, pose_.y, 0.0f},
                                            glm::angleAxis(pose_.angle, engine::kForward));
}

void GhostRider::FixedUpdate() {
  if (!run_ || !GameplayScript::isGameStarted) return;
  if (!began_) {
    // The first step counts as time 0, as in RunRecorder, which keeps the replay in step with the
    // recording.
    began_ = true;
  } else {
    ++steps_;
  }
  pose_ = run_->At(static_cast<float>(steps_) * engine::Time::fixedDeltaTime());
  Place();
}

void GhostSwitch::Start() {
  if (ghostTick != nullptr) ghostTick->gameObject().SetActive(Shown());
}

void GhostSwitch::GhostButtonClicked() {
  audio::PlayButtonClick();
  // Inverts the stored choice and not the tick's state, then brings the tick and the ghost into
  // line with it.
  const bool shown = !Shown();
  engine::Settings::SetInt(progress::kGhostShown, shown ? 1 : 0);
  if (ghostTick != nullptr) ghostTick->gameObject().SetActive(shown);
  if (ghost != nullptr) ghost->SetShown(shown);
}

const engine::ScriptInfo& GhostSwitch::Info() {
  static const engine::ScriptInfo info =
      engine::DescribeScript<GhostSwitch>("GhostSwitch")
          .Field("ghostTick", &GhostSwitch::ghostTick)
          .Handler("GhostButtonClicked", &GhostSwitch::GhostButtonClicked)
          .Done();
  return info;
}

bool AddBestRun(engine::SettingsStore::Change& change, std::string_view scene,
                const progress::GhostRun& run, float limit) {
  // A time equal to the limit still counts.
  if (run.poses.empty() || run.seconds > limit) return false;
  const std::optional<float> best = progress::StandingBestTime(scene, run.course);
  // A tie keeps the older run: 42.5 s does not replace 42.5 s. With no standing best for this
  // course, the comparison is skipped.
  if (best && *best <= run.seconds) return false;
  // Time and ghost go into the same change, so they come from one run; storing it is left to the
  // caller.
  change.SetFloat(progress::BestTimeKey(scene), run.seconds);
  change.SetRecord(scene, progress::EncodeGhost(run));
  return true;
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/script.h"
#include "engine/script_info.h"
#include "engine/settings_store.h"
#include "progress/ghost_run.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine
namespace stunt {
class Body2D;
class Bus;
}  // namespace stunt
class FinishPoint;

// The run of a level as it is driven: from the objective's OK, the shown bus's pose every
// GhostRun::kInterval, and the time at which it reached the finish (or the level was completed
// on foot). It sits after the level's physics, so it reads each step's outcome.
class RunRecorder : public engine::Script {
 public:
  std::vector<stunt::Bus*> buses;  // the level's buses; the one shown is recorded
  FinishPoint* finish = nullptr;
  std::uint64_t course = 0;  // the course's fingerprint, kept with the run
  float limit = 0.0f;        // the level's time limit: room for that many poses is made at once

  // Ends the run now, unless the finish ended it already.
  void End();
  bool ended() const { return ended_; }
  // The run so far, or as it ended.
  const progress::GhostRun& run() const { return run_; }

  void FixedUpdate() override;

 private:
  void Sample();

  progress::GhostRun run_;
  stunt::Bus* bus_ = nullptr;
  stunt::Body2D* wheels_[2] = {nullptr, nullptr};
  bool began_ = false;
  bool ended_ = false;
  bool closed_ = false;  // no more poses: the one past the end is in
  std::uint64_t steps_ = 0;
};

// Replays the player's best run of the level on `ghost`, a see-through bus, in step with the
// level's clock: it starts at the objective's OK and stands at its end once it gets there. The
// bus has no body: it touches nothing and nothing touches it. The rider sits after the level's
// physics and keeps time while the bus is hidden.
class GhostRider : public engine::Script {
 public:
  engine::GameObject* ghost = nullptr;  // "Ghost", shown while there is a run to replay

  // The stored best run of `scene` when it was driven on `course`: a run of another course is
  // left unplayed, a damaged one is dropped with a line in the log. True when there is one.
  bool Load(std::string_view scene, std::uint64_t course);
  bool hasRun() const { return run_.has_value(); }
  bool shown() const;
  // The pause menu's switch: a hidden ghost keeps time and shows again where it has got to.
  void SetShown(bool shown);

  const progress::GhostPose& pose() const { return pose_; }
  int bus() const { return run_ ? run_->bus : 0; }
  float seconds() const { return run_ ? run_->seconds : 0.0f; }

  void FixedUpdate() override;

 private:
  void Place();

  std::optional<progress::GhostRun> run_;
  progress::GhostPose pose_;
  bool began_ = false;
  std::uint64_t steps_ = 0;
};

// The pause menu's ghost switch: stored as "GhostShown", the tick beside it says which.
class GhostSwitch : public engine::Script {
 public:
  static const engine::ScriptInfo& Info();

  engine::Image* ghostTick = nullptr;
  GhostRider* ghost = nullptr;  // the level's, set when the level is built

  void GhostButtonClicked();

 protected:
  void Start() override;
};

// Adds a finished run to `change` when it is the level's new best (inside the limit, faster
// than a best of the same course); true when it is.
bool AddBestRun(engine::SettingsStore::Change& change, std::string_view scene,
                const progress::GhostRun& run, float limit);

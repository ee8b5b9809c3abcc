/*
 * Plays the part of an advertising network inside the process, with answers drawn from a seeded
 * stream and timed by the engine's frames. Requests, shows and clicks change state under one mutex
 * and queue their outcomes. Once a frame, FrameService collects the queued events and the loads
 * that have come due, releases the lock and passes them to Deliver, which hands them to the
 * main-thread queue or to the worker thread. Handlers therefore run without the mutex and may call
 * back into the network. An engine must be attached, through Initialize, Reset or appStateChanged,
 * before anything is answered.
 */
#include "adsdk/network.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/time.h"

namespace adsdk {
namespace {

// Load answers that land within this of their due time count as due: frame times are
// sums of fractions and should not make a 0.5 s latency take an extra frame.
constexpr double kTimeSlack = 1e-6;

// Codes 1 and 3 go with failed loads, the others with failed shows.
constexpr int kErrorInternal = 0;
constexpr int kErrorInvalidRequest = 1;
constexpr int kErrorNoFill = 3;
constexpr int kErrorAdReused = 4;
constexpr int kErrorAlreadyShowing = 5;
constexpr int kErrorDestroyed = 6;

// Used to index the per-format arrays, so the enumerators must run from 0 to below kFormatCount.
std::size_t Index(Format format) {
  return static_cast<std::size_t>(format);
}

// The network's own stream: the same numbers for a seed on every machine, and the game's
// generator is left alone.
class Stream {
 public:
  void Seed(std::uint64_t seed) { state_ = seed; }
  // A SplitMix64 step: the state moves on by a fixed odd number and a copy of it is scrambled.
  // Unsigned overflow wraps, which the method relies on.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // From 0 (included) to 1 (excluded).
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t state_ = 0;
};

// Actions for the main thread, posted from anywhere. A drain runs what was posted before
// it; what the actions post waits for the next drain.
class ActionQueue {
 public:
  void Post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(action));
  }
  void Drain() {
    {
      std::lock_guard lock(mutex_);
      // The swap keeps the lock short and lets a running action post without deadlock. It relies
      // on running_ being empty, which the clear below ensures, and both vectors keep their
      // capacity.
      running_.swap(pending_);
    }
    for (auto& action : running_) action();
    running_.clear();
  }
  // Drops only what waits for the next drain; a batch already running goes on to its end.
  void Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;  // drain side only
};

// The service's own thread: raises events in the order they were handed over.
class Dispatcher {
 public:
  ~Dispatcher() { Stop(); }

  void Post(std::function<void()> event) {
    std::lock_guard lock(mutex_);
    // The thread starts with the first event. Stop leaves thread_ not joinable, so a later Post
    // starts a new thread under the new generation.
    if (!thread_.joinable()) {
      thread_ = std::thread([this, generation = generation_] { Run(generation); });
    }
    queue_.push_back(std::move(event));
    wake_.notify_all();
  }

  // Drops what is still queued and joins the thread.
  void Stop() {
    // Moved out under the lock but joined outside it: the worker needs the mutex to see that its
    // generation is over.
    std::thread thread;
    {
      std::lock_guard lock(mutex_);
      ++generation_;
      queue_.clear();
      thread = std::move(thread_);
    }
    wake_.notify_all();
    if (!thread.joinable()) return;
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();  // stopped by one of its own events; it ends after that one
    } else {
      thread.join();
    }
  }

  // Blocks until the queue is empty and no event is running. Called from one of the worker's own
  // events it returns at once, since that event keeps busy_ above zero and the wait would not end.
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    if (thread_.get_id() == std::this_thread::get_id()) return;
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
  }

 private:
  void Run(std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != generation || !queue_.empty(); });
      if (generation_ != generation) break;
      std::function<void()> event = std::move(queue_.front());
      queue_.pop_front();
      // A count, not a flag: a detached thread may still be finishing its last event while its
      // successor runs another.
      ++busy_;
      lock.unlock();
      event();
      event = nullptr;  // its captures die here, off the lock
      lock.lock();
      --busy_;
      if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
    // Stop may have emptied the queue before this thread took anything from it, so those in
    // WaitIdle must be woken here as well.
    idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::thread thread_;
  std::uint64_t generation_ = 0;
  int busy_ = 0;
};

using LoadedCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

// A request in flight. Its outcome is settled when it is made and only revealed once the latency
// has passed, so later rule changes do not touch it. A set onLoaded marks a full-screen load;
// without one the answer goes to the view.
struct PendingLoad {
  std::uint64_t id = 0;
  Format format = Format::Banner;
  std::string unitId;
  double latency = 0.0;
  std::optional<double> start;  // stamped with the frame's time by the frame service
  bool fills = true;
  // Takes precedence over fills for full-screen loads: the callback gets neither an advertisement
  // nor an error. View loads ignore it.
  bool empty = false;
  AdError error;
  // Weak, so a load does not keep its view alive; the answer for a view that is gone is dropped.
  std::weak_ptr<BannerView> view;  // banner views
  LoadedCallback onLoaded;         // full-screen formats
  std::optional<Reward> reward;    // rewarded
};

// The full-screen advertisement now on screen, kept alive here until it closes even if the game
// lets go of it.
struct Display {
  std::shared_ptr<FullScreenAd> ad;
  std::function<void(const Reward&)> onReward;
  std::optional<double> openedAt;
  bool rewardGranted = false;
};

}  // namespace

// The helper methods take no lock themselves: callers hold the mutex. It is not recursive, so they
// must not call the public methods that lock it.
struct SimulatedNetwork::Impl {
  mutable std::mutex mutex;
  // Guarded by mutex.
  Stream stream;
  std::array<LoadRule, kFormatCount> rules{};
  // A rule here replaces the format's rule as a whole for that unit; fields are not merged.
  std::map<std::pair<Format, std::string>, LoadRule> unitRules;
  Reward reward{"coins", 10.0};
  ScreenOrientation orientation = ScreenOrientation::Landscape;
  bool manual = false;
  bool failNextShow = false;
  // Time of the latest frame service, or of the last Reset, in unscaled seconds.
  double now = 0.0;
  std::uint64_t nextLoadId = 1;
  std::vector<PendingLoad> loads;
  std::vector<std::function<void()>> events;  // raised at the next frame
  std::optional<Display> display;
  std::vector<std::weak_ptr<BannerView>> views;
  std::vector<RequestRecord> requests;
  std::array<int, kFormatCount> requestCounts{};
  // Positions in requests, which only grows until Reset clears both, so a stored position stays
  // valid.
  std::array<std::optional<std::size_t>, kFormatCount> lastRequest{};

  // Atomic because these are read from any thread without the mutex.
  std::atomic<bool> onMainThread{false};
  std::atomic<std::thread::id> mainThread{};
  std::atomic<double> clockElapsed{0.0};
  std::atomic<double> clockOffset{0.0};
  Event<AppState> appState;
  ActionQueue executor;
  Dispatcher worker;

  // Main thread only.
  engine::Engine* attachedEngine = nullptr;
  int serviceId = 0;
  // Lets an AttachGuard of an earlier attachment see that it is out of date.
  std::uint64_t attachGeneration = 0;
  std::uint64_t focusGeneration = 0;
  // Kept between frames so that their capacity is reused.
  std::vector<std::function<void()>> due;  // frame service scratch
  std::vector<std::size_t> dueLoads;

  const LoadRule& RuleFor(Format format, const std::string& unitId) const {
    auto it = unitRules.find({format, unitId});
    return it != unitRules.end() ? it->second : rules[Index(format)];
  }

  void Record(RequestRecord record) {
    std::size_t i = Index(record.format);
    ++requestCounts[i];
    // Taken before the push: with four records stored, the new one gets position 4.
    lastRequest[i] = requests.size();
    requests.push_back(std::move(record));
  }

  // Draws the answer of a new load from the rule in force.
  PendingLoad NewLoad(Format format, const std::string& unitId) {
    const LoadRule& rule = RuleFor(format, unitId);
    PendingLoad load;
    load.id = nextLoadId++;
    load.start = StartTime();
    load.format = format;
    load.unitId = unitId;
    load.latency = rule.latency;
    // The draw is below 1, so a rate of 1.0 fills without exception and 0.0 does not fill at all;
    // a draw of 0.3 fills at a rate of 0.5. A number is drawn even when the rate settles the
    // matter, so changing rates does not shift the stream.
    load.fills = stream.Uniform() < rule.fillRate;
    if (!load.fills) load.error = {kErrorNoFill, rule.error};
    load.empty = rule.answerEmpty;
    return load;
  }

  // Draws one number from the stream: 0.5 gives 500 + 9750 = 10250 micros, or 0.01025 dollars.
  AdValue PaidValue() {
    // Between 0.5 and 20 thousandths of a dollar.
    auto micros = static_cast<std::int64_t>(500 + stream.Uniform() * 19500);
    return {"USD", micros, AdValue::Precision::Estimated};
  }

  // Requests on the main thread count from the frame they were made in; others from the
  // next frame service.
  std::optional<double> StartTime() const {
    if (std::this_thread::get_id() != mainThread.load()) return std::nullopt;
    return engine::Time::unscaledTime();
  }

  // Must run before due times are compared, because FrameService reads the start and opening times
  // without checking that they are set.
  void Stamp() {
    for (auto& load : loads) {
      if (!load.start) load.start = now;
    }
    if (display && !display->openedAt) display->openedAt = now;
  }

  void PruneViews() {
    std::erase_if(views, [](const std::weak_ptr<BannerView>& v) { return v.expired(); });
  }

  // Opened, impression and paid, raised when the full-screen content appears.
  void QueueOpened(const std::shared_ptr<FullScreenAd>& ad) {
    // Drawn when the show is queued, not when it is raised, so the stream's order does not depend
    // on thread timing.
    AdValue value = PaidValue();
    events.push_back([ad, value] {
      ad->OnAdOpened.Raise();
      ad->OnAdImpression.Raise();
      ad->OnAdPaid.Raise(value);
    });
  }

  // Needs a rewarded advertisement on display; both callers check that first, which is what makes
  // the static cast valid.
  void QueueReward() {
    auto ad = std::static_pointer_cast<RewardedAd>(display->ad);
    // Set before the callback is heard, so a second grant is refused even while the first still
    // waits in the queue.
    display->rewardGranted = true;
    // Copies the callback and the reward, because the display may be reset before the event is
    // raised.
    events.push_back([onReward = display->onReward, reward = ad->GetRewardItem()] {
      if (onReward) onReward(reward);
    });
  }

  // The game is uncovered at once, while OnAdClosed waits for a frame service. The event takes its
  // own pointer before the display lets go.
  void QueueClosed() {
    events.push_back([ad = display->ad] { ad->OnAdClosed.Raise(); });
    display.reset();
  }
};

// Lives in the frame service's closure, so its destructor tells when the engine has dropped that
// closure. Clearing attachedEngine then lets EnsureAttached attach again, even to a new engine at
// the same address.
struct SimulatedNetwork::AttachGuard {
  explicit AttachGuard(std::uint64_t g) : generation(g) {}
  // The engine forgets the frame service when it is destroyed or told to remove it.
  ~AttachGuard() {
    Impl& s = *SimulatedNetwork::Get().impl_;
    // A move to another engine raises the generation first, so the old guard leaves the new
    // attachment alone.
    if (s.attachGeneration == generation) s.attachedEngine = nullptr;
  }
  AttachGuard(const AttachGuard&) = delete;
  AttachGuard& operator=(const AttachGuard&) = delete;
  std::uint64_t generation;
};

// A missing key gives an empty string, the same as a key stored with an empty value.
std::string RequestRecord::Extra(std::string_view key) const {
  auto it = extras.find(std::string(key));
  return it != extras.end() ? it->second : std::string();
}

SimulatedNetwork& SimulatedNetwork::Get() {
  static SimulatedNetwork network;
  return network;
}

SimulatedNetwork::SimulatedNetwork() : impl_(std::make_unique<Impl>()) {}

SimulatedNetwork::~SimulatedNetwork() {
  // Ends the worker while impl_ is still whole, since its events reach back into it.
  impl_->worker.Stop();
}

// Starts a fresh run: deliveries are stopped first, then the state is put back, then the engine
// and focus hooks are renewed.
void SimulatedNetwork::Reset(std::uint64_t seed) {
  Impl& s = *impl_;
  // Must stay outside the mutex: an event in progress may need that lock in ViewAlive, and the
  // join would then wait forever.
  s.worker.Stop();
  s.executor.Clear();
  s.appState.Clear();
  s.onMainThread = false;
  s.clockElapsed = 0.0;
  s.clockOffset = 0.0;
  {
    std::lock_guard lock(s.mutex);
    s.stream.Seed(seed);
    s.rules.fill(LoadRule{});
    s.unitRules.clear();
    s.reward = {"coins", 10.0};
    s.orientation = ScreenOrientation::Landscape;
    s.manual = false;
    s.failNextShow = false;
    s.now = engine::Time::unscaledTime();
    // nextLoadId is not restarted, so a view left from before the reset cannot cancel a new load
    // through its old id.
    s.loads.clear();
    s.events.clear();
    s.display.reset();
    s.views.clear();
    s.requests.clear();
    s.requestCounts.fill(0);
    s.lastRequest.fill(std::nullopt);
  }
  EnsureAttached();
  // EnsureAttached returns early when the engine is unchanged, so the listener is registered here
  // too. If it did register one, the newer generation silences it.
  RegisterFocusListener();
}

void SimulatedNetwork::EnsureAttached() {
  Impl& s = *impl_;
  // The calling thread becomes the main thread, which decides whether later requests are stamped
  // at once or at the next frame service.
  s.mainThread = std::this_thread::get_id();
  engine::Engine* current = engine::Engine::Current();
  // Without an engine nothing is hooked up; a later call tries again.
  if (current == nullptr || current == s.attachedEngine) return;
  if (engine::Engine* old = s.attachedEngine) {
    s.attachedEngine = nullptr;
    // Comes before RemoveFrameService, as dropping the old closure may run its guard's destructor.
    ++s.attachGeneration;
    old->RemoveFrameService(s.serviceId);
    old->SetCoverCheck(nullptr);
  }
  // Shared because std::function needs a copyable closure; the guard dies with the last copy. The
  // lambda captures it for its lifetime alone.
  auto guard = std::make_shared<AttachGuard>(++s.attachGeneration);
  s.serviceId = current->AddFrameService([guard] { SimulatedNetwork::Get().FrameService(); });
  // The advertisement's screen covers the game's: the game stands still under it.
  current->SetCoverCheck([] { return SimulatedNetwork::Get().CoversGame(); });
  s.attachedEngine = current;
  RegisterFocusListener();
}

void SimulatedNetwork::RegisterFocusListener() {
  // Listeners of earlier registrations stay with the platform but go quiet.
  std::uint64_t generation = ++impl_->focusGeneration;
  engine::Application::AddFocusListener([generation](bool foreground) {
    SimulatedNetwork::Get().OnFocusChanged(generation, foreground);
  });
}

void SimulatedNetwork::OnFocusChanged(std::uint64_t generation, bool foreground) {
  // Only the newest registration passes, so one focus change is raised once however many listeners
  // remain.
  if (generation != impl_->focusGeneration) return;
  AppState state = foreground ? AppState::Foreground : AppState::Background;
  Deliver([state] { SimulatedNetwork::Get().impl_->appState.Raise(state); });
}

// The route is chosen as the event is handed over; changing the setting does not move events
// already posted.
void SimulatedNetwork::Deliver(std::function<void()> event) {
  if (impl_->onMainThread) {
    impl_->executor.Post(std::move(event));
  } else {
    impl_->worker.Post(std::move(event));
  }
}

// Events queued earlier go first, then load answers in due order. An automatic close joins the
// queue for the following frame.
void SimulatedNetwork::FrameService() {
  Impl& s = *impl_;
  double now = engine::Time::unscaledTime();
  s.clockElapsed = s.clockElapsed + engine::Time::unscaledDeltaTime();
  {
    std::lock_guard lock(s.mutex);
    s.now = now;
    s.Stamp();

    // Moved aside so that they are delivered after the lock is released.
    for (auto& event : s.events) s.due.push_back(std::move(event));
    s.events.clear();

    s.dueLoads.clear();
    for (std::size_t i = 0; i < s.loads.size(); ++i) {
      const PendingLoad& load = s.loads[i];
      // A load started at 10.0 with a latency of 0.5 is due at 10.5; a frame at 10.4999995 still
      // answers it.
      if (now + kTimeSlack >= *load.start + load.latency) s.dueLoads.push_back(i);
    }
    // Answers come in due order, not request order: a load due at 2.7 goes before an older one due
    // at 3.0 when both are found in the same frame. Equal times fall back to the request order.
    std::sort(s.dueLoads.begin(), s.dueLoads.end(), [&s](std::size_t a, std::size_t b) {
      const PendingLoad& x = s.loads[a];
      const PendingLoad& y = s.loads[b];
      double dx = *x.start + x.latency;
      double dy = *y.start + y.latency;
      return dx != dy ? dx < dy : x.id < y.id;
    });
    for (std::size_t i : s.dueLoads) {
      PendingLoad& load = s.loads[i];
      if (load.onLoaded) {
        if (load.empty) {
          s.due.push_back([cb = std::move(load.onLoaded)] { cb(nullptr, std::nullopt); });
          continue;
        }
        if (!load.fills) {
          s.due.push_back(
              [cb = std::move(load.onLoaded), error = load.error] { cb(nullptr, error); });
          continue;
        }
        std::shared_ptr<FullScreenAd> ad;
        // Plain new, because the constructors are private and only this class is their friend.
        // Full-screen loads alone get here, so the default case is the app-open format.
        switch (load.format) {
          case Format::Interstitial:
            ad.reset(new InterstitialAd(load.unitId));
            break;
          case Format::Rewarded:
            ad.reset(new RewardedAd(load.unitId, *load.reward));
            break;
          default:
            ad.reset(new AppOpenAd(load.unitId));
            break;
        }
        s.due.push_back([cb = std::move(load.onLoaded), ad] { cb(ad, std::nullopt); });
        continue;
      }
      std::shared_ptr<BannerView> view = load.view.lock();
      if (!view || view->destroyed_) continue;
      // Zero means no load in flight, so the next LoadAd has nothing to cancel.
      view->loadId_ = 0;
      // loaded_ is left as it was: a view that already had an advertisement keeps showing it after
      // a failed reload.
      if (!load.fills) {
        s.due.push_back([view, error = load.error] {
          // Checked again when the event is raised, as the view may have been destroyed since it
          // was queued.
          if (SimulatedNetwork::Get().ViewAlive(*view)) view->OnAdFailedToLoad.Raise(error);
        });
        continue;
      }
      view->loaded_ = true;
      std::optional<AdValue> value;
      // A view that is hidden when its load completes gets OnAdLoaded alone, without an impression
      // or a payment.
      if (view->visible_) value = s.PaidValue();
      s.due.push_back([view, value] {
        if (!SimulatedNetwork::Get().ViewAlive(*view)) return;
        view->OnAdLoaded.Raise();
        if (value) {
          view->OnAdImpression.Raise();
          view->OnAdPaid.Raise(*value);
        }
      });
    }
    if (!s.dueLoads.empty()) {
      // Indices were sorted by due time; remove by position.
      std::sort(s.dueLoads.begin(), s.dueLoads.end());
      // Erasing from the back keeps the smaller positions right: for 1 and 3, entry 3 goes first
      // and entry 1 has not moved.
      for (auto it = s.dueLoads.rbegin(); it != s.dueLoads.rend(); ++it) {
        s.loads.erase(s.loads.begin() + static_cast<std::ptrdiff_t>(*it));
      }
    }

    // In manual mode the display stays until Close. Otherwise a rewarded advertisement pays its
    // reward, unless already granted, before it closes.
    if (s.display && !s.manual && now + kTimeSlack >= *s.display->openedAt + kAutoCloseSeconds) {
      if (s.display->ad->format() == Format::Rewarded && !s.display->rewardGranted) {
        s.QueueReward();
      }
      s.QueueClosed();
    }
  }

  for (auto& event : s.due) Deliver(std::move(event));
  s.due.clear();
  // With main-thread delivery, the events handed over just above run here, in the same frame. The
  // lock must be free, since actions may load or show again.
  s.executor.Drain();

  // What the drained actions requested or showed counts from this frame.
  std::lock_guard lock(s.mutex);
  s.Stamp();
}

// The status is fixed as ready; the callback hears it after the next frame service, not during
// this call.
void SimulatedNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  EnsureAttached();
  InitializationStatus status;
  status.adapters["SimulatedNetwork"] = {AdapterStatus::State::Ready, "Ready", 0};
  std::lock_guard lock(impl_->mutex);
  impl_->events.push_back([onComplete = std::move(onComplete), status] {
    if (onComplete) onComplete(status);
  });
}

void SimulatedNetwork::SetOnMainThread(bool onMainThread) {
  impl_->onMainThread = onMainThread;
}
bool SimulatedNetwork::onMainThread() const {
  return impl_->onMainThread;
}

void SimulatedNetwork::Execute(std::function<void()> action) {
  impl_->executor.Post(std::move(action));
}

Event<AppState>& SimulatedNetwork::appStateChanged() {
  // Attaches here too, so focus changes arrive for a game that subscribes before Initialize.
  EnsureAttached();
  return impl_->appState;
}

// Frame time and manual advances add up: 12.5 s of frames and an advance of 3600 s give the epoch
// plus 3612.5 s.
LocalClock::TimePoint SimulatedNetwork::Now() const {
  return LocalClock::Epoch() +
         std::chrono::duration<double>(impl_->clockElapsed.load() + impl_->clockOffset.load());
}

void SimulatedNetwork::AdvanceClock(double seconds) {
  impl_->clockOffset = impl_->clockOffset.load() + seconds;
}

void SimulatedNetwork::Register(const std::shared_ptr<BannerView>& view) {
  std::lock_guard lock(impl_->mutex);
  // Pruning at each registration keeps views that were dropped without Destroy from piling up.
  impl_->PruneViews();
  impl_->views.push_back(view);
}

void SimulatedNetwork::LoadView(BannerView& view, const AdRequest& request) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  if (view.destroyed_) return;
  // Recorded before the outcome is known, so failed and replaced loads count as requests too.
  s.Record(
      {view.format(), view.unitId(), request.extras, view.size(), view.position(), std::nullopt});
  // The replaced load is removed unanswered, so its outcome is not reported.
  if (view.loadId_ != 0) {
    std::erase_if(s.loads, [id = view.loadId_](const PendingLoad& l) { return l.id == id; });
  }
  PendingLoad load = s.NewLoad(view.format(), view.unitId());
  // Overrides the drawn answer but keeps its latency, so the failure arrives as late as any other
  // answer under that rule.
  if (view.size().width <= 0 || view.size().height <= 0) {
    load.fills = false;
    load.error = {kErrorInvalidRequest, "Invalid ad size."};
  }
  load.view = view.weak_from_this();
  view.loadId_ = load.id;
  s.loads.push_back(std::move(load));
}

void SimulatedNetwork::SetVisible(BannerView& view, bool visible) {
  std::lock_guard lock(impl_->mutex);
  if (!view.destroyed_) view.visible_ = visible;
}

// Cancels the load in flight and takes the view off the list. Events already queued for it check
// ViewAlive and stay silent; a second call does nothing.
void SimulatedNetwork::DestroyView(BannerView& view) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  if (view.destroyed_) return;
  view.destroyed_ = true;
  view.visible_ = false;
  if (view.loadId_ != 0) {
    std::erase_if(s.loads, [id = view.loadId_](const PendingLoad& l) { return l.id == id; });
    view.loadId_ = 0;
  }
  std::erase_if(s.views, [&view](const std::weak_ptr<BannerView>& v) {
    auto p = v.lock();
    return !p || p.get() == &view;
  });
}

// Takes the mutex, so it is meant for delivered events, which run without it.
bool SimulatedNetwork::ViewAlive(const BannerView& view) const {
  std::lock_guard lock(impl_->mutex);
  return !view.destroyed_;
}

void SimulatedNetwork::LoadFullScreen(Format format, std::string unitId, const AdRequest& request,
                                      std::optional<ScreenOrientation> orientation,
                                      FullScreenLoaded onLoaded) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  s.Record({format, unitId, request.extras, std::nullopt, std::nullopt, orientation});
  PendingLoad load = s.NewLoad(format, unitId);
  load.onLoaded = std::move(onLoaded);
  // The reward is fixed at the request; a later SetRewardItem affects only later loads.
  if (format == Format::Rewarded) load.reward = s.reward;
  s.loads.push_back(std::move(load));
}

// Looks at this advertisement alone: it can be true while another is on screen, and Show would
// then fail with code 5.
bool SimulatedNetwork::CanShow(const FullScreenAd& ad) const {
  std::lock_guard lock(impl_->mutex);
  return !ad.shown_ && !ad.destroyed_;
}

void SimulatedNetwork::DestroyAd(FullScreenAd& ad) {
  std::lock_guard lock(impl_->mutex);
  ad.destroyed_ = true;
}

// The order of the checks picks the error: showing the advertisement that is on screen again
// reports reuse, not that another is showing. Failures are queued as events and leave shown_ as it
// was.
void SimulatedNetwork::Show(std::shared_ptr<FullScreenAd> ad,
                            std::function<void(const Reward&)> onReward) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  std::optional<AdError> failure;
  if (ad->destroyed_) {
    failure = AdError{kErrorDestroyed, "The ad has been destroyed."};
  } else if (ad->shown_) {
    failure = AdError{kErrorAdReused, "The ad has already been shown."};
  } else if (s.display) {
    failure = AdError{kErrorAlreadyShowing, "Another full-screen ad is already showing."};
  } else if (s.failNextShow) {
    // Used up only by a show that passed the checks above; a show refused for another reason
    // leaves it set.
    s.failNextShow = false;
    failure = AdError{kErrorInternal, "The ad failed to show."};
  }
  if (failure) {
    s.events.push_back([ad, error = *failure] { ad->OnAdFailedToShow.Raise(error); });
    return;
  }
  ad->shown_ = true;
  // Covers the game from this moment, although OnAdOpened is raised after the next frame service.
  s.display = Display{ad, std::move(onReward), s.StartTime(), false};
  s.QueueOpened(ad);
}

// Changes the format's fill rate only; unit rules and loads in flight keep theirs.
void SimulatedNetwork::SetFill(Format format, bool fill) {
  std::lock_guard lock(impl_->mutex);
  impl_->rules[Index(format)].fillRate = fill ? 1.0 : 0.0;
}

void SimulatedNetwork::SetFillAll(bool fill) {
  std::lock_guard lock(impl_->mutex);
  for (auto& rule : impl_->rules) rule.fillRate = fill ? 1.0 : 0.0;
}

void SimulatedNetwork::SetRule(Format format, LoadRule rule) {
  std::lock_guard lock(impl_->mutex);
  impl_->rules[Index(format)] = std::move(rule);
}

void SimulatedNetwork::SetUnitRule(Format format, std::string unitId, LoadRule rule) {
  std::lock_guard lock(impl_->mutex);
  impl_->unitRules[{format, std::move(unitId)}] = std::move(rule);
}

void SimulatedNetwork::SetRewardItem(Reward reward) {
  std::lock_guard lock(impl_->mutex);
  impl_->reward = std::move(reward);
}

void SimulatedNetwork::SetOrientation(ScreenOrientation orientation) {
  std::lock_guard lock(impl_->mutex);
  impl_->orientation = orientation;
}

ScreenOrientation SimulatedNetwork::orientation() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->orientation;
}

// Turning it off while an advertisement has been up for kAutoCloseSeconds or more closes it at the
// next frame service.
void SimulatedNetwork::SetManual(bool manual) {
  std::lock_guard lock(impl_->mutex);
  impl_->manual = manual;
}

bool SimulatedNetwork::manual() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->manual;
}

// Closes without granting anything, so a rewarded advertisement closed before GrantReward pays no
// reward.
bool SimulatedNetwork::Close() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->display) return false;
  impl_->QueueClosed();
  return true;
}

// Grants once per showing and leaves the advertisement on screen. False means nothing was queued.
bool SimulatedNetwork::GrantReward() {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  if (!s.display || s.display->ad->format() != Format::Rewarded || s.display->rewardGranted) {
    return false;
  }
  s.QueueReward();
  return true;
}

bool SimulatedNetwork::Click(Format format) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  if (IsFullScreen(format)) {
    if (!s.display || s.display->ad->format() != format) return false;
    s.events.push_back([ad = s.display->ad] { ad->OnAdClicked.Raise(); });
    return true;
  }
  // From the newest back, so of several visible views of a format the one created last takes the
  // tap.
  for (auto it = s.views.rbegin(); it != s.views.rend(); ++it) {
    std::shared_ptr<BannerView> view = it->lock();
    if (!view || view->format() != format || !view->loaded_ || !view->visible_) continue;
    // A tap opens the advertiser's page over the game; the user comes back from it.
    s.events.push_back([view] {
      if (!SimulatedNetwork::Get().ViewAlive(*view)) return;
      view->OnAdClicked.Raise();
      view->OnAdOpened.Raise();
      view->OnAdClosed.Raise();
    });
    return true;
  }
  return false;
}

void SimulatedNetwork::FailNextShow() {
  std::lock_guard lock(impl_->mutex);
  impl_->failNextShow = true;
}

std::optional<ShownAd> SimulatedNetwork::Showing() const {
  const Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  if (!s.display) return std::nullopt;
  // A show from another thread has no opening time until the next frame service and counts as 0 s.
  // One opened at 5.02 while the last service was at 5.00 would give -0.02, hence the floor at
  // zero.
  double opened = s.display->openedAt.value_or(s.now);
  return ShownAd{s.display->ad->format(), s.display->ad->unitId(), std::max(0.0, s.now - opened),
                 s.display->rewardGranted};
}

bool SimulatedNetwork::CoversGame() const {
  const Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  return s.display.has_value();
}

// A view counts only when loaded and not hidden; a full-screen format counts from the show call.
bool SimulatedNetwork::IsShowing(Format format) const {
  const Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  if (IsFullScreen(format)) return s.display && s.display->ad->format() == format;
  return std::any_of(s.views.begin(), s.views.end(), [format](const std::weak_ptr<BannerView>& v) {
    auto view = v.lock();
    return view && view->format() == format && view->loaded_ && view->visible_;
  });
}

std::vector<VisibleView> SimulatedNetwork::VisibleViews() const {
  const Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  std::vector<VisibleView> out;
  for (const auto& v : s.views) {
    auto view = v.lock();
    if (view && view->loaded_ && view->visible_) {
      out.push_back({view->format(), view->unitId(), view->size(), view->position()});
    }
  }
  return out;
}

int SimulatedNetwork::RequestCount(Format format) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requestCounts[Index(format)];
}

std::optional<RequestRecord> SimulatedNetwork::LastRequest(Format format) const {
  std::lock_guard lock(impl_->mutex);
  const auto& last = impl_->lastRequest[Index(format)];
  if (!last) return std::nullopt;
  return impl_->requests[*last];
}

std::vector<RequestRecord> SimulatedNetwork::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

// Covers only events already handed to the worker; loads not yet due and events awaiting a frame
// are not waited for.
void SimulatedNetwork::WaitForDeliveries() {
  impl_->worker.WaitIdle();
}

}  // namespace adsdk

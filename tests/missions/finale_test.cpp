#include <ostream>

#include "mission_fixture.h"

namespace missions_test {
namespace {

// From the ticket's OK to the level's end, on the game clock.
class FinaleTest : public MissionTest {
 protected:
  void ReachTheTicket() {
    Start();
    Press(exitCar->exitCarButton);
    WalkTo(kTicketAt);
    ASSERT_TRUE(ticketStop->challandialouge->activeSelf());
  }
  GameObject* Dialog() const { return exitCar->DanceDialog; }
  bool Complete() const {
    return GameplayScript::isGameComplete && play->GameCompleteDialog->activeSelf();
  }
  void Mark() { mark_ = engine::Time::time(); }
  // Runs the game clock to just before `seconds` after the mark and checks that nothing has
  // happened yet, then to just past it.
  template <class Done>
  void ExpectAfter(double seconds, Done done) {
    SCOPED_TRACE(seconds);
    Run(mark_ + seconds - 0.05 - engine::Time::time());
    EXPECT_FALSE(done()) << "too early";
    Run(0.1);
    EXPECT_TRUE(done()) << "not after " << seconds << " s";
  }
  double mark_ = 0.0;
};

TEST_F(FinaleTest, YesDancesAndCompletesEighteenSecondsAfterThePress) {
  ReachTheTicket();
  Press(engine_.Find("challandialouge/OkButtonclicked"));
  Mark();
  EXPECT_FALSE(exitCar->GPsound->enabled());
  EXPECT_FALSE(exitCar->GPsound->isPlaying());
  ExpectAfter(1.0, [&] { return Dialog()->activeSelf(); });

  Run(3.0);  // the player takes a while to answer
  Press(engine_.Find("DanceDialog/DanceDialogYesButtonClicked"));
  Mark();
  EXPECT_FALSE(Dialog()->activeSelf());
  GameObject* figure = exitCar->PlayerAnimator;
  vec3 pivotAt = figure->transform().Find(ExitCarScript::kDancePivot)->position();
  ExpectAfter(1.0, [&] { return exitCar->Dancesound->isPlaying(); });
  EXPECT_FALSE(figure->activeSelf());
  EXPECT_TRUE(exitCar->FakePoliceMan->activeSelf());
  EXPECT_EQ(exitCar->FakePoliceMan->transform().position(), figure->transform().position());
  // The pivot is left standing in the world, out of the hidden figure.
  GameObject* pivot = engine_.Find(ExitCarScript::kDancePivot);
  ASSERT_NE(pivot, nullptr);
  EXPECT_EQ(pivot->transform().parent(), nullptr);
  EXPECT_EQ(pivot->transform().position(), pivotAt);

  // Counted from the press, not from the dance.
  EXPECT_FALSE(Complete());
  ExpectAfter(18.0, [&] { return Complete(); });
  EXPECT_FALSE(engine_.Find("GPSound")->GetComponent<engine::AudioSource>()->isPlaying());
  EXPECT_TRUE(engine_.Find("LevelCompleteSound")->GetComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(FinaleTest, NoCompletesTwoSecondsAfterThePressWithoutDancing) {
  ReachTheTicket();
  Press(engine_.Find("challandialouge/OkButtonclicked"));
  Mark();
  Run(1.5);
  Press(engine_.Find("DanceDialog/DanceDialogNoButtonClicked"));
  Mark();
  EXPECT_FALSE(Dialog()->activeSelf());
  ExpectAfter(2.0, [&] { return Complete(); });
  EXPECT_FALSE(exitCar->Dancesound->enabled());
  EXPECT_TRUE(exitCar->PlayerAnimator->activeSelf());
  EXPECT_FALSE(exitCar->FakePoliceMan->activeSelf());
  Run(20.0);  // and only once
  EXPECT_FALSE(exitCar->IsInvoking("Gamecomplete"));
}

TEST_F(FinaleTest, FrozenGameHoldsTheTimeline) {
  ReachTheTicket();
  Press(engine_.Find("challandialouge/OkButtonclicked"));
  Mark();
  // Game time stands still while frozen, so the marks hold: the dialog 1 s and the end 18 s
  // of running game time after each press.
  engine::Time::SetTimeScale(0.0f);
  Run(5.0);
  EXPECT_FALSE(Dialog()->activeSelf());
  engine::Time::SetTimeScale(1.0f);
  ExpectAfter(1.0, [&] { return Dialog()->activeSelf(); });
  Press(engine_.Find("DanceDialog/DanceDialogYesButtonClicked"));
  Mark();
  Run(10.0);
  engine::Time::SetTimeScale(0.0f);
  Run(30.0);
  EXPECT_FALSE(Complete());
  engine::Time::SetTimeScale(1.0f);
  ExpectAfter(18.0, [&] { return Complete(); });
}

}  // namespace
}  // namespace missions_test

/*
 * Lets a play script steer the simulated advertising network and check what the game asked of it.
 * AddAdCommands registers Ad and ExpectAd under the same word "ad" in two separate tables, one for
 * commands and one for expectations, and each hands its words on to a helper by the first of them.
 * The helpers share no state of their own: they act on the one network behind Network(), or on the
 * SDK's clock. CannotRun reports a line that cannot be carried out, while Failed reports a
 * well-formed check that found something else.
 */
#include "app/ad_commands.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "adsdk/adsdk.h"
#include "app/play_script.h"

namespace app {
namespace {

constexpr std::string_view kFormats = "banner, rectangle, interstitial, rewarded, appopen";

adsdk::SimulatedNetwork& Network() {
  return adsdk::SimulatedNetwork::Get();
}

template <class T>
bool ParseNumber(std::string_view text, T& value) {
  // from_chars takes neither leading blanks nor a plus sign, and stops at the first character it
  // cannot use. Comparing `end` with the end of the text therefore refuses "3x", which would
  // otherwise pass as 3.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

// An unknown operator comes back through `known`, because a false result alone would look like a
// comparison that does not hold.
bool Compare(int found, std::string_view op, int wanted, bool& known) {
  known = true;
  if (op == "==") return found == wanted;
  if (op == "!=") return found != wanted;
  if (op == ">=") return found >= wanted;
  if (op == "<=") return found <= wanted;
  if (op == ">") return found > wanted;
  if (op == "<") return found < wanted;
  known = false;
  return false;
}

Outcome SetFill(const Words& w, bool fill) {
  const char* usage = fill ? "usage: ad fill FORMAT|all" : "usage: ad nofill FORMAT|all";
  if (w.size() != 2) return Outcome::CannotRun(usage);
  // "all" is tested before ParseFormat, since it is a word of this command and would otherwise
  // need to be a format name.
  if (w[1] == "all") {
    Network().SetFillAll(fill);
    return Outcome::Ok();
  }
  auto format = adsdk::ParseFormat(w[1]);
  if (!format) {
    return Outcome::CannotRun(fmt::format("unknown ad format \"{}\" ({} or all)", w[1], kFormats));
  }
  Network().SetFill(*format, fill);
  return Outcome::Ok();
}

// The words start after the verb, so `ad fill banner` arrives as {"fill", "banner"}.
Outcome Ad(const Words& w) {
  if (w.empty()) {
    return Outcome::CannotRun("usage: ad fill|nofill FORMAT|all, ad manual|close|reward|fail-show");
  }
  const std::string& action = w[0];
  // These two take a format, so they leave before the check below that holds every other action to
  // a single word.
  if (action == "fill" || action == "nofill") return SetFill(w, action == "fill");
  if (w.size() != 1) return Outcome::CannotRun(fmt::format("usage: ad {}", action));
  if (action == "manual") {
    Network().SetManual(true);
    return Outcome::Ok();
  }
  if (action == "close") {
    // Close and GrantReward report whether there was an ad to act on. A false result becomes
    // CannotRun, so a script cannot go on as if the player had closed an ad or earned a reward.
    if (!Network().Close()) return Outcome::CannotRun("no full-screen ad is on display");
    return Outcome::Ok();
  }
  if (action == "reward") {
    if (!Network().GrantReward()) {
      return Outcome::CannotRun("no rewarded ad with a reward to grant is on display");
    }
    return Outcome::Ok();
  }
  if (action == "fail-show") {
    Network().FailNextShow();
    return Outcome::Ok();
  }
  return Outcome::CannotRun(fmt::format("unknown ad action \"{}\"", action));
}

Outcome Clock(const Words& w) {
  double hours = 0;
  // The plus sign is required and then cut off, as from_chars would refuse it. The size test keeps
  // a lone "+" out, and the sign test catches "+-1", which parses as -1.
  if (w.size() != 1 || w[0].size() < 2 || w[0][0] != '+' ||
      !ParseNumber(std::string_view(w[0]).substr(1), hours) || hours < 0) {
    return Outcome::CannotRun("usage: clock +HOURS");
  }
  // Fractions of an hour survive because the duration counts in doubles: "+1.5" advances the clock
  // by 5400 seconds.
  adsdk::LocalClock::Advance(std::chrono::duration<double>(hours * 3600.0));
  return Outcome::Ok();
}

Outcome ExpectShowing(const Words& w) {
  if (w.size() != 2) return Outcome::CannotRun("usage: expect ad showing FORMAT|none");
  std::optional<adsdk::ShownAd> shown = Network().Showing();
  if (w[1] == "none") {
    if (!shown) return Outcome::Ok();
    return Outcome::Failed(fmt::format("{} on display", adsdk::FormatName(shown->format)));
  }
  auto format = adsdk::ParseFormat(w[1]);
  if (!format) {
    return Outcome::CannotRun(fmt::format("unknown ad format \"{}\" ({} or none)", w[1], kFormats));
  }
  if (Network().IsShowing(*format)) return Outcome::Ok();
  if (adsdk::IsFullScreen(*format)) {
    // For a full-screen format the message names the ad found in its place, if there is one.
    return Outcome::Failed(shown ? fmt::format("{} on display", adsdk::FormatName(shown->format))
                                 : std::string("no full-screen ad on display"));
  }
  return Outcome::Failed(fmt::format("no {} on screen", w[1]));
}

Outcome ExpectRequests(const Words& w) {
  int wanted = 0;
  // For `expect ad requests banner == 2` the words are {"requests", "banner", "==", "2"}, so the
  // format is w[1], the operator w[2] and the number w[3].
  if (w.size() != 4 || !ParseNumber(std::string_view(w[3]), wanted)) {
    return Outcome::CannotRun("usage: expect ad requests FORMAT == N");
  }
  auto format = adsdk::ParseFormat(w[1]);
  if (!format) return Outcome::CannotRun(fmt::format("unknown ad format \"{}\"", w[1]));
  int found = Network().RequestCount(*format);
  bool known = false;
  bool holds = Compare(found, w[2], wanted, known);
  if (!known) return Outcome::CannotRun(fmt::format("unknown comparison \"{}\"", w[2]));
  return holds ? Outcome::Ok() : Outcome::Failed(fmt::format("{} requests", found));
}

Outcome ExpectLastRequest(const Words& w) {
  if (w.size() != 5 || (w[2] != "unit" && w[2] != "npa") || (w[3] != "==" && w[3] != "!=")) {
    return Outcome::CannotRun("usage: expect ad last-request FORMAT unit|npa ==|!= \"TEXT\"");
  }
  auto format = adsdk::ParseFormat(w[1]);
  if (!format) return Outcome::CannotRun(fmt::format("unknown ad format \"{}\"", w[1]));
  std::optional<adsdk::RequestRecord> last = Network().LastRequest(*format);
  if (!last) return Outcome::Failed(fmt::format("no {} request", w[1]));
  // A missing "npa" extra is kept apart from an empty one, so that `== ""` does not hold for a
  // request that never carried it.
  bool hasValue = w[2] == "unit" || last->extras.contains("npa");
  std::string found = w[2] == "unit" ? last->unitId : last->Extra("npa");
  bool equal = hasValue && found == w[4];
  // Both operators are settled here: the check holds when equality and the wish for it agree.
  // Without an "npa" extra `equal` is false, so `!=` holds and only `==` goes on to the message
  // about the missing extra.
  if (equal == (w[3] == "==")) return Outcome::Ok();
  if (!hasValue) return Outcome::Failed("no \"npa\" extra");
  return Outcome::Failed(fmt::format("{} \"{}\"", w[2], found));
}

Outcome ExpectAd(const Words& w) {
  if (w.empty()) return Outcome::CannotRun("usage: expect ad showing|requests|last-request ...");
  if (w[0] == "showing") return ExpectShowing(w);
  if (w[0] == "requests") return ExpectRequests(w);
  if (w[0] == "last-request") return ExpectLastRequest(w);
  return Outcome::CannotRun(fmt::format("unknown ad expectation \"{}\"", w[0]));
}

}  // namespace

void AddAdCommands(PlayScript& script) {
  script.AddCommand("ad", Ad);
  script.AddCommand("clock", Clock);
  script.AddExpectation("ad", ExpectAd);
}

}  // namespace app

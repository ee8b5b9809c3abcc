/*
 * Runs a script of one command a line against the engine and prints whether each line held. Run
 * reads the lines and passes them to RunLine, which splits a line into words and chooses by the
 * first; "expect" goes on to Expect, which chooses by the second. Every command answers with an
 * Outcome: a failed expectation is counted and the script goes on, while a command that cannot run
 * ends it. Sounds are remembered from construction on, so a check on them covers the past and not
 * just the current frame. Built-in words are tried before those added from outside.
 */
#include "app/play_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "content/data_file.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/ui.h"

namespace app {
namespace {

// Takes the whole text or fails: "12" is an int, but "12s", " 12", "+12" and "" are not, and "-1"
// is refused for an unsigned type. The decimal separator is a point in any locale. For a double,
// "inf" and "nan" do parse, which is why callers test for finite values themselves.
template <class T>
bool Parse(std::string_view text, T& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// A day of game time: longer waits are typing errors, and would outlast any test.
constexpr double kLongestWait = 86400.0;

// Equal as far as a float setting or a slider can tell.
bool SameNumber(double value, double wanted) {
  // The tolerance is relative above 1 and fixed below it: a wanted 200 allows 0.002 either way, a
  // wanted 0.5 allows 0.00001.
  return std::abs(value - wanted) <= 1e-5 * std::max(1.0, std::abs(wanted));
}

// The one active object named `name` that carries a T; otherwise null, and `refusal` says
// why (`kind` names a T to the script's writer).
template <class T>
T* OnlyActive(const engine::Engine& engine, const std::string& name, std::string_view kind,
              Outcome& refusal) {
  std::vector<engine::GameObject*> found;
  engine.FindAll(name, found);
  std::vector<T*> carriers;
  // Objects of this name without a T are passed over, so a panel and a label may share a name.
  // Only a second carrier makes the name ambiguous.
  for (engine::GameObject* o : found) {
    if (auto* c = o->GetComponent<T>()) carriers.push_back(c);
  }
  if (carriers.size() == 1) return carriers[0];
  refusal =
      Outcome::CannotRun(carriers.empty() ? fmt::format("no active {} named \"{}\"", kind, name)
                                          : fmt::format("\"{}\" is ambiguous", name));
  return nullptr;
}

}  // namespace

// Joins the lines handed over by AddEarlierLog with those the capture holds, so that one count
// covers both.
struct PlayScript::LogLines {
  std::vector<std::string> earlier;
  engine::LogCapture capture;

  int Count(std::string_view text) const {
    int n = capture.Count(text);
    // A line adds one however often the text occurs in it, and an empty text matches every line.
    for (const std::string& line : earlier) n += line.find(text) != std::string::npos;
    return n;
  }
};

// Hears every sound on its way to the backend that plays it, and passes it on.
struct PlayScript::SoundLog : engine::AudioBackend {
  // Initialised before the constructor's body installs this object, so it holds the previous
  // backend. Read any later, it would point at this object and Play would call itself without end.
  engine::AudioBackend* next = engine::GetAudioBackend();
  std::set<std::string, std::less<>> heard;  // clip names and sound objects' names

  SoundLog() { engine::SetAudioBackend(this); }
  ~SoundLog() override {
    // If another backend has been installed since, it stays in place.
    if (engine::GetAudioBackend() == this) engine::SetAudioBackend(next);
  }
  void Hear(const engine::AudioSource& source, const engine::AudioClip& clip) {
    // Both names go into one set, so a script can ask for a sound by its clip or by the object
    // that played it.
    heard.insert(clip.name);
    heard.insert(source.gameObject().name);
  }
  void Play(const engine::AudioSource& source, const engine::AudioClip& clip) override {
    Hear(source, clip);
    // Without a backend to play it, a sound is still remembered, so sound checks work in a silent
    // run.
    if (next != nullptr) next->Play(source, clip);
  }
  void PlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip) override {
    Hear(source, clip);
    if (next != nullptr) next->PlayOneShot(source, clip);
  }
  // Stopping removes nothing from `heard`: a sound that was cut short still counts as played.
  void Stop(const engine::AudioSource& source) override {
    if (next != nullptr) next->Stop(source);
  }
};

PlayScript::PlayScript(engine::Engine& engine, std::ostream& out)
    : engine_(engine),
      out_(out),
      log_(std::make_unique<LogLines>()),
      sounds_(std::make_unique<SoundLog>()) {}

// Defined here because LogLines and SoundLog must be complete types where their owning pointers
// are destroyed.
PlayScript::~PlayScript() = default;

// `read` is called at each check, not now, so whatever it refers to must live as long as the
// script is used. A second field of the same name replaces the first.
void PlayScript::AddField(std::string name, std::function<std::string()> read) {
  fields_[std::move(name)] = std::move(read);
}

void PlayScript::AddEarlierLog(std::vector<std::string> lines) {
  log_->earlier.insert(log_->earlier.end(), std::make_move_iterator(lines.begin()),
                       std::make_move_iterator(lines.end()));
}

// The command receives the words after its verb. RunLine looks here last, so a verb that is
// already built in would not reach the added command.
void PlayScript::AddCommand(std::string verb, Command command) {
  commands_[std::move(verb)] = std::move(command);
}

void PlayScript::AddExpectation(std::string subject, Command check) {
  expectations_[std::move(subject)] = std::move(check);
}

// Blanks separate words, double quotes keep blanks inside one, and # starts a comment only where a
// word would start: `click "Play Now" # go` gives "click" and "Play Now", while Level#2 stays
// whole. A pair of quotes with nothing between them gives an empty word. `error` may be null and
// is written only on failure.
Words PlayScript::Split(std::string_view line, std::string* error) {
  Words words;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          word += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += line[i++];
        }
      }
      // The unfinished word is still added, so the list is not empty and Run reports the line
      // instead of skipping it as blank.
      if (!closed && error != nullptr) *error = "a quoted text is not closed";
      words.push_back(std::move(word));
    } else {
      std::size_t end = line.find_first_of(" \t\r", i);
      if (end == std::string_view::npos) end = line.size();
      words.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

bool PlayScript::Run(std::istream& script) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    std::string error;
    // Split here to pass over blank and comment lines, which are neither printed nor counted as
    // passed though they do count in the line number. RunLine splits the line again for itself.
    Words words = Split(line, &error);
    if (words.empty()) continue;
    // Holds the splitting error, if there was one; otherwise the outcome is replaced below.
    Outcome outcome = Outcome::CannotRun(error);
    if (error.empty()) {
      try {
        outcome = RunLine(line);
      } catch (const content::DataError& e) {
        // A scene that cannot be built (a bad data file) ends the run with its reason.
        outcome = Outcome::CannotRun(e.what());
      } catch (const std::exception& e) {
        // Anything else is the game's own fault, said as such.
        engine::Log::Error(fmt::format("unexpected error: {}", e.what()));
        outcome = Outcome::CannotRun(fmt::format("unexpected error: {}", e.what()));
      }
    }
    std::string command = line;
    if (auto hash = command.find(" #"); hash != std::string::npos) command.resize(hash);
    // Also drops the carriage return of a file with Windows line ends. The cast matters because
    // isspace is undefined for negative char values, which UTF-8 bytes can be.
    while (!command.empty() && std::isspace(static_cast<unsigned char>(command.back()))) {
      command.pop_back();
    }
    switch (outcome.status) {
      case Outcome::Status::Ok:
        ++passed_;
        out_ << "ok      " << command;
        if (!outcome.message.empty()) out_ << "  (" << outcome.message << ")";
        out_ << std::endl;  // an "ok" a watcher sees was really done
        break;
      case Outcome::Status::ExpectFailed:
        ++failed_;
        out_ << "FAILED  line " << number << ": " << command << "  found " << outcome.message
             << std::endl;
        break;
      case Outcome::Status::CannotRun:
        ++failed_;
        out_ << "FAILED  line " << number << ": " << command << "  cannot run: " << outcome.message
             << std::endl;
        break;
    }
    // Stands outside the switch, where break would leave only the switch and not the loop. The
    // line is already counted as failed, so Run returns false.
    if (outcome.status == Outcome::Status::CannotRun) break;
  }
  out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
  // The counts belong to the object, so a second Run adds to them. A script with no commands
  // passes.
  return failed_ == 0;
}

// Runs one line without counting or printing its outcome, and lets exceptions through; Run does
// both the counting and the catching. A blank line is Ok.
Outcome PlayScript::RunLine(std::string_view line) {
  std::string error;
  Words all = Split(line, &error);
  if (!error.empty()) return Outcome::CannotRun(error);
  if (all.empty()) return Outcome::Ok();
  const std::string verb = all.front();
  Words w(all.begin() + 1, all.end());

  if (verb == "seed") {
    std::uint64_t seed = 0;
    if (w.size() != 1 || !Parse(w[0], seed)) return Outcome::CannotRun("usage: seed N");
    engine::Random::InitState(seed);
    return Outcome::Ok();
  }
  if (verb == "click") return Click(w);
  if (verb == "wait") {
    double seconds = 0;
    if (w.size() != 1 || !Parse(w[0], seconds)) return Outcome::CannotRun("usage: wait SECONDS");
    // Refused rather than quietly run as no frames at all.
    if (!std::isfinite(seconds) || seconds < 0) {
      return Outcome::CannotRun(
          fmt::format("wait: \"{}\" is not a finite number of seconds of 0 or more", w[0]));
    }
    if (seconds > kLongestWait) {
      return Outcome::CannotRun(fmt::format(
          "wait: {} s is longer than a script may wait at once ({} s)", w[0], kLongestWait));
    }
    engine_.RunSeconds(seconds, frameSeconds);
    return Outcome::Ok();
  }
  if (verb == "frames") {
    int frames = 0;
    if (w.size() != 1 || !Parse(w[0], frames) || frames < 0) {
      return Outcome::CannotRun("usage: frames N");
    }
    // The product is floating-point, so a huge count cannot overflow before it is compared. With
    // frames of 1/60 s the limit is 5,184,000 frames.
    if (frames * frameSeconds > kLongestWait) {
      return Outcome::CannotRun(
          fmt::format("frames: {} frames are longer than a script may wait at once ({} s)", frames,
                      kLongestWait));
    }
    engine_.RunFrames(frames, frameSeconds);
    return Outcome::Ok();
  }
  if (verb == "key") return Key(w);
  if (verb == "app") {
    if (w.size() != 1 || (w[0] != "background" && w[0] != "foreground")) {
      return Outcome::CannotRun("usage: app background|foreground");
    }
    engine::Application::SetForeground(w[0] == "foreground");
    return Outcome::Ok();
  }
  if (verb == "expect") return Expect(w);
  if (verb == "dump") return Dump();
  if (verb == "set") return Set(w);
  if (verb == "sound") {
    if (w.size() != 1 || w[0] != "clear") return Outcome::CannotRun("usage: sound clear");
    // From here on, "played" speaks only of sounds that start after this line.
    sounds_->heard.clear();
    return Outcome::Ok();
  }
  if (verb == "load") {
    if (w.size() != 1) return Outcome::CannotRun("usage: load NAME");
    // Checked before the request, so a misspelt name ends the script with a plain reason and no
    // frame is run.
    if (engine_.buildList().IndexOf(w[0]) < 0) {
      return Outcome::CannotRun(fmt::format("no scene named \"{}\" in the build list", w[0]));
    }
    engine::SceneManager::LoadScene(w[0]);
    engine_.Step(frameSeconds);  // the switch happens at the start of a frame
    return Outcome::Ok();
  }
  if (auto found = commands_.find(verb); found != commands_.end()) return found->second(w);
  return Outcome::CannotRun(fmt::format("unknown command \"{}\"", verb));
}

Outcome PlayScript::Click(const Words& w) {
  if (w.size() != 1) return Outcome::CannotRun("usage: click NAME");
  std::vector<engine::GameObject*> found;
  engine_.FindAll(w[0], found);
  if (found.empty()) return Outcome::CannotRun(fmt::format("no active object named \"{}\"", w[0]));
  std::vector<engine::Button*> buttons;
  for (engine::GameObject* o : found) {
    // Only buttons count towards ambiguity, so a label of the same name does no harm. When several
    // remain, their paths are listed to show which objects clash.
    if (auto* b = o->GetComponent<engine::Button>()) buttons.push_back(b);
  }
  if (buttons.empty()) return Outcome::CannotRun(fmt::format("\"{}\" is not a button", w[0]));
  if (buttons.size() > 1) {
    std::string paths;
    for (engine::Button* b : buttons) {
      paths += ' ';
      paths += b->gameObject().Path();
    }
    return Outcome::CannotRun(fmt::format("\"{}\" is ambiguous:{}", w[0], paths));
  }
  // A refused click ends the script instead of counting as a failed expectation, since the later
  // lines rely on its effect.
  if (!buttons[0]->Click()) {
    return Outcome::CannotRun(fmt::format("\"{}\" is not interactable", w[0]));
  }
  return Outcome::Ok();
}

Outcome PlayScript::Key(const Words& w) {
  if (w.size() != 2 || (w[1] != "down" && w[1] != "up")) {
    return Outcome::CannotRun("usage: key NAME down|up");
  }
  auto key = engine::KeyFromName(w[0]);
  if (!key) return Outcome::CannotRun(fmt::format("unknown key \"{}\"", w[0]));
  // No frame runs here, so a press needs a "wait" or "frames" line between down and up if the game
  // is to update while the key is held.
  engine::Input::SetKey(*key, w[1] == "down");
  return Outcome::Ok();
}

Outcome PlayScript::Expect(const Words& w) {
  if (w.empty()) return Outcome::CannotRun("usage: expect WHAT ...");
  const std::string& what = w[0];
  if (what == "scene") {
    if (w.size() != 2) return Outcome::CannotRun("usage: expect scene NAME");
    const std::string& scene = engine_.activeScene().name;
    return scene == w[1] ? Outcome::Ok() : Outcome::Failed(fmt::format("scene \"{}\"", scene));
  }
  if (what == "active" || what == "inactive") {
    if (w.size() != 2) return Outcome::CannotRun("usage: expect active|inactive NAME");
    std::vector<engine::GameObject*> all;
    // The last argument brings in inactive objects too. With them included, a name that finds
    // nothing is a mistake in the script and cannot pass as "inactive".
    engine_.FindAll(w[1], all, true);
    if (all.empty()) return Outcome::CannotRun(fmt::format("no object named \"{}\"", w[1]));
    bool anyActive = false;
    // One active object is enough for "active"; "inactive" needs all objects of that name to be
    // inactive.
    for (engine::GameObject* o : all) anyActive |= o->activeInHierarchy();
    bool wanted = what == "active";
    return anyActive == wanted ? Outcome::Ok() : Outcome::Failed(anyActive ? "active" : "inactive");
  }
  if (what == "text") return ExpectText(w);
  if (what == "setting") return ExpectSetting(w);
  if (what == "log") return ExpectLog(w, false);
  // Drops only the "no", so ExpectLog finds its text in w[1] either way. Any other word after "no"
  // falls through to the added expectations.
  if (what == "no" && w.size() >= 2 && w[1] == "log") {
    return ExpectLog(Words(w.begin() + 1, w.end()), true);
  }
  if (what == "slider") return ExpectSlider(w);
  if (what == "sound") return ExpectSound(w);
  if (what == "field") return ExpectField(w);
  if (what == "url") {
    if (w.size() != 3 || w[1] != "opened") {
      return Outcome::CannotRun("usage: expect url opened \"URL\"");
    }
    const auto& links = engine::Application::openedLinks();
    if (std::find(links.begin(), links.end(), w[2]) != links.end()) return Outcome::Ok();
    return Outcome::Failed(links.empty() ? std::string("no link opened")
                                         : fmt::format("links \"{}\"", fmt::join(links, "\" \"")));
  }
  if (what == "quit") {
    if (w.size() != 1) return Outcome::CannotRun("usage: expect quit");
    return engine::Application::quitRequested() ? Outcome::Ok() : Outcome::Failed("no quit");
  }
  if (auto found = expectations_.find(what); found != expectations_.end()) {
    // An added check receives the words after its subject, unlike the built-in helpers, which
    // still have the subject in w[0].
    return found->second(Words(w.begin() + 1, w.end()));
  }
  return Outcome::CannotRun(fmt::format("unknown expectation \"{}\"", what));
}

Outcome PlayScript::ExpectText(const Words& w) {
  if (w.size() != 4 || (w[2] != "==" && w[2] != "!=" && w[2] != "contains")) {
    return Outcome::CannotRun("usage: expect text NAME ==|!=|contains \"TEXT\"");
  }
  // Only a starting value: OnlyActive overwrites it whenever it returns null.
  Outcome refusal = Outcome::Ok();
  const engine::Text* label = OnlyActive<engine::Text>(engine_, w[1], "label", refusal);
  if (label == nullptr) return refusal;
  const std::string& text = label->text;
  // The comparison respects case, and "contains" with an empty text holds for any label.
  bool holds = w[2] == "=="   ? text == w[3]
               : w[2] == "!=" ? text != w[3]
                              : text.find(w[3]) != std::string::npos;
  return holds ? Outcome::Ok() : Outcome::Failed(fmt::format("\"{}\"", text));
}

Outcome PlayScript::Set(const Words& w) {
  if (w.size() != 2) return Outcome::CannotRun("usage: set KEY N");
  int whole = 0;
  // The form of the number decides the type stored: 1 is an integer, while 1.0 is a float because
  // the integer parse stops at the point. A whole number too large for an int, such as 3000000000,
  // also ends up as a float.
  if (Parse(w[1], whole)) {
    engine::Settings::SetInt(w[0], whole);
    return Outcome::Ok();
  }
  // Anything else with a decimal point or an exponent is a float setting ("BusSpeed").
  double decimal = 0;
  // The size is tested before the cast because converting a double beyond float's range is
  // undefined; 1e39 is refused here.
  if (!Parse(w[1], decimal) || !std::isfinite(decimal) ||
      std::abs(decimal) > std::numeric_limits<float>::max()) {
    return Outcome::CannotRun(
        fmt::format("set: \"{}\" is neither a whole number nor a finite decimal", w[1]));
  }
  engine::Settings::SetFloat(w[0], static_cast<float>(decimal));
  return Outcome::Ok();
}

Outcome PlayScript::ExpectSetting(const Words& w) {
  double wanted = 0;
  if (w.size() != 4 || (w[2] != "==" && w[2] != ">=" && w[2] != "<=") || !Parse(w[3], wanted) ||
      !std::isfinite(wanted)) {
    return Outcome::CannotRun("usage: expect setting KEY ==|>=|<= N");
  }
  // The bounds share the tolerance because a float seldom holds a decimal exactly: 0.3 is stored
  // as about 0.300000012 and must still pass "<= 0.3".
  auto holds = [&w, wanted](double value) {
    return w[2] == "=="   ? SameNumber(value, wanted)
           : w[2] == ">=" ? value >= wanted || SameNumber(value, wanted)
                          : value <= wanted || SameNumber(value, wanted);
  };
  if (!engine::Settings::HasKey(w[1])) {
    // A key never stored is compared as 0, so "== 0" holds for it and "== 1" fails.
    return holds(0) ? Outcome::Ok() : Outcome::Failed("no value stored (reads 0)");
  }
  // A float reads back as itself; anything else as its integer.
  const float decimal = engine::Settings::store()->GetFloat(w[1], std::nanf(""));
  // NaN is the fallback passed above, which tells "no float here" from a stored 0.
  if (!std::isnan(decimal)) {
    return holds(decimal) ? Outcome::Ok() : Outcome::Failed(fmt::format("{} (a float)", decimal));
  }
  int value = engine::Settings::GetInt(w[1]);
  // Integers must be equal exactly: with the tolerance, 1000000 would pass for 1000005.
  const bool ok = w[2] == "==" ? value == wanted : holds(value);
  return ok ? Outcome::Ok() : Outcome::Failed(std::to_string(value));
}

Outcome PlayScript::ExpectSlider(const Words& w) {
  double wanted = 0;
  if (w.size() != 4 || (w[2] != "==" && w[2] != ">=" && w[2] != "<=") || !Parse(w[3], wanted) ||
      !std::isfinite(wanted)) {
    return Outcome::CannotRun("usage: expect slider NAME ==|>=|<= N");
  }
  Outcome refusal = Outcome::Ok();
  const engine::Slider* slider = OnlyActive<engine::Slider>(engine_, w[1], "slider", refusal);
  if (slider == nullptr) return refusal;
  const double value = slider->value();
  // Bounds are as lenient as for settings, so a slider resting on its limit passes despite
  // rounding.
  const bool holds = w[2] == "=="   ? SameNumber(value, wanted)
                     : w[2] == ">=" ? value >= wanted || SameNumber(value, wanted)
                                    : value <= wanted || SameNumber(value, wanted);
  return holds ? Outcome::Ok() : Outcome::Failed(fmt::format("{}", value));
}

Outcome PlayScript::ExpectLog(const Words& w, bool none) {
  const char* usage =
      none ? "usage: expect no log \"TEXT\"" : "usage: expect log \"TEXT\" [count N]";
  if (w.size() < 2) return Outcome::CannotRun(usage);
  // Counts over all lines held so far, so a check placed late in a script also sees what was
  // logged before its latest command.
  const int count = log_->Count(w[1]);
  if (none) {
    if (w.size() != 2) return Outcome::CannotRun(usage);
    return count == 0 ? Outcome::Ok() : Outcome::Failed(fmt::format("{} such lines", count));
  }
  if (w.size() == 2) return count > 0 ? Outcome::Ok() : Outcome::Failed("no such log line");
  int wanted = 0;
  // Two words were dealt with above, so a lone third word is refused here. "count 0" asks the same
  // as "expect no log".
  if (w.size() != 4 || w[2] != "count" || !Parse(w[3], wanted) || wanted < 0) {
    return Outcome::CannotRun(usage);
  }
  return count == wanted ? Outcome::Ok() : Outcome::Failed(fmt::format("{} such lines", count));
}

Outcome PlayScript::ExpectSound(const Words& w) {
  if (w.size() != 3 || (w[2] != "played" && w[2] != "not-played")) {
    return Outcome::CannotRun("usage: expect sound NAME played|not-played");
  }
  const bool played = sounds_->heard.contains(w[1]);
  // Holds when both sides agree: heard and "played", or not heard and "not-played".
  if (played == (w[2] == "played")) return Outcome::Ok();
  return Outcome::Failed(played ? "played" : "not played");
}

Outcome PlayScript::ExpectField(const Words& w) {
  if (w.size() != 4 || (w[2] != "==" && w[2] != "!=")) {
    return Outcome::CannotRun("usage: expect field Class.field ==|!= VALUE");
  }
  auto found = fields_.find(w[1]);
  if (found == fields_.end()) {
    std::vector<std::string_view> names;
    // The known names go into the message, so a mistyped field can be put right from the output
    // alone.
    for (const auto& [name, read] : fields_) names.push_back(name);
    return Outcome::CannotRun(
        fmt::format("unknown field \"{}\" (known: {})", w[1], fmt::join(names, " ")));
  }
  const std::string value = found->second();
  // Values are compared as text, so "1" and "1.0" differ. The two truth values must agree: for a
  // value of 3, "!= 4" gives false == false and holds.
  return (value == w[3]) == (w[2] == "==") ? Outcome::Ok()
                                           : Outcome::Failed(fmt::format("\"{}\"", value));
}

// Writes straight to the output, so under Run the listing comes before its own "ok" line. Inactive
// objects are left out, and each object is given by its path, which tells apart those that share a
// name.
Outcome PlayScript::Dump() {
  out_ << "-- scene \"" << engine_.activeScene().name << "\"\n";
  for (const auto& o : engine_.objects()) {
    if (!o->activeInHierarchy()) continue;
    out_ << "   " << o->Path();
    if (auto* t = o->GetComponent<engine::Text>()) out_ << "  \"" << t->text << '"';
    if (auto* s = o->GetComponent<engine::Slider>()) out_ << "  [" << s->value() << ']';
    if (auto* b = o->GetComponent<engine::Button>(); b != nullptr && !b->interactable) {
      out_ << "  (not interactable)";
    }
    out_ << '\n';
  }
  return Outcome::Ok();
}

}  // namespace app

#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// What one command of a play script came to.
struct Outcome {
  enum class Status { Ok, ExpectFailed, CannotRun };
  Status status = Status::Ok;
  std::string message;  // what was done, or what was found instead, or why it could not run

  static Outcome Ok(std::string message = {}) { return {Status::Ok, std::move(message)}; }
  static Outcome Failed(std::string found) { return {Status::ExpectFailed, std::move(found)}; }
  static Outcome CannotRun(std::string why) { return {Status::CannotRun, std::move(why)}; }
};

// The words of a command after its verb; quoted texts are one word without their quotes.
using Words = std::vector<std::string>;
using Command = std::function<Outcome(const Words&)>;

// Plays a script against a running engine the way a person would: presses buttons, holds
// keys, lets time pass and checks what the screens show and what is stored. One command a
// line, `#` comments; each prints one line, flushed at once:
//   seed N | click NAME | wait SECONDS | frames N | key NAME down|up | load NAME | dump
//   app background|foreground | set KEY N (a decimal N stores a float) | sound clear
//   expect scene NAME | expect active|inactive NAME | expect text NAME ==|!=|contains "..."
//   expect setting KEY ==|>=|<= N    (floats compare as floats)
//   expect slider NAME ==|>=|<= N    (a slider's value)
//   expect log "TEXT" [count N] | expect no log "TEXT"   (the game's start included)
//   expect sound NAME played|not-played   (a clip or a sound object, since the start or the
//                                          last `sound clear`)
//   expect url opened "URL" | expect quit | expect field Class.field ==|!= VALUE
// and the commands the layers add (`race`, `drive`, `ad`, `clock`, `expect ad ...`, and
// `window W H` with `expect uncovered NAME`: the object laid out for a window of that size
// lies inside it, under no advertisement on show and no panel drawn over it).
class PlayScript {
 public:
  PlayScript(engine::Engine& engine, std::ostream& out);
  ~PlayScript();
  PlayScript(const PlayScript&) = delete;
  PlayScript& operator=(const PlayScript&) = delete;

  // Commands of the layers above the engine (`drive`, `race`, `ad`, `clock`) and their
  // `expect` subjects (`expect ad ...`), added by the game when it makes the script.
  void AddCommand(std::string verb, Command command);
  void AddExpectation(std::string subject, Command check);
  // Class-level state that `expect field Class.field == VALUE` reads, as text; never written.
  void AddField(std::string name, std::function<std::string()> read);
  // Log lines written before this runner existed (the game's start), so that `expect log`
  // sees them too.
  void AddEarlierLog(std::vector<std::string> lines);

  // Runs every line; stops early at a command that cannot be carried out. Prints one line per
  // command and the closing tally. True when nothing failed.
  bool Run(std::istream& script);
  Outcome RunLine(std::string_view line);

  int passed() const { return passed_; }
  int failed() const { return failed_; }
  double frameSeconds = 1.0 / 60.0;

  static Words Split(std::string_view line, std::string* error);

 private:
  Outcome Click(const Words& w);
  Outcome Key(const Words& w);
  Outcome Expect(const Words& w);
  Outcome ExpectText(const Words& w);
  Outcome ExpectSetting(const Words& w);
  Outcome ExpectSlider(const Words& w);
  Outcome ExpectLog(const Words& w, bool none);
  Outcome ExpectSound(const Words& w);
  Outcome ExpectField(const Words& w);
  Outcome Set(const Words& w);
  Outcome Dump();

  engine::Engine& engine_;
  std::ostream& out_;
  std::map<std::string, Command, std::less<>> commands_;
  std::map<std::string, Command, std::less<>> expectations_;
  std::map<std::string, std::function<std::string()>, std::less<>> fields_;
  struct LogLines;
  std::unique_ptr<LogLines> log_;
  struct SoundLog;
  std::unique_ptr<SoundLog> sounds_;
  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace app

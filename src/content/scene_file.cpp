/*
 * Turns a JSON scene description into engine objects in stages. Prefab uses and repeats are first
 * expanded into plain JSON, then the expanded tree is checked and compiled into NodePlan values,
 * and objects are made from those plans. Controller fields and buttons are bound last, because
 * their paths may refer to objects made at any point of the build. SceneLoader runs these stages
 * once per build, while SceneBuild holds the top objects and controllers that path and handler
 * lookups search. The expanded and compiled form is kept between builds and holds the JSON that
 * plans and pending bindings point into. Bad data raises DataError, which the wrappers at the end
 * turn into an on-screen message.
 */
#include "content/scene_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/data_file.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "gamestate/catalogue.h"

namespace content {

using engine::GameObject;
using json = nlohmann::json;

namespace {

// A message quotes names and values from the file: it stays one line of reasonable length,
// however long or strange they are.
std::string Short(std::string_view text) {
  constexpr std::size_t kLongest = 120;
  // The cut comes before the escaping, so the 120 counts bytes of the raw text and the escaped
  // result may be longer. A text of 300 bytes gives its first 120, escaped, followed by "... (300
  // bytes)".
  std::string out = DataFile::Escaped(text.substr(0, kLongest));
  if (text.size() > kLongest) out += fmt::format("... ({} bytes)", text.size());
  return out;
}

// The tint a panel gets when its "image" gives no colour of its own; Compile puts it in first and
// lets the file's colour replace it.
constexpr engine::Color kPanelColor{0.1f, 0.12f, 0.16f, 0.92f};

// Ceilings no real scene comes near: what a file asks for is built and laid out every frame.
constexpr std::size_t kWidestList = 500;     // nodes in one "children" list
// Counted by compiled_ as plans are made, so prefab nodes count once for each place they are
// expanded into.
constexpr std::size_t kMostNodes = 5000;     // nodes of one scene, its prefabs expanded
constexpr std::size_t kDeepestNodes = 32;    // nodes nested in one another
constexpr std::size_t kLongestPrefab = 64;   // bytes of a prefab's name
constexpr double kFarthestAnchor = 10.0;     // anchors, as fractions of the parent
constexpr double kFarthestPixels = 10000.0;  // offsets and sizes, in reference pixels
constexpr int kLargestFont = 400;
constexpr double kLargestValue = 1e9;  // a slider's range, a controller's number

// A number of the file within [min, max], or nothing (a value no float holds included).
std::optional<double> Within(const json& v, double min, double max) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // Written as a negated test so that NaN, for which both comparisons are false, is refused along
  // with numbers out of range.
  if (!(d >= min && d <= max)) return std::nullopt;
  return d;
}

// A whole number of the file that an int holds, or nothing.
std::optional<int> WholeInt(const json& v) {
  // The JSON type decides, not the value: 3 passes, while 3.0 is stored as a floating number and
  // is refused.
  if (!v.is_number_integer()) return std::nullopt;
  // The library keeps non-negative integers it parses as unsigned. Read as signed,
  // 18446744073709551615 would become -1 and pass the range test below, so unsigned values are
  // compared in their own type first.
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  const auto n = v.get<long long>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(n);
}

// Asked before indexing a const node: in nlohmann/json, operator[] on a const object with an
// absent key is undefined behaviour, not a null result. A key present with the value null still
// counts as present.
bool Has(const json& node, std::string_view key) {
  return node.is_object() && node.contains(key);
}

// A top object has an empty parent path and so no leading slash: "" and "menu" give "menu", then
// "menu" and "title" give "menu/title".
std::string Joined(const std::string& parent, std::string_view name) {
  return parent.empty() ? std::string(name) : fmt::format("{}/{}", parent, name);
}

// The child of `node` (an expanded node) at a path of names.
json* Descendant(json& node, std::string_view path) {
  // Takes one name off the path per turn and steps into the first child so named. "panel/title"
  // finds "panel", leaves "title", finds that and stops; an empty path gives the node itself.
  // Unlike SceneBuild::Resolve, it treats "." and ".." as ordinary names. The result points into
  // the tree, so it holds only while the lists on the way to it are not rearranged.
  json* at = &node;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    json* next = nullptr;
    if (Has(*at, "children") && (*at)["children"].is_array()) {
      for (json& child : (*at)["children"]) {
        if (Has(child, "name") && child["name"].is_string() && child["name"] == name) {
          next = &child;
          break;
        }
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return at;
}

// A node checked and read into what building it takes; the texts of fields and buttons stay
// in the expanded tree they point into, which lives as long as the node.
struct NodePlan {
  std::string name;
  const json* fill = nullptr;  // a fill stands here instead of a node
  // Set when the node gives one of the keys Compile tests for it. Without it the object gets no
  // UIRect and a layout refuses the node.
  bool rect = false;
  engine::vec2 anchor{0.5f, 0.5f}, offset{0.0f, 0.0f}, size{100.0f, 30.0f};
  bool panel = false;
  bool active = true;
  const std::string* tag = nullptr;
  bool image = false;
  std::string sprite;
  // Left empty, the Image component keeps its own default colour; fontSize and color below work
  // the same way for Text.
  std::optional<engine::Color> imageColor;
  bool imageEnabled = true;
  bool slider = false;
  float min = 0.0f, max = 100.0f, value = 0.0f;
  bool whole = true;
  // Null when the node is no button, else the JSON entry: the value true or an object, which
  // BindButton reads at the end of the build.
  const json* button = nullptr;
  bool text = false;
  std::string caption;
  std::optional<int> fontSize;
  std::optional<engine::Color> color;
  const std::string* handlersFrom = nullptr;
  bool childrenFirst = false;
  struct Controller {
    const engine::ScriptInfo* info;
    // Points into the expanded tree, or to a shared empty object when the component gives no
    // fields, so it is never null.
    const json* fields;
  };
  std::vector<Controller> components;
  bool anchored = false;  // the file gives the anchor
  const json* layout = nullptr;
  std::vector<NodePlan> children;
};

// A scene file with its prefab uses replaced, kept while neither it nor a prefab it read has
// changed: building the scene again parses no file again and reads one only while its times
// cannot tell.
struct ExpandedScene {
  // What Fresh asks about later. A file missing from this list could change without the kept scene
  // being rebuilt.
  std::vector<FileText> files;  // the scene file and every prefab read for it
  // The plans in `compiled` point into these values, so the list is filled completely before the
  // first of them is compiled and is left alone afterwards.
  std::vector<json> tops;
  // A std::map because references to its entries stay valid while others are added: fills may
  // bring in new prefabs while plans made earlier still point into the old ones.
  std::map<std::string, json, std::less<>> prefabs;  // each with its own prefab uses replaced
  std::vector<NodePlan> compiled;                    // the tops, checked
  std::map<std::string, NodePlan, std::less<>> compiledPrefabs;
  // A scene with a repeat is made from the catalogue too.
  bool repeats = false;
  // The catalogue generation seen when a repeat was last expanded; it means nothing while
  // `repeats` is false.
  unsigned catalogue = 0;
  // A scene without a repeat ignores catalogue changes. With no files listed, all_of is true, so a
  // scene given as JSON objects that uses no prefab stays fresh. Such objects are not compared
  // either: those given under one name must be the same each time.
  bool Fresh() {
    if (repeats && catalogue != gamestate::CatalogueGeneration()) return false;
    return std::all_of(files.begin(), files.end(), [](FileText& f) { return f.Unchanged(); });
  }
};

// Keyed by the scene's path as text and shared by all loaders. The values are shared pointers, so
// a loader keeps the scene it works from even if the entry is replaced meanwhile.
std::map<std::string, std::shared_ptr<ExpandedScene>, std::less<>>& Expanded() {
  static std::map<std::string, std::shared_ptr<ExpandedScene>, std::less<>> scenes;
  return scenes;
}

}  // namespace

// One build of one scene file: the prefabs and links it reads are read once.
class SceneLoader {
 public:
  // `objects`, when given, are the scene's objects instead of those of the file `file`, which
  // then only names the scene in messages and among the kept scenes.
  SceneLoader(SceneBuild& build, std::filesystem::path file, const Fills& fills,
              const json* objects = nullptr)
      : build_(build),
        e_(build.engine()),
        path_(std::move(file)),
        fills_(fills),
        objects_(objects) {
    // Lets SceneBuild::CreatePrefab and Create, called from fills and the C++ part, come back to
    // this loader. They work only while the loader lives and after Build has set scene_.
    build_.loader_ = this;
  }

  // A prefab's nodes as they stand, for a fill that sets what differs itself.
  GameObject& CreatePrefab(const std::string& name, GameObject* parent) {
    // The first use expands and compiles the prefab, with that use's parent in any message. Later
    // uses make objects straight from the kept plan, also in a later build that finds the scene
    // still fresh.
    auto compiled = scene_->compiledPrefabs.find(name);
    if (compiled == scene_->compiledPrefabs.end()) {
      const std::string at = parent ? parent->Path() : "";
      // Starts empty because this prefab opens a new chain of uses. A cycle that runs through a
      // fill is not visible in this list; RunFill catches that one.
      std::vector<std::string> using_;
      NodePlan entry = Compile(ExpandedPrefab(name, Joined(at, "?"), at, using_), at);
      compiled = scene_->compiledPrefabs.emplace(name, std::move(entry)).first;
    }
    return Make(compiled->second, parent);
  }

  // A node a fill makes from data.
  GameObject& CreateUnder(const json& node, GameObject* parent) {
    const std::string at = parent ? parent->Path() : "";
    std::vector<std::string> using_;
    // Kept: the buttons refer to their entries until they are bound.
    const json& expanded = madeByFills_.emplace_back(Expand(node, at, using_));
    // The plan is a temporary and may go. What Make leaves for later in fields_ and buttons_
    // points to the JSON kept above, or to static data, and a "handlersFrom" path is copied.
    return Make(Compile(expanded, at), parent);
  }

  // Gets the scene from the kept ones or by reading it, makes the objects, runs the C++ part, then
  // binds. Binding comes last so that a path may name an object made by a fill or by the part.
  // Redirects are resolved before buttons because BindButton searches the objects they lead to.
  void Build(const ProceduralPart& part) {
    auto& cache = Expanded();
    auto known = cache.find(path_.string());
    if (known != cache.end() && known->second->Fresh()) {
      scene_ = known->second;
    } else {
      // Assigned before Read, since loading files and expanding prefabs both write into it.
      scene_ = std::make_shared<ExpandedScene>();
      Read();
      for (const json& node : scene_->tops) scene_->compiled.push_back(Compile(node, ""));
      Unique(scene_->compiled, "");
      // Stored only once all nodes have compiled. If reading or checking throws, the earlier entry
      // stays as it was, still not fresh, and the next build reads the files again.
      cache[path_.string()] = scene_;
    }
    const std::vector<NodePlan>& tops = scene_->compiled;
    // The scene's top objects first, then what each holds: every top object a controller
    // may refer to exists before any panel is made.
    std::vector<GameObject*> made;
    for (const NodePlan& node : tops) {
      if (node.fill != nullptr) {
        // A fill may create objects directly through the engine, without telling SceneBuild. The
        // parentless ones among those added since this index are taken as top objects; those that
        // came through CreatePrefab or Create are in roots_ already and are passed over.
        const std::size_t first = e_.objects().size();
        RunFill(node, nullptr);
        for (std::size_t i = first; i < e_.objects().size(); ++i) {
          GameObject* o = e_.objects()[i].get();
          const bool known =
              std::find(build_.roots_.begin(), build_.roots_.end(), o) != build_.roots_.end();
          if (o->transform().parent() == nullptr && !known) build_.roots_.push_back(o);
        }
        // Keeps `made` in step with `tops`, index for index. The fill has done its work, so there
        // is nothing left to finish for it.
        made.push_back(nullptr);
      } else {
        // Made without children for now; the loop below adds them through Finish once the other
        // top objects exist.
        made.push_back(&Make(node, nullptr, false));
        build_.roots_.push_back(made.back());
      }
    }
    for (std::size_t i = 0; i < tops.size(); ++i) {
      if (made[i] != nullptr) Finish(tops[i], *made[i]);
    }
    // Runs after the file's objects exist and before binding, so controllers and buttons it adds
    // through SceneBuild are bound by the loops below like the others.
    if (part) part(build_);
    for (const Pending& p : fields_) BindFields(p);
    for (Redirect& r : handlersFrom_) r.to = Find(*r.node, r.path, "\"handlersFrom\"");
    for (const PendingButton& b : buttons_) BindButton(b);
  }

 private:
  // Used for the scene file and for prefabs, so both are listed for Fresh. links.json goes through
  // Link instead: it is not watched, and a build that needs a link reads it anew.
  DataFile Load(const std::filesystem::path& file) {
    std::optional<FileText> read = FileText::Read(file);
    if (!read) throw DataError(fmt::format("{}: cannot be read", file.string()));
    DataFile data = DataFile::Parse(read->text(), file.string());
    scene_->files.push_back(std::move(*read));
    return data;
  }

  // The file and its prefabs, read and expanded.
  void Read() {
    // Objects handed over by the caller replace the file's "objects" list; path_ is then not
    // opened here.
    if (objects_ != nullptr) {
      for (const json& node : *objects_) {
        std::vector<std::string> using_;
        ExpandInto(scene_->tops, node, "", using_);
      }
      return;
    }
    DataFile data = Load(path_);
    const json& root = data.root();
    if (!root.is_object()) Fail("", "the file is not an object with \"objects\"");
    for (const auto& [key, value] : root.items()) {
      // A misspelt key stops the build here. "note" is accepted and not used, which leaves room
      // for remarks in the data.
      if (key != "scene" && key != "objects" && key != "note") {
        Fail("", fmt::format("unknown key \"{}\"", key));
      }
    }
    if (Has(root, "scene") && !root["scene"].is_string()) Fail("", "\"scene\" is not a text");
    if (!Has(root, "objects") || !root["objects"].is_array()) {
      Fail("", "\"objects\" is not a list of nodes");
    }
    for (const json& node : root["objects"]) {
      // A new list per top object: it holds the prefabs open around the current node, not those
      // used so far, so two siblings may use the same prefab.
      std::vector<std::string> using_;
      ExpandInto(scene_->tops, node, "", using_);
    }
  }

  struct Pending {
    // One controller whose fields wait for the end of the build, when the objects its paths name
    // exist.
    GameObject* node;
    engine::Script* script;
    const engine::ScriptInfo* info;
    const json* fields;  // in the expanded tree
  };
  struct PendingButton {
    GameObject* node;
    engine::Button* button;
    const json* entry;  // in the expanded tree, which outlives the bindings
  };

  // Callers go on to dereference what they have just tested, so this must throw and not return. An
  // empty `node` means that the problem concerns the file as a whole.
  [[noreturn]] void Fail(const std::string& node, std::string_view problem) const {
    if (node.empty()) throw DataError(fmt::format("{}: {}", path_.string(), Short(problem)));
    throw DataError(
        fmt::format("{}: node \"{}\": {}", path_.string(), Short(node), Short(problem)));
  }

  // Gives the prefab as written in its file, read at most once per build. Expand recurses into
  // further prefabs while holding the returned reference, which works because inserting into a
  // std::map moves no existing entry.
  const json& Prefab(const std::string& name, const std::string& at) {
    auto known = prefabs_.find(name);
    if (known != prefabs_.end()) return known->second;
    if (name.size() > kLongestPrefab) {
      Fail(at, fmt::format("the prefab name {} is longer than {} bytes", DataFile::Quote(name),
                           kLongestPrefab));
    }
    const std::filesystem::path file = ContentDir() / "prefabs" / (name + ".json");
    std::error_code error;
    // The tests on the name come first, so the file system is not asked about an empty name, one
    // with "/" or one that a NUL would cut short. The form of exists used here reports trouble
    // through `error` and returns false, which ends in the same message.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos || !std::filesystem::exists(file, error)) {
      Fail(at, fmt::format("there is no prefab \"{}\"", name));
    }
    DataFile data = Load(file);
    if (!data.root().is_object()) Fail(at, fmt::format("the prefab \"{}\" is not a node", name));
    return prefabs_.emplace(name, data.root()).first->second;
  }

  const json& ExpandedPrefab(const std::string& name, const std::string& at,
                             const std::string& parentPath, std::vector<std::string>& using_) {
    auto expanded = scene_->prefabs.find(name);
    if (expanded != scene_->prefabs.end()) return expanded->second;
    // While the name is on the list, a use of the same prefab further down is seen by Expand as a
    // cycle.
    using_.push_back(name);
    json made = Expand(Prefab(name, at), parentPath, using_);
    using_.pop_back();
    // The prefab is checked as it stands too: what every use overrides (an anchor far off,
    // a name each use renames) is still wrong in the prefab's file.
    const std::size_t counted = compiled_;
    Compile(made, parentPath);
    compiled_ = counted;
    return scene_->prefabs.emplace(name, std::move(made)).first->second;
  }

  // The node with every prefab use replaced by the prefab's nodes and its overrides.
  json Expand(const json& node, const std::string& parentPath, std::vector<std::string>& using_) {
    if (!node.is_object()) Fail(Joined(parentPath, "?"), "is not a node");
    const std::string own =
        Has(node, "name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
    // "?" stands in messages for a node without a name; a prefab use that gives none takes the
    // prefab's name further down.
    std::string at = Joined(parentPath, own.empty() ? "?" : own);
    // Prefabs in prefabs nest deeper than any one file may: what walks the tree recurses.
    if (depth_ >= kDeepestNodes) {
      Fail(at, fmt::format("nodes are nested more than {} deep", kDeepestNodes));
    }
    ++depth_;
    // Gives the level back however this function is left, by return or by exception.
    struct Leave {
      std::size_t& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    json out;
    if (Has(node, "prefab")) {
      if (!node["prefab"].is_string()) Fail(at, "\"prefab\" is not a name");
      const std::string name = node["prefab"].get<std::string>();
      // If a uses b and b uses a again, the list holds a and b when the inner use of a is met, and
      // the message reads "a -> b -> a".
      if (std::find(using_.begin(), using_.end(), name) != using_.end()) {
        std::string cycle;
        for (const std::string& p : using_) cycle += p + " -> ";
        Fail(at, fmt::format("prefabs use each other in a cycle: {}{}", cycle, name));
      }
      // A copy: the kept prefab stays as its file describes it, so one use's overrides do not show
      // up in the next.
      out = ExpandedPrefab(name, at, parentPath, using_);
      for (const auto& [key, value] : node.items()) {
        if (key != "prefab" && key != "set" && key != "children" && key != "fields") {
          // A key given here replaces the prefab's whole value. An "image" object with just a
          // colour drops the prefab's sprite; only "fields" are merged entry by entry.
          out[key] = value;
        }
      }
      if (own.empty() && Has(out, "name") && out["name"].is_string()) {
        at = Joined(parentPath, out["name"].get<std::string>());
      }
      // After the keys above, so if the use replaces "components", its "fields" apply to the new
      // list.
      if (Has(node, "fields")) MergeFields(out, node["fields"], at);
      if (Has(node, "set")) {
        if (!node["set"].is_object()) Fail(at, "\"set\" is not an object of paths");
        // nlohmann::json iterates object keys in sorted order, so "row" is applied before
        // "row/label". A "set" that renames "row" therefore makes the later path miss. The
        // children this use adds itself come afterwards and cannot be reached from here.
        for (const auto& [path, keys] : node["set"].items()) {
          json* target = Descendant(out, path);
          if (target == nullptr) {
            Fail(at, fmt::format("the prefab \"{}\" has no node \"{}\"", name, path));
          }
          if (!keys.is_object()) Fail(Joined(at, path), "\"set\" gives no keys");
          for (const auto& [key, value] : keys.items()) {
            if (key == "fields") {
              MergeFields(*target, value, Joined(at, path));
            } else {
              (*target)[key] = value;
            }
          }
        }
      }
    } else {
      out = json::object();
      for (const auto& [key, value] : node.items()) {
        if (key != "children") out[key] = value;
      }
    }
    if (Has(node, "children")) {
      if (!node["children"].is_array()) Fail(at, "\"children\" is not a list of nodes");
      // Tests the list as written. Compile tests the final list again, since repeats and the
      // prefab's own children can make it longer.
      Wide(node["children"].size(), at);
      // For a prefab use this is the prefab's list, and the new children go after those already
      // there. For an absent key, indexing inserts null, which the next line turns into an empty
      // list.
      json& children = out["children"];
      if (children.is_null()) children = json::array();
      for (const json& child : node["children"]) ExpandInto(children, child, at, using_);
    } else if (!Has(node, "prefab")) {
      out.erase("children");
    }
    return out;
  }

  // Adds `child` to `out` expanded; a repeat adds one copy of its node per entry of its
  // catalogue list, with the entry's values written where its texts say "{key}".
  template <class List>
  void ExpandInto(List& out, const json& child, const std::string& at,
                  std::vector<std::string>& using_) {
    // `out` is either the scene's vector of top nodes or the JSON array of a node's children;
    // push_back is all that is asked of it.
    if (!Has(child, "repeat")) {
      out.push_back(Expand(child, at, using_));
      return;
    }
    const std::string here = Joined(at, "?");
    for (const auto& [key, value] : child.items()) {
      if (key != "repeat" && key != "node" && key != "layout" && key != "note") {
        Fail(here, fmt::format("a repeat has a bad key \"{}\"", key));
      }
    }
    if (!child["repeat"].is_string()) Fail(here, "\"repeat\" is not the name of a list");
    const std::string& list = child["repeat"].get_ref<const std::string&>();
    const auto entries = gamestate::TheCatalogue().List(list);
    if (!entries) Fail(here, fmt::format("the catalogue has no list \"{}\"", list));
    if (!Has(child, "node") || !child["node"].is_object()) Fail(here, "a repeat has no \"node\"");
    // Ties the kept scene to the current catalogue, so Fresh notices when the list may have
    // changed. A repeat inside a prefab marks the scene that uses it just the same.
    scene_->repeats = true;
    scene_->catalogue = gamestate::CatalogueGeneration();
    // Expanded once, with "{key}" still standing in its texts, and copied per entry afterwards. A
    // prefab's name therefore cannot come from an entry: it would be looked up with its braces.
    const json made = Expand(child["node"], at, using_);
    std::vector<json> copies;
    for (const gamestate::ListEntry& entry : *entries) {
      json& copy = copies.emplace_back(made);
      Substitute(copy, entry, list, here);
    }
    // A repeat's own "layout" places its copies among themselves, so the repeat may stand
    // beside siblings that keep their own anchors.
    if (Has(child, "layout")) {
      // A throwaway parent that lets LayOut work on the copies alone; only the anchors it computes
      // are kept.
      NodePlan group;
      for (const json& copy : copies) group.children.push_back(Compile(copy, at));
      LayOut(child["layout"], group, at);
      for (std::size_t i = 0; i < copies.size(); ++i) {
        const engine::vec2 anchor = group.children[i].anchor;
        // Once written, the anchor counts as given by the file, so a layout on the surrounding
        // node passes over these copies. Without a "layout" of the repeat, copies that give no
        // anchor take their places in the parent's layout like other children.
        copies[i]["anchor"] = {anchor.x, anchor.y};
      }
    }
    for (json& copy : copies) out.push_back(std::move(copy));
  }

  // Writes the entry's values into every text of `node` that names one as "{key}".
  void Substitute(json& node, const gamestate::ListEntry& entry, const std::string& list,
                  const std::string& at) const {
    // Iterating over an object visits its values, so keys are left alone. Numbers and flags are
    // not touched either, and a replaced text remains a text even if it holds only digits.
    if (node.is_object() || node.is_array()) {
      for (json& item : node) Substitute(item, entry, list, at);
      return;
    }
    if (!node.is_string()) return;
    const std::string& text = node.get_ref<const std::string&>();
    if (text.find('{') == std::string::npos) return;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
      // In "Go({id})" the "{" at 3 finds its "}" at 6, the key is the two characters between, and
      // an id of 3 gives "Go(3)". A "{" with no "}" after it is copied as it stands. Inserted
      // values are not searched for further keys.
      const std::size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
      if (close == std::string::npos) {
        out += text[i++];
        continue;
      }
      const std::string_view key(text.data() + i + 1, close - i - 1);
      auto value = entry.find(key);
      if (value == entry.end()) {
        Fail(at, fmt::format("the list \"{}\" gives no \"{}\"", list, key));
      }
      out += value->second;
      i = close + 1;
    }
    // Done only after the loop, because `text` and the key views refer to the string inside
    // `node`.
    node = std::move(out);
  }

  // One axis of a layout: a fixed fraction, positions spread evenly between two fractions
  // with equal room at both ends ({ "spread": [0, 1] }), or a first place and a step
  // ({ "from": 0.32, "step": 0.2 }).
  double Place(const json& axis, std::size_t index, std::size_t count, const char* name,
               const std::string& at) const {
    if (axis.is_number()) return axis.get<double>();
    if (axis.is_object() && axis.size() == 1 && Has(axis, "spread") && axis["spread"].is_array() &&
        axis["spread"].size() == 2 && axis["spread"][0].is_number() &&
        axis["spread"][1].is_number()) {
      const double from = axis["spread"][0].get<double>();
      const double to = axis["spread"][1].get<double>();
      // Three places over [0, 1] come out at 1/4, 2/4 and 3/4, and a single one at 1/2. Neither
      // end is used itself, and the "+ 1" keeps the divisor above zero.
      return from + (to - from) * static_cast<double>(index + 1) / static_cast<double>(count + 1);
    }
    if (axis.is_object() && axis.size() == 2 && Has(axis, "from") && Has(axis, "step") &&
        axis["from"].is_number() && axis["step"].is_number()) {
      // From 0.32 with a step of 0.2, the places are 0.32, 0.52, 0.72 and so on; `count` plays no
      // part, and LayOut checks the range.
      return axis["from"].get<double>() + axis["step"].get<double>() * static_cast<double>(index);
    }
    Fail(at, fmt::format("the layout's \"{}\" is not a number, {{ \"spread\": [a, b] }} or "
                         "{{ \"from\": a, \"step\": d }}",
                         name));
  }

  // "layout": the children's anchors in a row, a column or a grid, in the children's order.
  void LayOut(const json& layout, NodePlan& n, const std::string& at) const {
    // Writes anchors into the plans of n's children, so they must be compiled already. Offsets and
    // sizes stay as the children give them.
    if (!layout.is_object()) Fail(at, "\"layout\" is not an object");
    std::string kind;
    std::size_t columns = 0;
    const json* x = nullptr;
    const json* y = nullptr;
    for (const auto& [key, value] : layout.items()) {
      if (key == "kind" && value.is_string()) {
        kind = value.get<std::string>();
      } else if (key == "columns" && WholeInt(value).value_or(0) > 0 &&
                 WholeInt(value).value_or(0) <= static_cast<int>(kWidestList)) {
        columns = static_cast<std::size_t>(*WholeInt(value));
      } else if (key == "x") {
        x = &value;
      } else if (key == "y") {
        y = &value;
      } else {
        // Also reached by a known key with an unfit value, such as a "kind" that is no text or
        // "columns" of 0 or above 500.
        Fail(at, fmt::format("\"layout\" has a bad key \"{}\"", key));
      }
    }
    if (kind != "row" && kind != "column" && kind != "grid") {
      Fail(at, "the layout's \"kind\" is not \"row\", \"column\" or \"grid\"");
    }
    // `columns` is 0 when the file gives none, so this one comparison refuses both a grid without
    // columns and a row or column with them.
    if ((kind == "grid") != (columns > 0)) {
      Fail(at, "a grid layout, and only a grid, gives its \"columns\" (a whole number above 0)");
    }
    if (x == nullptr || y == nullptr) Fail(at, "the layout gives no \"x\" or no \"y\"");
    // A child that gives its own anchor (a panel's title or its back button) stands there.
    std::vector<NodePlan*> placed;
    for (NodePlan& child : n.children) {
      // Applies to children with their own anchor too. A fill is refused because what it will make
      // is not known while plans are compiled.
      if (child.fill != nullptr || !child.rect) {
        Fail(Joined(at, child.fill ? "?" : child.name), "a laid-out child has no rectangle");
      }
      if (!child.anchored) placed.push_back(&child);
    }
    // Only the children without an anchor count, so a title placed by hand leaves no gap in the
    // row.
    const std::size_t count = placed.size();
    for (std::size_t i = 0; i < count; ++i) {
      NodePlan& child = *placed[i];
      // The place and number of places along each axis. These values describe a row: x runs over
      // the children while y has a single place, which a spread puts halfway.
      std::size_t across = i, down = 0, wide = count, tall = 1;
      if (kind == "column") {
        across = 0, down = i, wide = 1, tall = count;
      } else if (kind == "grid") {
        across = i % columns, down = i / columns, wide = columns;
        tall = (count + columns - 1) / columns;
      }
      const double ax = Place(*x, across, wide, "x", at);
      const double ay = Place(*y, down, tall, "y", at);
      // Place does not limit its results. The negated form refuses NaN as well, which very large
      // inputs could produce.
      if (!(std::abs(ax) <= kFarthestAnchor && std::abs(ay) <= kFarthestAnchor)) {
        Fail(Joined(at, child.name),
             fmt::format("the layout places it at [{}, {}], beyond {} of its parent", ax, ay,
                         kFarthestAnchor));
      }
      child.anchor = {static_cast<float>(ax), static_cast<float>(ay)};
    }
  }

  // A prefab use's "fields": { "ClassName": { "field": value } } changes the fields the
  // prefab gives that controller.
  void MergeFields(json& node, const json& fields, const std::string& at) const {
    if (!fields.is_object()) Fail(at, "\"fields\" is not an object of controllers");
    for (const auto& [script, values] : fields.items()) {
      json* component = nullptr;
      if (Has(node, "components") && node["components"].is_array()) {
        for (json& c : node["components"]) {
          // The search does not stop at a match: if a node carries the same script twice, the last
          // one takes the fields.
          if (Has(c, "script") && c["script"] == script) component = &c;
        }
      }
      if (component == nullptr) Fail(at, fmt::format("the prefab carries no \"{}\"", script));
      if (!values.is_object())
        Fail(at, fmt::format("the fields of \"{}\" are not an object", script));
      // Indexing adds a null "fields" where the component gives none, so a use may set fields of a
      // controller the prefab lists bare.
      json& own = (*component)["fields"];
      if (own.is_null()) own = json::object();
      if (!own.is_object()) {
        Fail(at, fmt::format("the prefab's fields of \"{}\" are not an object", script));
      }
      // Merged field by field: over { "speed": 1, "max": 5 }, a use giving { "max": 9 } leaves
      // speed at 1 and makes max 9. A list is replaced whole.
      for (const auto& [key, value] : values.items()) own[key] = value;
    }
  }

  engine::Color ColorOf(const json& v, const std::string& at) const {
    if (!v.is_array() || v.size() != 4 ||
        !std::all_of(v.begin(), v.end(), [](const json& c) { return Within(c, 0.0, 1.0); })) {
      Fail(at, "\"color\" is not four numbers [r, g, b, a] from 0 to 1");
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
  }

  bool Flag(const json& node, const char* key, bool fallback, const std::string& at) const {
    if (!Has(node, key)) return fallback;
    if (!node[key].is_boolean()) Fail(at, fmt::format("\"{}\" is not true or false", key));
    return node[key].get<bool>();
  }

  // Only an absent key takes the fallback; one present with null is refused like other values that
  // are no number.
  float Number(const json& node, const char* key, float fallback, const std::string& at) const {
    if (!Has(node, key)) return fallback;
    const std::optional<double> v = Within(node[key], -kLargestValue, kLargestValue);
    if (!v) {
      Fail(at,
           fmt::format("\"{}\" is not a number from {} to {}", key, -kLargestValue, kLargestValue));
    }
    return static_cast<float>(*v);
  }

  // A node's keys, read in one pass.
  struct Keys {
    // Pointers into the node that was read. Null means that the key is absent, while a key written
    // as null has a pointer to that null and fails its type check later.
    const json* name = nullptr;
    const json* anchor = nullptr;
    const json* offset = nullptr;
    const json* size = nullptr;
    const json* active = nullptr;
    const json* tag = nullptr;
    const json* panel = nullptr;
    const json* text = nullptr;
    const json* fontSize = nullptr;
    const json* color = nullptr;
    const json* slider = nullptr;
    const json* button = nullptr;
    const json* image = nullptr;
    const json* components = nullptr;
    const json* children = nullptr;
    const json* handlersFrom = nullptr;
    const json* childrenFirst = nullptr;
    const json* fill = nullptr;
    const json* layout = nullptr;
  };

  Keys Read(const json& node, const std::string& parentPath) const {
    if (!node.is_object()) Fail(Joined(parentPath, "?"), "is not a node");
    Keys k;
    std::string_view unknown;
    using Slot = const json* Keys::*;
    // Maps a key's text to its member in Keys, built once on first use. A new key needs an entry
    // here as well as a member; with the member alone it would be reported as unknown.
    static const std::unordered_map<std::string_view, Slot> slots = {
        {"name", &Keys::name},
        {"anchor", &Keys::anchor},
        {"offset", &Keys::offset},
        {"size", &Keys::size},
        {"active", &Keys::active},
        {"tag", &Keys::tag},
        {"panel", &Keys::panel},
        {"text", &Keys::text},
        {"fontSize", &Keys::fontSize},
        {"color", &Keys::color},
        {"slider", &Keys::slider},
        {"button", &Keys::button},
        {"image", &Keys::image},
        {"components", &Keys::components},
        {"children", &Keys::children},
        {"handlersFrom", &Keys::handlersFrom},
        {"childrenFirst", &Keys::childrenFirst},
        {"fill", &Keys::fill},
        {"layout", &Keys::layout}};
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& key = it.key();
      if (auto slot = slots.find(key); slot != slots.end()) {
        k.*(slot->second) = &it.value();
      } else if (key != "note" && unknown.empty()) {
        // Only the first unknown key is kept, and it is reported further down, once the name is
        // known and can stand in the message. Keys that expansion uses up, such as "prefab" or
        // "set", count as unknown here.
        unknown = key;
      }
    }
    // A fill needs no name, so it leaves before that check; Compile then goes through its keys
    // itself.
    if (k.fill != nullptr) return k;
    if (k.name == nullptr || !k.name->is_string() ||
        k.name->get_ref<const std::string&>().empty()) {
      Fail(Joined(parentPath, "?"), "has no name");
    }
    const std::string& name = k.name->get_ref<const std::string&>();
    // "/" separates the steps of a path, so an object with it in its name could not be reached by
    // one.
    if (name.find('/') != std::string::npos) {
      Fail(Joined(parentPath, name), "a name may not hold \"/\"");
    }
    if (!unknown.empty())
      Fail(Joined(parentPath, name), fmt::format("unknown key \"{}\"", unknown));
    return k;
  }

  engine::vec2 Vec2(const json* v, const char* key, engine::vec2 fallback, double min, double max,
                    const std::string& at) const {
    if (v == nullptr) return fallback;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
      Fail(at, fmt::format("\"{}\" is not two numbers", key));
    }
    const std::optional<double> x = Within((*v)[0], min, max), y = Within((*v)[1], min, max);
    if (!x || !y) Fail(at, fmt::format("\"{}\" is not two numbers from {} to {}", key, min, max));
    return {static_cast<float>(*x), static_cast<float>(*y)};
  }

  void Wide(std::size_t count, const std::string& at) const {
    if (count > kWidestList) {
      Fail(at, fmt::format("\"children\" holds {} nodes, more than {}", count, kWidestList));
    }
  }

  // Sibling names are what paths find: a second node of a name would never be found, and
  // a list taken by "holder/*" would hold it besides.
  void Unique(const std::vector<NodePlan>& nodes, const std::string& at) const {
    // Equal names stand side by side after sorting, so one pass over neighbours finds a repeated
    // one. Fills are left out because they have no name, and what they make is not examined here.
    std::vector<std::string_view> names;
    for (const NodePlan& node : nodes) {
      if (node.fill == nullptr) names.push_back(node.name);
    }
    std::sort(names.begin(), names.end());
    auto twice = std::adjacent_find(names.begin(), names.end());
    if (twice != names.end()) {
      Fail(Joined(at, *twice), at.empty() ? "the scene has another top object of this name"
                                          : "its parent has another child of this name");
    }
  }

  bool Flag(const json* v, const char* key, bool fallback, const std::string& at) const {
    if (v == nullptr) return fallback;
    if (!v->is_boolean()) Fail(at, fmt::format("\"{}\" is not true or false", key));
    return v->get<bool>();
  }

  // Checks a node of the expanded tree and reads it whole; a bad key or value stops here.
  NodePlan Compile(const json& node, const std::string& parentPath) {
    const Keys k = Read(node, parentPath);
    if (++compiled_ > kMostNodes) {
      Fail(Joined(parentPath, "?"), fmt::format("the scene holds more than {} nodes", kMostNodes));
    }
    NodePlan n;
    // The plan of a fill carries nothing but the pointer to its name; further keys are refused,
    // since nothing would read them.
    if (k.fill != nullptr) {
      for (const auto& [key, value] : node.items()) {
        if (key != "fill" && key != "note") {
          Fail(Joined(parentPath, "?"), fmt::format("a fill has a bad key \"{}\"", key));
        }
      }
      if (!k.fill->is_string()) Fail(Joined(parentPath, "?"), "\"fill\" is not a name");
      n.fill = k.fill;
      return n;
    }
    n.name = k.name->get<std::string>();
    const std::string at = Joined(parentPath, n.name);
    n.panel = Flag(k.panel, "panel", false, at);
    if (k.button != nullptr && !k.button->is_boolean() && !k.button->is_object()) {
      Fail(at, "\"button\" is not true or an object");
    }
    // "button": false means no button, which lets a prefab use take away the one its prefab has.
    const bool isButton =
        k.button != nullptr && !(k.button->is_boolean() && !k.button->get<bool>());
    if (isButton) n.button = k.button;
    // The presence of a key is what counts, so "panel": false or "button": false still gives the
    // node a rectangle.
    if (k.anchor || k.offset || k.size || k.panel || k.text || k.slider || k.button || k.image) {
      // The size for a node that gives none. The first kind that fits decides: a button with a
      // text gets 180 by 44, not the 260 by 30 of a plain text.
      engine::vec2 size{100, 30};
      if (n.panel) {
        size = {1280, 720};
      } else if (isButton) {
        size = {180, 44};
      } else if (k.slider) {
        size = {400, 20};
      } else if (k.text) {
        size = {260, 30};
      }
      n.rect = true;
      n.anchor = Vec2(k.anchor, "anchor", {0.5f, 0.5f}, -kFarthestAnchor, kFarthestAnchor, at);
      // Records that the place comes from the file, which keeps LayOut from moving this node.
      n.anchored = k.anchor != nullptr;
      n.offset = Vec2(k.offset, "offset", {0.0f, 0.0f}, -kFarthestPixels, kFarthestPixels, at);
      n.size = Vec2(k.size, "size", size, 0.0, kFarthestPixels, at);
    }
    if (n.panel || k.image) {
      n.image = true;
      // Set before "image" is read, so that a colour given there wins.
      if (n.panel) n.imageColor = kPanelColor;
      if (k.image) {
        const json& entry = *k.image;
        if (entry.is_string()) {
          n.sprite = entry.get<std::string>();
        } else if (entry.is_object()) {
          for (const auto& [key, value] : entry.items()) {
            if (key == "sprite" && value.is_string()) {
              n.sprite = value.get<std::string>();
            } else if (key == "color") {
              n.imageColor = ColorOf(value, at);
            } else if (key == "enabled" && value.is_boolean()) {
              n.imageEnabled = value.get<bool>();
            } else {
              Fail(at, fmt::format("\"image\" has a bad key \"{}\"", key));
            }
          }
        } else {
          Fail(at, "\"image\" is not a picture name or an object");
        }
      }
    }
    if (k.slider) {
      const json& entry = *k.slider;
      if (!entry.is_object()) Fail(at, "\"slider\" is not an object");
      for (const auto& [key, value] : entry.items()) {
        if (key != "min" && key != "max" && key != "whole" && key != "value") {
          Fail(at, fmt::format("\"slider\" has a bad key \"{}\"", key));
        }
      }
      n.slider = true;
      n.min = Number(entry, "min", 0.0f, at);
      n.max = Number(entry, "max", 100.0f, at);
      n.whole = Flag(entry, "whole", true, at);
      // Falls back to the minimum read above, so "min" has to be read first: a slider from 5 to 10
      // without a value gets 5.
      n.value = Number(entry, "value", n.min, at);
    }
    // "color" at this level belongs to the text; a picture's colour stands inside "image". A font
    // size or colour alone is enough for a Text with an empty caption.
    if (k.text || k.fontSize || k.color) {
      n.text = true;
      if (k.text) {
        if (!k.text->is_string()) Fail(at, "\"text\" is not a text");
        n.caption = k.text->get<std::string>();
      }
      if (k.fontSize) {
        const std::optional<int> size = WholeInt(*k.fontSize);
        if (!size || *size <= 0 || *size > kLargestFont) {
          Fail(at, fmt::format("\"fontSize\" is not a whole number from 1 to {}", kLargestFont));
        }
        n.fontSize = *size;
      }
      if (k.color) n.color = ColorOf(*k.color, at);
    }
    if (k.handlersFrom) {
      if (!k.handlersFrom->is_string()) Fail(at, "\"handlersFrom\" is not a path");
      n.handlersFrom = &k.handlersFrom->get_ref<const std::string&>();
    }
    if (k.tag) {
      if (!k.tag->is_string()) Fail(at, "\"tag\" is not a text");
      n.tag = &k.tag->get_ref<const std::string&>();
    }
    if (k.components) {
      if (!k.components->is_array()) Fail(at, "\"components\" is not a list");
      for (const json& entry : *k.components) n.components.push_back(CompileController(entry, at));
    }
    n.childrenFirst = Flag(k.childrenFirst, "childrenFirst", false, at);
    // A panel starts hidden unless the file says "active": true, while other nodes start active.
    n.active = Flag(k.active, "active", !n.panel, at);
    if (k.children) {
      if (!k.children->is_array()) Fail(at, "\"children\" is not a list of nodes");
      // By now repeats are written out and prefab children joined, so this is the real number of
      // children.
      Wide(k.children->size(), at);
      for (const json& child : *k.children) n.children.push_back(Compile(child, at));
      Unique(n.children, at);
    }
    // After the children, because the layout writes into their plans and has to know which of them
    // gave an anchor.
    if (k.layout) LayOut(*k.layout, n, at);
    return n;
  }

  // The object of a node with its widgets and controllers; with `whole`, its children too.
  GameObject& Make(const NodePlan& n, GameObject* parent, bool whole = true) {
    // Widgets are added before controllers, so a controller finds them on its own object when it
    // is added. Its fields are not set yet at that point, nor are the node's own children there.
    // Fields, buttons and "handlersFrom" are only noted down here, and Build settles them at the
    // end.
    GameObject& o = e_.CreateObject(n.name, parent);
    if (n.rect) {
      auto& rect = o.AddComponent<engine::UIRect>();
      rect.anchor = n.anchor;
      rect.offset = n.offset;
      rect.size = n.size;
    }
    if (n.image) {
      auto& image = o.AddComponent<engine::Image>();
      if (n.imageColor) image.color = *n.imageColor;
      image.sprite = n.sprite;
      if (!n.imageEnabled) image.SetEnabled(false);
    }
    if (n.slider) {
      auto& slider = o.AddComponent<engine::Slider>();
      slider.SetRange(n.min, n.max);
      slider.SetWholeNumbers(n.whole);
      slider.SetValue(n.value);
    }
    if (n.button != nullptr) {
      auto& button = o.AddComponent<engine::Button>();
      buttons_.push_back({&o, &button, n.button});
    }
    if (n.text) {
      auto& text = o.AddComponent<engine::Text>();
      text.SetText(n.caption);
      if (n.fontSize) text.fontSize = *n.fontSize;
      if (n.color) text.color = *n.color;
    }
    // The path is copied and the target left null until Build resolves it, when the objects it may
    // name exist.
    if (n.handlersFrom != nullptr) handlersFrom_.push_back({&o, *n.handlersFrom, nullptr});
    if (n.tag != nullptr) o.tag = *n.tag;
    for (const NodePlan::Controller& c : n.components) {
      engine::Script& script = c.info->add(o);
      // Makes the controller known to BindButton, which searches this register for handlers.
      build_.Controller(script, *c.info);
      fields_.push_back({&o, &script, c.info, c.fields});
    }
    if (whole) Finish(n, o);
    return o;
  }

  // The node's children, then its own active flag. "childrenFirst": every child is made
  // before any child's own children.
  void Finish(const NodePlan& n, GameObject& o) {
    // With children A and B holding a and b, the usual order is A, a, B, b; with "childrenFirst"
    // it is A, B, a, b. The pointers into n.children hold because plans are not changed while
    // objects are made.
    std::vector<std::pair<const NodePlan*, GameObject*>> later;
    for (const NodePlan& child : n.children) {
      if (child.fill != nullptr) {
        RunFill(child, &o);
      } else {
        GameObject& made = Make(child, &o, !n.childrenFirst);
        if (n.childrenFirst) later.emplace_back(&child, &made);
      }
    }
    for (const auto& [child, made] : later) Finish(*child, *made);
    // Last, so the children and whatever a fill makes are created while this object's own flag is
    // still on.
    if (!n.active) o.SetActive(false);
  }

  void RunFill(const NodePlan& node, GameObject* parent) {
    const std::string& name = node.fill->get_ref<const std::string&>();
    const std::string at = Joined(parent ? parent->Path() : "", "?");
    auto fill = fills_.find(name);
    // Fills are looked up while objects are made, not while plans are compiled, so the kept scene
    // does not depend on which fills the caller passes.
    if (fill == fills_.end()) Fail(at, fmt::format("this scene has no fill \"{}\"", name));
    // A prefab a fill makes that holds the same fill again would make itself for ever.
    if (std::find(filling_.begin(), filling_.end(), name) != filling_.end()) {
      Fail(at, fmt::format("the fill \"{}\" stands inside what it makes: prefabs use each other "
                           "in a cycle",
                           name));
    }
    filling_.push_back(name);
    // `parent` is null for a fill among the scene's top objects.
    fill->second(build_, parent);
    filling_.pop_back();
  }

  NodePlan::Controller CompileController(const json& entry, const std::string& at) const {
    if (!entry.is_object() || !Has(entry, "script") || !entry["script"].is_string()) {
      Fail(at, "a component is not { \"script\": \"ClassName\", \"fields\": {...} }");
    }
    for (const auto& [key, value] : entry.items()) {
      if (key != "script" && key != "fields") {
        Fail(at, fmt::format("unknown component key \"{}\"", key));
      }
    }
    const std::string& className = entry["script"].get_ref<const std::string&>();
    // The class must be registered before the scene is read; a name the registry does not hold
    // stops the build.
    const engine::ScriptInfo* info = engine::ScriptRegistry::Find(className);
    if (info == nullptr) Fail(at, fmt::format("unknown controller \"{}\"", className));
    // Static, so the pointer to it in the plan stays valid for a component that gives no "fields".
    static const json kNone = json::object();
    const json* fields = Has(entry, "fields") ? &entry["fields"] : &kNone;
    if (!fields->is_object()) {
      Fail(at, fmt::format("the fields of \"{}\" are not an object", className));
    }
    for (const auto& [key, value] : fields->items()) {
      // Only names are checked here; values wait for BindFields, since a path can be judged only
      // once objects exist. BindFields relies on this check when it dereferences the slot.
      if (info->Field(key) == nullptr) {
        Fail(at, fmt::format("\"{}\" has no field \"{}\"", className, key));
      }
    }
    return {info, fields};
  }

  const std::string& NodePath(GameObject& o) {
    // Held in a member so that a reference can be returned; the next call overwrites it.
    path_scratch_ = o.Path();
    return path_scratch_;
  }

  GameObject* Find(GameObject& from, const std::string& path, const char* what) {
    GameObject* found = build_.Resolve(from, path);
    if (found == nullptr) {
      Fail(NodePath(from), fmt::format("{} \"{}\" finds nothing", what, path));
    }
    return found;
  }

  void BindFields(const Pending& p) {
    for (const auto& [key, value] : p.fields->items()) {
      // Not tested for null: CompileController has refused fields the class does not have.
      const engine::FieldSlot& slot = *p.info->Field(key);
      // Throws through Fail, so the lines after a call to it may take the value as valid.
      auto wrong = [&](std::string_view wanted) {
        Fail(NodePath(*p.node),
             fmt::format("field \"{}\" of \"{}\" takes {}", key, p.info->className, wanted));
      };
      // The return type of `pick` sets the element type: int, float or string lists come from the
      // same code. `pick` checks each item itself and does not return for a bad one.
      auto list = [&](auto pick, std::string_view wanted) {
        if (!value.is_array()) wrong(wanted);
        std::vector<decltype(pick(value))> out;
        for (const json& item : value) out.push_back(pick(item));
        return out;
      };
      engine::FieldValue v;
      switch (slot.kind) {
        case engine::FieldKind::Int:
          if (!WholeInt(value)) wrong("a whole number");
          v = *WholeInt(value);
          break;
        case engine::FieldKind::Float:
          if (!Within(value, -kLargestValue, kLargestValue)) wrong("a number within 1e9");
          v = static_cast<float>(value.get<double>());
          break;
        case engine::FieldKind::Bool:
          if (!value.is_boolean()) wrong("true or false");
          v = value.get<bool>();
          break;
        case engine::FieldKind::Text:
          if (!value.is_string()) wrong("a text");
          v = value.get<std::string>();
          break;
        case engine::FieldKind::Ints:
          v = list(
              [&](const json& i) {
                if (!WholeInt(i)) wrong("a list of whole numbers");
                return *WholeInt(i);
              },
              "a list of whole numbers");
          break;
        case engine::FieldKind::Floats:
          v = list(
              [&](const json& i) {
                if (!Within(i, -kLargestValue, kLargestValue))
                  wrong("a list of numbers within 1e9");
                return static_cast<float>(i.get<double>());
              },
              "a list of numbers");
          break;
        case engine::FieldKind::Texts:
          v = list(
              [&](const json& i) {
                if (!i.is_string()) wrong("a list of texts");
                return i.get<std::string>();
              },
              "a list of texts");
          break;
        case engine::FieldKind::Object:
          // null is the way to leave an object field empty on purpose; a path that finds nothing
          // is an error instead.
          if (value.is_null()) {
            v = static_cast<GameObject*>(nullptr);
          } else {
            if (!value.is_string()) wrong("a path");
            v = Find(*p.node, value.get<std::string>(), "the path");
          }
          break;
        case engine::FieldKind::Objects: {
          std::vector<GameObject*> objects;
          if (value.is_string()) {
            // "holder/*": every child of the holder, in order.
            std::string path = value.get<std::string>();
            if (path.size() < 2 || path.substr(path.size() - 2) != "/*") wrong("a list of paths");
            GameObject* holder = Find(*p.node, path.substr(0, path.size() - 2), "the path");
            // The children as they stand now, after fills and the C++ part have run; objects added
            // later are not in the list.
            for (engine::Transform* child : holder->transform().children()) {
              objects.push_back(&child->gameObject());
            }
          } else {
            if (!value.is_array()) wrong("a list of paths");
            for (const json& item : value) {
              if (!item.is_string()) wrong("a list of paths");
              objects.push_back(Find(*p.node, item.get<std::string>(), "the path"));
            }
          }
          v = std::move(objects);
          break;
        }
      }
      // An empty string means that the value was taken; otherwise it says why not, and the build
      // stops.
      if (std::string why = slot.set(*p.script, v); !why.empty()) {
        Fail(NodePath(*p.node), fmt::format("field \"{}\": {}", key, why));
      }
    }
  }

  std::string Link(const std::string& name, GameObject& node) {
    // Read when the first link is asked for and kept for the rest of this build, so a scene
    // without links does not need the file.
    if (!links_) links_ = DataFile::Load(ContentDir() / "links.json").root();
    if (!links_->is_object() || !links_->contains(name) || !(*links_)[name].is_string()) {
      Fail(NodePath(node), fmt::format("links.json has no link \"{}\"", name));
    }
    std::string link = (*links_)[name].get<std::string>();
    if (!engine::Application::IsWebLink(link)) {
      Fail(NodePath(node), fmt::format("the link \"{}\" is not an http or https link", name));
    }
    return link;
  }

  // The button's name states its handler and perhaps an argument, as in "Go(3)", and the JSON
  // entry may add a target, an argument or an object to hide. This reads both, finds the
  // controller that has the handler, converts the argument to the type the handler takes and
  // stores a closure in onClick. Mistakes are reported while the scene is built, not at the click.
  void BindButton(const PendingButton& b) {
    GameObject& node = *b.node;
    const std::string& name = node.name;
    std::string handler = name;
    std::optional<std::string> written;  // the argument in the name's parentheses
    if (std::size_t open = name.find('('); open != std::string::npos) {
      if (name.back() != ')') Fail(NodePath(node), "a button's name ends its argument with \")\"");
      handler = name.substr(0, open);
      // For "Go(3)", size 5 with "(" at 2, this takes 5 - 2 - 2 = 1 character from 3 on, the "3".
      // "Go()" gives an empty argument, which is not the same as none.
      written = name.substr(open + 1, name.size() - open - 2);
    }
    const json& entry = *b.entry;
    GameObject* target = nullptr;
    GameObject* hides = nullptr;
    std::optional<json> given;  // the argument of "arg"
    if (entry.is_object()) {
      for (const auto& [key, value] : entry.items()) {
        if (key == "interactable") {
          if (!value.is_boolean()) Fail(NodePath(node), "\"interactable\" is not true or false");
          b.button->interactable = value.get<bool>();
        } else if (key == "target") {
          if (!value.is_string()) Fail(NodePath(node), "\"target\" is not a path");
          target = Find(node, value.get<std::string>(), "the target");
        } else if (key == "arg") {
          given = value;
        } else if (key == "hides") {
          if (!value.is_string()) Fail(NodePath(node), "\"hides\" is not a path");
          hides = Find(node, value.get<std::string>(), "\"hides\"");
        } else {
          Fail(NodePath(node), fmt::format("\"button\" has a bad key \"{}\"", key));
        }
      }
    }
    // A link button may name its link in its name too: "OpenURL(publisher)".
    const bool namesItsLink = written && given && given->is_object() && given->contains("link") &&
                              (*given)["link"] == *written;
    // Where the name merely repeats the link's name, `written` is replaced further down by the
    // address the link stands for.
    if (written && given && !namesItsLink) {
      Fail(NodePath(node), "the argument is given twice, in the name and in \"arg\"");
    }
    if (hides != nullptr && (target || given)) {
      Fail(NodePath(node), "a button that hides takes no \"target\" or \"arg\"");
    }

    engine::Script* script = nullptr;
    const engine::HandlerSlot* slot = nullptr;
    auto look = [&](GameObject* at) {
      for (const SceneBuild::Carried& c : build_.controllers_) {
        // Controllers are tried in the order they were registered, and the first on this object
        // that has the handler is taken.
        if (&c.script->gameObject() != at) continue;
        if (const engine::HandlerSlot* h = c.info->Handler(handler)) {
          script = c.script;
          slot = h;
          return;
        }
      }
    };
    // With a target, only that object is asked. Otherwise the search starts at the button and
    // climbs towards the top. At each object its own controllers come before those its
    // "handlersFrom" leads to, so the nearest handler wins. A redirect is followed one step:
    // neither the parents nor the redirects of the object it names are searched.
    for (GameObject* at = target ? target : &node; at != nullptr && slot == nullptr;) {
      look(at);
      if (target) break;
      for (const Redirect& r : handlersFrom_) {
        if (slot == nullptr && r.node == at) look(r.to);
      }
      engine::Transform* up = at->transform().parent();
      at = up ? &up->gameObject() : nullptr;
    }
    if (slot == nullptr) {
      engine::Transform* parent = node.transform().parent();
      // A "CloseButton" that no controller handles simply hides the object named by "hides", or
      // else the button's parent. This comes after the search, so a controller's own CloseButton
      // handler takes precedence.
      if (handler == "CloseButton" && !written && !given && !target &&
          (hides != nullptr || parent != nullptr)) {
        GameObject* panel = hides != nullptr ? hides : &parent->gameObject();
        b.button->onClick = [panel] { panel->SetActive(false); };
        return;
      }
      Fail(NodePath(node), fmt::format("no controller {}handles \"{}\"",
                                       target ? "of the target " : "here or above ", handler));
    }

    engine::ButtonArg arg;
    std::string what;  // the argument as written, for the message
    // The forms of "arg" are all brought to text, so the switch below treats them like an argument
    // from the name: the number 12 becomes "12" and is parsed again for an Int handler.
    if (given) {
      if (given->is_object() && given->size() == 1 && given->contains("link") &&
          (*given)["link"].is_string()) {
        written = Link((*given)["link"].get<std::string>(), node);
      } else if (given->is_string()) {
        written = given->get<std::string>();
      } else if (WholeInt(*given)) {
        written = std::to_string(*WholeInt(*given));
      } else {
        Fail(NodePath(node), "\"arg\" is not a number, a text or { \"link\": NAME }");
      }
    }
    switch (slot->arg) {
      case engine::ArgKind::None:
        if (written) {
          Fail(NodePath(node),
               fmt::format("\"{}\" takes no argument, not \"{}\"", handler, *written));
        }
        break;
      case engine::ArgKind::Int: {
        int n = 0;
        const char* first = written ? written->data() : nullptr;
        const char* last = written ? written->data() + written->size() : nullptr;
        auto [end, ec] = std::from_chars(first, last, n);
        // from_chars takes no leading space or plus sign and reports a number too large for an
        // int. Requiring `end` to reach the end refuses "3x", of which it would read the 3.
        if (!written || written->empty() || ec != std::errc{} || end != last) {
          Fail(NodePath(node), fmt::format("\"{}\" takes a whole number, not \"{}\"", handler,
                                           written.value_or("")));
        }
        arg = n;
        break;
      }
      case engine::ArgKind::Text:
        if (!written) Fail(NodePath(node), fmt::format("\"{}\" takes a text", handler));
        arg = *written;
        break;
      case engine::ArgKind::Object:
        // An empty path would resolve to the button's own node, so it is refused instead of passed
        // on.
        if (!written || written->empty()) {
          Fail(NodePath(node), fmt::format("\"{}\" takes an object path", handler));
        }
        arg = Find(node, *written, "the argument");
        break;
    }
    if (hides != nullptr) {
      // The panel goes first, then the handler runs: a grid's Go hides the grid and starts.
      b.button->onClick = [hides, script, slot, arg = std::move(arg)] {
        hides->SetActive(false);
        slot->call(*script, arg);
      };
      return;
    }
    // The closure owns its argument but refers to the script and the slot by pointer, so both must
    // live as long as the button can be clicked.
    b.button->onClick = [script, slot, arg = std::move(arg)] { slot->call(*script, arg); };
  }

  SceneBuild& build_;
  engine::Engine& e_;
  // Stands at the head of messages and is the key among the kept scenes, also when the objects
  // come from the caller.
  std::filesystem::path path_;
  // Prefabs as their files have them, for this build only; the expanded ones are in scene_.
  std::map<std::string, json, std::less<>> prefabs_;
  std::shared_ptr<ExpandedScene> scene_;
  // A deque because adding at its end leaves references to earlier elements valid, and pending
  // fields and buttons point into them.
  std::deque<json> madeByFills_;  // each prefab with its own prefab uses
  std::optional<json> links_;
  std::vector<Pending> fields_;
  std::vector<PendingButton> buttons_;
  std::string path_scratch_;
  std::size_t depth_ = 0;             // nodes being expanded, one in another
  std::size_t compiled_ = 0;          // nodes checked in this build
  std::vector<std::string> filling_;  // the fills running, one inside another
  // Kept by reference, as objects_ is by pointer, so the caller's values must outlive the loader.
  const Fills& fills_;
  const json* objects_;
  struct Redirect {
    GameObject* node;
    std::string path;
    GameObject* to;
  };
  std::vector<Redirect> handlersFrom_;
};

GameObject& SceneBuild::CreatePrefab(const std::string& name, GameObject* parent) {
  GameObject& made = loader_->CreatePrefab(name, parent);
  if (parent == nullptr) AddRoot(made);
  // Lets FailPart name the prefab's file and the root's name as it was when made, even if the
  // caller renames the object afterwards.
  prefabsMade_[&made] = {name, made.name};
  return made;
}

GameObject& SceneBuild::Create(const json& node, GameObject* parent) {
  // Not noted in prefabsMade_, so FailPart reports problems with this object against the scene's
  // own file.
  GameObject& made = loader_->CreateUnder(node, parent);
  if (parent == nullptr) AddRoot(made);
  return made;
}

void SceneBuild::AddRoot(GameObject& made) {
  // "/name" finds the first top object of that name: a second would never be reached.
  for (const GameObject* root : roots_) {
    if (root->name == made.name) Fail(made, "the scene has another top object of this name");
  }
  roots_.push_back(&made);
}

void SceneBuild::FailPart(GameObject& made, std::string_view path, std::string_view problem) const {
  std::string file = file_;
  std::string node = made.Path();
  // A part missing from an object made out of a prefab is a mistake in that prefab's file, so the
  // message points there. With root "row" and path "label" it names the node "row/label".
  if (auto prefab = prefabsMade_.find(&made); prefab != prefabsMade_.end()) {
    file = (ContentDir() / "prefabs" / (prefab->second.prefab + ".json")).string();
    node = prefab->second.root;
  }
  if (path != "." && !path.empty()) node = fmt::format("{}/{}", node, path);
  throw DataError(fmt::format("{}: node \"{}\": {}", file, Short(node), Short(problem)));
}

void SceneBuild::MissingPart(GameObject& made, std::string_view path, bool found,
                             std::string_view kind) const {
  // `found` tells two cases apart: the node exists but is not of the kind wanted, or there is no
  // node at that path.
  FailPart(made, path,
           found ? fmt::format("is not {}, which the scene's C++ part needs", kind)
                 : fmt::format("is missing; the scene's C++ part needs {} there", kind));
}

GameObject& SceneBuild::Node(std::string_view path) const {
  if (!roots_.empty()) {
    // The added "/" makes the lookup start at the top objects, so the first root passed to Resolve
    // serves only as a formal starting point.
    std::string full = fmt::format("/{}", path);
    if (GameObject* found = const_cast<SceneBuild*>(this)->Resolve(*roots_.front(), full)) {
      return *found;
    }
  }
  throw DataError(fmt::format("{}: node \"{}\": there is no such node", file_, path));
}

// A path with a leading "/" starts at the top object of that name, others at `from`. "../list/row"
// goes up to the parent, then to its child "list", then to "row". "." and empty steps stay in
// place, so an empty path gives `from` itself. Climbing above a top object or a name not found
// gives null, and the callers turn that into a message.
GameObject* SceneBuild::Resolve(GameObject& from, std::string_view path) const {
  GameObject* at = &from;
  if (path.starts_with('/')) {
    path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view top = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    at = nullptr;
    for (GameObject* root : roots_) {
      if (root->name == top) {
        at = root;
        break;
      }
    }
    if (at == nullptr) return nullptr;
  }
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (step == "." || step.empty()) continue;
    if (step == "..") {
      engine::Transform* up = at->transform().parent();
      if (up == nullptr) return nullptr;
      at = &up->gameObject();
      continue;
    }
    GameObject* next = nullptr;
    for (engine::Transform* child : at->transform().children()) {
      if (child->gameObject().name == step) {
        next = &child->gameObject();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return at;
}

void SceneBuild::Controller(engine::Script& script, const engine::ScriptInfo& info) {
  // Added at the end, so handlers are searched in the order in which the controllers were
  // registered.
  controllers_.push_back({&script, &info});
}

void SceneBuild::Fail(const GameObject& node, std::string_view problem) const {
  throw DataError(fmt::format("{}: node \"{}\": {}", file_, Short(node.Path()), Short(problem)));
}

void SceneBuild::Fail(const GameObject* node, std::string_view problem) const {
  // The overload for a reference throws, so the line after it is reached only without a node.
  if (node != nullptr) Fail(*node, problem);
  throw DataError(fmt::format("{}: node \"?\": {}", file_, Short(problem)));
}

void BuildSceneFile(engine::Engine& e, std::string_view name, const ProceduralPart& part,
                    const Fills& fills) {
  const std::filesystem::path file = ContentDir() / "scenes" / fmt::format("{}.json", name);
  // Declared before the loader, which refers to it. Both end with this function, so neither a fill
  // nor the part may keep a reference to the build for later.
  SceneBuild build(e, file.string());
  SceneLoader loader(build, file, fills);
  loader.Build(part);
}

void BuildSceneNodes(engine::Engine& e, std::string_view name, const nlohmann::json& objects,
                     const ProceduralPart& part) {
  // The objects come from the caller, so this path is not opened for them; it names the scene in
  // messages and among the kept scenes.
  const std::filesystem::path file = ContentDir() / "prefabs" / fmt::format("{}.json", name);
  SceneBuild build(e, file.string());
  static const Fills kNoFills;  // the loader keeps a reference
  SceneLoader loader(build, file, kNoFills, &objects);
  loader.Build(part);
}

void ShowDataError(engine::Engine& e, const DataError& error) {
  engine::Log::Error(error.what());
  // Built directly with engine calls and without content files, so the message can appear even
  // when those files cannot be read.
  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::UIRect>().size = {1280, 720};
  GameObject& label = e.CreateObject("dataErrorTxt", &canvas);
  auto& rect = label.AddComponent<engine::UIRect>();
  rect.size = {1200, 60};
  label.AddComponent<engine::Text>().SetText(error.what());
}

namespace {

// Runs `build`; a DataError destroys what it made and leaves the one message.
template <class Build>
void BuildOrShowError(engine::Engine& e, const Build& build) {
  // Objects from this index on count as made by the build, which relies on new ones being added at
  // the end of the list.
  const std::size_t first = e.objects().size();
  try {
    build();
  } catch (const DataError& error) {
    // Nothing of a scene that did not build whole stays to be played on.
    std::vector<GameObject*> made;
    for (std::size_t i = first; i < e.objects().size(); ++i) {
      GameObject& o = *e.objects()[i];
      if (o.transform().parent() == nullptr) made.push_back(&o);
    }
    // In a second pass, because destroying objects may change the list the first loop walks over.
    // Only DataError brings us here; other exceptions pass through.
    for (GameObject* o : made) e.Destroy(*o);
    ShowDataError(e, error);
  }
}

}  // namespace

void BuildSceneFileOrShowError(engine::Engine& e, std::string_view name, const ProceduralPart& part,
                               const Fills& fills) {
  BuildOrShowError(e, [&] { BuildSceneFile(e, name, part, fills); });
}

engine::SceneBuilder SceneFromNodes(std::string prefab, nlohmann::json objects,
                                    ProceduralPart part) {
  // The builder owns its name, objects and part, so it can run again for later loads, and the
  // pointer the loader takes to the objects stays valid during each run.
  return [prefab = std::move(prefab), objects = std::move(objects),
          part = std::move(part)](engine::Engine& e) {
    BuildOrShowError(e, [&] { BuildSceneNodes(e, prefab, objects, part); });
  };
}

engine::SceneBuilder SceneFromFile(std::string name, ProceduralPart part, Fills fills) {
  // The fills live in the builder for the same reason: the loader only refers to them while it
  // builds.
  return [name = std::move(name), part = std::move(part), fills = std::move(fills)](
             engine::Engine& e) { BuildSceneFileOrShowError(e, name, part, fills); };
}

}  // namespace content

/*
 * Runs a script of timed JSON lines against the engine. Loading checks every line, then keeps it
 * as text in one of two lists ordered by due time, one for real seconds and one for frame numbers.
 * BeginFrame runs the lines that are due, frame-numbered ones first, and a cursor per list marks
 * how far it has come. Commands are found by name in the engine's table, once at loading and again
 * at running, so a command must be registered before a script that uses it is loaded. Loading
 * errors are thrown to the caller; errors of a running line go to the log.
 */
#include "platform/content/automation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/content/content_library.h"

namespace engine {

namespace {
class PlainDump final : public DumpContext {
 public:
  explicit PlainDump(TypeRegistry& r) : registry_(r) {}
  TypeRegistry& registry() override { return registry_; }

 private:
  TypeRegistry& registry_;
};

// The result refers into `j`, so `j` must outlive it. A key whose value is null counts as present.
const Json& Require(const Json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) throw ScriptError(std::string("missing \"") + key + "\"");
  return j.at(key);
}

std::string RequireString(const Json& j, const char* key) {
  const Json& v = Require(j, key);
  if (!v.is_string()) throw ScriptError(std::string("\"") + key + "\" must be a string");
  return v.get<std::string>();
}
}  // namespace

// Each case either returns or breaks to the shared throw at the end, so a wrong type is never
// converted: "5" is refused for an Int, and so is 5.0. Kind None ignores `j`.
Value ArgumentFromJson(const Json& j, ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return {};
    case ArgKind::String:
      if (j.is_string()) return Value(j.get<std::string>());
      break;
    case ArgKind::Int:
      if (j.is_number_integer()) {
        // Non-negative numbers are parsed as unsigned, and one above the int64 range would turn
        // negative if read as signed, so they are compared unsigned: 3000000000 exceeds 2147483647
        // and throws. Negative numbers take the second test.
        if (j.is_number_unsigned() ? j.get<uint64_t>() > INT32_MAX
                                   : (j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX))
          throw ScriptError("integer out of 32-bit range: " + j.dump());
        return Value(static_cast<int>(j.get<int64_t>()));
      }
      break;
    case ArgKind::Float:
      if (j.is_number()) {
        // Tested as a double because narrowing an out-of-range value to float is undefined: 1e39
        // throws here.
        if (std::fabs(j.get<double>()) > FLT_MAX)
          throw ScriptError("number out of range: " + j.dump());
        return Value(j.get<float>());
      }
      break;
    case ArgKind::Bool:
      if (j.is_boolean()) return Value(j.get<bool>());
      break;
    case ArgKind::Input:
      break;  // input values come from a player-input component, not from a script
  }
  throw ScriptError(std::string("the method takes ") + ArgKindName(kind) + ", got " + j.dump());
}

// The handlers added here capture `this`, so this object must live as long as the table can run
// them.
Automation::Automation(Engine& engine) : engine_(engine), commands_(ScriptCommands::Of(engine)) {
  AddCommand("call", [this](const Json& v) {
    const std::string path = RequireString(v, "object");
    const std::string type = RequireString(v, "component");
    const std::string method = RequireString(v, "method");
    SceneObject* o = engine_.FindByPath(path);
    if (!o) throw ScriptError("no object at path '" + path + "'");
    Component* c = o->GetComponentByType(type);
    if (!c) throw ScriptError("'" + path + "' has no " + type);
    const MethodInfo* m = c->type()->FindMethod(method);
    if (!m) throw ScriptError(type + " has no method '" + method + "'");
    // A missing "arg" becomes null, which ArgumentFromJson refuses for a method that needs an
    // argument. For a method that takes none, a given "arg" is dropped.
    const Json arg = v.contains("arg") ? v.at("arg") : Json();
    engine_.Invoke(*c, method, m->arg == ArgKind::None ? Value() : ArgumentFromJson(arg, m->arg));
  });
  AddCommand("message", [this](const Json& v) {
    engine_.Deliver(
        {RequireString(v, "object"), RequireString(v, "method"),
         v.contains("value") && v.at("value").is_string() ? v.at("value").get<std::string>() : ""});
  });
  AddCommand("dump", [this](const Json& v) {
    if (!v.is_string()) throw ScriptError("\"dump\" names asset:NAME, object:PATH or scene");
    const std::string target = v.get<std::string>();
    engine_.log().Write("dump " + target + " " + Dump(target).dump());
  });
  // Only sets the flag that quitRequested reports; other lines due in the same frame still run.
  AddCommand("quit", [this](const Json&) { quit_ = true; });
}

Automation& Automation::Install(Engine& engine) {
  return engine.AddService(std::make_unique<Automation>(engine));
}

void Automation::AddCommand(std::string name, Command command) {
  commands_.Add(std::move(name), std::move(command));
}

void Automation::AddLineCommand(std::string name, std::vector<std::string> argumentKeys,
                                Command command) {
  commands_.AddLine(std::move(name), std::move(argumentKeys), std::move(command));
}

bool Automation::HasCommand(const std::string& name) const {
  return commands_.Has(name);
}

// Works in two passes, since an argument key may come before the command it belongs to: the first
// finds the one command, the second checks the remaining keys against its argument list.
Automation::ParsedLine Automation::Parse(const Json& line) const {
  const ScriptCommands::Entry* entry = nullptr;
  std::string name;
  for (const auto& [key, value] : line.items()) {
    if (key == "at" || key == "frame") continue;
    // The table is asked before any argument list, so an argument key that is also a command name
    // is rejected as a second command.
    const ScriptCommands::Entry* found = commands_.Find(key);
    if (!found) continue;
    if (entry) throw ScriptError("one command a line, got '" + name + "' and '" + key + "'");
    entry = found;
    name = key;
  }
  for (const auto& [key, value] : line.items()) {
    if (key == "at" || key == "frame" || key == name) continue;
    // Without a command, the first leftover key is reported as the unknown one; a line holding
    // only its time reaches the last throw.
    if (!entry) throw ScriptError("unknown command '" + key + "'");
    if (std::find(entry->argumentKeys.begin(), entry->argumentKeys.end(), key) ==
        entry->argumentKeys.end())
      throw ScriptError(entry->argumentKeys.empty() ? "every line has \"at\" and one command"
                                                    : "'" + name + "' takes no key '" + key + "'");
  }
  if (!entry) throw ScriptError("the line has no command");
  return {entry, name, entry->wholeLine ? line : line.at(name)};
}

void Automation::LoadFile(const std::filesystem::path& file) {
  // A folder opens like a file and reads as nothing: it would run as an empty script.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec))
    throw ScriptError(file.string() + ": a folder, not a script");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(file.string() + ": cannot open the script");
  Load(in, file.filename().string());
  // A read error ends the getline loop just as the end of the file does, so it can only be told
  // apart afterwards.
  if (in.bad()) throw ScriptError(file.string() + ": cannot read the script");
}

// Lines gather in local lists and are merged only after all have parsed, so one bad line leaves
// the loaded script as it was.
void Automation::Load(std::istream& in, const std::string& label) {
  std::string text;
  uint32_t number = 0;
  std::vector<Line> parsed, parsedFramed;
  // Taken before the label is added, so it is the index the label will get.
  const auto labelIndex = static_cast<uint32_t>(labels_.size());
  while (std::getline(in, text)) {
    // Blank lines are counted too, which keeps reported numbers equal to those in the file.
    ++number;
    const std::string where = label + ":" + std::to_string(number);
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json j;
    try {
      j = ParseJsonText(text);
    } catch (const JsonTextError& e) {
      throw ScriptError(where + ": not a JSON line (" + e.what() + ")");
    }
    const bool byTime = j.is_object() && j.contains("at");
    const bool byFrame = j.is_object() && j.contains("frame");
    if (byTime && byFrame) throw ScriptError(where + ": a line has \"at\" or \"frame\", not both");
    if (byFrame && (!j.at("frame").is_number_integer() || j.at("frame").get<int64_t>() < 0))
      throw ScriptError(where + ": \"frame\" is a whole number of at least 0");
    if (!byFrame && (!byTime || !j.at("at").is_number()))
      throw ScriptError(where + ": every line needs a number \"at\" or a \"frame\"");
    const double at =
        byFrame ? static_cast<double>(j.at("frame").get<int64_t>()) : j.at("at").get<double>();
    try {
      ParsedLine p = Parse(j);
      // A long script is kept as compact text, parsed again when its line runs: a parsed
      // line costs a kilobyte and more.
      (byFrame ? parsedFramed : parsed)
          .push_back({at, std::move(p.name), p.value.dump(), labelIndex, number});
    } catch (const ScriptError& e) {
      throw ScriptError(where + ": " + e.what());
    }
  }
  labels_.push_back(label);
  // Only the part from the cursor on is sorted, so lines that have run stay behind it. With 5 and
  // 9 pending, new lines at 7 and 1 give 1, 5, 7, 9. Stable sorting keeps equal times in load
  // order.
  auto merge = [](std::vector<Line>& into, size_t next, std::vector<Line>& more) {
    const auto earlier = [](const Line& a, const Line& b) { return a.at < b.at; };
    std::stable_sort(more.begin(), more.end(), earlier);
    into.insert(into.end(), more.begin(), more.end());
    std::stable_sort(into.begin() + static_cast<long>(next), into.end(), earlier);
  };
  merge(lines_, next_, parsed);
  merge(framed_, nextFramed_, parsedFramed);
}

// Needs no time and ignores one if given. Unlike in RunLine, errors reach the caller.
void Automation::Run(const Json& line) {
  if (!line.is_object()) throw ScriptError("a command line is a JSON object");
  const ParsedLine p = Parse(line);
  p.entry->run(p.value);
}

void Automation::RunLine(const Line& line) {
  try {
    const ScriptCommands::Entry* entry = commands_.Find(line.command);
    if (!entry) throw ScriptError("no command '" + line.command + "'");
    entry->run(Json::parse(line.value));
  } catch (const std::exception& e) {
    // A script that no longer fits the game is reported, never fatal.
    engine_.log().Write("script " + labels_[line.label] + ":" + std::to_string(line.number) + ": " +
                        e.what());
  }
}

void Automation::BeginFrame() {
  // Compared with <=, so a line loaded after its frame has passed still runs, at the next call.
  const auto frame = static_cast<double>(engine_.frameCount());
  while (nextFramed_ < framed_.size() && framed_[nextFramed_].at <= frame)
    RunLine(framed_[nextFramed_++]);
  // The small slack absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, and a line at
  // 1 should still run in that frame.
  const double now = engine_.time().realtimeSinceStartup;
  while (next_ < lines_.size() && lines_[next_].at <= now + 1e-9) RunLine(lines_[next_++]);
}

Json Automation::Dump(const std::string& target) {
  PlainDump ctx(engine_.types());
  if (target == "scene") {
    Json list = Json::array();
    for (SceneObject* o : engine_.AllObjects()) {
      Json types = Json::array();
      for (const auto& c : o->components()) types.push_back(c->type() ? c->type()->name() : "?");
      list.push_back(
          {{"path", o->Path()}, {"active", o->activeInHierarchy()}, {"components", types}});
    }
    return list;
  }
  if (target.rfind("asset:", 0) == 0) {
    ContentLibrary* lib = ContentLibrary::Of(engine_);
    // A missing library is reported like a missing asset.
    Asset* a = lib ? lib->FindAsset(target.substr(6)) : nullptr;
    if (!a) throw ScriptError("no asset named '" + target.substr(6) + "'");
    return DumpFields(*a, ctx);
  }
  if (target.rfind("object:", 0) == 0) {
    SceneObject* o = engine_.FindByPath(target.substr(7));
    if (!o) throw ScriptError("no object at path '" + target.substr(7) + "'");
    Json components = Json::array();
    for (const auto& c : o->components()) {
      Json fields = DumpFields(*c, ctx);
      // Written after the component's own fields, so "type" and "enabled" replace fields of the
      // same name.
      fields["type"] = c->type() ? c->type()->name() : "?";
      fields["enabled"] = c->enabled();
      components.push_back(fields);
    }
    const Transform& t = o->transform();
    return {{"name", o->name()},
            {"tag", o->tag()},
            {"layer", o->layer()},
            {"active", o->activeSelf()},
            {"activeInHierarchy", o->activeInHierarchy()},
            {"position", Codec<Vec3>::Dump(t.position(), ctx)},
            {"rotation", Codec<Quat>::Dump(t.rotation(), ctx)},
            {"components", components}};
  }
  throw ScriptError("\"dump\" names asset:NAME, object:PATH or scene");
}

}  // namespace engine

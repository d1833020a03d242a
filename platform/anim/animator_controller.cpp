/*
 * Turns the JSON form of an animator controller into parameters, layers, states and transitions
 * and back, and resolves the names in it to indices. The two codecs only fill or write the item
 * lists; Compile then checks them and builds the id tables that FindParameter and FindState read.
 * A load leaves that compile to a deferred call, while the Add methods go through EditChecked,
 * which compiles at once and puts the old lists back when anything throws. The constructor gives
 * each list a pointer to its controller, since a codec sees only the list and needs the owner to
 * compile.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/codec.h"

namespace engine {

namespace {

// Refuses fields outside `allowed`, so a misspelt key is an error instead of a silently kept
// default. The loaders carry on without a return after ctx.Fail, so they count on it not
// returning.
void RequireKeys(const Json& j, std::initializer_list<const char*> allowed, const char* what,
                 LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected ") + what + " object");
  for (const auto& [name, _] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || name == a;
    if (!known) {
      PathScope scope(ctx, name);
      std::string list;
      for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
      ctx.Fail("unknown " + std::string(what) + " field '" + name + "' (" + list + ")");
    }
  }
}

// A missing key leaves `out` untouched, so the value the caller initialised it with is the
// default.
template <class T>
void LoadOptional(const Json& j, const char* key, T& out, LoadContext& ctx) {
  if (!j.contains(key)) return;
  PathScope scope(ctx, key);
  Codec<T>::Load(j.at(key), out, ctx);
}

// Checks presence only: an empty parameter or state name passes here and is refused by Compile.
template <class T>
void LoadRequired(const Json& j, const char* key, T& out, const char* what, LoadContext& ctx) {
  if (!j.contains(key)) ctx.Fail(std::string(what) + " needs \"" + key + "\"");
  LoadOptional(j, key, out, ctx);
}

// The checks and lookups are run after the whole file is read: parameters and layers may
// come in either order.
void DeferCompile(AnimatorController* owner, LoadContext& ctx) {
  if (!owner) return;
  // The path is copied now because the current path has moved on by the time the call runs. The
  // owner and the context are not copied, so both must still exist then. A file with both lists
  // compiles twice, which works because Compile derives its results afresh from the items.
  ctx.Defer([owner, &ctx, path = ctx.CurrentPath()] {
    try {
      owner->Compile();
    } catch (const std::invalid_argument& e) {
      ctx.FailAt(path, e.what());
    }
  });
}

}  // namespace

template <>
struct Codec<AnimatorController::ParameterList> {
  static void Load(const Json& j, AnimatorController::ParameterList& list, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array of parameters");
    // Only the items are replaced; `owner` comes from the controller's constructor and has to
    // survive a load for the deferred compile.
    list.items.clear();
    for (size_t i = 0; i < j.size(); ++i) {
      PathScope item(ctx, std::to_string(i));
      const Json& p = j[i];
      RequireKeys(p, {"name", "float", "bool"}, "parameter", ctx);
      AnimatorParameter param;
      LoadRequired(p, "name", param.name, "a parameter", ctx);
      // Equal answers mean both keys or neither. The key that is present gives the kind and its
      // value the default: {"name": "pace", "float": 1.5} is a float parameter that starts at 1.5.
      if (p.contains("float") == p.contains("bool"))
        ctx.Fail("a parameter needs exactly one of \"float\" or \"bool\" with its default value");
      if (p.contains("float")) {
        param.kind = AnimatorParameterKind::Float;
        LoadOptional(p, "float", param.defaultFloat, ctx);
      } else {
        param.kind = AnimatorParameterKind::Bool;
        LoadOptional(p, "bool", param.defaultBool, ctx);
      }
      list.items.push_back(std::move(param));
    }
    DeferCompile(list.owner, ctx);
  }
  // The default is written even when it is 0 or false, because its key is what tells the loader
  // the kind.
  static Json Dump(const AnimatorController::ParameterList& list, DumpContext&) {
    Json out = Json::array();
    for (const AnimatorParameter& p : list.items) {
      if (p.kind == AnimatorParameterKind::Float)
        out.push_back({{"name", p.name}, {"float", DumpFloat(p.defaultFloat)}});
      else
        out.push_back({{"name", p.name}, {"bool", p.defaultBool}});
    }
    return out;
  }
};

template <>
struct Codec<AnimatorController::LayerList> {
  // Names of target states and driven parameters stay plain strings here; Compile fills in the
  // matching indices once everything is read.
  static AnimatorState LoadState(const Json& s, LoadContext& ctx) {
    RequireKeys(s, {"name", "length", "loop", "next", "curves", "transitions"}, "state", ctx);
    AnimatorState state;
    LoadRequired(s, "name", state.name, "a state", ctx);
    LoadOptional(s, "length", state.length, ctx);
    LoadOptional(s, "loop", state.loop, ctx);
    LoadOptional(s, "next", state.next, ctx);
    if (s.contains("curves")) {
      PathScope scope(ctx, "curves");
      const Json& curves = s.at("curves");
      if (!curves.is_object()) ctx.Fail("expected an object of parameter name -> curve");
      // Curves are keyed by parameter name, so a state loaded from JSON has at most one curve for
      // each parameter.
      for (const auto& [parameter, curve] : curves.items()) {
        PathScope entry(ctx, parameter);
        AnimatorCurve c;
        c.parameter = parameter;
        Codec<FloatCurve>::Load(curve, c.curve, ctx);
        state.curves.push_back(std::move(c));
      }
    }
    if (s.contains("transitions")) {
      PathScope scope(ctx, "transitions");
      const Json& list = s.at("transitions");
      if (!list.is_array()) ctx.Fail("expected an array of transitions");
      for (size_t i = 0; i < list.size(); ++i) {
        PathScope entry(ctx, std::to_string(i));
        state.transitions.push_back(LoadTransition(list[i], ctx));
      }
    }
    return state;
  }

  // All the tests of one transition sit in an object keyed by parameter, so a parameter can be
  // tested once per transition. The kind of the parameter is not checked here, as its declaration
  // may not have been read yet; Compile does that.
  static AnimatorTransition LoadTransition(const Json& t, LoadContext& ctx) {
    RequireKeys(t, {"to", "duration", "when"}, "transition", ctx);
    AnimatorTransition transition;
    LoadRequired(t, "to", transition.to, "a transition", ctx);
    LoadOptional(t, "duration", transition.duration, ctx);
    if (!t.contains("when") || !t.at("when").is_object() || t.at("when").empty())
      ctx.Fail(
          "a transition needs \"when\": {parameter: condition, ...} (\"next\" hands over at the "
          "end)");
    PathScope scope(ctx, "when");
    for (const auto& [parameter, test] : t.at("when").items()) {
      PathScope entry(ctx, parameter);
      AnimatorCondition c;
      c.parameter = parameter;
      if (test.is_boolean()) {
        c.test =
            test.get<bool>() ? AnimatorCondition::Test::IsTrue : AnimatorCondition::Test::IsFalse;
      } else if (test.is_object() && test.size() == 1 &&
                 (test.contains("above") || test.contains("below"))) {
        // The size check above leaves exactly one entry, so begin() below is the bound itself:
        // {"above": 0.5} gives the test Above with threshold 0.5. An object with both bounds has
        // size 2 and is refused.
        const bool above = test.contains("above");
        c.test = above ? AnimatorCondition::Test::Above : AnimatorCondition::Test::Below;
        PathScope bound(ctx, above ? "above" : "below");
        c.threshold = LoadFloat(test.begin().value(), ctx);
      } else {
        ctx.Fail(
            "expected true or false for a bool parameter, {\"above\": x} or {\"below\": x} for a "
            "float");
      }
      transition.when.push_back(std::move(c));
    }
    return transition;
  }

  static void Load(const Json& j, AnimatorController::LayerList& list, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array of layers");
    list.items.clear();
    for (size_t i = 0; i < j.size(); ++i) {
      PathScope item(ctx, std::to_string(i));
      const Json& l = j[i];
      RequireKeys(l, {"name", "defaultState", "states"}, "layer", ctx);
      AnimatorLayer layer;
      LoadRequired(l, "name", layer.name, "a layer", ctx);
      LoadOptional(l, "defaultState", layer.defaultState, ctx);
      if (l.contains("states")) {
        PathScope scope(ctx, "states");
        const Json& states = l.at("states");
        if (!states.is_array()) ctx.Fail("expected an array of states");
        for (size_t k = 0; k < states.size(); ++k) {
          PathScope entry(ctx, std::to_string(k));
          layer.states.push_back(LoadState(states[k], ctx));
        }
      }
      list.items.push_back(std::move(layer));
    }
    DeferCompile(list.owner, ctx);
  }

  // Writes what Load reads. Empty optional parts are left out, and ids and indices are not written
  // because Compile derives them again from the names.
  static Json Dump(const AnimatorController::LayerList& list, DumpContext& ctx) {
    Json out = Json::array();
    for (const AnimatorLayer& layer : list.items) {
      Json states = Json::array();
      for (const AnimatorState& s : layer.states) {
        Json state = {{"name", s.name}, {"length", DumpFloat(s.length)}, {"loop", s.loop}};
        if (!s.next.empty()) state["next"] = s.next;
        if (!s.curves.empty()) {
          Json curves = Json::object();
          for (const AnimatorCurve& c : s.curves)
            curves[c.parameter] = Codec<FloatCurve>::Dump(c.curve, ctx);
          state["curves"] = curves;
        }
        if (!s.transitions.empty()) {
          Json transitions = Json::array();
          for (const AnimatorTransition& t : s.transitions) {
            Json when = Json::object();
            for (const AnimatorCondition& c : t.when) {
              switch (c.test) {
                case AnimatorCondition::Test::IsTrue:
                case AnimatorCondition::Test::IsFalse:
                  when[c.parameter] = c.test == AnimatorCondition::Test::IsTrue;
                  break;
                case AnimatorCondition::Test::Above:
                  // The double braces make an object with one key; a single pair would make a
                  // two-element array, which LoadTransition refuses.
                  when[c.parameter] = {{"above", DumpFloat(c.threshold)}};
                  break;
                case AnimatorCondition::Test::Below:
                  when[c.parameter] = {{"below", DumpFloat(c.threshold)}};
                  break;
              }
            }
            transitions.push_back(
                {{"to", t.to}, {"duration", DumpFloat(t.duration)}, {"when", when}});
          }
          state["transitions"] = transitions;
        }
        states.push_back(std::move(state));
      }
      Json l = {{"name", layer.name}, {"states", states}};
      if (!layer.defaultState.empty()) l["defaultState"] = layer.defaultState;
      out.push_back(std::move(l));
    }
    return out;
  }
};

AnimatorController::AnimatorController() {
  parameters_.owner = this;
  layers_.owner = this;
}

// Answers the position in the parameter list, or -1, as of the last Compile that succeeded.
int AnimatorController::FindParameter(int id) const {
  const auto it = parameterIndex_.find(id);
  return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(int layer, int id) const {
  // The tables are checked rather than the layer list, so a controller that has not compiled yet
  // answers -1 for every layer.
  if (layer < 0 || layer >= static_cast<int>(stateIndex_.size())) return -1;
  const auto& index = stateIndex_[static_cast<size_t>(layer)];
  const auto it = index.find(id);
  return it == index.end() ? -1 : it->second;
}

// Resolves every name to an index and throws std::invalid_argument at the first mistake. The
// lookup tables are built in locals and replaced only at the end, so a failure leaves the old ones
// in force; the items, however, are changed along the way. Each layer takes two passes, ids first
// and references second, so a state may name one that comes later in the list.
void AnimatorController::Compile() {
  std::unordered_map<int, int> parameterIndex;
  std::vector<std::unordered_map<int, int>> stateIndex;
  std::vector<AnimatorParameter>& params = parameters_.items;
  for (size_t i = 0; i < params.size(); ++i) {
    AnimatorParameter& p = params[i];
    if (p.name.empty())
      throw std::invalid_argument("parameter " + std::to_string(i) + " has no name");
    p.id = AnimatorId(p.name);
    // emplace keeps the earlier entry on a clash, so `it` leads to the parameter that already has
    // this id. Different names can share an id, which would make lookups ambiguous, hence the
    // separate message.
    const auto [it, added] = parameterIndex.emplace(p.id, static_cast<int>(i));
    if (!added) {
      const std::string& other = params[static_cast<size_t>(it->second)].name;
      throw std::invalid_argument(other == p.name ? "parameter '" + p.name + "' is declared twice"
                                                  : "parameters '" + other + "' and '" + p.name +
                                                        "' have the same identifier; rename one");
    }
  }
  for (AnimatorLayer& layer : layers_.items) {
    const std::string where = "layer '" + layer.name + "'";
    // One table is added per layer, even for a layer without states, so table positions match
    // layer positions.
    std::unordered_map<int, int>& index = stateIndex.emplace_back();
    for (size_t i = 0; i < layer.states.size(); ++i) {
      AnimatorState& s = layer.states[i];
      if (s.name.empty())
        throw std::invalid_argument(where + ": state " + std::to_string(i) + " has no name");
      // Written as a negated comparison so that NaN fails too; isfinite then catches infinity.
      if (!(s.length > 0) || !std::isfinite(s.length))
        throw std::invalid_argument(where + ": state '" + s.name +
                                    "' needs a length above 0 seconds");
      s.id = AnimatorId(s.name);
      const auto [it, added] = index.emplace(s.id, static_cast<int>(i));
      if (!added) {
        const std::string& other = layer.states[static_cast<size_t>(it->second)].name;
        throw std::invalid_argument(where + (other == s.name
                                                 ? ": state '" + s.name + "' is declared twice"
                                                 : ": states '" + other + "' and '" + s.name +
                                                       "' have the same identifier; rename one"));
      }
    }
    for (AnimatorState& s : layer.states) {
      // Compile runs again after each edit, so an index left from an earlier run must be cleared
      // when `next` is empty.
      s.nextIndex = -1;
      if (!s.next.empty()) {
        const auto it = index.find(AnimatorId(s.next));
        // A matching id is not enough: an unknown name could share its id with an existing state
        // and would silently resolve to it. The name comparison rules that out, here and in the
        // lookups below.
        if (it == index.end() || layer.states[static_cast<size_t>(it->second)].name != s.next)
          throw std::invalid_argument(where + ": state '" + s.name +
                                      "' hands over to unknown state '" + s.next + "'");
        s.nextIndex = it->second;
      }
      for (AnimatorCurve& c : s.curves) {
        const auto it = parameterIndex.find(AnimatorId(c.parameter));
        if (it == parameterIndex.end() ||
            params[static_cast<size_t>(it->second)].name != c.parameter)
          throw std::invalid_argument(where + ": state '" + s.name +
                                      "' drives unknown parameter '" + c.parameter + "'");
        if (params[static_cast<size_t>(it->second)].kind != AnimatorParameterKind::Float)
          throw std::invalid_argument(where + ": state '" + s.name + "' drives '" + c.parameter +
                                      "', which is not a float parameter");
        c.parameterIndex = it->second;
      }
      for (AnimatorTransition& t : s.transitions) {
        const std::string from = where + ": state '" + s.name + "'";
        const auto target = index.find(AnimatorId(t.to));
        if (target == index.end() || layer.states[static_cast<size_t>(target->second)].name != t.to)
          throw std::invalid_argument(from + " has a transition to unknown state '" + t.to + "'");
        // Names are unique within the layer by now, so equal names mean the same state. Only
        // transitions are held to this; `next` may name its own state.
        if (layer.states[static_cast<size_t>(target->second)].name == s.name)
          throw std::invalid_argument(from + " has a transition to itself");
        // 0 is allowed; negative values, NaN and infinity are not.
        if (!(t.duration >= 0) || !std::isfinite(t.duration))
          throw std::invalid_argument(from + ": a transition duration must be 0 or more");
        if (t.when.empty())
          throw std::invalid_argument(from + ": a transition needs at least one condition");
        t.toIndex = target->second;
        for (AnimatorCondition& c : t.when) {
          const auto it = parameterIndex.find(AnimatorId(c.parameter));
          if (it == parameterIndex.end() ||
              params[static_cast<size_t>(it->second)].name != c.parameter)
            throw std::invalid_argument(from + " tests unknown parameter '" + c.parameter + "'");
          const bool wantsBool = c.test == AnimatorCondition::Test::IsTrue ||
                                 c.test == AnimatorCondition::Test::IsFalse;
          // Both sides must agree: `true` tested on a float parameter gives wantsBool true against
          // a kind that is not Bool, and is refused.
          if (wantsBool !=
              (params[static_cast<size_t>(it->second)].kind == AnimatorParameterKind::Bool))
            throw std::invalid_argument(from + " tests '" + c.parameter + "' as a " +
                                        (wantsBool ? "bool" : "float") +
                                        " parameter, which it is not");
          c.parameterIndex = it->second;
        }
      }
    }
    layer.drivenParameters.clear();
    // Collects the parameters driven by any state of the layer, each once in order of first use:
    // states driving 2, 0 and 0, 3 give 2, 0, 3. The whole layer is covered because a driven
    // parameter falls back to its default while the current state has no curve for it. This must
    // follow the loop above, which sets parameterIndex.
    for (const AnimatorState& s : layer.states)
      for (const AnimatorCurve& c : s.curves)
        if (std::find(layer.drivenParameters.begin(), layer.drivenParameters.end(),
                      c.parameterIndex) == layer.drivenParameters.end())
          layer.drivenParameters.push_back(c.parameterIndex);
    // The first state is the default unless one is named; -1 marks a layer without states, which
    // AddLayer produces.
    layer.defaultIndex = layer.states.empty() ? -1 : 0;
    if (!layer.defaultState.empty()) {
      const auto it = index.find(AnimatorId(layer.defaultState));
      if (it == index.end() ||
          layer.states[static_cast<size_t>(it->second)].name != layer.defaultState)
        throw std::invalid_argument(where + ": unknown default state '" + layer.defaultState + "'");
      layer.defaultIndex = it->second;
    }
  }
  // Reached only when every check has passed, so both tables change together.
  parameterIndex_ = std::move(parameterIndex);
  stateIndex_ = std::move(stateIndex);
}

// Applies `edit` and compiles, or leaves the controller as it was and passes the exception on. The
// lookup tables need no copy because Compile replaces them last; `edit` must therefore change
// nothing but the two item lists. Both lists are copied whole on each call, so the cost of an edit
// grows with the controller.
template <class Edit>
void AnimatorController::EditChecked(Edit edit) {
  std::vector<AnimatorParameter> savedParameters = parameters_.items;
  std::vector<AnimatorLayer> savedLayers = layers_.items;
  try {
    edit();
    Compile();
  } catch (...) {
    parameters_.items = std::move(savedParameters);
    layers_.items = std::move(savedLayers);
    throw;
  }
}

void AnimatorController::AddFloat(std::string name, float defaultValue) {
  EditChecked([&] {
    // The values follow the member order of AnimatorParameter, so reordering its members changes
    // what is built here.
    parameters_.items.push_back(
        {std::move(name), AnimatorParameterKind::Float, defaultValue, false, 0});
  });
}

void AnimatorController::AddBool(std::string name, bool defaultValue) {
  EditChecked([&] {
    AnimatorParameter p;
    p.name = std::move(name);
    p.kind = AnimatorParameterKind::Bool;
    p.defaultBool = defaultValue;
    parameters_.items.push_back(std::move(p));
  });
}

// The new layer has no states yet, so its default index is -1 until AddState gives it one. The
// returned position is what AddState expects.
int AnimatorController::AddLayer(std::string name) {
  EditChecked([&] {
    AnimatorLayer layer;
    layer.name = std::move(name);
    layers_.items.push_back(std::move(layer));
  });
  return static_cast<int>(layers_.items.size()) - 1;
}

// The controller is compiled after each state, so everything the state names must already exist:
// to add A with a transition to B, add B and the tested parameters first. While no default state
// is named, the first one added to a layer is its default.
void AnimatorController::AddState(int layer, AnimatorState state) {
  // Checked before the edit because the lambda indexes the layer list without a check of its own.
  if (layer < 0 || layer >= static_cast<int>(layers_.items.size()))
    throw std::invalid_argument("no layer " + std::to_string(layer));
  EditChecked(
      [&] { layers_.items[static_cast<size_t>(layer)].states.push_back(std::move(state)); });
}

// Each field's own list type selects its codec above, and the deferred compile makes the order of
// the two fields irrelevant.
void AnimatorController::Register(TypeRegistry& registry) {
  registry.Asset<AnimatorController>("AnimatorController")
      .Field("parameters", &AnimatorController::parameters_)
      .Field("layers", &AnimatorController::layers_);
}

}  // namespace engine

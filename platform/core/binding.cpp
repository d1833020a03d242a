/*
 * Runs control bindings and converts them to and from JSON. Loading reads the action, method name
 * and argument at once, then gives LoadComponentRef a callback that checks them against the
 * target's registered method and stores the target. Invoke relies on that check and looks only at
 * whether the target still exists.
 */
#include "platform/core/binding.h"

#include "platform/core/engine.h"

namespace engine {

// A call goes through the component's own engine; the current engine is needed only for the log,
// and without one a dead target is skipped silently.
void Binding::Invoke() const {
  Engine* engine = Engine::Current();
  switch (action) {
    case Action::Call:
      if (Component* c = target.Get()) {
        c->engine().Invoke(*c, method, arg);
      } else if (engine) {
        engine->log().Write("binding skipped: the target of '" + method + "' no longer exists");
      }
      break;
    case Action::Show:
    case Action::Hide:
      if (SceneObject* o = object.Get()) {
        o->SetActive(action == Action::Show);
      } else if (engine) {
        engine->log().Write("binding skipped: the object to show or hide no longer exists");
      }
      break;
  }
}

void InvokeAll(const std::vector<Binding>& bindings) {
  // A copy: a binding may destroy or rebuild the control that holds the list.
  const std::vector<Binding> copy = bindings;
  for (const Binding& b : copy) b.Invoke();
}

void Codec<Binding>::Load(const Json& j, Binding& b, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a binding object");
  if (j.contains("show") || j.contains("hide")) {
    const bool show = j.contains("show");
    // This also refuses an object that has both "show" and "hide".
    if (j.size() != 1) ctx.Fail("a show or hide binding has no other keys");
    b.action = show ? Binding::Action::Show : Binding::Action::Hide;
    PathScope scope(ctx, show ? "show" : "hide");
    Codec<Ref<SceneObject>>::Load(j.at(show ? "show" : "hide"), b.object, ctx);
    return;
  }
  for (const auto& [key, _] : j.items())
    if (key != "call" && key != "method" && key != "arg")
      ctx.Fail("unknown binding key '" + key + "'");
  if (!j.contains("call") || !j.contains("method") || !j.at("method").is_string())
    ctx.Fail("a binding needs \"call\" and \"method\", or \"show\" or \"hide\"");
  b.action = Binding::Action::Call;
  b.method = j.at("method").get<std::string>();
  // A missing "arg" and an explicit null are treated alike: both leave b.arg as it was.
  const Json arg = j.contains("arg") ? j.at("arg") : Json();
  // Integers are tested before numbers in general, because is_number is true for them too; so 3
  // becomes an Int and 3.5 a Float.
  if (arg.is_string())
    b.arg = Value(arg.get<std::string>());
  else if (arg.is_boolean())
    b.arg = Value(arg.get<bool>());
  else if (arg.is_number_integer())
    b.arg = Value(arg.get<int>());
  else if (arg.is_number())
    b.arg = Value(arg.get<float>());
  else if (!arg.is_null())
    ctx.Fail("a binding argument is a string, number or bool");
  const std::string method = b.method;
  Value given = b.arg;
  Binding* target = &b;
  PathScope scope(ctx, "call");
  // Saved while "call" is still on the path, since the callback may run after this scope has
  // closed. It also writes through a pointer to b, so the binding must stay at its address until
  // then.
  const std::string where = ctx.CurrentPath();
  LoadComponentRef(
      j.at("call"), ctx, [](Component*) { return true; },
      [&ctx, target, method, given, where](Component* c) mutable {
        if (!c) ctx.FailAt(where, "a binding needs a target");
        const TypeInfo* type = c->type();
        if (!type) ctx.FailAt(where, "the binding's target has no registered type");
        const MethodInfo* m = type->FindMethod(method);
        if (!m) ctx.FailAt(where, type->name() + " has no method '" + method + "'");
        // An integer literal may feed a float parameter.
        if (m->arg == ArgKind::Float && given.kind() == ArgKind::Int)
          given = Value(static_cast<float>(given.AsInt()));
        // Only Int to Float is converted: 5 given to a float parameter has become 5.0 by now,
        // while 5.5 for an int parameter fails here.
        if (m->arg != ArgKind::None && given.kind() != m->arg)
          ctx.FailAt(where, type->name() + "." + method + " takes " + ArgKindName(m->arg) +
                                ", the binding gives " + ArgKindName(given.kind()));
        if (m->arg == ArgKind::None && given.kind() != ArgKind::None)
          ctx.FailAt(where, type->name() + "." + method + " takes no argument");
        // Written only after every check has passed, and with the converted argument, so Invoke
        // passes the kind the method takes.
        target->arg = given;
        target->target = c;
      });
}

// Show and hide are written as a single key, the only form Load accepts for them.
Json Codec<Binding>::Dump(const Binding& b, DumpContext&) {
  switch (b.action) {
    case Binding::Action::Show:
      return {{"show", DumpObjectRef(b.object.Get())}};
    case Binding::Action::Hide:
      return {{"hide", DumpObjectRef(b.object.Get())}};
    case Binding::Action::Call:
      break;
  }
  Json out = {{"call", DumpComponentRef(b.target.Get())}, {"method", b.method}};
  switch (b.arg.kind()) {
    case ArgKind::None:
      break;
    case ArgKind::String:
      out["arg"] = b.arg.AsString();
      break;
    case ArgKind::Int:
      out["arg"] = b.arg.AsInt();
      break;
    case ArgKind::Float:
      out["arg"] = DumpFloat(b.arg.AsFloat());
      break;
    case ArgKind::Bool:
      out["arg"] = b.arg.AsBool();
      break;
    case ArgKind::Input:
      break;  // content cannot give one (the load refuses it)
  }
  return out;
}

}  // namespace engine

#pragma once
// The demo utilities of the first-person scenes: the slide-out menu and the screenshot key.

namespace engine {
class TypeRegistry;
}

namespace demo {
void RegisterDemoUtilityTypes(engine::TypeRegistry& registry);
}  // namespace demo

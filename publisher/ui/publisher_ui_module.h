#pragma once
// The publisher's interface services: the boot canvas and the background music.

namespace engine {
class TypeRegistry;
}

namespace publisher {
void RegisterPublisherUiTypes(engine::TypeRegistry& registry);
}

#pragma once
// The publisher's interface services: the boot canvas and the background music, the
// pause and tip panels, the host-served service elements and the rewarded-video icon.

namespace engine {
class TypeRegistry;
}

namespace publisher {
void RegisterPublisherUiTypes(engine::TypeRegistry& registry);
}

#include "game/adapter_set.h"

#include <string>

namespace vortello::game {

void AdapterSet::Attach(engine::Scene& scene) {
    Log* log = services_.log;
    scene.SetFailureSink([log](std::string_view line) { log->Error(line); });
}

}  // namespace vortello::game

/*
 * Routes a new scene's failures to crash reporting, then makes it current, since the deployment
 * settings go to whichever world is current.
 */
#include "game/adapter_set.h"

#include <string_view>

#include "progress/configuration.h"

namespace vortello::game {

void AdapterSet::Attach(engine::Scene& scene) {
    CrashReporting* crashReporting = services_.crashReporting;
    scene.SetFailureSink([crashReporting](std::string_view line) { crashReporting->ReportUncaught(line); });
    scene.MakeCurrent();
    Configuration::ApplyDeploymentSettings(deployment_, nullptr);
}

}  // namespace vortello::game

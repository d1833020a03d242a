#pragma once
// Private to the navigation module (and its benchmark): what the navigation world asks
// of DetourCrowd, so the benchmark's raw crowd runs the very same settings.

#include <DetourCrowd.h>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh_settings.h"

namespace nav {

// An agent's crowd parameters: its size and speed, and how it keeps clear of others.
dtCrowdAgentParams CrowdParamsOf(const NavAgent& agent);

// The radius the crowd is made for: its proximity grid has cells three times this wide.
float CrowdGridRadius(const NavMeshBuildSettings& settings);

}  // namespace nav

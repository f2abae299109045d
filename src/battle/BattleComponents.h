#pragma once

class ComponentRegistry;

/// Adds the component types of the battle flow, its camera, steering and HUD to `registry`, so templates can
/// name them.
void registerBattleComponents(ComponentRegistry& registry);

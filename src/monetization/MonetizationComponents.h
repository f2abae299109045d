#pragma once

class ComponentRegistry;

/// Adds the component types of the ad manager, the ad facade, the review prompt, the splash screen and
/// the analytics entry points to `registry`, so templates can name them.
void registerMonetizationComponents(ComponentRegistry& registry);

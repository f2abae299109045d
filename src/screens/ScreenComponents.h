#pragma once

class ComponentRegistry;

/// Adds the component types of the sandbox's to `registry`, so templates can name them.
void registerScreenComponents(ComponentRegistry& registry);

#pragma once

class ComponentRegistry;

/// Adds the component types of the fighters and their parts to `registry`, so templates can name them.
void registerFightComponents(ComponentRegistry& registry);

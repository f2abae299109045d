#pragma once

class ComponentRegistry;

/// Adds the component types of the game's own UI widgets to `registry`, so templates can name them.
void registerWidgetComponents(ComponentRegistry& registry);

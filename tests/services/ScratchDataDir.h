#pragma once

#include "ScratchDir.h"
#include "engine/platform/Files.h"

/// An empty data directory of the test's own, set as the current run's (whose cache paths are
/// worked out from it on their first use), removed with everything in it when the object goes.
class ScratchDataDir {
public:
    ScratchDataDir() { Files::setDataDir(dir_.path); }

private:
    ScratchDir dir_{"stickfight-cache-test"};
};

#pragma once

#include "ScratchDir.h"
#include "engine/platform/Files.h"

// The cache paths are fixed at their first use for the whole process, so every test of this
// binary that touches them shares one scratch data directory. Whichever suite runs first sets it;
// it is removed at exit.
inline void useScratchDataDir()
{
    static const ScratchDir dir("stickfight-cache-test");
    static const bool once = [] {
        Files::setDataDir(dir.path);
        return true;
    }();
    (void)once;
}

// What the sanitizer build's leak check at exit leaves to the system's own libraries. A windowed
// run goes through SDL's video and audio drivers, which load libraries that keep allocations to the
// end of the process or lose them; their reports would fail every windowed run and hide a leak of
// the game's own. Each pattern names one system library that the game never calls, never the game
// or SDL itself, so a leak of the game's is still reported. CMakeLists.txt links this file into
// every program of the sanitizer build (-Wl,--undefined), so no environment variable is needed.
#if defined(__SANITIZE_ADDRESS__)

/// Read by LeakSanitizer at start-up: one `leak:` pattern a line, matched against the library,
/// function and file of every frame of a leak's allocation stack.
extern "C" const char* __lsan_default_suppressions()
{
    // D-Bus, which SDL's PulseAudio driver brings in: 1032 bytes it loses when there is no session
    // bus to reach (a bare X server such as Xvfb).
    return "leak:libdbus-1.so\n";
}

/// In the sanitizer build a library that is closed stays loaded. SDL closes the GL driver before
/// the leak check runs; what the driver's own data still pointed at (240 bytes of Mesa's software
/// driver under Xvfb) would then count as leaked, from frames in no library the check can name any
/// more, so that no pattern could match them.
extern "C" int dlclose(void* /*handle*/)
{
    return 0;
}

#endif

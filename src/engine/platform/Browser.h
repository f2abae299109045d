#pragma once

/// The page around the game when it runs in a web browser; elsewhere every call does nothing.
///
/// The page keeps the data folder in IndexedDB (the browser's file system is in memory and gone on
/// reload): it is read back before the game starts (`web/data.js`), and `persist` writes it back
/// after every change. The page also sees three read-only figures, for tests and the console:
/// `Module._stickfight_report()`, the run report so far as JSON text,
/// `Module._stickfight_scene()`, the name of the scene shown (empty before the first), and
/// `Module.ccall("stickfight_preference", "number", ["string", "number"], [key, default])`.
/// It tells the game when it covers it (a phone held upright) with
/// `Module._stickfight_page_turned(1)` and uncovers it with `(0)`: the game pauses as it does in
/// the background; the call returns 0 while the game's window is not yet open.
class Browser {
public:
    /// Copies the data folder to IndexedDB in the background; writes that come while a copy runs
    /// are taken by one more copy after it.
    static void persist();
};

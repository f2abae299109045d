#pragma once

/// The page around the game when it runs in a web browser; elsewhere every call does nothing.
///
/// The page keeps the data folder in IndexedDB (the browser's file system is in memory and gone on
/// reload): it is read back before the game starts (`web/data.js`), and `persist` writes it back
/// after every change. The page also sees two read-only figures, for tests and the console:
/// `Module._stickfight_report()`, the run report so far as JSON text, and
/// `Module.ccall("stickfight_preference", "number", ["string", "number"], [key, default])`.
class Browser {
public:
    /// Copies the data folder to IndexedDB in the background; writes that come while a copy runs
    /// are taken by one more copy after it.
    static void persist();
};

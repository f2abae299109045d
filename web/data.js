// Runs in the page before the game starts (linked in with --pre-js): points the game at its content
// and keeps its data folder in IndexedDB, read back here and written back by Module.persistData
// after every change (Browser::persist).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dataRoot = '@STICKFIGHT_WEB_DATA_DIR@';
  ENV.STICKFIGHT_ASSETS = '@STICKFIGHT_WEB_ASSET_DIR@';
  ENV.XDG_DATA_HOME = dataRoot;
  FS.mkdir(dataRoot);
  FS.mount(IDBFS, {}, dataRoot);

  var saving = false;
  var again = false;
  var usable = true;
  Module.persistData = function () {
    if (!usable) {
      return;
    }
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) {
        console.error('stickfight: cannot save progress in this browser\'s storage: ' + error);
      }
      if (again) {
        again = false;
        Module.persistData();
      }
    });
  };
  // Whether every change so far is in IndexedDB.
  Module.dataSaved = function () {
    return !saving && !again;
  };

  addRunDependency('stickfight-data');
  FS.syncfs(true, function (error) {
    if (error) {
      // Private windows and some embedded browsers refuse IndexedDB: play on, keep nothing.
      usable = false;
      console.error('stickfight: this browser keeps no storage for the game (' + error +
        '); progress lasts until the page closes');
    }
    removeRunDependency('stickfight-data');
  });
});

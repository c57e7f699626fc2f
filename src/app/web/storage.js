// The data folder (/data) on the browser's IndexedDB: read in before the game starts, written out after each
// save (Module.skypopFlush, called by the game) and when the page goes out of sight. Without IndexedDB (a
// private window may refuse it) the game plays on with a folder that lasts as long as the page.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  try {
    FS.mount(IDBFS, {}, "/data");
  } catch (e) {
    console.error("skypop: no persistent storage: " + e);
    return;
  }
  addRunDependency("skypop-storage");
  FS.syncfs(true, function (err) {
    if (err) console.error("skypop: the saved data could not be read: " + err);
    removeRunDependency("skypop-storage");
  });
});

// One write-out at a time; a flush asked for while one runs makes one more run after it.
(function () {
  var running = false, again = false;
  Module.skypopFlushes = 0;
  Module.skypopFlush = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.error("skypop: the data could not be saved: " + err);
      else Module.skypopFlushes++;
      if (again) {
        again = false;
        Module.skypopFlush();
      }
    });
  };
  // True once every write asked for has reached IndexedDB.
  Module.skypopFlushed = function () { return !running && !again; };
})();

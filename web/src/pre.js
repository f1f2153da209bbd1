// The page's side of the game's file system, run inside the program's loader before main()
// (emcc --pre-js): the console's trace device and the IndexedDB folder that keeps the progress.
// The assets arrive as the preloaded package (ringfall.data).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // /dev/trace: a terminal-like device, so the C library flushes it line by line; each line goes
  // to the console as "trace " followed by the line's JSON.
  var traceDevice = FS.makedev(64, 1);
  TTY.register(traceDevice, {
    put_char: function (tty, val) {
      if (val === null || val === 10) {
        if (tty.output.length) console.log('trace ' + UTF8ArrayToString(tty.output, 0));
        tty.output = [];
      } else if (val !== 0) {
        tty.output.push(val);
      }
    },
    flush: function (tty) {
      if (tty.output.length) console.log('trace ' + UTF8ArrayToString(tty.output, 0));
      tty.output = [];
    },
  });
  FS.mkdev('/dev/trace', traceDevice);

  // /data: the player's progress, filled from IndexedDB before main() and copied back after every
  // frame that saved something (engine/platform/browser_storage_web.cpp) and when the page goes
  // away. A browser that refuses its storage leaves the folder in memory: the game is told.
  var storage = {
    loaded: false,
    refused: false,
    reason: '',
    copying: false,
    again: false,
    copies: 0,
    copy: function () {
      if (!storage.loaded) return;
      if (storage.copying) {
        storage.again = true;
        return;
      }
      storage.copying = true;
      FS.syncfs(false, function (error) {
        storage.copying = false;
        storage.copies++;
        if (error) {
          storage.refused = true;
          storage.reason = describe(error);
        } else {
          storage.refused = false;
        }
        if (storage.again) {
          storage.again = false;
          storage.copy();
        }
      });
    },
  };
  function describe(error) {
    if (!error) return 'unknown reason';
    if (error.name || error.message) return (error.name || 'Error') + ': ' + (error.message || '');
    return String(error);
  }
  Module.ringfallStorage = storage;
  FS.mkdir('/data');
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (error) {
    storage.refused = true;
    storage.reason = describe(error);
    return;
  }
  addRunDependency('ringfall-storage');
  var settled = false;
  function loaded(error) {
    if (settled) return;
    settled = true;
    if (error) {
      storage.refused = true;
      storage.reason = describe(error);
    } else {
      storage.loaded = true;
    }
    removeRunDependency('ringfall-storage');
  }
  try {
    FS.syncfs(true, loaded);
  } catch (error) {
    loaded(error);
  }
  // The page may be closed or frozen without notice once hidden: what was saved goes now.
  var copyNow = function () { storage.copy(); };
  addEventListener('pagehide', copyNow);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') copyNow();
  });
});

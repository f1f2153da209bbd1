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

  // The music: sent as Opus (a tenth of its WAV), decoded here into the WAV the game reads, at the
  // baked clip's rate and length, before main(). A browser that cannot decode it gets the WAV. The
  // decoded WAV is kept in IndexedDB under the encoding's digest: a later start reads it back
  // instead of decoding again (a quarter of a second).
  var musicFile = '/assets/generated/sounds/music.wav';
  var musicCache = {
    open: function () {
      return new Promise(function (resolve, reject) {
        var request = indexedDB.open('ringfall-music', 1);
        request.onupgradeneeded = function () { request.result.createObjectStore('wav'); };
        request.onsuccess = function () { resolve(request.result); };
        request.onerror = function () { reject(request.error); };
      });
    },
    get: function (key) {
      return musicCache.open().then(function (db) {
        return new Promise(function (resolve, reject) {
          var request = db.transaction('wav', 'readonly').objectStore('wav').get(key);
          request.onsuccess = function () { resolve(request.result || null); };
          request.onerror = function () { reject(request.error); };
        });
      }).catch(function () { return null; });
    },
    put: function (key, bytes) {
      musicCache.open().then(function (db) {
        var store = db.transaction('wav', 'readwrite').objectStore('wav');
        store.clear();
        store.put(bytes, key);
      }).catch(function () {});
    },
  };
  addRunDependency('ringfall-music');
  function writeMusic(bytes) {
    FS.mkdirTree('/assets/generated/sounds');
    FS.writeFile(musicFile, bytes);
  }
  function fetchBytes(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      return response.arrayBuffer();
    });
  }
  fetch('music.json')
    .then(function (response) {
      if (!response.ok) throw new Error('music.json: ' + response.status);
      return response.json();
    })
    .then(function (info) {
      return musicCache.get(info.digest).then(function (kept) {
        if (kept) return writeMusic(new Uint8Array(kept));
        return fetchBytes('music.opus').then(function (opus) {
          var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
          var context = new Offline(info.channels, info.samples, info.rate);
          return new Promise(function (resolve, reject) { context.decodeAudioData(opus, resolve, reject); });
        }).then(function (decoded) {
          var bytes = wavBytes(decoded, info);
          writeMusic(bytes);
          musicCache.put(info.digest, bytes.buffer);
        });
      });
    })
    .catch(function (error) {
      console.warn('ringfall: the music could not be decoded (' + describe(error) + '); it comes as WAV');
      return fetchBytes('music.wav').then(function (bytes) { writeMusic(new Uint8Array(bytes)); });
    })
    .catch(function (error) {
      console.warn('ringfall: the game plays without its music (' + describe(error) + ')');
    })
    .then(function () { removeRunDependency('ringfall-music'); });

  // 16-bit PCM WAV of `info.samples` frames (cut or padded with silence) from an AudioBuffer.
  function wavBytes(decoded, info) {
    var channels = info.channels, frames = info.samples;
    var bytes = new Uint8Array(44 + frames * channels * 2);
    var view = new DataView(bytes.buffer);
    function text(at, s) { for (var i = 0; i < s.length; ++i) bytes[at + i] = s.charCodeAt(i); }
    text(0, 'RIFF'); view.setUint32(4, bytes.length - 8, true); text(8, 'WAVE');
    text(12, 'fmt '); view.setUint32(16, 16, true); view.setUint16(20, 1, true);
    view.setUint16(22, channels, true); view.setUint32(24, info.rate, true);
    view.setUint32(28, info.rate * channels * 2, true); view.setUint16(32, channels * 2, true);
    view.setUint16(34, 16, true); text(36, 'data'); view.setUint32(40, frames * channels * 2, true);
    var sources = [];
    for (var c = 0; c < channels; ++c) sources.push(decoded.getChannelData(Math.min(c, decoded.numberOfChannels - 1)));
    var at = 44;
    for (var i = 0; i < frames; ++i) {
      for (var c2 = 0; c2 < channels; ++c2) {
        var v = i < sources[c2].length ? sources[c2][i] : 0;
        v = Math.max(-1, Math.min(1, v));
        view.setInt16(at, v < 0 ? Math.round(v * 32768) : Math.round(v * 32767), true);
        at += 2;
      }
    }
    return bytes;
  }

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

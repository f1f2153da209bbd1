// The page as an installed app: registers the service worker (sw.js) that keeps this build for
// playing offline, says which build runs (the data-build attribute of the page and a console
// line), and tells the player when a new build has been stored: "A new version is ready — it
// starts next time". web/pwa/build.mjs writes the build's content hash here.
//
// The new build's worker takes over once this page's game has shown its first frame, when every
// file this build needs has been loaded: from then on the browser serves the new build, so the
// next start runs it, while the game in play goes on with what it has (it is never reloaded).
'use strict';
(function () {
  var build = '@BUILD@';
  var state = { build: build, worker: 'none', updateReady: false, handedOver: false, error: null };
  window.ringfallPwa = state;
  document.documentElement.setAttribute('data-build', build);
  console.log('ringfall build ' + build);

  // A worker needs a secure page (https, or this machine's own address): elsewhere the page plays
  // as a plain page.
  if (!('serviceWorker' in navigator)) {
    state.worker = 'unavailable';
    return;
  }
  var workers = navigator.serviceWorker;

  function notice(text) {
    var notices = document.getElementById('notices');
    if (!notices) return;
    var item = document.createElement('div');
    item.className = 'notice update';
    item.textContent = text;
    notices.appendChild(item);
    setTimeout(function () { item.remove(); }, 10000);
  }

  /// Calls `then` once the game has shown its first frame (page.js notes it), never if it fails.
  function afterFirstFrame(then) {
    var stats = window.ringfallStats;
    if (stats && stats.firstFrameMs !== null) return then();
    if (stats && stats.failed) return;
    setTimeout(function () { afterFirstFrame(then); }, 250);
  }

  // A worker installed while an older one serves this page holds a new build.
  function waiting(worker) {
    if (!state.updateReady) {
      state.updateReady = true;
      console.log('ringfall: a new version is ready');
      notice('A new version is ready \u2014 it starts next time');
    }
    afterFirstFrame(function () {
      if (state.handedOver) return;
      state.handedOver = true;
      worker.postMessage('take-over');
    });
  }

  function follow(worker) {
    if (!worker) return;
    var check = function () {
      if (worker.state === 'installed' && workers.controller) waiting(worker);
    };
    worker.addEventListener('statechange', check);
    check();
  }

  workers.register('sw.js').then(function (registration) {
    state.worker = 'registered';
    // One stored while another page of the game was open, or found by the browser before this
    // script ran, already waits.
    if (registration.waiting && workers.controller) waiting(registration.waiting);
    follow(registration.installing);
    registration.addEventListener('updatefound', function () { follow(registration.installing); });
    return workers.ready.then(function () { state.worker = 'active'; });
  }).catch(function (error) {
    state.error = String(error);
    console.error('ringfall: the offline copy could not be set up: ' + error);
  });
})();

// The page around the game: the loading bar (the program's code and its data package), the
// notices (flags left out, a failure, the end of a run), the first touch that starts the sound,
// and what a phone's browser must not do while playing (scroll, zoom, select, open menus).
'use strict';
(function () {
  var fill = document.getElementById('loading-fill');
  var loadingText = document.getElementById('loading-text');
  var loading = document.getElementById('loading');
  var notices = document.getElementById('notices');
  var canvas = document.getElementById('canvas');
  var parts = { code: 0, data: 0 };
  var stats = { firstFrameMs: null, ended: false, failed: null, flagErrors: [] };
  window.ringfallStats = stats;

  function showProgress() {
    var fraction = (parts.code + parts.data) / 2;
    fill.style.width = Math.round(fraction * 100) + '%';
    loading.setAttribute('aria-valuenow', String(Math.round(fraction * 100)));
  }

  function notice(text, kind) {
    var item = document.createElement('div');
    item.className = 'notice' + (kind ? ' ' + kind : '');
    item.textContent = text;
    notices.appendChild(item);
    return item;
  }

  // The program's code, counted as it arrives, compiled as it streams (so a warm start uses the
  // browser's compiled-code cache).
  function instantiateWasm(imports, done) {
    fetch('ringfall.wasm', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('ringfall.wasm: ' + response.status);
      var total = Number(response.headers.get('x-decoded-length') || response.headers.get('content-length')) || 0;
      var counted = response.clone();
      if (counted.body && total > 0) {
        var reader = counted.body.getReader();
        var got = 0;
        (function pump() {
          reader.read().then(function (step) {
            if (step.done) { parts.code = 1; showProgress(); return; }
            got += step.value.length;
            parts.code = Math.min(1, got / total);
            showProgress();
            pump();
          });
        })();
      }
      return WebAssembly.instantiateStreaming(response, imports);
    }).then(function (result) {
      parts.code = 1;
      showProgress();
      done(result.instance, result.module);
    }).catch(function (error) {
      fail('The game could not be loaded: ' + error);
    });
    return {};
  }

  function fail(text) {
    stats.failed = text;
    loadingText.textContent = text;
    notice(text, 'error');
    console.error('ringfall: ' + text);
  }

  // What the program tells the page (app/web_main.cpp).
  function fromGame(what, text) {
    if (what === 'first-frame') {
      stats.firstFrameMs = performance.now(); // since the navigation started
      fill.style.width = '100%';
      loading.classList.add('done');
      setTimeout(function () { loading.style.display = 'none'; }, 300); // after its fade
      canvas.focus();
    } else if (what === 'flag-error') {
      stats.flagErrors.push(text);
      var item = notice(text, 'error');
      setTimeout(function () { item.remove(); }, 8000);
    } else if (what === 'ended') {
      stats.ended = true;
      notice('The run has ended (its level budget is spent). Reload to play again.');
    } else if (what === 'failed') {
      fail('The game stopped: ' + text);
    }
  }

  // A browser that draws with a software renderer (no usable GPU: SwiftShader, llvmpipe) keeps
  // its frame rate only at one pixel per CSS pixel; a GPU takes up to two (library_ringfall.js).
  function softwareRenderer() {
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return null;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /SwiftShader|llvmpipe|softpipe|software/i.test(name) ? name : null;
    } catch (e) {
      return null;
    }
  }
  var software = softwareRenderer();
  stats.softwareRenderer = software;

  window.Module = {
    canvas: canvas,
    instantiateWasm: instantiateWasm,
    ringfallPage: fromGame,
    ringfallPixelRatioCap: software ? 1 : 2,
    // The data package reports "Downloading data... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) {
        parts.data = Number(m[1]) / Number(m[2]);
        showProgress();
      } else if (text === '') {
        parts.data = 1;
        showProgress();
      }
    },
    onAbort: function (what) { fail('The game stopped: ' + what); },
  };

  // Browsers start sound only from a gesture: the first touch, click or key resumes it.
  function resumeSound() {
    var sdl = window.Module && window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['touchend', 'pointerdown', 'keydown'].forEach(function (type) {
    addEventListener(type, resumeSound, { capture: true, passive: true });
  });

  // No context menu, pinch, double-tap zoom, pull to refresh or text selection while playing.
  addEventListener('contextmenu', function (e) { e.preventDefault(); });
  addEventListener('gesturestart', function (e) { e.preventDefault(); });
  addEventListener('selectstart', function (e) { e.preventDefault(); });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });
})();

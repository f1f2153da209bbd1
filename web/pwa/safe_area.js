// The part of the screen no notch, rounded corner or system bar covers, as the browser gives it
// (env(safe-area-inset-*), in CSS pixels, non-zero with viewport-fit=cover on such a phone). A
// probe element is padded by the insets through custom properties and its computed padding read
// at the start and after every resize or rotation, into Module.ringfallSafeArea with the page's
// size; the game reads it every frame (app/page_safe_area_web.cpp).
'use strict';
(function () {
  var Module = window.Module;
  if (!Module) return;
  var probe = document.createElement('div');
  probe.id = 'safe-area-probe';
  probe.setAttribute('aria-hidden', 'true');
  probe.style.cssText = [
    'position: fixed', 'left: 0', 'top: 0', 'width: 0', 'height: 0', 'visibility: hidden', 'pointer-events: none',
    '--safe-top: env(safe-area-inset-top, 0px)', '--safe-right: env(safe-area-inset-right, 0px)',
    '--safe-bottom: env(safe-area-inset-bottom, 0px)', '--safe-left: env(safe-area-inset-left, 0px)',
    'padding: var(--safe-top) var(--safe-right) var(--safe-bottom) var(--safe-left)',
  ].join('; ');
  document.body.appendChild(probe);
  var canvas = document.getElementById('canvas');

  function read() {
    var style = getComputedStyle(probe);
    var px = function (value) { return parseFloat(value) || 0; };
    Module.ringfallSafeArea = {
      left: px(style.paddingLeft),
      top: px(style.paddingTop),
      right: px(style.paddingRight),
      bottom: px(style.paddingBottom),
      width: (canvas && canvas.clientWidth) || innerWidth,
      height: (canvas && canvas.clientHeight) || innerHeight,
    };
  }
  read();
  addEventListener('resize', read);
  addEventListener('orientationchange', function () { requestAnimationFrame(read); });
  if (window.visualViewport) visualViewport.addEventListener('resize', read);
})();

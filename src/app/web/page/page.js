// The page around the game: the download's progress, the canvas at the screen's real pixels,
// the game's server (the one that served the page), audio and fullscreen on the first tap, the
// state dump for tests, and the service worker for play offline.
'use strict';
(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var text = document.getElementById('loading-text');

  function progress(done, total, what) {
    var pct = total > 0 ? Math.min(100, Math.round(100 * done / total)) : 0;
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
    text.textContent = what + (total > 0 ? ' ' + pct + '%' : '');
  }

  // Arguments from the address (?arg=--headless&arg=--frames&arg=600) replay a desktop run.
  var params = new URLSearchParams(location.search);
  var args = params.getAll('arg');
  var served = location.protocol === 'http:' || location.protocol === 'https:';
  // The server that served the page keeps the board and collects the events; offline, the
  // game keeps its board on the device.
  if (served && navigator.onLine !== false && args.indexOf('--leaderboard-url') < 0 && args.indexOf('--headless') < 0)
    args.push('--leaderboard-url', location.origin, '--analytics-url', location.origin);

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.log(t); },
    setStatus: function (s) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(s || '');
      if (m) progress(+m[1], +m[2], 'Loading');
      else if (s) text.textContent = s;
    },
    onRuntimeInitialized: function () {
      progress(1, 1, 'Starting');
    },
    onFirstFrame: function () {
      loading.classList.add('done');
      window.geckoFirstFrameAt = performance.now();
    },
    onExit: function (code) { window.geckoExitCode = code; },
    onDataSaved: function () { Module.geckoDataSaved = true; },
  };

  // The state dump of the desktop's --dump-state, as an object.
  window.geckoState = function () {
    var ptr = Module._gecko_state_dump();
    if (!ptr) return null;
    var json = Module.UTF8ToString(ptr);
    Module._free(ptr);
    return JSON.parse(json);
  };

  // The insets CSS gives (notch, gesture bar), in the canvas's pixels. The game asks every
  // frame, and a computed style costs the page a style pass: they are worked out again only
  // after the page or the canvas changed size (rotation, browser bars, SDL's canvas resize).
  var insets = null, insetsFor = '';
  function dropInsets() { insets = null; }
  window.addEventListener('resize', dropInsets);
  window.addEventListener('orientationchange', dropInsets);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', dropInsets);
  window.geckoSafeArea = function () {
    var size = canvas.width + 'x' + canvas.height;
    if (insets && insetsFor === size) return insets;
    var s = getComputedStyle(document.getElementById('safe-area'));
    var scale = canvas.width / Math.max(1, canvas.clientWidth);
    insets = [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(function (v) {
      return (parseFloat(v) || 0) * scale;
    });
    insetsFor = size;
    return insets;
  };

  // Browsers hold sound until a gesture, and grant fullscreen and orientation only then.
  var unlocked = false;
  function firstGesture() {
    if (unlocked) return;
    unlocked = true;
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
    var el = document.documentElement;
    if (el.requestFullscreen && !document.fullscreenElement && params.get('fullscreen') !== '0') {
      el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
      }).catch(function () {});
    }
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (t) {
    window.addEventListener(t, firstGesture, { capture: true, passive: true });
  });
  window.geckoAudioState = function () {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    return ctx ? ctx.state : 'none';
  };
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

  if ('serviceWorker' in navigator && served && params.get('sw') !== '0') {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.log('No offline play: ' + e); });
  }
})();

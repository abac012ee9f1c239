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
    var pct = total > 0 ? Math.min(100, Math.floor(100 * done / total + 1e-6)) : 0;
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
    text.textContent = what + (total > 0 ? ' ' + pct + '%' : '');
  }

  // The download: the code, the wasm and the content together, each weighed by its bytes on the
  // wire (scripts/web.sh writes the sizes: plain and gzip).
  var SIZES = __GECKO_SIZES__;
  var loaded = { total: 0, done: 0, files: {}, steps: [] };
  window.geckoLoading = loaded;
  Object.keys(SIZES).forEach(function (f) { loaded.total += SIZES[f][1]; loaded.files[f] = 0; });
  function count(file, bytes) {
    // Bytes come decoded: as a share of the plain file, in bytes on the wire.
    var share = Math.min(1, bytes / SIZES[file][0]) * SIZES[file][1];
    loaded.done += share - loaded.files[file];
    loaded.files[file] = share;
    progress(loaded.done, loaded.total, 'Loading');
    var pct = Math.floor(100 * loaded.done / loaded.total + 1e-6);
    if (loaded.steps[loaded.steps.length - 1] !== pct) loaded.steps.push(pct);
  }
  function download(file) {
    return fetch(file).then(function (r) {
      if (!r.ok) throw new Error(file + ': HTTP ' + r.status);
      var reader = r.body.getReader(), parts = [], got = 0;
      function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            count(file, SIZES[file][0]);
            return all;
          }
          parts.push(step.value);
          got += step.value.length;
          count(file, got);
          return next();
        });
      }
      return next();
    });
  }

  // Arguments from the address (?arg=--headless&arg=--frames&arg=600) replay a desktop run.
  var params = new URLSearchParams(location.search);
  var args = params.getAll('arg');
  var served = location.protocol === 'http:' || location.protocol === 'https:';
  // The server that served the page keeps the board and collects the events; offline, the
  // game keeps its board on the device.
  if (served && navigator.onLine !== false && args.indexOf('--leaderboard-url') < 0 && args.indexOf('--headless') < 0)
    args.push('--leaderboard-url', location.origin, '--analytics-url', location.origin);

  // What a page or a test set up before this one (files written before main, in preRun) is kept.
  var before = window.Module || {};
  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [].concat(before.preRun || []),
    print: function (t) { console.log(t); },
    printErr: function (t) { console.log(t); },
    setStatus: function (s) { if (s) text.textContent = s; },
    onRuntimeInitialized: function () {
      progress(1, 1, 'Starting');
    },
    onFirstFrame: function () {
      loading.classList.add('done');
      window.geckoFirstFrameAt = performance.now();
    },
    onExit: function (code) { window.geckoExitCode = code; },
    // The wasm and the content from the download above, not fetched a second time.
    instantiateWasm: function (imports, receive) {
      wasm.then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
        .then(function (r) { receive(r.instance, r.module); })
        .catch(function (e) { text.textContent = 'Cannot start the game: ' + e; });
      return {};
    },
    getPreloadedPackage: function (name) { return name === 'gecko.data' && content ? content.buffer : null; },
    onDataSaved: function () { Module.geckoDataSaved = true; },
  };

  var content = null;
  var wasm = download('gecko.wasm');
  Promise.all([download('gecko.js'), download('gecko.data'), wasm]).then(function (got) {
    content = got[1];
    // The code runs from its own file (the page allows no script from elsewhere); this second
    // request is answered by the cache.
    var script = document.createElement('script');
    script.src = 'gecko.js';
    document.body.appendChild(script);
  }).catch(function (e) { text.textContent = 'Cannot load the game: ' + e.message; });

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
    // A touch grants the page its gesture when the finger lifts, not when it lands.
    if (unlocked || (navigator.userActivation && !navigator.userActivation.isActive)) return;
    unlocked = true;
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
    var el = document.documentElement;
    // What the browser granted, for the tests and for a look in the console.
    var granted = window.geckoScreenLock = { fullscreen: 'not asked', portrait: 'not asked' };
    if (!el.requestFullscreen) granted.fullscreen = 'not supported';
    if (el.requestFullscreen && !document.fullscreenElement && params.get('fullscreen') !== '0') {
      granted.fullscreen = 'asked';
      el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        granted.fullscreen = 'granted';
        if (!screen.orientation || !screen.orientation.lock) return Promise.reject(new Error('not supported'));
        granted.portrait = 'asked';
        return screen.orientation.lock('portrait').then(function () { granted.portrait = 'locked'; });
      }).catch(function (e) {
        if (granted.fullscreen === 'asked') granted.fullscreen = 'refused: ' + e.message;
        else granted.portrait = 'refused: ' + e.message;
        console.log('Screen: fullscreen ' + granted.fullscreen + ', portrait ' + granted.portrait);
      });
    }
  }
  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (t) {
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

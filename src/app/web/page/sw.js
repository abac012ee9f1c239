// Offline play: the game's files are kept at install and answered from the cache; the board and
// the collector (/v1/) always go to the network (offline, the game keeps its own board and
// spools its events). The build stamps its version, so a new build replaces the old cache.
'use strict';
var VERSION = '__GECKO_BUILD__';
var CACHE = 'gecko-run-' + VERSION;
var FILES = ['./', 'index.html', 'page.js', 'gecko.css', 'gecko.js', 'gecko.wasm', 'gecko.data',
             'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('gecko-run-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET') return;
  var url = new URL(req.url);
  if (url.origin !== location.origin || url.pathname.indexOf('/v1/') >= 0) return;
  var scope = new URL(self.registration.scope);
  if (url.pathname.indexOf(scope.pathname) !== 0) return;
  event.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(req, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(req);
    });
  }));
});

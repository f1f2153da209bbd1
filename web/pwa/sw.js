// The game page's service worker: keeps every file of one build in the browser's cache, so that
// after the first visit the game starts and plays with no network. Each build has a cache of its
// own, named after its content hash (web/pwa/build.mjs writes the hash and the file list here).
// A new build is stored beside the old one while the old one plays; it takes over when the page
// asks (once its game has loaded everything, see pwa.js) or once no page of the old build is
// open, and then the old cache goes.
'use strict';
const BUILD = '@BUILD@';
const FILES = ['@FILES@'];
const PREFIX = 'ringfall-';
const CACHE = PREFIX + BUILD;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache: the files must be this build's, not ones kept from the last.
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: 'no-cache' })))),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The build's own files come from its cache; anything else goes to the network as it would
// without a worker. A page's address keeps its flags in the query: every address of the page
// itself is index.html.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name;
  try {
    name = decodeURIComponent(url.pathname.slice(scope.pathname.length)) || 'index.html';
  } catch {
    return; // not an address of the build's files
  }
  if (!FILES.includes(name)) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(name))
      .then((stored) => stored || fetch(request)),
  );
});

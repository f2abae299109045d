// Keeps the game's files in the browser's cache storage, so that after a first visit the game
// starts and plays without a network. The build writes the version below, a hash of every file
// listed, so a new build fills a cache of its own and the page never mixes the files of two builds.
'use strict';

const VERSION = '@STICKFIGHT_WEB_VERSION@';
const CACHE = 'stickfight-' + VERSION;
const FILES = [@STICKFIGHT_WEB_FILES@];

self.addEventListener('install', (event) => {
  // Checked with the server (usually a "not modified" for what the page has just loaded): the
  // browser's HTTP cache may hold another build's files.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // A page that runs an older build loaded all of its files at its start: their cache can go.
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('stickfight-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) {
    return; // the network's, as without this worker
  }
  // The page's address carries the game's options (?scene=Duel): every one is the same page.
  const key = request.mode === 'navigate' ? new URL('./', self.location).href : url.href.split('?')[0];
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});

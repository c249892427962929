// tplot's service worker: the page's files kept for use offline, fetched once per build. The
// build writes in its own name for this build (a hash of the files) and the files; a new build
// is a new worker, which replaces this one's cache as it starts.
'use strict';
const prefix = 'tplot ' + self.registration.scope + ' ';
const cache = prefix + '@TPLOT_BUILD@';
const files = [@TPLOT_FILES@];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(cache).then(c => c.addAll(files)).then(() => self.skipWaiting()));
});

// Only this page's older caches go: another copy of the page elsewhere on the origin keeps its.
self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
                      .then(keys => Promise.all(keys.filter(k => k.startsWith(prefix) && k !== cache)
                                                    .map(k => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

// The page's files from the cache, anything else from the network.
self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cache)
                        .then(c => c.match(event.request, {ignoreSearch: true}))
                        .then(hit => hit || fetch(event.request)));
});

// The service worker: keeps every file of one build so that the game starts and plays offline after the first visit.
// scripts/web writes the build's name and its files into the two lines below; a new build is a new worker, which
// keeps its files beside the old ones and waits until the page asks it to take over (the player's "Restart"), so a
// page never mixes two builds. The leaderboard and anything else not listed go to the network as usual.
'use strict';
const BUILD = '@BUILD@';
const FILES = ['@FILES@'];
const CACHE = 'quobble-' + BUILD;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE)
                        .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'}))))
                        .then(() => {
                            // The first build on this device needs nobody's leave.
                            if (!self.registration.active) return self.skipWaiting();
                            return undefined;
                        }));
});

self.addEventListener('message', (event) => {
    if (event.data && event.data.type === 'activate') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
                        .then((keys) => Promise.all(
                                  keys.filter((k) => k.startsWith('quobble-') && k !== CACHE).map((k) => caches.delete(k))))
                        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const url = new URL(request.url), scope = new URL(self.registration.scope);
    if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
    const file = url.pathname.slice(scope.pathname.length) || 'index.html';
    if (!FILES.includes(file)) return;
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(file).then((kept) => kept || fetch(request))));
});

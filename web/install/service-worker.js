// Keeps the page and its install files in the browser, so that it opens with no network after
// the first visit. Each build has its own cache; the page's own name comes in the script's URL.
const CACHE = 'veldoran-' + VERSION;
const PAGE = new URL(self.location.href).searchParams.get('page') || 'veldoran.html';
const FILES = [PAGE, ...INSTALL_FILES];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  const stale = (name) => name.startsWith('veldoran-') && name !== CACHE;
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter(stale).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The cache first: a slow or absent network never delays the page.
async function answer(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request, { ignoreSearch: true });
  if (kept) return kept;
  try {
    return await fetch(request);
  } catch (failure) {
    if (request.mode === 'navigate') return cache.match(PAGE);
    throw failure;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});

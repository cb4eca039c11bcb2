// Over http(s) the page offers itself as an app and keeps itself for offline use; from disk
// (file://) a manifest cannot be read and a service worker cannot register, so it does neither.
export const MANIFEST_FILE = 'veldoran.webmanifest';
export const SERVICE_WORKER_FILE = 'veldoran-sw.js';
export const TOUCH_ICON_FILE = 'veldoran-touch-180.png';

export function isServed(location) {
  return location.protocol === 'http:' || location.protocol === 'https:';
}

function addLink(document, rel, href) {
  const link = document.createElement('link');
  link.rel = rel;
  link.href = href;
  document.head.append(link);
}

// Returns the worker's registration, or null where there is none to be had.
export async function offerInstall({ document, location, navigator }) {
  if (!isServed(location)) return null;
  addLink(document, 'manifest', MANIFEST_FILE);
  addLink(document, 'apple-touch-icon', TOUCH_ICON_FILE);
  // Plain http away from this machine is not a secure context: no worker there.
  if (!navigator.serviceWorker) return null;
  const page = location.pathname.split('/').pop();
  const script = `${SERVICE_WORKER_FILE}?page=${encodeURIComponent(page || './')}`;
  try {
    return await navigator.serviceWorker.register(script, { scope: './' });
  } catch {
    return null; // the page works as before, only not offline
  }
}

// A phone for the browser tests: its screen, and typing through the on-screen keypad only.
import { waitUntilSettled } from './browser.mjs';

export const PHONE_LANDSCAPE = {
  width: 844,
  height: 390,
  deviceScaleFactor: 1,
  isMobile: true,
  hasTouch: true,
  isLandscape: true,
};
export const PHONE_PORTRAIT = { ...PHONE_LANDSCAPE, width: 390, height: 844, isLandscape: false };
// A larger phone held upright, CSS pixels at scale 1 (as every engine can show it).
export const PHONE_UPRIGHT = { width: 412, height: 915, deviceScaleFactor: 1 };

// Makes a page a phone's, held in `viewport`: for openProgram's `prepare`.
export const asPhone =
  (viewport = PHONE_LANDSCAPE) =>
  (page) =>
    page.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' });

const LABELS = new Map([
  ['\r', 'Ввод'],
  ['\x1b', 'Сброс'],
  ['\b', '⌫'],
]);

// Taps the keypad's key for each character of `keys`; waits for the screen after each ENTER.
export async function tapKeys(page, keys) {
  for (const key of keys) {
    const label = LABELS.get(key) ?? key;
    const [button] = await page.$$(`xpath/.//div[@id="panel"]//button[text()=${JSON.stringify(label)}]`);
    if (!button) throw new Error(`no keypad key for ${JSON.stringify(key)}`);
    await button.tap();
    if (key === '\r') await waitUntilSettled(page);
  }
}

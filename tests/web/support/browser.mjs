// Headless Chromium for the browser tests, with a phone to emulate.
import puppeteer from 'puppeteer-core';

export const PHONE_LANDSCAPE = {
    width: 844,
    height: 390,
    deviceScaleFactor: 1,
    isMobile: true,
    hasTouch: true,
    isLandscape: true,
};
export const PHONE_PORTRAIT = { ...PHONE_LANDSCAPE, width: 390, height: 844, isLandscape: false };

export function launchBrowser() {
    // headless: true starts Chromium with --headless=new.
    const args = ['--autoplay-policy=user-gesture-required'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        args,
    });
}

// The headless Chromium that the page's tests and its start benchmark
// drive: Debian's, through playwright-core from web/package-lock.json.

import { chromium } from 'playwright-core';

export const chromiumPath = process.env.CODEFORGE_CHROMIUM || '/usr/bin/chromium';

export async function launch() {
  // playwright-core gives each launch a fresh, temporary profile of its own.
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
}

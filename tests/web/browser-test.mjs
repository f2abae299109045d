// Plays the web build in a real browser: Chromium, headless, driven through Playwright.
//
//   node tests/web/browser-test.mjs SITE_DIR [SHOT.png]
//
// Serves SITE_DIR on 127.0.0.1, opens the level battle of a fresh profile, taps the guide away,
// drags the fighter about, and checks that the battle clock ran and the canvas shows the fighters.
// SHOT.png, when given, keeps the canvas as the test saw it. Then it closes the browser, starts it again on the same profile and checks that the progress
// stored in the first run is still there. Chromium is the one on PATH, or $CHROMIUM.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const [site, shot] = process.argv.slice(2);
if (!site || !statSync(join(site, 'index.html'), { throwIfNoEntry: false })) {
  console.error('usage: node browser-test.mjs SITE_DIR (the folder with index.html)');
  process.exit(2);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  const file = join(site, path === '/' ? 'index.html' : path);
  try {
    const body = readFileSync(file);
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = `http://127.0.0.1:${server.address().port}/?seed=7`;

const executablePath =
  process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const profile = mkdtempSync(join(tmpdir(), 'stickfight-browser-'));
// Without these, Chromium keeps trying to reach the network at start.
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--enable-unsafe-swiftshader'];

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) {
    passed++;
    console.log(`ok   ${name}`);
  } else {
    failed++;
    console.log(`FAIL ${name}: ${detail}`);
  }
}

async function openGame() {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args, viewport: { width: 1280, height: 720 }, hasTouch: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  page.on('console', (message) => {
    if (message.type() === 'error') {
      console.log(`  page: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
  await page.goto(address);
  await battleShown(page);
  return { context, page };
}

// The level battle publishes its figures from its first frame on.
const battleShown = (page) => page.waitForFunction(
  () => typeof Module !== 'undefined' && Module.calledRun &&
    'timeCount' in JSON.parse(Module.UTF8ToString(Module._stickfight_report())),
  null, { timeout: 120000 });

const report = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._stickfight_report())));
const preference = (page, key) =>
  page.evaluate((k) => Module.ccall('stickfight_preference', 'number', ['string', 'number'], [k, -1]), key);

/// Counts the canvas's pixels that are neither the arena's background nor close to it: the
/// fighters' bodies, weapons and the health bars.
async function figurePixels(page) {
  const image = await page.locator('#canvas').screenshot();
  if (shot) {
    writeFileSync(shot, image);
  }
  const png = image.toString('base64');
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    // The middle band of the screen, below the health bars and above the floor.
    const top = Math.round(image.height * 0.25);
    const band = context.getImageData(0, top, image.width, Math.round(image.height * 0.5)).data;
    const counts = new Map();
    for (let i = 0; i < band.length; i += 4) {
      const key = (band[i] >> 4) << 8 | (band[i + 1] >> 4) << 4 | band[i + 2] >> 4;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const background = Math.max(...counts.values());
    return { total: band.length / 4, other: band.length / 4 - background };
  }, png);
}

try {
  let { context, page } = await openGame();
  const box = await page.locator('#canvas').boundingBox();
  check('the canvas fills the window', box.width === 1280 && box.height === 720, JSON.stringify(box));

  // The guide of a fresh profile waits for a tap; then a 3-2-1 countdown starts the fight.
  check('a fresh profile shows the guide', (await preference(page, 'user_guide_finish')) !== 1, 'already finished');
  // A finger taps it away; the mouse steers below, so both reach the game.
  await page.waitForTimeout(1500);
  await page.touchscreen.tap(640, 400);
  await page.waitForTimeout(500);
  check('a tap takes the guide away', (await preference(page, 'user_guide_finish')) === 1, 'not finished');
  // Headless Chromium lets sound start before any gesture, so only the state after it is checked.
  const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check('the sound is on after the first tap', audio === 'running', `the audio context is ${audio}`);
  await page.waitForTimeout(3500);

  // Drag the fighter about for a few seconds, as a player would.
  const before = (await report(page)).timeCount;
  for (let drag = 0; drag < 3; drag++) {
    await page.mouse.move(640, 360);
    await page.mouse.down();
    for (let step = 0; step <= 30; step++) {
      const angle = (step / 30) * 2 * Math.PI + drag;
      await page.mouse.move(640 + 250 * Math.cos(angle), 360 + 150 * Math.sin(angle));
      await page.waitForTimeout(40);
    }
    await page.mouse.up();
  }
  const after = await report(page);
  check('the battle clock advances while the fight runs', after.timeCount >= before + 2,
    `from ${before} to ${after.timeCount} s`);

  const pixels = await figurePixels(page);
  check('the canvas shows the fighters', pixels.other > pixels.total * 0.002 && pixels.other < pixels.total * 0.6,
    `${pixels.other} of ${pixels.total} pixels differ from the background`);

  // The game draws at the window's size, whatever it becomes.
  await page.setViewportSize({ width: 900, height: 600 });
  await page.waitForTimeout(1000);
  const drawn = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check('the game follows the window\'s size', drawn[0] === 900 && drawn[1] === 600, `draws at ${drawn.join('x')}`);

  // Everything stored must be in IndexedDB before the browser goes.
  await page.waitForFunction(() => Module.dataSaved(), null, { timeout: 10000 });
  await context.close();

  ({ context, page } = await openGame());
  check('the progress survives a browser restart', (await preference(page, 'user_guide_finish')) === 1,
    'the guide is to be shown again');
  await page.reload();
  await battleShown(page);
  check('the progress survives a reload', (await preference(page, 'user_guide_finish')) === 1,
    'the guide is to be shown again');
  await context.close();
} catch (error) {
  check('the browser test runs to its end', false, error.message);
} finally {
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);

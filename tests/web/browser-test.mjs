// Plays the web build in a real browser: Chromium, headless, driven through Playwright.
//
//   node tests/web/browser-test.mjs SITE_DIR [SHOT.png]
//
// Serves SITE_DIR on 127.0.0.1 and opens the page as a new player would: the entry scene of a fresh
// profile is the tutorial battle; the test taps the guide away, drags the fighter about, and checks
// that the battle clock ran and the canvas shows the fighters. SHOT.png, when given, keeps the
// canvas as the test saw it, and SHOT-portrait.png the page on a phone held upright. Then it closes
// the browser, starts it again on the same profile and checks that the progress stored in the first
// run is still there and that this second visit goes through the splash screen to home; cuts the
// network and checks that the game still starts and plays from what its service worker kept; and
// holds a phone upright, before and during a battle, which covers the game with a request to turn
// it and pauses the battle.
// Chromium is the one on PATH, or $CHROMIUM.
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

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
// While true, the server hangs up on every request, as a network that is gone.
let serverDown = false;
const server = createServer((request, response) => {
  if (serverDown) {
    request.socket.destroy();
    return;
  }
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
const origin = `http://127.0.0.1:${server.address().port}/`;
const address = `${origin}?seed=7`;
const battleAddress = `${origin}?scene=OneLevel_gaint&seed=7`;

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

const phone = { viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true };

async function openBrowser(device = { viewport: { width: 1280, height: 720 }, hasTouch: true }) {
  const context = await chromium.launchPersistentContext(profile, { executablePath, headless: true, args, ...device });
  const page = context.pages()[0] || (await context.newPage());
  page.on('console', (message) => {
    if (message.type() === 'error') {
      console.log(`  page: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
  return { context, page };
}

async function openGame() {
  const opened = await openBrowser();
  await opened.page.goto(address);
  await battleShown(opened.page);
  return opened;
}

// The level battle publishes its figures from its first frame on.
const battleShown = (page) => page.waitForFunction(
  () => typeof Module !== 'undefined' && Module.calledRun &&
    'timeCount' in JSON.parse(Module.UTF8ToString(Module._stickfight_report())),
  null, { timeout: 120000 });

const sceneShown = (page) => page.evaluate(() =>
  typeof Module !== 'undefined' && Module.calledRun ? Module.UTF8ToString(Module._stickfight_scene()) : '');

/// The scenes the page shows from now until `last` (or 120 s), each once, in order.
async function scenesUntil(page, last) {
  const seen = [];
  const until = Date.now() + 120000;
  while (seen.at(-1) !== last && Date.now() < until) {
    const scene = await sceneShown(page).catch(() => '');
    if (scene && scene !== seen.at(-1)) {
      seen.push(scene);
    }
    await page.waitForTimeout(100);
  }
  return seen;
}

/// Drags the fighter round in circles for about 4 s, as a player would; the battle clock's advance.
async function fight(page, centre) {
  const before = (await report(page)).timeCount;
  for (let drag = 0; drag < 3; drag++) {
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.down();
    for (let step = 0; step <= 30; step++) {
      const angle = (step / 30) * 2 * Math.PI + drag;
      await page.mouse.move(centre.x + centre.x * 0.4 * Math.cos(angle), centre.y + centre.y * 0.4 * Math.sin(angle));
      await page.waitForTimeout(40);
    }
    await page.mouse.up();
  }
  return (await report(page)).timeCount - before;
}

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
  check('a first visit opens the tutorial battle', (await sceneShown(page)) === 'OneLevel_gaint', await sceneShown(page));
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
  // Every clip, as the page's mixer decodes it (Ogg Vorbis), to its full length.
  const sounds = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._stickfight_sounds())));
  const clips = Object.entries(sounds.clips);
  const unplayable = clips.filter(([, clip]) => !(clip.length > 0.01 && Math.abs(clip.playable - clip.length) < 0.001));
  check('the mixer decodes every sound', sounds.deviceOpen && clips.length >= 9 && unplayable.length === 0,
    JSON.stringify(sounds));
  await page.waitForTimeout(3500);

  // Drag the fighter about for a few seconds, as a player would.
  const fought = await fight(page, { x: 640, y: 360 });
  check('the battle clock advances while the fight runs', fought >= 2, `it ran ${fought} s`);

  const pixels = await figurePixels(page);
  check('the canvas shows the fighters', pixels.other > pixels.total * 0.002 && pixels.other < pixels.total * 0.6,
    `${pixels.other} of ${pixels.total} pixels differ from the background`);

  // The game draws at the window's size, whatever it becomes.
  await page.setViewportSize({ width: 900, height: 600 });
  await page.waitForTimeout(1000);
  const drawn = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check('the game follows the window\'s size', drawn[0] === 900 && drawn[1] === 600, `draws at ${drawn.join('x')}`);

  // The page is an app to install: its manifest names the game and its icons, in full screen
  // and landscape, and a service worker keeps every file the game needs.
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const body = await (await fetch(link.href)).json();
    const icons = await Promise.all(body.icons.map(async (icon) => {
      const image = new Image();
      image.src = new URL(icon.src, link.href).href;
      await image.decode();
      return `${image.naturalWidth}x${image.naturalHeight}` === icon.sizes;
    }));
    return { name: body.name, display: body.display, orientation: body.orientation, icons };
  });
  check('the manifest makes an app of the game', manifest.name === 'Stick Fight' && manifest.display === 'fullscreen' &&
    manifest.orientation === 'landscape' && manifest.icons.length >= 2 && manifest.icons.every((ok) => ok),
    JSON.stringify(manifest));
  const kept = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const names = (await caches.keys()).filter((name) => name.startsWith('stickfight-'));
    const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => r.url) : [];
    return { active: registration.active !== null, names, files };
  });
  const wanted = ['', 'index.html', 'stickfight.js', 'stickfight.wasm', 'stickfight.data', 'manifest.webmanifest'];
  check('the service worker keeps the game\'s files', kept.active && kept.names.length === 1 &&
    wanted.every((file) => kept.files.includes(origin + file)), JSON.stringify(kept));

  // Everything stored must be in IndexedDB before the browser goes.
  await page.waitForFunction(() => Module.dataSaved(), null, { timeout: 10000 });
  await context.close();

  // A returning player goes through the splash screen to home, as on a computer.
  ({ context, page } = await openBrowser());
  await page.goto(address);
  const path = await scenesUntil(page, 'Start');
  check('a second visit goes through the splash screen to home', path.join(' > ') === 'Welcome > Splash > Start' ||
    path.join(' > ') === 'Splash > Start', path.join(' > '));
  check('the progress survives a browser restart', (await preference(page, 'user_guide_finish')) === 1,
    'the guide is to be shown again');
  await page.reload();
  check('the progress survives a reload', (await scenesUntil(page, 'Start')).at(-1) === 'Start' &&
    (await preference(page, 'user_guide_finish')) === 1, 'the guide is to be shown again');

  // No network at all: the page, the game and its content come from what the service worker kept.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  serverDown = true;
  await context.setOffline(true);
  await page.reload();
  const offline = await scenesUntil(page, 'Start');
  check('offline, the game starts and goes home', offline.at(-1) === 'Start', offline.join(' > ') || 'nothing shown');
  await page.goto(battleAddress);
  await battleShown(page);
  await page.waitForTimeout(4000); // the 3-2-1 countdown
  const foughtOffline = await fight(page, { x: 640, y: 360 });
  check('offline, a level battle plays', foughtOffline >= 2, `its clock ran ${foughtOffline} s`);
  await context.setOffline(false);
  serverDown = false;
  await page.waitForFunction(() => Module.dataSaved(), null, { timeout: 10000 });
  await context.close();

  // A phone: a battle opened upright, then turned; played in landscape, held upright, turned back.
  ({ context, page } = await openBrowser(phone));
  await page.setViewportSize({ width: 390, height: 844 });
  await page.goto(battleAddress);
  await battleShown(page);
  const turnShown = () => page.locator('#turn').isVisible();
  check('a battle opened upright is covered at once', await turnShown(), 'the game shows');
  await page.waitForTimeout(6000); // more than the 3-2-1 countdown
  const openedUpright = (await report(page)).timeCount;
  check('a battle opened upright waits behind the cover', openedUpright === 0, `its clock ran ${openedUpright} s`);
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(2000);
  const afterTurn = (await report(page)).timeCount;
  check('turned, that battle waits on its pause panel', !(await turnShown()) && afterTurn === 0,
    `its clock ran ${afterTurn} s`);
  await page.reload();
  await battleShown(page);
  await page.waitForTimeout(4000); // the 3-2-1 countdown
  const runningAt = (await report(page)).timeCount;
  await page.waitForTimeout(2500);
  const ranFor = (await report(page)).timeCount - runningAt;
  check('a phone in landscape plays the battle', ranFor >= 1, `its clock ran ${ranFor} s`);
  check('a phone in landscape shows the game, not the request to turn', !(await turnShown()), 'the request shows');
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(1000);
  const cover = await page.locator('#turn').boundingBox();
  check('a phone held upright is asked to turn, over the whole page', (await turnShown()) && cover !== null &&
    cover.width === 390 && cover.height === 844 && (await page.locator('#turn').innerText()).includes('Turn your phone'),
    JSON.stringify(cover));
  if (shot) {
    await page.screenshot({ path: shot.replace(/\.png$/, '') + '-portrait.png' });
  }
  const heldAt = (await report(page)).timeCount;
  await page.waitForTimeout(2500);
  const heldFor = (await report(page)).timeCount - heldAt;
  check('the battle waits while the phone is upright', heldFor === 0, `its clock ran ${heldFor} s`);
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(1000);
  const turnedBack = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check('turned back, the game shows again at the new size', !(await turnShown()) &&
    turnedBack[0] === 844 && turnedBack[1] === 390, `draws at ${turnedBack.join('x')}`);
  // As after a trip to the background: the pause panel waits for the player to continue.
  const backAt = (await report(page)).timeCount;
  await page.waitForTimeout(2000);
  const backFor = (await report(page)).timeCount - backAt;
  check('turned back, the battle waits on its pause panel', backFor === 0, `its clock ran ${backFor} s`);
  await context.close();
} catch (error) {
  check('the browser test runs to its end', false, error.message);
} finally {
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);

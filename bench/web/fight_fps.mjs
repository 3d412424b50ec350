// The busy fight played in the page in headless Chromium at 1280 x 720 (pixel ratio 1), as
// the desktop bench's fight plays it natively: level index 5 with robot 3, the objective's OK
// after 10 s, then the fire held while the robot backs away slowly. The browser's animation
// frames are counted from 20 s to 50 s of play (from the level's start); prints the average and
// the slowest second.
//
//   node fight_fps.mjs WEB_DIR [SHOTS_DIR]
//
// WEB_DIR holds index.html, .js, .wasm and .data. SHOTS_DIR, if given, gets screenshots of the
// fight at 10, 20, 35 and 49 s
// (each costs the count a frame or two). Needs Debian's chromium and playwright-core (this folder's npm install, or
// NODE_PATH pointing at tests/web/node_modules).

import {spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import net from 'node:net';
import path from 'node:path';

const [webDir, shotsDir] = process.argv.slice(2);
if (!webDir || !fs.existsSync(path.join(webDir, 'index.html'))) {
  console.error('usage: node fight_fps.mjs WEB_DIR [SHOTS_DIR]  (WEB_DIR holds index.html)');
  process.exit(2);
}

// playwright-core from here or from the browser checks' install, whichever has it.
function loadPlaywright() {
  const here = path.dirname(new URL(import.meta.url).pathname);
  for (const from of [here, path.join(here, '../../tests/web')]) {
    try {
      return createRequire(path.join(from, 'package.json'))('playwright-core');
    } catch (error) {
      // not installed there
    }
  }
  console.error('playwright-core is not installed: cd tests/web && npm ci');
  process.exit(2);
}
const {chromium} = loadPlaywright();

const kViewport = {width: 1280, height: 720};
const kQuery = '?level=5&robot=3&now=2026-03-01T10:00:00';
const kLevelStarted = /Analytics: StartedLevelNo6$/;
const kOkAt = 10.1;  // seconds into the level, as the native fight clicks it
const kFireAt = 12;
const kCountFrom = 20;
const kCountTo = 50;
// The native fight backs away at 0.3 of the stick; a key is all or nothing, so S is held for
// 0.3 of every second (long enough for the page's few frames a second to see it).
const kBackPeriodMs = 1000;
const kBackDuty = 0.3;
const kShotsAt = [10, 20, 35, 49];

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function serve(dir) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'],
                       {cwd: dir, stdio: 'ignore'});
  const url = `http://127.0.0.1:${port}/index.html`;
  for (let i = 0; i < 100; ++i) {
    try {
      if ((await fetch(url)).ok) return {server, url};
    } catch (error) {
      // not listening yet
    }
    await sleep(100);
  }
  server.kill();
  throw new Error('the page server did not start');
}

// Every animation frame's time, kept by the page from before the game's script runs.
function countFrames() {
  window.velmaroFrameTimes = [];
  const tick = (t) => {
    window.velmaroFrameTimes.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

function waitForLine(page, pattern, ms) {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(null), ms);
    page.on('console', (message) => {
      if (pattern.test(message.text())) {
        clearTimeout(timer);
        resolve(true);
      }
    });
  });
}

// Average and slowest whole second of frames in [from, to) (page milliseconds).
function rates(times, from, to) {
  const seconds = Math.floor((to - from) / 1000);
  const perSecond = new Array(seconds).fill(0);
  for (const t of times) {
    const at = Math.floor((t - from) / 1000);
    if (at >= 0 && at < seconds) perSecond[at] += 1;
  }
  const total = perSecond.reduce((a, b) => a + b, 0);
  return {average: total / seconds, slowest: Math.min(...perSecond)};
}

async function main() {
  const {server, url} = await serve(webDir);
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--disable-background-networking',
           '--disable-component-update', '--no-first-run',
           '--autoplay-policy=no-user-gesture-required'],
  });
  const errors = [];
  const opened = Date.now();
  try {
    const context = await browser.newContext({viewport: kViewport, deviceScaleFactor: 1});
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (m) => {
      if (/Uncaught|Aborted|levelFailed|LevelFailed/.test(m.text())) errors.push(m.text());
      if (process.env.VELMARO_WEB_LOG) {
        console.log(`[page ${((Date.now() - opened) / 1000).toFixed(1)} s] ${m.text()}`);
      }
    });
    await page.addInitScript(countFrames);
    const started = waitForLine(page, kLevelStarted, 180000);
    await page.goto(url + kQuery);
    if ((await started) === null) throw new Error('the level did not start in 3 minutes');
    // The level's start in the page's own clock, for the frame times.
    const start = await page.evaluate(() => performance.now());
    const untilPlay = async (seconds) => {
      const now = await page.evaluate(() => performance.now());
      await sleep(Math.max(0, start + seconds * 1000 - now));
    };

    const shots = shotsDir ? kShotsAt.slice() : [];
    if (shotsDir) fs.mkdirSync(shotsDir, {recursive: true});
    const takeShots = async () => {
      const now = await page.evaluate(() => performance.now());
      while (shots.length && now > start + shots[0] * 1000) {
        await page.screenshot({path: path.join(shotsDir, `fight-${shots.shift()}s.png`)});
      }
    };

    await untilPlay(kOkAt);
    await takeShots();
    await page.keyboard.press('Enter');
    await untilPlay(kFireAt);
    await page.keyboard.down('KeyF');
    while ((await page.evaluate(() => performance.now())) < start + kCountTo * 1000) {
      await page.keyboard.down('KeyS');
      await sleep(kBackPeriodMs * kBackDuty);
      await page.keyboard.up('KeyS');
      await sleep(kBackPeriodMs * (1 - kBackDuty));
      await takeShots();
    }
    await page.keyboard.up('KeyF');
    const times = await page.evaluate(() => window.velmaroFrameTimes);
    const {average, slowest} =
        rates(times, start + kCountFrom * 1000, start + kCountTo * 1000);
    console.log(`page fight: ${average.toFixed(1)} fps on average from ${kCountFrom} s ` +
                `(slowest second ${slowest.toFixed(1)})`);
    if (errors.length) console.log('page troubles: ' + errors.slice(0, 3).join(' | '));
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

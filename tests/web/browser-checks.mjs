// The page build played in headless Chromium on a phone-sized touch screen (844x390 at a pixel
// ratio of 2): the first screens tapped through to a level, the coins kept over a reload, the
// bot playing a level to its end. Screenshots go to the folder given; any failed check makes
// the exit status 1.
//
//   node browser-checks.mjs WEB_DIR SHOTS_DIR [--level N]
//
// WEB_DIR is the build folder's web/ (index.html, .js, .wasm, .data). Needs Debian's chromium
// and this folder's npm install (playwright-core only: no browser download).

import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';

const [webDir, shotsDir, ...rest] = process.argv.slice(2);
if (!webDir || !shotsDir || !fs.existsSync(path.join(webDir, 'index.html'))) {
  console.error('usage: node browser-checks.mjs WEB_DIR SHOTS_DIR [--level N]  ' +
                '(WEB_DIR holds index.html)');
  process.exit(2);
}
const botLevel = rest[0] === '--level' && /^[0-9]+$/.test(rest[1] || '') ? rest[1] : '1';
fs.mkdirSync(shotsDir, {recursive: true});

const kViewport = {width: 844, height: 390};
const kRatio = 2;
// A fixed date, so the daily reward and the welcome bonus are the same on every run.
const kNow = '2026-03-01T10:00:00';

// Where the buttons are, as parts of the page's width and height (measured on the game's
// screenshots at 844x390).
const kTaps = {
  consentAccept: [0.344, 0.774],
  welcomeClaim: [0.5, 0.683],
  play: [0.829, 0.269],
  firstLevelCard: [0.145, 0.352],
  robotBuy: [0.865, 0.876],
  robotBuyYes: [0.422, 0.607],
  robotBoughtOk: [0.5, 0.622],
  robotSelect: [0.865, 0.876],
  objectiveGo: [0.5, 0.686],
  controlsGotIt: [0.5, 0.743],
  takeOff: [0.941, 0.407],
};

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAILED ') + what);
  if (!ok) failures.push(what);
  return ok;
}

// The page served as a browser would get it.
async function serve(dir) {
  const port = 8700 + Math.floor(Math.random() * 800);
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'],
                       {cwd: dir, stdio: 'ignore'});
  for (let i = 0; i < 50; ++i) {
    try {
      const answer = await fetch(`http://127.0.0.1:${port}/index.html`);
      if (answer.ok) return {server, url: `http://127.0.0.1:${port}/index.html`};
    } catch (error) {
      // not listening yet
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  server.kill();
  throw new Error('the page server did not start');
}

// The game's lines as they reach the console, with a wait for a line of a given shape.
function watchConsole(page, name) {
  const lines = [];
  const waiters = [];
  page.on('console', (message) => {
    const text = message.text();
    lines.push(text);
    if (process.env.VELMARO_WEB_LOG) console.log(`[${name}] ${text}`);
    for (const w of waiters.slice()) {
      if (w.pattern.test(text)) {
        waiters.splice(waiters.indexOf(w), 1);
        w.resolve(text);
      }
    }
  });
  page.on('pageerror', (error) => lines.push('pageerror: ' + error.message));
  return {
    lines,
    waitFor(pattern, ms) {
      const seen = lines.find((l) => pattern.test(l));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve) => {
        const w = {pattern, resolve: (line) => { clearTimeout(timer); resolve(line); }};
        // Cleared once the line comes: a pending wait would keep node from ending.
        const timer = setTimeout(() => {
          const at = waiters.indexOf(w);
          if (at >= 0) waiters.splice(at, 1);
          resolve(null);
        }, ms);
        waiters.push(w);
      });
    },
  };
}

async function tap(page, [x, y]) {
  await page.touchscreen.tap(Math.round(x * kViewport.width), Math.round(y * kViewport.height));
}

// Several fingers at once, each let go on its own, as the page's touch events: the browser's
// input protocol lets go of every finger together, and Playwright's touchscreen has one.
async function touch(page, type, changed, held) {
  await page.evaluate(({type, changed, held, width, height}) => {
    const canvas = document.getElementById('canvas');
    const make = ([x, y, id]) => new Touch({identifier: id, target: canvas, clientX: x * width,
                                            clientY: y * height, pageX: x * width,
                                            pageY: y * height});
    const touches = held.map(make);
    canvas.dispatchEvent(new TouchEvent(type, {
      bubbles: true, cancelable: true, touches, targetTouches: touches,
      changedTouches: changed.map(make)}));
  }, {type, changed, held, width: kViewport.width, height: kViewport.height});
}

// The view dragged round on the right of the screen with one finger while another taps the
// take-off button: the button works under the held drag, and the drag goes on after it.
async function multiTouch(page) {
  const look = (i) => [0.7 - 0.012 * i, 0.6, 1];
  const button = [...kTaps.takeOff, 2];
  await touch(page, 'touchstart', [look(0)], [look(0)]);
  for (let i = 1; i <= 30; ++i) {
    await touch(page, 'touchmove', [look(i)], [look(i)]);
    if (i === 10) await touch(page, 'touchstart', [button], [look(i), button]);
    if (i === 12) await touch(page, 'touchend', [button], [look(i)]);
    await page.waitForTimeout(60);
  }
  await shot(page, '09a-finger-held.png');
  await touch(page, 'touchend', [look(30)], []);
  await page.waitForTimeout(2500);
}

// The HUD's pieces, laid out on a 1280x720 reference screen, scale with the page's size.
const kUiScale = Math.sqrt((kViewport.width / 1280) * (kViewport.height / 720));
// The movement stick's middle, bottom left, and the pause dialog's RESUME.
const kStick = [130 * kUiScale / kViewport.width, 1 - 130 * kUiScale / kViewport.height];
const kResume = [0.5, 0.5 - 50 * kUiScale / kViewport.height];

// One finger holds the stick pushed up for a second while another drags the view round on
// the right; the game says how far the push took the player once the stick is let go.
async function stickWalk(page, log) {
  const stick = (i) => [kStick[0], kStick[1] - 0.012 * Math.min(i, 10), 1];
  const look = (i) => [0.75 - 0.01 * i, 0.5, 2];
  await touch(page, 'touchstart', [stick(0)], [stick(0)]);
  await touch(page, 'touchstart', [look(0)], [stick(0), look(0)]);
  for (let i = 1; i <= 16; ++i) {
    await touch(page, 'touchmove', [stick(i), look(i)], [stick(i), look(i)]);
    await page.waitForTimeout(60);
  }
  await shot(page, '08b-stick-held.png');
  await touch(page, 'touchend', [stick(16)], [look(16)]);
  await touch(page, 'touchend', [look(16)], []);
  const line = await log.waitFor(/^Touch: the stick moved the player /, 5000);
  const metres = line ? parseFloat(line.replace(/^Touch: the stick moved the player /, '')) : 0;
  return metres;
}

// Lines of a shape the page has logged so far.
function count(log, pattern) {
  return log.lines.filter((l) => pattern.test(l)).length;
}

// The page sent out of sight (another tab, the phone's home screen) and brought back.
async function hidePage(page, hidden) {
  await page.evaluate((hidden) => {
    for (const [name, value] of [['hidden', hidden], ['visibilityState', hidden ? 'hidden' : 'visible']])
      Object.defineProperty(document, name, {value, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The pause dialog's title, in page pixels.
const kPauseTitle = {x: 0.44 * kViewport.width, y: 0.25 * kViewport.height,
                     width: 0.12 * kViewport.width, height: 0.07 * kViewport.height};

// Two pictures of a part of the page 0.7 s apart are the same.
async function stillPicture(page, clip) {
  const before = await page.screenshot({clip});
  await page.waitForTimeout(700);
  return Buffer.compare(before, await page.screenshot({clip})) === 0;
}

async function shot(page, name) {
  await page.screenshot({path: path.join(shotsDir, name)});
}

// Waits until the page has copied the data directory to IndexedDB since `copiesBefore`.
async function waitForCopy(page, copiesBefore, ms = 10000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const state = await page.evaluate(() => ({
      copies: Module.velmaroCopies || 0,
      busy: Module.velmaroCopying ? Module.velmaroCopying() : true,
    }));
    if (state.copies > copiesBefore && !state.busy) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

// The coins in the saved progress as the browser keeps it: the store's file read out of the
// page's IndexedDB and opened with SQLite.
async function savedCoins(page) {
  const bytes = await page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('/persist');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const entry = await new Promise((resolve, reject) => {
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA')
                      .get('/persist/velmaro/preferences.db');
      get.onsuccess = () => resolve(get.result);
      get.onerror = () => reject(get.error);
    });
    db.close();
    return entry && entry.contents ? Array.from(entry.contents) : null;
  });
  if (!bytes) return null;
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'velmaro-web-')), 'preferences.db');
  fs.writeFileSync(file, Buffer.from(bytes));
  const read = spawnSync('python3', ['-c', `
import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute("SELECT value FROM prefs WHERE key = 'coins'").fetchone()
print(row[0] if row else '')`, file], {encoding: 'utf8'});
  fs.rmSync(path.dirname(file), {recursive: true, force: true});
  const text = (read.stdout || '').trim();
  return text === '' ? null : Number(text);
}

async function openPage(context, url, name) {
  const page = await context.newPage();
  const log = watchConsole(page, name);
  await page.goto(url);
  const first = await log.waitFor(/^Page: first frame after/, 120000);
  return {page, log, first};
}

async function main() {
  const {server, url} = await serve(webDir);
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--disable-background-networking',
           '--disable-component-update', '--no-first-run', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const context = await browser.newContext({
      viewport: kViewport, deviceScaleFactor: kRatio, hasTouch: true, isMobile: true,
    });

    // A fresh install: the loading bar, the splash, the consent question over the main menu.
    const fresh = await openPage(context, `${url}?now=${kNow}`, 'fresh');
    const {page, log} = fresh;
    if (check(fresh.first !== null, 'the splash is drawn')) {
      console.log('time to interactive: ' + fresh.first.replace(/^Page: first frame after /, ''));
    }
    await shot(page, '01-splash.png');
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return {width: c.width, height: c.height, css: c.getBoundingClientRect().width,
              cssHeight: c.getBoundingClientRect().height, ratio: devicePixelRatio};
    });
    check(canvas.css === kViewport.width && canvas.cssHeight === kViewport.height,
          `the canvas fills the page (${canvas.css}x${canvas.cssHeight})`);
    check(canvas.width === kViewport.width * kRatio && canvas.height === kViewport.height * kRatio,
          `the canvas has the screen's pixels (${canvas.width}x${canvas.height} at ${canvas.ratio})`);

    await page.waitForTimeout(6000);
    await shot(page, '02-consent.png');
    let copies = await page.evaluate(() => Module.velmaroCopies || 0);
    await tap(page, kTaps.consentAccept);
    await page.waitForTimeout(1500);
    await shot(page, '03-welcome.png');
    await tap(page, kTaps.welcomeClaim);
    check(await log.waitFor(/./, 100) !== null, 'the game logs to the console');
    await page.waitForTimeout(1500);
    await shot(page, '04-menu.png');
    check(await waitForCopy(page, copies), 'the claimed bonus is copied to IndexedDB');
    const coins = await savedCoins(page);
    check(coins !== null && coins > 0, `the welcome bonus is saved (${coins} coins)`);

    await tap(page, kTaps.play);
    await page.waitForTimeout(2000);
    await shot(page, '05-levels.png');
    await tap(page, kTaps.firstLevelCard);
    await page.waitForTimeout(2000);
    await shot(page, '06-robots.png');
    // The first visit walks through buying the first robot (free), then selects it.
    for (const button of ['robotBuy', 'robotBuyYes', 'robotBoughtOk', 'robotSelect']) {
      await tap(page, kTaps[button]);
      await page.waitForTimeout(1200);
    }
    check(await log.waitFor(/Analytics: StartedLevelNo1$/, 30000) !== null, 'the first level starts');
    // The objective comes up 12 s into the first level.
    await page.waitForTimeout(13000);
    await shot(page, '07-objective.png');
    await tap(page, kTaps.objectiveGo);
    await page.waitForTimeout(1200);
    await tap(page, kTaps.controlsGotIt);
    await page.waitForTimeout(1200);
    await shot(page, '08-level.png');

    // The on-screen stick drives the car while a second finger turns the view.
    const metres = await stickWalk(page, log);
    check(metres > 1, `the stick moves the player (${metres} m in a second's push)`);

    // Out of sight, the level pauses with its own pause dialog, still open when the page
    // shows again; RESUME goes on before the pause's advertisement comes (2.5 s).
    const pauses = count(log, /Analytics: User_On_Pause_Screen$/);
    await hidePage(page, true);
    await page.waitForTimeout(200);
    await hidePage(page, false);
    await page.waitForTimeout(200);
    check(count(log, /Analytics: User_On_Pause_Screen$/) > pauses, 'a hidden page opens the pause dialog');
    await shot(page, '08c-page-hidden.png');
    await tap(page, kResume);
    await page.waitForTimeout(1000);

    // Two fingers at once, as on a phone: the view dragged round, the take-off button
    // tapped meanwhile.
    await multiTouch(page);
    await shot(page, '09-multi-touch.png');

    // The phone's back gesture is the back key: the level pauses. Where the pause dialog's
    // title comes, the moving view gives way to a picture that stands still.
    check(!(await stillPicture(page, kPauseTitle)), 'the level is running before the back gesture');
    const pausesBeforeBack = count(log, /Analytics: User_On_Pause_Screen$/);
    await page.goBack();
    await page.waitForTimeout(1200);
    // The pause says so in the log; its advertisement may cover the dialog soon after.
    check(count(log, /Analytics: User_On_Pause_Screen$/) > pausesBeforeBack,
          'the back gesture pauses the level');
    await shot(page, '10-back-gesture.png');
    check(page.url().startsWith(url), 'the back gesture stays on the page');

    // A reload loses nothing that was saved.
    await page.reload();
    const again = await log.waitFor(/^Page: first frame after/, 120000);
    check(again !== null, 'the page comes back after a reload');
    await page.waitForTimeout(4000);
    await shot(page, '11-after-reload.png');
    const kept = await savedCoins(page);
    check(kept !== null && kept === coins, `the coins survive the reload (${kept}, saved ${coins})`);
    await page.close();

    // The bot plays a level to its end.
    const bot = await openPage(context, `${url}?autoplay&level=${botLevel}&now=${kNow}`, 'bot');
    check(bot.first !== null, 'the bot\'s page starts');
    await bot.page.waitForTimeout(15000);
    await shot(bot.page, '12-bot-playing.png');
    const end = await bot.log.waitFor(/^autoplay: level \d+ /, 600000);
    await shot(bot.page, '13-bot-end.png');
    check(end !== null, 'the bot\'s level ends: ' + (end || 'no result line in 10 minutes'));
    check(end !== null && / won /.test(end), 'the bot wins its level');
    const errors = bot.log.lines.concat(log.lines).filter((l) => /^pageerror|Uncaught|Aborted/.test(l));
    check(errors.length === 0, 'no script errors in the page' +
          (errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''));
    await bot.page.close();
  } finally {
    await browser.close();
    server.kill();
  }
  if (failures.length) {
    console.error(`${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('all browser checks passed');
  process.exit(0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

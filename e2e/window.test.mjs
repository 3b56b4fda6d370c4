// The window as a desktop program, in a real chromium at two screen sizes: the browser's viewport is the
// screen the window is centred on and kept inside; the title bar drags it and the minimise button folds
// it to its caption; the status line reads back in full; the keyboard reaches the controls and stays in a
// message box; links open new tabs from the page; the member hears of posted and failed races through
// notifications and the tab title; a second start points to the running window; and after EXIT the page
// says the program has closed.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
    builtSiteBase, control, decodeSiteQuery, hotLapTable, installProgram, launchBrowser, makeSpeedyWorld, screenshot,
    showPanel, shutDown, startProgram, startRecording, tempFolder, waitForControl, waitForStatus, waitForText,
} from './helpers.js';

const sizes = [{ width: 1280, height: 800 }, { width: 800, height: 600 }];

// A game with the profile Speedy and two national tracks, and the program whose settings select Speedy.
function makeWorld(prefixName) {
    return makeSpeedyWorld(prefixName, { tracks: { Hill: 'a hill climb track', Dunes: 'a sand track' } });
}

// The league site at the address built into the program, answering the track-info page with the two
// tracks' names and every other page with a plain page. While `refusing` is set it refuses every race
// report (HTTP 403), as the league does with a report it will not take. (It keeps the
// port: other suites wait for it to come free.)
async function startSite() {
    const base = builtSiteBase();
    const state = { reports: 0, refusing: false };
    const names = { Hill: '17,Hill Climb', Dunes: '18,Dunes' };
    const handle = (request, response) => {
        let body = '';
        request.setEncoding('latin1');
        request.on('data', (chunk) => { body += chunk; });
        request.on('end', () => {
            if (request.url.startsWith('/report')) {
                if (state.refusing) {
                    response.writeHead(403, { 'Content-Type': 'text/html', Connection: 'close' });
                    response.end('<html><body>Report refused</body></html>');
                    return;
                }
                state.reports++;
            }
            let reply = '<html><body>league site</body></html>';
            if (request.url.startsWith('/track-info'))
                reply = names[decodeSiteQuery(body).TRACKFILE] || 'N/A';
            response.writeHead(200, { 'Content-Type': 'text/html', Connection: 'close' });
            response.end(reply);
        });
    };
    let server = null;
    const open = async () => {
        // Other suites' sites may hold the port for a while.
        const deadline = Date.now() + 300000;
        for (;;) {
            server = http.createServer(handle);
            try {
                await new Promise((resolve, reject) => {
                    server.once('error', reject);
                    server.listen(Number(base.port || 80), base.hostname, () => {
                        server.off('error', reject);
                        resolve();
                    });
                });
                return;
            } catch (error) {
                if (error.code !== 'EADDRINUSE' || Date.now() > deadline)
                    throw error;
                await new Promise((resolve) => setTimeout(resolve, 500));
            }
        }
    };
    const close = () => new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
    });
    await open();
    return { base, state, stop: close };
}

// Starts the program and opens its window in chromium at the given viewport size, with leave to show
// notifications and every notification the page shows caught in window.caughtNotes.
async function openAt(world, size) {
    const program = await startProgram(world.program, [], {
        cwd: world.appDir,
        env: { ...process.env, WINEPREFIX: world.prefix, XDG_RUNTIME_DIR: world.lockDir, ZVR_NO_BROWSER: '1' },
    });
    const browser = await launchBrowser();
    await browser.context.grantPermissions(['notifications'], { origin: program.origin });
    await browser.context.addInitScript(() => {
        window.caughtNotes = [];
        const Real = window.Notification;
        if (!Real)
            return;
        class Caught extends Real {
            constructor(title, options) {
                window.caughtNotes.push({ title, body: options && options.body });
                super(title, options);
            }
        }
        window.Notification = Caught;
    });
    const page = await browser.context.newPage();
    await page.setViewportSize(size);
    await page.goto(program.address);
    await page.locator('#frmMain').waitFor();
    return { program, browser, page };
}

async function mainForm(page) {
    return page.evaluate(() => window.zvr.snapshot.forms.find((f) => f.name === 'frmMain'));
}

async function waitForMainForm(page, test, timeout = 10000) {
    const deadline = Date.now() + timeout;
    let last = null;
    while (Date.now() < deadline) {
        last = await mainForm(page);
        if (last && test(last))
            return last;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error('frmMain not as expected: ' + JSON.stringify(last && { left: last.left, top: last.top }));
}

async function noScrollbars(page) {
    return page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth &&
        document.documentElement.scrollHeight <= window.innerHeight);
}

// A race finished in the game: the hot-lap table of Hill with Speedy's time.
function finishRace(world, time) {
    fs.writeFileSync(path.join(world.national, 'Hill.hs1'), hotLapTable([['Alice', 90.5], ['SPEEDY', time]]));
}

async function waitForNote(page, title, timeout = 60000) {
    try {
        await page.waitForFunction((wanted) => window.caughtNotes.some((note) => note.title === wanted), title,
            { timeout });
    } catch (error) {
        const seen = await page.evaluate(() => ({
            caught: window.caughtNotes, asked: window.zvr.snapshot.notifications,
            history: (window.zvr.snapshot.forms[0].controls.find((c) => c.name === 'pnlStatus') || {}).controls,
        }));
        throw new Error(`no notification "${title}": ${JSON.stringify(seen).slice(0, 3000)}`);
    }
}

for (const size of sizes) {
    const tag = `${size.width}x${size.height}`;

    describe(`the window as a desktop program at ${tag}`, () => {
        const run = {};
        before(async () => {
            run.world = makeWorld('zvr-e2e-window-');
            run.site = await startSite();
            Object.assign(run, await openAt(run.world, size));
        }, { timeout: 400000 });
        after(() => shutDown({ ...run, folder: run.world?.root }));

        test('the viewport is the screen: the window opens centred in it, and nothing scrolls', async () => {
            const { page } = run;
            await page.waitForFunction((s) => window.zvr.snapshot.screen.width === s.width &&
                window.zvr.snapshot.screen.height === s.height, size);
            const form = await waitForMainForm(page, (f) => f.left !== 1);
            assert.equal(form.left, Math.floor((size.width - 393) / 2));
            assert.equal(form.top, Math.floor((size.height - 307) / 2));
            const box = await page.locator('#frmMain > .client').boundingBox();
            assert.equal(Math.round(box.x), form.left);
            assert.equal(Math.round(box.y), form.top);
            assert.ok(await noScrollbars(page));
            await screenshot(page, `window-${tag}-centred`);
        });

        test('the status line: full text on hover, its history newest first, "n of m" while paging, no tab stop',
            async () => {
                const { page } = run;
                await waitForStatus(page, / - Loading the help page$/);
                const shown = await page.inputValue('#edStatus');
                await page.hover('#edStatus');
                assert.equal(await page.getAttribute('#edStatus', 'title'), shown);
                assert.equal(await page.evaluate(() => document.querySelector('#edStatus').tabIndex), -1);

                await page.click('#edStatus');
                const history = page.locator('#edStatus-history');
                await history.waitFor({ state: 'visible' });
                const lines = await history.locator('.history-line').allTextContents();
                assert.ok(lines.length >= 5, lines.join('\n'));
                assert.equal(lines[0], shown);
                assert.match(lines[lines.length - 1], / - Motocross Madness 2 found in /);
                await screenshot(page, `window-${tag}-status-history`);
                await page.keyboard.press('Escape');
                await history.waitFor({ state: 'detached' });

                assert.equal(await page.locator('#edStatus-position').isVisible(), false);
                await page.click('#udStatus-down');
                await page.click('#udStatus-down');
                const count = lines.length;
                await waitForText(page, '#edStatus-position', `${count - 2} of ${count}`);
                assert.equal(await page.inputValue('#edStatus'), lines[2]);
                await screenshot(page, `window-${tag}-status-paging`);
                await page.click('#udStatus-up');
                await page.click('#udStatus-up');
                await page.locator('#edStatus-position').waitFor({ state: 'hidden' });
            });

        test('keys: Alt+R opens the Recorder panel, focus marks show, Tab stays in the window', async () => {
            const { page } = run;
            await page.click('#frmMain .caption-text');
            await page.keyboard.press('Alt+R');
            await page.locator('#pnlRecorder').waitFor({ state: 'visible' });
            assert.equal(await page.getAttribute('#sbRecorder', 'aria-pressed'), 'true');
            await page.keyboard.press('Alt+S');
            await page.locator('#pnlSetup').waitFor({ state: 'visible' });

            const visited = [];
            for (let i = 0; i < 16; i++) {
                await page.keyboard.press('Tab');
                visited.push(await page.evaluate(() => {
                    const el = document.activeElement;
                    const owner = el.closest('.ctl[id]') || el;
                    return { id: owner.id, inWindow: !!el.closest('#frmMain'),
                        outline: getComputedStyle(el).outlineStyle };
                }));
            }
            assert.ok(visited.every((v) => v.inWindow), JSON.stringify(visited));
            assert.ok(!visited.some((v) => v.id === 'edStatus'), 'the status line is no tab stop');
            for (const name of ['sbSetup', 'sbRecorder', 'cbProfiles', 'edMemPass'])
                assert.ok(visited.some((v) => v.id === name), `${name} in ${visited.map((v) => v.id)}`);
            await page.focus('#sbRecords');
            await page.keyboard.press('Tab');
            await page.keyboard.press('Shift+Tab');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'sbRecords');
            assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), 'dotted');
            await screenshot(page, `window-${tag}-focus`);
        });

        test('a message box keeps the focus: Tab cycles its buttons, Enter answers it', async () => {
            const { page } = run;
            await showPanel(page, 'sbSetup', 'pnlSetup');
            await page.fill('#edMemPass', '');
            await waitForControl(page, 'edMemPass', (c) => c.text === '');
            await showPanel(page, 'sbRecorder', 'pnlRecorder');
            await page.click('#btnStartRec');
            const box = page.locator('.message-box');
            await box.waitFor({ state: 'visible' });
            const inBox = [];
            for (let i = 0; i < 5; i++) {
                await page.keyboard.press('Tab');
                inBox.push(await page.evaluate(() => !!document.activeElement.closest('.message-box')));
            }
            assert.deepEqual(inBox, [true, true, true, true, true]);
            assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), 'dotted');
            // Centred over the main window.
            const form = await page.locator('#frmMain').boundingBox();
            const shown = await box.boundingBox();
            assert.ok(Math.abs((shown.x + shown.width / 2) - (form.x + form.width / 2)) <= 2);
            await screenshot(page, `window-${tag}-message-box`);
            await page.keyboard.press('Enter');
            await box.waitFor({ state: 'detached' });
            await showPanel(page, 'sbSetup', 'pnlSetup');
            await page.fill('#edMemPass', 'secret');
            await waitForControl(page, 'edMemPass', (c) => c.text === 'secret');
        });

        test('the title bar drags the window, kept inside the viewport; minimise folds it to its caption',
            async () => {
                const { page } = run;
                const before = await mainForm(page);
                const bar = await page.locator('#frmMain .caption-text').boundingBox();
                await page.mouse.move(bar.x + 20, bar.y + 5);
                await page.mouse.down();
                await page.mouse.move(bar.x + 70, bar.y + 45, { steps: 5 });
                await page.mouse.up();
                await waitForMainForm(page, (f) => f.left === before.left + 50 && f.top === before.top + 40);
                await screenshot(page, `window-${tag}-dragged`);

                await page.mouse.move(bar.x + 70, bar.y + 45);
                await page.mouse.down();
                await page.mouse.move(bar.x + 3000, bar.y + 3000, { steps: 5 });
                await page.mouse.up();
                const kept = await waitForMainForm(page, (f) => f.left === size.width - 393 - 3);
                assert.equal(kept.top, size.height - 307 - 3);
                const box = await page.locator('#frmMain').boundingBox();
                assert.ok(box.x + box.width <= size.width + 0.5 && box.y + box.height <= size.height + 0.5,
                    JSON.stringify({ box, kept }));
                assert.ok(await noScrollbars(page));
                await screenshot(page, `window-${tag}-kept-inside`);

                await page.click('#frmMain-minimize');
                assert.equal(await page.locator('#frmMain > .client').isVisible(), false);
                assert.ok(await page.locator('#frmMain .caption-text').isVisible());
                await screenshot(page, `window-${tag}-minimised`);
                await page.click('#frmMain-minimize');
                await page.locator('#frmMain > .client').waitFor({ state: 'visible' });
            });

        test('the homepage link opens a new tab from the page', async () => {
            const { page, browser, site } = run;
            await showPanel(page, 'sbAbout', 'pnlAbout');
            const [tab] = await Promise.all([browser.context.waitForEvent('page'), page.click('#Label3')]);
            await tab.waitForLoadState();
            assert.equal(tab.url(), site.base.href);
            await screenshot(tab, `window-${tag}-link-tab`);
            await tab.close();
        });

        test('filter hints, the member list heading and type-ahead in the track list', async () => {
            const { page } = run;
            await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
            assert.equal(await page.getAttribute('#lblInstCnt', 'title'), 'Installed');
            assert.equal(await page.getAttribute('#lblBackCnt', 'title'), 'Backed up');
            assert.equal(await page.getAttribute('#lblDelCnt', 'title'), 'Deleted');
            await waitForText(page, '#lblOnlineMemHead', 'Members with your tracks');
            await page.selectOption('#cbTMType', 'Nationals');
            await page.click('#Button2');
            // The counts show already from choosing the type; keys go to the list once the rebuild is over
            // and the list takes them again, and once the splash has closed (it closes 3 s after the start, and
            // a key pressed as it closes can be lost).
            await waitForStatus(page, /Refreshing track list finished$/);
            await waitForControl(page, 'lbTrackList', (c) => c.enabled);
            await page.waitForFunction(() => !window.zvr.snapshot.forms.some((f) => f.name === 'frmSplash'));
            await waitForText(page, '#lblInstCnt', '2');
            await page.focus('#lbTrackList');
            await page.keyboard.type('hi');
            const hill = await waitForControl(page, 'lbTrackList', (c) => c.itemIndex >= 0 &&
                c.items[c.itemIndex].selected);
            assert.match(JSON.stringify(hill.items[hill.itemIndex]), /Hill Climb/);
            // A new word once a second has passed since the last key, by the page's own clock.
            await page.waitForFunction(() => document.getElementById('lbTrackList').dataset.typed === 'hi');
            await page.waitForFunction(() =>
                Date.now() - Number(document.getElementById('lbTrackList').dataset.typedAt) > 1000);
            await page.keyboard.press('d');
            const dunes = await waitForControl(page, 'lbTrackList', (c) => c.itemIndex !== hill.itemIndex);
            assert.match(JSON.stringify(dunes.items[dunes.itemIndex]), /Dunes/);
            await screenshot(page, `window-${tag}-tracks`);
        });

        test('while racing: notifications for a posted and a refused race, and the tab title', async () => {
            const { world, site, page } = run;
            const titleBefore = await page.title();
            await showPanel(page, 'sbRecorder', 'pnlRecorder');
            await startRecording(page);
            await page.waitForFunction(() => document.title.startsWith('\u25CF Recording'));
            assert.notEqual(await page.title(), titleBefore);

            finishRace(world, 65.5);
            await waitForNote(page, 'Race posted');
            assert.equal(site.state.reports, 1);

            site.state.refusing = true;
            finishRace(world, 64.25);
            await waitForNote(page, 'Race refused');
            site.state.refusing = false;
            await page.click('#edStatus');
            const failed = page.locator('#edStatus-history .history-line.error');
            await failed.first().waitFor({ state: 'visible' });
            assert.match(await failed.first().textContent(), / - The league site refused the race report \(HTTP 403\)$/);
            await screenshot(page, `window-${tag}-race-history`);
            await page.keyboard.press('Escape');

            // Two more races on the same track for the Times view.
            for (const [time, posted] of [[64, 2], [63.25, 3]]) {
                finishRace(world, time);
                await page.waitForFunction((count) => window.caughtNotes.filter((note) =>
                    note.title === 'Race posted').length === count, posted, { timeout: 60000 });
            }
            assert.equal(site.state.reports, 3);
            await showPanel(page, 'sbRecorder', 'pnlRecorder');
            await page.click('#btnStopRec');
            await page.waitForFunction(() => !document.title.includes('Recording'));
        });

        test('the Times view charts the three posted races on the track in time order', async () => {
            const { page } = run;
            await showPanel(page, 'sbRecords', 'pnlRecords');
            await page.keyboard.press('Alt+T');
            await page.locator('#pnlTimes').waitFor({ state: 'visible' });
            assert.equal(await page.locator('#cbTimesTrack option:checked').textContent(), 'Hill (NATIONAL), hot lap');
            await page.locator('#chTimes-point-2').waitFor();
            const points = await page.locator('#chTimes .chart-point').evaluateAll((dots) => dots.map((dot) => ({
                x: dot.dataset.x, y: Number(dot.dataset.y), cx: Number(dot.getAttribute('cx')),
            })));
            assert.deepEqual(points.map((p) => p.y), [65.5, 64, 63.25]);
            assert.ok(points[0].x < points[1].x && points[1].x < points[2].x, JSON.stringify(points));
            assert.ok(points[0].cx < points[1].cx && points[1].cx < points[2].cx);
            await screenshot(page, `window-${tag}-times`);
            await page.click('#btnTimes');
            await page.locator('#pnlTimes').waitFor({ state: 'hidden' });
        });

        test('a second start prints the running window\'s address and opens it in an app window', async () => {
            const { world, program } = run;
            const stubs = path.join(world.root, 'stubs');
            fs.mkdirSync(stubs, { recursive: true });
            const opened = path.join(world.root, 'opened.txt');
            // Every browser the program looks for, and the default browser's opener, note what they are asked.
            for (const name of ['xdg-open', 'microsoft-edge', 'microsoft-edge-stable', 'google-chrome',
                'google-chrome-stable', 'chromium', 'chromium-browser'])
                fs.writeFileSync(path.join(stubs, name), `#!/bin/sh\necho "${name} $*" >> '${opened}'\n`, { mode: 0o755 });
            const env = { ...process.env, WINEPREFIX: world.prefix, XDG_RUNTIME_DIR: world.lockDir,
                PATH: stubs + ':' + process.env.PATH };
            delete env.ZVR_NO_BROWSER;
            const { code, stdout } = await new Promise((resolve) => {
                execFile(world.program, [], { cwd: world.appDir, env, timeout: 30000 },
                    (error, out) => resolve({ code: error ? error.code : 0, stdout: out }));
            });
            assert.equal(code, 0);
            assert.equal(stdout, `ZVR MCM2 recorder is already loaded, use that one!\n${program.address}\n`);
            const deadline = Date.now() + 10000;
            while (!fs.existsSync(opened) && Date.now() < deadline)
                await new Promise((resolve) => setTimeout(resolve, 100));
            // The first browser looked for, as an app window sized to the main form.
            assert.equal(fs.readFileSync(opened, 'utf8'),
                `microsoft-edge --app=${program.address}&app=1 --window-size=409,323\n`);
        });

        test('after EXIT the page says the program has closed', async () => {
            const { page, program } = run;
            await page.click('#sbExit');
            await waitForText(page, '#connection', /The program has closed/);
            const { code } = await program.exited;
            assert.equal(code, 0);
            await screenshot(page, `window-${tag}-closed`);
        });
    });
}

describe('the window without the game', () => {
    const run = {};
    before(async () => {
        const root = tempFolder('zvr-e2e-nogame-');
        run.world = { root, prefix: path.join(root, 'empty-prefix'), ...installProgram(root) };
        fs.mkdirSync(run.world.prefix);
        Object.assign(run, await openAt(run.world, sizes[1]));
    }, { timeout: 180000 });
    after(() => shutDown({ ...run, folder: run.world?.root }));

    test('the whole status line on hover, the version, a help page about finding the game, no track actions',
        async () => {
            const { page } = run;
            await page.locator('#pnlAbout').waitFor({ state: 'visible' });
            // Never placed (no settings are read without the game): centred in the viewport.
            await waitForMainForm(page, (f) => f.left === Math.floor((800 - 393) / 2) &&
                f.top === Math.floor((600 - 307) / 2));
            const line = await page.inputValue('#edStatus');
            assert.match(line, / - Motocross Madness 2 was not found on this computer; install the game and restart the recorder$/);
            assert.ok(line.length >= 110, `${line.length}: ${line}`);
            assert.ok(await page.evaluate(() => {
                const field = document.querySelector('#edStatus');
                return field.scrollWidth > field.clientWidth;
            }), 'the line is wider than its field');
            await page.hover('#edStatus');
            assert.equal(await page.getAttribute('#edStatus', 'title'), line);

            await waitForText(page, '#pnlAbout #lblVersion', '2.0.0.8');
            const help = page.frameLocator('#wbHelp');
            await help.locator('h1').waitFor({ timeout: 20000 });
            const text = await help.locator('body').textContent();
            assert.match(text, /HardDriveRootPath/);
            assert.match(text, /WINEPREFIX/);
            await screenshot(page, 'window-nogame-help');

            await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
            for (const name of ['Button2', 'Button4', 'Button3', 'cbTMType']) {
                assert.equal(await page.locator('#' + name).isDisabled(), true, name);
                assert.match(await page.getAttribute('#' + name, 'title'), /^Motocross Madness 2 was not found/, name);
            }
            const rebuild = await control(page, 'Button2');
            assert.equal(rebuild.enabled, false);
            await screenshot(page, 'window-nogame-tracks');
        });
});

// The page as the program opens it where a browser offers an app window (the address's app=1): the main
// form alone, its client area at the window's top left, without its drawn frame and without the desktop;
// the same program's tab beside it still shows the desktop with the form framed on it, and both drive the
// one window.
describe('the page as an app window', () => {
    const run = {};
    before(async () => {
        run.world = makeWorld('zvr-e2e-appwindow-');
        Object.assign(run, await openAt(run.world, { width: 1024, height: 768 }));
    }, { timeout: 400000 });
    after(() => shutDown({ ...run, folder: run.world?.root }));

    test('shows the form without the drawn desktop; the tab form still works beside it', async () => {
        const { browser, page: tab, program } = run;
        await tab.waitForFunction(() => window.zvr.snapshot.screen.width === 1024 &&
            window.zvr.snapshot.screen.height === 768);
        const app = await browser.context.newPage();
        await app.setViewportSize({ width: 393, height: 282 });
        await app.goto(program.address + '&app=1');
        await app.locator('#frmMain').waitFor();
        await screenshot(app, 'app-window');

        const look = (page) => page.evaluate(() => {
            const client = document.querySelector('#frmMain > .client').getBoundingClientRect();
            const bar = document.querySelector('#frmMain > .caption-bar');
            return {
                app: document.body.classList.contains('app-window'),
                client: { x: client.x, y: client.y },
                caption: bar.getClientRects().length > 0 && getComputedStyle(bar).display !== 'none',
                background: getComputedStyle(document.body).backgroundColor,
                scrolls: document.documentElement.scrollWidth > window.innerWidth ||
                    document.documentElement.scrollHeight > window.innerHeight,
            };
        });
        const desktopBlue = 'rgb(58, 110, 165)';
        const inApp = await look(app);
        assert.deepEqual(inApp, { app: true, client: { x: 0, y: 0 }, caption: false,
            background: inApp.background, scrolls: false });
        assert.notEqual(inApp.background, desktopBlue);
        const inTab = await look(tab);
        assert.equal(inTab.app, false);
        assert.equal(inTab.caption, true);
        assert.equal(inTab.background, desktopBlue);
        assert.ok(inTab.client.x > 0 && inTab.client.y > 0, JSON.stringify(inTab.client));
        // The app window reports no screen of its own: the program's screen stays the tab's.
        assert.deepEqual(await app.evaluate(() => {
            const { width, height } = window.zvr.snapshot.screen;
            return { width, height };
        }), { width: 1024, height: 768 });

        // Either drives the one window.
        await app.click('#sbRecords');
        await tab.locator('#pnlRecords').waitFor({ state: 'visible' });
        await app.locator('#pnlRecords').waitFor({ state: 'visible' });
        await tab.click('#sbSetup');
        await app.locator('#pnlSetup').waitFor({ state: 'visible' });
        await app.locator('#cbAppWindow').waitFor({ state: 'visible' });
        await screenshot(app, 'app-window-setup');
        await app.close();
    });
});

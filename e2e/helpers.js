// Shared pieces of the browser tests: finding the built executables,
// running the test form, the program, the reference league site, a stand-in
// site and the tools; making a game in a Wine-style prefix; launching
// Debian's chromium through playwright-core with a fresh profile; and the
// steps the tests of the program's window share.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const buildDir = path.resolve(here, process.env.ZVR_BUILD_DIR || '../build');
// With ZVR_WINDOWS_PROGRAM naming the Windows build's zvrmcm2r.exe, the program under test is that one,
// run through wine in a real Wine prefix; the tools and the league site stay the Linux build's.
export const windowsProgram = process.env.ZVR_WINDOWS_PROGRAM || null;
export const artifactsDir = path.join(here, 'artifacts');

export function findExecutable(name) {
    for (const candidate of [path.join(buildDir, 'tests', name), path.join(buildDir, name),
        path.join(buildDir, 'src', name), path.join(buildDir, 'tools', name)]) {
        if (fs.existsSync(candidate))
            return candidate;
    }
    throw new Error(`${name} not found under ${buildDir} (set ZVR_BUILD_DIR to the build folder)`);
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function tempFolder(prefix) {
    return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Asks a child to end, and kills it if it has not after 15 s. Resolves to
// its { code, signal }.
async function stopChild(child, exited) {
    if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const killer = setTimeout(() => child.kill('SIGKILL'), 15000);
        await exited;
        clearTimeout(killer);
    }
    return exited;
}

// Starts an executable that prints the page's address as its first line.
// Resolves to { address, origin, token, child, stop }.
export async function startProgram(executable, args = [], options = {}) {
    const child = spawn(executable, args, { stdio: ['ignore', 'pipe', 'inherit'], ...options });
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    const lines = readline.createInterface({ input: child.stdout });
    const address = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`${executable} printed no address`)), 30000);
        lines.once('line', (line) => {
            clearTimeout(timer);
            resolve(line.trim());
        });
        child.once('exit', (code) => {
            clearTimeout(timer);
            reject(new Error(`${executable} ended (${code}) before printing its address`));
        });
    });
    lines.on('line', () => {}); // keep draining
    const url = new URL(address);
    const stop = () => stopChild(child, exited);
    return { address, origin: url.origin, token: url.searchParams.get('token'), child, exited, stop };
}

export async function startTestForm(folder) {
    return startProgram(findExecutable('zvr_testform'), [folder]);
}

export async function launchBrowser() {
    const profile = tempFolder('zvr-chromium-');
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: process.env.ZVR_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        viewport: { width: 1100, height: 800 },
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
    const close = async () => {
        await context.close();
        fs.rmSync(profile, { recursive: true, force: true });
    };
    return { context, close };
}

// Opens the page at address in a fresh chromium and waits for the element
// that shows it is drawn. Resolves to { browser, page }.
export async function openPage(address, readySelector) {
    const browser = await launchBrowser();
    try {
        const page = await browser.context.newPage();
        await page.goto(address);
        await page.locator(readySelector).waitFor();
        return { browser, page };
    } catch (error) {
        await browser.close();
        throw error;
    }
}

// Ends whatever a test got to start, in this order: the browser, the
// program, the site, and last its temporary folder.
export async function shutDown({ browser, program, site, folder }) {
    if (browser)
        await browser.close();
    if (program)
        await program.stop();
    if (site)
        await site.stop();
    if (folder)
        fs.rmSync(folder, { recursive: true, force: true });
}

// Saves a screenshot of the page as artifacts/<name>.png.
export async function screenshot(page, name) {
    fs.mkdirSync(artifactsDir, { recursive: true });
    await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

// Waits until the element's text satisfies the test (string: equal).
export async function waitForText(page, selector, expected, timeout = 20000) {
    const locator = page.locator(selector);
    const deadline = Date.now() + timeout;
    let last = null;
    while (Date.now() < deadline) {
        last = await locator.textContent({ timeout }).catch(() => null);
        if (last !== null && (typeof expected === 'string' ? last === expected : expected.test(last)))
            return last;
        await pause(50);
    }
    throw new Error(`${selector}: expected ${expected}, last saw ${JSON.stringify(last)}`);
}

// Runs one of the tools (zvr-sample-game, zvr-race, zvr-league-site's
// commands) to its end; resolves to its standard output.
export function runTool(name, args) {
    return new Promise((resolve, reject) => {
        execFile(findExecutable(name), args, { timeout: 60000 }, (error, stdout, stderr) => {
            if (error)
                reject(new Error(`${name} ${args.join(' ')}: ${error.message}\n${stderr}`));
            else
                resolve(stdout);
        });
    });
}

// The league site's base address built into the program (CMake's
// ZVR_SITE_BASE in the build folder's cache).
export function builtSiteBase() {
    const cache = path.join(buildDir, 'CMakeCache.txt');
    const line = fs.existsSync(cache) ? fs.readFileSync(cache, 'utf8').match(/^ZVR_SITE_BASE:STRING=(.*)$/m) : null;
    return new URL(line ? line[1].trim() : 'http://127.0.0.1:8077/');
}

function portIsFree(host, port) {
    return new Promise((resolve) => {
        const probe = net.createServer();
        probe.once('error', () => resolve(false));
        probe.listen(port, host, () => probe.close(() => resolve(true)));
    });
}

// Starts the reference league site (zvr-league-site) with its database at
// dbPath, at the address built into the program: the program cannot be
// pointed elsewhere. Another test's site may still hold the port for a
// while, and the connections it closed linger on it (TIME_WAIT, up to a
// minute) where our probe cannot see them, so it waits for the port and
// starts the site again while the site cannot listen there.
// Resolves to { base, child, stop }.
export async function startLeagueSite(dbPath, args = [], waitForPort = 120000) {
    const base = builtSiteBase();
    const port = Number(base.port || 80);
    const deadline = Date.now() + waitForPort;
    for (;;) {
        while (!(await portIsFree(base.hostname, port))) {
            if (Date.now() > deadline)
                throw new Error(`port ${port} of ${base.hostname} is in use: the league site cannot listen there`);
            await pause(500);
        }
        const site = await spawnLeagueSite(dbPath, args);
        if (site.child)
            return { base, ...site };
        if (!/Cannot listen/.test(site.errors) || Date.now() > deadline)
            throw new Error(`the league site ended (${site.code}): ${site.errors}`);
        await pause(1000);
    }
}

// Runs the league site until it says it is serving: resolves to
// { child, exited, stop }, or to { code, errors } when it ended first.
async function spawnLeagueSite(dbPath, args) {
    const child = spawn(findExecutable('zvr-league-site'), ['--db', dbPath, ...args],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    let errors = '';
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => { errors += chunk; });
    const lines = readline.createInterface({ input: child.stdout });
    const started = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
            child.kill('SIGKILL');
            reject(new Error('the league site did not start'));
        }, 30000);
        lines.on('line', (line) => {
            if (line.startsWith('ZVR league site at ')) {
                clearTimeout(timer);
                resolve(true);
            }
        });
        child.once('exit', () => {
            clearTimeout(timer);
            resolve(false);
        });
    });
    if (!started) {
        const { code } = await exited;
        // stderr may still hold the last words of the site
        await new Promise((resolve) => (child.stderr.readableEnded ? resolve() : child.stderr.once('end', resolve)));
        return { code, errors };
    }
    return { child, exited, stop: () => stopChild(child, exited) };
}

// Posts a query to one of the site's pages as the program does: key=value
// pairs joined with "&", every value the base64 text of its
// Windows-1252 bytes. Resolves to { status, body }.
export async function postSiteQuery(base, page, values) {
    const body = Object.entries(values)
        .map(([key, value]) => `${key}=${Buffer.from(value, 'latin1').toString('base64')}`).join('&');
    const response = await fetch(new URL(page, base), {
        method: 'POST',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
        body,
    });
    return { status: response.status, body: Buffer.from(await response.arrayBuffer()).toString('latin1') };
}

// The values of a query the program posts (see postSiteQuery).
export function decodeSiteQuery(body) {
    const values = {};
    for (const pair of body.split('&')) {
        const equals = pair.indexOf('=');
        if (equals > 0)
            values[pair.slice(0, equals)] = Buffer.from(pair.slice(equals + 1), 'base64').toString('latin1');
    }
    return values;
}

// A stand-in league site at the address built into the program: every
// request is answered with 200 and the page answer(request, values) gives,
// values being the decoded query posted. The port is fixed by the build and
// other tests (the reference site's own, another browser test) may hold it
// for a while, so it waits for it rather than fail at once.
// Resolves to { base, server, stop }.
export async function serveSite(answer, waitForPort = 120000) {
    const base = builtSiteBase();
    const server = http.createServer((request, response) => {
        let body = '';
        request.setEncoding('latin1');
        request.on('data', (chunk) => { body += chunk; });
        request.on('end', () => {
            const reply = answer(request, decodeSiteQuery(body));
            response.writeHead(200, { 'Content-Type': 'text/html', Connection: 'close' });
            response.end(reply);
        });
    });
    const deadline = Date.now() + waitForPort;
    for (;;) {
        try {
            await new Promise((resolve, reject) => {
                // Both handlers go with each try: the retries must not pile them up.
                const listening = () => {
                    server.off('error', failed);
                    resolve();
                };
                const failed = (error) => {
                    server.off('listening', listening);
                    reject(error);
                };
                server.once('listening', listening);
                server.once('error', failed);
                server.listen(Number(base.port || 80), base.hostname);
            });
            break;
        } catch (error) {
            if (error.code !== 'EADDRINUSE' || Date.now() > deadline)
                throw error;
            await pause(500);
        }
    }
    const stop = () => new Promise((resolve) => server.close(resolve));
    return { base, server, stop };
}

// A game installed at C:\Games\MCM2 in a Wine-style prefix at root/prefix,
// with the registry entry its installer leaves, which is how the program
// finds it. Returns { prefix, game }.
export function makeGamePrefix(root) {
    const prefix = path.join(root, 'prefix');
    const game = path.join(prefix, 'drive_c', 'Games', 'MCM2');
    fs.mkdirSync(game, { recursive: true });
    fs.writeFileSync(path.join(game, 'mcm2.exe'), 'MZ');
    const registry = path.join(prefix, 'system.reg');
    if (fs.existsSync(registry)) {
        // A prefix wineboot made: the key goes where a 32-bit game's installer leaves it in a 64-bit prefix,
        // after the keys Wine wrote (the wine server is not running, so the file is read afresh).
        fs.appendFileSync(registry, ['',
            '[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000',
            '"HardDriveRootPath"="C:\\\\Games\\\\MCM2"', ''].join('\n'));
        return { prefix, game };
    }
    fs.writeFileSync(registry, [
        'WINE REGISTRY Version 2', '',
        '[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000',
        '"HardDriveRootPath"="C:\\\\Games\\\\MCM2"', ''].join('\n'));
    return { prefix, game };
}

// A copy of the program in root/app (or root/folderName), a folder of its own where it writes
// its settings, log and record pages (settings, when given, is the text of
// its settings file), and a private folder for its single-instance lock.
// Returns { appDir, program, lockDir }.
export function installProgram(root, settings = null, folderName = 'app') {
    const appDir = path.join(root, folderName);
    fs.mkdirSync(appDir);
    if (settings !== null)
        fs.writeFileSync(path.join(appDir, 'ZVRMCM2R.INI'), settings);
    const program = path.join(appDir, windowsProgram ? 'zvrmcm2r.exe' : 'zvrmcm2r');
    fs.copyFileSync(windowsProgram || findExecutable('zvrmcm2r'), program);
    fs.chmodSync(program, 0o755);
    const lockDir = path.join(root, 'run');
    fs.mkdirSync(lockDir, { mode: 0o700 });
    return { appDir, program, lockDir };
}

// The world the recording tests and the page benchmarks share: under a fresh
// temporary folder named after prefixName, a game at C:\Games\MCM2 with the
// profile Speedy (bike class 250) and a national track for each entry of
// tracks (file name without .ENV: its contents), and a copy of the program
// whose settings select Speedy with a password, followed by moreSettings
// (whole lines). Returns { root, prefix, national, appDir, program, lockDir }.
export function makeSpeedyWorld(prefixName, { tracks = {}, moreSettings = '', accented = false, root: given = null } = {}) {
    // With accented set, the whole world (the Wine prefix and the user's temporary folder too) lies under
    // "José" and the program's folder is named "Zoë". A given root may hold a prefix made beforehand.
    const root = given || (accented ? path.join(tempFolder(prefixName), 'Jos\u00e9') : tempFolder(prefixName));
    fs.mkdirSync(root, { recursive: true });
    const { prefix, game } = makeGamePrefix(root);
    const profileDir = path.join(game, 'UI', 'PROFILE', 'Speedy');
    fs.mkdirSync(profileDir, { recursive: true });
    const profile = Buffer.alloc(4756);
    profile.writeInt32LE(250, 2328);
    profile.writeInt32LE(250, 2420);
    fs.writeFileSync(path.join(profileDir, 'Speedy.prf'), profile);
    const national = path.join(game, 'TERAFORM', 'NATIONAL');
    fs.mkdirSync(national, { recursive: true });
    for (const [name, contents] of Object.entries(tracks))
        fs.writeFileSync(path.join(national, name + '.ENV'), contents);
    fs.mkdirSync(path.join(game, 'RES'));
    fs.writeFileSync(path.join(game, 'RES', 'BIKE.RES'), 'a bike resource too short to be checksummed');
    const settings = '[OPTIONS]\r\nProfile=Speedy\r\nPassword=' + Buffer.from('secret').toString('base64') +
        '\r\n' + moreSettings;
    if (!accented)
        return { root, prefix, national, ...installProgram(root, settings) };
    const temp = path.join(root, 'Temp');
    fs.mkdirSync(temp);
    return { root: path.dirname(root), prefix, national, temp, env: { TMPDIR: temp },
        ...installProgram(root, settings, 'Zo\u00eb') };
}

// The hot-lap table the game writes at the end of a race: an 8-byte header
// and ten 20-byte rows of [name, time].
export function hotLapTable(rows) {
    const bytes = Buffer.alloc(208);
    bytes.write('HSHEADER', 0, 'latin1');
    rows.forEach(([name, time], i) => {
        bytes.write(name, 8 + 20 * i, 'latin1');
        bytes.writeFloatLE(time, 8 + 20 * i + 16);
    });
    return bytes;
}

// Starts the program installed by installProgram against the game in the
// prefix (never opening a browser of its own) and opens its window in
// chromium; env, when given, adds to the program's environment. Resolves to { program, browser, page }.
export async function openProgram({program : executable, appDir, prefix, lockDir, env : more = {}}) {
    const env =
        {...process.env, ...more, WINEPREFIX : prefix, XDG_RUNTIME_DIR : lockDir, ZVR_NO_BROWSER : '1'};
    const program = windowsProgram
        ? await startWindowsProgram(executable, { cwd: appDir, env: { ...env, WINEDEBUG: '-all' } })
        : await startProgram(executable, [], { cwd: appDir, env });
    try {
        return { program, ...(await openPage(program.address, '#frmMain')) };
    } catch (error) {
        await program.stop();
        throw error;
    }
}

// Starts a second copy of the installed program beside the running one and resolves to what it printed
// before it ended.
export function runSecondCopy({ program: executable, appDir, prefix, lockDir }) {
    const env = { ...process.env, WINEPREFIX: prefix, XDG_RUNTIME_DIR: lockDir, ZVR_NO_BROWSER: '1', WINEDEBUG: '-all' };
    const [command, args] = windowsProgram ? ['wine', [executable]] : [executable, []];
    return new Promise((resolve, reject) => execFile(command, args, { cwd: appDir, env, timeout: 60000 },
        (error, stdout) => (error ? reject(error) : resolve(stdout))));
}

// The Windows program under wine; stopping it also ends the prefix's wine server.
async function startWindowsProgram(executable, options) {
    const program = await startProgram('wine', [executable], options);
    const stop = program.stop;
    program.stop = async () => {
        const result = await stop();
        await new Promise((resolve) => execFile('wineserver', ['-k'], { env: options.env }, () => resolve()));
        return result;
    };
    return program;
}

// Where the Windows program is under test, the game's prefix must be a real Wine prefix: made here
// with wineboot (no display needed) before the sample game goes into it. The wine server is waited for,
// so that the registry it writes at its end does not cover the game's key written after it.
export async function prepareGamePrefix(prefix) {
    if (!windowsProgram)
        return;
    const env = { ...process.env, WINEPREFIX: prefix, WINEDEBUG: '-all', WINEDLLOVERRIDES: 'mscoree,mshtml=' };
    delete env.DISPLAY;
    for (const [command, args] of [['wineboot', ['-i']], ['wineserver', ['-w']]]) {
        await new Promise((resolve, reject) => execFile(command, args, { env, timeout: 120000 },
            (error) => (error ? reject(error) : resolve())));
    }
}

// Gives the suite it is called in the program's window in chromium: before
// its tests, makes the world (makeWorld() gives what installProgram does
// plus the prefix and a root folder holding it all), starts the site
// (startSite(world), when given) and opens the program; after them, ends it
// all and removes the root folder. The returned object gets world, site,
// program, browser and page as they come.
export function useProgramInBrowser({ makeWorld, startSite = null, timeout = 180000 }) {
    const run = {};
    before(async () => {
        run.world = await makeWorld();
        if (startSite)
            run.site = await startSite(run.world);
        Object.assign(run, await openProgram(run.world));
    }, { timeout });
    after(() => shutDown({ ...run, folder: run.world?.root }));
    return run;
}

// Clicks a toolbar button and waits for the panel it shows.
export async function showPanel(page, button, panel) {
    await page.click('#' + button);
    await page.locator('#' + panel).waitFor({ state: 'visible' });
}

// RECORD in the Recorder panel: waits until the recorder runs.
export async function startRecording(page) {
    await page.click('#btnStartRec');
    await page.waitForFunction(() => !document.querySelector('#btnStopRec').disabled);
    assert.equal(await page.locator('#btnStartRec').isDisabled(), true);
}

// Back to the Recorder panel and STOP: waits until it can be started again.
export async function stopRecording(page) {
    await page.click('#sbRecorder');
    await page.click('#btnStopRec');
    await page.waitForFunction(() => !document.querySelector('#btnStartRec').disabled);
}

// Waits until the main window's browser shows the newest record page. The
// recorder's passes run every 3 s and look twice.
export async function waitForRecordPage(page, timeout = 30000) {
    await page.waitForFunction(() => /\/zvrrecords\.htm$/.test(document.querySelector('#wbMain').src),
        null, { timeout });
}

// Waits until the status line matches the pattern.
export async function waitForStatus(page, pattern, timeout = 60000) {
    await page.waitForFunction((source) => new RegExp(source).test(document.querySelector('#edStatus').value),
        pattern.source, { timeout });
}

// A control of the main window as the program last published it.
export async function control(page, name) {
    return page.evaluate((wanted) => {
        const find = (controls) => {
            for (const c of controls || []) {
                const found = c.name === wanted ? c : find(c.controls);
                if (found)
                    return found;
            }
            return null;
        };
        const form = window.zvr.snapshot.forms.find((f) => f.name === 'frmMain');
        return find(form.controls);
    }, name);
}

// Waits until the program's published state of a control passes the test.
export async function waitForControl(page, name, test, timeout = 30000) {
    const deadline = Date.now() + timeout;
    let last = null;
    while (Date.now() < deadline) {
        last = await control(page, name);
        if (last && test(last))
            return last;
        await pause(50);
    }
    throw new Error(`${name}: not as expected, last saw ${JSON.stringify(last)}`);
}

// The Tracks panel's list as drawn: each row's id, its text with the text's
// style and colour, and the colour its rectangle was filled with.
export async function drawnTrackList(page) {
    return page.evaluate(() => [...document.querySelectorAll('#lbTrackList > .list-item')].map((row) => {
        const text = row.querySelector('.op.text');
        const fill = row.querySelector('.op.fill');
        const style = text ? getComputedStyle(text) : null;
        return {
            id: row.id,
            text: text ? text.textContent : null,
            fontStyle: style ? style.fontStyle : null,
            color: style ? style.color : null,
            fill: fill ? getComputedStyle(fill).backgroundColor : null,
        };
    }));
}

// Loading the track list, in the real page in chromium: the time from the dispatched change to the first
// frame that shows its result, with 10,000 national tracks.
//   choose Nationals  cbTMType changed from Supercross (empty list) to Nationals: the first frame showing
//                     the counts and the list's first screenful, and the frame by which the page holds
//                     the whole list;
//   filter box        a click on cbInstCnt (the program rebuilds the list from the folders), both ways:
//                     the installed tracks hidden (an empty list) and shown again (10,000 entries).
// Beside each, measured in the same run and taking turns with it, its lower bound: the same change with
// nothing to load. For the choice, Nationals chosen while its database is set aside (no file: an empty
// list and zero counts); for the filter box, the same click with Supercross chosen, whose folder and
// database hold nothing. What is left between the two is what 10,000 records cost.
// Also printed: when the program answered the event (its side: the handler and the publication of its
// effect) and how many bytes the page fetched until the first frame.
//   cd e2e && ZVR_BUILD_DIR=$PWD/../build node ../bench/page/choose-type.mjs [rounds]
// Under Wine, the Windows build (a prefix of its own is made in the world's folder):
//   cd e2e && ZVR_BUILD_DIR=$PWD/../build ZVR_WINDOWS_PROGRAM=$PWD/../build-win64/src/zvrmcm2r.exe \
//       node ../bench/page/choose-type.mjs [rounds]
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
    makeSpeedyWorld, openProgram, prepareGamePrefix, showPanel, shutDown, waitForText, windowsProgram,
} from '../../e2e/helpers.js';
import { median } from './world.mjs';

const rounds = Number(process.argv[2] || 11);
const tracks = 10000;
const recordSize = 240;
const target = windowsProgram ? 200 : 100;

// Every track file's last write, on an even second (the database keeps dates to two seconds).
const fileTime = new Date(Date.UTC(2024, 4, 17, 9, 30, 0));

// The date a record keeps: local time as an OLE date, whole days and the day's fraction added as the
// program adds them (the status rule compares dates exactly).
function oleLocalDate(date) {
    const local = date.getTime() - date.getTimezoneOffset() * 60000;
    const days = Math.floor(local / 86400000);
    return (days + 25569) + (local - days * 86400000) / 1000 / 86400;
}

// Names as the league gives them, of mixed case, so that the list's order is not the names' byte order;
// one track in ten is still without a number (named by its file).
const words = ['dust', 'Bowl', 'MUD', 'valley', 'Canyon', 'ridge', 'Storm', 'pines', 'DUNES', 'Quarry'];

function trackRecord(i, date) {
    const rec = Buffer.alloc(recordSize);
    const named = i % 10 !== 3;
    rec.writeInt32LE(named ? i + 1 : -1, 0);
    rec.writeUInt32LE((i * 2654435761) >>> 0, 4);
    rec.write('TRK' + String(i).padStart(5, '0'), 8, 'latin1');
    rec.writeInt32LE(16, 112);
    if (named)
        rec.write(`${words[i % 10]} ${words[Math.floor(i / 10) % 10]} ${Math.floor(i / 100)}`, 116, 'latin1');
    rec.writeDoubleLE(date, 224);
    rec.writeInt32LE(10, 232); // installed
    return rec;
}

// Under Wine the world's prefix is a real one, made by wineboot, with the game's key written by Wine's own
// reg command where a 32-bit installer leaves it.
async function bootPrefix(prefix) {
    fs.rmSync(path.join(prefix, 'system.reg'));
    await prepareGamePrefix(prefix);
    const env = { ...process.env, WINEPREFIX: prefix, WINEDEBUG: '-all' };
    delete env.DISPLAY;
    const run = (command, args) => new Promise((resolve, reject) => execFile(command, args, { env, timeout: 120000 },
        (error) => (error ? reject(error) : resolve())));
    await run('wine', ['reg', 'add', 'HKLM\\Software\\Microsoft\\Microsoft Games\\Motocross Madness 2', '/v',
        'HardDriveRootPath', '/t', 'REG_SZ', '/d', 'C:\\Games\\MCM2', '/f', '/reg:32']);
    await run('wineserver', ['-w']);
}

async function makeWorld() {
    const world = makeSpeedyWorld('zvr-bench-choose-');
    try {
        await fillWorld(world);
    } catch (error) {
        fs.rmSync(world.root, { recursive: true, force: true });
        throw error;
    }
    return world;
}

async function fillWorld(world) {
    if (windowsProgram)
        await bootPrefix(world.prefix);
    const date = oleLocalDate(fileTime);
    const records = [];
    for (let i = 0; i < tracks; i++) {
        const file = path.join(world.national, 'TRK' + String(i).padStart(5, '0') + '.ENV');
        fs.writeFileSync(file, 'a track of 16 by');
        fs.utimesSync(file, fileTime, fileTime);
        records.push(trackRecord(i, date));
    }
    world.database = path.join(world.appDir, 'NATIONAL.DAT');
    world.aside = path.join(world.root, 'NATIONAL.DAT.aside');
    fs.writeFileSync(world.database, Buffer.concat(records));
}

// In the page: every answer to an event is kept (its version and when it came), so that a change whose
// result looks like what was shown before is seen once the page has applied the answered version; and
// every message of changes over the page's socket (when it came, its length), for the bytes received.
function watchAnswers(page) {
    return page.evaluate(() => {
        const answered = (answer) => {
            window.zvrAnswer = { version: answer.version, at: performance.now() };
            window.zvrAnswered?.();
        };
        window.zvrMessages = [];
        const data = Object.getOwnPropertyDescriptor(MessageEvent.prototype, 'data');
        Object.defineProperty(MessageEvent.prototype, 'data', {
            configurable: true,
            get() {
                const value = data.get.call(this);
                if (typeof value === 'string' && value.includes('"reply":')) {
                    answered(JSON.parse(value));
                } else if (typeof value === 'string') {
                    window.zvrMessages.push({ at: performance.now(), bytes: value.length });
                }
                return value;
            },
        });
        const fetchBefore = window.fetch;
        window.fetch = async (...args) => {
            const response = await fetchBefore(...args);
            if (String(args[0]).includes('/api/event')) {
                response.clone().json().then(answered, () => {});
            }
            return response;
        };
    });
}

// In the page: runs the trigger, then resolves with the times from it to the frame after the page first
// showed what expect describes, with the version the program answered the event with applied (first),
// and to the frame after the page's snapshot held the whole list (whole); also when the event's answer
// arrived and the bytes the page's state requests fetched until the first frame.
//   expect: { installed: lblInstCnt's text, entries: the list's length, first: entry 0's text or null,
//             screenful: the rows the list shows at once }
function timeChange(page, trigger, expect) {
    return page.evaluate(([trigger, expect]) => new Promise((resolve, reject) => {
        const label = document.getElementById('lblInstCnt');
        const list = document.getElementById('lbTrackList');
        const findList = (controls) => {
            for (const c of controls || []) {
                if (c.name === 'lbTrackList')
                    return c;
                const inside = findList(c.controls);
                if (inside)
                    return inside;
            }
            return null;
        };
        const pageList = () => {
            for (const form of window.zvr.snapshot?.forms || []) {
                const found = findList(form.controls);
                if (found)
                    return found;
            }
            return null;
        };
        const applied = () => window.zvrAnswer !== null && window.zvr.version >= window.zvrAnswer.version;
        const shown = () => {
            if (!applied() || label.textContent !== expect.installed)
                return false;
            const rows = list.querySelectorAll('.list-item').length;
            if (expect.first === null)
                return rows === 0;
            const top = document.getElementById('lbTrackList-item-0');
            return top !== null && top.dataset.text === expect.first &&
                rows >= Math.min(expect.entries, expect.screenful);
        };
        const whole = () => applied() && pageList()?.items?.length === expect.entries;
        const times = {};
        const finish = () => {
            if (times.first === undefined || times.first === null || times.whole === undefined ||
                times.whole === null)
                return;
            observer.disconnect();
            clearTimeout(timer);
            window.zvrAnswered = null;
            times.answered = window.zvrAnswer.at - start;
            times.bytes = performance.getEntriesByType('resource').filter((e) => e.name.includes('/api/state') &&
                e.responseEnd >= start && e.responseEnd <= start + times.first)
                .reduce((sum, e) => sum + e.encodedBodySize, 0) +
                window.zvrMessages.filter((m) => m.at >= start && m.at <= start + times.first)
                    .reduce((sum, m) => sum + m.bytes, 0);
            resolve(times);
        };
        const frameAfter = (name) => {
            times[name] = null;
            requestAnimationFrame(() => {
                times[name] = performance.now() - start;
                finish();
            });
        };
        const look = () => {
            if (times.first === undefined && shown())
                frameAfter('first');
            if (times.whole === undefined && whole())
                frameAfter('whole');
        };
        const observer = new MutationObserver(look);
        observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
        const timer = setTimeout(() => {
            observer.disconnect();
            reject(new Error(`not shown within 60 s: ${JSON.stringify(expect)}, saw ${label.textContent} and ` +
                `${list.querySelectorAll('.list-item').length} rows at version ${window.zvr.version}, answer ` +
                `${JSON.stringify(window.zvrAnswer)}, status "${document.getElementById('edStatus')?.value}"`));
        }, 60000);
        window.zvrAnswer = null;
        window.zvrAnswered = look;
        performance.clearResourceTimings();
        performance.setResourceTimingBufferSize(10000);
        const start = performance.now();
        if (trigger.select !== undefined) {
            const select = document.getElementById('cbTMType');
            select.selectedIndex = trigger.select;
            select.dispatchEvent(new Event('change'));
        } else {
            document.querySelector('#' + trigger.click + ' input').click();
        }
    }), [trigger, expect]);
}

// Chooses a type unless it is the one chosen (choosing it again would change nothing to wait for).
async function choose(page, trigger, expect) {
    if (await page.evaluate(() => document.getElementById('cbTMType').selectedIndex) !== trigger.select)
        await timeChange(page, trigger, expect);
}

const nationals = { select: 0 };
const supercross = { select: 1 };
const installedBox = { click: 'cbInstCnt' };

function summary(times) {
    const pick = (name) => median(times.map((t) => t[name]));
    return { first: pick('first'), whole: pick('whole'), answered: pick('answered'), bytes: pick('bytes') };
}

function line(label, ours, bound) {
    const ms = (value) => `${value.toFixed(1).padStart(6)} ms`;
    const kb = (bytes) => `${(bytes / 1024).toFixed(0).padStart(5)} KiB`;
    console.log(`${label.padEnd(34)} ours ${ms(ours.first)} (whole list ${ms(ours.whole)}, answered ${ms(ours.answered)}, ` +
        `fetched ${kb(ours.bytes)})   bound ${ms(bound.first)} (answered ${ms(bound.answered)})   ` +
        `ratio ${(ours.first / bound.first).toFixed(2)}   target < ${target} ms`);
}

async function main() {
    const world = await makeWorld();
    // No league site: neither loading the list nor the rebuild without the site's questions asks it, and
    // the site's port is the one other test runs use.
    const run = { folder: world.root };
    try {
        Object.assign(run, await openProgram(world));
        const { page } = run;
        await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
        await watchAnswers(page);
        const wait = { timeout: 300000 };
        await page.selectOption('#cbTMType', 'Nationals');
        await page.waitForFunction((n) => document.getElementById('lblInstCnt')?.textContent === String(n), tracks, wait);
        await page.locator('#lbTrackList-item-0').waitFor(wait);
        const first = await page.locator('#lbTrackList-item-0').getAttribute('data-text');
        const screenful = await page.evaluate(() => {
            const list = document.getElementById('lbTrackList');
            return Math.ceil(list.clientHeight / 14);
        });
        const full = { installed: String(tracks), entries: tracks, first, screenful };
        const none = { installed: '0', entries: 0, first: null, screenful };
        const hidden = { installed: String(tracks), entries: 0, first: null, screenful };

        const choice = { ours: [], bound: [] };
        const filterShow = { ours: [], bound: [] };
        const filterHide = { ours: [], bound: [] };
        // The first round warms both sides up and is not counted.
        for (let round = 0; round <= rounds; round++) {
            const counted = round > 0;
            const sides = round % 2 === 0 ? ['ours', 'bound'] : ['bound', 'ours'];
            for (const side of sides) {
                await choose(page, supercross, none);
                if (side === 'bound')
                    fs.renameSync(world.database, world.aside);
                const time = await timeChange(page, nationals, side === 'ours' ? full : none);
                if (side === 'bound')
                    fs.renameSync(world.aside, world.database);
                if (counted)
                    choice[side].push(time);
            }
            for (const side of sides) {
                await choose(page, side === 'ours' ? nationals : supercross, side === 'ours' ? full : none);
                const hide = await timeChange(page, installedBox, side === 'ours' ? hidden : none);
                const show = await timeChange(page, installedBox, side === 'ours' ? full : none);
                if (counted) {
                    filterHide[side].push(hide);
                    filterShow[side].push(show);
                }
            }
        }
        await waitForText(page, '#lblInstCnt', String(tracks));
        console.log(`${windowsProgram ? 'Windows build under Wine' : 'Linux build'}, ${tracks} national tracks, ` +
            `median of ${rounds} rounds; bound: the same change with nothing to load`);
        line('choose Nationals (first screenful)', summary(choice.ours), summary(choice.bound));
        line('filter box: installed shown', summary(filterShow.ours), summary(filterShow.bound));
        line('filter box: installed hidden', summary(filterHide.ours), summary(filterHide.bound));
    } finally {
        await shutDown(run);
    }
}

await main();

// The world the page benchmarks run in: the program in a folder of its own, a game at C:\Games\MCM2 in a
// Wine-style prefix with the profile Speedy, and a national track database of a chosen number of records
// (the list the Tracks panel loads when Nationals is chosen). With ZVR_WINDOWS_PROGRAM naming zvrmcm2r.exe, the
// program is the Windows build under Wine.
import fs from 'node:fs';
import path from 'node:path';
import { makeSpeedyWorld, openProgram, prepareGamePrefix, serveSite, showPanel, shutDown, tempFolder, windowsProgram }
    from '../../e2e/helpers.js';

const recordSize = 240;
const trackDate = 45000.5; // OLE date, local time: 15 March 2023, noon
const installedStatus = 10;
const deletedStatus = 30;

// One 240-byte track record: code, CRC, file name, size, site name, date (OLE), status.
function trackRecord(i, status) {
    const rec = Buffer.alloc(recordSize);
    rec.writeInt32LE(i + 1, 0);
    rec.writeUInt32LE((i * 2654435761) >>> 0, 4);
    rec.write(trackFile(i), 8, 'latin1');
    rec.writeInt32LE(4096, 112);
    rec.write('Track number ' + i, 116, 'latin1');
    rec.writeDoubleLE(trackDate, 224);
    rec.writeInt32LE(status, 232);
    return rec;
}

function trackFile(i) {
    return 'TRK' + String(i).padStart(5, '0');
}

// The stored date as the file's last-write time: OLE dates are local time, as this process's clock is.
function trackFileTime() {
    const days = Math.floor(trackDate);
    const noon = new Date(Date.UTC(1899, 11, 30 + days));
    return new Date(noon.getUTCFullYear(), noon.getUTCMonth(), noon.getUTCDate(), 0, 0,
        Math.round((trackDate - days) * 86400));
}

// tracks records, all installed by their status. With installedFiles set, only the first installedFiles
// records are installed, their files there with the stored date, and the rest are deleted (no file), so a
// rebuild (a filter box's click) keeps every status as it is.
// With ZVR_WINDOWS_PROGRAM set, the world's prefix is a real Wine prefix, made before the game goes into it.
export async function makeWorld(tracks, { installedFiles } = {}) {
    let root = null;
    if (windowsProgram) {
        root = tempFolder('zvr-bench-page-');
        await prepareGamePrefix(path.join(root, 'prefix'));
    }
    const world = makeSpeedyWorld('zvr-bench-page-', { root });
    const records = [];
    for (let i = 0; i < tracks; i++) {
        const installed = installedFiles === undefined || i < installedFiles;
        records.push(trackRecord(i, installed ? installedStatus : deletedStatus));
        if (installedFiles !== undefined && installed) {
            const file = path.join(world.national, trackFile(i) + '.ENV');
            fs.writeFileSync(file, Buffer.alloc(4096));
            fs.utimesSync(file, trackFileTime(), trackFileTime());
        }
    }
    fs.writeFileSync(path.join(world.appDir, 'NATIONAL.DAT'), Buffer.concat(records));
    return world;
}

// Starts the program in a fresh world of that many tracks (options as makeWorld's) and shows the Tracks
// panel with the national list loaded. Resolves to { page, program, browser, folder, prefix }.
export async function openTrackList(tracks, options = {}) {
    const world = await makeWorld(tracks, options);
    const run = { folder: world.root, prefix: world.prefix };
    try {
        Object.assign(run, await openProgram(world));
        const { page } = run;
        await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
        await page.selectOption('#cbTMType', 'Nationals');
        await page.waitForFunction((n) => ['lblInstCnt', 'lblBackCnt', 'lblDelCnt']
            .reduce((sum, id) => sum + Number(document.getElementById(id)?.textContent || 0), 0) === n,
        tracks, { timeout: 120000 });
        return run;
    } catch (error) {
        await shutDown(run);
        throw error;
    }
}

// Runs measureIn(run) on the program started in a fresh world of that many tracks, with the Tracks panel
// showing the national list loaded (run holds page, program and prefix); then ends it all and removes the world.
export async function withTrackList(tracks, measureIn, options = {}) {
    return withTrackLists([{ tracks, ...options }], (runs) => measureIn(runs[0]));
}

// As withTrackList for several worlds at once ({ tracks, installedFiles } each), their programs running
// side by side against one stand-in site: measureIn(runs) gets them in the same order.
export async function withTrackLists(worlds, measureIn) {
    const site = await serveSite(() => '<html><body>league site</body></html>');
    const runs = [];
    try {
        for (const { tracks, ...options } of worlds) {
            runs.push(await openTrackList(tracks, options));
        }
        return await measureIn(runs);
    } finally {
        for (const run of runs) {
            await shutDown(run);
        }
        await site.stop();
    }
}

export function median(values) {
    return quantile(values, 0.5);
}

// The value below which the share q of the values lie (nearest rank).
export function quantile(values, q) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
}

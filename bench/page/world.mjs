// The world both page benchmarks run in: the program in a folder of its own, a game at C:\Games\MCM2 in a
// Wine-style prefix with the profile Speedy, and a national track database of a chosen number of records
// (the list the Tracks panel loads when Nationals is chosen). With ZVR_WINDOWS_PROGRAM naming zvrmcm2r.exe, the
// program is the Windows build under Wine.
import fs from 'node:fs';
import path from 'node:path';
import { makeSpeedyWorld, openProgram, prepareGamePrefix, serveSite, showPanel, shutDown, tempFolder, windowsProgram }
    from '../../e2e/helpers.js';

const recordSize = 240;

// One 240-byte track record: code, CRC, file name, size, site name, date (OLE), status 10 (installed).
function trackRecord(i) {
    const rec = Buffer.alloc(recordSize);
    rec.writeInt32LE(i + 1, 0);
    rec.writeUInt32LE((i * 2654435761) >>> 0, 4);
    rec.write('TRK' + String(i).padStart(5, '0'), 8, 'latin1');
    rec.writeInt32LE(4096, 112);
    rec.write('Track number ' + i, 116, 'latin1');
    rec.writeDoubleLE(45000.5, 224);
    rec.writeInt32LE(10, 232);
    return rec;
}

// With ZVR_WINDOWS_PROGRAM set, the world's prefix is a real Wine prefix, made before the game goes into it.
export async function makeWorld(tracks) {
    let root = null;
    if (windowsProgram) {
        root = tempFolder('zvr-bench-page-');
        await prepareGamePrefix(path.join(root, 'prefix'));
    }
    const world = makeSpeedyWorld('zvr-bench-page-', { root });
    const records = [];
    for (let i = 0; i < tracks; i++)
        records.push(trackRecord(i));
    fs.writeFileSync(path.join(world.appDir, 'NATIONAL.DAT'), Buffer.concat(records));
    return world;
}

// Runs measureIn(run) on the program started in a fresh world of that many tracks, with the Tracks panel
// showing the national list loaded (run holds page, program and prefix); then ends it all and removes the world.
export async function withTrackList(tracks, measureIn) {
    const world = await makeWorld(tracks);
    const site = await serveSite(() => '<html><body>league site</body></html>');
    const run = { site, folder: world.root, prefix: world.prefix };
    try {
        Object.assign(run, await openProgram(world));
        const { page } = run;
        await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
        await page.selectOption('#cbTMType', 'Nationals');
        await page.waitForFunction((n) => document.getElementById('lblInstCnt')?.textContent === String(n),
            tracks, { timeout: 120000 });
        return await measureIn(run);
    } finally {
        await shutDown(run);
    }
}

export function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

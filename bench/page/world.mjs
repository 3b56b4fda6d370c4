// The world both page benchmarks run in: the program in a folder of its own, a game at C:\Games\MCM2 in a
// Wine-style prefix with the profile Speedy, and a national track database of a chosen number of records
// (the list the Tracks panel loads when Nationals is chosen).
import fs from 'node:fs';
import path from 'node:path';
import { makeSpeedyWorld } from '../../e2e/helpers.js';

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

export function makeWorld(tracks) {
    const world = makeSpeedyWorld('zvr-bench-page-');
    const records = [];
    for (let i = 0; i < tracks; i++)
        records.push(trackRecord(i));
    fs.writeFileSync(path.join(world.appDir, 'NATIONAL.DAT'), Buffer.concat(records));
    return world;
}

export function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// Idle cost of the program: recording (RECORD pressed, the game's folders watched) with a 10,000-entry track
// list loaded and the page connected, nothing else happening. Samples the program's CPU time and resident
// memory from /proc for 60 s and prints the share of one core and the largest RSS, beside the same with an
// empty list.
//   cd e2e && ZVR_BUILD_DIR=$PWD/../build node ../bench/page/idle.mjs [seconds]
import fs from 'node:fs';
import { showPanel, startRecording } from '../../e2e/helpers.js';
import { withTrackList } from './world.mjs';

const seconds = Number(process.argv[2] || 60);
const ticksPerSecond = 100; // USER_HZ on Linux
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function cpuTicks(pid) {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return Number(fields[11]) + Number(fields[12]); // utime + stime
}

function rssMiB(pid) {
    const line = fs.readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
    return Number(line.split(/\s+/)[1]) / 1024;
}

function measure(tracks) {
    return withTrackList(tracks, async ({ page, program }) => {
        await showPanel(page, 'sbRecorder', 'pnlRecorder');
        await startRecording(page);
        await pause(3000); // the start's own work settles
        const pid = program.child.pid;
        const startTicks = cpuTicks(pid);
        const start = Date.now();
        let maxRss = rssMiB(pid);
        while (Date.now() - start < seconds * 1000) {
            await pause(1000);
            maxRss = Math.max(maxRss, rssMiB(pid));
        }
        const cpu = (cpuTicks(pid) - startTicks) / ticksPerSecond / ((Date.now() - start) / 1000);
        return { cpu: cpu * 100, rss: maxRss };
    });
}

for (const [tracks, label] of [[0, 'empty list:    '], [10000, '10,000 entries:']]) {
    try {
        const { cpu, rss } = await measure(tracks);
        console.log(`idle recording, ${label} ${cpu.toFixed(2)} % of a core, RSS ${rss.toFixed(1)} MiB ` +
            '(target < 0.5 %, < 40 MiB)');
    } catch (error) {
        console.log(`idle recording, ${label} not measured: ${error.message.split('\n')[0]}`);
    }
}

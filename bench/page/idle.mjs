// Idle cost of the program: recording (RECORD pressed, the game's folders watched) with a 10,000-entry track
// list loaded and the page connected, nothing else happening. Samples the program's CPU time and resident
// memory from /proc for 60 s and prints the share of one core and the largest RSS, beside the same with an
// empty list. With ZVR_WINDOWS_PROGRAM naming zvrmcm2r.exe the program runs under Wine, and the wine server's
// share is printed beside it: every file and socket call the program makes is also work of the server.
//   cd e2e && ZVR_BUILD_DIR=$PWD/../build node ../bench/page/idle.mjs [seconds]
import fs from 'node:fs';
import { showPanel, startRecording, windowsProgram } from '../../e2e/helpers.js';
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

// The Wine processes of the prefix the program runs in (their environment names it), the wine server apart:
// the services that answer the program's calls for it (the TCP table comes from one of them) count too.
function wineProcessesOf(prefix, program) {
    const found = { server: [], services: [] };
    for (const entry of fs.readdirSync('/proc')) {
        const pid = Number(entry);
        if (!/^\d+$/.test(entry) || pid === program)
            continue;
        try {
            if (!fs.readFileSync(`/proc/${entry}/environ`, 'latin1').split('\0').includes(`WINEPREFIX=${prefix}`))
                continue;
            const server = fs.readFileSync(`/proc/${entry}/comm`, 'utf8').startsWith('wineserver');
            found[server ? 'server' : 'services'].push(pid);
        } catch {
            // gone, or not ours
        }
    }
    return found;
}

function ticksOf(pids) {
    return pids.reduce((sum, pid) => {
        try {
            return sum + cpuTicks(pid);
        } catch {
            return sum;
        }
    }, 0);
}

function measure(tracks) {
    return withTrackList(tracks, async ({ page, program, prefix }) => {
        await showPanel(page, 'sbRecorder', 'pnlRecorder');
        await startRecording(page);
        await pause(3000); // the start's own work settles
        const pid = program.child.pid;
        const wine = windowsProgram ? wineProcessesOf(prefix, pid) : { server: [], services: [] };
        const startTicks = cpuTicks(pid);
        const startServer = ticksOf(wine.server);
        const startServices = ticksOf(wine.services);
        const start = Date.now();
        let maxRss = rssMiB(pid);
        while (Date.now() - start < seconds * 1000) {
            await pause(1000);
            maxRss = Math.max(maxRss, rssMiB(pid));
        }
        const elapsed = (Date.now() - start) / 1000;
        const share = (ticks) => ticks / ticksPerSecond / elapsed * 100;
        return { cpu: share(cpuTicks(pid) - startTicks), rss: maxRss,
            server: windowsProgram ? share(ticksOf(wine.server) - startServer) : null,
            services: windowsProgram ? share(ticksOf(wine.services) - startServices) : null };
    });
}

for (const [tracks, label] of [[0, 'empty list:    '], [10000, '10,000 entries:']]) {
    try {
        const { cpu, rss, server, services } = await measure(tracks);
        const beside = server === null ? ''
            : `; beside it the wine server ${server.toFixed(2)} % and Wine's services ${services.toFixed(2)} %`;
        console.log(`idle recording, ${label} ${cpu.toFixed(2)} % of a core, RSS ${rss.toFixed(1)} MiB${beside} ` +
            '(target < 0.5 %, < 40 MiB)');
    } catch (error) {
        console.log(`idle recording, ${label} not measured: ${error.message.split('\n')[0]}`);
    }
}

// Click-to-visible in the real page in chromium: the time from a click on a panel button of the program's
// window to the chosen panel being drawn, with an empty track list and with a 10,000-entry list loaded
// (the Tracks panel's list, Nationals chosen). Prints the median of each.
//   cd e2e && ZVR_BUILD_DIR=$PWD/../build node ../bench/page/click.mjs [clicks]
import { openProgram, serveSite, shutDown, showPanel } from '../../e2e/helpers.js';
import { makeWorld, median } from './world.mjs';

const clicks = Number(process.argv[2] || 21);

// The page's own clock: from the click's dispatch to the frame after the panel became visible.
async function clickToVisible(page, button, panel) {
    return page.evaluate(([button, panel]) => new Promise((resolve) => {
        const target = document.getElementById(panel);
        const start = performance.now();
        const done = () => requestAnimationFrame(() => resolve(performance.now() - start));
        const observer = new MutationObserver(() => {
            if (!target.classList.contains('hidden')) {
                observer.disconnect();
                done();
            }
        });
        observer.observe(target, { attributes: true, attributeFilter: ['class'] });
        document.getElementById(button).click();
    }), [button, panel]);
}

async function measure(tracks) {
    const world = makeWorld(tracks);
    const site = await serveSite(() => '<html><body>league site</body></html>');
    const run = { site, folder: world.root };
    try {
        Object.assign(run, await openProgram(world));
        const { page } = run;
        await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
        await page.selectOption('#cbTMType', 'Nationals');
        await page.waitForFunction((n) => document.getElementById('lblInstCnt')?.textContent === String(n),
            tracks, { timeout: 120000 });
        const times = [];
        for (let i = 0; i < clicks; i++) {
            times.push(await clickToVisible(page, 'sbSetup', 'pnlSetup'));
            times.push(await clickToVisible(page, 'sbTrackMgr', 'pnlTrackMgr'));
        }
        return median(times);
    } finally {
        await shutDown(run);
    }
}

for (const [tracks, label, target] of [[0, 'empty track list:        ', 20], [10000, '10,000-entry track list: ', 50]]) {
    try {
        const time = await measure(tracks);
        console.log(`click-to-visible, ${label} median ${time.toFixed(1)} ms (target < ${target} ms)`);
    } catch (error) {
        console.log(`click-to-visible, ${label} not measured: ${error.message.split('\n')[0]}`);
    }
}

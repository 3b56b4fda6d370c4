// Click-to-visible in the real page in chromium: the time from a click on a panel button of the program's
// window to the chosen panel being drawn, with an empty track list and with a 10,000-entry list loaded
// (the Tracks panel's list, Nationals chosen). Prints the median of each.
//   cd e2e && ZVR_BUILD_DIR=$PWD/../build node ../bench/page/click.mjs [clicks]
import { median, withTrackList } from './world.mjs';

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

function measure(tracks) {
    return withTrackList(tracks, async ({ page }) => {
        const times = [];
        for (let i = 0; i < clicks; i++) {
            times.push(await clickToVisible(page, 'sbSetup', 'pnlSetup'));
            times.push(await clickToVisible(page, 'sbTrackMgr', 'pnlTrackMgr'));
        }
        return median(times);
    });
}

for (const [tracks, label, target] of [[0, 'empty track list:        ', 20], [10000, '10,000-entry track list: ', 50]]) {
    try {
        const time = await measure(tracks);
        console.log(`click-to-visible, ${label} median ${time.toFixed(1)} ms (target < ${target} ms)`);
    } catch (error) {
        console.log(`click-to-visible, ${label} not measured: ${error.message.split('\n')[0]}`);
    }
}

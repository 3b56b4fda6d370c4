// One frame per click in the real page in chromium, with a 10,000-entry track list (the Tracks panel's list,
// Nationals chosen) beside the same clicks with a 6-entry list, interleaved click by click in one run (two
// programs side by side) so that a busy machine weighs on both alike. Three clicks:
//   panel switch      a toolbar button: Setup, then Tracks again, until the chosen panel shows;
//   selection change  a press on an entry of lbTrackList, until that entry shows selected;
//   filter box        cbInstCnt, until the list's top shows the installed entries gone or back. The
//                     worlds hold 3 installed tracks (their files there) and the rest deleted, so the
//                     change is at the top of the list, in view; the program rebuilds the list on the
//                     click (a folder scan, the database rewritten, the list loaded again).
// Each time is taken on the page's own clock, from the click's dispatch to the first frame that shows it
// (its requestAnimationFrame callback, once the page's drawing has put the change in the page). Beside
// each: when the program's message carrying the change arrived (not yet parsed: the program's side and
// the trip there and back), and the page side, from then to that frame. Prints median and p90.
//   cd e2e && ZVR_BUILD_DIR=$PWD/../build node ../bench/page/click.mjs [rounds]
import { median, quantile, withTrackLists } from './world.mjs';

const rounds = Number(process.argv[2] || 20);
const target = 20;

// Notes when each message carrying changes arrives over the page's socket (or each answer of the
// long-poll, when the page has to use it), before the page parses it.
async function watchArrivals(page) {
    await page.evaluate(() => {
        window.zvrArrived = 0;
        const data = Object.getOwnPropertyDescriptor(MessageEvent.prototype, 'data');
        Object.defineProperty(MessageEvent.prototype, 'data', {
            configurable: true,
            get() {
                const value = data.get.call(this);
                if (typeof value === 'string' && !value.includes('"reply":')) {
                    window.zvrArrived = performance.now();
                }
                return value;
            },
        });
        const fetchFirst = window.fetch.bind(window);
        window.fetch = async (...args) => {
            const response = await fetchFirst(...args);
            if (String(args[0]).includes('/api/state')) {
                const text = response.text.bind(response);
                response.json = async () => {
                    const body = await text();
                    window.zvrArrived = performance.now();
                    return JSON.parse(body);
                };
            }
            return response;
        };
    });
}

// Runs act() in the page and resolves, once shown() holds after a change under watched, to { total, page }.
function clickToFrame(page, act) {
    return page.evaluate((act) => new Promise((resolve) => {
        const acts = {
            panel: ([button, panel]) => ({
                watched: document.getElementById(panel),
                shown: () => !document.getElementById(panel).classList.contains('hidden'),
                click: () => document.getElementById(button).click(),
            }),
            select: ([index]) => {
                const row = () => document.getElementById('lbTrackList-item-' + index);
                return {
                    watched: document.getElementById('lbTrackList'),
                    shown: () => row()?.classList.contains('selected'),
                    click: () => row().dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 })),
                };
            },
            filter: ([box]) => {
                const input = document.querySelector('#' + box + ' input');
                const showInstalled = !input.checked;
                return {
                    watched: document.getElementById('lbTrackList'),
                    shown: () => {
                        const top = document.getElementById('lbTrackList-item-0');
                        return !!top && top.dataset.text.startsWith('10-') === showInstalled;
                    },
                    click: () => input.click(),
                };
            },
        };
        const { watched, shown, click } = acts[act[0]](act.slice(1));
        const start = performance.now();
        const frameDone = () => requestAnimationFrame(() => {
            const end = performance.now();
            const arrived = Math.max(start, window.zvrArrived);
            resolve({ total: end - start, answer: arrived - start, page: end - arrived });
        });
        const observer = new MutationObserver(() => {
            if (shown()) {
                observer.disconnect();
                frameDone();
            }
        });
        observer.observe(watched, { attributes: true, childList: true, subtree: true, characterData: true });
        click();
    }), act);
}

// The clicks of one round, each a list of acts made in turn (a panel switch goes there and back).
const kinds = [
    { name: 'panel switch', acts: () => [['panel', 'sbSetup', 'pnlSetup'], ['panel', 'sbTrackMgr', 'pnlTrackMgr']] },
    { name: 'selection change', acts: (round) => [['select', 1 + (round % 2)]] },
    { name: 'filter box (cbInstCnt)', acts: () => [['filter', 'cbInstCnt'], ['filter', 'cbInstCnt']] },
];

const worlds = [
    { label: '10,000 entries', tracks: 10000, installedFiles: 3 },
    { label: '6 entries', tracks: 6, installedFiles: 3 },
];

function figures(times) {
    return `median ${median(times).toFixed(1)} p90 ${quantile(times, 0.9).toFixed(1)} ms`;
}

try {
    await withTrackLists(worlds, async (runs) => {
        for (const { page } of runs) {
            await watchArrivals(page);
        }
        // samples[kind][world] = { total: [], answer: [], page: [] }
        const samples = kinds.map(() => runs.map(() => ({ total: [], answer: [], page: [] })));
        // Round 0 warms up and is not counted.
        for (let round = 0; round <= rounds; round++) {
            for (const [k, kind] of kinds.entries()) {
                for (const act of kind.acts(round)) {
                    for (const [w, { page }] of runs.entries()) {
                        const time = await clickToFrame(page, act);
                        if (round > 0) {
                            samples[k][w].total.push(time.total);
                            samples[k][w].answer.push(time.answer);
                            samples[k][w].page.push(time.page);
                        }
                    }
                }
            }
        }
        console.log(`one frame per click (${rounds} rounds, page clock, click to the first frame showing it; ` +
            `target < ${target} ms with 10,000 entries)`);
        for (const [k, kind] of kinds.entries()) {
            for (const [w, world] of worlds.entries()) {
                const { total, answer, page } = samples[k][w];
                const role = w === 0 ? '' : ' (bound)';
                console.log(`  ${kind.name.padEnd(22)} ${(world.label + role).padEnd(22)} ${figures(total)};` +
                    `  answer in ${figures(answer)};  page side ${figures(page)}`);
            }
        }
    });
} catch (error) {
    console.log(`one frame per click: not measured: ${error.message.split('\n')[0]}`);
}

// A long track list in the real page: the program sends the entries around the list's view first and the
// rest after, and the page ends up with the whole list in the program's order, its last entry drawn
// where the list scrolls to.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { makeSpeedyWorld, showPanel, useProgramInBrowser, waitForText } from './helpers.js';

const tracks = 3000;

// One installed national track record named by the site: "Track <n>" with n written in words of mixed
// case, so that the list's order (by name without regard to case) is not the records' order.
function trackRecord(i) {
    const rec = Buffer.alloc(240);
    rec.writeInt32LE(i + 1, 0);
    rec.write('T' + String(i).padStart(5, '0'), 8, 'latin1');
    rec.write((i % 2 ? 'track ' : 'TRACK ') + String(tracks - i).padStart(5, '0'), 116, 'latin1');
    rec.writeDoubleLE(45000.5, 224);
    rec.writeInt32LE(10, 232);
    return rec;
}

function makeWorld() {
    const world = makeSpeedyWorld('zvr-e2e-long-list-');
    fs.writeFileSync(path.join(world.appDir, 'NATIONAL.DAT'),
        Buffer.concat(Array.from({ length: tracks }, (_, i) => trackRecord(i))));
    return world;
}

describe('a long track list in the browser', () => {
    const run = useProgramInBrowser({ makeWorld });

    test('reaches the page whole and in order', async () => {
        const { page } = run;
        await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
        await page.selectOption('#cbTMType', 'Nationals');
        await waitForText(page, '#lblInstCnt', String(tracks));
        const texts = await page.waitForFunction((count) => {
            const find = (controls) => {
                for (const c of controls || []) {
                    const found = c.name === 'lbTrackList' ? c : find(c.controls);
                    if (found)
                        return found;
                }
                return null;
            };
            const list = (window.zvr.snapshot?.forms || []).map((form) => find(form.controls)).find(Boolean);
            return list?.items?.length === count ? list.items.map((item) => item.text) : null;
        }, tracks, { timeout: 60000 }).then((handle) => handle.jsonValue());
        const expected = Array.from({ length: tracks }, (_, i) => '10-Track ' + String(i + 1).padStart(5, '0'));
        assert.deepEqual(texts.map((text) => text.replace(/^10-track/i, '10-Track')), expected);

        // Scrolled to its end, the list draws its last entry.
        await page.locator('#lbTrackList').evaluate((list) => { list.scrollTop = list.scrollHeight; });
        const last = page.locator(`#lbTrackList-item-${tracks - 1}`);
        await last.waitFor();
        assert.equal(await last.getAttribute('data-text'), texts[tracks - 1]);
    });
});

// Three installed tracks (their files there) above hundreds of deleted ones: a filter box's click that hides
// or shows the three moves every row in view by three places. The rows move with their entries, as the same
// elements, rather than being drawn again.
describe('a filter box over a long track list in the browser', () => {
    const installed = 3;
    const deleted = 300;
    const run = useProgramInBrowser({
        makeWorld: () => {
            const files = {};
            for (let i = 0; i < installed; i++) {
                files['I' + i] = Buffer.alloc(100 + i);
            }
            const world = makeSpeedyWorld('zvr-e2e-filter-rows-', { tracks: files });
            // The stored date (OLE, local time: 15 March 2023, noon) as the files' last-write time, so that
            // the click's rebuild keeps them installed.
            const written = new Date(2023, 2, 15, 12, 0, 0);
            for (const name of Object.keys(files)) {
                fs.utimesSync(path.join(world.national, name + '.ENV'), written, written);
            }
            const record = (file, name, status) => {
                const rec = Buffer.alloc(240);
                rec.writeInt32LE(1, 0);
                rec.write(file, 8, 'latin1');
                rec.write(name, 116, 'latin1');
                rec.writeDoubleLE(45000.5, 224);
                rec.writeInt32LE(status, 232);
                return rec;
            };
            const records = [];
            for (let i = 0; i < installed; i++) {
                records.push(record('I' + i, 'Installed ' + i, 10));
            }
            for (let i = 0; i < deleted; i++) {
                records.push(record('D' + i, 'Deleted ' + String(i).padStart(3, '0'), 30));
            }
            fs.writeFileSync(path.join(world.appDir, 'NATIONAL.DAT'), Buffer.concat(records));
            return world;
        },
    });

    test('moves the rows that stay instead of drawing them again', async () => {
        const { page } = run;
        await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
        await page.selectOption('#cbTMType', 'Nationals');
        await waitForText(page, '#lblDelCnt', String(deleted));
        const row = (index) => page.locator(`#lbTrackList-item-${index}`);
        await row(installed + 5).waitFor();
        const text = await row(installed + 5).getAttribute('data-text');
        assert.equal(text, '30-Deleted 005');
        await row(installed + 5).evaluate((el) => { el.zvrMarked = true; });

        const toggle = async (showInstalled, at) => {
            await page.click('#cbInstCnt input');
            await page.waitForFunction((expected) => document.getElementById('lbTrackList-item-0')?.dataset.text
                .startsWith('10-') === expected, showInstalled);
            assert.equal(await row(at).getAttribute('data-text'), text);
            assert.equal(await row(at).evaluate((el) => el.zvrMarked === true && el.dataset.index), String(at));
        };
        await toggle(false, 5);
        await toggle(true, installed + 5);
    });
});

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

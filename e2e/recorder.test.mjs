// The recorder of the real program in a real chromium: RECORD, a race finished in the game (its hot-lap
// table written into a Wine-style prefix), and within a few seconds the site's answer to the posted race
// shown in the Recorder panel and as the only page of the Records panel. A race the site answers with
// nothing waits on the Records panel as "1 race report not sent" until "Send now".
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
    hotLapTable, makeSpeedyWorld, screenshot, serveSite, showPanel, startRecording, stopRecording,
    useProgramInBrowser, waitForRecordPage, waitForText,
} from './helpers.js';

// A game with the profile Speedy and one national track, and the program opening on the Recorder panel.
function makeWorld() {
    return makeSpeedyWorld('zvr-e2e-recorder-', { tracks: { Hill: 'a hill climb track' }, moreSettings: 'StartTab=2\r\n' });
}

// The league site: the race report page answers with a page about the posted time; every other page
// answers with a plain page.
async function startSite() {
    const reports = [];
    const state = { silent: false };
    const site = await serveSite((request, values) => {
        if (request.method === 'POST' && request.url.startsWith('/report')) {
            reports.push(values);
            if (state.silent)
                return '';
            return `<html><body><h1 id="posted">${values.NM} ${values.TM1} on ${values.TN}</h1></body></html>`;
        }
        return '<html><body>league site</body></html>';
    });
    return { ...site, reports, state };
}

// The heading of the record page an embedded browser shows.
async function framedText(page, browser) {
    const heading = page.frameLocator(browser).locator('#posted');
    await heading.waitFor({ timeout: 20000 });
    return heading.textContent();
}

describe('the recorder in the browser', () => {
    const run = useProgramInBrowser({ makeWorld, startSite });

    test('RECORD, a race, and the answer in both panels', async () => {
        const { world, site, page } = run;
        await page.locator('#pnlRecorder').waitFor({ state: 'visible' });
        await waitForText(page, '#lblRecCnt', '0 of 0');
        await startRecording(page);
        assert.match(await page.inputValue('#edStatus'), / - Recording started$/);

        fs.writeFileSync(path.join(world.national, 'Hill.hs1'), hotLapTable([['Alice', 70.5], ['SPEEDY', 65.5]]));

        await waitForRecordPage(page);
        assert.equal(await framedText(page, '#wbMain'), 'SPEEDY 65.5 on Hill');
        assert.equal(site.reports.length, 1);
        assert.equal(site.reports[0].PW, 'secret');
        assert.equal(site.reports[0].TRT1, '1');
        assert.match(await page.inputValue('#edStatus'), / - Race results posted$/);
        assert.equal(fs.existsSync(path.join(world.national, 'Hill.hs1')), false);
        assert.equal(await page.locator('#btnStopRec').isDisabled(), false);
        await screenshot(page, 'recorder-posted');

        await showPanel(page, 'sbRecords', 'pnlRecords');
        await waitForText(page, '#lblRecCnt', '1 of 1');
        assert.equal(await framedText(page, '#wbRecords'), 'SPEEDY 65.5 on Hill');
        assert.equal(fs.readFileSync(path.join(world.appDir, 'zvrrecords.htm'), 'latin1'),
            '<html><body><h1 id="posted">SPEEDY 65.5 on Hill</h1></body></html>');
        await screenshot(page, 'recorder-records');
        assert.equal(await page.locator('#lblUnsent').isVisible(), false);

        // The site sends an empty answer: the report waits, and the Records panel offers to send it.
        site.state.silent = true;
        fs.writeFileSync(path.join(world.national, 'Hill.hs1'), hotLapTable([['Alice', 70.5], ['SPEEDY', 64.5]]));
        await waitForText(page, '#lblUnsent', '1 race report not sent', 30000);
        assert.equal(await page.locator('#btnSendNow').textContent(), 'Send now');
        assert.equal(await page.locator('#lblRecCnt').textContent(), '1 of 1');
        await screenshot(page, 'recorder-unsent');

        site.state.silent = false;
        await page.click('#btnSendNow');
        await waitForText(page, '#lblRecCnt', '2 of 2');
        await page.locator('#lblUnsent').waitFor({ state: 'hidden' });
        assert.equal(site.reports.length, 3);
        assert.deepEqual(site.reports[2], site.reports[1]);
        assert.equal(await framedText(page, '#wbRecords'), 'SPEEDY 64.5 on Hill');

        await stopRecording(page);
    });
});

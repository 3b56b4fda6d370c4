// The recorder of the real program in a real chromium: RECORD, a race finished in the game (its hot-lap
// table written into a Wine-style prefix), and within a few seconds the site's answer to the posted race
// shown in the Recorder panel and as the only page of the Records panel. A race the site answers with
// nothing waits on the Records panel with its reason until the member sends it again, asked first.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
    hotLapTable, makeSpeedyWorld, screenshot, serveSite, showPanel, startRecording, stopRecording,
    useProgramInBrowser, waitForRecordPage, waitForText,
} from './helpers.js';

// A game with the profile Speedy and one national track, and the program opening on the Recorder panel;
// accented: all of it under folders named beyond ASCII.
function makeWorld({ accented = false } = {}) {
    return makeSpeedyWorld('zvr-e2e-recorder-', { tracks: { Hill: 'a hill climb track' }, moreSettings: 'StartTab=2\r\n',
        accented });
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

        // The site sends an empty answer: it may have stored the race, so the report waits on the Records
        // panel with its reason and is not sent again by itself.
        site.state.silent = true;
        fs.writeFileSync(path.join(world.national, 'Hill.hs1'), hotLapTable([['Alice', 70.5], ['SPEEDY', 64.5]]));
        await waitForText(page, '#lblUnsent', '1 race report not sent', 30000);
        const waiting = page.locator('#lbUnsent');
        await waiting.getByText('the site may have it already: no clear answer').waitFor();
        assert.match(await waiting.textContent(), /Hill {2}64\.5 {2}- the site may have it already/);
        assert.equal(await page.locator('#btnUnsentSend').textContent(), 'Send');
        assert.equal(await page.locator('#lblRecCnt').textContent(), '1 of 1');
        await screenshot(page, 'recorder-unsent');
        assert.equal(site.reports.length, 2);

        // The member sends it once more after a question; the answer becomes the newest record page.
        site.state.silent = false;
        await page.click('#btnUnsentSend');
        const box = page.locator('.message-box');
        await box.waitFor();
        assert.match(await box.textContent(), /The league site may already have this race\. Send it again\?/);
        await box.locator('button[data-button="yes"]').click();
        await waitForText(page, '#lblRecCnt', '2 of 2');
        await page.locator('#lblUnsent').waitFor({ state: 'hidden' });
        assert.equal(site.reports.length, 3);
        assert.deepEqual(site.reports[2], site.reports[1]);
        assert.equal(await framedText(page, '#wbRecords'), 'SPEEDY 64.5 on Hill');

        await stopRecording(page);
    });
});

describe('the recorder under names beyond ASCII', () => {
    const run = useProgramInBrowser({ makeWorld: () => makeWorld({ accented: true }), startSite });

    test('a program folder named Zo\u00eb posts a race and shows its record page', async () => {
        const { world, site, page } = run;
        assert.match(world.appDir, /Jos\u00e9.Zo\u00eb$/);
        await page.locator('#pnlRecorder').waitFor({ state: 'visible' });
        await startRecording(page);

        fs.writeFileSync(path.join(world.national, 'Hill.hs1'), hotLapTable([['SPEEDY', 65.5]]));

        await waitForRecordPage(page);
        assert.equal(await framedText(page, '#wbMain'), 'SPEEDY 65.5 on Hill');
        assert.equal(site.reports.length, 1);
        assert.equal(fs.readFileSync(path.join(world.appDir, 'zvrrecords.htm'), 'latin1'),
            '<html><body><h1 id="posted">SPEEDY 65.5 on Hill</h1></body></html>');
        // The request body went through the accented temporary folder and was removed there.
        assert.deepEqual(fs.readdirSync(world.temp), []);
        await showPanel(page, 'sbRecords', 'pnlRecords');
        assert.equal(await framedText(page, '#wbRecords'), 'SPEEDY 65.5 on Hill');
        await stopRecording(page);
    });
});

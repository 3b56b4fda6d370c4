// The Tracks panel of the real program in a real chromium: the national tracks of a game in a Wine-style
// prefix rebuilt against a league site on the address built into the program, then a right click on a
// track and "Move To Backup Folder", after which the entry is drawn in italic grey.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
    drawnTrackList, installProgram, makeGamePrefix, screenshot, serveSite, showPanel, tempFolder,
    useProgramInBrowser, waitForStatus, waitForText,
} from './helpers.js';

// A game at C:\Games\MCM2 with two national tracks, and a copy of the program in a folder of its own.
function makeWorld() {
    const root = tempFolder('zvr-e2e-tracks-');
    const { prefix, game } = makeGamePrefix(root);
    fs.mkdirSync(path.join(game, 'UI', 'PROFILE', 'Bob'), { recursive: true });
    const national = path.join(game, 'TERAFORM', 'NATIONAL');
    fs.mkdirSync(national, { recursive: true });
    fs.writeFileSync(path.join(national, 'Hill.ENV'), 'a hill climb track');
    fs.writeFileSync(path.join(national, 'Dunes.ENV'), 'a sand track');
    return { root, prefix, national, ...installProgram(root) };
}

// The site's track-info page naming the two tracks; every other page answers with a plain page.
async function startSite() {
    const names = { Hill: '17,Hill Climb', Dunes: '18,Dunes' };
    const asked = [];
    const site = await serveSite((request, values) => {
        if (!request.url.startsWith('/track-info'))
            return '<html><body>league site</body></html>';
        asked.push(values.TRACKFILE);
        return names[values.TRACKFILE] || 'N/A';
    });
    return { ...site, asked };
}

// What the program drew for an entry of the track list, found by its text.
async function drawnEntry(page, text) {
    return (await drawnTrackList(page)).find((row) => row.text === text) || null;
}

describe('the track manager in the browser', () => {
    const run = useProgramInBrowser({ makeWorld, startSite });

    test('Rebuild names the national tracks through the site', async () => {
        const { world, site, page } = run;
        await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
        await page.selectOption('#cbTMType', 'Nationals');
        await page.click('#Button2');
        await waitForText(page, '#lblInstCnt', '2');
        await waitForStatus(page, /Refreshing track list finished$/);
        assert.deepEqual([...site.asked].sort(), ['Dunes', 'Hill']);
        assert.ok(await drawnEntry(page, 'Dunes'));
        assert.ok(await drawnEntry(page, 'Hill Climb'));
        assert.equal(fs.readFileSync(path.join(world.appDir, 'NATIONAL.DAT')).length, 2 * 240);
        await screenshot(page, 'tracks-rebuilt');
    });

    test('a right click offers the track\'s menu and moving it to the backup folder greys it out', async () => {
        const { world, page } = run;
        const hill = await drawnEntry(page, 'Hill Climb');
        assert.equal(hill.fontStyle, 'normal');
        await page.click('#' + hill.id, { button: 'right' });
        const menu = page.locator('#pumTrackMgr');
        await menu.waitFor({ state: 'visible' });
        const captions = await menu.locator(':scope > .menu-item > .menu-caption, :scope > .menu-separator')
            .evaluateAll((items) => items.map((item) => item.classList.contains('menu-separator') ? '-' : item.textContent));
        assert.deepEqual(captions.slice(0, 5), ['Online Records', 'Move To Backup Folder', 'Delete Track',
            'Update Track Data', '-']);
        assert.equal(captions[5], 'Hill Climb');
        assert.equal(captions[6], 'FILE: HILL.ENV');
        assert.match(captions[7], /^SIZE: 18 bytes$/);
        assert.match(captions[8], /^CRC: [0-9A-F]{8}$/);
        await screenshot(page, 'tracks-menu');

        await menu.locator('.menu-item', { hasText: 'Move To Backup Folder' }).click();
        await waitForText(page, '#lblBackCnt', '1');
        await page.waitForFunction(() => {
            for (const span of document.querySelectorAll('#lbTrackList .op.text')) {
                if (span.textContent === 'Hill Climb')
                    return getComputedStyle(span).fontStyle === 'italic';
            }
            return false;
        });
        const moved = await drawnEntry(page, 'Hill Climb');
        assert.equal(moved.fontStyle, 'italic');
        assert.equal(moved.color, 'rgb(128, 128, 128)');
        assert.equal(fs.existsSync(path.join(world.national, 'Hill.ENV')), false);
        assert.ok(fs.readdirSync(path.join(world.national, 'ZVRBACK')).some((name) => /^hill\.env$/i.test(name)));
        await screenshot(page, 'tracks-moved');
    });
});

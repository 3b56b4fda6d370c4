// The whole story, with nothing stood in: the real program in a real chromium beside the reference league
// site and a sample game made by the sample-game maker. A member logs on from the settings file, records a
// race the race simulator finishes, finds the site's record page in the Records panel, rebuilds the national
// track list with the names the site gives, publishes it and sees the member who published before, and
// finds the tracks they share marked green at the top of the list. Each step leaves a screenshot in
// artifacts/.
//
// The program's site address is fixed when it is built, so the site listens there (by default
// 127.0.0.1:8077, read from the build's CMake cache).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
    control, drawnTrackList, installProgram, postSiteQuery, runTool, screenshot, showPanel,
    prepareGamePrefix, runSecondCopy, startLeagueSite, startRecording, stopRecording, tempFolder, useProgramInBrowser, waitForControl,
    waitForRecordPage, waitForStatus, waitForText,
} from './helpers.js';

const member = { name: 'Speedy', password: 'Full&Throttle=1' };
// Another member, who published a list of national tracks before: River Bend (102), Red Clay Canyon (104)
// and Sandpit Summit (105), which the sample game does not install.
const rival = { name: 'Whiplash', password: 'Holeshot+2', tracks: '102,104,105,' };

// The sample game in a prefix of its own, a league with the two members, and a copy of the program in a
// folder of its own whose settings file names the member, as the demo writes it.
async function makeWorld() {
    const root = tempFolder('zvr-e2e-story-');
    const prefix = path.join(root, 'prefix');
    await prepareGamePrefix(prefix);
    await runTool('zvr-sample-game', [prefix]);
    const database = path.join(root, 'league.db');
    for (const who of [member, rival])
        await runTool('zvr-league-site', ['--db', database, 'add-member', who.name, who.password]);

    const settings = '[OPTIONS]\r\nProfile=' + member.name + '\r\nPassword=' +
        Buffer.from(member.password, 'latin1').toString('base64') + '\r\n';
    return { root, prefix, database, ...installProgram(root, settings) };
}

// Waits until the page an embedded browser shows has the heading (the frame may still show the page before).
async function waitForHeading(page, browser, expected, timeout = 20000) {
    const heading = page.frameLocator(browser).locator('h1');
    const deadline = Date.now() + timeout;
    let last = null;
    while (Date.now() < deadline) {
        last = await heading.textContent({ timeout: 1000 }).catch(() => null);
        if (last === expected)
            return;
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    throw new Error(`${browser}: expected the heading ${JSON.stringify(expected)}, last saw ${JSON.stringify(last)}`);
}

describe('the whole story against the league site', () => {
    const run = useProgramInBrowser({
        makeWorld,
        startSite: (world) => startLeagueSite(world.database, ['--no-demo']),
    });

    test('the settings file logs the member on', async () => {
        const { page } = run;
        await page.locator('#pnlSetup').waitFor({ state: 'visible' });
        assert.deepEqual(await page.locator('#cbProfiles option').allTextContents(), ['Rookie', 'Speedy']);
        await waitForControl(page, 'cbProfiles', (profiles) => profiles.itemIndex === 1);
        assert.equal((await control(page, 'edMemPass')).text, member.password);
        await screenshot(page, 'story-1-setup');
    });

    test('a second copy is refused while this one runs', async () => {
        const { world, page, program } = run;
        const output = await runSecondCopy(world);
        // The running window's address on a line of its own, also with ZVR_NO_BROWSER (nothing is opened).
        assert.equal(output.replace(/\r\n/g, '\n'),
            `ZVR MCM2 recorder is already loaded, use that one!\n${program.address}\n`);
        await page.locator('#frmMain').waitFor({ state: 'visible' });
    });

    test('RECORD, a race finished in the game, and the site\'s record page', async () => {
        const { world, page } = run;
        await showPanel(page, 'sbRecorder', 'pnlRecorder');
        await startRecording(page);
        await screenshot(page, 'story-2-recording');

        await runTool('zvr-race', [world.prefix, '--track', 'DustBowl', '--type', 'NATIONAL',
            '--rider', member.name, '--time', '65.43']);
        // The post goes to the real site.
        await waitForRecordPage(page);
        await waitForHeading(page, '#wbMain', 'Race recorded: Dust Bowl Nationals');
        const newest = fs.readFileSync(path.join(world.appDir, 'zvrrecords.htm'), 'utf8');
        assert.match(newest, /from Speedy \(rider Speedy\)/);
        assert.match(newest, /personal best/);
        await screenshot(page, 'story-3-race-posted');

        await showPanel(page, 'sbRecords', 'pnlRecords');
        await waitForText(page, '#lblRecCnt', '1 of 1');
        await waitForHeading(page, '#wbRecords', 'Race recorded: Dust Bowl Nationals');
        await screenshot(page, 'story-4-records');

        await stopRecording(page);
    });

    test('Rebuild names the national tracks from the site', async () => {
        const { page } = run;
        await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
        await page.selectOption('#cbTMType', 'Nationals');
        await page.click('#Button2');
        await waitForStatus(page, /Refreshing track list finished$/);
        await waitForText(page, '#lblInstCnt', '5');
        // Named tracks in the order of their names, then the one the league has not numbered.
        assert.deepEqual((await drawnTrackList(page)).map((row) => row.text),
            ['Dust Bowl Nationals', 'Pine Crest MX', 'Red Clay Canyon', 'River Bend', '[Frostbite]']);
        await screenshot(page, 'story-5-rebuilt');
    });

    test('Update Your Online Track List lists the member who published before', async () => {
        const { site, page } = run;
        const published = await postSiteQuery(site.base, 'track-list',
            { NM: rival.name, PW: rival.password, TI: rival.tracks });
        assert.equal(published.status, 200, published.body);

        assert.equal(await page.locator('#Button4').textContent(), 'Update Your Online Track List');
        await page.click('#Button4');
        await waitForStatus(page, /1 active members found$/);
        assert.deepEqual(await page.locator('#cblOnlineMem > .list-item').allTextContents(), [rival.name]);
        await screenshot(page, 'story-6-members');

        // What the program published: the four installed national tracks the league has numbered.
        const seen = await postSiteQuery(site.base, 'track-list',
            { NM: rival.name, PW: rival.password, TI: rival.tracks });
        assert.match(seen.body, new RegExp(`^${member.name}:-:\\d+:-:4 tracks, `));
    });

    test('Get Common Tracks marks the shared tracks green at the top', async () => {
        const { page } = run;
        await page.check('#cblOnlineMem-item-0 input');
        await waitForControl(page, 'cblOnlineMem', (list) => list.items[0].checked === true);
        assert.equal(await page.locator('#Button3').textContent(), 'Get Common Tracks');
        await page.click('#Button3');
        await waitForStatus(page, /2 common tracks were found$/);

        const green = 'rgb(0, 255, 0)';
        const rows = await drawnTrackList(page);
        assert.deepEqual(rows.map((row) => row.text),
            ['Red Clay Canyon', 'River Bend', 'Dust Bowl Nationals', 'Pine Crest MX', '[Frostbite]']);
        assert.deepEqual(rows.map((row) => row.fill === green), [true, true, false, false, false]);
        await screenshot(page, 'story-7-common');
    });
});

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
import { after, before, describe, test } from 'node:test';
import {
    artifactsDir, findExecutable, launchBrowser, postSiteQuery, runTool, startLeagueSite, startProgram, tempFolder,
    waitForText,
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
    await runTool('zvr-sample-game', [prefix]);
    const database = path.join(root, 'league.db');
    for (const who of [member, rival])
        await runTool('zvr-league-site', ['--db', database, 'add-member', who.name, who.password]);

    const appDir = path.join(root, 'app');
    fs.mkdirSync(appDir);
    fs.writeFileSync(path.join(appDir, 'ZVRMCM2R.INI'), '[OPTIONS]\r\nProfile=' + member.name + '\r\nPassword=' +
        Buffer.from(member.password, 'latin1').toString('base64') + '\r\n');
    const program = path.join(appDir, 'zvrmcm2r');
    fs.copyFileSync(findExecutable('zvrmcm2r'), program);
    fs.chmodSync(program, 0o755);
    const lockDir = path.join(root, 'run');
    fs.mkdirSync(lockDir, { mode: 0o700 });
    return { root, prefix, database, appDir, program, lockDir };
}

// A control of the main window as the program last published it.
async function control(page, name) {
    return page.evaluate((wanted) => {
        const find = (controls) => {
            for (const c of controls || []) {
                const found = c.name === wanted ? c : find(c.controls);
                if (found)
                    return found;
            }
            return null;
        };
        const form = window.zvr.snapshot.forms.find((f) => f.name === 'frmMain');
        return find(form.controls);
    }, name);
}

// Waits until the program's published state of a control passes the test.
async function waitForControl(page, name, test, timeout = 20000) {
    const deadline = Date.now() + timeout;
    let last = null;
    while (Date.now() < deadline) {
        last = await control(page, name);
        if (last && test(last))
            return last;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error(`${name}: not as expected, last saw ${JSON.stringify(last)}`);
}

async function waitForStatus(page, pattern, timeout = 60000) {
    await page.waitForFunction((source) => new RegExp(source).test(document.querySelector('#edStatus').value),
        pattern.source, { timeout });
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

// The track list as drawn: each row's text and the colour its rectangle was filled with.
async function drawnTrackList(page) {
    return page.evaluate(() => [...document.querySelectorAll('#lbTrackList > .list-item')].map((row) => {
        const text = row.querySelector('.op.text');
        const fill = row.querySelector('.op.fill');
        return {
            text: text ? text.textContent : null,
            fill: fill ? getComputedStyle(fill).backgroundColor : null,
        };
    }));
}

async function shot(page, name) {
    await page.screenshot({ path: path.join(artifactsDir, `story-${name}.png`) });
}

describe('the whole story against the league site', () => {
    let world;
    let site;
    let program;
    let browser;
    let page;

    before(async () => {
        fs.mkdirSync(artifactsDir, { recursive: true });
        world = await makeWorld();
        site = await startLeagueSite(world.database, ['--no-demo']);
        program = await startProgram(world.program, [], {
            cwd: world.appDir,
            env: { ...process.env, WINEPREFIX: world.prefix, XDG_RUNTIME_DIR: world.lockDir, ZVR_NO_BROWSER: '1' },
        });
        browser = await launchBrowser();
        page = await browser.context.newPage();
        await page.goto(program.address);
        await page.locator('#frmMain').waitFor();
    });

    after(async () => {
        if (browser)
            await browser.close();
        if (program)
            await program.stop();
        if (site)
            await site.stop();
        if (world)
            fs.rmSync(world.root, { recursive: true, force: true });
    });

    test('the settings file logs the member on', async () => {
        await page.locator('#pnlSetup').waitFor({ state: 'visible' });
        assert.deepEqual(await page.locator('#cbProfiles option').allTextContents(), ['Rookie', 'Speedy']);
        await waitForControl(page, 'cbProfiles', (profiles) => profiles.itemIndex === 1);
        assert.equal((await control(page, 'edMemPass')).text, member.password);
        await shot(page, '1-setup');
    });

    test('RECORD, a race finished in the game, and the site\'s record page', async () => {
        await page.click('#sbRecorder');
        await page.locator('#pnlRecorder').waitFor({ state: 'visible' });
        await page.click('#btnStartRec');
        await page.waitForFunction(() => !document.querySelector('#btnStopRec').disabled);
        assert.equal(await page.locator('#btnStartRec').isDisabled(), true);
        await shot(page, '2-recording');

        await runTool('zvr-race', [world.prefix, '--track', 'DustBowl', '--type', 'NATIONAL',
            '--rider', member.name, '--time', '65.43']);
        // Passes run every 3 s and look twice; the post goes to the real site.
        await page.waitForFunction(() => /\/zvrrecords\.htm$/.test(document.querySelector('#wbMain').src),
            null, { timeout: 30000 });
        await waitForHeading(page, '#wbMain', 'Race recorded: Dust Bowl Nationals');
        const newest = fs.readFileSync(path.join(world.appDir, 'zvrrecords.htm'), 'utf8');
        assert.match(newest, /from Speedy \(rider Speedy\)/);
        assert.match(newest, /personal best/);
        await shot(page, '3-race-posted');

        await page.click('#sbRecords');
        await page.locator('#pnlRecords').waitFor({ state: 'visible' });
        await waitForText(page, '#lblRecCnt', '1 of 1');
        await waitForHeading(page, '#wbRecords', 'Race recorded: Dust Bowl Nationals');
        await shot(page, '4-records');

        await page.click('#sbRecorder');
        await page.click('#btnStopRec');
        await page.waitForFunction(() => !document.querySelector('#btnStartRec').disabled);
    });

    test('Rebuild names the national tracks from the site', async () => {
        await page.click('#sbTrackMgr');
        await page.locator('#pnlTrackMgr').waitFor({ state: 'visible' });
        await page.selectOption('#cbTMType', 'Nationals');
        await page.click('#Button2');
        await waitForStatus(page, /Refreshing track list finished$/);
        await waitForText(page, '#lblInstCnt', '5');
        // Named tracks in the order of their names, then the one the league has not numbered.
        assert.deepEqual((await drawnTrackList(page)).map((row) => row.text),
            ['Dust Bowl Nationals', 'Pine Crest MX', 'Red Clay Canyon', 'River Bend', '[Frostbite]']);
        await shot(page, '5-rebuilt');
    });

    test('Update Your Online Track List lists the member who published before', async () => {
        const published = await postSiteQuery(site.base, 'track-list',
            { NM: rival.name, PW: rival.password, TI: rival.tracks });
        assert.equal(published.status, 200, published.body);

        assert.equal(await page.locator('#Button4').textContent(), 'Update Your Online Track List');
        await page.click('#Button4');
        await waitForStatus(page, /1 active members found$/);
        assert.deepEqual(await page.locator('#cblOnlineMem > .list-item').allTextContents(), [rival.name]);
        await shot(page, '6-members');

        // What the program published: the four installed national tracks the league has numbered.
        const seen = await postSiteQuery(site.base, 'track-list',
            { NM: rival.name, PW: rival.password, TI: rival.tracks });
        assert.match(seen.body, new RegExp(`^${member.name}:-:\\d+:-:4 tracks, `));
    });

    test('Get Common Tracks marks the shared tracks green at the top', async () => {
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
        await shot(page, '7-common');
    });
});

// The real program in a real chromium: its window with the toolbar and the Setup panel filled from a
// game found in a Wine-style prefix, the panels switched through the toolbar, and the exit button saving
// the settings.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { artifactsDir, findExecutable, launchBrowser, startProgram, tempFolder, waitForText } from './helpers.js';

// A game installation at C:\Games\MCM2 with two profiles, and a copy of the program in a folder of its own
// (its settings and log are written beside it).
function makeWorld() {
    const root = tempFolder('zvr-e2e-app-');
    const prefix = path.join(root, 'prefix');
    const game = path.join(prefix, 'drive_c', 'Games', 'MCM2');
    for (const profile of ['Bob', 'alice'])
        fs.mkdirSync(path.join(game, 'UI', 'PROFILE', profile), { recursive: true });
    fs.writeFileSync(path.join(game, 'mcm2.exe'), 'MZ');
    fs.writeFileSync(path.join(prefix, 'system.reg'), [
        'WINE REGISTRY Version 2', '',
        '[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000',
        '"HardDriveRootPath"="C:\\\\Games\\\\MCM2"', ''].join('\n'));
    const appDir = path.join(root, 'app');
    fs.mkdirSync(appDir);
    const program = path.join(appDir, 'zvrmcm2r');
    fs.copyFileSync(findExecutable('zvrmcm2r'), program);
    fs.chmodSync(program, 0o755);
    const lockDir = path.join(root, 'run');
    fs.mkdirSync(lockDir, { mode: 0o700 });
    return { root, prefix, appDir, program, lockDir };
}

describe('the recorder window in the browser', () => {
    let world;
    let program;
    let browser;
    let page;

    before(async () => {
        world = makeWorld();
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
        if (world)
            fs.rmSync(world.root, { recursive: true, force: true });
    });

    test('opens with its caption, toolbar and the Setup panel listing the profiles', async () => {
        await waitForText(page, '#frmMain .caption-text', 'ZVR ZOZEZI MCM 2 Recorder');
        for (const name of ['sbSetup', 'sbRecorder', 'sbRecords', 'sbTrackMgr', 'sbAbout', 'sbExit'])
            assert.ok(await page.locator('#' + name).isVisible(), name);
        assert.equal(await page.getAttribute('#sbSetup', 'aria-pressed'), 'true');
        assert.ok(await page.locator('#pnlSetup').isVisible());
        assert.equal(await page.locator('#pnlTrackMgr').isVisible(), false);
        assert.deepEqual(await page.locator('#cbProfiles option').allTextContents(), ['alice', 'Bob']);
        assert.match(await page.inputValue('#edStatus'), / - Loading the help page$/);

        const client = await page.locator('#frmMain > .client').boundingBox();
        const panel = await page.locator('#pnlSetup').boundingBox();
        assert.equal(Math.round(panel.x - client.x), 8);
        assert.equal(Math.round(panel.y - client.y), 32);
        assert.equal(Math.round(client.width), 393);
        assert.equal(Math.round(client.height), 307);

        fs.mkdirSync(artifactsDir, { recursive: true });
        await page.screenshot({ path: path.join(artifactsDir, 'app-setup.png') });
    });

    test('the toolbar switches the panels', async () => {
        const panels = [['sbRecorder', 'pnlRecorder'], ['sbRecords', 'pnlRecords'], ['sbTrackMgr', 'pnlTrackMgr'],
            ['sbAbout', 'pnlAbout'], ['sbSetup', 'pnlSetup']];
        for (const [button, shown] of panels) {
            await page.click('#' + button);
            await page.locator('#' + shown).waitFor({ state: 'visible' });
            assert.equal(await page.getAttribute('#' + button, 'aria-pressed'), 'true', button);
            for (const [, other] of panels) {
                if (other !== shown)
                    assert.equal(await page.locator('#' + other).isVisible(), false, `${other} beside ${shown}`);
            }
            if (shown === 'pnlAbout')
                await waitForText(page, '#lblVersion', '2.0.0.8');
        }
        await page.click('#sbTrackMgr');
        await page.locator('#pnlTrackMgr').waitFor({ state: 'visible' });
        await page.screenshot({ path: path.join(artifactsDir, 'app-tracks.png') });
    });

    test('the exit button closes the program and the settings are kept', async () => {
        await page.click('#sbSetup');
        await page.selectOption('#cbProfiles', 'Bob');
        await page.fill('#edMemPass', 'secret');
        await page.waitForFunction(() => {
            const find = (controls, name) => {
                for (const c of controls || []) {
                    const found = c.name === name ? c : find(c.controls, name);
                    if (found)
                        return found;
                }
                return null;
            };
            const form = window.zvr.snapshot.forms.find((f) => f.name === 'frmMain');
            return find(form.controls, 'cbProfiles').itemIndex === 1 && find(form.controls, 'edMemPass').text === 'secret';
        });
        await page.click('#sbExit');
        const { code } = await program.exited;
        assert.equal(code, 0);
        const settings = fs.readFileSync(path.join(world.appDir, 'ZVRMCM2R.INI'), 'latin1');
        assert.match(settings, /^Profile=Bob\r$/m);
        assert.match(settings, /^Password=c2VjcmV0\r$/m);
        assert.match(settings, /^StartTab=1\r$/m);
    });
});

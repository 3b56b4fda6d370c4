// The real program in a real chromium: its window with the toolbar and the Setup panel filled from a
// game found in a Wine-style prefix, the panels switched through the toolbar, and the exit button saving
// the settings.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
    installProgram, makeGamePrefix, screenshot, showPanel, tempFolder, useProgramInBrowser, waitForControl,
    waitForText,
} from './helpers.js';

// A game installation at C:\Games\MCM2 with two profiles, and a copy of the program in a folder of its own
// (its settings and log are written beside it).
function makeWorld() {
    const root = tempFolder('zvr-e2e-app-');
    const { prefix, game } = makeGamePrefix(root);
    for (const profile of ['Bob', 'alice'])
        fs.mkdirSync(path.join(game, 'UI', 'PROFILE', profile), { recursive: true });
    return { root, prefix, ...installProgram(root) };
}

describe('the recorder window in the browser', () => {
    const run = useProgramInBrowser({ makeWorld });

    test('opens with its caption, toolbar and the Setup panel listing the profiles', async () => {
        const { page } = run;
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

        await screenshot(page, 'app-setup');
    });

    test('the toolbar switches the panels', async () => {
        const { page } = run;
        const panels = [['sbRecorder', 'pnlRecorder'], ['sbRecords', 'pnlRecords'], ['sbTrackMgr', 'pnlTrackMgr'],
            ['sbAbout', 'pnlAbout'], ['sbSetup', 'pnlSetup']];
        for (const [button, shown] of panels) {
            await showPanel(page, button, shown);
            assert.equal(await page.getAttribute('#' + button, 'aria-pressed'), 'true', button);
            for (const [, other] of panels) {
                if (other !== shown)
                    assert.equal(await page.locator('#' + other).isVisible(), false, `${other} beside ${shown}`);
            }
            if (shown === 'pnlAbout')
                await waitForText(page, '#lblVersion', '2.0.0.8');
        }
        await showPanel(page, 'sbTrackMgr', 'pnlTrackMgr');
        await screenshot(page, 'app-tracks');
    });

    test('the exit button closes the program and the settings are kept', async () => {
        const { world, program, page } = run;
        await page.click('#sbSetup');
        await page.selectOption('#cbProfiles', 'Bob');
        await page.fill('#edMemPass', 'secret');
        await waitForControl(page, 'cbProfiles', (profiles) => profiles.itemIndex === 1);
        await waitForControl(page, 'edMemPass', (password) => password.text === 'secret');
        await page.click('#sbExit');
        const { code } = await program.exited;
        assert.equal(code, 0);
        const settings = fs.readFileSync(path.join(world.appDir, 'ZVRMCM2R.INI'), 'latin1');
        assert.match(settings, /^Profile=Bob\r$/m);
        assert.match(settings, /^Password=c2VjcmV0\r$/m);
        assert.match(settings, /^StartTab=1\r$/m);
    });
});

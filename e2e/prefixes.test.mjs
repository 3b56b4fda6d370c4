// The real program in a real chromium, started as a member starts it on Linux without WINEPREFIX: it looks
// for the game in the Wine prefixes of a home made for the test. Two prefixes with the game are offered on
// the Setup panel and the one chosen is used and kept for the next start; with none found, a prefix folder
// typed on the Help panel is checked and used at once.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
    installProgram, openPage, screenshot, shutDown, startProgram, tempFolder, waitForControl, waitForStatus,
    windowsProgram,
} from './helpers.js';

// A Wine-style prefix at folder with the game at C:\Games\MCM2 (one profile, named so the test can tell the
// prefixes apart) and its key in the registry's 32-bit view, as the game's installer leaves it.
function makePrefix(folder, profile) {
    const game = path.join(folder, 'drive_c', 'Games', 'MCM2');
    fs.mkdirSync(path.join(game, 'UI', 'PROFILE', profile), { recursive: true });
    fs.writeFileSync(path.join(game, 'mcm2.exe'), 'MZ');
    fs.writeFileSync(path.join(folder, 'system.reg'), [
        'WINE REGISTRY Version 2', ';; All keys relative to \\\\Machine', '', '#arch=win64', '',
        '[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000',
        '"HardDriveRootPath"="C:\\\\Games\\\\MCM2"', ''].join('\n'));
}

// The program in its own folder, its home the test's: no WINEPREFIX, no XDG folders of the machine's.
async function startInHome({ program: executable, appDir, lockDir }, home) {
    const env = { ...process.env, HOME: home, XDG_RUNTIME_DIR: lockDir, ZVR_NO_BROWSER: '1' };
    for (const name of ['WINEPREFIX', 'XDG_DATA_HOME', 'XDG_CONFIG_HOME'])
        delete env[name];
    const program = await startProgram(executable, [], { cwd: appDir, env });
    try {
        return { program, ...(await openPage(program.address, '#frmMain')) };
    } catch (error) {
        await program.stop();
        throw error;
    }
}

async function profiles(page) {
    return page.locator('#cbProfiles option').allTextContents();
}

describe('the game in the Wine prefixes of a home', { skip: windowsProgram ? 'Windows has no prefixes' : false }, () => {
    test('two prefixes with the game: the one chosen on the Setup panel is used and kept', async () => {
        const root = tempFolder('zvr-e2e-prefixes-');
        const home = path.join(root, 'home');
        const run = {};
        try {
            makePrefix(path.join(home, 'Games', 'mcm2'), 'LutrisRider');
            makePrefix(path.join(home, '.local', 'share', 'bottles', 'bottles', 'MCM2'), 'BottlesRider');
            const installed = installProgram(root);
            Object.assign(run, await startInHome(installed, home));
            const { page } = run;

            const list = page.locator('#lbGamePrefixes .list-item');
            await list.nth(1).waitFor();
            assert.deepEqual(await list.allTextContents(), [
                'Lutris: ~/Games/mcm2  (C:\\Games\\MCM2)',
                'Bottles: ~/.local/share/bottles/bottles/MCM2  (C:\\Games\\MCM2)',
            ]);
            assert.ok(await page.locator('#pnlSetup').isVisible());
            assert.equal(await page.locator('#GroupBox1').isVisible(), false);
            assert.equal(await page.locator('#sbRecorder').isDisabled(), true);
            await screenshot(page, 'prefixes-choice');

            await list.nth(1).click();
            await waitForControl(page, 'lbGamePrefixes', (c) => c.itemIndex === 1);
            await page.click('#btnUseGamePrefix');
            await page.locator('#GroupBox1').waitFor({ state: 'visible' });
            await page.waitForFunction(() => [...document.querySelectorAll('#cbProfiles option')]
                .some((o) => o.textContent === 'BottlesRider'));
            assert.deepEqual(await profiles(page), ['BottlesRider']);
            assert.equal(await page.locator('#gbGamePrefixes').isVisible(), false);
            assert.equal(await page.locator('#sbRecorder').isDisabled(), false);
            const settings = fs.readFileSync(path.join(installed.appDir, 'ZVRMCM2R.INI'), 'latin1');
            assert.match(settings, new RegExp(`^GamePrefix=${path.join(home, '.local/share/bottles/bottles/MCM2')
                .replace(/[.\\/]/g, '\\$&')}\\r$`, 'm'));
            await screenshot(page, 'prefixes-chosen');

            // The next start takes the chosen prefix without asking.
            await shutDown({ browser: run.browser, program: run.program });
            run.browser = run.program = null;
            Object.assign(run, await startInHome(installed, home));
            await run.page.waitForFunction(() => document.querySelectorAll('#cbProfiles option').length > 0);
            assert.deepEqual(await profiles(run.page), ['BottlesRider']);
            assert.equal(await run.page.locator('#gbGamePrefixes').isVisible(), false);
        } finally {
            await shutDown({ ...run, folder: root });
        }
    });

    test('none found: a prefix folder typed on the Help panel is checked and used at once', async () => {
        const root = tempFolder('zvr-e2e-prefixes-');
        const home = path.join(root, 'home');
        const run = {};
        try {
            fs.mkdirSync(home, { recursive: true });
            makePrefix(path.join(home, 'old', 'mcm2'), 'TypedRider');
            const installed = installProgram(root);
            Object.assign(run, await startInHome(installed, home));
            const { page } = run;

            await page.locator('#edGamePrefix').waitFor({ state: 'visible' });
            assert.ok(await page.locator('#pnlAbout').isVisible());
            assert.equal(await page.locator('#sbSetup').isDisabled(), true);
            const help = page.frameLocator('#wbHelp');
            await help.locator('h1').waitFor({ timeout: 20000 });
            assert.match(await help.locator('body').textContent(), /~\/\.local\/share\/bottles\/bottles/);

            await page.fill('#edGamePrefix', path.join(home, 'nothing-here'));
            await page.click('#btnGamePrefix');
            await waitForStatus(page, / - No Motocross Madness 2 in the Wine prefix .*nothing-here$/);
            assert.equal(await page.locator('#sbSetup').isDisabled(), true);

            await page.fill('#edGamePrefix', '~/old/mcm2');
            await page.click('#btnGamePrefix');
            await page.waitForFunction(() => !document.querySelector('#sbSetup').disabled);
            await page.locator('#pnlSetup').waitFor({ state: 'visible' });
            assert.deepEqual(await profiles(page), ['TypedRider']);
            assert.equal(await page.locator('#edGamePrefix').isVisible(), false);
            const settings = fs.readFileSync(path.join(installed.appDir, 'ZVRMCM2R.INI'), 'latin1');
            assert.ok(settings.includes(`GamePrefix=${path.join(home, 'old', 'mcm2')}\r\n`), settings);
            await screenshot(page, 'prefixes-typed');
        } finally {
            await shutDown({ ...run, folder: root });
        }
    });
});

// The Tracks panel of the real program in a real chromium: the national tracks of a game in a Wine-style
// prefix rebuilt against a league site on the address built into the program, then a right click on a
// track and "Move To Backup Folder", after which the entry is drawn in italic grey.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { artifactsDir, findExecutable, launchBrowser, startProgram, tempFolder, waitForText } from './helpers.js';

// The league site's base address as the default build holds it (CMake's ZVR_SITE_BASE).
const sitePort = Number(process.env.ZVR_SITE_PORT || 8077);

// A game at C:\Games\MCM2 with two national tracks, and a copy of the program in a folder of its own.
function makeWorld() {
    const root = tempFolder('zvr-e2e-tracks-');
    const prefix = path.join(root, 'prefix');
    const game = path.join(prefix, 'drive_c', 'Games', 'MCM2');
    fs.mkdirSync(path.join(game, 'UI', 'PROFILE', 'Bob'), { recursive: true });
    const national = path.join(game, 'TERAFORM', 'NATIONAL');
    fs.mkdirSync(national, { recursive: true });
    fs.writeFileSync(path.join(national, 'Hill.ENV'), 'a hill climb track');
    fs.writeFileSync(path.join(national, 'Dunes.ENV'), 'a sand track');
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
    return { root, prefix, national, appDir, program, lockDir };
}

// The site's track-info page naming the two tracks; every other page answers with a plain page.
function startSite() {
    const names = { Hill: '17,Hill Climb', Dunes: '18,Dunes' };
    const asked = [];
    const server = http.createServer((request, response) => {
        let body = '';
        request.setEncoding('latin1');
        request.on('data', (chunk) => { body += chunk; });
        request.on('end', () => {
            const values = {};
            for (const pair of body.split('&')) {
                const equals = pair.indexOf('=');
                if (equals > 0)
                    values[pair.slice(0, equals)] = Buffer.from(pair.slice(equals + 1), 'base64').toString('latin1');
            }
            let reply = '<html><body>league site</body></html>';
            if (request.url.startsWith('/track-info')) {
                asked.push(values.TRACKFILE);
                reply = names[values.TRACKFILE] || 'N/A';
            }
            response.writeHead(200, { 'Content-Type': 'text/html', Connection: 'close' });
            response.end(reply);
        });
    });
    return listenWhenFree(server, 120000).then(() => ({ server, asked }));
}

// The site's port is fixed by the build, and other tests may hold it for a while (the reference league
// site's own tests, the recorder's browser test): wait for it rather than fail at once.
async function listenWhenFree(server, timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        try {
            await new Promise((resolve, reject) => {
                server.once('error', reject);
                server.listen(sitePort, '127.0.0.1', () => {
                    server.off('error', reject);
                    resolve();
                });
            });
            return;
        } catch (error) {
            if (error.code !== 'EADDRINUSE' || Date.now() > deadline)
                throw error;
            await new Promise((resolve) => setTimeout(resolve, 500));
        }
    }
}

// What the program drew for an entry of the track list, found by its text.
async function drawnEntry(page, text) {
    return page.evaluate((wanted) => {
        for (const row of document.querySelectorAll('#lbTrackList .list-item')) {
            const span = row.querySelector('.op.text');
            if (span && span.textContent === wanted) {
                const style = getComputedStyle(span);
                return { id: row.id, fontStyle: style.fontStyle, color: style.color };
            }
        }
        return null;
    }, text);
}

describe('the track manager in the browser', () => {
    let world;
    let site;
    let program;
    let browser;
    let page;

    before(async () => {
        world = makeWorld();
        site = await startSite();
        program = await startProgram(world.program, [], {
            cwd: world.appDir,
            env: { ...process.env, WINEPREFIX: world.prefix, XDG_RUNTIME_DIR: world.lockDir, ZVR_NO_BROWSER: '1' },
        });
        browser = await launchBrowser();
        page = await browser.context.newPage();
        await page.goto(program.address);
        await page.locator('#frmMain').waitFor();
    }, { timeout: 180000 });

    after(async () => {
        if (browser)
            await browser.close();
        if (program)
            await program.stop();
        if (site)
            await new Promise((resolve) => site.server.close(resolve));
        if (world)
            fs.rmSync(world.root, { recursive: true, force: true });
    });

    test('Rebuild names the national tracks through the site', async () => {
        await page.click('#sbTrackMgr');
        await page.locator('#pnlTrackMgr').waitFor({ state: 'visible' });
        await page.selectOption('#cbTMType', 'Nationals');
        await page.click('#Button2');
        await waitForText(page, '#lblInstCnt', '2');
        await page.waitForFunction(() => /Refreshing track list finished$/.test(document.querySelector('#edStatus').value));
        assert.deepEqual([...site.asked].sort(), ['Dunes', 'Hill']);
        assert.ok(await drawnEntry(page, 'Dunes'));
        assert.ok(await drawnEntry(page, 'Hill Climb'));
        assert.equal(fs.readFileSync(path.join(world.appDir, 'NATIONAL.DAT')).length, 2 * 240);
        fs.mkdirSync(artifactsDir, { recursive: true });
        await page.screenshot({ path: path.join(artifactsDir, 'tracks-rebuilt.png') });
    });

    test('a right click offers the track\'s menu and moving it to the backup folder greys it out', async () => {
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
        await page.screenshot({ path: path.join(artifactsDir, 'tracks-menu.png') });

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
        await page.screenshot({ path: path.join(artifactsDir, 'tracks-moved.png') });
    });
});

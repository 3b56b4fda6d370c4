// The recorder of the real program in a real chromium: RECORD, a race finished in the game (its hot-lap
// table written into a Wine-style prefix), and within a few seconds the site's answer to the posted race
// shown in the Recorder panel and as the only page of the Records panel.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { artifactsDir, findExecutable, launchBrowser, startProgram, tempFolder, waitForText } from './helpers.js';

// The league site's base address as the default build holds it (CMake's ZVR_SITE_BASE).
const sitePort = Number(process.env.ZVR_SITE_PORT || 8077);

function int32(buffer, offset, value) {
    buffer.writeInt32LE(value, offset);
}

// A game at C:\Games\MCM2 with the profile Speedy (bike class 250) and one national track, and a copy of
// the program in a folder of its own whose settings select Speedy with a password.
function makeWorld() {
    const root = tempFolder('zvr-e2e-recorder-');
    const prefix = path.join(root, 'prefix');
    const game = path.join(prefix, 'drive_c', 'Games', 'MCM2');
    const profileDir = path.join(game, 'UI', 'PROFILE', 'Speedy');
    fs.mkdirSync(profileDir, { recursive: true });
    const profile = Buffer.alloc(4756);
    int32(profile, 2328, 250);
    int32(profile, 2420, 250);
    fs.writeFileSync(path.join(profileDir, 'Speedy.prf'), profile);
    const national = path.join(game, 'TERAFORM', 'NATIONAL');
    fs.mkdirSync(national, { recursive: true });
    fs.writeFileSync(path.join(national, 'Hill.ENV'), 'a hill climb track');
    fs.mkdirSync(path.join(game, 'RES'));
    fs.writeFileSync(path.join(game, 'RES', 'BIKE.RES'), 'a bike resource too short to be checksummed');
    fs.writeFileSync(path.join(game, 'mcm2.exe'), 'MZ');
    fs.writeFileSync(path.join(prefix, 'system.reg'), [
        'WINE REGISTRY Version 2', '',
        '[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000',
        '"HardDriveRootPath"="C:\\\\Games\\\\MCM2"', ''].join('\n'));
    const appDir = path.join(root, 'app');
    fs.mkdirSync(appDir);
    fs.writeFileSync(path.join(appDir, 'ZVRMCM2R.INI'),
        '[OPTIONS]\r\nProfile=Speedy\r\nPassword=' + Buffer.from('secret').toString('base64') + '\r\nStartTab=2\r\n');
    const program = path.join(appDir, 'zvrmcm2r');
    fs.copyFileSync(findExecutable('zvrmcm2r'), program);
    fs.chmodSync(program, 0o755);
    const lockDir = path.join(root, 'run');
    fs.mkdirSync(lockDir, { mode: 0o700 });
    return { root, prefix, national, appDir, program, lockDir };
}

// The hot-lap table the game writes at the end of a race: an 8-byte header and ten 20-byte rows.
function hotLapTable(rows) {
    const bytes = Buffer.alloc(208);
    bytes.write('HSHEADER', 0, 'latin1');
    rows.forEach(([name, time], i) => {
        bytes.write(name, 8 + 20 * i, 'latin1');
        bytes.writeFloatLE(time, 8 + 20 * i + 16);
    });
    return bytes;
}

// The league site: the race report page answers with a page about the posted time; every other page
// answers with a plain page.
function startSite() {
    const reports = [];
    const server = http.createServer((request, response) => {
        let body = '';
        request.setEncoding('latin1');
        request.on('data', (chunk) => { body += chunk; });
        request.on('end', () => {
            let reply = '<html><body>league site</body></html>';
            if (request.method === 'POST' && request.url.startsWith('/report')) {
                const values = {};
                for (const pair of body.split('&')) {
                    const equals = pair.indexOf('=');
                    values[pair.slice(0, equals)] = Buffer.from(pair.slice(equals + 1), 'base64').toString('latin1');
                }
                reports.push(values);
                reply = `<html><body><h1 id="posted">${values.NM} ${values.TM1} on ${values.TN}</h1></body></html>`;
            }
            response.writeHead(200, { 'Content-Type': 'text/html', Connection: 'close' });
            response.end(reply);
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(sitePort, '127.0.0.1', () => resolve({ server, reports }));
    });
}

// The heading of the record page an embedded browser shows.
async function framedText(page, browser) {
    const heading = page.frameLocator(browser).locator('#posted');
    await heading.waitFor({ timeout: 20000 });
    return heading.textContent();
}

describe('the recorder in the browser', () => {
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
        fs.mkdirSync(artifactsDir, { recursive: true });
    });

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

    test('RECORD, a race, and the answer in both panels', async () => {
        await page.locator('#pnlRecorder').waitFor({ state: 'visible' });
        await waitForText(page, '#lblRecCnt', '0 of 0');
        await page.click('#btnStartRec');
        await page.waitForFunction(() => !document.querySelector('#btnStopRec').disabled);
        assert.equal(await page.locator('#btnStartRec').isDisabled(), true);
        assert.match(await page.inputValue('#edStatus'), / - Recording started$/);

        fs.writeFileSync(path.join(world.national, 'Hill.hs1'), hotLapTable([['Alice', 70.5], ['SPEEDY', 65.5]]));

        // The pass runs 3 s after the start and looks again a second later.
        await page.waitForFunction(() => /zvrrecords\.htm$/.test(document.querySelector('#wbMain').src),
            null, { timeout: 20000 });
        assert.equal(await framedText(page, '#wbMain'), 'SPEEDY 65.5 on Hill');
        assert.equal(site.reports.length, 1);
        assert.equal(site.reports[0].PW, 'secret');
        assert.equal(site.reports[0].TRT1, '1');
        assert.match(await page.inputValue('#edStatus'), / - Race results posted$/);
        assert.equal(fs.existsSync(path.join(world.national, 'Hill.hs1')), false);
        assert.equal(await page.locator('#btnStopRec').isDisabled(), false);
        await page.screenshot({ path: path.join(artifactsDir, 'recorder-posted.png') });

        await page.click('#sbRecords');
        await page.locator('#pnlRecords').waitFor({ state: 'visible' });
        await waitForText(page, '#lblRecCnt', '1 of 1');
        assert.equal(await framedText(page, '#wbRecords'), 'SPEEDY 65.5 on Hill');
        assert.equal(fs.readFileSync(path.join(world.appDir, 'zvrrecords.htm'), 'latin1'),
            '<html><body><h1 id="posted">SPEEDY 65.5 on Hill</h1></body></html>');
        await page.screenshot({ path: path.join(artifactsDir, 'recorder-records.png') });

        await page.click('#sbRecorder');
        await page.click('#btnStopRec');
        await page.waitForFunction(() => !document.querySelector('#btnStartRec').disabled);
    });
});

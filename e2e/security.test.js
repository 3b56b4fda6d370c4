// What the window's server refuses: API calls without the run's token or
// under another host name, local pages reaching the API, and paths that
// lead out of the program's folder.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { openPage, shutDown, startTestForm, tempFolder, waitForText } from './helpers.js';

// A raw request: node's http sends the path and the Host header exactly as given.
function request(origin, rawPath, headers = {}, method = 'GET', body = null) {
    const url = new URL(origin);
    return new Promise((resolve, reject) => {
        const req = http.request({ host: url.hostname, port: url.port, path: rawPath, method, headers }, (res) => {
            let text = '';
            res.setEncoding('utf8');
            res.on('data', (chunk) => { text += chunk; });
            res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: text }));
        });
        req.on('error', reject);
        if (body)
            req.write(body);
        req.end();
    });
}

// The local page tries everything a hostile record page could: read the
// API, send it a click or open its socket (knowing the token, which a real page would not),
// reach into the window's page and use storage.
function probePage(apiOrigin, token) {
    return `<!doctype html><html><body><p id="out">running</p><script>
(async () => {
    const api = ${JSON.stringify(apiOrigin)}, token = ${JSON.stringify(token)};
    const results = [];
    try { await fetch(api + '/api/state?token=' + token); results.push('read:allowed'); }
    catch (e) { results.push('read:blocked'); }
    try {
        await fetch(api + '/api/event?token=' + token, { method: 'POST', mode: 'no-cors',
            body: JSON.stringify({ kind: 'click', target: 'btnHello' }) });
        results.push('post:sent');
    } catch (e) { results.push('post:failed'); }
    results.push(await new Promise((resolve) => {
        const socket = new WebSocket(api.replace('http:', 'ws:') + '/api/socket?token=' + token);
        socket.onopen = () => {
            socket.send(JSON.stringify({ id: 1, event: { kind: 'click', target: 'btnHello' } }));
            resolve('socket:open');
        };
        socket.onerror = () => resolve('socket:blocked');
    }));
    try { results.push('parent:' + (parent.document.title ? 'allowed' : 'allowed')); }
    catch (e) { results.push('parent:blocked'); }
    try { localStorage.getItem('x'); results.push('storage:allowed'); }
    catch (e) { results.push('storage:blocked'); }
    document.getElementById('out').textContent = results.join(' ');
})();
</script></body></html>`;
}

describe('window server security', () => {
    let base;
    let folder;
    let program;
    let filesOrigin;

    async function state() {
        const answer = await request(program.origin, '/api/state?token=' + program.token);
        assert.equal(answer.status, 200);
        return JSON.parse(answer.body);
    }

    function findControl(controls, name) {
        for (const control of controls) {
            if (control.name === name)
                return control;
            const inner = findControl(control.controls || [], name);
            if (inner)
                return inner;
        }
        return null;
    }

    before(async () => {
        base = tempFolder('zvr-e2e-security-');
        folder = path.join(base, 'app');
        fs.mkdirSync(folder);
        fs.writeFileSync(path.join(base, 'secret.htm'), 'outside secret');
        fs.symlinkSync(path.join(base, 'secret.htm'), path.join(folder, 'link.htm'));
        fs.writeFileSync(path.join(folder, 'ZVRMCM2R.INI'), '[Setup]\nPassword=c2VjcmV0\n');
        program = await startTestForm(folder);
        fs.writeFileSync(path.join(folder, 'record.htm'), probePage(program.origin, program.token));
        const browser = findControl((await state()).forms[0].controls, 'wbLocal');
        filesOrigin = new URL(browser.src).origin;
    });

    after(() => shutDown({ program, folder: base }));

    test('API calls need the token and a Host naming the loopback server', async () => {
        const port = new URL(program.origin).port;
        const cases = [
            ['/api/state', {}, 403],
            ['/api/state?token=0123456789abcdef0123456789abcdef', {}, 403],
            ['/api/state?token=' + program.token, { Host: 'evil.example:' + port }, 403],
            ['/api/state?token=' + program.token, { Host: 'evil.example' }, 403],
            ['/api/state?token=' + program.token, {}, 200],
            ['/api/state?token=' + program.token, { Host: 'localhost:' + port }, 200],
        ];
        for (const [rawPath, headers, status] of cases) {
            const answer = await request(program.origin, rawPath, headers);
            assert.equal(answer.status, status, `${rawPath} ${JSON.stringify(headers)}`);
            assert.equal(answer.headers['access-control-allow-origin'], undefined);
        }
        const click = await request(program.origin, '/api/event', { 'Content-Type': 'application/json' }, 'POST',
            JSON.stringify({ kind: 'click', target: 'btnHello' }));
        assert.equal(click.status, 403);
        assert.equal(findControl((await state()).forms[0].controls, 'lblResult').caption, 'ready');
    });

    test('a local page in the browser control cannot reach the API or the window page', async () => {
        const { browser, page } = await openPage(program.address, '#wbLocal');
        try {
            const frame = page.frameLocator('#wbLocal');
            await waitForText(frame, '#out', /storage:/);
            const out = await frame.locator('#out').textContent();
            assert.match(out, /read:blocked/);
            assert.match(out, /socket:blocked/);
            assert.match(out, /parent:blocked/);
            assert.match(out, /storage:blocked/);
            // Its blind POST went out but the server refused it: nothing was clicked.
            assert.equal(findControl((await state()).forms[0].controls, 'lblResult').caption, 'ready');
            // While the page itself still can.
            await page.click('#btnHello');
            await waitForText(page, '#lblResult', 'Hello clicked');
        } finally {
            await browser.close();
        }
    });

    test('local files come only from inside the program folder', async () => {
        const served = await request(filesOrigin, '/local/record.htm');
        assert.equal(served.status, 200);
        assert.match(served.headers['content-security-policy'], /sandbox allow-scripts/);
        assert.doesNotMatch(served.headers['content-security-policy'], /allow-same-origin/);
        const refused = [
            '/local/../secret.htm',
            '/local/%2e%2e/secret.htm',
            '/local/..%2fsecret.htm',
            '/local/' + path.join(base, 'secret.htm'),
            '/local//' + path.join(base, 'secret.htm'),
            '/local/link.htm',
            '/local/ZVRMCM2R.INI',
            '/api/state?token=' + program.token,
        ];
        for (const rawPath of refused) {
            const answer = await request(filesOrigin, rawPath);
            assert.equal(answer.status, 404, rawPath);
            assert.doesNotMatch(answer.body, /secret|Password|forms/, rawPath);
        }
    });
});

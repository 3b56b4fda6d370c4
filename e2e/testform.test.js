// The test form driven through its page in a real chromium: every kind of
// control, the list's multi-selection, right clicks, the popup menu, message
// boxes, shortcuts, dialogs and the embedded browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, beforeEach, describe, test } from 'node:test';
import { openPage, screenshot, shutDown, startTestForm, tempFolder, waitForText } from './helpers.js';

describe('test form in the browser', () => {
    let folder;
    let program;
    let browser;
    let page;

    before(async () => {
        folder = tempFolder('zvr-e2e-form-');
        fs.writeFileSync(path.join(folder, 'record.htm'), '<html><body><h1 id="title">Newest record</h1></body></html>');
        program = await startTestForm(folder);
        ({ browser, page } = await openPage(program.address, '#btnHello'));
    });

    // A test that failed half-way may leave a menu or a box open.
    beforeEach(async () => {
        await page.evaluate(() => {
            const shown = window.zvr.snapshot;
            if (shown && shown.popup)
                window.zvr.send({ kind: 'closeMenu', target: shown.popup.name });
            for (const box of (shown && shown.messageBoxes) || [])
                window.zvr.send({ kind: 'answer', id: box.id, button: box.buttons[box.buttons.length - 1] });
        });
        await page.waitForFunction(() => !window.zvr.snapshot.popup && !window.zvr.snapshot.messageBoxes.length);
    });

    after(() => shutDown({ browser, program, folder }));

    test('controls sit at their pixel places with the snapshot colours and fonts', async () => {
        const form = await page.locator('#frmTest > .client').boundingBox();
        const button = await page.locator('#btnHello').boundingBox();
        assert.equal(Math.round(button.x - form.x), 8);
        assert.equal(Math.round(button.y - form.y), 32);
        assert.equal(Math.round(button.width), 75);
        assert.equal(Math.round(button.height), 25);
        assert.equal(Math.round(form.width), 560);
        const look = await page.locator('#lblResult').evaluate((el) => {
            const style = getComputedStyle(el);
            return { color: style.color, size: style.fontSize, family: style.fontFamily };
        });
        assert.equal(look.color, 'rgb(255, 255, 255)');
        assert.equal(look.size, (8 * 96 / 72).toFixed(4).replace(/0+$/, '') + 'px');
        assert.match(look.family, /^Arial/);
        assert.equal(await page.locator('#frmTest > .client').evaluate((el) => getComputedStyle(el).backgroundColor),
            'rgb(0, 0, 0)');
        assert.equal(await page.locator('#btnHello').getAttribute('title'), 'Says hello');
    });

    test('click, type, tick, choose and step reach their handlers', async () => {
        await page.click('#btnHello');
        await waitForText(page, '#lblResult', 'Hello clicked');

        await page.fill('#edName', 'Zoë Brandt');
        await waitForText(page, '#lblEcho', 'Name: Zoë Brandt');

        await page.click('#edPass');
        await page.keyboard.type('s3cr#t');
        await waitForText(page, '#lblResult', 'password length 6');
        assert.equal(await page.inputValue('#edPass'), 's3cr#t');
        assert.equal(await page.locator('#edPass + .edit-mask').textContent(), '######');

        await page.check('#cbOption');
        await waitForText(page, '#lblResult', 'option on');
        await page.uncheck('#cbOption');
        await waitForText(page, '#lblResult', 'option off');

        await page.click('#rbTour');
        await waitForText(page, '#lblResult', 'chose Tournament');
        assert.equal(await page.isChecked('#rbMember input'), false);

        await page.selectOption('#cbChoice', 'Beta');
        await waitForText(page, '#lblResult', 'picked Beta');

        await page.click('#udCount-up');
        await waitForText(page, '#lblResult', 'count 1');
        await page.click('#udCount-up');
        await waitForText(page, '#lblResult', 'count 2');
        await page.click('#udCount-down');
        await waitForText(page, '#lblResult', 'count 1');

        await page.check('#clbMembers-item-1 input');
        await waitForText(page, '#lblResult', 'ticked alice');

        await page.click('#sbTwo');
        await waitForText(page, '#lblResult', 'pressed sbTwo');
        assert.equal(await page.getAttribute('#sbTwo', 'aria-pressed'), 'true');
        assert.equal(await page.getAttribute('#sbOne', 'aria-pressed'), 'false');
    });

    test('Ctrl-click and Shift-click select several list entries', async () => {
        await page.click('#lbItems-item-1');
        await waitForText(page, '#lblResult', 'selected 1');
        await page.click('#lbItems-item-3', { modifiers: ['Control'] });
        await waitForText(page, '#lblResult', 'selected 1,3');
        await page.click('#lbItems-item-5', { modifiers: ['Shift'] });
        await waitForText(page, '#lblResult', 'selected 3,4,5');
        await page.locator('#lbItems-item-4.selected').waitFor();
        assert.equal(await page.locator('#lbItems .list-item.selected').count(), 3);
        // The owner-drawn entries show what the program drew.
        const styles = await page.locator('#lbItems .list-item .op.text').evaluateAll((spans) =>
            spans.slice(0, 4).map((s) => [s.textContent, getComputedStyle(s).fontStyle, getComputedStyle(s).textDecorationLine]));
        assert.deepEqual(styles.map((s) => s[0]), ['Track 1', 'Track 2', 'Track 3', 'Track 4']);
        assert.equal(styles[1][1], 'italic');
        assert.equal(styles[2][2], 'line-through');
    });

    test('right clicks reach OnMouseDown with their keys and open the popup beside the pointer', async () => {
        await page.click('#lbItems-item-0');
        await waitForText(page, '#lblResult', 'selected 0');

        const list = await page.locator('#lbItems').boundingBox();
        const at = { x: list.x + 30, y: list.y + 2 * 14 + 7 };
        await page.mouse.click(at.x, at.y, { button: 'right' });
        await waitForText(page, '#lblMouse', 'right shift=0 ctrl=0 at 30,35');
        const menu = page.locator('#pumTest');
        await menu.waitFor();
        const box = await menu.boundingBox();
        assert.ok(Math.abs(box.x - (at.x + 5)) <= 1, `menu at x ${box.x}, pointer at ${at.x}`);
        assert.ok(Math.abs(box.y - at.y) <= 1, `menu at y ${box.y}, pointer at ${at.y}`);
        assert.equal(await page.textContent('#pumTest-3'), '1 selected');
        assert.equal(await page.locator('#pumTest-3').evaluate((el) => getComputedStyle(el).fontWeight), '700');
        assert.ok(await page.locator('#pumTest-3.disabled').count());
        assert.ok(await page.locator('#pumTest-2.menu-separator').count());
        assert.equal(await page.locator('#pumTest').getByText('Never Shown').count(), 0);

        // The sub-menu opens on the pointer; its item runs and the menu closes.
        await page.hover('#pumTest-0');
        await page.click('#pumTest-0-1');
        await waitForText(page, '#lblResult', 'menu 5 Lap Records');
        await menu.waitFor({ state: 'detached' });

        // With Ctrl held the selection stays as it is.
        await page.keyboard.down('Control');
        await page.mouse.click(at.x, list.y + 4 * 14 + 3, { button: 'right' });
        await page.keyboard.up('Control');
        await waitForText(page, '#lblMouse', 'right shift=0 ctrl=1 at 30,59');
        await waitForText(page, '#pumTest-3', '1 selected');
        assert.equal(await page.locator('#lbItems .list-item.selected').count(), 1);
        assert.ok(await page.locator('#lbItems-item-2.selected').count());
        // A press outside closes the menu without choosing anything.
        await page.mouse.click(5, 5);
        await menu.waitFor({ state: 'detached' });
    });

    test('a message box is modal and answered by its buttons or Esc', async () => {
        await page.click('#btnAsk');
        const box = page.locator('.message-box');
        await box.waitFor();
        assert.match(await box.textContent(), /Delete current record\?/);
        await box.locator('button[data-button="no"]').click();
        await waitForText(page, '#lblResult', 'answer no');
        await box.waitFor({ state: 'detached' });

        // From the popup: Yes, No and Cancel with a question icon; Esc cancels.
        const list = await page.locator('#lbItems').boundingBox();
        await page.mouse.click(list.x + 20, list.y + 10, { button: 'right' });
        await page.click('#pumTest >> text=Ask Question');
        await box.waitFor();
        assert.equal(await box.locator('.icon.question').count(), 1);
        assert.deepEqual(await box.locator('button').evaluateAll((b) => b.map((x) => x.dataset.button)),
            ['yes', 'no', 'cancel']);
        // While it is open the form takes nothing else.
        await page.click('#btnHello', { force: true }).catch(() => {});
        await page.keyboard.press('Escape');
        await waitForText(page, '#lblResult', 'answer cancel');
    });

    test('Ctrl+Shift+F11 reaches the form', async () => {
        await page.click('#frmTest > .client', { position: { x: 400, y: 380 } });
        await page.keyboard.press('Control+Shift+F11');
        await waitForText(page, '#lblResult', 'shortcut Ctrl+Shift+F11');
    });

    test('a small dialog shows over the form and goes with its button', async () => {
        await page.click('#btnDialog');
        const dialog = page.locator('#frmWait');
        await dialog.waitFor();
        assert.match(await dialog.textContent(), /Waiting on records/);
        await page.click('#btnCancel');
        await waitForText(page, '#lblResult', 'dialog closed');
        await dialog.waitFor({ state: 'detached' });
    });

    test('the browser control shows a local file from the local-file origin', async () => {
        const src = await page.getAttribute('#wbLocal', 'src');
        assert.match(src, /^http:\/\/127\.0\.0\.1:\d+\/local\/record\.htm$/);
        assert.notEqual(new URL(src).origin, program.origin);
        assert.equal(await page.frameLocator('#wbLocal').locator('#title').textContent(), 'Newest record');
        await screenshot(page, 'testform');
    });

    // The page talks to the program over its socket: no event request and no long-poll once it is open.
    // A browser without sockets (or a socket that cannot open) is served by requests, as before.
    test('events and changes go over the page socket, and over requests without one', async () => {
        const requested = (on) => {
            const paths = [];
            on.on('request', (request) => paths.push(new URL(request.url()).pathname));
            return paths;
        };
        const overSocket = requested(page);
        await page.fill('#edName', 'over the socket');
        await waitForText(page, '#lblEcho', 'Name: over the socket');
        assert.deepEqual(overSocket.filter((p) => p.startsWith('/api/')), []);

        const other = await browser.context.newPage();
        try {
            await other.addInitScript(() => { delete window.WebSocket; });
            const overRequests = requested(other);
            await other.goto(program.address);
            await other.fill('#edName', 'by requests');
            await waitForText(other, '#lblEcho', 'Name: by requests');
            // The first page still follows, over its socket.
            await waitForText(page, '#lblEcho', 'Name: by requests');
            assert.ok(overRequests.includes('/api/event'), overRequests.join(' '));
            assert.ok(overRequests.includes('/api/state'), overRequests.join(' '));
        } finally {
            await other.close();
        }
        assert.deepEqual(overSocket.filter((p) => p.startsWith('/api/')), []);
    });

    test('the close box ends the program', async () => {
        await page.click('#frmTest-close');
        const { code } = await program.exited;
        assert.equal(code, 0);
    });
});

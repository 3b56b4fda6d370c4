// The keyboard focus across the window's own changes: the splash form closes 3 s after the start, below
// the main form in the desktop, while the member may already be typing into the main form. Every key
// typed before, while and after it closes reaches the field that had the focus, in the page and in the
// program.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeSpeedyWorld, openProgram, shutDown, waitForControl } from './helpers.js';

// The password field holds "secret" from the settings; the keys go after it.
const field = 'edMemPass';
const stored = 'secret';
const letters = 'abcdefghijklmnopqrstuvwxyz';

// Starts the program, puts the focus at the end of the field and types one key at a time for as long as
// the splash is in the page, then three more. Resolves to { typed, beforeClose } once the program has
// them all, beforeClose counting the keys typed while the splash was still there.
async function typeAcrossSplash(run) {
    const world = makeSpeedyWorld('zvr-e2e-focus-');
    run.folder = world.root;
    Object.assign(run, await openProgram(world));
    const { page } = run;
    await page.locator('#' + field).waitFor({ state: 'visible' });
    await page.waitForFunction(([id, text]) => document.getElementById(id).value === text, [field, stored]);
    await page.focus('#' + field);
    await page.keyboard.press('End');
    let typed = '';
    let beforeClose = 0;
    while (await page.evaluate(() => document.getElementById('frmSplash') !== null)) {
        const letter = letters[typed.length % letters.length];
        await page.keyboard.press(letter);
        typed += letter;
        beforeClose++;
    }
    for (const letter of 'xyz') {
        await page.keyboard.press(letter);
        typed += letter;
    }
    return { typed, beforeClose };
}

test('keys typed into a focused field all arrive while the splash closes below the main form',
    { timeout: 180000 }, async () => {
        // A page that comes only as the splash closes types nothing before; the program then starts again.
        for (let attempt = 1; ; attempt++) {
            const run = {};
            try {
                const { typed, beforeClose } = await typeAcrossSplash(run);
                if (beforeClose === 0 && attempt < 5) {
                    continue;
                }
                assert.ok(beforeClose > 0, 'the splash was still open when the typing began');
                const { page } = run;
                assert.equal(await page.evaluate(() => document.activeElement?.id), field);
                await page.waitForFunction(([id, text]) => document.getElementById(id).value === text,
                    [field, stored + typed]);
                await waitForControl(page, field, (c) => c.text === stored + typed);
                return;
            } finally {
                await shutDown(run);
            }
        }
    });

// The page's modules load in node without a DOM (only app.js, which starts
// the page, needs one), and what they compute for placing things.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { chartScale } from '../../src/ui/web/page/control-chart.js';
import { historyHeading, maskText } from '../../src/ui/web/page/control-edit.js';
import { pagePosition } from '../../src/ui/web/page/control-updown.js';
import { keptInside } from '../../src/ui/web/page/forms.js';
import { boxCentre } from '../../src/ui/web/page/message-box.js';

const pageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../src/ui/web/page');

test('every module but the entry loads without a DOM', async () => {
    const modules = fs.readdirSync(pageDir).filter((name) => name.endsWith('.js') && name !== 'app.js');
    assert.ok(modules.length > 10, modules.join(' '));
    for (const name of modules) {
        await assert.doesNotReject(import(pathToFileURL(path.join(pageDir, name)).href), name);
    }
});

test('every module the entry imports is in the page folder, so the build embeds it', () => {
    const seen = new Set();
    const visit = (name) => {
        if (seen.has(name)) {
            return;
        }
        seen.add(name);
        const text = fs.readFileSync(path.join(pageDir, name), 'utf8');
        for (const [, imported] of text.matchAll(/^import [^;]*? from '\.\/([A-Za-z0-9_.-]+\.js)';$/gm)) {
            visit(imported);
        }
    };
    visit('app.js');
    const modules = fs.readdirSync(pageDir).filter((name) => name.endsWith('.js'));
    assert.deepEqual([...seen].sort(), modules.sort());
});

test('a dragged frame stays inside the screen', () => {
    const screen = { width: 800, height: 600 };
    const form = { border: 'single', width: 300, height: 200 };
    assert.deepEqual(keptInside(form, 100, 100, screen), { left: 100, top: 100 });
    assert.deepEqual(keptInside(form, -50, -50, screen), { left: 3, top: 22 });
    assert.deepEqual(keptInside(form, 900, 900, screen), { left: 497, top: 397 });
    assert.deepEqual(keptInside({ border: 'tool', width: 300, height: 200 }, -50, -50, screen), { left: 2, top: 18 });
});

test('a message box centres on the topmost main window, else the screen', () => {
    const screen = { width: 800, height: 600 };
    const main = { border: 'single', left: 100, top: 50, width: 400, height: 300 };
    const progress = { border: 'tool', left: 0, top: 0, width: 100, height: 100 };
    assert.deepEqual(boxCentre([main, progress], screen), { x: 300, y: 200 });
    assert.deepEqual(boxCentre([progress], screen), { x: 400, y: 300 });
});

test('the small texts the page writes itself', () => {
    assert.equal(pagePosition({ min: 0, max: 11, position: 2 }), '3 of 12');
    assert.equal(historyHeading({ count: 1, lines: [{}] }), 'Status history, newest first: 1 line');
    assert.equal(historyHeading({ count: 120, lines: new Array(100).fill({}) }),
        'Status history, newest first: 120 lines (the newest 100 shown)');
    assert.equal(maskText({ passwordChar: '*' }, 'pässword'), '********');
    assert.equal(maskText({ passwordChar: '' }, 'open'), 'open');
});

test('a chart spans its points with a margin above and below', () => {
    const points = [{ y: 60 }, { y: 70 }, { y: 65 }];
    const scale = chartScale(points, 254, 130);
    assert.equal(scale.width, 200);
    assert.equal(scale.height, 100);
    assert.equal(scale.low, 59);
    assert.equal(scale.high, 71);
    assert.deepEqual(points.map((p, i) => [scale.xOf(i), scale.yOf(p.y)]), [[44, 10 + 1100 / 12], [144, 10 + 100 / 12], [244, 60]]);
    // One point, or all the same: in the middle, half a second either side.
    const flat = chartScale([{ y: 5 }], 254, 130);
    assert.deepEqual([flat.xOf(0), flat.yOf(5), flat.low, flat.high], [144, 60, 4.5, 5.5]);
});

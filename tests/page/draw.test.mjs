// What the drawing helpers compute: fonts, captions with their keys, and
// the shapes that replay an OnDrawItem handler's drawing.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { captionParts, drawingOf, fontFamily, fontStyle } from '../../src/ui/web/page/draw.js';

test('fonts map to families the browser has, sizes from points to pixels', () => {
    assert.match(fontFamily('MS Sans Serif'), /^"MS Sans Serif", /);
    assert.match(fontFamily('ARIAL'), /^Arial, /);
    assert.match(fontFamily('Courier New'), /monospace$/);
    assert.equal(fontFamily('Odd "Font"'), '"Odd Font", Arial, sans-serif');
    assert.deepEqual(fontStyle({ name: 'Arial', size: 12, color: '#ff0000', bold: true, underline: true,
        strikeOut: true }), {
        fontFamily: fontFamily('Arial'),
        fontSize: '16px',
        color: '#ff0000',
        fontWeight: 'bold',
        fontStyle: 'normal',
        textDecoration: 'underline line-through',
    });
    assert.equal(fontStyle({ name: 'Arial', size: 9, italic: true }).textDecoration, 'none');
    assert.equal(fontStyle({ name: 'Arial', size: 9, italic: true }).fontStyle, 'italic');
});

test('"&" underlines the next letter, "&&" is a plain "&"', () => {
    const cases = [
        ['&Setup', [{ key: 'S' }, { text: 'etup' }]],
        ['Save && E&xit', [{ text: 'Save & E' }, { key: 'x' }, { text: 'it' }]],
        ['Plain', [{ text: 'Plain' }]],
        ['Ends &', [{ text: 'Ends &' }]],
        ['', []],
        [null, []],
        [42, [{ text: '42' }]],
    ];
    for (const [caption, parts] of cases) {
        assert.deepEqual(captionParts(caption), parts, String(caption));
    }
});

test('an entry\'s drawing replays as boxes, clipped texts and one drawing for the lines', () => {
    const font = { name: 'Arial', size: 9, color: '#000000' };
    const shapes = drawingOf([
        { op: 'fillRect', rect: [0, 0, 100, 16], color: '#ffffff' },
        { op: 'line', from: [0, 15], to: [99, 15], color: '#c0c0c0' },
        { op: 'textOut', x: 20, y: 1, text: 'Hill Climb', font },
        { op: 'textRect', rect: [60, 0, 90, 16], x: 62, y: 2, text: '1:02.5', font, background: '#000080' },
        { op: 'line', from: [50, 0], to: [50, 16], color: '#808080', width: 2 },
        { op: 'draw', picture: 'flag', x: 2, y: 0 },
        { op: 'focusRect', rect: [0, 0, 100, 16] },
        { op: 'unknown' },
    ], 100, 16);
    assert.deepEqual(shapes.map((s) => s.className || s.svg),
        ['op fill', 'svg', 'op text', 'op clip', 'op TImage picture-flag', 'op focus']);
    assert.deepEqual(shapes[0].box, [0, 0, 100, 16]);
    assert.equal(shapes[0].style.background, '#ffffff');
    // Both lines share the drawing made for the first, at pixel centres.
    assert.deepEqual(shapes[1].attributes, { class: 'op', width: 100, height: 16 });
    assert.deepEqual(shapes[1].children.map((l) => l.attributes), [
        { x1: 0.5, y1: 15.5, x2: 99.5, y2: 15.5, stroke: '#c0c0c0', 'stroke-width': 1 },
        { x1: 50.5, y1: 0.5, x2: 50.5, y2: 16.5, stroke: '#808080', 'stroke-width': 2 },
    ]);
    assert.deepEqual(shapes[2].style, { left: '20px', top: '1px' });
    assert.equal(shapes[2].text, 'Hill Climb');
    assert.equal(shapes[2].font, font);
    // A text in a rectangle is placed relative to its clip.
    assert.deepEqual(shapes[3].box, [60, 0, 30, 16]);
    assert.equal(shapes[3].style.overflow, 'hidden');
    assert.deepEqual(shapes[3].children[0].style, { background: '#000080', left: '2px', top: '2px' });
    assert.deepEqual(shapes[4].box, [2, 0, 16, 16]);
    assert.equal(shapes[5].style.outline, '1px dotted currentColor');
});

test('a clip rectangle turned inside out is empty, not negative', () => {
    const [clip] = drawingOf([{ op: 'textRect', rect: [50, 10, 40, 5], x: 0, y: 0, text: 'x' }], 10, 10);
    assert.deepEqual(clip.box, [50, 10, 0, 0]);
});

// How keys move a list's selection, and which entries a list keeps in the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { itemTexts, listWindow, movedIndex, typeAheadIndex, typeAheadMs, typedWord }
    from '../../src/ui/web/page/control-list.js';

test('arrows, Home and End move within the list; other keys do not move it', () => {
    const cases = [
        ['ArrowDown', 5, 2, 3], ['ArrowDown', 5, 4, 4], ['ArrowDown', 5, -1, 0],
        ['ArrowUp', 5, 2, 1], ['ArrowUp', 5, 0, 0], ['ArrowUp', 5, -1, 0],
        ['Home', 5, 3, 0], ['End', 5, 1, 4], ['a', 5, 1, null], ['PageDown', 5, 1, null],
    ];
    for (const [key, count, current, index] of cases) {
        assert.equal(movedIndex(key, count, current), index, `${key} from ${current}`);
    }
});

test('letters typed within the pause make one word; after it a new one starts', () => {
    assert.equal(typedWord(undefined, undefined, 'h', 5000), 'h');
    assert.equal(typedWord('h', 5000, 'i', 5000 + typeAheadMs - 1), 'hi');
    assert.equal(typedWord('hi', 5000, 'x', 5000 + typeAheadMs), 'x');
});

test('type-ahead selects the next entry starting with the word, by its own or its drawn text', () => {
    const items = [
        { text: 'Alpine' },
        { text: 'Hill Climb' },
        { text: 'hollow' },
        { text: 'Canyon' },
        { text: '', ops: [{ op: 'fillRect', rect: [0, 0, 1, 1] }, { op: 'textOut', text: 'Harbour Run' }] },
        { text: 'Hills' },
    ];
    const cases = [
        // word, current selection, entry chosen
        ['hi', -1, 1],
        ['hi', 1, 1],
        ['hil', 2, 5],
        ['HO', 0, 2],
        ['har', 0, 4],
        ['c', 0, 3],
        ['zz', 0, null],
        // One letter, or the same letter again and again: the next entry with that letter after the selection.
        ['h', 1, 2],
        ['hh', 2, 4],
        ['hhh', 5, 1],
        ['a', 0, 0],
        ['a', -1, 0],
    ];
    for (const [word, current, index] of cases) {
        assert.equal(typeAheadIndex(items, current, word), index, `${word} from ${current}`);
    }
});

test('an entry is found by its text and the texts its handler drew, lower case', () => {
    assert.deepEqual(itemTexts({ text: 'Track', ops: [{ op: 'textRect', text: 'BEST' }, { op: 'textOut', text: '' },
        { op: 'line', text: 'not text' }] }), ['track', 'best']);
    assert.deepEqual(itemTexts({}), ['']);
});

test('a long list keeps the rows in view and a margin either side in the page', () => {
    assert.deepEqual(listWindow(10, 0, 130, 13), { from: 0, to: 10 });
    assert.deepEqual(listWindow(10000, 0, 130, 13), { from: 0, to: 51 });
    assert.deepEqual(listWindow(10000, 13 * 500, 130, 13), { from: 460, to: 551 });
    assert.deepEqual(listWindow(10000, 13 * 9995, 130, 13), { from: 9955, to: 10000 });
    assert.deepEqual(listWindow(100, 0, undefined, 13), { from: 0, to: 41 });
});

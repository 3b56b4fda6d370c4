// What the keyboard module decides from a key: its name, the shortcut it
// sends, the letter a caption underlines, the button it answers a box with.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { boxChoice, keyName, mnemonic, reachable, shortcut } from '../../src/ui/web/page/keyboard.js';

test('keys are named as the program names them', () => {
    const cases = [
        ['KeyS', 'S'], ['Digit7', '7'], ['F1', 'F1'], ['F12', 'F12'], ['F13', null], ['NumpadEnter', 'Enter'],
        ['Escape', 'Esc'], ['Backspace', 'BkSp'], ['PageDown', 'PgDn'], ['ArrowLeft', 'Left'], ['Space', 'Space'],
        ['ShiftLeft', null], ['', null], ['constructor', null],
    ];
    for (const [code, name] of cases) {
        assert.equal(keyName({ code }), name, code);
    }
    assert.equal(keyName({}), null);
});

test('function keys and keys with Ctrl or Alt are shortcuts; the editing keys stay in fields', () => {
    const field = { tagName: 'INPUT' };
    const list = { tagName: 'SELECT' };
    const button = { tagName: 'BUTTON' };
    const cases = [
        [{ code: 'F5' }, 'F5'],
        [{ code: 'F5', shiftKey: true }, 'Shift+F5'],
        [{ code: 'KeyS' }, null],
        [{ code: 'KeyS', shiftKey: true }, null],
        [{ code: 'KeyS', ctrlKey: true }, 'Ctrl+S'],
        [{ code: 'KeyS', ctrlKey: true, shiftKey: true, altKey: true }, 'Ctrl+Shift+Alt+S'],
        [{ code: 'KeyR', altKey: true }, 'Alt+R'],
        [{ code: 'KeyC', ctrlKey: true, target: field }, null],
        [{ code: 'KeyV', ctrlKey: true, target: list }, null],
        [{ code: 'KeyZ', ctrlKey: true, target: field }, null],
        [{ code: 'KeyC', ctrlKey: true, target: button }, 'Ctrl+C'],
        [{ code: 'KeyC', ctrlKey: true, shiftKey: true, target: field }, 'Ctrl+Shift+C'],
        [{ code: 'KeyS', ctrlKey: true, target: field }, 'Ctrl+S'],
        [{ code: 'Digit1', ctrlKey: true, target: field }, 'Ctrl+1'],
        [{ code: 'ShiftLeft', ctrlKey: true }, null],
    ];
    for (const [event, combo] of cases) {
        assert.equal(shortcut(event), combo, JSON.stringify(event));
    }
});

test('a caption\'s underlined letter, upper case', () => {
    const cases = [['&Save', 'S'], ['E&xit', 'X'], ['Fish && &Chips', 'C'], ['&&Plain', null], ['None', null],
        ['', null], [undefined, null], ['&Yes', 'Y']];
    for (const [caption, letter] of cases) {
        assert.equal(mnemonic(caption), letter, String(caption));
    }
});

test('keys answer a message box: Escape cancels, Enter takes the first button, letters their button', () => {
    const yesNoCancel = { buttons: ['yes', 'no', 'cancel'] };
    const yesNo = { buttons: ['yes', 'no'] };
    const ok = { buttons: ['ok'] };
    const retry = { buttons: ['abort', 'retry', 'ignore'] };
    const cases = [
        [yesNoCancel, { key: 'Escape' }, false, 'cancel'],
        [yesNo, { key: 'Escape' }, false, 'no'],
        [ok, { key: 'Escape' }, false, 'ok'],
        [retry, { key: 'Escape' }, false, null],
        [yesNo, { key: 'Enter' }, false, 'yes'],
        [yesNo, { key: 'Enter' }, true, null],
        [yesNo, { key: 'n' }, false, 'no'],
        [yesNo, { key: 'Y' }, false, 'yes'],
        [yesNo, { key: 'y', ctrlKey: true }, false, null],
        [retry, { key: 'r' }, false, 'retry'],
        [retry, { key: 'i' }, false, 'ignore'],
        [ok, { key: 'o' }, false, null],
        [yesNo, { key: 'Tab' }, false, null],
    ];
    for (const [box, event, buttonFocused, choice] of cases) {
        assert.equal(boxChoice(box, event, buttonFocused), choice, JSON.stringify([box.buttons, event, buttonFocused]));
    }
});

test('only visible, enabled controls inside visible, enabled parents are reachable', () => {
    const controls = [
        { name: 'btnA', visible: true, enabled: true },
        { name: 'pnlOff', visible: true, enabled: false, controls: [{ name: 'btnHidden', visible: true, enabled: true }] },
        { name: 'pnlOn', visible: true, enabled: true, controls: [
            { name: 'btnB', visible: true, enabled: true },
            { name: 'btnGone', visible: false, enabled: true },
        ] },
    ];
    assert.deepEqual(reachable(controls, []).map((c) => c.name), ['btnA', 'pnlOn', 'btnB']);
    assert.deepEqual(reachable(undefined, []), []);
});

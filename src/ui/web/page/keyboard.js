// Keyboard and focus: shortcuts reach the window as key events, Tab moves
// inside the active window or message box, Alt+letter presses the control
// whose caption underlines it, Enter and Escape press the default and cancel
// buttons or answer a box, and focus never leaves a box or modal window.
// The parts that only decide (keyName, shortcut, mnemonic, boxChoice,
// reachable) touch no DOM.

import { closeHistory, historyOpen } from './control-edit.js';
import { buttonCaptions } from './message-box.js';
import { page } from './state.js';
import { send } from './transport.js';

const keyNames = {
    Enter: 'Enter', NumpadEnter: 'Enter', Escape: 'Esc', Tab: 'Tab', Space: 'Space', Backspace: 'BkSp',
    Delete: 'Del', Insert: 'Ins', Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
};

// The program's name of the key pressed ("A", "7", "F5", "PgDn"), or null.
export function keyName(event) {
    const code = event.code || '';
    if (/^Key[A-Z]$/.test(code)) {
        return code.slice(3);
    }
    if (/^Digit[0-9]$/.test(code)) {
        return code.slice(5);
    }
    if (/^F([1-9]|1[0-2])$/.test(code)) {
        return code;
    }
    return Object.hasOwn(keyNames, code) ? keyNames[code] : null;
}

// The key event's combination ("Ctrl+Shift+S", "F5") when it goes to the
// program as a shortcut, else null: only function keys and keys with Ctrl or
// Alt do, and the editing keys stay with the field being typed in.
export function shortcut(event) {
    const key = keyName(event);
    if (!key) {
        return null;
    }
    const functionKey = /^F\d+$/.test(key);
    if (!(event.ctrlKey || event.altKey || functionKey)) {
        return null;
    }
    const editing = event.target && (event.target.tagName === 'INPUT' || event.target.tagName === 'SELECT');
    if (editing && event.ctrlKey && !event.altKey && !event.shiftKey && 'ACVXYZ'.includes(key) && key.length === 1) {
        return null;
    }
    return (event.ctrlKey ? 'Ctrl+' : '') + (event.shiftKey ? 'Shift+' : '') + (event.altKey ? 'Alt+' : '') + key;
}

// The letter a caption underlines ("&Save" -> "S"), or null.
export function mnemonic(caption) {
    const match = /&([^&])/.exec(String(caption || '').replace(/&&/g, ''));
    return match ? match[1].toUpperCase() : null;
}

// The button a key answers a message box with, or null: Escape cancels
// (no, or the only button), Enter takes the first button unless a button
// has the focus (it answers for itself), a letter the button it underlines.
export function boxChoice(box, event, buttonFocused) {
    if (event.key === 'Escape') {
        return ['cancel', 'no'].find((b) => box.buttons.includes(b)) ||
            (box.buttons.length === 1 ? box.buttons[0] : null);
    }
    if (event.key === 'Enter' && !buttonFocused) {
        return box.buttons[0];
    }
    if (/^[a-z]$/i.test(event.key) && !event.ctrlKey) {
        return box.buttons.find((b) => mnemonic(buttonCaptions[b] || b) === event.key.toUpperCase()) || null;
    }
    return null;
}

// Controls reachable by the user, with their parents' state.
export function reachable(controls, out) {
    for (const c of controls || []) {
        if (!c.visible || !c.enabled) {
            continue;
        }
        out.push(c);
        reachable(c.controls, out);
    }
    return out;
}

const mnemonicKinds = ['TButton', 'TSpeedButton', 'TCheckBox', 'TRadioButton'];

// The form the element is in, else the topmost framed form, else the topmost.
export function formFor(el) {
    const formEl = el && el.closest ? el.closest('.form') : null;
    if (formEl) {
        return formEl.id;
    }
    const forms = page.snapshot ? page.snapshot.forms : [];
    const framed = [...forms].reverse().find((f) => f.border !== 'none');
    return framed ? framed.name : (forms.length ? forms[forms.length - 1].name : null);
}

function topBox() {
    const boxes = (page.snapshot && page.snapshot.messageBoxes) || [];
    const box = boxes.length ? boxes[boxes.length - 1] : null;
    return box ? { box, el: document.getElementById('msgbox-' + box.id) } : null;
}

// The window the keys go to: a modal form, else the form holding the
// focus, else the topmost framed one.
function activeForm(target) {
    const forms = page.snapshot.forms || [];
    const modal = [...forms].reverse().find((f) => f.modal);
    if (modal) {
        return modal;
    }
    const name = formFor(target);
    return forms.find((f) => f.name === name) || null;
}

function focusables(scope) {
    return [...scope.querySelectorAll('button, input, select, [tabindex]')].filter((el) =>
        el.tabIndex >= 0 && !el.disabled && el.getClientRects().length > 0 && !el.closest('.caption-bar') &&
        el.tagName !== 'IFRAME');
}

function cycleFocus(scope, backwards) {
    const list = focusables(scope);
    if (!list.length) {
        return;
    }
    const at = list.indexOf(document.activeElement);
    const next = at < 0 ? (backwards ? list.length - 1 : 0) : (at + (backwards ? -1 : 1) + list.length) % list.length;
    list[next].focus();
}

function activate(form, c) {
    const el = page.nodes.get(form.name + '/' + c.name);
    if (el && el.el.focus) {
        (el.el.querySelector('input') || el.el).focus();
    }
    if (c.kind === 'TCheckBox') {
        send({ kind: 'check', target: c.name, checked: !c.checked });
    } else {
        send({ kind: 'click', target: c.name });
    }
}

function stop(event) {
    event.preventDefault();
    event.stopImmediatePropagation();
}

// Escape closes an open popup; with a message box up, Escape answers it
// (cancel, else no) and nothing else goes to the program; shortcuts go to
// the window they were pressed in.
function shortcutKey(event) {
    const snapshot = page.snapshot;
    if (!snapshot) {
        return;
    }
    if (snapshot.popup && event.key === 'Escape') {
        event.preventDefault();
        send({ kind: 'closeMenu', target: snapshot.popup.name });
        return;
    }
    const boxes = snapshot.messageBoxes || [];
    if (boxes.length) {
        const box = boxes[boxes.length - 1];
        const choice = event.key === 'Escape' ? ['cancel', 'no'].find((b) => box.buttons.includes(b)) : null;
        if (choice) {
            event.preventDefault();
            send({ kind: 'answer', id: box.id, button: choice });
        }
        return;
    }
    const combo = shortcut(event);
    if (!combo) {
        return;
    }
    const target = formFor(event.target);
    if (!target) {
        return;
    }
    event.preventDefault();
    send({ kind: 'key', target, key: combo });
}

// Tab inside the active window, Alt+letter, Enter and Escape; seen before
// the controls see the key.
function windowKey(event) {
    if (!page.snapshot || page.programClosed) {
        return;
    }
    if (event.key === 'Escape' && historyOpen()) {
        stop(event);
        closeHistory();
        return;
    }
    const open = topBox();
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey) {
        const form = open ? null : activeForm(event.target);
        const scope = open ? open.el : form && document.getElementById(form.name);
        if (scope) {
            stop(event);
            cycleFocus(scope, event.shiftKey);
        }
        return;
    }
    if (open) {
        const { box, el } = open;
        const buttonFocused = !!(el && el.contains(document.activeElement) &&
            document.activeElement.tagName === 'BUTTON');
        const choice = boxChoice(box, event, buttonFocused);
        if (choice) {
            stop(event);
            send({ kind: 'answer', id: box.id, button: choice });
        }
        return;
    }
    const key = keyName(event);
    const form = activeForm(event.target);
    if (!form) {
        return;
    }
    if (event.altKey && !event.ctrlKey && key && /^[A-Z0-9]$/.test(key)) {
        const target = reachable(form.controls, []).find((c) =>
            mnemonicKinds.includes(c.kind) && mnemonic(c.caption) === key);
        if (target) {
            stop(event);
            activate(form, target);
        }
        return;
    }
    if ((event.key === 'Enter' || event.key === 'Escape') && !event.altKey && !event.ctrlKey) {
        if (event.key === 'Enter' && event.target.tagName === 'BUTTON') {
            return;
        }
        const wanted = event.key === 'Enter' ? 'default' : 'cancel';
        const button = reachable(form.controls, []).find((c) => c.kind === 'TButton' && c[wanted]);
        if (button) {
            stop(event);
            send({ kind: 'click', target: button.name });
        }
    }
}

// Focus never leaves an open message box or modal window.
function keepFocus(event) {
    if (!page.snapshot) {
        return;
    }
    const open = topBox();
    const modal = (page.snapshot.forms || []).find((f) => f.modal);
    const scope = open ? open.el : modal ? document.getElementById(modal.name) : null;
    if (scope && !scope.contains(event.target)) {
        const first = focusables(scope)[0];
        if (first) {
            first.focus();
        }
    }
}

export function installKeyboard() {
    document.addEventListener('keydown', shortcutKey);
    document.addEventListener('keydown', windowKey, true);
    document.addEventListener('focusin', keepFocus);
}

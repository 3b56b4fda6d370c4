// List boxes and check-list boxes: long lists drawn virtually, entries an
// OnDrawItem handler drew, selection by mouse, arrows and type-ahead.

import { create, drawOps, modifiers } from './draw.js';
import { busy, send } from './transport.js';

// How long after a letter the next one still adds to the typed word.
export const typeAheadMs = 1000;

export function buildList(node) {
    const el = create('div');
    el.tabIndex = 0;
    node.tabIndex = 0;
    node.el = el;
    node.rows = [];
    const entryOf = (event) => {
        const row = event.target.closest('.list-item');
        return row && row.parentElement === el ? Number(row.dataset.index) : -1;
    };
    // The program finds the entry under the point from its own top index,
    // so the point is given in its terms whatever the page scrolled.
    node.clientPoint = (event) => {
        const rect = el.getBoundingClientRect();
        const c = node.data;
        const x = Math.floor(event.clientX - rect.left);
        const inItems = event.clientY - rect.top + el.scrollTop;
        return { x, y: Math.floor(inItems - (c.topIndex || 0) * (c.itemHeight || 13)) };
    };
    el.addEventListener('mousedown', (event) => {
        if (event.button !== 0 || event.target.tagName === 'INPUT') {
            return;
        }
        const index = entryOf(event);
        if (index >= 0) {
            send(Object.assign({ kind: 'select', target: node.data.name, index }, modifiers(event)));
        } else {
            send(Object.assign({ kind: 'mousedown', target: node.data.name, button: 'left' },
                node.clientPoint(event), modifiers(event)));
        }
    });
    el.addEventListener('dblclick', () => send({ kind: 'dblclick', target: node.data.name }));
    el.addEventListener('keydown', (event) => listKey(node, event));
    node.update = updateList;
}

// Long lists are drawn virtually: only the rows in view, plus a margin
// either side, are in the page; two spacers stand for the rest, so the
// scroll range and the rows' places are those of the whole list. A row is
// redrawn only when its entry changed.
const listMargin = 40;

// The entries [from, to) in the page for a list scrolled to scrollTop.
export function listWindow(count, scrollTop, viewHeight, itemHeight) {
    const inView = Math.ceil((viewHeight || 0) / itemHeight) + 1;
    const top = Math.floor(scrollTop / itemHeight);
    return { from: Math.max(0, top - listMargin), to: Math.min(count, top + inView + listMargin) };
}

function updateList(node, c) {
    const el = node.el;
    if (!node.spacers) {
        node.spacers = [create('div', 'list-spacer'), create('div', 'list-spacer')];
        el.append(node.spacers[0], node.spacers[1]);
        node.rowAt = new Map();
        node.drawPending = false;
        node.scrollTop = 0;
        el.addEventListener('scroll', () => {
            node.scrollTop = el.scrollTop;
            if (node.drawPending) {
                return;
            }
            node.drawPending = true;
            requestAnimationFrame(() => {
                node.drawPending = false;
                drawListWindow(node);
            });
        });
    }
    node.items = c.items || [];
    // Follows the program's scrolling without fighting the user's.
    const height = c.itemHeight || 13;
    const total = node.items.length * height;
    node.spacers[1].style.height = total + 'px';
    if (node.topIndex !== c.topIndex) {
        node.topIndex = c.topIndex;
        node.scrollTop = (c.topIndex || 0) * height;
        el.scrollTop = node.scrollTop;
    }
    drawListWindow(node);
}

function drawListWindow(node) {
    const el = node.el;
    const c = node.data;
    const items = node.items;
    const height = c.itemHeight || 13;
    // The control's own size and the last scroll position seen: reading the
    // element's would lay the page out on every update.
    const { from, to } = listWindow(items.length, node.scrollTop, c.height, height);

    // Entries that came or went above others (a filter's change) move those along: a row whose entry
    // now stands elsewhere in the window moves with it rather than being drawn again.
    const rowAt = new Map();
    const spare = new Map();
    for (const [index, row] of node.rowAt) {
        if (index >= from && index < to && row.item === items[index]) {
            rowAt.set(index, row);
        } else if (spare.has(row.item)) {
            row.el.remove();
        } else {
            spare.set(row.item, row);
        }
    }
    for (let i = from; i < to; i++) {
        const row = rowAt.has(i) ? null : spare.get(items[i]);
        if (row) {
            spare.delete(items[i]);
            placeListRow(node, row, i);
            rowAt.set(i, row);
        }
    }
    for (const row of spare.values()) {
        row.el.remove();
    }
    node.rowAt = rowAt;
    node.spacers[0].style.height = (from * height) + 'px';
    node.spacers[1].style.height = ((items.length - to) * height) + 'px';
    let next = node.spacers[0].nextSibling;
    for (let i = from; i < to; i++) {
        let row = node.rowAt.get(i);
        if (!row) {
            row = makeListRow(node, i);
            node.rowAt.set(i, row);
        }
        if (next === row.el) {
            next = next.nextSibling;
        } else {
            el.insertBefore(row.el, next);
        }
        drawListRow(node, row, items[i], i, c, height);
    }
}

function makeListRow(node, i) {
    const row = { el: create('div', 'list-item'), drawn: null };
    placeListRow(node, row, i);
    if (node.kind === 'TCheckListBox') {
        row.check = create('input');
        row.check.type = 'checkbox';
        row.text = create('span');
        row.el.append(row.check, row.text);
        row.check.addEventListener('change', () => send({
            kind: 'check', target: node.data.name, index: row.index, checked: row.check.checked,
        }, node.key));
    }
    return row;
}

function placeListRow(node, row, i) {
    row.index = i;
    row.el.dataset.index = String(i);
    row.el.id = node.data.name + '-item-' + i;
}

function drawListRow(node, row, item, i, c, height) {
    row.el.style.height = height + 'px';
    row.el.classList.toggle('selected', !!item.selected);
    row.el.classList.toggle('focused', i === c.itemIndex);
    row.el.classList.toggle('owner-draw', !!item.ops);
    if (node.kind === 'TCheckListBox') {
        row.check.disabled = !c.enabled;
        if (!busy(node.key)) {
            row.check.checked = !!item.checked;
        }
    }
    if (row.item === item) {
        return;
    }
    row.item = item;
    const drawn = JSON.stringify(item);
    if (row.drawn === drawn) {
        return;
    }
    row.drawn = drawn;
    if (node.kind === 'TCheckListBox') {
        row.text.textContent = item.text;
    } else if (item.ops) {
        drawOps(row.el, item.ops, c.width, height);
        row.el.dataset.text = item.text;
    } else {
        row.el.textContent = item.text;
    }
}

// --- Keys

// The texts an entry is found by, lower case: its own and those its handler drew.
export function itemTexts(item) {
    const texts = [item.text || ''];
    for (const op of item.ops || []) {
        if ((op.op === 'textOut' || op.op === 'textRect') && op.text) {
            texts.push(op.text);
        }
    }
    return texts.map((text) => text.toLowerCase());
}

// Where an arrow, Home or End moves the selection of count entries from
// current; null for any other key.
export function movedIndex(key, count, current) {
    switch (key) {
    case 'ArrowDown':
        return Math.min(count - 1, current + 1);
    case 'ArrowUp':
        return Math.max(0, current - 1);
    case 'Home':
        return 0;
    case 'End':
        return count - 1;
    default:
        return null;
    }
}

// The word typed so far: the key adds to the last word while that is less
// than typeAheadMs old, else starts a new one.
export function typedWord(typed, typedAt, key, now) {
    return now - (typedAt || 0) < typeAheadMs ? (typed || '') + key : key;
}

// The entry the typed word selects: the next one from current that starts
// with it; a word of one letter repeated steps through the entries starting
// with that letter. null when none does.
export function typeAheadIndex(items, current, word) {
    const typed = word.toLowerCase();
    const repeated = [...typed].every((ch) => ch === typed[0]);
    const prefix = repeated ? typed[0] : typed;
    const start = repeated ? current + 1 : Math.max(current, 0);
    for (let k = 0; k < items.length; k++) {
        const i = (start + k) % items.length;
        if (itemTexts(items[i]).some((text) => text.startsWith(prefix))) {
            return i;
        }
    }
    return null;
}

// Arrows, Home and End move the selection; letters select the next
// entry that starts with what was typed in the last second.
function listKey(node, event) {
    const c = node.data;
    const items = c.items || [];
    if (!c.enabled || !items.length || event.ctrlKey || event.altKey || event.metaKey) {
        return;
    }
    const current = c.itemIndex;
    let index = movedIndex(event.key, items.length, current);
    if (index === null) {
        if (event.key.length !== 1 || event.key === ' ') {
            return;
        }
        const now = Date.now();
        node.typed = typedWord(node.typed, node.typedAt, event.key, now);
        node.typedAt = now;
        // The word typed so far and when, on the list itself, so that a script driving the page can
        // tell when the next key starts a new word.
        node.el.dataset.typed = node.typed;
        node.el.dataset.typedAt = String(now);
        index = typeAheadIndex(items, current, node.typed);
    }
    event.preventDefault();
    event.stopPropagation();
    if (index === null || index === current) {
        return;
    }
    send({ kind: 'select', target: c.name, index }).then(() => {
        const row = document.getElementById(c.name + '-item-' + index);
        if (row) {
            row.scrollIntoView({ block: 'nearest' });
        }
    });
}

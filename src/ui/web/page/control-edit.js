// Edit fields: typing, the password mask drawn over a masked field, and the
// status line's history (the full line on hover, a click opens the list of
// earlier lines, newest first).

import { pagers } from './control-updown.js';
import { applyFont, create, place } from './draw.js';
import { desktopElement, extrasLayer } from './layers.js';
import { busy, send } from './transport.js';

export function maskText(c, text) {
    return c.passwordChar ? c.passwordChar.repeat([...text].length) : text;
}

export function buildEdit(node) {
    const input = create('input');
    input.type = 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    node.el = input;
    node.mask = create('div', 'edit-mask');
    input.addEventListener('input', () => {
        node.mask.textContent = maskText(node.data, input.value);
        send({ kind: 'text', target: node.data.name, text: input.value }, node.key);
    });
    node.update = (node, c) => {
        input.readOnly = !!c.readOnly;
        input.disabled = !c.enabled;
        if (!(busy(node.key) && document.activeElement === input) && input.value !== c.text) {
            input.value = c.text;
        }
        const masked = !!c.passwordChar;
        input.classList.toggle('masked', masked);
        node.extra = masked ? [node.mask] : null;
        if (masked) {
            node.mask.style.display = c.visible ? '' : 'none';
            place(node.mask, c.left, c.top, c.width, c.height);
            applyFont(node.mask, c.font);
            node.mask.textContent = maskText(c, input.value);
        }
        if (c.history) {
            drawHistoryField(node, c);
        }
    };
}

// The full line on hover; a click opens the history.
function drawHistoryField(node, c) {
    node.el.title = c.text || '';
    node.el.classList.add('has-history');
    if (!node.historyHooked) {
        node.historyHooked = true;
        node.el.addEventListener('click', () => toggleHistory(node));
    }
}

// --- The status history view

const historyView = { el: null, node: null, drawn: '' };

export function historyOpen() {
    return historyView.el !== null;
}

function toggleHistory(node) {
    if (historyView.el) {
        closeHistory();
    } else {
        openHistory(node);
    }
}

function openHistory(node) {
    const el = create('div', 'status-history');
    el.setAttribute('role', 'list');
    historyView.el = el;
    historyView.node = node;
    historyView.drawn = '';
    extrasLayer().appendChild(el);
    fillHistory();
}

export function closeHistory() {
    if (historyView.el) {
        historyView.el.remove();
    }
    historyView.el = null;
    historyView.node = null;
}

// The history's heading: how many lines there are and how many are shown.
export function historyHeading(history) {
    return 'Status history, newest first: ' + history.count + ' line' + (history.count === 1 ? '' : 's') +
        (history.count > history.lines.length ? ' (the newest ' + history.lines.length + ' shown)' : '');
}

// Draws the open history again from the field's latest data.
export function fillHistory() {
    const { el, node } = historyView;
    if (!el || !node.el.isConnected) {
        closeHistory();
        return;
    }
    const c = node.data;
    const history = c.history || { count: 0, lines: [] };
    const pager = pagers.get(c.name);
    // The line the field shows: the pager's position counts from the oldest line it reaches.
    const shown = pager ? history.count - 1 - (pager.max - pager.position) : history.count - 1;
    const drawn = JSON.stringify(history) + '/' + shown;
    if (drawn !== historyView.drawn) {
        historyView.drawn = drawn;
        el.id = c.name + '-history';
        el.textContent = '';
        const head = create('div', 'history-head');
        head.textContent = historyHeading(history);
        el.appendChild(head);
        for (const line of history.lines) {
            const row = create('div', 'history-line' + (line.error ? ' error' : '') +
                (line.index === shown ? ' current' : ''));
            row.id = c.name + '-history-' + line.index;
            row.setAttribute('role', 'listitem');
            row.textContent = line.text;
            el.appendChild(row);
        }
    }
    // Opens upwards from the field, over the window, as wide as the form.
    const desk = desktopElement().getBoundingClientRect();
    const field = node.el.getBoundingClientRect();
    const formEl = node.el.closest('.form');
    const frame = formEl ? formEl.getBoundingClientRect() : field;
    el.style.left = (frame.left - desk.left) + 'px';
    el.style.width = frame.width + 'px';
    el.style.maxHeight = Math.max(60, Math.min(240, field.top - desk.top - 2)) + 'px';
    el.style.top = Math.max(0, field.top - desk.top - el.offsetHeight) + 'px';
}

// A press anywhere but the history or its field closes it.
export function installHistoryClosing() {
    document.addEventListener('mousedown', (event) => {
        if (!historyView.el) {
            return;
        }
        if (historyView.el.contains(event.target) || (historyView.node && historyView.node.el === event.target)) {
            return;
        }
        closeHistory();
    }, true);
}

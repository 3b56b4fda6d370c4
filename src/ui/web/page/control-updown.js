// Up-down arrows, and the badge on their associated field saying where the
// arrows have paged to ("3 of 12").

import { create, place } from './draw.js';
import { page } from './state.js';
import { send } from './transport.js';

// While the arrows page back through the lines, the field says where.
export const pagers = new Map(); // associate name -> up-down data

// "3 of 12": the position counted from the lowest one the arrows reach.
export function pagePosition(c) {
    return (c.position - c.min + 1) + ' of ' + (c.max - c.min + 1);
}

export function buildUpDown(node) {
    const el = create('div');
    const up = create('button', 'updown-button');
    const down = create('button', 'updown-button');
    up.type = down.type = 'button';
    up.textContent = '\u25B2';
    down.textContent = '\u25BC';
    el.append(up, down);
    node.el = el;
    up.addEventListener('click', () => send({ kind: 'updown', target: node.data.name, direction: 'up' }));
    down.addEventListener('click', () => send({ kind: 'updown', target: node.data.name, direction: 'down' }));
    node.update = (node, c) => {
        up.id = c.name + '-up';
        down.id = c.name + '-down';
        up.disabled = down.disabled = !c.enabled;
        drawPager(node, c);
    };
}

function drawPager(node, c) {
    if (!c.associate) {
        node.extra = null;
        return;
    }
    pagers.set(c.associate, c);
    const field = page.nodes.get(node.form + '/' + c.associate);
    if (!field) {
        node.extra = null;
        return;
    }
    if (!node.badge) {
        node.badge = create('div', 'page-position');
        node.badge.setAttribute('aria-live', 'polite');
    }
    const f = field.data;
    const paging = c.position < c.max;
    node.badge.id = c.associate + '-position';
    node.badge.textContent = pagePosition(c);
    node.badge.hidden = !paging || !c.visible;
    node.badge.style.right = 'auto';
    place(node.badge, f.left + f.width - 64, f.top + 2, 60, Math.max(0, f.height - 4));
    node.extra = [node.badge];
}

// Forms: the frame and caption bar, the client area with its controls, and
// the frame as a desktop window's: dragged by the caption bar, minimised to
// it, kept inside the screen.

import { renderChildren } from './control.js';
import { applyFont, create, place } from './draw.js';
import { page } from './state.js';
import { send } from './transport.js';

export const borders = {
    single: { frame: 3, caption: 19 },
    tool: { frame: 2, caption: 16 },
    none: { frame: 0, caption: 0 },
};

function borderOf(form) {
    return borders[form.border] || borders.single;
}

export function renderForm(form, seen, active) {
    const key = 'form:' + form.name;
    let node = page.nodes.get(key);
    if (!node) {
        const el = create('div', 'form');
        const bar = create('div', 'caption-bar');
        const text = create('span', 'caption-text');
        const minimize = create('button', 'minimize');
        minimize.type = 'button';
        minimize.textContent = '_';
        minimize.tabIndex = -1;
        const close = create('button', 'close');
        close.type = 'button';
        close.textContent = '\u2715';
        close.tabIndex = -1;
        close.title = 'Close';
        close.addEventListener('click', () => send({ kind: 'close', target: node.data.name }));
        bar.append(text, minimize, close);
        const client = create('div', 'client');
        el.append(bar, client);
        node = { el, bar, text, minimize, close, client, data: form };
        page.nodes.set(key, node);
    }
    seen.add(key);
    node.data = form;
    const border = borderOf(form);
    const el = node.el;
    el.id = form.name;
    el.className = 'form border-' + (borders[form.border] ? form.border : 'single') + (active ? '' : ' inactive');
    el.style.borderWidth = (border.frame + border.caption) + 'px ' + border.frame + 'px ' + border.frame + 'px';
    el.style.borderStyle = border.frame ? 'solid' : 'none';
    el.style.left = (form.left - border.frame) + 'px';
    el.style.top = (form.top - border.frame - border.caption) + 'px';
    node.bar.hidden = border.caption === 0;
    node.bar.style.top = -border.caption + 'px';
    node.bar.style.height = (border.caption - 1) + 'px';
    node.minimize.hidden = form.border !== 'single';
    node.close.hidden = form.border !== 'single';
    node.close.id = form.name + '-close';
    node.text.textContent = form.caption || '';
    place(node.client, 0, 0, form.width, form.height);
    node.client.style.position = 'relative';
    node.client.style.background = form.color;
    applyFont(node.client, form.font);
    renderChildren(node.client, form.controls || [], form.name, seen, 0);
    drawFrame(node, form);
    return el;
}

// Where a form's frame stays inside the screen, as the program keeps it.
export function keptInside(form, left, top, screen) {
    const border = borderOf(form);
    left = Math.max(border.frame, Math.min(left, screen.width - form.width - border.frame));
    top = Math.max(border.frame + border.caption, Math.min(top, screen.height - form.height - border.frame));
    return { left, top };
}

// --- Frames: drag by the caption bar, minimise to it

function drawFrame(node, form) {
    if (!node.extended) {
        node.extended = true;
        node.minimize.addEventListener('click', () => {
            node.minimized = !node.minimized;
            drawFrame(node, node.data);
        });
        node.bar.addEventListener('dblclick', () => {
            if (node.minimized) {
                node.minimized = false;
                drawFrame(node, node.data);
            }
        });
        node.bar.addEventListener('mousedown', (event) => startDrag(node, event));
    }
    node.minimize.id = form.name + '-minimize';
    node.minimize.title = node.minimized ? 'Restore' : 'Minimize';
    node.el.classList.toggle('minimized', !!node.minimized);
    // Folded to its caption bar, the frame keeps the window's width.
    node.el.style.width = node.minimized ? form.width + 'px' : '';
    node.el.style.height = node.minimized ? '0px' : '';
    const drag = node.drag;
    if (drag && drag.done && ((form.left === drag.left && form.top === drag.top) || Date.now() > drag.until)) {
        node.drag = null;
    }
    if (node.drag) {
        const border = borderOf(form);
        node.el.style.left = (node.drag.left - border.frame) + 'px';
        node.el.style.top = (node.drag.top - border.frame - border.caption) + 'px';
    }
}

function startDrag(node, event) {
    const form = node.data;
    if (event.button !== 0 || event.target.closest('button') || form.border === 'none') {
        return;
    }
    event.preventDefault();
    const start = { x: event.clientX, y: event.clientY, left: form.left, top: form.top };
    node.drag = { left: form.left, top: form.top, done: false, until: 0 };
    node.el.classList.add('dragging');
    const move = (e) => {
        const place = keptInside(node.data, start.left + e.clientX - start.x, start.top + e.clientY - start.y,
            page.snapshot.screen);
        node.drag.left = place.left;
        node.drag.top = place.top;
        drawFrame(node, node.data);
    };
    const up = (e) => {
        move(e);
        document.removeEventListener('mousemove', move, true);
        document.removeEventListener('mouseup', up, true);
        node.el.classList.remove('dragging');
        node.drag.done = true;
        node.drag.until = Date.now() + 3000;
        send({ kind: 'move', target: node.data.name, left: node.drag.left, top: node.drag.top });
    };
    document.addEventListener('mousemove', move, true);
    document.addEventListener('mouseup', up, true);
}

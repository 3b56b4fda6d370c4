// The window's page: a pure client of the program's web protocol
// (docs/ui-protocol.md). It long-polls the snapshot, draws every form and
// control at the place, size, colours and fonts the snapshot gives, and turns
// what the user does into events. It holds no program state of its own:
// whatever it shows comes from the latest snapshot.
'use strict';

(() => {
    const token = new URLSearchParams(location.search).get('token') || '';
    const desktopEl = document.getElementById('desktop');
    const connectionEl = document.getElementById('connection');

    // What the page shows, keyed "form/control" (control names repeat across
    // forms: the splash and the Help panel both have lblVersion).
    const nodes = new Map();
    let snapshot = null;
    let version = -1;

    // ------------------------------------------------------------------
    // Talking to the program

    function apiPath(path) {
        return path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(token);
    }

    // Values the user is changing are not overwritten by a snapshot that was
    // taken before the program saw the change.
    const pending = new Map(); // node key -> { count, until }

    function busy(key) {
        const entry = pending.get(key);
        return entry !== undefined && (entry.count > 0 || version < entry.until);
    }

    // Events go one at a time, in the order the user made them.
    let queue = Promise.resolve();

    function send(event, key) {
        if (key) {
            const entry = pending.get(key) || { count: 0, until: 0 };
            entry.count++;
            pending.set(key, entry);
        }
        const run = async () => {
            let answer;
            try {
                const response = await fetch(apiPath('/api/event'), {
                    method: 'POST',
                    headers: { 'Content-Type': 'application/json' },
                    body: JSON.stringify(event),
                    cache: 'no-store',
                });
                answer = await response.json().catch(() => ({ ok: false, error: 'HTTP ' + response.status }));
            } catch (failure) {
                answer = { ok: false, error: String(failure) };
            }
            if (key) {
                const entry = pending.get(key);
                entry.count--;
                if (answer.ok && answer.version > entry.until)
                    entry.until = answer.version;
                if (entry.count === 0 && !answer.ok)
                    entry.until = 0;
                if (entry.count === 0 && snapshot)
                    render(snapshot); // puts back what the program refused
            }
            if (!answer.ok)
                console.warn('event not applied', event, answer.error);
            return answer;
        };
        const result = queue.then(run);
        queue = result.catch(() => undefined);
        return result;
    }

    function sleep(ms) {
        return new Promise((resolve) => setTimeout(resolve, ms));
    }

    function showConnection(text) {
        connectionEl.hidden = !text;
        connectionEl.textContent = text || '';
    }

    // Applies JSON Patch operations (add, remove, replace) to the snapshot. Every object and array on the
    // way to a change is replaced by a copy (once per patch), so the drawing code sees a changed entry as
    // a new object and an unchanged one as the same.
    function applyPatch(doc, ops) {
        const copies = new Set([doc]);
        for (const op of ops) {
            const keys = op.path.split('/').slice(1).map((k) => k.replace(/~1/g, '/').replace(/~0/g, '~'));
            if (keys.length === 0)
                throw new Error('whole-document patch');
            let parent = doc;
            for (const key of keys.slice(0, -1)) {
                const at = Array.isArray(parent) ? Number(key) : key;
                let child = parent[at];
                if (!copies.has(child)) {
                    child = Array.isArray(child) ? child.slice() : { ...child };
                    parent[at] = child;
                    copies.add(child);
                }
                parent = child;
            }
            const last = keys[keys.length - 1];
            if (Array.isArray(parent)) {
                const index = last === '-' ? parent.length : Number(last);
                if (op.op === 'add')
                    parent.splice(index, 0, op.value);
                else if (op.op === 'remove')
                    parent.splice(index, 1);
                else
                    parent[index] = op.value;
            } else if (op.op === 'remove') {
                delete parent[last];
            } else {
                parent[last] = op.value;
            }
        }
    }

    async function poll() {
        let failures = 0;
        for (;;) {
            if (programClosed)
                return;
            try {
                const path = snapshot ? '/api/state?since=' + version + '&delta=1' : '/api/state';
                const response = await fetch(apiPath(path), { cache: 'no-store' });
                if (response.status === 403) {
                    showConnection('Access refused: open the address the program printed, with its token.');
                    return;
                }
                if (!response.ok)
                    throw new Error('HTTP ' + response.status);
                const next = await response.json();
                failures = 0;
                showConnection(null);
                if (next.patch !== undefined) {
                    if (!snapshot || next.since !== version) {
                        snapshot = null; // not ours to patch: ask for the whole state
                    } else if (next.version !== version) {
                        try {
                            applyPatch(snapshot, next.patch);
                        } catch (broken) {
                            snapshot = null; // start again from the whole state
                            continue;
                        }
                        snapshot.version = version = next.version;
                        render(snapshot);
                    }
                } else if (!snapshot || next.version !== version) {
                    snapshot = next;
                    version = next.version;
                    render(next);
                }
            } catch (failure) {
                failures++;
                if (failures > 1)
                    showConnection('The program is not answering (it may have ended).');
                await sleep(Math.min(2000, 250 * failures));
            }
        }
    }

    // ------------------------------------------------------------------
    // Drawing helpers

    function fontFamily(name) {
        switch ((name || '').toLowerCase()) {
        case 'arial':
            return 'Arial, "Liberation Sans", Helvetica, sans-serif';
        case 'ms sans serif':
            return '"MS Sans Serif", "Microsoft Sans Serif", Tahoma, "DejaVu Sans", Arial, sans-serif';
        case 'courier new':
            return '"Courier New", "Liberation Mono", monospace';
        case 'times new roman':
            return '"Times New Roman", "Liberation Serif", serif';
        default:
            return '"' + String(name).replace(/"/g, '') + '", Arial, sans-serif';
        }
    }

    function applyFont(el, font) {
        if (!font)
            return;
        el.style.fontFamily = fontFamily(font.name);
        el.style.fontSize = (font.size * 96 / 72) + 'px';
        el.style.color = font.color;
        el.style.fontWeight = font.bold ? 'bold' : 'normal';
        el.style.fontStyle = font.italic ? 'italic' : 'normal';
        const lines = [];
        if (font.underline)
            lines.push('underline');
        if (font.strikeOut)
            lines.push('line-through');
        el.style.textDecoration = lines.length ? lines.join(' ') : 'none';
    }

    function place(el, left, top, width, height) {
        el.style.left = left + 'px';
        el.style.top = top + 'px';
        el.style.width = width + 'px';
        el.style.height = height + 'px';
    }

    // "&Setup" shows S underlined; "&&" is a plain "&".
    function setCaption(el, text) {
        text = text == null ? '' : String(text);
        if (el.dataset.caption === text)
            return;
        el.dataset.caption = text;
        el.textContent = '';
        let plain = '';
        for (let i = 0; i < text.length; i++) {
            const c = text[i];
            if (c !== '&' || i + 1 >= text.length) {
                plain += c;
                continue;
            }
            const next = text[++i];
            if (next === '&') {
                plain += '&';
                continue;
            }
            if (plain)
                el.appendChild(document.createTextNode(plain));
            plain = '';
            const key = document.createElement('span');
            key.className = 'amp-key';
            key.textContent = next;
            el.appendChild(key);
        }
        if (plain)
            el.appendChild(document.createTextNode(plain));
    }

    // Keeps el at position index among parent's children, moving it only
    // when it is not there already (moving an iframe would reload it).
    function placeChild(parent, el, index) {
        if (parent.children[index] !== el)
            parent.insertBefore(el, parent.children[index] || null);
    }

    function removeFrom(parent, keepCount) {
        while (parent.children.length > keepCount)
            parent.removeChild(parent.lastElementChild);
    }

    function create(tag, className) {
        const el = document.createElement(tag);
        if (className)
            el.className = className;
        return el;
    }

    function modifiers(event) {
        return { shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey };
    }

    // ------------------------------------------------------------------
    // Forms

    const borders = {
        single: { frame: 3, caption: 19 },
        tool: { frame: 2, caption: 16 },
        none: { frame: 0, caption: 0 },
    };

    function renderForm(form, seen, active) {
        const key = 'form:' + form.name;
        let node = nodes.get(key);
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
            nodes.set(key, node);
        }
        seen.add(key);
        node.data = form;
        const border = borders[form.border] || borders.single;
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
        extendForm(node, form);
        return el;
    }

    // ------------------------------------------------------------------
    // Controls

    function renderChildren(container, controls, formName, seen, offset) {
        const elements = [];
        for (const control of controls)
            elements.push(...renderControl(control, formName, seen));
        elements.forEach((el, i) => placeChild(container, el, offset + i));
        removeFrom(container, offset + elements.length);
    }

    const builders = {
        TPanel: buildContainer,
        TGroupBox: buildContainer,
        TToolBar: buildContainer,
        TLabel: buildLabel,
        TButton: buildButton,
        TSpeedButton: buildButton,
        TEdit: buildEdit,
        TCheckBox: buildCheck,
        TRadioButton: buildCheck,
        TComboBox: buildCombo,
        TListBox: buildList,
        TCheckListBox: buildList,
        TUpDown: buildUpDown,
        TWebBrowser: buildBrowser,
        TImage: buildImage,
    };

    // Returns the elements the control puts into its parent, in order.
    function renderControl(c, formName, seen) {
        const key = formName + '/' + c.name;
        let node = nodes.get(key);
        if (!node || node.kind !== c.kind) {
            if (node)
                node.el.remove();
            node = { key, kind: c.kind, form: formName, data: c };
            (builders[c.kind] || buildOther)(node);
            node.el.addEventListener('contextmenu', (event) => rightClick(node, event));
            nodes.set(key, node);
        }
        seen.add(key);
        node.data = c;
        const el = node.el;
        el.id = c.name;
        el.classList.add('ctl', c.kind);
        el.classList.toggle('hidden', !c.visible);
        el.classList.toggle('disabled', !c.enabled);
        el.classList.toggle('cursor-hand', c.cursor === 'hand');
        el.classList.toggle('cursor-hourglass', c.cursor === 'hourglass');
        place(el, c.left, c.top, c.width, c.height);
        el.style.backgroundColor = c.color || '';
        applyFont(el, c.font);
        el.title = c.showHint && c.hint ? c.hint : '';
        node.update(node, c, formName, seen);
        extendControl(node, c);
        return node.extra ? [el, ...node.extra] : [el];
    }

    // A right click reaches the program as OnMouseDown with the keys held and
    // the point in the control's client coordinates.
    function rightClick(node, event) {
        event.preventDefault();
        event.stopPropagation();
        const point = node.clientPoint ? node.clientPoint(event) : offsetIn(node.el, event);
        send(Object.assign({ kind: 'mousedown', target: node.data.name, button: 'right' }, point, modifiers(event)));
    }

    // The program's client coordinates start at the control's corner.
    function offsetIn(el, event) {
        const rect = el.getBoundingClientRect();
        return { x: Math.floor(event.clientX - rect.left), y: Math.floor(event.clientY - rect.top) };
    }

    function buildContainer(node) {
        node.el = create('div');
        node.decor = 0;
        if (node.kind === 'TGroupBox') {
            node.el.append(create('div', 'frame'), create('div', 'group-caption'));
            node.decor = 2;
        } else if (node.kind === 'TPanel') {
            node.el.append(create('div', 'panel-caption'));
            node.decor = 1;
        }
        node.el.addEventListener('click', (event) => {
            if (event.target === node.el && node.data.enabled)
                send({ kind: 'click', target: node.data.name });
        });
        node.update = (node, c, formName, seen) => {
            if (c.kind === 'TPanel') {
                node.el.classList.toggle('bevel-raised', c.bevel === 'raised');
                node.el.classList.toggle('bevel-lowered', c.bevel === 'lowered');
                setCaption(node.el.children[0], c.caption);
            } else if (c.kind === 'TGroupBox') {
                setCaption(node.el.children[1], c.caption);
                node.el.children[1].style.backgroundColor = c.color || '';
            }
            renderChildren(node.el, c.controls || [], formName, seen, node.decor);
        };
    }

    function buildLabel(node) {
        node.el = create('div');
        node.el.addEventListener('click', () => send({ kind: 'click', target: node.data.name }));
        node.el.addEventListener('dblclick', () => send({ kind: 'dblclick', target: node.data.name }));
        node.update = (node, c) => {
            setCaption(node.el, c.caption);
            node.el.style.textAlign = c.alignment || 'left';
            node.el.classList.toggle('transparent', !!c.transparent);
        };
    }

    function buildButton(node) {
        node.el = create('button');
        node.el.type = 'button';
        node.el.addEventListener('click', () => send({ kind: 'click', target: node.data.name }));
        node.update = (node, c) => {
            setCaption(node.el, c.caption);
            node.el.disabled = !c.enabled;
            node.el.classList.toggle('down', !!c.down);
            if (c.kind === 'TSpeedButton')
                node.el.setAttribute('aria-pressed', c.down ? 'true' : 'false');
        };
    }

    function buildEdit(node) {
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
            if (!(busy(node.key) && document.activeElement === input) && input.value !== c.text)
                input.value = c.text;
            const masked = !!c.passwordChar;
            input.classList.toggle('masked', masked);
            node.extra = masked ? [node.mask] : null;
            if (masked) {
                node.mask.style.display = c.visible ? '' : 'none';
                place(node.mask, c.left, c.top, c.width, c.height);
                applyFont(node.mask, c.font);
                node.mask.textContent = maskText(c, input.value);
            }
        };
    }

    function maskText(c, text) {
        return c.passwordChar ? c.passwordChar.repeat([...text].length) : text;
    }

    function buildCheck(node) {
        const el = create('label');
        const input = create('input');
        input.type = node.kind === 'TRadioButton' ? 'radio' : 'checkbox';
        // The program groups radio buttons by parent; the browser must not.
        input.name = 'zvr:' + node.key;
        const caption = create('span', 'check-caption');
        el.append(input, caption);
        node.el = el;
        input.addEventListener('change', () => {
            if (node.kind === 'TRadioButton')
                send({ kind: 'click', target: node.data.name }, node.key);
            else
                send({ kind: 'check', target: node.data.name, checked: input.checked }, node.key);
        });
        node.update = (node, c) => {
            setCaption(caption, c.caption);
            input.disabled = !c.enabled;
            if (!busy(node.key))
                input.checked = !!c.checked;
        };
    }

    function buildCombo(node) {
        const select = create('select');
        node.el = select;
        select.addEventListener('change', () =>
            send({ kind: 'select', target: node.data.name, index: select.selectedIndex }, node.key));
        node.update = (node, c) => {
            const items = JSON.stringify(c.items || []);
            if (node.items !== items) {
                node.items = items;
                select.textContent = '';
                for (const text of c.items || []) {
                    const option = create('option');
                    option.textContent = text;
                    select.appendChild(option);
                }
            }
            select.disabled = !c.enabled;
            if (!busy(node.key))
                select.selectedIndex = c.itemIndex;
        };
    }

    function buildList(node) {
        const el = create('div');
        el.tabIndex = 0;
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
            if (event.button !== 0 || event.target.tagName === 'INPUT')
                return;
            const index = entryOf(event);
            if (index >= 0)
                send(Object.assign({ kind: 'select', target: node.data.name, index }, modifiers(event)));
            else
                send(Object.assign({ kind: 'mousedown', target: node.data.name, button: 'left' },
                    node.clientPoint(event), modifiers(event)));
        });
        el.addEventListener('dblclick', () => send({ kind: 'dblclick', target: node.data.name }));
        node.update = updateList;
    }

    // Long lists are drawn virtually: only the rows in view, plus a margin
    // either side, are in the page; two spacers stand for the rest, so the
    // scroll range and the rows' places are those of the whole list. A row is
    // redrawn only when its entry changed.
    const listMargin = 40;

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
                if (node.drawPending)
                    return;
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
        const inView = Math.ceil((c.height || 0) / height) + 1;
        const top = Math.floor(node.scrollTop / height);
        const from = Math.max(0, top - listMargin);
        const to = Math.min(items.length, top + inView + listMargin);

        for (const [index, row] of node.rowAt) {
            if (index < from || index >= to) {
                row.el.remove();
                node.rowAt.delete(index);
            }
        }
        node.spacers[0].style.height = (from * height) + 'px';
        node.spacers[1].style.height = ((items.length - to) * height) + 'px';
        let next = node.spacers[0].nextSibling;
        for (let i = from; i < to; i++) {
            let row = node.rowAt.get(i);
            if (!row) {
                row = makeListRow(node, i);
                node.rowAt.set(i, row);
            }
            if (next === row.el)
                next = next.nextSibling;
            else
                el.insertBefore(row.el, next);
            drawListRow(node, row, items[i], i, c, height);
        }
    }

    function makeListRow(node, i) {
        const row = { el: create('div', 'list-item'), drawn: null };
        row.el.dataset.index = String(i);
        row.el.id = node.data.name + '-item-' + i;
        if (node.kind === 'TCheckListBox') {
            row.check = create('input');
            row.check.type = 'checkbox';
            row.text = create('span');
            row.el.append(row.check, row.text);
            row.check.addEventListener('change', () => send({
                kind: 'check', target: node.data.name, index: i, checked: row.check.checked,
            }, node.key));
        }
        return row;
    }

    function drawListRow(node, row, item, i, c, height) {
        row.el.style.height = height + 'px';
        row.el.classList.toggle('selected', !!item.selected);
        row.el.classList.toggle('focused', i === c.itemIndex);
        row.el.classList.toggle('owner-draw', !!item.ops);
        if (node.kind === 'TCheckListBox') {
            row.check.disabled = !c.enabled;
            if (!busy(node.key))
                row.check.checked = !!item.checked;
        }
        if (row.item === item)
            return;
        row.item = item;
        const drawn = JSON.stringify(item);
        if (row.drawn === drawn)
            return;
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

    // What an OnDrawItem handler drew, replayed in entry-local coordinates.
    function drawOps(target, ops, width, height) {
        target.textContent = '';
        let svg = null;
        for (const op of ops) {
            if (op.op === 'fillRect') {
                const [l, t, r, b] = op.rect;
                const box = create('div', 'op fill');
                place(box, l, t, r - l, b - t);
                box.style.background = op.color;
                target.appendChild(box);
            } else if (op.op === 'textOut' || op.op === 'textRect') {
                const text = create('span', 'op text');
                applyFont(text, op.font);
                if (op.background)
                    text.style.background = op.background;
                text.textContent = op.text;
                if (op.op === 'textRect') {
                    // The text is clipped to its rectangle.
                    const [l, t, r, b] = op.rect;
                    const clip = create('div', 'op clip');
                    place(clip, l, t, Math.max(0, r - l), Math.max(0, b - t));
                    clip.style.overflow = 'hidden';
                    text.style.left = (op.x - l) + 'px';
                    text.style.top = (op.y - t) + 'px';
                    clip.appendChild(text);
                    target.appendChild(clip);
                } else {
                    text.style.left = op.x + 'px';
                    text.style.top = op.y + 'px';
                    target.appendChild(text);
                }
            } else if (op.op === 'line') {
                if (!svg) {
                    svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
                    svg.setAttribute('class', 'op');
                    svg.setAttribute('width', width);
                    svg.setAttribute('height', height);
                    target.appendChild(svg);
                }
                const line = document.createElementNS('http://www.w3.org/2000/svg', 'line');
                line.setAttribute('x1', op.from[0] + 0.5);
                line.setAttribute('y1', op.from[1] + 0.5);
                line.setAttribute('x2', op.to[0] + 0.5);
                line.setAttribute('y2', op.to[1] + 0.5);
                line.setAttribute('stroke', op.color);
                line.setAttribute('stroke-width', op.width || 1);
                svg.appendChild(line);
            } else if (op.op === 'draw') {
                const picture = create('div', 'op TImage picture-' + op.picture);
                place(picture, op.x, op.y, 16, 16);
                target.appendChild(picture);
            } else if (op.op === 'focusRect') {
                const [l, t, r, b] = op.rect;
                const box = create('div', 'op focus');
                place(box, l, t, r - l, b - t);
                box.style.outline = '1px dotted currentColor';
                box.style.outlineOffset = '-1px';
                target.appendChild(box);
            }
        }
    }

    function buildUpDown(node) {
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
        };
    }

    function buildBrowser(node) {
        const frame = create('iframe');
        frame.setAttribute('referrerpolicy', 'no-referrer');
        node.el = frame;
        node.update = (node, c) => {
            const src = c.src || 'about:blank';
            if (node.src === src && node.navigation === c.navigation)
                return;
            node.src = src;
            node.navigation = c.navigation;
            // The program's own files come sandboxed by their server already;
            // the frame says so too, so that even a mistaken address cannot
            // give a local page this page's origin.
            if (/^https?:\/\/[^/]+\/local\//.test(src))
                frame.setAttribute('sandbox', 'allow-scripts allow-popups');
            else
                frame.removeAttribute('sandbox');
            frame.src = src;
        };
    }

    function buildImage(node) {
        node.el = create('div');
        node.el.addEventListener('click', () => send({ kind: 'click', target: node.data.name }));
        node.update = (node, c) => {
            if (node.picture)
                node.el.classList.remove('picture-' + node.picture);
            node.picture = c.picture || 'none';
            node.el.classList.add('picture-' + node.picture);
        };
    }

    function buildOther(node) {
        node.el = create('div');
        node.update = (node, c) => {
            node.el.textContent = c.caption || c.text || '';
        };
    }

    // ------------------------------------------------------------------
    // Popup menu

    const popupLayer = create('div', 'layer popup-layer');
    const boxLayer = create('div', 'layer box-layer');

    function renderPopup(popup) {
        const drawn = popup ? JSON.stringify(popup) : '';
        if (popupLayer.dataset.drawn === drawn)
            return;
        popupLayer.dataset.drawn = drawn;
        popupLayer.textContent = '';
        if (!popup)
            return;
        const menu = buildMenu(popup, popup.items || [], []);
        menu.id = popup.name;
        menu.style.left = popup.x + 'px';
        menu.style.top = popup.y + 'px';
        popupLayer.appendChild(menu);
    }

    function buildMenu(popup, items, path) {
        const menu = create('div', 'popup-menu');
        menu.setAttribute('role', 'menu');
        items.forEach((item, index) => {
            const itemPath = path.concat(index);
            if (item.separator || item.caption === '-') {
                const line = create('div', 'menu-separator');
                line.id = popup.name + '-' + itemPath.join('-');
                menu.appendChild(line);
                return;
            }
            const row = create('div', 'menu-item');
            row.id = popup.name + '-' + itemPath.join('-');
            row.setAttribute('role', 'menuitem');
            row.dataset.path = itemPath.join(',');
            const label = create('span', 'menu-caption');
            setCaption(label, item.caption);
            row.appendChild(label);
            row.classList.toggle('default', !!item.default);
            row.classList.toggle('disabled', !item.enabled);
            const subItems = item.items || [];
            if (subItems.length) {
                row.classList.add('has-sub');
                row.appendChild(buildMenu(popup, subItems, itemPath));
            }
            row.addEventListener('click', (event) => {
                event.stopPropagation();
                if (!item.enabled)
                    return;
                if (subItems.length) {
                    row.classList.toggle('open');
                    return;
                }
                send({ kind: 'menu', target: popup.name, path: itemPath });
            });
            row.addEventListener('mouseenter', () => {
                for (const sibling of menu.children)
                    if (sibling !== row)
                        sibling.classList.remove('open');
            });
            menu.appendChild(row);
        });
        return menu;
    }

    // A press outside an open popup only closes it, as on Windows: the press
    // and the click or context menu that follow it are swallowed.
    let swallow = false;
    document.addEventListener('mousedown', (event) => {
        swallow = !!(snapshot && snapshot.popup) && !popupLayer.contains(event.target);
        if (!swallow)
            return;
        event.preventDefault();
        event.stopPropagation();
        send({ kind: 'closeMenu', target: snapshot.popup.name });
    }, true);
    for (const type of ['mouseup', 'click', 'auxclick', 'contextmenu', 'dblclick']) {
        document.addEventListener(type, (event) => {
            if (!swallow)
                return;
            event.preventDefault();
            event.stopPropagation();
            if (type !== 'mouseup')
                swallow = false;
        }, true);
    }

    // ------------------------------------------------------------------
    // Message boxes

    const buttonCaptions = { ok: 'OK', cancel: 'Cancel', yes: '&Yes', no: '&No', abort: '&Abort', retry: '&Retry',
        ignore: '&Ignore' };

    function renderBoxes(boxes, forms) {
        const drawn = JSON.stringify(boxes);
        if (boxLayer.dataset.drawn === drawn)
            return;
        boxLayer.dataset.drawn = drawn;
        boxLayer.textContent = '';
        // Centred over the topmost main-style window (not over a progress
        // dialog or the splash), else the screen.
        const owner = [...forms].reverse().find((f) => f.border === 'single');
        const centre = owner ? { x: owner.left + owner.width / 2, y: owner.top + owner.height / 2 }
            : { x: snapshot.screen.width / 2, y: snapshot.screen.height / 2 };
        for (const box of boxes) {
            boxLayer.appendChild(create('div', 'modal-shade'));
            const el = create('div', 'message-box');
            el.id = 'msgbox-' + box.id;
            el.setAttribute('role', 'alertdialog');
            const bar = create('div', 'caption-bar');
            bar.textContent = box.caption || '\u00a0';
            const body = create('div', 'body');
            if (box.icon) {
                const icon = create('div', 'icon ' + box.icon);
                body.appendChild(icon);
            }
            const text = create('div', 'text');
            text.textContent = box.text;
            body.appendChild(text);
            const buttons = create('div', 'buttons');
            for (const name of box.buttons) {
                const button = create('button', 'TButton');
                button.type = 'button';
                button.id = el.id + '-' + name;
                button.dataset.button = name;
                setCaption(button, buttonCaptions[name] || name);
                button.addEventListener('click', () => send({ kind: 'answer', id: box.id, button: name }));
                buttons.appendChild(button);
            }
            el.append(bar, body, buttons);
            boxLayer.appendChild(el);
            el.style.left = Math.max(0, Math.round(centre.x - el.offsetWidth / 2)) + 'px';
            el.style.top = Math.max(0, Math.round(centre.y - el.offsetHeight / 2)) + 'px';
            const first = buttons.querySelector('button');
            if (first)
                first.focus();
        }
    }

    // ------------------------------------------------------------------
    // Keyboard

    const keyNames = {
        Enter: 'Enter', NumpadEnter: 'Enter', Escape: 'Esc', Tab: 'Tab', Space: 'Space', Backspace: 'BkSp',
        Delete: 'Del', Insert: 'Ins', Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn',
        ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    };

    function keyName(event) {
        const code = event.code || '';
        if (/^Key[A-Z]$/.test(code))
            return code.slice(3);
        if (/^Digit[0-9]$/.test(code))
            return code.slice(5);
        if (/^F([1-9]|1[0-2])$/.test(code))
            return code;
        return keyNames[code] || null;
    }

    function formFor(el) {
        const formEl = el && el.closest ? el.closest('.form') : null;
        if (formEl)
            return formEl.id;
        const forms = snapshot ? snapshot.forms : [];
        const framed = [...forms].reverse().find((f) => f.border !== 'none');
        return framed ? framed.name : (forms.length ? forms[forms.length - 1].name : null);
    }

    document.addEventListener('keydown', (event) => {
        if (!snapshot)
            return;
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
        const key = keyName(event);
        if (!key)
            return;
        const functionKey = /^F\d+$/.test(key);
        if (!(event.ctrlKey || event.altKey || functionKey))
            return;
        // Editing keys stay with the field being typed in.
        const editing = event.target && (event.target.tagName === 'INPUT' || event.target.tagName === 'SELECT');
        if (editing && event.ctrlKey && !event.altKey && !event.shiftKey && 'ACVXYZ'.includes(key) && key.length === 1)
            return;
        const target = formFor(event.target);
        if (!target)
            return;
        event.preventDefault();
        const combo = (event.ctrlKey ? 'Ctrl+' : '') + (event.shiftKey ? 'Shift+' : '') + (event.altKey ? 'Alt+' : '') + key;
        send({ kind: 'key', target, key: combo });
    });

    // ------------------------------------------------------------------
    // The whole picture

    function render(snap) {
        if (snap.title)
            document.title = snap.titleState ? snap.titleState + ' \u2013 ' + snap.title : snap.title;
        const screen = snap.screen || { width: 1024, height: 768, cursor: 'default' };
        document.body.classList.toggle('hourglass', screen.cursor === 'hourglass');
        desktopEl.style.width = screen.width + 'px';
        desktopEl.style.height = screen.height + 'px';

        const seen = new Set();
        const forms = snap.forms || [];
        const active = formFor(null);
        const elements = [];
        forms.forEach((form) => {
            if (form.modal) {
                const shadeKey = 'shade:' + form.name;
                let shade = nodes.get(shadeKey);
                if (!shade) {
                    shade = { el: create('div', 'modal-shade') };
                    nodes.set(shadeKey, shade);
                }
                seen.add(shadeKey);
                elements.push(shade.el);
            }
            elements.push(renderForm(form, seen, form.name === active));
        });
        elements.push(popupLayer, boxLayer, extrasLayer);
        elements.forEach((el, i) => placeChild(desktopEl, el, i));
        removeFrom(desktopEl, elements.length);
        placeAppWindow(forms, snap.mainForm);

        for (const [key, node] of nodes) {
            if (!seen.has(key)) {
                node.el.remove();
                if (node.mask)
                    node.mask.remove();
                nodes.delete(key);
            }
        }
        renderPopup(snap.popup || null);
        renderBoxes(snap.messageBoxes || [], forms);
        afterRender(snap);
    }

    // ------------------------------------------------------------------
    // An app window of its own (the address's "app=1", as the program opens
    // it where a browser offers one): the browser's window is the main form's
    // frame, so the form is shown alone, its client area at the window's top
    // left, without its drawn frame and without the desktop around it.
    // Dialogs and message boxes still float over it where the program puts
    // them.

    const appWindow = new URLSearchParams(location.search).get('app') === '1';
    document.body.classList.toggle('app-window', appWindow);

    function placeAppWindow(forms, mainName) {
        if (!appWindow)
            return;
        const shown = forms.find((form) => form.name === mainName) || forms.find((form) => !form.modal);
        for (const form of forms) {
            const node = nodes.get('form:' + form.name);
            if (node)
                node.el.classList.toggle('app-main', form === shown);
        }
        desktopEl.style.transform = shown ? 'translate(' + -shown.left + 'px, ' + -shown.top + 'px)' : '';
    }

    // ------------------------------------------------------------------
    // The window as a desktop program: the browser's viewport is the
    // screen, frames drag and minimise, the status line reads back, the
    // keyboard reaches every control, and the program's word reaches the
    // member while the page is not looked at (tab title, notifications,
    // new tabs, the closed notice).

    const extrasLayer = create('div', 'layer extras-layer');
    let programClosed = false;

    // --- The screen is the viewport

    let reportedScreen = null;

    function reportScreen() {
        // An app window shows no screen: its size is the form's, not one to keep the forms inside.
        if (!snapshot || programClosed || appWindow)
            return;
        const width = window.innerWidth;
        const height = window.innerHeight;
        if (reportedScreen && reportedScreen.width === width && reportedScreen.height === height)
            return;
        reportedScreen = { width, height };
        send({ kind: 'screen', width, height });
    }

    let resizeTimer = null;
    window.addEventListener('resize', () => {
        clearTimeout(resizeTimer);
        resizeTimer = setTimeout(reportScreen, 100);
    });

    // Where a form's frame stays inside the screen, as the program keeps it.
    function keptInside(form, left, top) {
        const border = borders[form.border] || borders.single;
        const screen = snapshot.screen;
        left = Math.max(border.frame, Math.min(left, screen.width - form.width - border.frame));
        top = Math.max(border.frame + border.caption, Math.min(top, screen.height - form.height - border.frame));
        return { left, top };
    }

    // --- Frames: drag by the caption bar, minimise to it

    function extendForm(node, form) {
        if (!node.extended) {
            node.extended = true;
            node.minimize.addEventListener('click', () => {
                node.minimized = !node.minimized;
                extendForm(node, node.data);
            });
            node.bar.addEventListener('dblclick', () => {
                if (node.minimized) {
                    node.minimized = false;
                    extendForm(node, node.data);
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
        if (drag && drag.done && ((form.left === drag.left && form.top === drag.top) || Date.now() > drag.until))
            node.drag = null;
        if (node.drag) {
            const border = borders[form.border] || borders.single;
            node.el.style.left = (node.drag.left - border.frame) + 'px';
            node.el.style.top = (node.drag.top - border.frame - border.caption) + 'px';
        }
    }

    function startDrag(node, event) {
        const form = node.data;
        if (event.button !== 0 || event.target.closest('button') || form.border === 'none')
            return;
        event.preventDefault();
        const start = { x: event.clientX, y: event.clientY, left: form.left, top: form.top };
        node.drag = { left: form.left, top: form.top, done: false, until: 0 };
        node.el.classList.add('dragging');
        const move = (e) => {
            const place = keptInside(node.data, start.left + e.clientX - start.x, start.top + e.clientY - start.y);
            node.drag.left = place.left;
            node.drag.top = place.top;
            extendForm(node, node.data);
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

    // --- Controls: tab stops, the status line, list keys

    function extendControl(node, c) {
        if (c.tabStop === false) {
            node.el.tabIndex = -1;
            node.noTab = true;
        } else if (node.noTab) {
            node.noTab = false;
            if (node.kind === 'TListBox' || node.kind === 'TCheckListBox')
                node.el.tabIndex = 0;
            else
                node.el.removeAttribute('tabindex');
        }
        if (c.kind === 'TEdit' && c.history)
            extendHistoryField(node, c);
        if (c.kind === 'TUpDown')
            extendPager(node, c);
        if ((c.kind === 'TListBox' || c.kind === 'TCheckListBox') && !node.keysHooked) {
            node.keysHooked = true;
            node.el.addEventListener('keydown', (event) => listKey(node, event));
        }
    }

    // The full line on hover; a click opens the history.
    function extendHistoryField(node, c) {
        node.el.title = c.text || '';
        node.el.classList.add('has-history');
        if (!node.historyHooked) {
            node.historyHooked = true;
            node.el.addEventListener('click', () => toggleHistory(node));
        }
    }

    // While the arrows page back through the lines, the field says where.
    const pagers = new Map(); // associate name -> up-down data

    function extendPager(node, c) {
        if (!c.associate) {
            node.extra = null;
            return;
        }
        pagers.set(c.associate, c);
        const field = nodes.get(node.form + '/' + c.associate);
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
        node.badge.textContent = (c.position - c.min + 1) + ' of ' + (c.max - c.min + 1);
        node.badge.hidden = !paging || !c.visible;
        node.badge.style.right = 'auto';
        place(node.badge, f.left + f.width - 64, f.top + 2, 60, Math.max(0, f.height - 4));
        node.extra = [node.badge];
    }

    function itemTexts(item) {
        const texts = [item.text || ''];
        for (const op of item.ops || []) {
            if ((op.op === 'textOut' || op.op === 'textRect') && op.text)
                texts.push(op.text);
        }
        return texts.map((text) => text.toLowerCase());
    }

    // Arrows, Home and End move the selection; letters select the next
    // entry that starts with what was typed in the last second.
    function listKey(node, event) {
        const c = node.data;
        const items = c.items || [];
        if (!c.enabled || !items.length || event.ctrlKey || event.altKey || event.metaKey)
            return;
        const current = c.itemIndex;
        let index = null;
        if (event.key === 'ArrowDown')
            index = Math.min(items.length - 1, current + 1);
        else if (event.key === 'ArrowUp')
            index = Math.max(0, current - 1);
        else if (event.key === 'Home')
            index = 0;
        else if (event.key === 'End')
            index = items.length - 1;
        else if (event.key.length === 1 && event.key !== ' ') {
            const now = Date.now();
            node.typed = now - (node.typedAt || 0) < 1000 ? (node.typed || '') + event.key : event.key;
            node.typedAt = now;
            const typed = node.typed.toLowerCase();
            const repeated = [...typed].every((ch) => ch === typed[0]);
            const prefix = repeated ? typed[0] : typed;
            const start = repeated ? current + 1 : Math.max(current, 0);
            for (let k = 0; k < items.length; k++) {
                const i = (start + k) % items.length;
                if (itemTexts(items[i]).some((text) => text.startsWith(prefix))) {
                    index = i;
                    break;
                }
            }
        } else {
            return;
        }
        event.preventDefault();
        event.stopPropagation();
        if (index === null || index === current)
            return;
        send({ kind: 'select', target: c.name, index }).then(() => {
            const row = document.getElementById(c.name + '-item-' + index);
            if (row)
                row.scrollIntoView({ block: 'nearest' });
        });
    }

    // --- The status history view

    const historyView = { el: null, node: null, drawn: '' };

    function toggleHistory(node) {
        if (historyView.el)
            closeHistory();
        else
            openHistory(node);
    }

    function openHistory(node) {
        const el = create('div', 'status-history');
        el.setAttribute('role', 'list');
        historyView.el = el;
        historyView.node = node;
        historyView.drawn = '';
        extrasLayer.appendChild(el);
        fillHistory();
    }

    function closeHistory() {
        if (historyView.el)
            historyView.el.remove();
        historyView.el = null;
        historyView.node = null;
    }

    function fillHistory() {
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
            head.textContent = 'Status history, newest first: ' + history.count + ' line' +
                (history.count === 1 ? '' : 's') +
                (history.count > history.lines.length ? ' (the newest ' + history.lines.length + ' shown)' : '');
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
        const desk = desktopEl.getBoundingClientRect();
        const field = node.el.getBoundingClientRect();
        const formEl = node.el.closest('.form');
        const frame = formEl ? formEl.getBoundingClientRect() : field;
        el.style.left = (frame.left - desk.left) + 'px';
        el.style.width = frame.width + 'px';
        el.style.maxHeight = Math.max(60, Math.min(240, field.top - desk.top - 2)) + 'px';
        el.style.top = Math.max(0, field.top - desk.top - el.offsetHeight) + 'px';
    }

    document.addEventListener('mousedown', (event) => {
        if (!historyView.el)
            return;
        if (historyView.el.contains(event.target) || (historyView.node && historyView.node.el === event.target))
            return;
        closeHistory();
    }, true);

    // --- Keyboard: Tab inside the active window, Alt+letter, Enter and Escape

    function topBox() {
        const boxes = (snapshot && snapshot.messageBoxes) || [];
        const box = boxes.length ? boxes[boxes.length - 1] : null;
        return box ? { box, el: document.getElementById('msgbox-' + box.id) } : null;
    }

    // The window the keys go to: a modal form, else the form holding the
    // focus, else the topmost framed one.
    function activeForm(target) {
        const forms = snapshot.forms || [];
        const modal = [...forms].reverse().find((f) => f.modal);
        if (modal)
            return modal;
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
        if (!list.length)
            return;
        const at = list.indexOf(document.activeElement);
        const next = at < 0 ? (backwards ? list.length - 1 : 0) : (at + (backwards ? -1 : 1) + list.length) % list.length;
        list[next].focus();
    }

    // Controls reachable by the user, with their parents' state.
    function reachable(controls, out) {
        for (const c of controls || []) {
            if (!c.visible || !c.enabled)
                continue;
            out.push(c);
            reachable(c.controls, out);
        }
        return out;
    }

    function mnemonic(caption) {
        const match = /&([^&])/.exec(String(caption || '').replace(/&&/g, ''));
        return match ? match[1].toUpperCase() : null;
    }

    const mnemonicKinds = ['TButton', 'TSpeedButton', 'TCheckBox', 'TRadioButton'];

    function activate(form, c) {
        const el = nodes.get(form.name + '/' + c.name);
        if (el && el.el.focus)
            (el.el.querySelector('input') || el.el).focus();
        if (c.kind === 'TCheckBox')
            send({ kind: 'check', target: c.name, checked: !c.checked });
        else
            send({ kind: 'click', target: c.name });
    }

    function stop(event) {
        event.preventDefault();
        event.stopImmediatePropagation();
    }

    document.addEventListener('keydown', (event) => {
        if (!snapshot || programClosed)
            return;
        if (event.key === 'Escape' && historyView.el) {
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
            let choice = null;
            if (event.key === 'Escape')
                choice = ['cancel', 'no'].find((b) => box.buttons.includes(b)) ||
                    (box.buttons.length === 1 ? box.buttons[0] : null);
            else if (event.key === 'Enter' && !(el && el.contains(document.activeElement) &&
                document.activeElement.tagName === 'BUTTON'))
                choice = box.buttons[0];
            else if (/^[a-z]$/i.test(event.key) && !event.ctrlKey)
                choice = box.buttons.find((b) => mnemonic(buttonCaptions[b] || b) === event.key.toUpperCase());
            if (choice) {
                stop(event);
                send({ kind: 'answer', id: box.id, button: choice });
            }
            return;
        }
        const key = keyName(event);
        const form = activeForm(event.target);
        if (!form)
            return;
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
            if (event.key === 'Enter' && event.target.tagName === 'BUTTON')
                return;
            const wanted = event.key === 'Enter' ? 'default' : 'cancel';
            const button = reachable(form.controls, []).find((c) => c.kind === 'TButton' && c[wanted]);
            if (button) {
                stop(event);
                send({ kind: 'click', target: button.name });
            }
        }
    }, true);

    // Focus never leaves an open message box or modal window.
    document.addEventListener('focusin', (event) => {
        if (!snapshot)
            return;
        const open = topBox();
        const modal = (snapshot.forms || []).find((f) => f.modal);
        const scope = open ? open.el : modal ? document.getElementById(modal.name) : null;
        if (scope && !scope.contains(event.target)) {
            const first = focusables(scope)[0];
            if (first)
                first.focus();
        }
    });

    // --- Charts: the points in order, drawn as SVG

    const svgNs = 'http://www.w3.org/2000/svg';

    function svg(tag, attributes) {
        const el = document.createElementNS(svgNs, tag);
        for (const [name, value] of Object.entries(attributes || {}))
            el.setAttribute(name, value);
        return el;
    }

    function buildChart(node) {
        node.el = create('div');
        node.update = (node, c) => {
            const drawn = JSON.stringify([c.points, c.width, c.height, c.emptyText]);
            if (node.drawn === drawn)
                return;
            node.drawn = drawn;
            node.el.textContent = '';
            const points = c.points || [];
            if (!points.length) {
                const empty = create('div', 'chart-empty');
                empty.textContent = c.emptyText || '';
                node.el.appendChild(empty);
                return;
            }
            const margin = { left: 44, right: 10, top: 10, bottom: 20 };
            const width = c.width - margin.left - margin.right;
            const height = c.height - margin.top - margin.bottom;
            let low = Math.min(...points.map((p) => p.y));
            let high = Math.max(...points.map((p) => p.y));
            const pad = Math.max((high - low) * 0.1, 0.5);
            low -= pad;
            high += pad;
            const xOf = (i) => margin.left + (points.length === 1 ? width / 2 : i * width / (points.length - 1));
            const yOf = (y) => margin.top + (high - y) * height / (high - low);
            const chart = svg('svg', { width: c.width, height: c.height, class: 'chart' });
            chart.appendChild(svg('rect', { x: margin.left, y: margin.top, width, height, class: 'chart-area' }));
            for (const value of [high - pad, low + pad]) {
                const label = svg('text', { x: margin.left - 4, y: yOf(value) + 4, class: 'chart-axis', 'text-anchor': 'end' });
                label.textContent = (Math.round(value * 100) / 100) + ' s';
                chart.appendChild(label);
            }
            const first = svg('text', { x: margin.left, y: c.height - 6, class: 'chart-axis' });
            first.textContent = points[0].x.slice(0, 10);
            chart.appendChild(first);
            if (points.length > 1) {
                const last = svg('text', { x: margin.left + width, y: c.height - 6, class: 'chart-axis', 'text-anchor': 'end' });
                last.textContent = points[points.length - 1].x.slice(0, 10);
                chart.appendChild(last);
            }
            chart.appendChild(svg('polyline', {
                class: 'chart-line',
                points: points.map((p, i) => xOf(i) + ',' + yOf(p.y)).join(' '),
            }));
            points.forEach((p, i) => {
                const dot = svg('circle', { cx: xOf(i), cy: yOf(p.y), r: 3.5, class: 'chart-point' });
                dot.id = c.name + '-point-' + i;
                dot.dataset.x = p.x;
                dot.dataset.y = String(p.y);
                const title = svg('title');
                title.textContent = p.label;
                dot.appendChild(title);
                chart.appendChild(dot);
            });
            node.el.appendChild(chart);
        };
    }

    builders.TChart = buildChart;

    // --- The program's word: notifications, new tabs, the closed notice

    let seenRequests = null;

    function newest(list) {
        return list.reduce((most, request) => Math.max(most, request.id), 0);
    }

    function showNotification(note) {
        if (!('Notification' in window) || Notification.permission !== 'granted')
            return;
        try {
            new Notification(note.title, { body: note.body, tag: 'zvr-' + note.id });
        } catch (failure) {
            console.warn('notification not shown', failure);
        }
    }

    function openTab(url) {
        const opened = window.open(url, '_blank');
        if (opened) {
            try {
                opened.opener = null;
            } catch (ignored) {
                // a cross-origin window may refuse; it was opened all the same
            }
            return;
        }
        // A blocked tab: the member opens it with one click.
        const bar = create('div', 'blocked-tab');
        bar.id = 'blocked-tab';
        bar.textContent = 'The browser kept a new tab from opening: ';
        const link = create('a');
        link.href = url;
        link.target = '_blank';
        link.rel = 'noopener noreferrer';
        link.textContent = url;
        link.addEventListener('click', () => bar.remove());
        bar.appendChild(link);
        const old = document.getElementById('blocked-tab');
        if (old)
            old.remove();
        extrasLayer.appendChild(bar);
    }

    // The first RECORD asks for leave to notify, while the member's click
    // still counts as their own act.
    document.addEventListener('click', (event) => {
        if (!event.target.closest || !event.target.closest('#btnStartRec'))
            return;
        if ('Notification' in window && Notification.permission === 'default')
            Notification.requestPermission().catch(() => undefined);
    }, true);

    function afterRender(snap) {
        reportScreen();
        const notes = snap.notifications || [];
        const opens = snap.opens || [];
        if (seenRequests === null) {
            // What was asked before this page came is not replayed.
            seenRequests = { note: newest(notes), open: newest(opens) };
        } else {
            for (const note of notes) {
                if (note.id > seenRequests.note)
                    showNotification(note);
            }
            for (const request of opens) {
                if (request.id > seenRequests.open)
                    openTab(request.url);
            }
            seenRequests.note = Math.max(seenRequests.note, newest(notes));
            seenRequests.open = Math.max(seenRequests.open, newest(opens));
        }
        if (historyView.el)
            fillHistory();
        if (snap.closed && !programClosed) {
            programClosed = true;
            closeHistory();
            document.body.classList.add('program-closed');
            showConnection('The program has closed. You can close this tab.');
        }
    }

    // For scripts and tests: the snapshot the page shows and a way to send.
    window.zvr = {
        get snapshot() { return snapshot; },
        get version() { return version; },
        send: (event) => send(event),
    };

    if (!token)
        showConnection('No token: open the address the program printed, with its token.');
    poll();
})();

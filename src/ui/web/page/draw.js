// Drawing helpers: fonts, places, captions with their "&" keys, keeping
// children in order, and replaying what an OnDrawItem handler drew. The parts
// that only compute (fontStyle, captionParts, drawingOf) touch no DOM.

const svgNs = 'http://www.w3.org/2000/svg';

export function fontFamily(name) {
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

// The element style a snapshot font stands for (points at 96 dots per inch).
export function fontStyle(font) {
    const lines = [];
    if (font.underline) {
        lines.push('underline');
    }
    if (font.strikeOut) {
        lines.push('line-through');
    }
    return {
        fontFamily: fontFamily(font.name),
        fontSize: (font.size * 96 / 72) + 'px',
        color: font.color,
        fontWeight: font.bold ? 'bold' : 'normal',
        fontStyle: font.italic ? 'italic' : 'normal',
        textDecoration: lines.length ? lines.join(' ') : 'none',
    };
}

export function applyFont(el, font) {
    if (!font) {
        return;
    }
    Object.assign(el.style, fontStyle(font));
}

export function place(el, left, top, width, height) {
    el.style.left = left + 'px';
    el.style.top = top + 'px';
    el.style.width = width + 'px';
    el.style.height = height + 'px';
}

// "&Setup" shows S underlined; "&&" is a plain "&". The caption as pieces of
// plain text ({ text }) and underlined keys ({ key }).
export function captionParts(text) {
    text = text == null ? '' : String(text);
    const parts = [];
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
        if (plain) {
            parts.push({ text: plain });
        }
        plain = '';
        parts.push({ key: next });
    }
    if (plain) {
        parts.push({ text: plain });
    }
    return parts;
}

export function setCaption(el, text) {
    text = text == null ? '' : String(text);
    if (el.dataset.caption === text) {
        return;
    }
    el.dataset.caption = text;
    el.textContent = '';
    for (const part of captionParts(text)) {
        if (part.key === undefined) {
            el.appendChild(document.createTextNode(part.text));
        } else {
            const key = create('span', 'amp-key');
            key.textContent = part.key;
            el.appendChild(key);
        }
    }
}

// Keeps el at position index among parent's children, moving it only
// when it is not there already (moving an iframe would reload it).
function placeChild(parent, el, index) {
    if (parent.children[index] !== el) {
        parent.insertBefore(el, parent.children[index] || null);
    }
}

// Makes parent's children from index offset on the elements, in order. The children that go are taken
// out first, so that those that stay are already in place and are not moved: moving an element takes the
// keyboard focus from inside it (the splash closing below the main form would), and reloads an iframe.
export function placeChildren(parent, elements, offset) {
    const kept = new Set(elements);
    for (let i = parent.children.length - 1; i >= offset; i--) {
        const child = parent.children[i];
        if (!kept.has(child)) {
            parent.removeChild(child);
        }
    }
    elements.forEach((el, i) => placeChild(parent, el, offset + i));
}

export function create(tag, className) {
    const el = document.createElement(tag);
    if (className) {
        el.className = className;
    }
    return el;
}

export function svg(tag, attributes) {
    const el = document.createElementNS(svgNs, tag);
    for (const [name, value] of Object.entries(attributes || {})) {
        el.setAttribute(name, value);
    }
    return el;
}

export function modifiers(event) {
    return { shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey };
}

// The program's client coordinates start at the control's corner.
export function offsetIn(el, event) {
    const rect = el.getBoundingClientRect();
    return { x: Math.floor(event.clientX - rect.left), y: Math.floor(event.clientY - rect.top) };
}

// What an OnDrawItem handler drew, as the shapes that replay it in
// entry-local coordinates: { tag, className, box: [left, top, width,
// height], font, style, text, children } for page elements and { svg,
// attributes, children } for the lines, which share one drawing.
export function drawingOf(ops, width, height) {
    const shapes = [];
    let lines = null;
    for (const op of ops) {
        if (op.op === 'fillRect') {
            const [l, t, r, b] = op.rect;
            shapes.push({ tag: 'div', className: 'op fill', box: [l, t, r - l, b - t], style: { background: op.color } });
        } else if (op.op === 'textOut' || op.op === 'textRect') {
            const text = { tag: 'span', className: 'op text', font: op.font, style: {}, text: op.text };
            if (op.background) {
                text.style.background = op.background;
            }
            if (op.op === 'textRect') {
                // The text is clipped to its rectangle.
                const [l, t, r, b] = op.rect;
                text.style.left = (op.x - l) + 'px';
                text.style.top = (op.y - t) + 'px';
                shapes.push({
                    tag: 'div', className: 'op clip', box: [l, t, Math.max(0, r - l), Math.max(0, b - t)],
                    style: { overflow: 'hidden' }, children: [text],
                });
            } else {
                text.style.left = op.x + 'px';
                text.style.top = op.y + 'px';
                shapes.push(text);
            }
        } else if (op.op === 'line') {
            if (!lines) {
                lines = { svg: 'svg', attributes: { class: 'op', width, height }, children: [] };
                shapes.push(lines);
            }
            lines.children.push({
                svg: 'line',
                attributes: {
                    x1: op.from[0] + 0.5, y1: op.from[1] + 0.5, x2: op.to[0] + 0.5, y2: op.to[1] + 0.5,
                    stroke: op.color, 'stroke-width': op.width || 1,
                },
            });
        } else if (op.op === 'draw') {
            shapes.push({ tag: 'div', className: 'op TImage picture-' + op.picture, box: [op.x, op.y, 16, 16] });
        } else if (op.op === 'focusRect') {
            const [l, t, r, b] = op.rect;
            shapes.push({
                tag: 'div', className: 'op focus', box: [l, t, r - l, b - t],
                style: { outline: '1px dotted currentColor', outlineOffset: '-1px' },
            });
        }
    }
    return shapes;
}

function shapeElement(shape) {
    if (shape.svg) {
        const el = svg(shape.svg, shape.attributes);
        for (const child of shape.children || []) {
            el.appendChild(shapeElement(child));
        }
        return el;
    }
    const el = create(shape.tag, shape.className);
    if (shape.box) {
        place(el, ...shape.box);
    }
    applyFont(el, shape.font);
    Object.assign(el.style, shape.style || {});
    if (shape.text !== undefined) {
        el.textContent = shape.text;
    }
    for (const child of shape.children || []) {
        el.appendChild(shapeElement(child));
    }
    return el;
}

// Replaces target's content with what the handler drew.
export function drawOps(target, ops, width, height) {
    target.textContent = '';
    for (const shape of drawingOf(ops, width, height)) {
        target.appendChild(shapeElement(shape));
    }
}

// Panels, group boxes and tool bars: a caption or frame, a click on the bare
// container, and the controls inside.

import { create, setCaption } from './draw.js';
import { send } from './transport.js';

export function buildContainer(node, renderChildren) {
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
        if (event.target === node.el && node.data.enabled) {
            send({ kind: 'click', target: node.data.name });
        }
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

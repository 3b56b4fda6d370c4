// Labels: a caption that answers clicks and double clicks.

import { create, setCaption } from './draw.js';
import { send } from './transport.js';

export function buildLabel(node) {
    node.el = create('div');
    node.el.addEventListener('click', () => send({ kind: 'click', target: node.data.name }));
    node.el.addEventListener('dblclick', () => send({ kind: 'dblclick', target: node.data.name }));
    node.update = (node, c) => {
        setCaption(node.el, c.caption);
        node.el.style.textAlign = c.alignment || 'left';
        node.el.classList.toggle('transparent', !!c.transparent);
    };
}

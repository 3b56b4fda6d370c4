// Images: one of the page's pictures, by name, answering clicks.

import { create } from './draw.js';
import { send } from './transport.js';

export function buildImage(node) {
    node.el = create('div');
    node.el.addEventListener('click', () => send({ kind: 'click', target: node.data.name }));
    node.update = (node, c) => {
        if (node.picture) {
            node.el.classList.remove('picture-' + node.picture);
        }
        node.picture = c.picture || 'none';
        node.el.classList.add('picture-' + node.picture);
    };
}

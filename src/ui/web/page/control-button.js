// Buttons and speed buttons (which stay down).

import { create, setCaption } from './draw.js';
import { send } from './transport.js';

export function buildButton(node) {
    node.el = create('button');
    node.el.type = 'button';
    node.el.addEventListener('click', () => send({ kind: 'click', target: node.data.name }));
    node.update = (node, c) => {
        setCaption(node.el, c.caption);
        node.el.disabled = !c.enabled;
        node.el.classList.toggle('down', !!c.down);
        if (c.kind === 'TSpeedButton') {
            node.el.setAttribute('aria-pressed', c.down ? 'true' : 'false');
        }
    };
}

// Check boxes and radio buttons.

import { create, setCaption } from './draw.js';
import { busy, send } from './transport.js';

export function buildCheck(node) {
    const el = create('label');
    const input = create('input');
    input.type = node.kind === 'TRadioButton' ? 'radio' : 'checkbox';
    // The program groups radio buttons by parent; the browser must not.
    input.name = 'zvr:' + node.key;
    const caption = create('span', 'check-caption');
    el.append(input, caption);
    node.el = el;
    input.addEventListener('change', () => {
        if (node.kind === 'TRadioButton') {
            send({ kind: 'click', target: node.data.name }, node.key);
        } else {
            send({ kind: 'check', target: node.data.name, checked: input.checked }, node.key);
        }
    });
    node.update = (node, c) => {
        setCaption(caption, c.caption);
        input.disabled = !c.enabled;
        if (!busy(node.key)) {
            input.checked = !!c.checked;
        }
    };
}

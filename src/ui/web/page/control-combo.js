// Combo boxes: a drop-down of the control's items.

import { create } from './draw.js';
import { busy, send } from './transport.js';

export function buildCombo(node) {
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
        if (!busy(node.key)) {
            select.selectedIndex = c.itemIndex;
        }
    };
}

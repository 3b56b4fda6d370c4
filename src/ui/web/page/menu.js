// The popup menu: drawn from the snapshot's popup, items and sub-menus
// answering clicks, and a press outside it closing it as on Windows.

import { create, setCaption } from './draw.js';
import { popupLayer } from './layers.js';
import { page } from './state.js';
import { send } from './transport.js';

export function renderPopup(popup) {
    const layer = popupLayer();
    const drawn = popup ? JSON.stringify(popup) : '';
    if (layer.dataset.drawn === drawn) {
        return;
    }
    layer.dataset.drawn = drawn;
    layer.textContent = '';
    if (!popup) {
        return;
    }
    const menu = buildMenu(popup, popup.items || [], []);
    menu.id = popup.name;
    menu.style.left = popup.x + 'px';
    menu.style.top = popup.y + 'px';
    layer.appendChild(menu);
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
            if (!item.enabled) {
                return;
            }
            if (subItems.length) {
                row.classList.toggle('open');
                return;
            }
            send({ kind: 'menu', target: popup.name, path: itemPath });
        });
        row.addEventListener('mouseenter', () => {
            for (const sibling of menu.children) {
                if (sibling !== row) {
                    sibling.classList.remove('open');
                }
            }
        });
        menu.appendChild(row);
    });
    return menu;
}

// A press outside an open popup only closes it, as on Windows: the press
// and the click or context menu that follow it are swallowed.
export function installMenuClosing() {
    let swallow = false;
    document.addEventListener('mousedown', (event) => {
        const snapshot = page.snapshot;
        swallow = !!(snapshot && snapshot.popup) && !popupLayer().contains(event.target);
        if (!swallow) {
            return;
        }
        event.preventDefault();
        event.stopPropagation();
        send({ kind: 'closeMenu', target: snapshot.popup.name });
    }, true);
    for (const type of ['mouseup', 'click', 'auxclick', 'contextmenu', 'dblclick']) {
        document.addEventListener(type, (event) => {
            if (!swallow) {
                return;
            }
            event.preventDefault();
            event.stopPropagation();
            if (type !== 'mouseup') {
                swallow = false;
            }
        }, true);
    }
}

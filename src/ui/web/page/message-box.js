// Message boxes: drawn over a shade, centred over the window they belong
// to, the first button focused; a button's click answers the box.

import { create, setCaption } from './draw.js';
import { boxLayer } from './layers.js';
import { page } from './state.js';
import { send } from './transport.js';

export const buttonCaptions = {
    ok: 'OK', cancel: 'Cancel', yes: '&Yes', no: '&No', abort: '&Abort', retry: '&Retry', ignore: '&Ignore',
};

// The point a box is centred on: the middle of the topmost main-style window
// (not a progress dialog or the splash), else of the screen.
export function boxCentre(forms, screen) {
    const owner = [...forms].reverse().find((f) => f.border === 'single');
    return owner ? { x: owner.left + owner.width / 2, y: owner.top + owner.height / 2 }
        : { x: screen.width / 2, y: screen.height / 2 };
}

export function renderBoxes(boxes, forms) {
    const layer = boxLayer();
    const drawn = JSON.stringify(boxes);
    if (layer.dataset.drawn === drawn) {
        return;
    }
    layer.dataset.drawn = drawn;
    layer.textContent = '';
    const centre = boxCentre(forms, page.snapshot.screen);
    for (const box of boxes) {
        layer.appendChild(create('div', 'modal-shade'));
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
        layer.appendChild(el);
        el.style.left = Math.max(0, Math.round(centre.x - el.offsetWidth / 2)) + 'px';
        el.style.top = Math.max(0, Math.round(centre.y - el.offsetHeight / 2)) + 'px';
        const first = buttons.querySelector('button');
        if (first) {
            first.focus();
        }
    }
}

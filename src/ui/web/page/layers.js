// The desktop element and the layers drawn over the forms, in their order:
// the popup menu, the message boxes, and the desktop extras (the status
// history, the blocked-tab notice). Made when first asked for.

import { create } from './draw.js';

const layers = {};

function layer(name, className) {
    if (!layers[name]) {
        layers[name] = create('div', className);
    }
    return layers[name];
}

export function desktopElement() {
    return document.getElementById('desktop');
}

export function popupLayer() {
    return layer('popup', 'layer popup-layer');
}

export function boxLayer() {
    return layer('box', 'layer box-layer');
}

export function extrasLayer() {
    return layer('extras', 'layer extras-layer');
}

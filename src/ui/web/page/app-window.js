// An app window of its own (the address's "app=1", as the program opens it
// where a browser offers one): the browser's window is the main form's frame,
// so the form is shown alone, its client area at the window's top left,
// without its drawn frame and without the desktop around it. Dialogs and
// message boxes still float over it where the program puts them.

import { page } from './state.js';

let appWindow = null;

// Whether the page was opened as an app window; read from the address once.
export function isAppWindow() {
    if (appWindow === null) {
        appWindow = new URLSearchParams(location.search).get('app') === '1';
    }
    return appWindow;
}

// The main form (or the first one that is not modal) moved to the window's
// top left and marked to be drawn without its frame.
export function placeAppWindow(desktopEl, forms, mainName) {
    if (!isAppWindow()) {
        return;
    }
    const shown = forms.find((form) => form.name === mainName) || forms.find((form) => !form.modal);
    for (const form of forms) {
        const node = page.nodes.get('form:' + form.name);
        if (node) {
            node.el.classList.toggle('app-main', form === shown);
        }
    }
    desktopEl.style.transform = shown ? 'translate(' + -shown.left + 'px, ' + -shown.top + 'px)' : '';
}

// The window's page: a pure client of the program's web protocol
// (docs/ui-protocol.md). It long-polls the snapshot, draws every form and
// control at the place, size, colours and fonts the snapshot gives, and turns
// what the user does into events. It holds no program state of its own:
// whatever it shows comes from the latest snapshot.
//
// The page's modules, loaded as they are (no bundler):
//   app.js              this entry: the whole picture and the start
//   state.js            what the modules share (snapshot, version, drawn nodes)
//   transport.js        events to the program, the long-poll, the connection notice
//   patch.js            applying the program's changes to the snapshot
//   draw.js             fonts, places, captions, what an OnDrawItem handler drew
//   layers.js           the desktop element and the layers over the forms
//   forms.js            forms and their frames (drag, minimise)
//   control.js          any control, and the table of kinds to their modules
//   control-KIND.js     one kind of control with all of its behaviour
//   menu.js             the popup menu
//   message-box.js      message boxes
//   keyboard.js         keys and focus
//   desktop.js          the screen, notifications, new tabs, the closed notice
//   app-window.js       the main form alone, in an app window of its own

import { isAppWindow, placeAppWindow } from './app-window.js';
import { afterRender, installNotificationLeave, installScreenReport } from './desktop.js';
import { installHistoryClosing } from './control-edit.js';
import { create, placeChildren } from './draw.js';
import { renderForm } from './forms.js';
import { formFor, installKeyboard } from './keyboard.js';
import { boxLayer, desktopElement, extrasLayer, popupLayer } from './layers.js';
import { installMenuClosing, renderPopup } from './menu.js';
import { renderBoxes } from './message-box.js';
import { page } from './state.js';
import { poll, send, showConnection } from './transport.js';

// The whole picture: the forms in order (a modal one over its shade), then
// the popup, the message boxes and the desktop extras.
function render(snap) {
    if (snap.title) {
        document.title = snap.titleState ? snap.titleState + ' \u2013 ' + snap.title : snap.title;
    }
    const screen = snap.screen || { width: 1024, height: 768, cursor: 'default' };
    document.body.classList.toggle('hourglass', screen.cursor === 'hourglass');
    const desktopEl = desktopElement();
    desktopEl.style.width = screen.width + 'px';
    desktopEl.style.height = screen.height + 'px';

    const focused = document.activeElement;
    const nodes = page.nodes;
    const seen = new Set();
    const forms = snap.forms || [];
    const active = formFor(null);
    const elements = [];
    forms.forEach((form) => {
        if (form.modal) {
            const shadeKey = 'shade:' + form.name;
            let shade = nodes.get(shadeKey);
            if (!shade) {
                shade = { el: create('div', 'modal-shade') };
                nodes.set(shadeKey, shade);
            }
            seen.add(shadeKey);
            elements.push(shade.el);
        }
        elements.push(renderForm(form, seen, form.name === active));
    });
    elements.push(popupLayer(), boxLayer(), extrasLayer());
    placeChildren(desktopEl, elements, 0);
    placeAppWindow(desktopEl, forms, snap.mainForm);

    for (const [key, node] of nodes) {
        if (!seen.has(key)) {
            node.el.remove();
            if (node.mask) {
                node.mask.remove();
            }
            nodes.delete(key);
        }
    }
    keepFocusOf(focused);
    renderPopup(snap.popup || null);
    renderBoxes(snap.messageBoxes || [], forms);
    afterRender(snap);
}

// A form raised over others moves, and the element holding the keyboard focus inside it loses it: the
// focus goes back where it was, so that the next key reaches it.
function keepFocusOf(focused) {
    const now = document.activeElement;
    if (focused && focused !== document.body && focused !== now && (!now || now === document.body) &&
        focused.isConnected) {
        focused.focus({ preventScroll: true });
    }
}

page.token = new URLSearchParams(location.search).get('token') || '';
page.render = render;
document.body.classList.toggle('app-window', isAppWindow());

// The order matters where two listeners share an event: a press that only
// closes the popup is swallowed before anything else sees it.
installMenuClosing();
installKeyboard();
installScreenReport();
installHistoryClosing();
installNotificationLeave();

// For scripts and tests: the snapshot the page shows and a way to send.
window.zvr = {
    get snapshot() { return page.snapshot; },
    get version() { return page.version; },
    send: (event) => send(event),
};

if (!page.token) {
    showConnection('No token: open the address the program printed, with its token.');
}
poll();

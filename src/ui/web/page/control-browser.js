// The browser control: a frame showing the program's address.

import { create } from './draw.js';

export function buildBrowser(node) {
    const frame = create('iframe');
    frame.setAttribute('referrerpolicy', 'no-referrer');
    node.el = frame;
    node.update = (node, c) => {
        const src = c.src || 'about:blank';
        if (node.src === src && node.navigation === c.navigation) {
            return;
        }
        node.src = src;
        node.navigation = c.navigation;
        // The program's own files come sandboxed by their server already;
        // the frame says so too, so that even a mistaken address cannot
        // give a local page this page's origin.
        if (/^https?:\/\/[^/]+\/local\//.test(src)) {
            frame.setAttribute('sandbox', 'allow-scripts allow-popups');
        } else {
            frame.removeAttribute('sandbox');
        }
        frame.src = src;
    };
}

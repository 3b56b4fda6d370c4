// The window as a desktop program: the browser's viewport is the screen,
// and the program's word reaches the member while the page is not looked at
// (tab title, notifications, new tabs, the closed notice).

import { isAppWindow } from './app-window.js';
import { closeHistory, fillHistory, historyOpen } from './control-edit.js';
import { create } from './draw.js';
import { extrasLayer } from './layers.js';
import { page } from './state.js';
import { send, showConnection } from './transport.js';

// --- The screen is the viewport

let reportedScreen = null;

function reportScreen() {
    // An app window shows no screen: its size is the form's, not one to keep the forms inside.
    if (!page.snapshot || page.programClosed || isAppWindow()) {
        return;
    }
    const width = window.innerWidth;
    const height = window.innerHeight;
    if (reportedScreen && reportedScreen.width === width && reportedScreen.height === height) {
        return;
    }
    reportedScreen = { width, height };
    send({ kind: 'screen', width, height });
}

export function installScreenReport() {
    let resizeTimer = null;
    window.addEventListener('resize', () => {
        clearTimeout(resizeTimer);
        resizeTimer = setTimeout(reportScreen, 100);
    });
}

// --- The program's word: notifications, new tabs, the closed notice

let seenRequests = null;

// The highest request id in the list (0 for none).
export function newest(list) {
    return list.reduce((most, request) => Math.max(most, request.id), 0);
}

function showNotification(note) {
    if (!('Notification' in window) || Notification.permission !== 'granted') {
        return;
    }
    try {
        new Notification(note.title, { body: note.body, tag: 'zvr-' + note.id });
    } catch (failure) {
        console.warn('notification not shown', failure);
    }
}

function openTab(url) {
    const opened = window.open(url, '_blank');
    if (opened) {
        try {
            opened.opener = null;
        } catch {
            // a cross-origin window may refuse; it was opened all the same
        }
        return;
    }
    // A blocked tab: the member opens it with one click.
    const bar = create('div', 'blocked-tab');
    bar.id = 'blocked-tab';
    bar.textContent = 'The browser kept a new tab from opening: ';
    const link = create('a');
    link.href = url;
    link.target = '_blank';
    link.rel = 'noopener noreferrer';
    link.textContent = url;
    link.addEventListener('click', () => bar.remove());
    bar.appendChild(link);
    const old = document.getElementById('blocked-tab');
    if (old) {
        old.remove();
    }
    extrasLayer().appendChild(bar);
}

// The first RECORD asks for leave to notify, while the member's click
// still counts as their own act.
export function installNotificationLeave() {
    document.addEventListener('click', (event) => {
        if (!event.target.closest || !event.target.closest('#btnStartRec')) {
            return;
        }
        if ('Notification' in window && Notification.permission === 'default') {
            Notification.requestPermission().catch(() => undefined);
        }
    }, true);
}

// What follows every drawing of a snapshot.
export function afterRender(snap) {
    reportScreen();
    const notes = snap.notifications || [];
    const opens = snap.opens || [];
    if (seenRequests === null) {
        // What was asked before this page came is not replayed.
        seenRequests = { note: newest(notes), open: newest(opens) };
    } else {
        for (const note of notes) {
            if (note.id > seenRequests.note) {
                showNotification(note);
            }
        }
        for (const request of opens) {
            if (request.id > seenRequests.open) {
                openTab(request.url);
            }
        }
        seenRequests.note = Math.max(seenRequests.note, newest(notes));
        seenRequests.open = Math.max(seenRequests.open, newest(opens));
    }
    if (historyOpen()) {
        fillHistory();
    }
    if (snap.closed && !page.programClosed) {
        page.programClosed = true;
        closeHistory();
        document.body.classList.add('program-closed');
        showConnection('The program has closed. You can close this tab.');
    }
}

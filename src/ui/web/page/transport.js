// Talking to the program: events sent one at a time in the user's order,
// the snapshot with its changes, and the connection notice. Both ways go over
// the page's socket while it is open (a fetch costs a browser several
// milliseconds more than a message, and a click waits for two); an event
// request and the long-poll do the same when it cannot be opened.

import { applyPatch } from './patch.js';
import { page } from './state.js';

export function apiPath(path) {
    return path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(page.token);
}

// Values the user is changing are not overwritten by a snapshot that was
// taken before the program saw the change.
const pending = new Map(); // node key -> { count, until }

export function busy(key) {
    const entry = pending.get(key);
    return entry !== undefined && (entry.count > 0 || page.version < entry.until);
}

// Events go one at a time, in the order the user made them.
let queue = Promise.resolve();

// The open socket, and the answers its events still wait for (by id).
let socket = null;
const waiting = new Map();
let nextId = 1;

function sendOnSocket(open, event) {
    return new Promise((resolve) => {
        const id = nextId++;
        waiting.set(id, resolve);
        open.send(JSON.stringify({ id, event }));
    });
}

async function sendAsRequest(event) {
    try {
        const response = await fetch(apiPath('/api/event'), {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body: JSON.stringify(event),
            cache: 'no-store',
        });
        return await response.json().catch(() => ({ ok: false, error: 'HTTP ' + response.status }));
    } catch (failure) {
        return { ok: false, error: String(failure) };
    }
}

export function send(event, key) {
    if (key) {
        const entry = pending.get(key) || { count: 0, until: 0 };
        entry.count++;
        pending.set(key, entry);
    }
    const run = async () => {
        const open = socket;
        const answer = open ? await sendOnSocket(open, event) : await sendAsRequest(event);
        if (key) {
            const entry = pending.get(key);
            entry.count--;
            if (answer.ok && answer.version > entry.until) {
                entry.until = answer.version;
            }
            if (entry.count === 0 && !answer.ok) {
                entry.until = 0;
            }
            if (entry.count === 0 && page.snapshot) {
                page.render(page.snapshot); // puts back what the program refused
            }
        }
        if (!answer.ok) {
            console.warn('event not applied', event, answer.error);
        }
        return answer;
    };
    const result = queue.then(run);
    queue = result.catch(() => undefined);
    return result;
}

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

export function showConnection(text) {
    const connectionEl = document.getElementById('connection');
    connectionEl.hidden = !text;
    connectionEl.textContent = text || '';
}

// Takes a snapshot or changes from the program; false when they do not fit
// what the page holds, and it must ask for the whole snapshot again.
function receive(next) {
    if (next.patch !== undefined) {
        if (!page.snapshot || next.since !== page.version) {
            page.snapshot = null; // not ours to patch: ask for the whole state
            return false;
        }
        if (next.version !== page.version) {
            try {
                applyPatch(page.snapshot, next.patch);
            } catch {
                page.snapshot = null; // start again from the whole state
                return false;
            }
            page.snapshot.version = page.version = next.version;
            page.render(page.snapshot);
        }
    } else if (!page.snapshot || next.version !== page.version) {
        page.snapshot = next;
        page.version = next.version;
        page.render(next);
    }
    return true;
}

// Serves the page over its socket until it closes; resolves whether it was
// ever open. The program pushes the changes after the version the page
// holds, and answers each event by its id.
function watchOverSocket() {
    return new Promise((resolve) => {
        const since = page.snapshot ? page.version : 0;
        const address = new URL(apiPath('/api/socket?since=' + since), location.href);
        address.protocol = address.protocol === 'https:' ? 'wss:' : 'ws:';
        let opened = false;
        let open;
        try {
            open = new WebSocket(address);
        } catch {
            resolve(false);
            return;
        }
        open.onopen = () => {
            opened = true;
            socket = open;
        };
        open.onmessage = (message) => {
            let next;
            try {
                next = JSON.parse(message.data);
            } catch {
                return;
            }
            if (next.reply !== undefined) {
                const answered = waiting.get(next.reply);
                waiting.delete(next.reply);
                delete next.reply;
                answered?.(next);
                return;
            }
            showConnection(null);
            if (!receive(next)) {
                open.close(); // the next socket starts from the whole snapshot
            }
        };
        open.onclose = () => {
            if (socket === open) {
                socket = null;
            }
            for (const answered of waiting.values()) {
                answered({ ok: false, error: 'the connection closed' });
            }
            waiting.clear();
            resolve(opened);
        };
    });
}

export async function poll() {
    let failures = 0;
    // A socket that never opened is not tried again: the long-poll serves
    // the page from then on. One that was open is tried again once the
    // program answers a long-poll.
    let trySocket = typeof WebSocket === 'function';
    for (;;) {
        if (page.programClosed) {
            return;
        }
        if (trySocket && failures === 0) {
            trySocket = await watchOverSocket();
            if (page.programClosed) {
                return;
            }
        }
        try {
            const path = page.snapshot ? '/api/state?since=' + page.version + '&delta=1' : '/api/state';
            const response = await fetch(apiPath(path), { cache: 'no-store' });
            if (response.status === 403) {
                showConnection('Access refused: open the address the program printed, with its token.');
                return;
            }
            if (!response.ok) {
                throw new Error('HTTP ' + response.status);
            }
            const next = await response.json();
            failures = 0;
            showConnection(null);
            receive(next);
        } catch {
            failures++;
            if (failures > 1) {
                showConnection('The program is not answering (it may have ended).');
            }
            await sleep(Math.min(2000, 250 * failures));
        }
    }
}

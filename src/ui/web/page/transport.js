// Talking to the program: events sent one at a time in the user's order,
// the long-poll of the snapshot with its changes, and the connection notice.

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

export function send(event, key) {
    if (key) {
        const entry = pending.get(key) || { count: 0, until: 0 };
        entry.count++;
        pending.set(key, entry);
    }
    const run = async () => {
        let answer;
        try {
            const response = await fetch(apiPath('/api/event'), {
                method: 'POST',
                headers: { 'Content-Type': 'application/json' },
                body: JSON.stringify(event),
                cache: 'no-store',
            });
            answer = await response.json().catch(() => ({ ok: false, error: 'HTTP ' + response.status }));
        } catch (failure) {
            answer = { ok: false, error: String(failure) };
        }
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

export async function poll() {
    let failures = 0;
    for (;;) {
        if (page.programClosed) {
            return;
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
            if (next.patch !== undefined) {
                if (!page.snapshot || next.since !== page.version) {
                    page.snapshot = null; // not ours to patch: ask for the whole state
                } else if (next.version !== page.version) {
                    try {
                        applyPatch(page.snapshot, next.patch);
                    } catch {
                        page.snapshot = null; // start again from the whole state
                        continue;
                    }
                    page.snapshot.version = page.version = next.version;
                    page.render(page.snapshot);
                }
            } else if (!page.snapshot || next.version !== page.version) {
                page.snapshot = next;
                page.version = next.version;
                page.render(next);
            }
        } catch {
            failures++;
            if (failures > 1) {
                showConnection('The program is not answering (it may have ended).');
            }
            await sleep(Math.min(2000, 250 * failures));
        }
    }
}

// Applying the program's changes (docs/ui-protocol.md, "Changes") to the
// snapshot the page holds. Pure: no DOM, so node's test runner loads it.

function unescapeKey(key) {
    return key.replace(/~1/g, '/').replace(/~0/g, '~');
}

// Applies JSON Patch operations (add, remove, replace) to the snapshot. Every object and array on the
// way to a change is replaced by a copy (once per patch), so the drawing code sees a changed entry as
// a new object and an unchanged one as the same.
export function applyPatch(doc, ops) {
    const copies = new Set([doc]);
    for (const op of ops) {
        const keys = op.path.split('/').slice(1).map(unescapeKey);
        if (keys.length === 0) {
            throw new Error('whole-document patch');
        }
        let parent = doc;
        for (const key of keys.slice(0, -1)) {
            const at = Array.isArray(parent) ? Number(key) : key;
            let child = parent[at];
            if (!copies.has(child)) {
                child = Array.isArray(child) ? child.slice() : { ...child };
                parent[at] = child;
                copies.add(child);
            }
            parent = child;
        }
        const last = keys[keys.length - 1];
        if (Array.isArray(parent)) {
            const index = last === '-' ? parent.length : Number(last);
            if (op.op === 'add') {
                parent.splice(index, 0, op.value);
            } else if (op.op === 'remove') {
                parent.splice(index, 1);
            } else {
                parent[index] = op.value;
            }
        } else if (op.op === 'remove') {
            delete parent[last];
        } else {
            parent[last] = op.value;
        }
    }
}

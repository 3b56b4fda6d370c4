// Keeping a parent's children in order: the children that stay in the same order are never moved (a move
// takes the keyboard focus from inside the element, and reloads an iframe), whatever goes or comes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { placeChildren } from '../../src/ui/web/page/draw.js';

// A parent as far as placeChildren uses one, noting which children it moved or added.
function fakeParent(names) {
    const list = names.map((name) => ({ name }));
    const parent = {
        inserted: [],
        removed: [],
        get children() {
            return list;
        },
        insertBefore(el, before) {
            const at = list.indexOf(el);
            if (at >= 0) {
                list.splice(at, 1);
            }
            list.splice(before ? list.indexOf(before) : list.length, 0, el);
            parent.inserted.push(el.name);
        },
        removeChild(el) {
            list.splice(list.indexOf(el), 1);
            parent.removed.push(el.name);
        },
    };
    return parent;
}

test('children that stay in order are not moved while others go and come', () => {
    const cases = [
        // [before, after, offset, inserted, removed]
        [['splash', 'main', 'popup'], ['main', 'popup'], 0, [], ['splash']],
        [['main', 'popup'], ['dialog', 'main', 'popup'], 0, ['dialog'], []],
        [['a', 'b', 'c', 'd'], ['a', 'd', 'e'], 0, ['e'], ['c', 'b']],
        [['caption', 'a', 'b'], ['b'], 1, [], ['a']],
        [['caption', 'a', 'b'], [], 1, [], ['b', 'a']],
        [['a', 'b'], ['b', 'a'], 0, ['b'], []],
    ];
    for (const [before, after, offset, inserted, removed] of cases) {
        const parent = fakeParent(before);
        const byName = new Map(parent.children.map((el) => [el.name, el]));
        const elements = after.map((name) => byName.get(name) || { name });
        placeChildren(parent, elements, offset);
        const label = before.join(',') + ' -> ' + after.join(',');
        assert.deepEqual(parent.children.map((el) => el.name), [...before.slice(0, offset), ...after], label);
        assert.deepEqual(parent.inserted, inserted, label);
        assert.deepEqual(parent.removed, removed, label);
    }
});

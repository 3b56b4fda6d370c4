// Applying the program's changes to the page's snapshot.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { applyPatch } from '../../src/ui/web/page/patch.js';

function snapshot() {
    return {
        version: 3,
        forms: [
            { name: 'frmMain', controls: [{ name: 'lblA', caption: 'A' }, { name: 'lblB', caption: 'B' }] },
            { name: 'frmHelp', controls: [] },
        ],
        'a/b': { '~x': 1 },
        popup: { name: 'pm' },
    };
}

test('each operation changes the place its path names', async (t) => {
    const cases = [
        {
            name: 'replace a nested value',
            ops: [{ op: 'replace', path: '/forms/0/controls/1/caption', value: 'Go' }],
            check: (doc) => assert.equal(doc.forms[0].controls[1].caption, 'Go'),
        },
        {
            name: 'add inserts into an array before the index',
            ops: [{ op: 'add', path: '/forms/0/controls/1', value: { name: 'new' } }],
            check: (doc) => assert.deepEqual(doc.forms[0].controls.map((c) => c.name), ['lblA', 'new', 'lblB']),
        },
        {
            name: 'add with "-" appends',
            ops: [{ op: 'add', path: '/forms/-', value: { name: 'frmLast' } }],
            check: (doc) => assert.deepEqual(doc.forms.map((f) => f.name), ['frmMain', 'frmHelp', 'frmLast']),
        },
        {
            name: 'remove takes an array entry out',
            ops: [{ op: 'remove', path: '/forms/0/controls/0' }],
            check: (doc) => assert.deepEqual(doc.forms[0].controls.map((c) => c.name), ['lblB']),
        },
        {
            name: 'remove deletes a member',
            ops: [{ op: 'remove', path: '/popup' }],
            check: (doc) => assert.equal('popup' in doc, false),
        },
        {
            name: 'add sets a new member',
            ops: [{ op: 'add', path: '/forms/1/caption', value: 'Help' }],
            check: (doc) => assert.equal(doc.forms[1].caption, 'Help'),
        },
        {
            name: '~1 and ~0 stand for / and ~',
            ops: [{ op: 'replace', path: '/a~1b/~0x', value: 2 }],
            check: (doc) => assert.deepEqual(doc['a/b'], { '~x': 2 }),
        },
        {
            name: 'operations apply in order, each on the result of the last',
            ops: [
                { op: 'add', path: '/forms/0/controls/-', value: { name: 'lblC', caption: 'C' } },
                { op: 'replace', path: '/forms/0/controls/2/caption', value: 'See' },
                { op: 'remove', path: '/forms/0/controls/0' },
            ],
            check: (doc) => assert.deepEqual(doc.forms[0].controls, [{ name: 'lblB', caption: 'B' },
                { name: 'lblC', caption: 'See' }]),
        },
    ];
    for (const { name, ops, check } of cases) {
        await t.test(name, () => {
            const doc = snapshot();
            applyPatch(doc, ops);
            check(doc);
        });
    }
});

test('objects on the way to a change are new, the rest and the old ones stay as they were', () => {
    const doc = snapshot();
    const before = { forms: doc.forms, main: doc.forms[0], help: doc.forms[1], controls: doc.forms[0].controls,
        lblA: doc.forms[0].controls[0], lblB: doc.forms[0].controls[1] };
    applyPatch(doc, [
        { op: 'replace', path: '/forms/0/controls/1/caption', value: 'Go' },
        { op: 'replace', path: '/forms/0/controls/1/left', value: 5 },
    ]);
    assert.notEqual(doc.forms, before.forms);
    assert.notEqual(doc.forms[0], before.main);
    assert.notEqual(doc.forms[0].controls, before.controls);
    assert.notEqual(doc.forms[0].controls[1], before.lblB);
    assert.equal(doc.forms[1], before.help);
    assert.equal(doc.forms[0].controls[0], before.lblA);
    // The snapshot the page drew from is left as it was.
    assert.equal(before.lblB.caption, 'B');
    assert.equal('left' in before.lblB, false);
    assert.deepEqual(doc.forms[0].controls[1], { name: 'lblB', caption: 'Go', left: 5 });
});

test('a patch of the whole document is refused', () => {
    assert.throws(() => applyPatch(snapshot(), [{ op: 'replace', path: '', value: {} }]), /whole-document patch/);
});

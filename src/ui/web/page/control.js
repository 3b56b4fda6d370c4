// Drawing any control: its place, colours, font, hint and tab stop, the
// right click, and the children of containers. What a kind of control does
// beyond that lives in its own module (control-KIND.js), named in the table
// below.

import { buildBrowser } from './control-browser.js';
import { buildButton } from './control-button.js';
import { buildChart } from './control-chart.js';
import { buildCheck } from './control-check.js';
import { buildCombo } from './control-combo.js';
import { buildContainer } from './control-container.js';
import { buildEdit } from './control-edit.js';
import { buildImage } from './control-image.js';
import { buildLabel } from './control-label.js';
import { buildList } from './control-list.js';
import { buildUpDown } from './control-updown.js';
import { applyFont, create, modifiers, offsetIn, place, placeChildren } from './draw.js';
import { page } from './state.js';
import { send } from './transport.js';

// Containers draw their children with renderChildren (below).
const withChildren = (node) => buildContainer(node, renderChildren);

// Each builder makes node.el, hooks its events and sets node.update(node,
// control, formName, seen), which draws the kind's own properties and may
// set node.extra (elements placed after the control in its parent).
const builders = {
    TPanel: withChildren,
    TGroupBox: withChildren,
    TToolBar: withChildren,
    TLabel: buildLabel,
    TButton: buildButton,
    TSpeedButton: buildButton,
    TEdit: buildEdit,
    TCheckBox: buildCheck,
    TRadioButton: buildCheck,
    TComboBox: buildCombo,
    TListBox: buildList,
    TCheckListBox: buildList,
    TUpDown: buildUpDown,
    TWebBrowser: buildBrowser,
    TImage: buildImage,
    TChart: buildChart,
};

function buildOther(node) {
    node.el = create('div');
    node.update = (node, c) => {
        node.el.textContent = c.caption || c.text || '';
    };
}

function builderOf(kind) {
    return Object.hasOwn(builders, kind) ? builders[kind] : buildOther;
}

export function renderChildren(container, controls, formName, seen, offset) {
    const elements = [];
    for (const control of controls) {
        elements.push(...renderControl(control, formName, seen));
    }
    placeChildren(container, elements, offset);
}

// Returns the elements the control puts into its parent, in order.
function renderControl(c, formName, seen) {
    const key = formName + '/' + c.name;
    let node = page.nodes.get(key);
    if (!node || node.kind !== c.kind) {
        if (node) {
            node.el.remove();
        }
        node = { key, kind: c.kind, form: formName, data: c };
        builderOf(c.kind)(node);
        node.el.addEventListener('contextmenu', (event) => rightClick(node, event));
        page.nodes.set(key, node);
    }
    seen.add(key);
    node.data = c;
    const el = node.el;
    el.id = c.name;
    el.classList.add('ctl', c.kind);
    el.classList.toggle('hidden', !c.visible);
    el.classList.toggle('disabled', !c.enabled);
    el.classList.toggle('cursor-hand', c.cursor === 'hand');
    el.classList.toggle('cursor-hourglass', c.cursor === 'hourglass');
    place(el, c.left, c.top, c.width, c.height);
    el.style.backgroundColor = c.color || '';
    applyFont(el, c.font);
    el.title = c.showHint && c.hint ? c.hint : '';
    node.update(node, c, formName, seen);
    applyTabStop(node, c);
    return node.extra ? [el, ...node.extra] : [el];
}

// A control without a tab stop is skipped by Tab; given one back, it takes
// the tab order its kind has (node.tabIndex, else the element's own).
function applyTabStop(node, c) {
    if (c.tabStop === false) {
        node.el.tabIndex = -1;
        node.noTab = true;
    } else if (node.noTab) {
        node.noTab = false;
        if (node.tabIndex !== undefined) {
            node.el.tabIndex = node.tabIndex;
        } else {
            node.el.removeAttribute('tabindex');
        }
    }
}

// A right click reaches the program as OnMouseDown with the keys held and
// the point in the control's client coordinates.
function rightClick(node, event) {
    event.preventDefault();
    event.stopPropagation();
    const point = node.clientPoint ? node.clientPoint(event) : offsetIn(node.el, event);
    send(Object.assign({ kind: 'mousedown', target: node.data.name, button: 'right' }, point, modifiers(event)));
}

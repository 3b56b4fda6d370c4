// Charts: the points in order, drawn as SVG, with the highest and lowest
// value and the first and last date on the axes; a text when there are none.

import { create, svg } from './draw.js';

const margin = { left: 44, right: 10, top: 10, bottom: 20 };

// Where the points go in a chart of the given size: the value range with a
// tenth (at least half a second) above and below, and the two scales.
export function chartScale(points, chartWidth, chartHeight) {
    const width = chartWidth - margin.left - margin.right;
    const height = chartHeight - margin.top - margin.bottom;
    let low = Math.min(...points.map((p) => p.y));
    let high = Math.max(...points.map((p) => p.y));
    const pad = Math.max((high - low) * 0.1, 0.5);
    low -= pad;
    high += pad;
    const xOf = (i) => margin.left + (points.length === 1 ? width / 2 : i * width / (points.length - 1));
    const yOf = (y) => margin.top + (high - y) * height / (high - low);
    return { width, height, low, high, pad, xOf, yOf };
}

export function buildChart(node) {
    node.el = create('div');
    node.update = (node, c) => {
        const drawn = JSON.stringify([c.points, c.width, c.height, c.emptyText]);
        if (node.drawn === drawn) {
            return;
        }
        node.drawn = drawn;
        node.el.textContent = '';
        const points = c.points || [];
        if (!points.length) {
            const empty = create('div', 'chart-empty');
            empty.textContent = c.emptyText || '';
            node.el.appendChild(empty);
            return;
        }
        const { width, height, low, high, pad, xOf, yOf } = chartScale(points, c.width, c.height);
        const chart = svg('svg', { width: c.width, height: c.height, class: 'chart' });
        chart.appendChild(svg('rect', { x: margin.left, y: margin.top, width, height, class: 'chart-area' }));
        for (const value of [high - pad, low + pad]) {
            const label = svg('text', { x: margin.left - 4, y: yOf(value) + 4, class: 'chart-axis', 'text-anchor': 'end' });
            label.textContent = (Math.round(value * 100) / 100) + ' s';
            chart.appendChild(label);
        }
        const first = svg('text', { x: margin.left, y: c.height - 6, class: 'chart-axis' });
        first.textContent = points[0].x.slice(0, 10);
        chart.appendChild(first);
        if (points.length > 1) {
            const last = svg('text', { x: margin.left + width, y: c.height - 6, class: 'chart-axis', 'text-anchor': 'end' });
            last.textContent = points[points.length - 1].x.slice(0, 10);
            chart.appendChild(last);
        }
        chart.appendChild(svg('polyline', {
            class: 'chart-line',
            points: points.map((p, i) => xOf(i) + ',' + yOf(p.y)).join(' '),
        }));
        points.forEach((p, i) => {
            const dot = svg('circle', { cx: xOf(i), cy: yOf(p.y), r: 3.5, class: 'chart-point' });
            dot.id = c.name + '-point-' + i;
            dot.dataset.x = p.x;
            dot.dataset.y = String(p.y);
            const title = svg('title');
            title.textContent = p.label;
            dot.appendChild(title);
            chart.appendChild(dot);
        });
        node.el.appendChild(chart);
    };
}

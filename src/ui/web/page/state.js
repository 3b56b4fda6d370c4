// What every part of the page shares: the latest snapshot and its version,
// the drawn nodes, the run's token and whether the program has closed. The
// page holds no program state of its own beyond this; whatever it shows
// comes from the latest snapshot.

export const page = {
    token: '',
    snapshot: null,
    version: -1,
    programClosed: false,
    // What the page shows, keyed "form/control" (control names repeat across
    // forms: the splash and the Help panel both have lblVersion), plus the
    // forms ("form:NAME") and modal shades ("shade:NAME").
    nodes: new Map(),
    // Draws a snapshot; set by app.js, called by the transport.
    render: () => undefined,
};

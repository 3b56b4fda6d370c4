// Shared pieces of the browser tests: finding the built executables,
// running the test form, the reference league site and the tools, and
// launching Debian's chromium through playwright-core with a fresh profile.
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const buildDir = path.resolve(here, process.env.ZVR_BUILD_DIR || '../build');
export const artifactsDir = path.join(here, 'artifacts');

export function findExecutable(name) {
    for (const candidate of [path.join(buildDir, 'tests', name), path.join(buildDir, name),
        path.join(buildDir, 'src', name), path.join(buildDir, 'tools', name)]) {
        if (fs.existsSync(candidate))
            return candidate;
    }
    throw new Error(`${name} not found under ${buildDir} (set ZVR_BUILD_DIR to the build folder)`);
}

export function tempFolder(prefix) {
    return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Starts an executable that prints the page's address as its first line.
// Resolves to { address, origin, token, child, stop }.
export async function startProgram(executable, args = [], options = {}) {
    const child = spawn(executable, args, { stdio: ['ignore', 'pipe', 'inherit'], ...options });
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    const lines = readline.createInterface({ input: child.stdout });
    const address = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`${executable} printed no address`)), 30000);
        lines.once('line', (line) => {
            clearTimeout(timer);
            resolve(line.trim());
        });
        child.once('exit', (code) => {
            clearTimeout(timer);
            reject(new Error(`${executable} ended (${code}) before printing its address`));
        });
    });
    lines.on('line', () => {}); // keep draining
    const url = new URL(address);
    const stop = async () => {
        if (child.exitCode === null && child.signalCode === null) {
            child.kill('SIGTERM');
            const killer = setTimeout(() => child.kill('SIGKILL'), 15000);
            await exited;
            clearTimeout(killer);
        }
        return exited;
    };
    return { address, origin: url.origin, token: url.searchParams.get('token'), child, exited, stop };
}

export async function startTestForm(folder) {
    return startProgram(findExecutable('zvr_testform'), [folder]);
}

export async function launchBrowser() {
    const profile = tempFolder('zvr-chromium-');
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: process.env.ZVR_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        viewport: { width: 1100, height: 800 },
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
    const close = async () => {
        await context.close();
        fs.rmSync(profile, { recursive: true, force: true });
    };
    return { context, close };
}

// Waits until the element's text satisfies the test (string: equal).
export async function waitForText(page, selector, expected, timeout = 20000) {
    const locator = page.locator(selector);
    const deadline = Date.now() + timeout;
    let last = null;
    while (Date.now() < deadline) {
        last = await locator.textContent({ timeout }).catch(() => null);
        if (last !== null && (typeof expected === 'string' ? last === expected : expected.test(last)))
            return last;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error(`${selector}: expected ${expected}, last saw ${JSON.stringify(last)}`);
}

// Runs one of the tools (zvr-sample-game, zvr-race, zvr-league-site's
// commands) to its end; resolves to its standard output.
export function runTool(name, args) {
    return new Promise((resolve, reject) => {
        execFile(findExecutable(name), args, { timeout: 60000 }, (error, stdout, stderr) => {
            if (error)
                reject(new Error(`${name} ${args.join(' ')}: ${error.message}\n${stderr}`));
            else
                resolve(stdout);
        });
    });
}

// The league site's base address built into the program (CMake's
// ZVR_SITE_BASE in the build folder's cache).
export function builtSiteBase() {
    const cache = path.join(buildDir, 'CMakeCache.txt');
    const line = fs.existsSync(cache) ? fs.readFileSync(cache, 'utf8').match(/^ZVR_SITE_BASE:STRING=(.*)$/m) : null;
    return new URL(line ? line[1].trim() : 'http://127.0.0.1:8077/');
}

function portIsFree(host, port) {
    return new Promise((resolve) => {
        const probe = net.createServer();
        probe.once('error', () => resolve(false));
        probe.listen(port, host, () => probe.close(() => resolve(true)));
    });
}

// Starts the reference league site (zvr-league-site) with its database at
// dbPath, at the address built into the program: the program cannot be
// pointed elsewhere. Another test's site may still hold the port for a
// moment, so it waits for it to come free. Resolves to { base, child, stop }.
export async function startLeagueSite(dbPath, args = [], waitForPort = 60000) {
    const base = builtSiteBase();
    const port = Number(base.port || 80);
    const deadline = Date.now() + waitForPort;
    while (!(await portIsFree(base.hostname, port))) {
        if (Date.now() > deadline)
            throw new Error(`port ${port} of ${base.hostname} is in use: the league site cannot listen there`);
        await new Promise((resolve) => setTimeout(resolve, 500));
    }
    const child = spawn(findExecutable('zvr-league-site'), ['--db', dbPath, ...args],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    let errors = '';
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => { errors += chunk; });
    const lines = readline.createInterface({ input: child.stdout });
    await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('the league site did not start')), 30000);
        lines.on('line', (line) => {
            if (line.startsWith('ZVR league site at ')) {
                clearTimeout(timer);
                resolve();
            }
        });
        child.once('exit', (code) => {
            clearTimeout(timer);
            reject(new Error(`the league site ended (${code}): ${errors}`));
        });
    });
    const stop = async () => {
        if (child.exitCode === null && child.signalCode === null) {
            child.kill('SIGTERM');
            const killer = setTimeout(() => child.kill('SIGKILL'), 15000);
            await exited;
            clearTimeout(killer);
        }
        return exited;
    };
    return { base, child, exited, stop };
}

// Posts a query to one of the site's pages as the program does: key=value
// pairs joined with "&", every value the base64 text of its
// Windows-1252 bytes. Resolves to { status, body }.
export async function postSiteQuery(base, page, values) {
    const body = Object.entries(values)
        .map(([key, value]) => `${key}=${Buffer.from(value, 'latin1').toString('base64')}`).join('&');
    const response = await fetch(new URL(page, base), {
        method: 'POST',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
        body,
    });
    return { status: response.status, body: Buffer.from(await response.arrayBuffer()).toString('latin1') };
}

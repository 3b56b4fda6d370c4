// Shared pieces of the browser tests: finding the built executables,
// running the test form, and launching Debian's chromium through
// playwright-core with a fresh profile.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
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
        path.join(buildDir, 'src', name)]) {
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

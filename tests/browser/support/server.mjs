// A fresh program folder and the test server running from it, as a person would set them up.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, openSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// The assembled tree of the build (build/zelmora unless the build says otherwise).
export const assembledTree = process.env.ZELMORA_STAGE_DIR ?? resolve(here, '../../../build/zelmora');
export const relaybrook = join(assembledTree, 'Programs', 'relaybrook');
export const prepareTool = join(assembledTree, 'Programs', 'zelmora-prepare');
export const screenshotFolder =
  process.env.ZELMORA_SCREENSHOTS ?? resolve(assembledTree, '..', 'screenshots');

// A port nobody listens on right now, below the range the system hands out for outgoing
// connections: a port freed for a server that starts a moment later could otherwise be taken by a
// connection of a test running beside this one.
export function freePort() {
  let low = 0;
  try {
    low = Number(readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/)[0]) || 0;
  } catch {
    low = 0;
  }
  const probe = (attempt) => new Promise((resolvePort, reject) => {
    const wanted = low > 11000 && attempt < 100 ? 10000 + Math.floor(Math.random() * (low - 10000)) : 0;
    const server = createServer();
    server.once('error', (error) => (wanted === 0 ? reject(error) : resolvePort(probe(attempt + 1))));
    server.listen(wanted, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
  return probe(0);
}

// Readies a program folder "Programs" in a new temporary folder, with the schemas beside it.
export function prepareProgramFolder({ port, timeLimitSeconds }) {
  const root = mkdtempSync(join(tmpdir(), 'zelmora-walk-'));
  const folder = join(root, 'Programs');
  const output = execFileSync(
    prepareTool,
    ['--port', String(port), '--time-limit', String(timeLimitSeconds), folder],
    { encoding: 'utf8' },
  );
  return { root, folder, output };
}

async function answers(url) {
  try {
    const response = await fetch(url, { redirect: 'manual' });
    return response.status > 0;
  } catch {
    return false;
  }
}

// Starts relaybrook in the foreground from the program folder and waits until it answers.
export async function startServer(folder, port) {
  const logFile = join(folder, '..', 'relaybrook.log');
  const log = openSync(logFile, 'a');
  const child = spawn(relaybrook, [], {
    cwd: folder,
    env: { ...process.env, ZELMORA_HOME: folder },
    stdio: ['ignore', log, log],
  });
  let exit = null;
  child.once('exit', (code, signal) => { exit = { code, signal }; });
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 30_000;
  while (!(await answers(`${base}/`))) {
    if (exit !== null)
      throw new Error(`relaybrook ended at start (${JSON.stringify(exit)}):\n${readFileSync(logFile, 'utf8')}`);
    if (Date.now() > deadline) {
      child.kill('SIGKILL');
      throw new Error(`relaybrook did not answer on ${base}:\n${readFileSync(logFile, 'utf8')}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return {
    base,
    logFile,
    log: () => readFileSync(logFile, 'utf8'),
    // Null while the server runs, else how it ended.
    exitStatus: () => exit,
    answers: () => answers(`${base}/`),
    // SIGTERM is the clean stop; the server must end by itself with status 0.
    async stop() {
      if (exit === null) {
        const ended = new Promise((r) => child.once('exit', (code, signal) => r({ code, signal })));
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 10_000);
        exit = await ended;
        clearTimeout(timer);
      }
      return exit;
    },
  };
}

export function removeFolder(root) {
  if (root && existsSync(root))
    rmSync(root, { recursive: true, force: true });
}

// Every file below a folder with its size and time, the database's journal files aside.
export function folderListing(root) {
  return readdirSync(root, { recursive: true })
    .map((name) => join(root, name))
    .filter((file) => statSync(file).isFile() && !/tsdat\.db-(wal|shm)$/.test(file))
    .map((file) => `${relative(root, file)} ${statSync(file).size} ${statSync(file).mtimeMs}`)
    .sort();
}

// The default style's pages without the server: a page document rendered by zelmora-render-page and
// opened in chromium at an address of its own, with the style's files served from the source tree
// and every request the page makes recorded.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const sourceTree = process.env.ZELMORA_SOURCE_DIR ?? resolve(here, '../../..');

export const renderTool =
  process.env.ZELMORA_RENDER_PAGE ?? resolve(sourceTree, 'build/tests/zelmora-render-page');
export const fixtureFolder = join(sourceTree, 'tests/fixtures/pages');
const styleFolder = join(sourceTree, 'data/Programs/XSLStyles/server/default');

export const origin = 'http://pages.test';

export function sampleNames() {
  return readdirSync(fixtureFolder).filter((name) => name.endsWith('.xml')).map((name) => name.slice(0, -4)).sort();
}

export function sample(name) {
  return readFileSync(join(fixtureFolder, `${name}.xml`), 'utf8');
}

// The HTML of a page document, with the style's parameters as name: value.
export function render(xml, params = {}) {
  const args = ['-', ...Object.entries(params).map(([key, value]) => `${key}=${value}`)];
  return execFileSync(renderTool, args, { input: xml, encoding: 'utf8' });
}

const kTypes = { css: 'text/css', svg: 'image/svg+xml' };

// Answers the page's requests: `pages` maps a path ("/testview") to its answer: HTML, a list of
// answers for each visit in turn (the last one repeats), { redirect: path }, or a function of the
// visit's number that returns one (or a promise of one). /style/ serves the style's files, anything else is not found.
// Returns the list of requests seen, as { method, path, body }.
export async function serve(page, pages) {
  const requests = [];
  const visits = new Map();
  await page.route(`${origin}/**`, async (route) => {
    const request = route.request();
    const path = new URL(request.url()).pathname;
    requests.push({ method: request.method(), path, body: request.postData() ?? '' });
    if (path.startsWith('/style/')) {
      const file = path.slice('/style/'.length);
      if (/^[\w.-]+$/.test(file)) {
        try {
          const body = readFileSync(join(styleFolder, file));
          await route.fulfill({ body, contentType: kTypes[file.split('.').pop()] ?? 'application/octet-stream' });
          return;
        } catch {
          // not a file of the style: not found below
        }
      }
    }
    const answers = pages[path];
    if (answers === undefined) {
      await route.fulfill({ status: 404, body: 'not found' });
      return;
    }
    const visit = visits.get(path) ?? 0;
    visits.set(path, visit + 1);
    let answer = answers;
    if (typeof answer === 'function')
      answer = await answer(visit);
    else if (Array.isArray(answer))
      answer = answer[Math.min(visit, answer.length - 1)];
    if (answer.redirect)
      await route.fulfill({ status: 303, headers: { location: answer.redirect } });
    else
      await route.fulfill({ body: answer, contentType: 'text/html; charset=utf-8' });
  });
  return requests;
}

// Waits, without a time limit of its own, until the check holds; the test's timeout ends a wait
// that never does.
export async function eventually(check, pause = 100) {
  for (;;) {
    try {
      if (await check())
        return;
    } catch {
      // the page is being replaced
    }
    await new Promise((r) => setTimeout(r, pause));
  }
}

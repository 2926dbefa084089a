// The default style's pages in chromium, without the server: every sample page fits the width of a
// desktop and of a phone, long names and typed answers included; a direction mark in a name turns
// that name only; the countdown of a timed run sends the page's answers when the time is up; an end
// page whose result is not stored yet asks for itself again until it is.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { eventually, origin, render, renderTool, sample, sampleNames, serve } from './support/styled-pages.mjs';

const kBrowserFlags = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];
const kWidths = [{ name: 'desktop', width: 1280, height: 900 }, { name: 'phone', width: 390, height: 844 }];

// A word without blanks, longer than any screen is wide.
const kLongWord = 'Длинноеслово'.repeat(17);

// The same page with every name, test name, mark, offered value and typed answer replaced by the
// long word.
function withLongTexts(xml) {
  const element = (names) => new RegExp(`(<(${names})(?=[\\s>])[^>]*>)[^<]*(?=</\\2>)`, 'g');
  const texts = 'first-name|last-name|patronymic-name|test|section-name|user-login|mark|value|selected-value';
  return xml
    .replace(element(texts), `$1${kLongWord}`)
    .replace(/(<answ-output type="(?:text|number)"[^>]*>)[^<]*(?=<\/answ-output>)/g, `$1${kLongWord}`)
    .replace(/(<error-page\b[^>]*>)([^<]*)/, `$1$2 ${kLongWord}`);
}

// What is wider than the place it has: the page itself, or a box whose content sticks out of it.
// Text boxes scroll their own text and are left aside.
function tooWide() {
  const describe = (e) => `${e.localName}${e.id ? `#${e.id}` : ''}${[...e.classList].map((c) => `.${c}`).join('')}`;
  const found = [];
  const root = document.documentElement;
  if (root.scrollWidth > root.clientWidth)
    found.push(`the page: ${root.scrollWidth} px in ${root.clientWidth} px`);
  for (const e of document.body.querySelectorAll('*')) {
    if (['input', 'select', 'textarea', 'option'].includes(e.localName) || e.closest('.visually-hidden'))
      continue;
    if (getComputedStyle(e).display === 'inline' || e.clientWidth === 0)
      continue;
    if (e.scrollWidth > e.clientWidth + 1)
      found.push(`${describe(e)}: ${e.scrollWidth} px in ${e.clientWidth} px`);
  }
  return found;
}

// Words of usual length (up to 13rem wide) that break across lines: a column or box may give a word
// longer than that less room, never a usual one.
function brokenWords() {
  const usual = 13 * parseFloat(getComputedStyle(document.documentElement).fontSize);
  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.parentElement.closest('script, option, .visually-hidden'))
      continue;
    for (const match of node.data.matchAll(/\S+/g)) {
      const range = document.createRange();
      range.setStart(node, match.index);
      range.setEnd(node, match.index + match[0].length);
      const pieces = [...range.getClientRects()];
      const lines = new Set(pieces.map((box) => Math.round(box.top)));
      const width = pieces.reduce((sum, box) => sum + box.width, 0);
      if (lines.size > 1 && width <= usual)
        found.push(`"${match[0]}" breaks in ${node.parentElement.localName}`);
    }
  }
  return found;
}

// Where each part stands on the line, in the order given: the box of the first place the part's
// text takes in the element's text after the part before it.
function partBoxes([selector, parts]) {
  const element = document.querySelector(selector);
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  const texts = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode())
    texts.push(node);
  const whole = texts.map((node) => node.data).join('');
  const at = (index) => {
    for (const node of texts) {
      if (index <= node.data.length)
        return [node, index];
      index -= node.data.length;
    }
    throw new Error(`no place ${index} in "${whole}"`);
  };
  let from = 0;
  return parts.map((part) => {
    const start = whole.indexOf(part, from);
    if (start < 0)
      throw new Error(`"${part}" is not in "${whole}"`);
    from = start + part.length;
    const range = document.createRange();
    range.setStart(...at(start));
    range.setEnd(...at(from));
    const box = range.getBoundingClientRect();
    return { part, left: box.left, right: box.right };
  });
}

const missing = existsSync(renderTool) ? false : `zelmora-render-page is not built yet: page checks skipped (${renderTool})`;
if (missing)
  console.log(missing);

function checks() {
  let chromium, browser;

  before(async () => {
    ({ chromium } = await import('playwright-core'));
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: kBrowserFlags });
  });

  after(async () => {
    await browser?.close();
  });

  async function open(html, { width = 1280, height = 900 } = {}, pages = {}) {
    const page = await browser.newPage({ viewport: { width, height }, locale: 'ru-RU' });
    const requests = await serve(page, { '/page': html, ...pages });
    await page.goto(`${origin}/page`);
    return { page, requests };
  }

  it('fits every sample page into a desktop and a phone, long texts included, breaking no usual word', async () => {
    const problems = [];
    const rendered = sampleNames().flatMap((name) => [
      { label: `${name} (as is)`, html: render(sample(name)) },
      { label: `${name} (long texts)`, html: render(withLongTexts(sample(name))), long: true },
    ]);
    for (const size of kWidths) {
      const page = await browser.newPage({ viewport: size, locale: 'ru-RU' });
      let current = '';
      await serve(page, { '/page': () => current });
      for (const { label, html, long } of rendered) {
        current = html;
        await page.goto(`${origin}/page`);
        if (long) {
          for (const box of await page.locator('form input[type="text"], form textarea').all())
            await box.fill(kLongWord);
        }
        for (const wide of await page.evaluate(tooWide))
          problems.push(`${label}, ${size.name}: ${wide}`);
        for (const broken of await page.evaluate(brokenWords))
          problems.push(`${label}, ${size.name}: ${broken}`);
      }
      await page.close();
    }
    assert.deepEqual(problems, []);
  });

  it('keeps a right-to-left override typed into a name to that name', async () => {
    const turn = (xml) => xml.replace(/<first-name>/g, '<first-name>\u202E');
    const cases = [
      { sample: 'main', selector: 'h1', parts: ['Здравствуйте,', 'Анна', 'Сергеевна', '!'] },
      { sample: 'test-step', selector: '.who-name', parts: ['Кузнецова', 'Анна', 'Сергеевна'] },
    ];
    for (const { sample: name, selector, parts } of cases) {
      const { page } = await open(render(turn(sample(name))));
      const boxes = await page.evaluate(partBoxes, [selector, parts]);
      for (let i = 1; i < boxes.length; ++i) {
        assert.ok(boxes[i].left >= boxes[i - 1].right - 1,
          `${name}: "${boxes[i].part}" stands after "${boxes[i - 1].part}" (${JSON.stringify(boxes)})`);
      }
      await page.close();
    }
  });

  it('sends the answers chosen on a timed page once when the time runs out', { timeout: 60_000 }, async () => {
    const xml = sample('test-step')
      .replace(/<left>.*?<\/left>/, '<left><hour>00</hour><min>00</min><sec>02</sec></left>');
    const ended = render(sample('test-stop-timeout'));
    const cases = [
      // The server takes the answers with CMD/NEXT, as if the button had been pressed; the form's
      // token goes with them.
      { label: 'with its form', form: true, posts: ['token=5f0c2a9e4b7d13a8c6e91f2d0b4a7c35&ANSW/40718/4=0&CMD/NEXT=1'] },
      // A page without the run form has nothing to send: it asks for the page again.
      { label: 'without a form', form: false, posts: [] },
    ];
    for (const { label, form, posts } of cases) {
      const { page, requests } = await open(render(xml), {}, {
        // Answered slowly, so that the countdown goes on ticking while the post is under way.
        '/testinput': () => new Promise((r) => setTimeout(() => r({ redirect: '/testview' }), 1500)),
        '/testview': ended,
      });
      await page.locator('input[name="ANSW/40718/4"][value="0"]').check();
      if (!form)
        await page.evaluate(() => document.querySelector('form').remove());
      await eventually(async () => (await page.locator('h1').innerText()) === 'Время вышло');
      // A second more shows whether anything else follows.
      await page.waitForTimeout(1500);
      const sent = requests.filter((r) => r.method === 'POST').map((r) => decodeURIComponent(r.body));
      assert.deepEqual(sent, posts, label);
      assert.equal(requests.filter((r) => r.path === '/testview').length, 1, label);
      await page.close();
    }
  });

  it('asks for an end page again until its result is stored', { timeout: 60_000 }, async () => {
    const waiting = render(sample('test-stop-unsaved'));
    const stored = render(sample('test-stop-end'));
    const { page, requests } = await open(waiting, {}, { '/page': [waiting, waiting, stored] });
    assert.equal(await page.locator('main dl').count(), 0, 'no figures before the result is stored');
    await eventually(async () => await page.locator('main dl').count() === 1);
    assert.match(await page.locator('main').innerText(), /Ответы приняты\.$/m);
    assert.equal(requests.filter((r) => r.path === '/page').length, 3);
    await page.close();
  });
}

const pages = 'the default style\'s pages';
if (missing)
  it(pages, { skip: missing }, () => {});
else
  describe(pages, checks);

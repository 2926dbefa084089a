// The examinee's part of the road through the three programs (tests/road/run-road.sh): logs in to
// the relaybrook the road runs, with the account the administrator made in the console, takes the
// test appointed there answering every question rightly, and reaches the end page. A screenshot of
// each page lands in the road's picture folder.
import assert from 'node:assert/strict';
import { it } from 'node:test';
import {
  answer, answerInputs, expectNothingGivenAway, expectPicturesShown, follow, login, pageKind, screenshot, testLink,
} from './support/pages.mjs';

const kBrowserFlags = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];

// The answer sheet of the test road-author makes (tests/road/RoadAuthor.cpp), by the question's
// position in the file.
const kSheet = {
  0: { kind: 'single', right: 1 },
  1: { kind: 'check', right: [0, 2] },
  2: { kind: 'text', right: ['Москва'] },
  3: { kind: 'number', right: ['56'] },
  4: { kind: 'box', right: ['Париж', 'Рим', 'Мадрид'] },
  5: { kind: 'number', right: ['144'] },
  6: { kind: 'single', right: 1 },
  7: { kind: 'text', right: ['произведение'] },
};
// The first section in file order; with it all right, the level section gives its hardest pool.
const kBasics = [0, 1, 2, 3, 4];
const kHardest = 5;

const env = process.env;
const skip = env.ZELMORA_ROAD_BASE ? false : 'the road runs from tests/road/run-road.sh, which names the server';

it('the examinee takes the appointed test, answering every question', { skip }, async () => {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: kBrowserFlags });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 }, locale: 'ru-RU' });
    let shot = 0;
    const picture = (name) => screenshot(page, `examinee-${String(++shot).padStart(2, '0')}-${name}`);

    await page.goto(`${env.ZELMORA_ROAD_BASE}/`);
    await picture('login');
    await login(page, env.ZELMORA_ROAD_LOGIN, env.ZELMORA_ROAD_PASSWORD);
    assert.match(page.url(), /\/home$/, 'the account made in the console logs in');
    await picture('test-list');
    const start = await testLink(page, 'runtest', env.ZELMORA_ROAD_TEST);
    assert.ok(start, `the list offers ${env.ZELMORA_ROAD_TEST}`);
    await follow(page, start);

    const shown = [];
    const messages = [];
    let pictures = 0;
    for (let pages = 0; await pageKind(page) !== 'end'; ++pages) {
      assert.ok(pages < 40, 'the run ends');
      const next = page.locator('[name="CMD/NEXT"]');
      if (await pageKind(page) === 'message') {
        await picture('message');
        messages.push(await page.locator('form[action*="testinput"]').innerText());
        await follow(page, next);
        continue;
      }
      await expectNothingGivenAway(page, `page ${pages + 1}`);
      pictures += await expectPicturesShown(page, `page ${pages + 1}`);
      const questions = await answerInputs(page);
      for (const [owner, inputs] of questions) {
        shown.push(owner);
        await answer(page, owner, inputs, 'right', kSheet);
      }
      await picture(`question-${[...questions.keys()].join('-')}`);
      await follow(page, next);
    }
    await picture('end');

    assert.deepEqual(shown, [...kBasics, kHardest]);
    assert.equal(pictures, 1, 'the picture of the first question arrived');
    assert.ok(messages.some((text) => text.includes('Основы без ошибок')), 'the section message of a good result');
    assert.ok(messages.some((text) => text.includes('Тест окончен')), 'the last section message');
    assert.equal((await page.locator('h1').first().innerText()).trim(), 'Тест завершён');
  } finally {
    await browser.close();
  }
});

// The examinee's road through the test server in a real browser: registration, login, the test
// list, a run in each display mode, results and the report, a time limit running out while the
// page is open (also with an answer chosen and not sent, which still counts), and the error pages.
// Runs against a fresh program folder readied by zelmora-prepare, with relaybrook started on a free
// port and stopped with SIGTERM at the end.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { after, afterEach, before, describe, it } from 'node:test';
import {
  answer, answerInputs, expectErrorPage, expectNothingGivenAway, expectPicturesShown, follow, link, login, pageKind,
  screenshot, submit, testLink,
} from './support/pages.mjs';
import { geometry, levelPools, marks, warmup } from './support/sample-test.mjs';
import {
  folderListing, freePort, prepareProgramFolder, prepareTool, relaybrook, removeFolder, startServer,
} from './support/server.mjs';

const kTimeLimitSeconds = 15;
const kBrowserFlags = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];

const kTests = {
  step: 'Математика: пошаговый режим',
  list: 'Математика: весь тест на одной странице',
  stepmsg: 'Математика: пошагово с подсказками',
  timed: 'Математика: тест на время',
};
const kUser = { login: 'petrova', password: 'Секрет-1', last: 'Петрова', first: 'Анна', patronymic: 'Сергеевна' };

const missing = existsSync(relaybrook) ? false : `relaybrook is not built yet: browser walk skipped (${relaybrook})`;
if (missing)
  console.log(missing);

// Walks a run in step or stepmsg mode to its end page, answering each question as `how` says
// (a function of the question's owner id); returns the owner ids in the order shown and the texts
// of the message pages.
async function walkRun(page, label, how, { skipFirst = false } = {}) {
  const shown = [];
  const messages = [];
  let pictures = 0;
  let skipped = !skipFirst;
  for (let pages = 0; pages < 60; ++pages) {
    const kind = await pageKind(page);
    if (kind === 'end') {
      assert.ok(pictures > 0, `${label}: the picture question showed its picture`);
      return { shown, messages };
    }
    await expectNothingGivenAway(page, `${label}, page ${pages + 1}`);
    const next = page.locator('[name="CMD/NEXT"]');
    if (kind === 'message') {
      await screenshot(page, 'message');
      messages.push(await page.locator('form[action*="testinput"]').innerText());
      await follow(page, next);
      continue;
    }
    await screenshot(page, `test-${label}`);
    pictures += await expectPicturesShown(page, label);
    const questions = await answerInputs(page);
    shown.push(...questions.keys());
    if (!skipped) {
      skipped = true;
      await follow(page, page.locator('[name="CMD/SKIP"]'));
      continue;
    }
    for (const [owner, inputs] of questions)
      await answer(page, owner, inputs, how(owner));
    await follow(page, next);
  }
  assert.fail(`${label}: the run did not end`);
}

async function startTest(page, base, name) {
  await page.goto(`${base}/home`);
  const start = await testLink(page, 'runtest', name);
  assert.ok(start, `the test list offers ${name}`);
  await follow(page, start);
  assert.match(page.url(), /\/testview$/);
}

// The end page names why the run ended.
async function expectEnd(page, title) {
  assert.equal(await pageKind(page), 'end');
  assert.equal((await page.locator('h1').first().innerText()).trim(), title);
}

// Waits until a timed run, left alone, reaches its end page by the page's own countdown.
async function waitForTimeOut(page) {
  const ended = async () => {
    try {
      return await pageKind(page) === 'end';
    } catch {
      return false;  // the page was being replaced
    }
  };
  const deadline = Date.now() + (kTimeLimitSeconds + 20) * 1000;
  while (!await ended()) {
    assert.ok(Date.now() < deadline, 'the timed run ended by itself');
    await page.waitForTimeout(500);
  }
}

async function expectMark(page, label, expected) {
  const text = await page.locator('body').innerText();
  const shown = marks.filter((mark) => new RegExp(`(^|[^а-я])${mark}`, 'i').test(text));
  assert.ok(expected ? shown.includes(expected) : shown.length > 0, `${label}: the mark ${expected ?? ''} is shown`);
}

function theRoad() {
  let chromium, browser, page, server, folder;
  let runs = 0;

  before(async () => {
    ({ chromium } = await import('playwright-core'));
    const port = await freePort();
    folder = prepareProgramFolder({ port, timeLimitSeconds: kTimeLimitSeconds });
    server = await startServer(folder.folder, port);
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: kBrowserFlags });
    page = await browser.newPage({ viewport: { width: 1280, height: 900 }, locale: 'ru-RU' });
  });

  // A server that stops answering or ends uncleanly leaves its folder and log for a look.
  let keep = false;
  const report = (what) => {
    keep = true;
    console.log(`relaybrook ${what}; its folder stays in ${folder.root}; its log:\n${server.log()}`);
  };

  afterEach(async () => {
    if (server && !keep && !await server.answers())
      report(`stopped answering (${JSON.stringify(server.exitStatus()) ?? 'still running'})`);
  });

  after(async () => {
    await browser?.close();
    const exit = await server?.stop();
    if (exit && (exit.code !== 0 || exit.signal !== null)) {
      report(`ended with ${JSON.stringify(exit)} on SIGTERM`);
      assert.fail('relaybrook did not end cleanly on SIGTERM');
    }
    if (!keep)
      removeFolder(folder?.root);
  });

  it('refuses an unknown user, then registers one after a failing form', async () => {
    await page.goto(`${server.base}/`);
    await screenshot(page, 'login');
    await login(page, kUser.login, 'не тот пароль');
    await expectErrorPage(page, 'Неверное имя пользователя или пароль');
    await screenshot(page, 'error');

    await follow(page, link(page, 'index'));
    await follow(page, link(page, 'register'));
    await screenshot(page, 'registration');
    const form = page.locator('form[action*="adduser"]');
    await form.locator('[name="SYSLOGIN"]').fill(kUser.login);
    await form.locator('[name="SYSPASSWORD"]').fill(kUser.password);
    await form.locator('[name="SYSPASSWORD2"]').fill(`${kUser.password}!`);
    await form.locator('[name="LASTNAME"]').fill(kUser.last);
    await form.locator('[name="FIRSTNAME"]').fill(kUser.first);
    await form.locator('[name="PATRONYMIC"]').fill(kUser.patronymic);
    assert.equal(await form.locator('select[name="GROOP"] option:checked').innerText(), 'по умолчанию');
    await submit(page, form);
    await expectErrorPage(page, 'Неверно заполнено поле Пароль');

    // Back on the form, what was typed is there again.
    await follow(page, link(page, 'register'));
    const again = page.locator('form[action*="adduser"]');
    assert.equal(await again.locator('[name="SYSLOGIN"]').inputValue(), kUser.login);
    assert.equal(await again.locator('[name="LASTNAME"]').inputValue(), kUser.last);
    await again.locator('[name="SYSPASSWORD"]').fill(kUser.password);
    await again.locator('[name="SYSPASSWORD2"]').fill(kUser.password);
    await submit(page, again);
    assert.match(page.url(), /\/home$/);
  });

  it('logs in and lists the four appointed tests', async () => {
    await follow(page, link(page, 'exit'));
    await login(page, kUser.login, kUser.password);
    assert.match(page.url(), /\/home$/);
    await screenshot(page, 'test-list');
    for (const name of Object.values(kTests))
      assert.ok(await testLink(page, 'runtest', name), `the list offers ${name}`);
    await expectNothingGivenAway(page, 'test list');
  });

  it('runs step by step with a skip, and full points lead to the hardest questions', async () => {
    await startTest(page, server.base, kTests.step);
    const { shown, messages } = await walkRun(page, 'step', () => 'right', { skipFirst: true });
    assert.deepEqual(messages, [], 'this view profile shows no messages');
    ++runs;
    // The skipped first question came back after the second one.
    assert.deepEqual(shown.slice(0, 3), [warmup[0], warmup[1], warmup[0]]);
    assert.deepEqual(new Set(shown.slice(3, 7)), new Set(geometry));
    assert.deepEqual(new Set(shown.slice(7)), new Set(levelPools.maximum));
    await screenshot(page, 'end');
    await expectEnd(page, 'Тест завершён');
    await expectMark(page, 'step end page', 'отлично');
  });

  it('runs with messages and no skip, and no points in geometry lead to the easiest questions', async () => {
    await startTest(page, server.base, kTests.stepmsg);
    assert.equal(await page.locator('[name="CMD/SKIP"]').count(), 0, 'this view profile allows no skipping');
    const { shown, messages } =
      await walkRun(page, 'stepmsg', (owner) => (geometry.includes(owner) ? 'wrong' : 'right'));
    ++runs;
    assert.deepEqual(new Set(shown.slice(6)), new Set(levelPools.minimum));
    // After each question its message, after each section the section's: the geometry one tells
    // that easier questions follow.
    assert.ok(messages.some((text) => text.includes('Разминка окончена')), 'the warm-up section message');
    assert.ok(messages.some((text) => text.includes('Геометрия далась трудно')), 'the geometry section message');
    assert.ok(messages.filter((text) => text.includes('Верно!')).length >= 2, 'the messages of right answers');
    await expectEnd(page, 'Тест завершён');
    await expectMark(page, 'stepmsg end page');
  });

  it('runs the whole test on one page, which comes back with what is left open', async () => {
    await startTest(page, server.base, kTests.list);
    await screenshot(page, 'test-list-mode');
    await expectNothingGivenAway(page, 'list page');
    assert.equal(await expectPicturesShown(page, 'list page'), 1);
    const questions = await answerInputs(page);
    assert.deepEqual(new Set(questions.keys()), new Set([...warmup, ...geometry, ...levelPools.maximum]));
    const left = 5;
    for (const [owner, inputs] of questions) {
      if (owner !== left)
        await answer(page, owner, inputs, owner === 4 ? 'wrong' : 'right');
    }
    await follow(page, page.locator('[name="CMD/NEXT"]'));
    const rest = await answerInputs(page);
    assert.deepEqual([...rest.keys()], [left]);
    await answer(page, left, rest.get(left), 'right');
    await follow(page, page.locator('[name="CMD/NEXT"]'));
    ++runs;
    await expectEnd(page, 'Тест завершён');
    await expectMark(page, 'list end page', 'хорошо');
  });

  it('lists the results and shows the report of a run', async () => {
    await page.goto(`${server.base}/home`);
    await follow(page, link(page, 'results'));
    await screenshot(page, 'results');
    await expectNothingGivenAway(page, 'results');
    assert.equal(await page.locator('a[href*="report?id="]').count(), runs);
    await follow(page, page.locator('a[href*="report?id="]').first());
    await screenshot(page, 'report');
    assert.equal(await expectPicturesShown(page, 'report'), 1);
    // The first result is the step run: every answer as given, right ones shown by the profile.
    const text = await page.locator('body').innerText();
    for (const given of ['0,25', '0.6', 'треугольник', 'Квадрат'])
      assert.ok(text.includes(given), `the report shows the answer ${given}`);
  });

  it('ends a timed run when the time runs out while its page is open', async () => {
    await startTest(page, server.base, kTests.timed);
    await screenshot(page, 'test-timed');
    assert.equal(await pageKind(page), 'question');
    // Nobody answers: the page's countdown sends the empty page once the time is up.
    await waitForTimeOut(page);
    ++runs;
    await expectEnd(page, 'Время вышло');
    await screenshot(page, 'time-out');
  });

  it('counts the answer chosen but not sent when the time runs out', async () => {
    await startTest(page, server.base, kTests.timed);
    const [[owner, inputs]] = [...await answerInputs(page)].slice(0, 1);
    await answer(page, owner, inputs, 'right');
    // Nothing is pressed: the countdown sends the page with the answer.
    await waitForTimeOut(page);
    ++runs;
    await expectEnd(page, 'Время вышло');

    // The stored result of this run, the newest one, counts the answer.
    await follow(page, link(page, 'results'));
    const ids = await page.locator('a[href*="report?id="]').evaluateAll((links) =>
      links.map((a) => Number(new URL(a.href).searchParams.get('id'))));
    const row = page.locator('tr').filter({ has: page.locator(`a[href$="report?id=${Math.max(...ids)}"]`) });
    assert.match(await row.locator('td[data-label="Вопросы"]').innerText(), /^1 из \d+$/);
    assert.match(await row.locator('td[data-label="Баллы"]').innerText(), /^[1-9]\d* из \d+/);
  });

  it('refuses to log out while a test runs, then ends it on request', async () => {
    await startTest(page, server.base, kTests.step);
    await page.goto(`${server.base}/home`);
    assert.ok(await testLink(page, 'resumetest', kTests.step), 'the running test can be resumed');
    await follow(page, link(page, 'exit'));
    await expectErrorPage(page, 'Вы не закончили выполнение теста');
    await screenshot(page, 'error-exit');
    await follow(page, link(page, 'terminate'));
    ++runs;
    assert.equal(await page.locator('form[action*="autch"]').count(), 1, 'back on the login page');

    await login(page, kUser.login, kUser.password);
    await follow(page, link(page, 'results'));
    assert.equal(await page.locator('a[href*="report?id="]').count(), runs, 'every ended run is recorded');
  });
}

const road = 'the examinee\'s road';
if (missing)
  it(road, { skip: missing }, () => {});
else
  describe(road, theRoad);

// What the walk stands on, which runs also while the server is missing.
it('readies a fresh program folder, and a second time changes nothing', () => {
  const first = prepareProgramFolder({ port: 8080, timeLimitSeconds: kTimeLimitSeconds });
  try {
    assert.match(first.output, /^Образец теста сохранен в папку «cache\/demo»$/m);
    assert.match(first.output, /^Адрес: http:\/\/localhost:8080\/$/m);
    const listing = folderListing(first.root);
    const again = execFileSync(prepareTool, ['--port', '8080', first.folder], { encoding: 'utf8' });
    assert.match(again, /^Менять нечего: папка уже была готова\.$/m);
    assert.deepEqual(folderListing(first.root), listing);
  } finally {
    removeFolder(first.root);
  }
});

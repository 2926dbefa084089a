// What the walk does on a page of the test server, through the commands and the style sheet's
// form contract only: form actions, field names and links, never the look.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { screenshotFolder } from './server.mjs';
import { secretTexts, sheet } from './sample-test.mjs';

const taken = new Set();

// Keeps one screenshot of each kind of page, to be looked at by a person.
export async function screenshot(page, name) {
  if (taken.has(name))
    return;
  taken.add(name);
  mkdirSync(screenshotFolder, { recursive: true });
  await page.screenshot({ path: join(screenshotFolder, `${name}.png`), fullPage: true });
}

// Clicks something that leaves the page and waits for the page that follows (after redirects).
export async function follow(page, locator) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), locator.click()]);
}

export async function submit(page, form) {
  await follow(page, form.locator('button[type="submit"], input[type="submit"], button:not([type])').first());
}

export function link(page, command, text) {
  const links = page.locator(`a[href$="${command}"], a[href*="${command}?"]`);
  return text === undefined ? links.first() : links.filter({ hasText: text }).first();
}

// The link that starts a test of the list: the one link of its command that stands in the
// smallest part of the page naming the test.
export async function testLink(page, command, name) {
  const href = await page.locator(`a[href*="${command}"]`).evaluateAll((links, wanted) => {
    for (const a of links) {
      let box = a.parentElement;
      while (box && !box.textContent.includes(wanted))
        box = box.parentElement;
      if (box && box.querySelectorAll('a[href*="runtest"], a[href*="resumetest"]').length === 1)
        return a.getAttribute('href');
    }
    return null;
  }, name);
  return href === null ? null : page.locator(`a[href="${href}"]`).first();
}

export async function login(page, user, password) {
  const form = page.locator('form[action*="autch"]');
  await form.locator('[name="user"]').fill(user);
  await form.locator('[name="password"]').fill(password);
  await submit(page, form);
}

// The error page of a failed request: its text is the server's message for the code.
export async function expectErrorPage(page, message) {
  await assert.doesNotReject(page.getByText(message, { exact: false }).first().waitFor({ timeout: 5000 }),
    `the error page shows "${message}"`);
  assert.equal(await page.locator('form[action*="testinput"]').count(), 0);
}

// The answer inputs of a test page, grouped by question (the owner id in their names).
export async function answerInputs(page) {
  const inputs = await page.locator('[name^="ANSW/"]').evaluateAll((elements) => elements.map((e) => ({
    name: e.getAttribute('name'),
    tag: e.tagName.toLowerCase(),
    type: (e.getAttribute('type') ?? '').toLowerCase(),
    value: e.getAttribute('value') ?? '',
    current: e.tagName === 'SELECT' ? e.value : (e.type === 'radio' || e.type === 'checkbox' ? String(e.checked) : e.value),
    options: e.tagName === 'SELECT' ? [...e.options].map((o) => o.textContent.trim()) : [],
  })));
  const questions = new Map();
  for (const input of inputs) {
    const [, , owner, answer] = input.name.split('/');
    input.answer = answer;
    if (!questions.has(Number(owner)))
      questions.set(Number(owner), []);
    questions.get(Number(owner)).push(input);
  }
  return questions;
}

export async function pageKind(page) {
  if (await page.locator('form[action*="testinput"]').count() === 0)
    return 'end';
  return await page.locator('[name^="ANSW/"]').count() > 0 ? 'question' : 'message';
}

// Nothing of what decides the score may reach the examinee while he answers: no points, no right
// values or masks, no prefilled answers, and every answer of a matching question offers the same
// choices, so that no choice is paired with its answer.
export async function expectNothingGivenAway(page, label) {
  const html = await page.content();
  for (const secret of secretTexts)
    assert.ok(!html.includes(secret), `${label}: the page carries "${secret}"`);
  const telling = await page.locator('*').evaluateAll((elements) => elements.flatMap((e) =>
    [...e.attributes].map((a) => a.name).filter((name) => /(^|-)(right|rating|maxrating|points?)$/i.test(name))));
  assert.deepEqual(telling, [], `${label}: attributes that tell the score`);
  for (const [owner, inputs] of await answerInputs(page)) {
    for (const input of inputs) {
      if (input.type === 'radio' || input.type === 'checkbox')
        assert.equal(input.current, 'false', `${label}: question ${owner} comes with a choice made`);
      else
        assert.equal(input.current, '', `${label}: question ${owner} comes with an answer filled in`);
    }
    const selects = inputs.filter((input) => input.tag === 'select');
    for (const select of selects)
      assert.deepEqual(select.options, selects[0].options, `${label}: question ${owner} pairs its choices`);
  }
}

// The pictures of the test's own HTML, served from its folder in the test storage, all arrive;
// returns how many there are.
export async function expectPicturesShown(page, label) {
  const pictures = await page.locator('main img').evaluateAll((images) => images.map((image) => ({
    src: image.getAttribute('src'),
    shown: image.complete && image.naturalWidth > 0,
  })));
  assert.deepEqual(pictures.filter((p) => !p.shown), [], `${label}: pictures that did not arrive`);
  return pictures.length;
}

// Answers one question of the sample test (or of the test `answers` describes in the same way) by
// clicking and typing, rightly or wrongly.
export async function answer(page, owner, inputs, how, answers = sheet) {
  const question = answers[owner];
  assert.ok(question, `question ${owner} is not in the test's answer sheet`);
  const given = question[how];
  const byAnswer = (id) => page.locator(`[name="${inputs.find((i) => i.answer === String(id))?.name}"]`);
  switch (question.kind) {
  case 'single': {
    const radio = inputs.find((i) => i.type === 'radio' && i.value === String(given));
    assert.ok(radio, `question ${owner} offers answer ${given}`);
    await page.locator(`[name="${radio.name}"][value="${given}"]`).click();
    break;
  }
  case 'check':
    for (const id of given)
      await byAnswer(id).click();
    break;
  case 'text':
  case 'number':
    for (const [id, text] of given.entries())
      await byAnswer(id).pressSequentially(text);
    break;
  case 'box':
    for (const [id, choice] of given.entries())
      await byAnswer(id).selectOption({ label: choice });
    break;
  default:
    assert.fail(`unknown kind ${question.kind}`);
  }
}

// A school reaches the server by a host name over plain HTTP. The examinee, logged in and in the
// middle of a run, opens a page of another host; that page says nothing of where it comes from (no
// referrer) and sends his browser to the server's commands. Chromium then sends neither
// Sec-Fetch-Site (the origin is not a secure one) nor Origin nor Referer, only the session cookie:
// the commands must change nothing, and the run goes on.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { after, before, describe, it } from 'node:test';
import { follow, link, login, screenshot, submit, testLink } from './support/pages.mjs';
import { freePort, prepareProgramFolder, relaybrook, removeFolder, startServer } from './support/server.mjs';

const kSchool = 'zelmora.school';
const kOther = 'prizes.example';
const kRefused = 'Запрос отклонён';
const kUser = { login: 'sidorov', password: 'Пароль-7' };
const kTest = 'Математика: пошаговый режим';
const kOtherTest = 'Математика: весь тест на одной странице';

const missing = existsSync(relaybrook) ? false : `relaybrook is not built yet: cross-site check skipped (${relaybrook})`;
if (missing)
  console.log(missing);

// A page of the other host that sends the browser on to `target` as soon as it loads.
function luringPage(target) {
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="referrer" content="no-referrer">
<title>Призы</title></head><body><p>Получите приз!</p>
<script>location.href = ${JSON.stringify(target)};</script></body></html>`;
}

describe('another host\'s page sends the examinee\'s browser to the server\'s commands', { skip: missing }, () => {
  let chromium, browser, page, server, folder, other, schoolBase, otherBase;
  const seen = [];

  before(async () => {
    ({ chromium } = await import('playwright-core'));
    const port = await freePort();
    folder = prepareProgramFolder({ port, timeLimitSeconds: 600 });
    server = await startServer(folder.folder, port);
    schoolBase = `http://${kSchool}:${port}`;

    const lures = new Map();
    other = createServer((request, response) => {
      const target = lures.get(request.url);
      response.writeHead(target ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(target ? luringPage(target) : 'нет');
    });
    await new Promise((r) => other.listen(0, '127.0.0.1', r));
    otherBase = `http://${kOther}:${other.address().port}`;
    other.lure = (name, target) => lures.set(`/${name}`, target);

    browser = await chromium.launch({
      executablePath: '/usr/bin/chromium',
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--no-first-run',
        `--host-resolver-rules=MAP ${kSchool} 127.0.0.1, MAP ${kOther} 127.0.0.1`],
    });
    page = await browser.newPage({ viewport: { width: 1280, height: 900 }, locale: 'ru-RU' });
    // What the browser sent the server, to show that it said nothing of where the requests came from.
    page.on('request', (request) => {
      if (request.url().startsWith(schoolBase))
        seen.push({ url: request.url(), headers: request.headers() });
    });
  });

  after(async () => {
    await browser?.close();
    await new Promise((r) => (other ? other.close(r) : r()));
    await server?.stop();
    removeFolder(folder?.root);
  });

  it('registers, starts a test and answers nothing yet', async () => {
    await page.goto(`${schoolBase}/`);
    await follow(page, link(page, 'register'));
    const form = page.locator('form[action*="adduser"]');
    await form.locator('[name="SYSLOGIN"]').fill(kUser.login);
    await form.locator('[name="SYSPASSWORD"]').fill(kUser.password);
    await form.locator('[name="SYSPASSWORD2"]').fill(kUser.password);
    await form.locator('[name="LASTNAME"]').fill('Сидоров');
    await form.locator('[name="FIRSTNAME"]').fill('Пётр');
    await form.locator('[name="PATRONYMIC"]').fill('Ильич');
    await submit(page, form);
    assert.match(page.url(), /\/home$/);
    await follow(page, link(page, 'exit'));
    await login(page, kUser.login, kUser.password);
    assert.match(page.url(), /\/home$/);
    await follow(page, await testLink(page, 'runtest', kTest));
    assert.match(page.url(), /\/testview$/);
  });

  for (const command of ['terminate', 'runtest of another test', 'exit']) {
    it(`refuses ${command} and the run goes on`, async () => {
      await page.goto(`${schoolBase}/home`);
      const otherStart = await (await testLink(page, 'runtest', kOtherTest)).getAttribute('href');
      const otherId = new URL(otherStart, schoolBase).searchParams.get('id');
      const target = {
        terminate: `${schoolBase}/terminate`,
        'runtest of another test': `${schoolBase}/runtest?id=${otherId}`,
        exit: `${schoolBase}/exit`,
      }[command];
      const name = command.split(' ')[0];
      other.lure(name, target);
      seen.length = 0;
      await page.goto(`${otherBase}/${name}`);
      await page.waitForURL(target);
      await page.getByText(kRefused).first().waitFor({ timeout: 5000 });
      await screenshot(page, 'error-cross-site');

      const sent = seen.find((request) => request.url === target);
      assert.ok(sent, `the browser went to ${target}`);
      for (const header of ['sec-fetch-site', 'origin', 'referer'])
        assert.equal(sent.headers[header], undefined, `the browser sent ${header}: ${sent.headers[header]}`);

      // Still logged in, the same test still running, nothing recorded.
      await page.goto(`${schoolBase}/testview`);
      assert.match(page.url(), /\/testview$/);
      assert.ok(await page.locator('form[action*="testinput"]').count() > 0, 'the run goes on');
      assert.equal((await page.locator('.run-test-name').innerText()).trim(), kTest, 'the same test runs');
      await page.goto(`${schoolBase}/results`);
      assert.equal(await page.locator('a[href*="report"]').count(), 0, 'no result was stored');
    });
  }
});
